// An application on SDL's dummy video driver with a small main window, and
// its event loop run until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/Application.h"
#include "platform/Form.h"

namespace yb::test {

class EventLoop : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app_.Initialize();
        app_.SetMainForm(std::make_unique<TForm>(0, 0, 64, 48));
        form_ = app_.MainForm();
    }
    // Runs the loop until `done` or a generous limit.
    void RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            ASSERT_TRUE(app_.ProcessMessages(5));
        }
    }
    TApplication app_;
    TForm* form_ = nullptr;
};

}  // namespace yb::test
