/*
 * Runs the main window from login to exit. MAIN calls LOGGWIN, then Frame::run builds the menus
 * and toolbar, fits them to the settings and the user's rights, and stays in the event loop until
 * the window closes. Menu items and the frame's own tools carry negative ids, and choose turns an
 * id into a started procedure, a program, a question or another id's choice. Threads of the
 * registers answer with numbered user events, which grey items or ask for a choice. Rights and
 * open windows grey items independently, and refreshEnabled joins the two.
 */
#include "core/frame/frame.h"

#include <cstdlib>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/frame/menu_actions.h"
#include "core/frame/session.h"
#include "core/frame/single_instance.h"
#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "core/lookups/frame_look.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/startup.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/report/printer.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using namespace rvlookup;  // the settings keys
using rv::ui::Button;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Icon;
using rv::ui::Menu;
using rv::ui::MenuItem;
using rv::ui::StandardAction;
using rv::ui::Window;

namespace {

// The stack size given to every thread that this frame starts.
constexpr int kStack = 25000;

// The menu pairs that register threads grey while their window is open: the disabling event, its
// enabling partner, and the items.
struct MenuPair {
    // The partner is not always the next number: 1049 goes with 1056. Both therefore stand in the
    // table and neither is worked out from the other.
    int disable, enable;
    std::vector<int> items;
};
// Most pairs hold a toolbar button and the menu item of the same register, such as -111 and -5 for
// the customers, since each has its own id and must be greyed by itself. Every id here must have
// been made in buildMenus or buildToolbar, because refreshEnabled looks it up with at().
const std::vector<MenuPair>& menuPairs() {
    static const std::vector<MenuPair> pairs{
        {1025, 1026, {-112, -84}}, {1027, 1028, {-111, -5}}, {1029, 1030, {-124, -7}},  {1031, 1032, {-113, -8}},
        {1041, 1042, {-125, -89}}, {1045, 1046, {-4}},       {1047, 1048, {-92}},       {1049, 1056, {-127, -3}},
    };
    return pairs;
}

// Events 1201 to 1209: the item whose choice each one stands for.
int choiceOf(int event) {
    // Lets another thread ask for a menu choice by posting a number: 1208, for instance, opens the
    // methodology as item -92 does.
    static const std::map<int, int> choices{{1201, -93}, {1202, -95}, {1203, -86}, {1204, -88}, {1205, -90},
                                            {1206, -96}, {1207, -91}, {1208, -92}, {1209, -6}};
    auto it = choices.find(event);
    // Item ids are negative, so 0 can stand for "no such choice"; userEvent tests for it.
    return it == choices.end() ? 0 : it->second;
}

// The module pop-up of the "Åpne" button: text and the item it chooses.
struct Module {
    const char* text;
    int posts;
};
const std::vector<Module>& modules() {
    // The order is the order of the pop-up, and modulePopup finds the entry by its position. A
    // text must not contain "|", which separates the entries there.
    static const std::vector<Module> list{{"Timeregistrering", -93}, {"Inngående dokumenter", -86}, {"E-post", -88},
                                          {"Hent e-post fra Outlook", -87}, {"Erfaringsarkiv", -90}, {"Fritekstsøk", -91},
                                          {"Metodikk", -92}, {"Rapporter", -95}, {"Rapporter 2", -96}};
    return list;
}

// Lives in MAIN for as long as the main window does. The maps hold plain pointers to controls that
// come from w_; as w_ is declared first it is destroyed last, after the maps that point into it.
class Frame {
public:
    Frame() : w_("Revikon") {}

    void build();
    void run();

private:
    Window w_;
    // The two maps are filled together by named(): this one finds the control to change from an
    // id, idOf_ finds the id from the control that an event names. An id must be used once only,
    // since a second control with it would replace the first here.
    std::map<int, Control*> byId_;
    std::map<const Control*, int> idOf_;
    std::set<int> greyedByRights_;  // for the whole run
    std::map<int, int> openOfPair_;  // by a pair's disabling event: its windows open now
    std::set<int> greyedByRegister_;  // while a window of its register is open

