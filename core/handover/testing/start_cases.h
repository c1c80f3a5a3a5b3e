#pragma once
// The start tests of the programs on the single-use hand-over: the start of a case handed over as
// it asks (a fresh token, none, or one already used), on a procedure thread of its own.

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

}  // namespace rvhandover::testing
