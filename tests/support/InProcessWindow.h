// A base for fixtures that make the disk's windows inside the test process:
// one application object for the whole suite, on SDL's dummy video driver,
// so that the windows need no display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Application.h"

namespace yb::test {

class InProcessWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app_ = new TApplication;
        app_->Initialize();
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }

    static inline TApplication* app_ = nullptr;
};

}  // namespace yb::test
