#pragma once
// The start tests of the programs on the single-use hand-over: the start of a case handed over as
// it asks (a fresh token, none, or one already used), on a procedure thread of its own.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "runtime/ui/headless.h"

namespace rvhandover::testing {

enum class Token { Fresh, ByHand, Used };

// `program`'s start handed over for `grant`; `before` writes what the section holds besides (none,
// or the old keys a start by hand leaves).
inline void handOverAs(const char* program, Token token, const StartGrant& grant, const std::function<void()>& before = {}) {
    rv::ui::Robot setUp;
    setUp.start([&] {
        if (before) before();
        if (token == Token::ByHand) return;
        const std::string given = handOverStart(program, grant);
        if (token == Token::Used) {
            (void)takeStart(program);
            writeSection(program, {{"Token", given}});
        }
    });
    setUp.settle();
}

// A start that ends before its frame: `told` the message it shows ("*": the runtime's stop box,
// answered with `stopAnswer`), then the end with code 1 (`ended`, as the start's end told it) and
// no window left.
inline void expectEndedWith(rv::ui::Robot& r, const std::string& told, const int& ended, int stopAnswer = rv::ui::button::Ok) {
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    if (told != "*") {
        EXPECT_EQ(m.text(), told);
    } else {
        EXPECT_EQ(m.caption(), "Stop");
    }
    m.answer(told == "*" ? stopAnswer : rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace rvhandover::testing