    // An id that was never registered makes map::at throw, so the id lists for hiding and greying
    // may only name controls that the build functions have made.
    Control& at(int id) { return *byId_.at(id); }
    // Registers a control under its id in both directions and gives it back in its own type, so
    // that the caller can go on with calls such as setStandard or setSize.
    template <class C>
    C& named(int id, C& c, const std::string& message = {}) {
        byId_[id] = &c;
        idOf_[&c] = id;
        if (!message.empty()) c.setMessage(message);
        return c;
    }
    MenuItem& item(Menu& m, int id, const std::string& caption, const std::string& message = {}) {
        return named(id, m.item(caption, id), message);
    }
    Menu& menu(Menu& parent, int id, const std::string& caption, const std::string& message = {}) {
        return named(id, parent.menu(caption), message);
    }
    Button& tool(int id, const std::string& caption, const std::string& icon, const std::string& tip) {
        Button& b = w_.toolbar().button(caption);
        b.setIcon(icon);
        if (!tip.empty()) b.setTip(tip);
        return named(id, b);
    }
    void buildMenus();
    void buildToolbar();
    void buildRecordToolbar();
    void hideBySettings();
    void greyByRights();
    // Enabled only when neither set holds the id. Without the object register -3 is greyed by
    // rights; when the enabling event 1056 then takes it out of the register set, it still stays
    // grey.
    void refreshEnabled(int id) { at(id).enable(!greyedByRights_.count(id) && !greyedByRegister_.count(id)); }
    void showClock();
    void choose(int id);
    void special(const MenuAction& a);
    void startProcedure(const MenuAction& a, ActionKind kind);
    rv::RunResult runProgram(const MenuAction& a, bool tellMissing = true);
    void modulePopup();
    void userEvent(int number);
};

// The office's term as a menu item's caption takes it: with its hot key ("&Kunder..."). A caption
// with a hot key of its own takes the term as it is shown (rv::shownTerm), so that it has one mark.
std::string term(const rv::String<10>& s) { return s.clip(); }

// Captions are put together once, from the office's terms and settings as they stand at this
// moment, so those must be loaded before the frame is built.
void Frame::buildMenus() {
    Menu& bar = w_.menuBar();
    // Two forms of each term are needed. With the term "&Oppdrag", item -25 becomes "Grupper
    // &Oppdrag..." and takes its hot key from the term, while -27 has a mark of its own in
    // "T&yper" and takes the shown form.
    const std::string kunde = term(BEKUNDE), oppdrag = term(BEOPPDRAG), gloKunde = GLO.Bekunde.clip(), gloOppdrag = GLO.Beoppdrag.clip();
    const std::string shownKunde = rv::shownTerm(BEKUNDE), shownOppdrag = rv::shownTerm(BEOPPDRAG),
                      shownGloOppdrag = rv::shownTerm(GLO.Beoppdrag);
    Menu& fil = menu(bar, -1, "&Fil");
    Menu& kartotek = menu(fil, -2, "Kar&totek");
    item(kartotek, -3, "Ob&jekt...");
    item(kartotek, -4, "&Personal...", "Ajourhold personal");
    item(kartotek, -5, kunde + "...", "Ajourhold kunder");
    item(kartotek, -6, "&Utvalg...");
    item(kartotek, -7, oppdrag + "...", "Ajourhold oppdrag");
    item(kartotek, -8, "&Dokumenter...");
    // The whole caption is a setting of the installation, with only the dots added.
    item(kartotek, -9, keyValue(syskey::DOK_BeDokSam) + "...");
    Menu& gjenstander = menu(kartotek, -10, "&Gjenstander");
    item(gjenstander, -11, "&Kontrakter...");
    item(gjenstander, -12, "&Gjenstander...");
    gjenstander.separator();
    item(gjenstander, -13, "G&rupper gjenstander...");
    kartotek.separator();
    item(kartotek, -14, "Ak&tiviteter...");
    item(kartotek, -15, "&Utleggsarter...", "Ajourhold av utleggsarter");
    item(kartotek, -16, "Akti&vitetsområder...");
    kartotek.separator();
    item(kartotek, -17, "&Bransjer...", "Ajourhold av bransjekartotek");
    item(kartotek, -18, "Distrikter...");
    item(kartotek, -19, "P&oststeder...", "Ajourhold av poststeder");
    item(kartotek, -20, "&Landkoder...");
    kartotek.separator();
    item(kartotek, -21, kunde + "type..");
    item(kartotek, -22, "Kategorier ob&jekt...");
    item(kartotek, -23, "Kat&egorier " + shownKunde + "...");
    item(kartotek, -24, "Kategorier jo&urnal...");
    kartotek.separator();
    item(kartotek, -25, "Grupper " + oppdrag + "...");
    item(kartotek, -26, "Status &fremdrift " + shownOppdrag + "...");
    item(kartotek, -27, "T&yper " + shownOppdrag + "...");
    item(kartotek, -28, "Kate&gorier " + shownOppdrag + "...");
    item(kartotek, -29, "&Kontotyper økonomi " + shownGloOppdrag + "...");
    kartotek.separator();
    item(kartotek, -30, "St&ikkord...");
    item(kartotek, -31, "&Roller...");
    Menu& arkiv = menu(kartotek, -32, "&Arkiv");
    item(arkiv, -33, "Typer arkivobjekt...");
    item(arkiv, -34, "&Lokasjon...");
    Menu& cv = menu(kartotek, -35, "&CV");
    item(cv, -36, "Kurs&type...");
    item(cv, -37, "&Kurs...");
    Menu& oppgave = menu(kartotek, -38, "Oppg&ave");
    item(oppgave, -39, "&Oppgaver...");
    oppgave.separator();
    item(oppgave, -40, "Kategorier m&etodikk...");
    item(oppgave, -41, "Kategorier o&ppgave...");
    // The firm names its three task-type lists itself, and the "&" put in front makes the first
    // letter the hot key: "Fagområde" becomes "&Fagområde...". hideBySettings takes away the lists
    // that the firm has not switched on.
    item(oppgave, -42, "&" + GLOP.F.BETTY1.clip() + "...");
    item(oppgave, -43, "&" + GLOP.F.BETTY2.clip() + "...");
    item(oppgave, -44, "&" + GLOP.F.BETTY3.clip() + "...");
    kartotek.separator();
    item(kartotek, -46, "Innhold bibliotek...");

    Menu& import = menu(fil, -47, "&Import");
    Menu& objekt = menu(import, -48, "&Objekt");
    item(objekt, -49, "&Direkte import...");
    item(objekt, -50, "Import&kladd...");
    item(objekt, -51, "&Oppdater fra eksternt kartotek...");
    item(import, -52, gloKunde + "...");
    item(import, -53, "&Dokument...");
    Menu& eksport = menu(fil, -54, "&Eksport");
    item(eksport, -55, "O&bjekt...");
    item(eksport, -56, gloKunde + "...");
    item(eksport, -57, gloOppdrag + "...");
    item(eksport, -58, "&Timer/utlegg...");
    fil.separator();
    item(fil, -59, "Data&utveksling InfoEasy...");
    fil.separator();
    Menu& styreinfo = menu(fil, -63, "&Styreinfo", "Legger inn styreinformasjon ved oppstart");
    item(styreinfo, -64, "&" + rv::shownTerm(BEARKIV), "Ajourhold av dok.kategorier");
    item(styreinfo, -65, "&Maler...", "Informasjon om maler for dok.beh.");
    item(styreinfo, -66, "Flette&kommandoer...", "Ajourhold av flettekommandoer for maler");
    item(styreinfo, -62, "Flette&felter...", "Ajourhold av flettefelter for maler");
    item(styreinfo, -67, "Dok.&behandlere...");
    Menu& diverse = menu(styreinfo, -68, "&Diverse hjelperutiner");
    item(diverse, -69, "&Kobling klienter mot objekter...");
    diverse.separator();
    item(diverse, -70, "Masseendring &objekt...");
    item(diverse, -71, "Masseendring &dokumenter...");
    item(diverse, -72, "&Masseendring " + shownGloOppdrag + "...");
    diverse.separator();
    item(diverse, -73, "Endre fakturanr på transaksjon...");
    styreinfo.separator();
    item(styreinfo, -74, "&Systemopplysninger...", "Ajourhold av systemopplysninger");
    fil.separator();
    item(fil, -76, "&Brukerinstillinger...");
    item(fil, -77, "S&kriver oppsett....", "Styrer skrivervalget");
    fil.separator();
    item(fil, -78, "&Avslutt", "Avslutter programmet");

    Menu& rediger = menu(bar, -79, "&Rediger");
    // A standard action is carried out by the window system; choose sees the mark and leaves the
    // item alone.
    item(rediger, -80, "Kl&ipp ut", "Fjerner innhold til utklippstavlen").setStandard(StandardAction::Cut);
    item(rediger, -81, "&Kopier", "Kopierer til utklippstavlen").setStandard(StandardAction::Copy);
    item(rediger, -82, "&Lim inn", "Limer inn innholdet i utklippstavlen").setStandard(StandardAction::Paste);

    Menu& verktoy = menu(bar, -83, "V&erktøy");
    item(verktoy, -84, "&Gjøremål...");
    item(verktoy, -85, "&Journal...");
    item(verktoy, -86, "Inngående &dokumenter...");
    item(verktoy, -87, "Hent e-post fra &Outlook...");
    item(verktoy, -88, "E-&post...");
    verktoy.separator();
    item(verktoy, -89, "&Bibliotek...");
    item(verktoy, -90, "&Erfaringsarkiv...");
    item(verktoy, -91, "&Fritekstsøk...");
    verktoy.separator();
    item(verktoy, -92, "&Metodikk..");
    verktoy.separator();
    item(verktoy, -93, "&Timeregistrering...");
    item(verktoy, -94, "&Fakturering...");
    item(verktoy, -95, "&Rapporter...");
    item(verktoy, -96, "Rapporter &2...");
    verktoy.separator();
    item(verktoy, -97, "&Budsjetter...");
    item(verktoy, -98, "Ad&m. selvangivelse...");

    Menu& vindu = menu(bar, -103, "&Vindu", "Arrangerer åpne vinduer");
    item(vindu, -104, "&Side ved side", "Sidestiller alle åpne vinduer").setStandard(StandardAction::Tile);
    item(vindu, -105, "&Overlappe(t)", "Overlapper vinduene slik at alle er synlige").setStandard(StandardAction::Cascade);
    item(vindu, -106, "&Arranger ikoner", "Arrangerer alle vindusikoner").setStandard(StandardAction::ArrangeIcons);
    Menu& hjelp = menu(bar, -107, "&Hjelp", "Windows Hjelp");
    item(hjelp, -109, "&Dokumentasjon...");
    item(hjelp, -110, "&Om Revikon");
}

void Frame::buildToolbar() {
    // The only tool with a caption. It has no action in the table, as choose opens the module
    // pop-up for it directly.
    tool(-119, "&Åpne", "starttool.ico", "").setSize(38, 17);
    // A tool has an id of its own beside that of the menu item for the same register, here -127
    // beside -3. Whatever greys the one must also list the other.
    tool(-127, "", "objekt1.ico", "Navneliste");
    tool(-111, "", "kunde1.ico", rv::shownTerm(BEKUNDE));
    tool(-124, "", "opp1.ico", rv::shownTerm(BEOPPDRAG));
    tool(-112, "", "gjoremal.ico", "Gjøremål");
    tool(-116, "", "jour1.ico", "Journal");
    tool(-120, "", "mailapp1.ico", "E-post");
    tool(-113, "", "dok1.ico", "Dokumenter");
    tool(-125, "", "library.ico", "Bibliotek");
    tool(-114, "", "cut1.ico", "Klipp ut").setStandard(StandardAction::Cut);
    tool(-117, "", "copy1.ico", "Kopier").setStandard(StandardAction::Copy);
    tool(-118, "", "paste1.ico", "Lim inn").setStandard(StandardAction::Paste);
    buildRecordToolbar();
}

// The record toolbar: it works the list of the window that has the focus, which says what its
// buttons do there (runtime/ui/record_toolbar.h); the frame itself hears nothing of them.
void Frame::buildRecordToolbar() {
    using rv::ui::RecordAction;
    struct Tool {
        RecordAction action;
        const char *icon, *tip;
    };
    static const Tool tools[] = {
        {RecordAction::FirstPage, "vcrfirst.ico", "Go to the First Page"},
        {RecordAction::PriorPage, "vcrpriorpage.ico", "Go to the Prior Page"},
        {RecordAction::PriorRecord, "vcrprior.ico", "Go to the Prior Record"},
        {RecordAction::NextRecord, "vcrnext.ico", "Go to the Next Record"},
        {RecordAction::NextPage, "vcrnextpage.ico", "Go to the Next Page"},
        {RecordAction::LastPage, "vcrlast.ico", "Go to the Last Page"},
        {RecordAction::Locate, "vcrlocate.ico", "Locate a Record"},
        {RecordAction::Insert, "vcrinsert.ico", "Insert a new Record"},
        {RecordAction::Change, "vcrchange.ico", "Change the Record"},
        {RecordAction::Delete, "vcrdelete.ico", "Delete the Record"},
        {RecordAction::Select, "vcrselect.ico", "Select the Record"},
        {RecordAction::History, "vcrhistory.ico", "Previous Values"},
        {RecordAction::Help, "vcrhelp.ico", "Help"},
    };
    for (const Tool& t : tools) {
        Button& b = w_.toolbar().button("");
        b.setIcon(t.icon);
        b.setTip(t.tip);
        // These buttons are not passed through named(), so idOf_ does not know them and the event
        // loop in run() drops their clicks.
        rv::ui::recordButton(b, t.action);
    }
}

// Hides what the firm, the installation or the user has not switched on. Hiding is separate from
// greying: it is done once at start-up and touches neither of the greyed sets.
void Frame::hideBySettings() {
    auto hideUnless = [&](int id, bool shown) { at(id).hide(!shown); };
    hideUnless(-98, GLOP.F.BRUKSELVANG == "1");
    // The caption is made for InfoEasy and is changed only for "Uni". With a system other than
    // these two the item is hidden, and special() starts nothing for it either.
    if (GLOP.F.REGNSYST.clip() == "Uni") at(-59).setText("Data&utveksling Uni...");
    hideUnless(-59, GLOP.F.REGNSYST.clip() == "EasyRegn" || GLOP.F.REGNSYST.clip() == "Uni");
    hideUnless(-67, GLOP.F.BRUK_SDOK == "1");
    // Takes away only the toolbar button; the customer item -5 in the menu stays.
    hideUnless(-111, keyOn(syskey::Default_KUNKnapp));
    // One district register serves both customers and assignments, so either setting is enough to
    // show it.
    hideUnless(-18, keyOn(syskey::KUN_Distrikt) || keyOn(syskey::OPP_Distrikt));
    hideUnless(-17, keyOn(syskey::KUN_Bransje));
    hideUnless(-21, keyOn(syskey::KUN_Type));
    hideUnless(-23, keyOn(syskey::KUN_Kategori));
    hideUnless(-26, keyOn(syskey::OPP_Fremdrift));
    hideUnless(-27, keyOn(syskey::OPP_Type));
    hideUnless(-28, keyOn(syskey::OPP_Kategori));
    hideUnless(-51, GLO.Use_DBO == 1);
    hideUnless(-42, GLOP.F.BRUKTTY1 == "1");
    hideUnless(-43, GLOP.F.BRUKTTY2 == "1");
    hideUnless(-44, GLOP.F.BRUKTTY3 == "1");
    hideUnless(-87, keyOn(userkey::OUTLOOK_UseGetOutMailWin));
    // The merge commands and fields are shown only to those who may change system data.
    hideUnless(-66, TILGSYST != 0);
    hideUnless(-62, TILGSYST != 0);
}

// Collects the ids from each limit on the user and greys them all at the end. The limits may
// overlap: -68 is listed both for a user without the system right and for a read-only one, which
// the set takes as one entry. Nothing is ever taken out of greyedByRights_, so a change of rights
// shows only after a new start.
void Frame::greyByRights() {
    std::vector<int> grey;
    if (LOGNIVA == 1) grey.insert(grey.end(), {-74, -94});
    if (TILGSYST == 0) grey.push_back(-68);
    if (GLO.User.BUD_TOTALACCESS != "1") grey.push_back(-97);
    // Without the object register everything that leads to it goes grey together: the tool, the
    // menu item, its categories, its import and export, and the two helper routines that work on
    // objects.
    if (GLO.Use_OBJ != 1) grey.insert(grey.end(), {-127, -3, -22, -48, -55, -69, -70});
    if (GLO.ReadOnly == 1) grey.insert(grey.end(), {-47, -68});
    for (int id : grey) {
        greyedByRights_.insert(id);
        refreshEnabled(id);
    }
}

void Frame::showClock() {
    // The date and the time go into the last two of the four status zones set in build(), 120 and
    // 45 wide.
    w_.setStatus(3, rv::format(rv::today(), "@d6."));
    w_.setStatus(4, rv::format(rv::clockNow(), "@t1"));
}

// Starts the procedure of an action by name; a procedure this build does not have is told.
void Frame::startProcedure(const MenuAction& a, ActionKind kind) {
    rv::Procedure p = rvint::procedureOrTell(a.target);
    if (!p) return;
    // clearsIds is a step, not a switch: 1 clears TMP_ID, 2 clears TMP_ID_1 as well. It is done
    // before the start, so that the procedure does not find an id left by an earlier choice, and
    // after the check above, so that a missing procedure changes nothing.
    if (a.clearsIds >= 1) GLO.TMP_ID = 0;
    if (a.clearsIds >= 2) GLO.TMP_ID_1 = 0;
    switch (kind) {
        // Runs as a plain call on the frame's own thread, so the event loop waits until the
        // procedure returns.
        case ActionKind::FrameThread: p(); break;
        case ActionKind::Single:
            // At most one window of this kind: when one is running already, its thread is asked to
            // come to the front and no second one is started.
            if (const int running = runningInstance(a.single)) {
                rv::ui::postEvent(running, kBringToFront);
                break;
            }
            // Records the thread that startThread returns under the action's name, which is what
            // the lookup above finds at the next choice.
            addInstance(a.single, rv::ui::startThread(p, a.target, kStack));
            break;
        default: rv::ui::startThread(p, a.target, kStack); break;
    }
}

// Writes the program's hand-over section and starts it, without waiting. A program of the system
// that this installation does not have is told, unless the caller tells it its own way.
rv::RunResult Frame::runProgram(const MenuAction& a, bool tellMissing) {
    // Who the user is, whether he may only read, and his access level. Each program with a
    // hand-over section gets the same three.
    const rvhandover::StartGrant grant{static_cast<long>(GLO.LogAns), GLO.ReadOnly == 1, static_cast<int>(LOGNIVA)};
    switch (a.handOver) {
        case HandOver::Time: rvhandover::handOverStart("Time", grant); break;
        case HandOver::Fakt: rvhandover::handOverStart("Fakt", grant); break;
        case HandOver::Rvrap: rvhandover::handOverStart("Rvrap", grant); break;
        case HandOver::Rapp: rvhandover::handOverStart("Rapp", grant); break;
        case HandOver::RvSelv: rvhandover::handOverStart("RvSelv", grant); break;
        case HandOver::Rvtm: rvhandover::handOverStart("Rvtm", grant); break;
        case HandOver::RvFind:
            rv::deleteIniSection("RvFind", rvhandover::kFile);  // no StartID or UserID of an older start stays
            // The order matters: the old section goes first, then the values of this start are
            // written, and the grant comes last. Deleting the section later would take the new
            // values with it.
            rvhandover::writeSection("RvFind", {{"Event", "Dok"}, {"FileFolder", ""}});
            rvhandover::handOverStart("RvFind", grant);
            break;
        case HandOver::MailInbox:
            rvhandover::writeSection("Mail", {{"Folder", "Inbox"}});
            rvhandover::handOverStart("Mail", grant);
            break;
        case HandOver::None: break;
    }
    // With tellMissing false the user is told nothing here, and the caller must look at the error
    // in the result, as the reports item -95 does.
    return tellMissing ? rvint::runSystemProgram(commandLine(a)) : rv::runProgram(commandLine(a), false);
}

// Every choice comes through here, whether from a menu, a tool, the module pop-up or a user event.
// Three ids are handled first, as they need no entry in the action table; the rest are looked up
// and sent on by their kind.
void Frame::choose(int id) {
    if (id == -119) {
        modulePopup();
        return;
    }
    if (id == -78) {
        w_.close();
        return;
    }
    if (id == -77) {  // the printer the print-outs use from now on
        rv::report::printService().choosePrinter(rv::report::Document{});
        return;
    }
    // Stands before the lookup, so that a cut, copy or window-arranging item without an entry in
    // the table does not bring up the "not available" message.
    if (at(id).standard() != rv::ui::StandardAction::None) return;  // the window system's own
    const MenuAction* a = menuAction(id);
    if (!a) {
        rvint::NOTAVAILABLEMESSAGE();
        return;
    }
    switch (a->kind) {
        case ActionKind::Post:
            // The control stands for another item, and it is that item's state that counts. A tool
            // therefore does nothing when the menu item behind it can't be used, even if the tool
            // itself was not greyed.
            if (at(a->posts).usable()) choose(a->posts);
            return;
        case ActionKind::Run: runProgram(*a); return;
        case ActionKind::Special: special(*a); return;
        default: startProcedure(*a, a->kind); return;
    }
}

// The actions with questions, switches or hand-over values of their own.
void Frame::special(const MenuAction& a) {
    using rv::ui::button::No;
    using rv::ui::button::Yes;
    switch (a.id) {
        case -39:
        case -92:
            // Emptied first, so that only one mark is set when the procedure starts: taskOrigin
            // "E" for the tasks (-39) or methodologyMark "G" for the methodology (-92). A mark
            // from the previous choice would otherwise go along.
            TASKHANDOVER = {};
            (a.id == -39 ? TASKHANDOVER.taskOrigin : TASKHANDOVER.methodologyMark) = a.id == -39 ? "E" : "G";
            if (a.clearsIds >= 1) GLO.TMP_ID = 0;
            if (a.clearsIds >= 2) GLO.TMP_ID_1 = 0;
            startWithHandOver(a.target, kStack);
            return;
        case -49:
            // The value travels in a shared global, so it must be set before the thread starts.
            GLO.TMP_S2 = "DI";
            startProcedure(a, ActionKind::Thread);
            return;
        case -51:
            // The update can't be undone, so it takes two Yes answers. No is the default button in
            // both boxes, and any answer but Yes leaves without starting the program.
            if (rv::ui::message("Denne prosessen vil oppdatere alle objekter med opplysninger hentet fra eksternt kartotek.|Revikon bør "
                                "ikke benyttes av noen brukere så lenge oppdateringen pågår, og man bør sørge for|å ha en gyldig "
                                "sikkerhetskopi før prosessen startes.||Handlingen kan ikke reverseres. Vil du fortsette?|",
                                "ADVARSEL", Icon::Exclamation, Yes | No, No) != Yes)
                return;
            if (rv::ui::message("Er du sikker?", "MELDING", Icon::Question, Yes | No, No) != Yes) return;
            runProgram(a);
            return;
        case -59: {  // with the single-use start of the program: the user and his read-only right
            const std::string system = GLOP.F.REGNSYST.clip();
            // Any other accounting system gives no program, and the choice ends without a message.
            // The same string is used for the hand-over and for the start, so the two can't name
            // different programs.
            const char* program = system == "EasyRegn" ? "RvEasy.exe " : system == "Uni" ? "RvUni.exe " : nullptr;
            if (!program) return;
            rvhandover::handOverExchange(program, {static_cast<long>(GLO.LogAns), GLO.ReadOnly == 1, static_cast<int>(LOGNIVA)});
            rvint::runSystemProgram(program);
            return;
        }
        // Starts nothing: a Yes only sets INVOICENUMBERSWITCH, and any other answer leaves the
        // switch as it was.
        case -73:
            rv::ui::beep();
            if (rv::ui::message(" Denne funksjonen åpner for å endre fakturanr.|på time/utlegg.|Endring av fakturanr. på transaksjon bør "
                                "ikke gjøres|med mindre man har oversikt over konsekvensene.|Konferer Revikon dersom det er tvil "
                                "vedrørende dette.||Dersom du fortsetter, vil fakturanr. bli tilgjengelig|ved time-/utleggsregistrering på " +
                                    rv::shownTerm(BEOPPDRAG) + ".|" + "|Ønsker du å fortsette?",
                                " ADVARSEL", Icon::Stop, Yes | No, No) == Yes)
                INVOICENUMBERSWITCH = "1";
            return;
        case -87:
            if (GLO.ReadOnly == 1) rvint::READONLYMESSAGE();
            else startProcedure(a, ActionKind::Thread);
            return;
        case -88:
            // The setting decides between two kinds of mail: the extended one is a procedure in
            // this program with a single window, the other a program of its own.
            if (keyOn(syskey::MAIL_UseExtendedMail)) {
                startProcedure(a, ActionKind::Single);
            } else {
                // The entry of the action table is const, so the other target is set on a copy;
                // its hand-over kind goes along unchanged.
                MenuAction mail = a;
                mail.target = "rv-mail.exe";
                runProgram(mail);
            }
            return;
        case -95:
            // runProgram is told to keep quiet about a missing program, so that the user gets this
            // wording and not the general one. Other errors show nothing here.
            if (runProgram(a, false).error == rv::err::FileNotFound)
                rv::ui::message("Du har ikke tilgang til Rapporter", "MELDING", Icon::Exclamation);
            return;
        case -109: openDocumentation(); return;
        default: return;
    }
}

void Frame::modulePopup() {
    std::string text;
    // Joins the texts with "|" between them and none in front of the first:
    // "Timeregistrering|Inngående dokumenter|..." and so on.
    for (const Module& m : modules()) text += (text.empty() ? "" : "|") + std::string(m.text);
    const int chosen = rv::ui::popup(text);
    // The answer counts from 1, so 2 gives modules()[1], the incoming documents (-86). Anything
    // outside the list, such as 0, chooses nothing.
    if (chosen < 1 || chosen > static_cast<int>(modules().size())) return;
    const int id = modules()[chosen - 1].posts;
    if (id == -92 && !at(-92).enabled()) return;  // the methodology window is open
    choose(id);
}

// Each window of a pair posts its disabling event as it opens and its enabling one as it closes;
// several may be open at once (the general methodology window and an assignment's), so the items
// come back only when the last of them has closed.
void Frame::userEvent(int number) {
    for (const MenuPair& p : menuPairs())
        if (number == p.disable || number == p.enable) {
            // The count is kept under the disabling event, whichever of the two has come; a pair
            // not met before starts at 0.
            int& open = openOfPair_[p.disable];
            // Two methodology windows post 1047 twice and the count is 2; the first 1048 brings it
            // to 1 and the items stay grey, the second to 0 and they come back. The floor at 0
            // keeps a surplus closing event from making the count negative, which would let the
            // next window open without greying anything.
            open = number == p.disable ? open + 1 : std::max(0, open - 1);
            for (int id : p.items) {
                if (open > 0) greyedByRegister_.insert(id);
                else greyedByRegister_.erase(id);
                refreshEnabled(id);
            }
        }
    // Pair events and choice events have separate numbers, so for an event of a pair this gives 0
    // and nothing is chosen.
    if (const int id = choiceOf(number)) {
        if (id == -92 && !at(-92).enabled()) return;
        choose(id);
    }
}

// Makes the window and all its controls without showing it; run() opens it afterwards. Nothing can
// be hidden or greyed before this, as the ids are registered here.
void Frame::build() {
    w_.applicationFrame();
    const std::string firm = GLOP.F.FIRMA.clip();
    w_.setTitle(firm.empty() ? "Revikon" : "Revikon - " + firm);
    w_.setWallpaper("~bak.gif", Window::WallpaperMode::Stretched);
    // Four zones; showClock writes to the third and the fourth.
    w_.setStatusZones({0, 80, 120, 45});
    buildMenus();
    buildToolbar();
}

// The order is deliberate: the controls are built first, then the user's start-up is checked and
// the settings hide items, then the login is tested, and only a valid user gets the rights
// applied, the clock and the start-up windows. The loop comes last and returns when the window has
// closed.
void Frame::run() {
    build();
    w_.open();
    rvlookup::CHECKUSERSTARTUP(GLO.LogAns);
    w_.setIcon("~revikon.ico");
    applyFrameWallpaper(w_);  // the user's, else the installation's, else the built-in picture
    hideBySettings();
    // Both the employee number typed and the logged-in user in GLO.LogAns must be set. If either
    // is 0 the user sees a message and the program halts with code 1, before any register can be
    // opened.
    if (typedEmployee() == 0) {
        rv::ui::message("Ugyldig innlogging !", "MELDING", Icon::Stop);
        rv::ui::halt(1);
    }
    if (GLO.LogAns == 0) {
        rv::ui::message("Ugyldig pålogging", "MELDING", Icon::Stop);
        rv::ui::halt(1);
    }
    greyByRights();
    w_.setSize(395, 252);
    w_.setTimer(100);
    // Shown once by hand, so that the zones are not empty until the first timer event.
    showClock();
    // The deadline check of this build, on the frame's thread: its box is answered before the
    // to-do window starts. A build without it starts the to-do window as ever.
    if (rv::findProcedure("SJEKKFRIST")) rvint::callByName("SJEKKFRIST");
    // A setting of the user's own: the to-do window opens by itself at start-up, on its own thread
    // beside the frame.
    if (keyOn(empkey::Start_Gjoremaal))
        if (rv::Procedure todo = rvint::procedureOrTell("TBLGJOREMAAL")) rv::ui::startThread(todo, "TBLGJOREMAAL", kStack);

    for (const Event& e : w_.events()) {
        if (e.is(EventKind::Timer)) showClock();
        else if (e.is(EventKind::Sized)) GLO.Sized_time = rv::clockNow();
        else if (e.is(EventKind::User)) userEvent(e.number());
        else if (e.is(EventKind::Accepted) && e.control()) {
            // Clicks come with the control and not with its id. A control that named() never
            // registered is not found and is passed over.
            auto it = idOf_.find(e.control());
            if (it != idOf_.end()) choose(it->second);
        }
    }
}

}  // namespace

// Entry point of the main program. The thread number and the object-register setting are stored
// first, the login follows, and then the frame runs until it is closed. greyByRights depends on
// Use_OBJ having been read here.
void MAIN() {
    GLO.MainThreadNo = rv::ui::thisThread();
    GLO.Use_OBJ = keyNumber(syskey::OBJ_Use_OBJ);
    LOGGWIN();
    {
        // The block ends the frame's life, and with it the window, before the user's INI is marked
        // as no longer active.
        Frame frame;
        frame.run();
    }
    rv::putIni("DEFAULT", "RVActive", "0", GLO.UserINI.str());
}

}  // namespace rvframe
