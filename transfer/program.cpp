/*
 * Starts the transfer program for one action named on the command line and ends with it. The
 * arguments must be set before startProgram, which picks the action, checks it against the frame's
 * hand-over, stores the Start record and calls Main by name. Main first lets InitWin complete that
 * record and the globals from the settings and the data files, then opens the frame, whose first
 * event makes dispatch run the action's procedure. Steps that cannot go on tell the user and halt
 * the process with code 1, so later code relies on what the earlier steps checked.
 */
#include "transfer/program.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/lookups/company.h"
#include "core/lookups/frame_look.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/access/layer.h"
#include "data/access/messages.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/storage/odbc.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "transfer/helpers.h"
#include "transfer/outside.h"

namespace rvtm {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::Icon;
using rv::ui::StandardAction;

namespace {

// Shared by the whole program. The Start record is written twice, by startProgram and at the end
// of InitWin; both fill a local copy and store it whole.
std::vector<std::string> args;
Start started;

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// letters outside ASCII have where char is signed.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string uppered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Used both for a user= that does not match the hand-over and for an employee who is not let in.
// It does not return, so callers need no branch after it.
[[noreturn]] void refuseStart() {
    rv::ui::message(" Programmet skal startes via Revikon.| Programmet lukkes.", "MELDING", Icon::Exclamation);
    rv::ui::halt(1);
}

}  // namespace

void setArguments(std::vector<std::string> a) { args = std::move(a); }
const std::vector<std::string>& arguments() { return args; }

// The key matches in any case, while the value keeps its own: argument("DBO_File") on
// "dbo_file=Ut.txt" gives "Ut.txt". The first match wins, and a missing key gives the same empty
// text as a key without a value.
std::string argument(std::string_view key) {
    const std::string wanted = lowered(key) + "=";
    for (const std::string& a : args)
        if (a.size() >= wanted.size() && lowered(a.substr(0, wanted.size())) == wanted) return a.substr(wanted.size());
    return {};
}

// Names must be written in lower case, since findAction lowers only the name it is asked for. Two
// names may share a procedure, as impdbo and updatefromdbobjwin do. Entries without a size leave
// the frame as Main sized it.
const std::vector<Action>& actions() {
    static const std::vector<Action> table{
        {"browsedbobjwin", "BrowseDBOBJWin"},
        {"updatefromdbobjwin", "UpdateFromDBOBJWin", 370, 192, false, true},
        {"impdbo", "UpdateFromDBOBJWin", 370, 192, false, true},
        {"testdbowin", "TestDBOWin", 0, 0, true},
        {"malimpwin", "MalimpWin", 240, 110, false, true},
        {"exportkunwin", "ExportKunWin", 220, 140},
        {"exportoppwin", "ExportOppWin", 220, 140},
        {"exporttrawin", "ExportTraWin", 220, 170},
        {"expagr", "ExpAgrWin", 370, 192, false, true, true},
        {"exportfactoringwin", "ExportFactoringWin", 220, 140, false, true, true},
    };
    return table;
}

// The pointer stays valid for the whole run because the table is static. An absent action= arrives
// here as an empty name and gives null.
const Action* findAction(std::string_view name) {
    const std::string n = lowered(name);
    for (const Action& a : actions())
        if (n == a.name) return &a;
    return nullptr;
}

const Start& start() { return started; }
void setStart(const Start& s) { started = s; }

// Reads the language from the stored Start, so setStart must have run before a layer is made. SWE
// gets the English messages.
ThreadLayer::ThreadLayer() : rvaccess::ThreadLayer(rvaccess::Program::Rvtm) {
    // The class library's messages in the start's language: Norwegian, else English.
    rvaccess::setMessageLanguage(started.language == "NOR" ? rvaccess::Language::Norwegian : rvaccess::Language::English);
}

// The action is looked up before the hand-over is taken, so an unknown action ends the program
// without using up the single-use grant.
void startProgram() {
    const Action* action = findAction(argument("action"));
    if (!action) {
        rv::ui::message(kWrongParameters, "MELDING", Icon::Exclamation);
        rv::ui::halt(1);
    }
    // The user and his rights come from the frame's single-use hand-over; user= must name him.
    const rvhandover::StartGrant grant = rvhandover::takeStart(kSection);
    // Digits only, and then compared as text with the granted number: for user 7, "7" passes while
    // "07", "+7" and "7 " are refused.
    const std::string user = argument("user");
    if (user.empty() || user.find_first_not_of("0123456789") != std::string::npos || std::to_string(grant.user) != user)
        refuseStart();
    setStartGrant(grant);
    GLO.ReadOnly = grant.readOnly ? 1 : 0;
    if (action->writes && grant.readOnly) {
        rvint::READONLYMESSAGE();
        rv::ui::halt(1);
    }
    // The ERP and the factoring files carry the office's invoicing: the level its menu asks for,
    // as the login handed it over (a frame of the lower level greys invoicing out).
    if (action->invoicing && grant.level != 2) {
        rv::ui::message(kNoInvoicingLevel, "MELDING", Icon::Exclamation);
        rv::ui::halt(1);
    }
    Start s;
    s.user = grant.user;
    s.dboFile = argument("DBO_File");
    s.dsnDbo = rvlookup::keyValue(rvlookup::syskey::DBO_DSN_DBO);
    // Cut to three letters before the comparison: "Norsk" becomes NOR, "dansk" becomes DAN and so
    // ENG, and an empty setting gives NOR.
    std::string language = uppered(rvlookup::keyValue(rvlookup::syskey::Default_Language).substr(0, 3));
    s.language = language.empty() ? "NOR" : language == "NOR" || language == "SWE" ? language : "ENG";
    // Must come before Main is called, since InitWin starts from this record and its ThreadLayer
    // takes the language from it.
    setStart(s);
    GLO.DSN_DBO = "";  // checked by InitWin
    SET_LANGUAGE(s.language);
    rvint::callByName("Main");
}

// Any code other than DS_IMP reads the export row. An unreadable row or an empty server gives an
// empty Connection, which InitWin passes on as empty texts rather than as an error.
Connection readConnection(std::string_view code1) {
    rvlookup::SettingsRow row(code1 == "DS_IMP" ? rvlookup::rowkind::DS_IMP : rvlookup::rowkind::DS_EXP, rvlookup::kSystemWide);
    if (!row.read()) return {};
    const std::string server = row.text("server");
    if (server.empty()) return {};
    return {rv::storage::sqlServerConnectionText(server, row.text("database"), row.text("user"), row.text("password")),
            row.text("table")};
}

// Runs on Main's thread before the frame exists, so nothing else starts until the firm, the user
// and the connections are loaded.
void InitWin() {
    ThreadLayer layer;
    rvint::TableUse use{Opplysn, ANSKART, CCTTG, CCFFG};
    rv::ui::Window w("");
    w.keepPlace(kIni, "InitWin");
    w.setSize(155, 25);
    w.prompt("Henter oppstartsinformasjon. Vent litt...");
    w.open();
    // A working copy: what is filled in below is seen through start() only after the setStart at
    // the end.
    Start s = start();
    {
        rv::ui::BusyCursor busy;
        // The record is cleared before the key field is set; the other order would wipe the key
        // the lookup needs.
        Opplysn.clearRecord();
        OPL.NR = "1";
        // Without the firm record nothing can be exported as the office's: the program ends.
        if (!use.ok() || Opplysn.get(OPL.Nr_Key) != 0) {
            rv::ui::message(" Programmet har ikke tilgang til nødvendige systemopplysninger. | Programmet avsluttes", "MELDING",
                            Icon::Stop);
            rv::ui::halt(1);
        }
        GLOP.F = OPL;
        GLO.Bekunde = rv::shownTerm(OPL.BEKUNDE);
        GLO.Beoppdrag = rv::shownTerm(OPL.BEOPPDRAG);
        const std::string work = rv::workingFolder();
        // User 12 gets RV12.INI in the working folder and U12 under systmp. UserTmpDir ends in a
        // slash, so a file name can be appended directly. For user 0 this block is passed over and
        // no employee is looked up.
        if (s.user != 0) {
            GLO.LogAns = s.user;
            GLO.UserINI = rv::joinPath(work, "RV" + std::to_string(s.user) + ".INI");
            const std::string tmp = rv::joinPath(rv::joinPath(work, "systmp"), "U" + std::to_string(s.user));
            GLO.UserTmpDir = tmp + "/";
            ANSKART.clearRecord();
            ANS.ANSATTNR = s.user;
            // A passive or missing employee is not let in on a hand-over made before he left.
            if (ANSKART.get(ANS.ANSATT_KEY) != 0 || ANS.ANSAKTIV.clip() == "P") refuseStart();
            GLAN.F = ANS;
        }
        // The setting is a name relative to the working folder. When it is empty or the table does
        // not exist, the global is cleared and GET_CCNINFO is not called.
        const std::string ccn = rvlookup::keyValue(rvlookup::syskey::Default_CCN_File);
        if (!ccn.empty() && rv::storage::tableExists(rv::joinPath(work, ccn))) {
            GLO.CCN_Filename = rv::joinPath(work, ccn);
            rvlookup::GET_CCNINFO(s.user);
        } else {
            GLO.CCN_Filename = "";
        }
        // The cast drops decimals and only the first five characters are kept: 1234567 becomes
        // "12345".
        s.klient = std::to_string(static_cast<long>(GLOP.F.FIRMANREASY)).substr(0, 5);
        const Connection out = readConnection("DS_EXP");
        const Connection in = readConnection("DS_IMP");
        // Start keeps the connection texts at full length; only the globals below have the limit
        // of 255 characters, and a text of 256 leaves them empty.
        s.exportConnection = out.text;
        s.exportTable = out.table;
        s.importConnection = in.text;
        s.importTable = in.table;
        // The connection globals only where the whole text fits them: a cut text would reach
        // another server or login.
        GLO.DS_EXP = out.text.size() <= 255 ? out.text : std::string();
        GLO.TBL_EXP = out.table;
        GLO.DS_IMP = in.text.size() <= 255 ? in.text : std::string();
        GLO.TBL_IMP = in.table;
        // The outside register only through a data source of the allowed form (a whole text: one
        // that does not fit the global is not cut into another).
        const std::optional<std::string> dbo = dboConnection(s.dsnDbo);
        // Empty both for a refused source and for one that is too long; openDbo then reports that
        // there is no data source.
        GLO.DSN_DBO = dbo && dbo->size() <= 255 ? *dbo : std::string();
    }
    setStart(s);
    w.close();
    for (const rv::ui::Event& e : w.events()) (void)e;
}

namespace {

using MenuRow = rv::ui::PlainMenuRow;

// The ids tie the menu rows to the branches in Main's event loop. Only these two need code there;
// the edit rows carry a standard action instead.
enum : int { Exit = -2, About = -31 };

// The second number is the id of the row above in the hierarchy, 0 for a top menu: -21 lies under
// -20.
const std::vector<MenuRow>& mainMenu() {
    constexpr StandardAction None = StandardAction::None;
    static const std::vector<MenuRow> rows{
        {-1, 0, "&Fil", "", None, true},
        {Exit, -1, "A&vslutt"},
        {-20, 0, "&Rediger", "", None, true},
        {-21, -20, "Kl&ipp", "", StandardAction::Cut},
        {-22, -20, "&Kopier", "", StandardAction::Copy},
        {-23, -20, "&Lim inn", "", StandardAction::Paste},
        {-30, 0, "&Hjelp", "", None, true},
        {About, -30, "&Om Revikon Vaxo ..."},
    };
    return rows;
}

std::string shortTime() { return rv::format(rv::Dec(rv::clockNow()), "@t1"); }
std::string shortDate() { return rv::format(rv::Dec(rv::today()), "@d6."); }

// Called once the frame is open. Either the procedure runs here and the frame's events wait until
// it ends, or it gets a thread of its own and the frame's loop goes on.
void dispatch(rv::ui::Window& frame) {
    const Action* action = findAction(argument("action"));
    if (!action) {  // checked at the start already
        rv::ui::message(kWrongParameters, "MELDING", Icon::Exclamation);
        rv::ui::halt(1);
    }
    rv::Procedure p = rvint::procedureOrTell(action->procedure);
    if (!p) rv::ui::halt(1);  // an action of a later part of the program: told as not available
    if (action->frameThread) {
        p();
        rv::ui::halt(0);
    }
    if (action->width) {
        frame.setSize(action->width, action->height);
    }
    // The action's window is the program: its close ends it.
    rv::ui::startThread(
        [p] {
            // Made inside the lambda so that it belongs to the new thread and exists before the
            // procedure runs. The procedure is captured by value because dispatch has returned by
            // then.
            ThreadLayer layer;
            p();
            rv::ui::halt(0);
        },
        action->procedure, kStack);
}

}  // namespace

// InitWin must come first: it may end the program, and the action started from the loop uses the
// globals it fills.
void Main() {
    InitWin();
    rv::ui::Window w("Revikon Vaxo");
    w.keepPlace(kIni, "Main");
    w.applicationFrame();
    w.setSize(525, 275);
    w.setStatusZones({0, 80, 50, 25});
    rvlookup::FrameMenu<MenuRow> menu = rvlookup::buildFrameMenu(w, mainMenu());
    w.setStatus(2, start().language);
    w.setStatus(3, shortDate());
    w.setStatus(4, shortTime());
    w.setTimer(100);
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            dispatch(w);
            continue;
        }
        if (e.is(EventKind::Timer)) {
            w.setStatus(3, shortDate());
            w.setStatus(4, shortTime());
            continue;
        }
        if (!e.is(EventKind::Accepted) || !e.control()) continue;
        auto it = menu.rowOf.find(e.control());
        if (it == menu.rowOf.end()) continue;
        if (it->second->id == Exit) w.close();
        else if (it->second->id == About) Om();
    }
    // Closing the frame ends the whole process, including an action still running in its own
    // thread.
    rv::ui::halt(0);
}

// Has its own event loop inside Main's, so Main handles no menu choice or clock update until this
// window is closed.
void Om() {
    rv::ui::Window w("Om ");
    w.keepPlace(kIni, "Om");
    w.setSize(329, 57);
    w.image("rvtm.ico");
    w.prompt("Revikon Vaxo").setFont({"", 10, true, false});
    w.prompt("Versjon 3");
    w.prompt("(21.04.06)");
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

}  // namespace rvtm
