/*
 * Holds the program's start values and its list of running search windows, and runs the frame
 * around them. Control goes from startProgram, which stores what the hand-over gave, to Main_Find
 * by name, and Main_Find has InitWin add the firm's words and folder before its own window opens.
 * The frame's buttons reach the search windows through startWindow, which lists each thread so
 * that a second press finds it. The start values carry no lock and must be complete before the
 * first search thread starts; the window list is shared between threads and has a mutex.
 */
#include "docsearch/find/program.h"

#include <map>
#include <mutex>

#include "core/handover/handover.h"
#include "data/access/layer.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfind {

using namespace rvdb;
using rv::ui::EventKind;

namespace {

Start started;
// Held for the map access alone: it is free again before an event is posted, a thread started or
// the program halted.
std::mutex windowsGuard;
std::map<std::string, int> windows;  // the open search windows: name, thread

}  // namespace

const Start& start() { return started; }  // written before any other thread of the program starts
void setStart(const Start& s) { started = s; }

void startProgram() {
    // The user and his right come from the frame's single-use hand-over, never from a file he can
    // edit; the section keeps only what the search is to do.
    const rvhandover::StartGrant grant = rvhandover::takeStart("RvFind");
    rvhandover::setStartGrant(grant);
    Start s;
    s.user = grant.user;
    s.readOnly = grant.readOnly;
    s.event = rv::getIni("RvFind", "Event", "", rvhandover::kFile);
    if (s.event == "File") s.startFolder = rv::getIni("RvFind", "FileFolder", "", rvhandover::kFile);
    setStart(s);
    rvint::callByName("Main_Find");
}

void InitWin() {
    ThreadLayer layer;
    rvaccess::FileManager& firm = *rvaccess::fileManager(Opplysn);
    firm.open();
    rv::ui::Window w("");
    w.keepPlace(kIni, "InitWin");
    w.setSize(155, 25);
    w.prompt("Henter oppstartsinformasjon. Vent litt...");
    w.open();
    // A copy of what startProgram stored, so the user, the right and the start folder survive when
    // the whole value is written back below.
    Start s = start();
    {
        rv::ui::BusyCursor busy;
        OPL.NR = "1";
        // The runtime's stop box with the code, and the end: the windows need the firm's folder and words.
        if (firm.fetch(OPL.Nr_Key) != 0) {
            rv::ui::message("Feil " + std::to_string(rv::errorCode()) + ": " + rv::errorText(), "Stop", rv::ui::Icon::Stop);
            rv::ui::halt(1);
        }
        s.bekunde = rv::shownTerm(OPL.BEKUNDE);
        s.beoppdrag = rv::shownTerm(OPL.BEOPPDRAG);
        s.documentRoot = OPL.FILMAPPE.clip();
    }
    setStart(s);
    w.close();
    for (const rv::ui::Event& e : w.events()) (void)e;
    firm.close();
}

// The number can be out of date once the lock is released; startWindow therefore trusts it only
// when its post succeeds.
int runningWindow(const std::string& name) {
    std::lock_guard lk(windowsGuard);
    auto it = windows.find(name);
    return it == windows.end() ? 0 : it->second;
}

// First press: 0 is found, a thread is started and listed. Second press: kActivate goes to that
// thread and nothing is started. If the post fails, a new thread is started and its number
// replaces the old one.
void startWindow(const std::string& name) {
    if (const int running = runningWindow(name); running && rv::ui::postEvent(running, kActivate)) return;
    rv::Procedure p = rvint::procedureOrTell(name);
    // An unknown name starts nothing and lists nothing.
    if (!p) return;
    const int thread = rv::ui::startThread(p, name, kStack);
    std::lock_guard lk(windowsGuard);
    windows[name] = thread;
}

void windowClosed(const std::string& name) {
    bool listed;
    {
        std::lock_guard lk(windowsGuard);
        listed = windows.erase(name) > 0;
    }
    // Decided under the lock but carried out after it, so the halt does not run with the list
    // locked.
    if (listed) rv::ui::halt(0);
}

void Main_Find() {
    InitWin();
    rv::ui::Window w("Revikon Fritekstsøk");
    w.keepPlace(kIni, "Main_Find");
    w.applicationFrame();
    w.setSize(525, 305);
    w.setIcon("document.ico");
    w.setStatusZones({0});
    auto& documents = w.toolbar().button("&Dokumentsøk");
    auto& files = w.toolbar().button("&Filsøk");
    auto press = [&](bool documentSearch) {
        documents.setFont({"", 0, documentSearch, false});
        files.setFont({"", 0, !documentSearch, false});
        startWindow(documentSearch ? "FindDocWin" : "FindFileWin");
    };
    for (const rv::ui::Event& e : w.events()) {
        // Any Event other than "File", a blank one included, opens the document search.
        if (e.is(EventKind::OpenWindow)) press(start().event != "File");
        else if (e.accepted(documents)) press(true);
        else if (e.accepted(files)) press(false);
    }
    rv::ui::halt(0);
}

void TipsWin() {
    rv::ui::Window w("Søketips");
    w.keepPlace(kIni, "TipsWin");
    w.setSize(238, 133);
    w.prompt("For å få et raskt søk, vil følgende være effektivt:").setFont({"", 0, true, false});
    w.prompt("1. Prøv å velge mappe så presist som mulig.");
    w.prompt("    Mange undermapper/filer vil øke søketiden. ");
    w.prompt("2. Søk først på dokumenttype/filtype uten å velge ord/setning");
    w.prompt("3. Velg deretter \"Søk bare i eksisterende liste\", og søk etter ord/setning.");
    w.prompt("Generelt: Ved å snevre inn utvalget for hvert søk, vil søket gå raskere.");
    w.prompt("Bruk \"Søk i bare eksisterende liste\" for dette.");
    w.prompt("Ver. 3  (27.10.05)");
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

}  // namespace rvfind
