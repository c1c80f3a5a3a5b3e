#pragma once
// A program's menu declared as a table of rows (id, parent id, text, status-bar message, standard
// action, submenu flag): one row at a time becomes a submenu, a separator ("-") or an item under the
// menu of its parent id. The programs' frames keep their own row types and actions; the building is
// this one step.

#include <map>
#include <string_view>

#include "runtime/ui/control.h"

namespace rv::ui {

struct MenuRowPlace {
    Control* control = nullptr;  // the submenu or item made; none for a separator
    bool item = false;           // an item, which the frame answers when it is chosen
};

// The row of a frame whose items need nothing more than their id (the frame answers each by it).
struct PlainMenuRow {
    int id;
    int parent;
    const char* text;
    const char* message = "";
    StandardAction standard = StandardAction::None;
    bool submenu = false;
};

// `menus` maps the ids of the menus made so far (0: the menu bar) and takes the new submenus.
template <class Row>
MenuRowPlace addMenuRow(std::map<int, Menu*>& menus, const Row& row) {
    Menu& parent = *menus.at(row.parent);
    if (row.submenu) {
        Menu& sub = parent.menu(row.text);
        if (*row.message) sub.setMessage(row.message);
        menus[row.id] = &sub;
        return {&sub, false};
    }
    if (std::string_view(row.text) == "-") {
        parent.separator();
        return {};
    }
    MenuItem& item = parent.item(row.text, row.id);
    if (*row.message) item.setMessage(row.message);
    if (row.standard != StandardAction::None) item.setStandard(row.standard);
    return {&item, true};
}

}  // namespace rv::ui
