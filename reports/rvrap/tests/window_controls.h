#pragma once
// The controls of an RVRAP family window as its tests find them through the headless backend: the
// nth control bound to a variable, the tab of a caption, the tab shown, and what a control shows.

#include <string>

#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap::testing {

// The `nth` control bound to `variable` (1 the first tab's), radios left out.
template <class T>
rv::ui::Control* bound(rv::ui::Robot::WindowRef& w, const T& variable, int nth = 1) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->binding().address == &variable && c->kind() != rv::ui::ControlKind::Radio && --nth == 0) return c;
    return nullptr;
}
inline rv::ui::Control* tabOf(rv::ui::Robot::WindowRef& w, const char* caption) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == rv::ui::ControlKind::Tab && c->text() == caption) return c;
    return nullptr;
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

}  // namespace rvrap::testing
