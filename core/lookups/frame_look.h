#pragma once
// What every program's application frame does alike: its menu and toolbar from its table of rows,
// its wallpaper from the settings, and the documentation from the help folder.

#include <climits>
#include <map>
#include <string_view>
#include <vector>

#include "runtime/ui/event.h"
#include "runtime/ui/menu_table.h"
#include "runtime/ui/window.h"

namespace rvlookup {

// The controls a frame's table of rows made: each by its row's id, and each item and toolbar
// button with its row, which the frame answers when it is chosen.
template <class Row>
struct FrameMenu {
    std::map<int, rv::ui::Control*> byId;
    std::map<rv::ui::Control*, const Row*> rowOf;
};

inline constexpr int kNoToolbar = INT_MIN;

// Builds the frame's menu bar from `rows` (runtime/ui/menu_table.h, one row at a time) and, for
// the rows whose parent is `toolbar`, its toolbar: a "-" row a divider, any other an icon button
// (the row's `icon`) whose tip is the row's text.
template <class Row>
FrameMenu<Row> buildFrameMenu(rv::ui::Window& w, const std::vector<Row>& rows, int toolbar = kNoToolbar) {
    FrameMenu<Row> made;
    std::map<int, rv::ui::Menu*> menus{{0, &w.menuBar()}};
    for (const Row& row : rows) {
        if constexpr (requires { row.icon; }) {
            if (row.parent == toolbar) {
                if (std::string_view(row.text) == "-") {
                    w.toolbar().divider();
                    continue;
                }
                rv::ui::Button& b = w.toolbar().button("");
                b.setIcon(row.icon);
                b.setTip(row.text);
                made.byId[row.id] = &b;
                made.rowOf[&b] = &row;
                continue;
            }
        }
        const rv::ui::MenuRowPlace place = rv::ui::addMenuRow(menus, row);
        if (!place.control) continue;
        made.byId[row.id] = place.control;
        if (place.item) made.rowOf[place.control] = &row;
    }
    return made;
}

// The row of the frame's table that an event chose: an item or toolbar button of its own (not one
// of the window system's standard actions) accepted; nullptr for any other event.
template <class Row>
const Row* chosenRow(const FrameMenu<Row>& menu, const rv::ui::Event& e) {
    if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return nullptr;
    auto it = menu.rowOf.find(e.control());
    if (it == menu.rowOf.end() || it->second->standard != rv::ui::StandardAction::None) return nullptr;
    return it->second;
}

// A chosen row's procedure by name: run on the frame's thread (`here`), or started on a thread of
// its own with `stack`, as often as it is chosen; one this build does not have is told as not
// available.
void startFrameProcedure(const char* name, bool here, int stack);

// [Default] Hide_Wallpaper 1: no wallpaper at all. Otherwise the user's [Display] WPMain with its
// WPMainDsp, else (that file missing) the system INI's [Default] WPMain and WPMainDsp: "C" centred,
// "T" tiled, anything else stretched. When neither file exists the window keeps the wallpaper it has.
void applyFrameWallpaper(rv::ui::Window& frame);

// Opens the first of "SystemdokumentasjonZQ3.pdf", "rk_hlp.chm", "rvinnhold.htm" in the folder
// hlptxt of the working folder that opens (GLO.RetVal the last result).
void openDocumentation();

}  // namespace rvlookup
