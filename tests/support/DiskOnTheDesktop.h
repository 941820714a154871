// A base for fixtures that run the real disk, as its own process, on the
// test program's shared desktop (Xvfb and openbox). The test target names
// the executable in YULEBOX_EXE.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Desktop.h"

namespace yb::test {

class DiskOnTheDesktop : public testing::Test {
protected:
    static void SetUpTestSuite() { desk_ = &SharedDesktop(); }

    void SetUp() override {
        if (!desk_->Ok()) {
            GTEST_FAIL() << "could not start Xvfb and openbox";
        }
    }

    void TearDown() override { app_.reset(); }

    // Starts the disk with `env` on top of the desktop's, its output to
    // `log`, and waits for its window; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void StartDisk(const std::map<std::string, std::string>& env, const std::string& log) {
        using namespace std::chrono_literals;
        auto all = desk_->Env();
        all.insert(env.begin(), env.end());
        app_ = std::make_unique<Child>(std::vector<std::string>{YULEBOX_EXE}, all, log);
        id_ = desk_->FindWindow("Kvarlo - Yulebox 2004", 30s);
        ASSERT_FALSE(id_.empty()) << "the window never showed; running " << app_->Running()
                                  << ", said: " << app_->Log();
    }

    static inline Desktop* desk_ = nullptr;
    std::unique_ptr<Child> app_;
    std::string id_;
};

}  // namespace yb::test
