// A base for fixtures that make the disk's windows inside the test process:
// one application object for the whole suite, on SDL's dummy video driver,
// so that the windows need no display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Application.h"
#include "platform/Form.h"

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

// The control of `form` that the layout named `name`, as the kind it was
// made.
template <class T>
T& Named(const TForm& form, std::string_view name) {
    for (TControl* c : form.Controls()) {
        if (c->Name == name) {
            return dynamic_cast<T&>(*c);
        }
    }
    throw std::out_of_range("no control named " + std::string(name));
}

}  // namespace yb::test
