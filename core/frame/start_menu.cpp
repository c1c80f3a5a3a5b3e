/*
 * Shows a small "Start" window with a list of programs and reports the choice to the main frame. A
 * fixed table supplies the rows and the code behind each one. The window starts nothing itself:
 * after its event loop ends it posts one event to the main thread, or none if it was left without
 * a choice.
 */
#include <vector>

#include "core/frame/frame.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvframe {

using rv::ui::Event;
using rv::ui::EventKind;

namespace {

struct Entry {
    const char* icon;
    const char* text;
    int code;  // the frame is sent 1200 + code
};

// Codes do not follow row order: row 7, "Rapporter", has code 2, so the frame is sent 1202.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list{
        {"time2.ico", "Timeregistrering", 1}, {"~indok1.ico", "Inngående dokumenter", 3}, {"mail1.ico", "E-post", 4},
        {"~erfa1.ico", "Erfaringsarkiv", 5},  {"visdok2.ico", "Fritekstsøk", 7},          {"Met2.ico", "Metodikk", 8},
        {"~report2.ico", "Rapporter", 2},     {"~report2.ico", "Rapporter 2", 6},
    };
    return list;
}

}  // namespace

void START_MENY() {
    rv::ui::Window w("Start");
    w.setSize(111, 268);
    auto& list = w.list().column("", "", 19).column("", "", 160);
    std::vector<std::string> icons;
    std::vector<rv::ui::ListRow> rows;
    for (const Entry& e : entries()) {
        icons.emplace_back(e.icon);
        // The icon number counts from 1, so it is the size after the icon is added.
        rows.push_back({{"", e.text}, rv::ui::kNoColor, rv::ui::kNoColor, static_cast<int>(icons.size())});
    }
    list.setIcons(icons);
    list.setRows(std::move(rows));
    list.select(1);
    w.select(list);
    int chosen = 0;
    for (const Event& e : w.events()) {
        if (e.is(EventKind::LoseFocus)) break;  // closed without a choice
        if ((e.accepted(list) || e.alertKey(list, rv::ui::key::Enter)) && list.selected() >= 1) {
            // Rows count from 1 and the table from 0.
            chosen = entries()[list.selected() - 1].code;
            break;
        }
    }
    if (chosen) rv::ui::postEvent(rvdb::GLO.MainThreadNo, frame_event::FirstChoice - 1 + chosen);
}

}  // namespace rvframe
