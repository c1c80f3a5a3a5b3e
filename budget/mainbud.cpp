// The library's own frame: the versions of the budget reached without the system's login, as the
// employee the system INI names for it.

#include "budget/budget.h"
#include "core/lookups/ini_keys.h"
#include "rvdb/globals.h"
#include "runtime/report/printer.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using rv::ui::Event;
using rv::ui::StandardAction;

// Sets the globals the budget windows read, then builds the frame and serves its events.
void MAINBUD() {
    using namespace rvdb;
    // customerWord() and assignmentWord() make their texts from these two, so they are set before
    // a budget window can open.
    GLO.Bekunde = "KUNDEX";
    GLO.Beoppdrag = "OPPDRAGX";
    // Takes the place of a login: the mass change stamps this number into ENDRETAV of each line it
    // writes.
    GLO.LogAns = rvlookup::keyNumber(rvlookup::syskey::MainBud_Ansatt);

    rv::ui::Window w("MainBud");
    w.applicationFrame();
    rv::ui::Menu& file = w.menuBar().menu("&File");
    rv::ui::MenuItem& printSetup = file.item("P&rint Setup...");
    rv::ui::MenuItem& exit = file.item("E&xit");
    rv::ui::Menu& edit = w.menuBar().menu("&Edit");
    // Items given a standard action need no branch in the event loop below.
    edit.item("Cu&t").setStandard(StandardAction::Cut);
    edit.item("&Copy").setStandard(StandardAction::Copy);
    edit.item("&Paste").setStandard(StandardAction::Paste);
    rv::ui::Menu& window = w.menuBar().menu("&Window");
    window.item("T&ile").setStandard(StandardAction::Tile);
    window.item("&Cascade").setStandard(StandardAction::Cascade);
    window.item("&Arrange Icons").setStandard(StandardAction::ArrangeIcons);
    rv::ui::Menu& help = w.menuBar().menu("&Help");
    help.item("&Contents");
    help.item("&Search for Help On...");
    help.item("&How to Use Help");
    rv::ui::Button& versions = w.toolbar().button("TBLBudVer");
    for (const Event& e : w.events()) {
        // The versions run on a thread of their own, so the frame goes on serving its menu while
        // they are open.
        if (e.accepted(versions)) rv::ui::startThread(TBLBUDVER, "TBLBUDVER", 25000);
        else if (e.accepted(printSetup)) rv::report::printService().choosePrinter(rv::report::Document{});
        else if (e.accepted(exit)) w.close();
    }
}

}  // namespace rvbudget
