#pragma once
// What the tests of windows share about the message boxes a procedure shows: the next ones,
// each answered in turn, with their captions and texts.

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/ui/headless.h"

namespace rv::ui::testing {

struct Told {
    std::string caption, text;
    bool operator==(const Told&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Told& t) { return o << t.caption << ": " << t.text; }

// The messages that follow, each answered in turn (as many as came, at most one per answer).
inline std::vector<Told> answer(Robot& r, std::initializer_list<int> answers) {
    std::vector<Told> told;
    for (int a : answers) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        told.push_back({m.caption(), m.text()});
        m.answer(a);
    }
    return told;
}

}  // namespace rv::ui::testing
