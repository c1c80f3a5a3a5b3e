#pragma once
// What the family windows' tests read and do through the headless backend, each under the runtime
// lock: the nth control bound to a variable (of one kind, or any but a radio), the nth "..."
// lookup, the tabs, a tab by its caption, the tab shown, the focus, a control's state, a drop
// list's rows, and a print of one tab.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/integrity/by_name.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap::testing {

// The `nth` control bound to `variable` (1 the first tab's): of the kind `kind`, else any but a radio.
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

inline rv::ui::Control* tabOf(rv::ui::Robot::WindowRef& w, const char* caption) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == rv::ui::ControlKind::Tab && c->text() == caption) return c;
    return nullptr;
}

inline std::string selectedTab(rv::ui::Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(rv::ui::ControlKind::Sheet));
    return sheet->children()[static_cast<size_t>(sheet->selected() - 1)]->text();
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

// A drop list's rows as "text=value".
inline std::vector<std::string> dropRows(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    std::vector<std::string> out;
    for (const rv::ui::DropRow& r : static_cast<rv::ui::DropList*>(c)->rows()) out.push_back(r.columns.front() + "=" + r.value);
    return out;
}

// The window `title` started by `window`, its tab `tab` chosen and its "&Skriv" pressed (after
// `before`); a print this build lacks is answered (`told`: "not available" expected).
inline void printTab(void (*window)(), const std::string& title, const char* tab, bool told, const std::function<void()>& before = {}) {
    rv::ui::Robot r;
    r.start(window);
    auto w = r.window(title);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab(tab);
    if (before) before();
    w.press("&Skriv");
    if (told) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), rvint::kNotAvailable);
        m.answer(rv::ui::button::Ok);
    }
    r.settle();
    w.close();
    r.settle();
}

}  // namespace rvrap::testing
