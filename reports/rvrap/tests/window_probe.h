#pragma once
// What the family windows' tests read of a window under the headless backend: the nth control
// bound to a variable (of one kind, or any but a radio), the nth "..." lookup, the tabs, and a
// control's state, each under the runtime lock.

#include <optional>
#include <string>
#include <vector>

#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap::testing {

template <class T>
rv::ui::Control* bound(rv::ui::Robot::WindowRef& w, const T& variable, int nth = 1, std::optional<rv::ui::ControlKind> kind = {}) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->binding().address == &variable && (kind ? c->kind() == *kind : c->kind() != rv::ui::ControlKind::Radio) && --nth == 0) return c;
    return nullptr;
}
inline rv::ui::Control* lookupButton(rv::ui::Robot::WindowRef& w, int nth) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == rv::ui::ControlKind::Button && c->text() == "..." && --nth == 0) return c;
    return nullptr;
}
inline std::vector<rv::ui::Control*> tabsOf(rv::ui::Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    std::vector<rv::ui::Control*> all;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == rv::ui::ControlKind::Tab) all.push_back(c);
    return all;
}
inline rv::ui::Control* focused(rv::ui::Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    return w.get()->focus();
}
inline bool enabled(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c && c->enabled();
}
inline bool shownHere(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c && !c->hidden() && !c->parent()->hidden();
}
inline std::string shownText(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c ? c->shown() : "";
}

}  // namespace rvrap::testing
