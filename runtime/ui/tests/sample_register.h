#pragma once
// Sample procedures that the tests of every backend drive, so that both show the same results:
// - an amount window whose entries reject what their pictures cannot hold;
// - a register of 50 names shown 10 at a time, whose scroll requests the program answers, with a
//   form on the same thread that changes the chosen name.
// They are touched by the procedure, and by tests after the threads settled or under the runtime lock.

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/ui/window.h"

namespace rv::ui::samples {

struct Amounts {
    Long amount = 5;
    Long date = 0;
    String<5> note;  // a text of five characters: the keyboard stops there
    std::vector<std::string> seen;  // "rejected" and "accepted <amount>", in order
    int amountId = 0, dateId = 0, noteId = 0;
    uint64_t serial = 0;
};
inline Amounts amounts;

inline void amountWindow() {
    Window w("Beløp");
    auto& a = w.entry(amounts.amount, "@N_6");
    auto& d = w.entry(amounts.date, "@D6.B");
    auto& n = w.entry(amounts.note, "@s5");
    amounts.amountId = a.id();
    amounts.dateId = d.id();
    amounts.noteId = n.id();
    amounts.serial = w.serial();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::Rejected, a)) amounts.seen.push_back("rejected");
        if (e.accepted(a)) amounts.seen.push_back("accepted " + std::to_string(amounts.amount));
    }
}

struct Register {
    std::vector<std::string> names;
    int top = 0;  // the first row shown
    int listId = 0, changeId = 0;
    uint64_t serial = 0;
};
inline Register reg;
inline constexpr int kRegisterPage = 10;

inline void fillRegister(int count) {
    reg = Register{};
    for (int i = 1; i <= count; ++i) reg.names.push_back("Kunde " + std::to_string(i));
}

inline void showRegisterPage(List& list) {
    std::vector<ListRow> rows;
    for (int i = reg.top; i < reg.top + kRegisterPage && i < static_cast<int>(reg.names.size()); ++i)
        rows.push_back({{std::to_string(i + 1), reg.names[i]}});
    list.setRows(std::move(rows));
    list.setThumb(reg.top * 100 / static_cast<int>(reg.names.size() - kRegisterPage));
}

inline void editNameForm(std::string& name) {
    String<30> edited = name;
    Window w("Endre navn");
    w.entry(edited, "@s30");
    auto& ok = w.button("OK");
    for (const Event& e : w.events()) {
        if (e.accepted(ok)) {
            name = edited.clip();
            break;
        }
    }
}

inline void registerBrowse() {
    Window w("Register");
    List& list = w.list().column("Nr", "@N_3", 20, Align::Right).column("Navn", "@s30");
    auto& change = w.button("&Endre");
    reg.listId = list.id();
    reg.changeId = change.id();
    reg.serial = w.serial();
    showRegisterPage(list);
    list.select(1);
    for (const Event& e : w.events()) {
        const int last = static_cast<int>(reg.names.size()) - kRegisterPage;
        if (e.is(EventKind::ScrollDown) || e.is(EventKind::PageDown)) reg.top = std::min(last, reg.top + (e.is(EventKind::PageDown) ? kRegisterPage : 1));
        else if (e.is(EventKind::ScrollUp) || e.is(EventKind::PageUp)) reg.top = std::max(0, reg.top - (e.is(EventKind::PageUp) ? kRegisterPage : 1));
        else if (e.is(EventKind::ScrollTop)) reg.top = 0;
        else if (e.is(EventKind::ScrollBottom)) reg.top = last;
        else if (e.is(EventKind::ScrollDrag)) reg.top = e.number() * last / 100;
        else if (e.accepted(change) || e.alertKey(list, key::Enter) || e.alertKey(list, key::DoubleClick)) {
            if (list.selected() > 0) editNameForm(reg.names[reg.top + list.selected() - 1]);
        } else continue;
        showRegisterPage(list);
    }
}

}  // namespace rv::ui::samples
