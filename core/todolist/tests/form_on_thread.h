#pragma once
// What the tests of the to-do list's forms share: a test office, the robot that runs a form on a
// thread of its own, and the form's answer once that thread has settled.

#include <gtest/gtest.h>

#include <atomic>

#include "core/frame/tests/office.h"
#include "runtime/ui/headless.h"

namespace rvtodolist::testing {

class FormOnThread : public ::testing::Test {
protected:
    // GlobalResponse as the form left it (-1 while it runs).
    int finished() {
        r.settle();
        return response;
    }

    rvframe::testing::Office office;
    rv::ui::Robot r;
    std::atomic<int> response{-1};
};

}  // namespace rvtodolist::testing
