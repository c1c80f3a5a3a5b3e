/*
 * Lets the user edit a local copy of the column settings in a window and hands the copy to
 * writeColumns only when OK is accepted.
 */
#include "reports/rapp/column_setup.h"

#include <string>

#include "reports/rapp/basis.h"
#include "reports/rapp/program.h"
#include "runtime/ui/window.h"

namespace rapp {

void WinSysRap() {
    // The entries below are bound to this copy's members, so it is declared before the window and
    // outlives it. Closing with Avbryt simply drops the copy, and the stored settings stay as they
    // were.
    Columns c = readColumns();
    rv::ui::Window w("Systemoppsett rapport");
    w.keepPlace(kIni, "WinSysRap");
    auto& box = w.group("Visning kolonnerapporter");
    auto& heads = box.group("").sideBySide();
    heads.prompt("");
    heads.prompt("Grupper");
    heads.prompt("Kategorier");
    auto& columns = box.group("").sideBySide();
    columns.prompt("");
    columns.prompt("Hovedgrp");
    columns.prompt("Undergrp");
    columns.prompt("");
    for (int n = 0; n < 5; ++n) {
        auto& row = box.group("").sideBySide();
        row.prompt("Kolonne " + std::to_string(n + 1));
        row.entry(c.hgrp[n], "@n_4");
        row.entry(c.ugrp[n], "@n_4");
        row.entry(c.kat[n], "@s5");
    }
    auto& ok = w.button("OK").setIcon("save.ico").isDefault();
    auto& cancel = w.button("Avbryt").setIcon("cancel.ico");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(ok)) {
            writeColumns(c);
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rapp
