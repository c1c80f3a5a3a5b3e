#include "apps/rv-shots/shots.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "apps/revikon/launcher.h"
#include "apps/rv-time/program.h"
#include "mail/programs/mapi/mapi.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "data/access/layer.h"
#include "reports/rvrap/documents/document_window.h"
#include "reports/rapp/program.h"
#include "reports/rapp/register.h"
#include "docsearch/find/program.h"
#include "docsearch/find/register.h"
#include "admin/admin.h"
#include "taxreturn/register.h"
#include "taxreturn/taxreturn.h"
#include "transfer/program.h"
#include "transfer/register.h"
#include "exchange/frame.h"
#include "apps/start/program_start.h"
#include "convert/windows.h"
#include "runtime/ui/qt/layout_audit.h"
#include "core/assignments/assignments.h"
#include "core/frame/demo_office.h"
#include "core/frame/frame.h"
#include "core/frame/passwords.h"
#include "core/frame/session.h"
#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "core/tasks/methodology_reports.h"
#include "core/lookups/files.h"
#include "docsearch/folders/area.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/pick.h"
#include "invoicing/register.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/start.h"
#include "invoicing/start/values.h"
#include "invoicing/transfer/transfer.h"
#include "journal/reports.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/database.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/office/contacts.h"
#include "runtime/ui/qt/layout_audit.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/ui_state.h"
#include "runtime/ui/window.h"
#include "time/start.h"

namespace rvshots {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::EventKind;
using rv::ui::Window;
namespace ui = rv::ui::detail;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

using Exclusions = std::vector<std::pair<std::string, std::string>>;

namespace {

// A procedure that only computes or calls others (and so has nothing to shoot) goes into its
// program's list, with the reason.
const Exclusions kRevikonExclusions{
    {"RAPKONV", "prints the customer's envelope directly on the printer; its only window is the progress window"},
    {"RAPKONV1", "prints the employee's envelope directly on the printer; its only window is the progress window"},
    {"ADDNEWCUSTOMER", "adds the new customer of the customer card, which has the window"},
    {"ADDQUICKCUSTOMER", "adds the new customer of the quick new-customer form, which has the window"},
    {"ADDQUICKASSIGNMENT", "adds the new assignment of the quick new-assignment form, which has the window"},
    {"SET_DOKOPEN", "logs that the user opened the document of the DOKFIL buffer; it has no window"},
    {"SJEKKFRIST", "tells the user's first overdue deadline in a message box; it has no window (MAIN shows its box)"},
    {"SJEKK_NYE", "tells of notices and tasks that came since the user's last check in message boxes; it has no window"},
    {"DISRAP2", "prints what its window collected for the second format; its preview is the one DISRAP1 shows, wider"},
    {"CREATENEWMAILINFOWIN", "answers cancelled at once and shows nothing; the compose window after it has the window"},
    {"KOBLE_ALLE_OBJ", "looks for possible links of the object drafts; its only window is the progress window"},
    {"OBJKLADDDELETE", "deletes the transferred object drafts; its window closes as soon as it has"},
    {"EMPTYALLMAILWIN", "empties the user's mail store; its small window closes as soon as it has"},
    {"SMSWIN", "takes the recipient as its argument (found by its signature, rvhandover::SmsWindow) and opens only with "
               "the office's SMS gateway set, which the demo office has not; the object browse's SMS button opens it"},
    {"RAPTIMEOPPDRAG", "the time report of the dialog RAPTIMEOPPDRAGWIN; the demo office has no time lines to preview"},
    {"OPPDRAGKORT_RAPP", "asks whether to include the documents before its only window, the print preview"},
    {"IMP_STD_KUN", "imports the file the customer import's window names; its only window is the progress window"},
    {"DIR_FILES", "lists the files below a folder into GLO:DirList; it has no window"},
    {"DIR_FILES1", "lists one level of a folder into GLO:DirList; it has no window"},
    {"DIR_FILES2", "lists a folder tree, its folders too, into GLO:DirList; it has no window"},
    {"KONFLIKT_SOK_RAPP", "prints the list the conflict search's window shows, from its button; its only window is the progress window"},
    {"OBJ_OPPDATSRC", "carries a changed object into its users; it has no window, only the lawyers' question"},
    {"DANN_CLIPLISTE", "puts the name list of DANN_CLIPLISTEWIN's choices on the clipboard; it has no window"},
    {"OBJKONV", "prints the object's envelope directly on the printer; its only window is the progress window"},
    {"OBJKOBLPROC", "links the customers to their objects; its only window is the progress window"},
    {"LEGGTILUTVLINJE", "adds the customers of UTVALG_KRITERIER's criteria to its selection; its only window is the progress window"},
    {"LEGGTILUTVLINJE_OBJ", "adds the objects of UTVALG_KRITERIER's criteria to its selection; its only window is the progress window"},
    {"RAPOBJ_E1", "the labels of RAPOBJWIN's second choice; its only window is the print preview"},
    {"UTVLISTE1", "the list of a selection; the demo office has no selections"},
    {"KUNRAP6A", "the labels of a selection; the demo office has no selections"},
    {"UTVLINJE_LEGGTIL", "adds or completes the selection line of the line buffer; it has no window"},
    {"UTVALG_CLIPBOARDMAIL", "puts the e-mail addresses of the selection on the clipboard; its only window is the progress window"},
    {"TAPI_MAKECALL", "hands the call record's number to the desktop as a tel: address (found by its signature, "
                      "rvhandover::TapiMakeCall); it has no window"},
    {"EDITMAILWIN_MESSAGE", "the compose window on the message the mailbox made current (found by its signature, "
                            "rvhandover::ComposeWindow); EDITMAILWIN shows the same window"},
    {"DOK_TIL_ERFA", "hands the document of GLO:TMP_ID to the legal library program; it has no window, only its messages"},
    {"ERFA_DOKUMENT2", "the document result list of TBLOPPDRAG_ERFA's second \"Start søk\" (the shots press the first, "
                       "the assignments'); ERFA_OPPDRAG2 shows the same list window"},
    {"RAPTASPROC", "fills the work table of RAPTASWIN's choice and runs its list; its only windows are the progress windows"},
    {"RAPTAS2", "the landscape task list of RAPTASWIN's second choice; its only window is the print preview, as RAPTAS's"},
    {"RAPTAS3", "the task list by performer, a choice RAPTASWIN hides; it prints only inside RAPTASPROC's run, as RAPTAS"},
    {"RAPMETPROC", "fills the work table of RAPMETWIN's run and runs RAPMET or RAPMET2, whose shots go through it"},
    {"RAPMETPROC2", "fills the phase rows of RAPMETWIN's run and runs RAPMET3, whose shot goes through it"},
    {"CREATEMAILDOKWIN", "makes the archive document of a stored message's text (found by its signature, "
                         "rvmail::DocumentMaker); it has no window, only its messages and questions"},
    {"CREATEATTACHDOKWIN", "makes the archive document of a stored attachment (found by its signature, "
                           "rvmail::DocumentMaker); it has no window, only its messages and questions"},
    {"CREATEEMLDOKWIN", "makes the archive document of a whole stored message (found by its signature, "
                        "rvmail::DocumentMaker); it has no window, only its messages"},
    {"UPD_JKA", "deletes the journal category of the JouKat buffer for TBLJOURNALKATEGORI; it has no window, only its questions"},
    {"CREATEJOURAPQ", "fills the inquiry queue of RAPJOURNALWIN's run; its small window closes as soon as it has"},
    {"CREATEITMRAPQ", "builds the queue of RAPITKONWIN's run for its report; its window closes as soon as it has"},
};

const Exclusions& faktExclusions() {
    static const Exclusions list = [] {
        Exclusions out{
            {"DANN_AVREGNINGSNOTAER", "settles the pick list of AKONTOAVREGNINGWIN's window; its only window is the progress window"},
            {"DANN_HJP1", "builds the breakdowns' basis inside FAKTRAPWIN's run; its only window is the progress window"},
            {"DANN_TMP_HIS", "builds the hour overview's invoices inside FAKTRAPWIN's run; its only window is the progress window"},
            {"DANN_TMP_TRA2", "builds the hour overview's rows inside FAKTRAPWIN's run; its only window is the progress window"},
            {"RAPSPES", "prints the basis DANN_HJP1 builds inside FAKTRAPWIN's run; on its own it finds nothing"},
            {"RAPSPESOPPDRAG", "prints the basis DANN_HJP1 builds inside FAKTRAPWIN's run; on its own it finds nothing"},
            {"RAPSPESTEKST", "prints the basis DANN_HJP1 builds inside FAKTRAPWIN's run; on its own it finds nothing"},
            {"RAPTIMEOVERSIKT", "prints the tables DANN_TMP_HIS and DANN_TMP_TRA2 build inside FAKTRAPWIN's run; on its own it finds nothing"},
            {"DANN_AKONTOKLADD", "turns the picks of IMPORTAKONTOWIN's window into the person's drafts; its only window is the progress window"},
            {"DANN_FACTFIL", "writes the journals OVERFFACTWIN's window chose to the factoring company's file; it has no window"},
            {"DANN_HJELPEDB", "fills the person's pick table from what the pick windows chose; its only window is the progress window"},
            {"DANN_HJPIMPKUN", "picks the customers of TBL_HJPIMPKUN's window; its only window is the progress window"},
            {"DANN_IMPHJP", "picks the assignments of TBL_IMPHJP's window; its only window is the progress window"},
            {"HENTSALDI_FACTS", "imports the balance file HENTFACTSWIN's window names; the demo office has none"},
            {"IMPORT_KUNDE", "the import TBL_HJPIMPKUN's Start runs; its only window is the progress window"},
            {"IMPORT_OPPDRAG", "the import TBL_IMPHJP's Start runs; its only window is the progress window"},
            {"OPPDATERFAKTURA", "posts the invoices FAKTUTSKRIFTWIN printed; its only window is the progress window"},
            {"PRO_SJEKKOP", "the check of FAKTUTSKRIFTWIN's run for invoices made twice; its window closes as soon as it has counted"},
            {"SJEKKFORDELING", "the distribution check of FAKTUTSKRIFTWIN's run; its only window is the progress window"},
        };
        for (const rvfakt::NamedStep& step : rvfakt::transferSteps())
            out.emplace_back(step.name, "a step of the accounting format's transfer OVERFREGNSKAPWIN runs; it has no window");
        return out;
    }();
    return list;
}

const Exclusions kTimeExclusions{
    {"OPPSTARTWIN", "the start-up window of TIMEMAIN, shown while it reads the user's values; it closes before it waits for the user"},
};

const Exclusions kRvtmExclusions{
    {"INITWIN", "the start-up window of Main, shown while it reads the start values; it closes before it waits for the user"},
    {"EKSPSTDKUN", "a process of EXPORTKUNWIN's text run: its progress window runs only inside that run"},
    {"EKSPEASYKUN", "a process of EXPORTKUNWIN's text run: its progress window runs only inside that run"},
    {"EKSPCOMKUN", "a process of EXPORTKUNWIN's text run: its progress window runs only inside that run"},
    {"EKSPCOMOPP", "a process of EXPORTKUNWIN's text run: its progress window runs only inside that run"},
    {"EKSPCOMMOT", "a process of EXPORTKUNWIN's text run: its progress window runs only inside that run"},
    {"BROWSEDBOBJWIN", "opens only over an outside ODBC register (DSN_DBO), which the demo office has none of"},
    {"UPDATEFROMDBOBJWIN", "runs only over an outside ODBC register (DSN_DBO), which the demo office has none of"},
    {"TESTDBOWIN", "the settings window's connection test: a message, no window"},
    {"MALIMPWIN", "opens only when the firm record names a folder for outside templates, which the demo office does not"},
    {"UNZIP_MAL", "a step of MALIMPWIN's import: its wait window runs only inside that import"},
    {"PROC_MAL", "a step of MALIMPWIN's import: it shows nothing of its own"},
    {"EXPAGRWIN", "runs only over the export and import connections of an outside ERP (the DS_EXP and DS_IMP rows), which the demo office has none of"},
    {"EXPORTFACTORINGWIN", "opens only when the factoring settings row exists, which the demo office has none of"},
    {"EXPORTFACTSGWIN", "a step of EXPORTFACTORINGWIN's run: its progress window runs only inside that run"},
    {"EXPORTFACTFPWIN", "a step of EXPORTFACTORINGWIN's run: its progress window runs only inside that run"},
};

const Exclusions kRvMailExclusions{};
const Exclusions kSelvExclusions{};
const Exclusions kExchangeExclusions{
    {"EASY_OPPSTART", "RVEASY's start-up window, shown while it reads the start values; it closes by itself"},
    {"SCENARIO_OPPSTART", "RVSCENARIO's start-up window, shown while it reads the start values; it closes by itself"},
    {"VISMA_OPPSTART", "RVVISMA's start-up window, shown while it reads the start values; it closes by itself"},
    {"EASY_SAMLEKUNDER", "a step of RVEASY's Start: outside a Start it does nothing"},
    {"EASY_JOURNALKUNDER", "a step of RVEASY's Start: outside a Start it does nothing"},
    {"EASY_KUNDER", "a step of RVEASY's Start: outside a Start it does nothing"},
    {"EASY_OPPDRAG", "a step of RVEASY's Start: outside a Start it does nothing"},
    {"EASY_FAKTURA", "a step of RVEASY's Start: outside a Start it does nothing"},
    {"EASY_HOVEDBOK", "a step of RVEASY's Start: outside a Start it does nothing"},
    {"UNI_KUNDER", "a step of RVUNI's Start: outside a Start it does nothing"},
    {"UNI_OPPDRAG", "a step of RVUNI's Start: outside a Start it does nothing"},
    {"UNI_FAKTURA", "a step of RVUNI's Start: outside a Start it does nothing"},
    {"UNI_HOVEDBOK", "a step of RVUNI's Start: outside a Start it does nothing"},
    {"SCENARIO_KUNDER", "a step of RVSCENARIO's Start: outside a Start it does nothing"},
    {"SCENARIO_NYEKUNDER", "a step of RVSCENARIO's Start: outside a Start it does nothing"},
    {"SCENARIO_FAKTURA", "a step of RVSCENARIO's Start: outside a Start it does nothing"},
    {"SCENARIO_HOVEDBOK", "a step of RVSCENARIO's Start: outside a Start it does nothing"},
    {"VISMA_KUNDER", "a step of RVVISMA's Start: outside a Start it does nothing"},
    {"VISMA_FAKTURA", "a step of RVVISMA's Start: outside a Start it does nothing"},
    {"VISMA_HOVEDBOK", "a step of RVVISMA's Start: outside a Start it does nothing"},
    {"EASY_UTLEGG", "an import of RVEASY's Start: its progress window runs only while a file is imported"},
    {"UNI_UTLEGG", "an import of RVUNI's Start: its progress window runs only while a file is imported"},
    {"EASY_OKINFO", "an import of RVEASY's Start: its progress window runs only while a file is imported"},
    {"UNI_SALDI", "an import of RVUNI's Start: its progress window runs only while a file is imported"},
    {"EASY_INTERNTRANS", "an import of RVEASY's Start: its progress window runs only while a file is imported"},
    {"CONCORDE_IMPORT", "BALIMPORT's run from \"Begynn\" of CONCORDE_IMPORTVINDU: it imports and ends in the log's preview"},
    {"CONCORDE_LOGG", "BALIMPORT's log report: a preview of the last run's log, which the demo office has not"},
};

const Exclusions kDataconvExclusions{};
const Exclusions kMapipostExclusions{
    {"INNBOKSWIN", "rv-mail's inbox, shot there"},
    {"MAILFRAME", "rv-mail's frame, shot there"},
    {"MAILOMWIN", "rv-mail's about window, shot there"},
    {"NYTTDOKWIN", "the new document of both programs, shot in rv-mail"},
    {"OPPDRAGSOVERSIKT", "the assignment selection of both programs, shot in rv-mail"},
    {"VELGOBJEKT", "the object selection of both programs, shot in rv-mail"},
};

const Exclusions kRapExclusions{
    {"RAPSTARTWIN", "the start-up window of RAPMAIN, shown while it reads the start values; it closes before it waits for the user"},
    {"KJOR_PERSONTRANS", "a print step of RAPPERSONWIN: it runs the report its option picks, each shot under its own name"},
    {"KJOR_TIMESAMMENDRAG", "a print step of RAPPERSONWIN: it runs RAPTIMESAMMENDRAG, shot under its own name"},
    {"KJOR_TIMELISTE", "a print step of RAPPERSONWIN: it runs RAPTIMELISTE, shot under its own name"},
    {"KJOR_PERSONSTATISTIKK", "a print step of RAPPERSONWIN: it runs the report its option picks, each shot under its own name"},
    {"KJOR_PERSONDIVERSE", "a print step of RAPPERSONWIN: it runs RAPPERSONALKARTOTEK, shot under its own name"},
    {"RAPTIMERKOST", "prints the work table of its own run that DANN_TTRA builds first; shot as DANN_TTRA"},
    {"DANN_HJPRAPP6", "the builder of the period comparison's work table; its window closes as soon as the table is built"},
    {"RAPPERIODESAMMENLIGNING", "prints the work table DANN_HJPRAPP6 builds in the same print of RAPPERSONWIN; alone its table is empty"},
    {"KJOR_KUNDEBUDSJETT", "a print step of RAPKUNDEWIN: it runs RAPKUNDEBUDSJETT, shot under its own name"},
    {"KJOR_KUNDEDIVERSE", "a print step of RAPKUNDEWIN: it runs the report its option picks, each shot under its own name"},
    {"KJOR_KUNDETRANS", "a print step of RAPKUNDEWIN: it runs the report its option picks, each shot under its own name"},
    {"KJOR_KUNDEFAKTURAFORSLAG", "a print step of RAPKUNDEWIN: it runs the report its option picks, each shot under its own name"},
    {"KJOR_KUNDESTATISTIKK", "a print step of RAPKUNDEWIN: it runs the report its option picks, each shot under its own name"},
    {"DANN_HJPRAPP2", "the builder of the distributed reports' work table; its window closes as soon as the table is built"},
    {"RAPFORDELTPERSON", "prints the work table DANN_HJPRAPP2 hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"RAPFORDELTPERSONSUM", "prints the work table DANN_HJPRAPP2 hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"RAPFORDELTANSVARLIG", "prints the work table DANN_HJPRAPP2 hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"RAPFORDELTANSVARLIGSUM", "prints the work table DANN_HJPRAPP2 hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"RAPFORDELTGRUPPEPERSON", "prints the work table DANN_HJPRAPP2 hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"RAPFORDELTGRUPPEANSVARLIG", "prints the work table DANN_HJPRAPP2 hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"DANN_FAKTGRAD", "the builder of the invoicing rate's work table; its window closes as soon as the table is built"},
    {"RAPFAKTGRADSPES", "prints the work table DANN_FAKTGRAD hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"RAPFAKTGRAD", "prints the work table DANN_FAKTGRAD hands it in the same print of RAPKONTORWIN; alone nothing was built"},
    {"KJOR_KONTORTRANS", "a print step of RAPKONTORWIN: it runs the report its option picks, each shot under its own name"},
    {"KJOR_OPPRETTEDEDOK", "a print step of RAPDOKUMENTWIN: it runs RAPOPPRETTEDEDOK, shot under its own name"},
    {"KJOR_OPPDRAGTRANS", "a print step of RAPOPPDRAGWIN: it runs the report its option picks, each shot under its own name"},
    {"KJOR_BUDSJETTLISTE", "a print step of RAPOPPDRAGWIN: it runs RAPOPPDRAGBUDSJETT, shot under its own name"},
    {"KJOR_TRANS_PRART", "a print step of RAPAKTIVITETWIN: it runs RAPPRAKTIVITET, shot under its own name"},
};

const Exclusions kAdminExclusions{
    {"GET_OPPLYSN", "shows its wait window only while it reads the firm record; it closes before it waits for the user"},
    {"SQLWIN", "asks \"ADVARSEL\" as it opens, and the shots' No closes it"},
};

const Exclusions kRappExclusions{
    {"INITWIN", "the start-up window of Main, shown while it reads the start values; it closes before it waits for the user"},
};

const Exclusions kRvfindExclusions{
    {"INITWIN", "the start-up window of Main_Find, shown while it reads the firm's record; it closes before it waits for the user"},
};

QtMessageHandler qtDefault = nullptr;
// The offscreen platform says so for every window it shows; nothing else it says is dropped.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("does not support propagateSizeHints"))) return;
    qtDefault(type, context, text);
}
}  // namespace

void useOffscreenScreen(const std::string& folder) {
    fs::create_directories(folder);
    const std::string file = (fs::absolute(folder) / "offscreen.json").string();
    std::ofstream(file) << "{\"screens\": [{\"name\": \"shots\", \"x\": 0, \"y\": 0, \"width\": " << kScreenWidth
                        << ", \"height\": " << kScreenHeight << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 1);
    if (!qtDefault) qtDefault = qInstallMessageHandler(quietOffscreen);
}

namespace {

constexpr milliseconds kOpenWait{20000}, kCloseWait{10000};

// Qt's events are handled until `done` or the time is up.
bool pumpUntil(const std::function<bool()>& done, milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
}

// What the walker reads of a procedure thread: the ui state's mutex guards its window stack, and a
// window leaves the stack (under that mutex) before it is destroyed.
struct Seen {
    bool running = false;  // the thread has not ended
    bool blocked = false;  // it waits in a message box, pop-up menu or file dialog
    bool settled = false;  // it waits for an event, and none is queued for its top window
    uint64_t top = 0;      // the window that takes input, 0 none
};

Seen see(int thread) {
    std::lock_guard lk(ui::mutex());
    Seen s;
    const ui::UiThread* t = ui::find(thread);
    if (!t || t->state == ui::UiThread::State::Done) return s;
    s.running = true;
    s.blocked = t->state == ui::UiThread::State::Blocked;
    if (!t->windows.empty()) s.top = t->windows.back()->serial();
    s.settled = t->state == ui::UiThread::State::Waiting && s.top && !ui::hasEventFor(*t, s.top);
    return s;
}

// Calls `f` with the thread's window of that serial under the runtime lock (so that its thread
// cannot run meanwhile); false when it is gone.
bool withWindow(int thread, uint64_t serial, const std::function<void(Window&)>& f) {
    rv::RuntimeLock::Hold model;
    Window* w = nullptr;
    {
        std::lock_guard lk(ui::mutex());
        if (const ui::UiThread* t = ui::find(thread))
            for (Window* candidate : t->windows)
                if (candidate->serial() == serial) w = candidate;
    }
    if (w) f(*w);
    return w != nullptr;
}

// Types into the field bound to `variable` and leaves it, as the user would.
void type(Window& w, const void* variable, const std::string& text) {
    for (Control* c : w.allControls())
        if (c->binding().address == variable && (c->kind() == ControlKind::Entry || c->kind() == ControlKind::Password)) {
            w.post(EventKind::Selected, c);
            static_cast<rv::ui::Field*>(c)->setEditText(text);
            w.post(EventKind::Accepted, c);
            return;
        }
}

bool press(Window& w, const std::string& caption) {
    for (Control* c : w.allControls())
        if (c->kind() == ControlKind::Button && rv::ui::withoutHotKey(c->text()) == caption && c->usable()) {
            w.post(EventKind::Accepted, c);
            return true;
        }
    return false;
}

// A report's progress window, which gives way to the preview by itself.
// Whether the control shows: neither it nor a container around it is hidden, and every tab around
// it is the one its sheet shows (a wizard's later page with the bar of its run does not show yet).
bool showing(const Control* c) {
    for (const Control* at = c; at; at = at->parent()) {
        if (at->hidden()) return false;
        if (const rv::ui::Container* up = at->parent(); up && up->kind() == ControlKind::Sheet) {
            const auto& tabs = static_cast<const rv::ui::Sheet*>(up)->tabs();
            const auto tab = std::find(tabs.begin(), tabs.end(), at);
            if (tab != tabs.end() && tab - tabs.begin() + 1 != static_cast<const rv::ui::Sheet*>(up)->selected()) return false;
        }
    }
    return true;
}

bool isProgress(int thread, uint64_t serial) {
    bool progress = false;
    withWindow(thread, serial, [&](Window& w) {
        for (Control* c : w.allControls()) progress = progress || (c->kind() == ControlKind::Progress && showing(c));
    });
    return progress;
}

// The message box (or pop-up, file dialog) a procedure waits in: its text is kept, and it is
// answered No where it asks, else closed as by Escape; a pop-up menu with `popupItem` (its n-th
// item, separators not counted) when that is not 0.
void answerDialog(std::vector<std::string>& messages, int popupItem = 0) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            messages.push_back(box->text().toStdString());
            if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
            else box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
            dialog->reject();
        } else if (auto* menu = qobject_cast<QMenu*>(w)) {
            int n = 0;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && ++n == popupItem) a->trigger();
            menu->close();
        }
    }
}

// Waits until the thread's window (other than `besides`) is shown and laid out, answering what it
// asks on the way; 0 when the thread ends or nothing comes.
uint64_t awaitWindow(rv::ui::QtBackend& backend, int thread, uint64_t besides, Shot& shot) {
    for (;;) {
        Seen s;
        const bool came = pumpUntil(
            [&] {
                s = see(thread);
                if (s.blocked || !s.running) return true;
                if (!s.settled || s.top == besides) return false;
                QWidget* widget = backend.widgetOf(s.top);
                return widget && widget->isVisible() && !isProgress(thread, s.top);
            },
            kOpenWait);
        if (!came) {
            shot.problem = "no window within " + std::to_string(kOpenWait.count() / 1000) + " s";
            return 0;
        }
        if (!s.running) {
            shot.problem = "the procedure ended without a window";
            return 0;
        }
        if (s.blocked) {
            answerDialog(shot.messages);
            continue;
        }
        // Laid out: the same size through a few rounds of events.
        QWidget* widget = backend.widgetOf(s.top);
        QSize last;
        int same = 0;
        pumpUntil(
            [&] {
                if (!backend.widgetOf(s.top)) return true;
                same = widget->size() == last ? same + 1 : 0;
                last = widget->size();
                return same >= 20;
            },
            milliseconds(2000));
        return backend.widgetOf(s.top) ? s.top : 0;
    }
}

void picture(rv::ui::QtBackend& backend, int thread, uint64_t serial, const std::string& folder, Shot& shot) {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // what the settled thread last changed
    withWindow(thread, serial, [&](Window& w) {
        shot.title = w.title();
        shot.strays = strayHotKeys(w);
    });
    QWidget* widget = backend.widgetOf(serial);
    if (!widget) {
        shot.problem = "the window has no widget";
        return;
    }
    const QImage image = widget->grab().toImage();
    for (const rv::ui::LayoutFinding& f : rv::ui::layoutFindings(*widget)) shot.layout.push_back(f.kind + ": " + f.what);
    shot.scrolls = rv::ui::scrollReason(*widget);
    shot.width = image.width();
    shot.height = image.height();
    // A window is made no larger than the room it opens in, and its body (or a tab's page)
    // scrolls what does not fit: it needs that much more to be seen whole.
    const rv::ui::Shortfall more = rv::ui::scrollShortfall(*widget);
    shot.wantedWidth = shot.width + more.width;
    shot.wantedHeight = shot.height + more.height;
    shot.blank = true;
    for (int y = 0; y < image.height() && shot.blank; ++y)
        for (int x = 0; x < image.width() && shot.blank; ++x) shot.blank = image.pixel(x, y) == image.pixel(0, 0);
    const std::string file = (fs::path(folder) / pictureName(shot.name)).string();
    if (image.isNull() || !image.save(QString::fromStdString(file), "PNG")) shot.problem = "the picture could not be written";
    else shot.file = file;
}

// Closes the thread's windows one after the other, as by their close boxes, until it ends.
void closeAll(int thread, Shot& shot) {
    for (int round = 0; round < 20; ++round) {
        Seen s;
        pumpUntil([&] { return s = see(thread), s.blocked || !s.running || s.settled; }, kCloseWait);
        if (!s.running) return;
        if (s.blocked) {
            answerDialog(shot.messages);
            continue;
        }
        if (!s.settled) break;
        withWindow(thread, s.top, [](Window& w) { w.post(EventKind::CloseWindow); });
        pumpUntil([&] {
            const Seen now = see(thread);
            return now.blocked || !now.running || now.top != s.top;
        }, kCloseWait);
    }
    if (see(thread).running && shot.problem.empty()) shot.problem = "the window did not close";
}

// How a procedure is opened when the defaults (no request globals but GlobalRequest 1, so that a

// form opens for a new record) do not show it as the user meets it.
struct Hint {
    const char* name;
    std::function<void()> prepare;  // on the procedure's thread, before it runs
    const char* through = nullptr;  // opened through this procedure's window ...
    const char* press = nullptr;    // ... by pressing this button in it (buttons one after the other: "a|b"),
    bool ownThread = false;         // which starts it on a thread of its own, named after it
    int popupItem = 0;              // a pop-up menu a press opens is answered with this item (0: closed)
    bool sameWindow = false;        // the window shot is the one pressed in, once the presses are done
};

// The options RAPMETWIN hands its fill for the audit's methodology, internal tasks included.
std::function<void()> auditReport(const char* report) {
    return [report] {
        rvtasks::MethodologyReportChoice c;
        c.met = rv::Dec(2002);
        c.kind = "S";
        c.level = "1";
        c.internal = "1";
        c.report = report;
        rvtasks::METRAPVALG = c;
    };
}

// A form for the first record of its table, as its register's browse hands it over ("Endre"); for a
// new record when the table has none.
std::function<void()> changeFirst(const rv::storage::TableRef& table, int key) {
    return [table, key] {
        rvint::TableUse use{table};
        table.table().clearRecord();
        table.table().set(key);
        GlobalRequest = table.table().next() == 0 ? 2 : 1;
    };
}

// The first heading of a level in a methodology of the user's, as the methodology window hands it
// to its owner's form (a new one when there is none).
std::function<void()> headingOfTheUser(const rv::storage::TableRef& table, int key, std::function<rv::Dec()> methodologyOf) {
    return [table, key, methodologyOf] {
        rvint::TableUse use{table, Metodikk};
        table.table().clearRecord();
        table.table().set(key);
        GlobalRequest = 1;
        while (table.table().next() == 0) {
            MET.ID = methodologyOf();
            if (Metodikk.table().get(Metodikk_Fields::ID_Key) == 0 && static_cast<long>(MET.ANSVNR) == static_cast<long>(GLO.LogAns)) {
                GlobalRequest = 2;
                return;
            }
        }
        table.table().clearRecord();
    };
}

// The demo task of the audit, opened by the user who performs it, as the to-do window hands it over.
void taskOfTheUser() {
    rvint::TableUse use{Task};
    Task.table().clearRecord();
    TAS.ID = 1001;
    GlobalRequest = Task.table().get(Task_Fields::ID_Key) == 0 ? 2 : 1;
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.taskOrigin = "U";
}

// The audit's task list as its task browse hands it to the print dialog: every task, all people.
void theAuditsTaskList() {
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.assignment = 1003;
    rvframe::TASKHANDOVER.customer = 1020;
    rvframe::TMP_S1 = "A";
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
}

void employeeOfTheCard() { ANS.ANSATTNR = rvframe::demoUsers().front().number; }

// The lines of the demo assignment 1003, as its form's time button hands it over.
void linesOfTheDemoAssignment() {
    rvframe::GLO_Oppdrag = 1003;
    rvframe::GLO_Kunde = 1020;
    rvframe::GLO_OppArtNr = 10;
    rvframe::GLO_OppAnsvar = 20;
    rvframe::GLO_OppFDato = 0;
    rvframe::GLO_OppStatus = "A";
    rvframe::TRA_TYPE = "T";
}

void invoicingReports() {
    rvfakt::REPORT = {};
    rvfakt::setOpeningValues(rvfakt::REPORT);
    rvfakt::REPORT.VIS_TIL_FAKTURERING = "T";
}

// The demo office's time or expense line of that id in the buffer, as the list that prints it
// holds it.
std::function<void()> demoLine(long id) {
    return [id] {
        rvint::TableUse use{TRAKART};
        TRAKART.clearRecord();
        TRA.ID = id;
        TRAKART.table().get(TRAKART_Fields::KEY_ID);
    };
}

// RVRAP's selection at the employee, year and period of the demo office's first time line.
void rapLineSelection() {
    demoLine(1)();
    rvrap::RAP.Ansattnr = TRA.TRAANSATTNR;
    rvrap::RAP.Aar = TRA.TRAAAR;
    rvrap::RAP.Periode = static_cast<int32_t>(TRA.TRAPERIODE);
    rvrap::RAP.PeriodeFra = 1;
    rvrap::RAP.PeriodeTil = 999;
}

// RVRAP's invoice proposal over the demo office's uninvoiced lines of the last two months; the
// single-assignment detail list of the audit's first assignment.
void rapInvoicingSelection() {
    const int32_t today = rv::today();
    rvrap::RAP.SISTEFAKTDATO = today - 60;
    rvrap::RAP.FAKTURERINGSDATO_TOM = today;
    rvrap::RAP.Oppdragnr = rv::Dec(1001);
}

// The same employee's year in the person reports, with the columns of amounts and contributions.
void rapPersonSelection() {
    rapLineSelection();
    rvrap::RAP.AarFra = rvrap::RAP.Aar;
    rvrap::RAP.AarTil = rvrap::RAP.Aar;
    rvrap::RAP.KOLONNE = "D";
}

// RVRAP's assignment lists over every assignment of the demo office: every status, start year and
// responsible; `choice` the list the dispatcher picks.
std::function<void()> rapAssignments(const char* choice = "") {
    return [choice] {
        rvrap::RAP.STATUSOPPDRAG = "A";
        rvrap::RAP.AarFra = 1900;
        rvrap::RAP.AarTil = 2100;
        rvrap::RAP.KunAnsvnrFra = 0;
        rvrap::RAP.OPDANSVNRFRA = 0;
        rvrap::RAP.DIVRAP_OPPDRAG = choice;
        rvrap::RAP.DIVRAP_ART = "O";
        rvrap::RAP.DIVRAP_DOK = "A";
        rvrap::RAP.PASSIV_ART = "A";
    };
}

// The customer reports of the same year over every customer of every status, the budget list in
// amounts against budget I.
void rapCustomerListSelection() {
    rapLineSelection();
    rvrap::RAP.KUNDESTATUS = "Alle";
    rvrap::RAP.TYPETRANS = "B";
    rvrap::RAP.BUDSJETT = "1";
    rvrap::RAP.MERTEKST = "Perm 1";
}

// The customer of the demo office's first time line, in its year, with the columns of amounts and
// contributions.
void rapCustomerSelection() {
    rapPersonSelection();
    rvrap::RAP.Kundenr = TRA.TRAKUNDE;
    rvrap::RAP.KundenrFra = TRA.TRAKUNDE;
    rvrap::RAP.KundenrTil = TRA.TRAKUNDE;
    rvrap::RAP.EKSTRATEKST = "1";
}

// RVRAP's assignment statistics, activity report and deviation per assignment over the year of
// the demo office's first time line: every assignment of every status, its hours only, the
// activity of that line.
void rapStatisticsSelection() {
    rapPersonSelection();
    rvrap::RAP.KunAnsvnrFra = 0;
    rvrap::RAP.OPDANSVNRFRA = 0;
    rvrap::RAP.STAT_VALG_1 = "4";
    rvrap::RAP.TYPE = "T";
    rvrap::RAP.STATUSOPPDRAG = "A";
    rvrap::RAP.Artnr = static_cast<int32_t>(TRA.TRAARBART);
    rvrap::RAP.AnsattnrFra = 0;
    rvrap::RAP.AnsattnrTil = 9999;
}

// The office totals of the demo office's year of its first time line, in amounts and contributions.
void rapOfficeSelection() {
    rvrap::RAP.AnsattnrFra = 1;
}

// Every document of the demo office, whatever its date and archive code.
void rapDocumentsSelection() {
    rvrap::DOKRAP = {};
    rvrap::RAP.ArkivkodeTil = "ZZZ";
    rvrap::RAP.DOKKODE = "X";
    rvrap::RAP.SKRIV_FILNAVN = "Ja";
}

// RVRAP's transaction reports of the demo office's first assignment over all its years, in
// amounts and contributions.
void rapAssignmentSelection() {
    rvrap::RAP.Oppdragnr = rv::Dec(1001);
    rvrap::RAP.AarFra = 1900;
    rvrap::RAP.AarTil = 2100;
    rvrap::RAP.PeriodeFra = 1;
    rvrap::RAP.PeriodeTil = 999;
    rvrap::RAP.KOLONNE = "D";
}

// RVRAP's budget list over every assignment of the demo office, in amounts.
void rapBudgetSelection() {
    rapAssignments()();
    rvrap::RAP.PeriodeTil = 999;
    rvrap::RAP.DatoFra = 0;
    rvrap::RAP.DatoTil = 0;
    rvrap::RAP.TYPETRANS = "B";
    rvrap::RAP.BUDSJETT = "B";
}

void withOnAccount() { rvfakt::PICK.AKTOIMP = "Ja"; }

// The journal report window's choice of a format over the demo journal's last month, everybody's
// entries of every inquiry type.
rvjournal::JournalSelection demoJournalChoice(int format) {
    rvjournal::JournalSelection s;
    s.format = format;
    s.vis = "A";
    s.to = rv::today();
    s.from = s.to - 30;
    s.inquiryType = 999;
    s.closed = true;
    return s;
}

void demoJournals() {
    invoicingReports();
    rvfakt::JOURNALS.FraNr = "1";
    rvfakt::JOURNALS.TilNr = "3";
}

const std::vector<Hint>& hints() {
    static const std::vector<Hint> list{
        // ADMIN's windows, each on a thread of the program's data-access layer: Kari's settings, the
        // company picker in select mode, the company window, the new hour rate and the first counter.
        {"TBLANSATTE", [] { rvaccess::AccessLayerInit(rvaccess::Program::Admin); }},
        {"UPDPASS",
         [] {
             rvaccess::AccessLayerInit(rvaccess::Program::Admin);
             rvadmin::values().handOver = rvframe::demoUsers().front().number;
             GlobalRequest = 2;
         }},
        {"SELECTCCN",
         [] {
             rvaccess::AccessLayerInit(rvaccess::Program::Admin);
             GlobalRequest = 4;
         }},
        {"CCNWIN", [] { rvaccess::AccessLayerInit(rvaccess::Program::Admin); }},
        {"AKTIVITETSAVSTEMMING", [] { rvaccess::AccessLayerInit(rvaccess::Program::Admin); }},
        {"OMREGN_FRM", [] { rvaccess::AccessLayerInit(rvaccess::Program::Admin); }},
        {"SYSTEMCLEANWIN", [] { rvaccess::AccessLayerInit(rvaccess::Program::Admin); }},
        {"IMPLANEXCELWIN", [] { rvaccess::AccessLayerInit(rvaccess::Program::Admin); }},
        {"UPDSYSCOUNT",
         [] {
             rvaccess::AccessLayerInit(rvaccess::Program::Admin);
             changeFirst(SysCount, SysCount_Fields::IDKey)();
         }},
        {"UPDKURS", changeFirst(Kurs, Kurs_Fields::IDKey)},
        {"UPDKURSTYPE", changeFirst(KurTyp, KurTyp_Fields::NrKey)},
        {"UPDBRANSJE", changeFirst(BRANSJE, BRANSJE_Fields::Key_Bransje)},
        {"UPDKUNTYPE", changeFirst(KUNTYP, KUNTYP_Fields::Key_Typenr)},
        {"UPDLAND", changeFirst(LAND, LAND_Fields::Key_Landkode)},
        {"UPDPOSTSTED", changeFirst(POSTSTED, POSTSTED_Fields::Key_Postnr)},
        {"UPDATEPOSTSTED", changeFirst(POSTSTED, POSTSTED_Fields::Key_Postnr)},
        {"UPDATEKOMMUNE", changeFirst(Kommune, Kommune_Fields::Key_Nr)},
        {"UPDCVDET",
         [] {
             changeFirst(CVDet, CVDet_Fields::IDKey)();
             GLO.TMP_S2 = "AN";  // from the employee card
         }},
        {"UPD_STC",
         [] {  // a new keyword of the first CV detail
             rv::Dec detail(0);
             {
                 rvint::TableUse use{CVDet};
                 CVDet.table().set(CVDet_Fields::IDKey);
                 if (CVDet.table().next() == 0) detail = rv::Dec(CVD.ID);
             }
             STICV.table().clearRecord();
             STC.CVD_ID = detail;
             GlobalRequest = 1;
         }},
        {"UPDBRUDD", changeFirst(BRUDDTXT, BRUDDTXT_Fields::BRUDD_KEY)},
        {"UPDART", changeFirst(ARTKART, ARTKART_Fields::ARTNR_KEY)},
        {"UPDVARE", changeFirst(VAREKART, VAREKART_Fields::KEY_VARENR)},
        {"HGRPFORM", changeFirst(OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY)},
        {"UPDOPPDRAG", changeFirst(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY)},
        {"TBLOPPDRAG_TIMER", linesOfTheDemoAssignment},
        {"FRMOPPTIM",
         [] {  // the demo office's first line
             linesOfTheDemoAssignment();
             rvframe::GLO_Oppdrag = 1001;
             rvframe::GLO_Kunde = 1010;
             changeFirst(TRAKART, TRAKART_Fields::KEY_ID)();
         }},
        // The demo office's first line (a new one always asks whether to save as the shot closes it).
        {"FRMDOKTIM", changeFirst(TRAKART, TRAKART_Fields::KEY_ID)},
        {"UPDOPPART",
         [] {
             linesOfTheDemoAssignment();
             changeFirst(OPPART, OPPART_Fields::OAR_IDKey)();
         }},
        {"UPDMATR",
         [] {
             linesOfTheDemoAssignment();
             changeFirst(OAMATRIS, OAMATRIS_Fields::OAM_IDKey)();
         }},
        {"TBLOPPART",
         [] {
             linesOfTheDemoAssignment();
             rvframe::TMP_S1 = "T";
             GlobalRequest = 4;
         }},
        {"VELGOPPDRAG3", [] { GlobalRequest = 4; }},
        {"VELGOPPDRAG",
         [] {  // the active assignments of the first customer
             rvint::TableUse use{KUNKART};
             KUNKART.table().set(KUNKART_Fields::KUNDENR_KEY);
             rvframe::GLO_VelgKunde = KUNKART.table().next() == 0 ? static_cast<long>(KUN.KUNDENUMMER) : 0;
             GlobalRequest = 4;
         }},
        {"UGRPFORM", changeFirst(OPDUGRP, OPDUGRP_Fields::GRPNR_KEY)},
        {"UPDDOKBEH", changeFirst(PROGFIL, PROGFIL_Fields::KeyProfil)},
        {"UBPMAL", changeFirst(MALFIL, MALFIL_Fields::KeyFilnavn)},
        {"UPDKAT", changeFirst(Kategori, Kategori_Fields::Key_nr)},
        {"UPDDOK", changeFirst(DOKFIL, DOKFIL_Fields::KeyTeller)},
        {"UPD_INNGDOK",
         [] {  // today's first incoming document, numbered, with its file
             rvint::TableUse use{DOKFIL};
             DOKFIL.table().clearRecord();
             DOK.TELLER = rv::Dec(11);
             GlobalRequest = DOKFIL.table().get(DOKFIL_Fields::KeyTeller) == 0 ? 2 : 1;
         }},
        {"FRMDOK",
         [] {  // a letter for the first customer's assignment, to the customer
             rvframe::GLO_DokKunde = 1010;
             rvframe::GLO_Oppdrag = rv::Dec(1001);
             GLO.TMP_S2 = "KU";
             GLO.TMP_ID = rv::Dec(0);
         }},
        {"SENDMESBOX", [] { rvframe::GLO_DokTeller = rv::Dec(4); }},  // the letter's notice, to the first user
        {"UPD_STI",
         [] {  // a new keyword of the first document
             STIKKORD.table().clearRecord();
             rvframe::GLO_NyDokTeller = rv::Dec(1);
             GlobalRequest = 1;
         }},
        {"UPDMALKATCR",
         [] {  // it only shows a link
             changeFirst(MalKatCr, MalKatCr_Fields::KEY_Unik)();
             GlobalRequest = 6;
         }},
        {"CVLISTEWIN", employeeOfTheCard},
        {"KUNDEKORT_RAPP", changeFirst(KUNKART, KUNKART_Fields::KUNDENR_KEY)},  // the card of the browse's customer
        {"CVLISTE", employeeOfTheCard, "CVLISTEWIN", "OK"},  // the report's preview, through its dialog
        {"UPDKUNDE", changeFirst(KUNKART, KUNKART_Fields::KUNDENR_KEY)},
        {"UPDANSATT", changeFirst(ANSKART, ANSKART_Fields::ANSATT_KEY)},
        {"UPDKONTAKT", changeFirst(Kontakt, Kontakt_Fields::Key_Id)},
        {"UPDDISTRIKT", changeFirst(Distrikt, Distrikt_Fields::NrKey)},
        {"OPD_KUNTILG", changeFirst(KunUser, KunUser_Fields::KUD_IDKey)},
        {"TBL_KUNTILG", [] { GLO.TMP_ID = 1010; }},  // the access list of the demo office's first customer
        {"OPD_TILG", changeFirst(OpdUser, OpdUser_Fields::OPD_IDKey)},
        {"TBL_OPDTILG", [] { GLO.TMP_ID = 1003; }},  // the access list of the demo office's audit
        {"UPDOPPSTAT", changeFirst(OPPSTAT, OPPSTAT_Fields::IDKey)},
        {"UPDOPPTYPE", changeFirst(OPPTYPE, OPPTYPE_Fields::NrKey)},
        {"UPDOPPKAT", changeFirst(OppKat, OppKat_Fields::NrKey)},
        {"UPDKAKU", changeFirst(Kaku, Kaku_Fields::Key_Kategori)},
        {"VELG_KAKU", [] { GlobalRequest = 4; }},
        {"UPDARKTYPE", changeFirst(Arktype, Arktype_Fields::TypeKey)},
        {"UPDLOKASJON", changeFirst(ArkLok, ArkLok_Fields::LokasjonKey)},  // with the objects kept there
        {"UPDARKIVOBJEKT", changeFirst(Arkobj, Arkobj_Fields::IDKey)},
        {"UPD_OKO_KONTO", changeFirst(OK_Konto, OK_Konto_Fields::SortKey)},
        {"UPD_OKO_TRANS", changeFirst(OK_Trans, OK_Trans_Fields::OKT_IDKey)},  // a claim of 1001
        {"TBL_OKO_OPPDRAG", [] { GLO.TMP_ID = 1001; }},   // the economy of Fjellbakken's annual accounts
        {"OKO_OVERSIKT", [] { GLO.TMP_ID = 1001; }},      // its overview, in the preview
        {"OKO_BEVEGELSER",
         [] {  // its movements, every transaction
             GLO.TMP_ID = 1001;
             GLO.TMP_S2 = "A";
         }},
        {"TBL_HIS_OVERSIKT", [] { GLO.TMP_ID_1 = 1001; }},  // its posted invoice
        {"KUNPMPBROWSE",
         [] {  // Fjellbakken's open postings in the accounting system's file beside the firm's export file
             GLO.TMP_ID = 1010;
             GLO.TMP_S40 = "Fjellbakken Regnskap AS";
             GLO.TMP_ID_2 = 1;
             GLO.BinFil1Navn = "dki1d1.txt";
         }},
        {"OPPPMPBROWSE",
         [] {  // those of its annual accounts
             GLO.TMP_ID = 1010;
             GLO.TMP_ID_3 = 1001;
             GLO.TMP_S40 = "FJELLBAKKE - Årsoppgjør";
             GLO.TMP_ID_2 = 1;
             GLO.BinFil1Navn = "dki1d1.txt";
         }},
        {"UPDTILKUNDE", changeFirst(TILKUNDE, TILKUNDE_Fields::TIL_IDKey)},   // Nordlys, the main party of 1001
        {"UPDMOTPART", changeFirst(MOTPART, MOTPART_Fields::Key_Nr)},        // Havbris, searched for conflicts
        {"WIN_SENDTIL",
         [] {  // a document's copy-out, into the users' folder of the data folder
             rvassignments::SEND_FRA = "dokumenter\\brev.doc";
             GLOP.F.USER_KAT = "brukerdata\\";
         }},
        {"FRMKUNDE",
         [] {  // the customer of the object that is none yet
             GLO.TMP_S2 = "OB";
             GLO.TMP_ID = 2003;
         }},
        {"FRMOPPDRAG", [] { GLO.TMP_ID = 1010; }},  // a new assignment of the demo office's first customer
        {"TBLOPPDRAG_OBJEKT",
         [] {  // the assignments of the demo office's customer company (its own, a party's, a counterparty)
             GLO.TMP_ID = 2001;
             GLO.TMP_ID_1 = 1010;
         }},
        {"WPU_WIN", [] { GLO.TMP_ID = 1003; }},     // the audit's Internet login
        {"KONFLIKT_SOK_VIS",
         [] {  // everyone whose name has "Fjell" in it
             GLO.TMP_S2 = "OB";
             GLO.TMP_ID = 0;
             GLO.TMP_S40 = "Fjell";
         }},
        {"UPDROLLE", changeFirst(Rolle, Rolle_Fields::IDKey)},
        {"UPDTASKKAT", changeFirst(TaskKat, TaskKat_Fields::NavnKey)},
        {"UPDTSTATUS", changeFirst(TStatus, TStatus_Fields::SortKey)},
        {"UPDMETKAT", changeFirst(MetKat, MetKat_Fields::NavnKey)},
        {"UPDATETASKTYP1", changeFirst(TaskTyp1, TaskTyp1_Fields::NavnKey)},
        {"UPDATETASKTYP2", changeFirst(TaskTyp2, TaskTyp2_Fields::NavnKey)},
        {"UPDATETASKTYP3", changeFirst(TaskTyp3, TaskTyp3_Fields::NavnKey)},
        {"TBLTASK",
         [] {  // every task of the office, as the frame starts it
             rvframe::TASKHANDOVER = {};
             rvframe::TASKHANDOVER.taskOrigin = "E";
         }},
        {"UPDTAS", taskOfTheUser},  // Kari's bank reconciliation of the audit, from her to-do list
        {"UPDATETASKMAL", changeFirst(TaskMal, TaskMal_Fields::TMA_IDKey)},  // a new template link of the task
        {"UPDOBJKOBL", changeFirst(Objkobl, Objkobl_Fields::OBK_IDKey)},  // Ingrid Havbris, manager of Havbris Eiendom
        {"KOPIEROPPWIN",
         [] {  // the audit's additions, to last year's audit
             GLO.TMP_GUID = 1005;
             GLO.TMP_ID = 1003;
         }},
        {"KOPIERDOK_WIN", [] { GLO.TMP_ID = 4; }},  // the demo office's letter from the template
        {"KOPIERMALWIN", [] { GLO.TMP_CS255 = "Brev.rtf"; }},  // the demo office's letter template
        {"UTVALG_KRITERIER",
         [] {  // the criteria of the demo office's first selection (none: 0)
             rvint::TableUse use{UTVHODE};
             UTVHODE.table().set(UTVHODE_Fields::KEY_ID);
             GLO.Utvalgshodenr = UTVHODE.table().next() == 0 ? static_cast<long>(UTH.UTH_ID) : 0;
         }},
        {"UPD_MFKOMM", changeFirst(Mfkomm, Mfkomm_Fields::NavnKey)},
        {"UPD_MFELT", changeFirst(Mfelt, Mfelt_Fields::GruppeKey)},
        {"UPDATEDOKKLADD", changeFirst(DokKladd, DokKladd_Fields::DIK_IDKey)},  // Kari's scanned letter
        {"FRMUTVALG", changeFirst(UTVHODE, UTVHODE_Fields::KEY_NAVN)},  // Ola's Christmas cards
        {"UPDATEUTVLINJE", [] { GLO.Utvalgshodenr = 2; }},               // a new line of the Christmas cards
        {"OPP_RAP", [] {}, "OPP_RAPWIN", "OK"},  // the active assignments' list, through its dialog
        {"RAPTIMEOPPDRAGWIN", [] { rvframe::GLO_Oppdrag = 1003; }},  // the audit's time
        {"HENT_BUDSJETT", [] { GLO.TMP_ID = 1003; }},  // the budget of the audit's tasks
        {"UPDATEBUDVER", changeFirst(BudVer, BudVer_Fields::BUV_IDKey)},
        {"UPDATEBUDLIN", changeFirst(BudLin, BudLin_Fields::BUL_IDKey)},
        {"UPDATEDISTIM", changeFirst(DisTim, DisTim_Fields::ID_Key)},
        {"TBLBUDLIN", [] { GLO.TMP_GUID = 1001; }},  // the lines of the demo office's active version
        {"ENDRE_BULWIN", [] { GLO.TMP_GUID = 1003; }},  // the demo office's assignment budget
        {"HENT_BULWIN", [] { GLO.TMP_GUID = 1003; }},
        {"RAPBULWIN", [] { GLO.TMP_GUID = 1003; }},
        {"RAPBUL1", [] { GLO.TMP_GUID = 1001; }, "RAPBULWIN", "OK"},  // the budget list's preview, through its window
        {"DISRAPWIN", [] { GLO.TMP_ID = rv::yearOf(rv::today()); }},
        {"DISRAP1", [] { GLO.TMP_ID = rv::yearOf(rv::today()); }, "DISRAPWIN", "OK"},
        {"FRMOBJEKT",
         [] {  // the object of a customer that has none yet
             GLO.TMP_S2 = "KU";
             GLO.TMP_ID = 1020;
         }},
        // The contacts import reads the workstation's contacts folder, which a new workstation lacks.
        {"IMPOBJOUTLOOKWIN", [] { std::filesystem::create_directories(rv::office::ContactFolder::defaultFolder()); }},
        {"RAPOBJ_L1", [] {}, "RAPOBJWIN", "OK"},  // the object list's preview, through its dialog
        {"OBJKORT_RAPP", [] { OBJ.ID = 2001; }},   // the card of the demo office's first customer's object
        // RV-FAKT's report window and its lists, with the selection the window opens with (the
        // quantities of time).
        {"FAKTRAPWIN", invoicingReports},
        {"RAPBEHKLIENT", invoicingReports},
        {"RAPBEHOPPDRAG", invoicingReports},
        {"RAPBEHANTALL", invoicingReports},
        {"RAPJOURNALOVERF", invoicingReports},
        {"RAPFAKTKOPI", invoicingReports},
        {"RAPFORESPFAKT", invoicingReports},
        // The invoice journal window and its reports over the demo's three journals.
        {"FAKTJOURNALWIN", invoicingReports},
        {"FAKTJOURNAL_RAPP", demoJournals},
        {"KONTERING_RAPP", demoJournals},
        {"KONTERINGSUM_RAPP", demoJournals},
        // RV-TIME's export of the invoicing basis, into the firm's export file as the frame's item
        // hands it over.
        {"OVERFGRUNNLAGWIN", [] { GLO.BinFil1Navn = GLOP.F.EKSPORTFIL.clip(); }},
        // The print-outs of the day and period lists, of Kari's reconciliation (line 1) and postage (3).
        {"RAPTIMERDAG", demoLine(1)},
        {"RAPTIMERPERIODE", demoLine(1)},
        {"RAPUTLEGGPERIODE", demoLine(3)},
        // RV-FAKT's transactions behind the first draft line with any, and one of them to change.
        {"TBL_TRANS",
         [] {
             rvint::TableUse use{TRAOPD};
             TRAOPD.table().set(TRAOPD_Fields::TRD_IDKey);
             if (TRAOPD.table().next() == 0) rvfakt::FAKT.TransLinje = TRD.REF;
         }},
        {"UPDATETRAOPD", changeFirst(TRAOPD, TRAOPD_Fields::TRD_IDKey)},
        // The invoicing basis of the pick windows, every assignment (customer) offered picked, with
        // those that have on-account rows (the demo's open time is on such an assignment).
        {"IMPHJP_RAPP", withOnAccount, "TBL_IMPHJP", ">>|Skriv ut", true},
        {"HJPIMPKUN_RAPP", withOnAccount, "TBL_HJPIMPKUN", ">>|Skriv ut", true},
        {"DANN_CLIPLISTEWIN",
         [] {  // the name list of the demo office's first customer
             GLO.TMP_S2 = "KU";
             GLO.TMP_ID = 1010;
         }},
        {"UTVALG_CLIPBOARDW", [] { GLO.Utvalgshodenr = 2; }},  // the Christmas cards' address list
        {"UTV_FLETTW",
         [] {  // the Christmas cards' merge file, in the user's folder of the data folder's users' folder
             GLO.Utvalgshodenr = 2;
             GLOP.F.USER_KAT = "brukerdata\\";
             std::filesystem::create_directories("brukerdata/" + rvframe::LOGANS.clip());
         }},
        {"TBLGJOREMAAL", [] {}},  // the first user's to-do window, as the frame starts it
        {"UPDMET",
         [] {  // a new general methodology, as the frame's methodology window asks it
             GlobalRequest = 1;
             rvframe::TASKHANDOVER = {};
             rvframe::TASKHANDOVER.methodologyMark = "G";
         }},
        {"UPDTN1", headingOfTheUser(TaskN1, TaskN1_Fields::MetodikkKey, [] { return rv::Dec(TN1.MET_ID); })},
        {"UPDTN2", headingOfTheUser(TaskN2, TaskN2_Fields::MetodikkKey, [] { return rv::Dec(TN2.MET_ID); })},
        {"UPDTN3", headingOfTheUser(TaskN3, TaskN3_Fields::MetodikkKey, [] { return rv::Dec(TN3.MET_ID); })},
        {"METODIKKWIN",
         [] {  // the audit's methodology, as the assignment form opens it
             rvframe::TASKHANDOVER = {};
             rvframe::TASKHANDOVER.methodologyMark = "S";
             rvframe::TASKHANDOVER.customer = 1020;
             rvframe::TASKHANDOVER.assignment = 1003;
         }},
        {"H_UTVALG_OPPDRAGW",
         [] {  // the audit's parties, the users' data (and the user's own) in the data folder
             rvframe::GLO_Oppdrag = 1003;
             GLOP.F.USER_KAT = "brukerdata\\";
             std::filesystem::create_directories("brukerdata/" + rvframe::LOGANS.clip());
         }},
        {"KOPIER_METWIN",
         [] {  // the general year-end programme, as the methodology window's "Kopier" hands it
             rvframe::TASKHANDOVER = {};
             rvframe::TASKHANDOVER.methodology = 2001;
             rvframe::TASKHANDOVER.methodologyMark = "G";
             GLO.TMP_S2 = "K";
         }},
        {"KOPIER_TNWIN",
         [] {  // the audit's heading 2.1 Balanse, as the methodology window's level "Kopier" hands it
             rvframe::TASKHANDOVER = {};
             rvframe::TASKHANDOVER.methodology = 2002;
             rvframe::TASKHANDOVER.heading1 = 20002;
             rvframe::TASKHANDOVER.heading2 = 20021;
             rvframe::TASKHANDOVER.customer = 1020;
             rvframe::TASKHANDOVER.assignment = 1003;
             GLO.TMP_S2 = "K";
         }},
        {"KOPIER_TASK",
         [] {  // the audit's first task, as the methodology window's task "Kopier" hands it
             rvint::TableUse use{Task};
             Task.table().clearRecord();
             TAS.MET_ID = 2002;
             Task.table().setFrom(Task_Fields::MET_IDKey);
             GLO.TMP_ID = Task.table().next() == 0 ? rv::Dec(TAS.ID) : rv::Dec(0);
             GLO.TMP_S2 = "K";
         }},
        {"SELECTMET", [] { GlobalRequest = 4; }},  // the general methodologies, as "Hent inn" picks one
        {"UPDSTIKART", changeFirst(Stikart, Stikart_Fields::Key_Stikkord)},
        {"ENDRE_TASWIN",
         [] {  // the tasks of the user's first methodology, as its owner's methodology window hands them over
             rvint::TableUse use{Metodikk};
             rvframe::TASKHANDOVER = {};
             rvframe::TASKHANDOVER.taskOrigin = "M";
             Metodikk.table().set(Metodikk_Fields::ID_Key);
             while (Metodikk.table().next() == 0)
                 if (static_cast<long>(MET.ANSVNR) == static_cast<long>(GLO.LogAns)) {
                     rvframe::TASKHANDOVER.methodology = rv::Dec(MET.ID);
                     rvframe::TASKHANDOVER.methodologyMark = MET.MTYPE;
                     return;
                 }
         }},
        {"TBLOPPDRAG_ERFA", [] {}},
        {"ERFA_OPPDRAG2", [] {}, "TBLOPPDRAG_ERFA", "Start søk"},  // every assignment of the demo office
        {"TASKOVERSIKTW", [] {}},    // the task overview with the to-do window's first choices
        {"AKTDOKOVERSIKTW", [] {}},  // the document reports' choice, "Avsender" preset
        {"TASKRAPP", [] { GLO.TMP_ID = 1001; }},  // Kari's bank reconciliation of the audit, as her to-do list prints it
        {"RAPTASWIN", theAuditsTaskList},
        {"RAPTAS", theAuditsTaskList, "RAPTASWIN", "OK"},  // the audit's task list, through its dialog
        {"SENDTOWIN",
         [] {  // the recipients of a new mail on the annual accounts, through the compose window's "&Til..."
             rv::putIni("CreateMail", "Action", "New", GLO.UserTmpINI.str());
             rv::putIni("CreateMail", "To_KUN", "1010", GLO.UserTmpINI.str());
             rv::putIni("CreateMail", "To_OPP", "1001", GLO.UserTmpINI.str());
         },
         "EDITMAILWIN", "Til..."},
        {"RAPMETWIN",
         [] {  // the audit's methodology, as the methodology window's "Skriv" hands it over
             GLO.TMP_ID = 2002;
             GLO.TMP_ID_1 = 0;
             GLO.TMP_ID_2 = 0;
             GLO.TMP_ID_3 = 0;
             GLO.TMP_S2 = "S";
             rvframe::TMP_S1 = "1";
         }},
        // The audit's methodology printed as the dialog hands it to the fill, internal tasks shown
        // (the demo office's tasks are all internal): the task list, with execution and
        // evaluation, and the phase overview, each through its fill's progress window.
        {"RAPMET", auditReport("O"), "RAPMETPROC"},
        {"RAPMET2", auditReport("G"), "RAPMETPROC"},
        {"RAPMET3", auditReport("V"), "RAPMETPROC2"},
        {"BIBLIOTEKW", [] {}},
        {"TBL_BIBLIOTEK", [] {}},
        {"UPD_EGH", changeFirst(EGNHGRP, EGNHGRP_Fields::KeyNavn)},
        {"UPD_EGP", changeFirst(EGNGRP, EGNGRP_Fields::KeyNavn)},
        {"UPD_EGN", changeFirst(EGNE, EGNE_Fields::KEY_NAVN)},
        // The files folder of the audit, as its form's files tab hands it over (the dialog answered
        // as cancelled: the empty list).
        {"HENTFILESWIN", [] { GLO.TMP_CS255 = rvlookup::assignmentFolders(GLOP.F.FILMAPPE.clip(), rv::Dec(1003)).files; }},
        {"ENDREDOKWIN", [] { rvframe::TILGSYST = 1; }},  // as a user who may change system data
        {"MAILBOXWIN", [] {}, nullptr, nullptr, true},             // the first user's mailbox, as the frame starts it
        {"VIEWMAILWIN", [] {}, "MAILBOXWIN", "Åpne"},  // the newest message of the inbox, from the mailbox
        {"MQDOKWIN", [] {}, "MAILBOXWIN", "Nytt dok."},  // the newest message of the inbox to be filed, from the mailbox
        // RVRAP's hour reports of the employee, year and period of the demo office's first line.
        {"RAPTIMESAMMENDRAG", rapLineSelection},
        {"RAPTIMELISTE", rapLineSelection},
        // RVRAP's person window, and its reports of that employee and year in amounts and contributions.
        {"RAPPERSONWIN", [] {}},
        {"RAPPERSONTRANS", rapPersonSelection},
        {"RAPPERSONAKTIVITET", rapPersonSelection},
        {"RAPPERSONAKTOMRADE", rapPersonSelection},
        {"RAPPERSONSTATAKTIVITET", rapPersonSelection},
        {"RAPPERSONSTATISTIKK", rapPersonSelection},
        {"DANN_TTRA", rapPersonSelection},  // its build's progress window, then RAPTIMERKOST's pages
        {"BROWSEITEMS", [] {}},
        {"UPDATEITEMS", changeFirst(ITEMS, ITEMS_Fields::IDKey)},  // the flat in Oslo, a property item
        {"BROWSEITEMSGROUP", [] {}},
        {"UPDATEITHGRP", changeFirst(ITHGRP, ITHGRP_Fields::NrKey)},
        {"UPDATEITUGRP", changeFirst(ITUGRP, ITUGRP_Fields::IDKey)},
        {"BROWSEJOUINCGROUP", [] {}},
        {"UPDATEJIHGRP", changeFirst(JIHGRP, JIHGRP_Fields::NrKey)},
        {"UPDATEJIUGRP", changeFirst(JIUGRP, JIUGRP_Fields::IDKey)},
        {"TBLJOURNAL", [] {}, nullptr, nullptr, true},  // the frame's journal: the user's own entries
        {"FRMJOURNAL", [] {}, "TBLJOURNAL", "Ny"},  // a new entry tied to the user's own object, from the journal
        {"UPDJOURNAL", changeFirst(Journal, Journal_Fields::JOU_Dato_Key)},  // the newest entry
        {"TBLJOURNALKATEGORI", [] {}},
        // The report window as the journal's overview button hands it over: the user's own entries.
        {"RAPJOURNALWIN", [] {
             GLO.TMP_S2 = "E";
             GLO.TMP_S20 = "Ingen";
             GLO.TMP_ID = 0;
             GLO.TMP_ID_1 = 0;
         }},
        {"RAPJOURNAL", [] { rvjournal::reportState().choice = demoJournalChoice(1); }},  // the last month, everybody's
        {"RAPJOUINC1", [] {
             rvjournal::ReportState& s = rvjournal::reportState();
             s.choice = demoJournalChoice(2);
             s.queue = rvjournal::collectInquiries(s.choice);
         }},
        {"RAPJOURECORD", [] { GLO.TMP_ID = 900001; }},  // the demo journal's first entry, as the print button hands it
        {"STANDARDVINDU", [] {}},
        {"STANDARDVINDU2", [] {}},
        // RVRAP's invoice detail lists and balance list of the demo office's uninvoiced lines.
        {"RAPFAKTFORSLAG", rapInvoicingSelection},
        {"RAPFAKTSPES", rapInvoicingSelection},
        {"RAPFAKTSPESAKTIVITET", rapInvoicingSelection},
        {"RAPFAKTSPESOMRAADE", rapInvoicingSelection},
        {"RAPFAKTSPESDATO", rapInvoicingSelection},
        {"RAPFAKTSPESOPPDRAG", rapInvoicingSelection},
        {"RAPSALDOLISTE", rapInvoicingSelection},
        // The filing window of the desktop's mail with the inbox chosen, and the document form of
        // its newest message filed on the documents tab for the first customer's assignment.
        {"GETOUTMAILWIN", [] {}, nullptr, "Velg mappe", false, 1, true},
        {"OUTDOKWIN", [] {}, "GETOUTMAILWIN", "Velg mappe|Kopier", false, 1},
        {"GETOUTMAILWIN", [] {}},  // the filing window of the desktop's mail, before a folder is chosen
        // RVRAP's assignment lists and register listings over the demo office, and the archive codes
        // to choose from as the documents window asks for them.
        {"RAPOPPDRAGDIVERSE", rapAssignments("K")},
        {"RAPOPPDRAGPRKUNDE", rapAssignments()},
        {"RAPOPPDRAGNUMMER", rapAssignments()},
        {"RAPOPPDRAGALFABETISK", rapAssignments()},
        {"RAPOPPDRAGGRUPPE", rapAssignments()},
        {"RAPOPPDRAGUTSKRIFT", rapAssignments()},
        {"RAPOPPDRAGFRISTER", rapAssignments()},
        {"RAPARKIVERTEARKIVNR", rapAssignments()},
        {"RAPARKIVERTEALFABETISK", rapAssignments()},
        {"RAPDOKUMENTDIVERSE", rapAssignments()},
        {"RAPAKTIVITETDIVERSE", rapAssignments()},
        {"RAPAKTIVITETER", rapAssignments()},
        {"RAPKATVALG", [] { GlobalRequest = 4; }},
        // RV-SELV: a customer's window and the forms for the first record, the postal places to choose from.
        {"FRM_KUNDE", changeFirst(KUNKART, KUNKART_Fields::KUNDENR_KEY)},
        {"UPDATESEAKART", changeFirst(Seakart, Seakart_Fields::SEA_IDKey)},
        {"FRM_KUNDE_AAR", changeFirst(KUNKART, KUNKART_Fields::KUNDENR_KEY)},
        {"UPD_SEAAR", changeFirst(Seaarkart, Seaarkart_Fields::SEAA_IDKey)},
        {"UPD_KOMM", changeFirst(Kommune, Kommune_Fields::Key_Nr)},
        {"TBLPOSTED", [] { GlobalRequest = 4; }},
        {"BROWSEITKON", [] { GLO.TMP_ID = GLO.TMP_ID_1 = 0; }},  // the frame's register: all contracts
        {"UPDATEITKON", changeFirst(ITKON, ITKON_Fields::IDKey)},  // the flat's sale, numbered
        {"UPDATEITOPP", [] { GLO.TMP_ID = 2; GLO.TMP_ID_1 = 1003; GlobalRequest = 1; }},  // an item for the unnumbered contract
        {"RAPITKONWIN", [] {}},
        // The document folders: the frame's window over every folder, then the annual accounts'
        // assignment with its folder and file area, its registration, its form and the file windows.
        {"DDOWIN", [] { GLO.TMP_ID = 0; }, nullptr, nullptr, true},
        {"DDOWIN", [] { GLO.TMP_ID = 1001; }},
        {"FRMDDO", [] {
             GLO.TMP_ID = 1010;
             GLO.TMP_ID_1 = 1001;
             GLO.TMP_ID_2 = 0;
             GLO.BinFil1Navn = "";
         }},
        {"UPDATEDDO", changeFirst(DIRDOC, DIRDOC_Fields::DDO_IDKey)},
        {"FRMJFI", [] {
             GLO.BinFil1Navn = rvfolders::fileArea(rv::Dec(1001)) + "NOTAT.TXT";
             GLO.TMP_ID = 1010;
             GLO.TMP_ID_1 = 1001;
         }},
        {"HENTJFI", [] { GLO.TMP_ID_1 = 1001; }},
        // The journal of the demo office's numbered contracts, its queue built first as the window does.
        {"RAPOMSJOURNAL", [] { rv::findProcedure("CREATEITMRAPQ")(); }},
        // RVRAP's customer budget list, lists and labels, and the deviation per customer and person.
        {"RAPKUNDEBUDSJETT", rapCustomerListSelection},
        {"RAPKUNDEETIKETTER", rapCustomerListSelection},
        {"RAPKUNDELISTE_NR", rapCustomerListSelection},
        {"RAPKUNDELISTE_ALFA", rapCustomerListSelection},
        {"RAPKUNDENR_ETIKETT", rapCustomerListSelection},
        {"RAPAVVIK_KUNDE", rapCustomerListSelection},
        {"RAPAVVIK_PERSON", rapCustomerListSelection},
        // RVRAP's customer window, and its reports of the customer of the demo office's first line.
        {"RAPKUNDEWIN", [] {}},
        {"RAPKUNDETRANS", rapCustomerSelection},
        {"RAPKUNDEAKTIVITET", rapCustomerSelection},
        {"RAPKUNDEAKTOMRADE", rapCustomerSelection},
        {"RAPKUNDESTATAKTIVITET", rapCustomerSelection},
        {"RAPKUNDESTATISTIKK", rapCustomerSelection},
        {"RAPFAKTSPESTRANS", rapCustomerSelection},
        {"RAPFAKTSPESAKTOMRADE", rapCustomerSelection},
        {"RAPFAKTSPESKUNDEOPPDRAG", rapCustomerSelection},
        // RAPP's setup form, on the selection window's thread, and the setup browse's form, on
        // the browse's: each thread's data-access layer first; the form for the first setup.
        {"FRMROP", [] { rvaccess::AccessLayerInit(rvaccess::Program::Rapp); }},
        {"UPDROP",
         [] {
             rvaccess::AccessLayerInit(rvaccess::Program::Rapp);
             changeFirst(Roppsett, Roppsett_Fields::IDKey)();
         }},
        // RVRAP's assignment statistics, activity report and deviation per assignment.
        {"RAPSTATISTIKK", rapStatisticsSelection},
        {"RAPSTATOPPDRAG", rapStatisticsSelection},
        {"RAPSTATPERSON", rapStatisticsSelection},
        {"RAPSTATAKTIVITET", rapStatisticsSelection},
        {"RAPSTATPERSONAKTIVITET", rapStatisticsSelection},
        {"RAPPRAKTIVITET", rapStatisticsSelection},
        {"RAPAVVIKOPPDRAG", rapStatisticsSelection},
        // RVRAP's office totals over the demo office's year and its documents of every date.
        {"RAPKONTORWIN", [] {}},
        {"RAPKONTORTRANS", rapOfficeSelection},
        {"RAPKONTORAKTIVITET", rapOfficeSelection},
        {"RAPKONTORAKTOMRADE", rapOfficeSelection},
        {"RAPDOKUMENTWIN", [] {}},
        {"RAPOPPRETTEDEDOK", rapDocumentsSelection},
        // RVRAP's assignment and activity windows, and the assignment's transaction reports and budget list.
        {"RAPOPPDRAGWIN", [] {}},
        {"RAPAKTIVITETWIN", [] {}},
        {"RAPOPPDRAGTRANS", rapAssignmentSelection},
        {"RAPOPPDRAGAKTIVITET", rapAssignmentSelection},
        {"RAPOPPDRAGAKTOMRADE", rapAssignmentSelection},
        {"RAPOPPDRAGBUDSJETT", rapBudgetSelection},
    };
    return list;
}

// The program's start as the frame makes it, for the demo office's first user: RV-TIME and RV-FAKT
// take the single-use hand-over the frame's menu item writes before it starts them.
std::function<void()> handedOver(const char* section, void (*startProgram)()) {
    return [section, startProgram] {
        const rvframe::DemoUser& user = rvframe::demoUsers().front();
        rvhandover::handOverStart(section, rvhandover::StartGrant{user.number, false, user.level});
        startProgram();
    };
}

// A window of the program's start: awaited on the program's main thread (or on the procedure thread
// of that name, which the start opens by itself). Where the start waits for the user's OK, `fill`
// is what he fills in first; the window is shot as he has, and OK pressed.
struct StartWindow {
    const char* name;
    const char* thread = nullptr;
    void (*fill)(Window&) = nullptr;
};

void logIn(Window& w) {
    const rvframe::DemoUser& user = rvframe::demoUsers().front();
    type(w, &rvframe::LOGANS, std::to_string(user.number));
    type(w, &rvframe::PASSORD, user.password);
}

// RV-FAKT's person choice proposes the user who started it.
void keepTheProposedPerson(Window&) {}

// The older mail programs' start as the frame's item and a register's mail make it: [Mail] Folder
// and the start's token.
std::function<void()> mailHandedOver(const char* folder, void (*startProgram)()) {
    return [folder, startProgram] {
        const rvframe::DemoUser& user = rvframe::demoUsers().front();
        rvhandover::writeSection("Mail", {{"Folder", folder}, {"Document", "Ingen vedlegg"}, {"OPP", "0"}, {"DM_OBJ", "0"}});
        rvhandover::handOverStart("Mail", rvhandover::StartGrant{user.number, false, user.level});
        startProgram();
    };
}

void startRvEasy() { rvexchange::startProgram(rvexchange::Program::Easy); }

struct ProgramDef {
    const char* name;
    void (*registerAll)();
    std::function<void()> main;  // on the program's main procedure thread
    std::vector<StartWindow> start;
    const Exclusions& exclusions;
};

const std::vector<ProgramDef>& definitions() {
    static const std::vector<ProgramDef> list{
        {"revikon", rvapp::registerProcedures, rvframe::MAIN, {{"LOGGWIN", nullptr, logIn}, {"MAIN"}}, kRevikonExclusions},
        // The frame opens the working window by itself; it is shot inside the frame.
        {"rv-time", rvtimeapp::registerProcedures, handedOver("Time", rvtime::startProgram),
         {{"TIMEMAIN"}, {"TIMEREGWIN", "TIMEREGWIN"}}, kTimeExclusions},
        {"rv-fakt", rvfakt::registerProcedures, handedOver("Fakt", rvfakt::startProgram),
         {{"FAKTSTARTWIN", nullptr, keepTheProposedPerson}, {"FAKTMAIN"}}, faktExclusions()},
        {"rvrap", rvrap::registerProcedures, handedOver("Rvrap", rvrap::startProgram), {{"RAPMAIN"}}, kRapExclusions},
        // The frame opens the selection window on a thread of its own; the count reports run by
        // name over its first selection (every assignment of the demo office).
        {"rapp", rapp::registerProcedures, handedOver("Rapp", rapp::startProgram), {{"MAIN"}, {"RAPPVINDU", "RappVindu"}}, kRappExclusions},
        // The frame opens the document search on a thread of its own, as the frame's item asks.
        {"rvfind", rvfind::registerProcedures, handedOver("RvFind", rvfind::startProgram), {{"MAIN_FIND"}, {"FINDDOCWIN", "FindDocWin"}},
         kRvfindExclusions},
        {"rv-selv", rvselv::registerProcedures, handedOver("RvSelv", rvselv::startProgram), {{"SAMAIN"}}, kSelvExclusions},
        // RVTM as the frame's item -56 starts it: the frame opens the customer export on a thread of its own.
        {"rvtm", rvtm::registerProcedures,
         [] {
             rvtm::setArguments({"user=" + std::to_string(rvframe::demoUsers().front().number), "action=ExportKunWin"});
             handedOver("Rvtm", rvtm::startProgram)();
         },
         {{"MAIN"}, {"EXPORTKUNWIN", "ExportKunWin"}}, kRvtmExclusions},
        // The frame opens the inbox on a thread of its own; the send window and the rest are shot inside it.
        {"rv-mail", rvmapi::registerProcedures, mailHandedOver("Inbox", rvmapi::MAPIMAIN), {{"MAILFRAME"}, {"INNBOKSWIN", "mail"}},
         kRvMailExclusions},
        {"mapipost", rvmapi::registerProcedures, mailHandedOver("Outbox", rvmapi::MAPIPOSTMAIN), {{"SENDEPOSTWIN"}}, kMapipostExclusions},
        // Started by hand: its own login, then the frame.
        {"admin", rvadmin::registerProcedures, rvadmin::startProgram, {{"LOGGWIN", nullptr, logIn}, {"MAIN"}}, kAdminExclusions},
        // The exchange programs' one frame: RVEASY starts with its own window, the other three by name.
        {"rveasy", rvexchange::registerProcedures, handedOver("RvEasy", startRvEasy), {{"EASY_OVERFORING"}}, kExchangeExclusions},
        // Started by hand in an old data folder: its start window is all it shows before a run.
        {"dataconv3", rvconvert::registerProcedures, rvconvert::StartWin, {{"STARTWIN"}}, kDataconvExclusions},
    };
    return list;
}

const ProgramDef& definitionOf(const Program& program) {
    for (const ProgramDef& d : definitions())
        if (program.name == d.name) return d;
    return definitions().front();
}

bool named(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The procedure thread of that name, once it has started; 0 when none comes.
int awaitThread(const char* name) {
    int found = 0;
    pumpUntil(
        [&] {
            std::lock_guard lk(ui::mutex());
            for (const auto& t : ui::threads())
                if (t->name == name && t->state != ui::UiThread::State::Done) found = t->number;
            return found != 0;
        },
        kOpenWait);
    return found;
}

// Waits until the thread's window takes input again, answering what it asks on the way; false when
// it is gone.
bool awaitAgain(int thread, uint64_t serial, Shot& shot, int popupItem = 0) {
    for (;;) {
        Seen s;
        if (!pumpUntil([&] { return s = see(thread), !s.running || s.blocked || (s.settled && s.top == serial); }, kOpenWait))
            return false;
        if (!s.blocked) return s.running;
        answerDialog(shot.messages, popupItem);
    }
}

Shot shootProcedure(rv::ui::QtBackend& backend, const std::string& name, const std::string& folder) {
    Shot shot;
    shot.name = name;
    Hint hint{nullptr, [] { GlobalRequest = 1; }};
    for (const Hint& h : hints())
        if (name == h.name) hint = h;
    rv::Procedure procedure = rv::findProcedure(hint.through ? hint.through : name);
    if (!procedure) {
        shot.problem = "not registered";
        return shot;
    }
    const int thread = rv::ui::startThread(
        [prepare = hint.prepare, procedure] {
            prepare();
            procedure();
        },
        hint.through ? hint.through : name);
    uint64_t window = awaitWindow(backend, thread, 0, shot);
    int shown = thread;  // the thread of the window shot
    if (window && hint.press) {
        std::string captions = hint.press;
        for (size_t bar; window && (bar = captions.find('|')) != std::string::npos; captions.erase(0, bar + 1)) {
            if (!withWindow(thread, window, [&](Window& w) { press(w, captions.substr(0, bar)); }) ||
                !awaitAgain(thread, window, shot, hint.popupItem))
                window = 0;
        }
        if (!window || !withWindow(thread, window, [&](Window& w) { press(w, captions); })) window = 0;
        else if (hint.sameWindow) window = awaitAgain(thread, window, shot, hint.popupItem) ? window : 0;
        else if (!hint.ownThread) window = awaitWindow(backend, thread, window, shot);
        else if ((shown = awaitThread(name.c_str())) != 0) window = awaitWindow(backend, shown, 0, shot);
        else {
            shot.problem = "no thread " + name + " within " + std::to_string(kOpenWait.count() / 1000) + " s";
            window = 0;
        }
    }
    if (window) picture(backend, shown, window, folder, shot);
    if (shown && shown != thread) closeAll(shown, shot);
    closeAll(thread, shot);
    return shot;
}

}  // namespace

const std::vector<Program>& programs() {
    static const std::vector<Program> list = [] {
        std::vector<Program> out;
        for (const ProgramDef& d : definitions()) {
            out.push_back({d.name, {}});
            for (const StartWindow& s : d.start) out.back().start.emplace_back(s.name);
        }
        return out;
    }();
    return list;
}

const Program* findProgram(std::string_view name) {
    for (const Program& p : programs())
        if (p.name == name) return &p;
    return nullptr;
}

void registerProcedures(const Program& program) {
    for (const std::string& name : rv::procedureNames()) rv::unregisterProcedure(name);
    definitionOf(program).registerAll();
}

const Exclusions& exclusions(const Program& program) { return definitionOf(program).exclusions; }

std::vector<std::string> windows(const Program& program) {
    std::vector<std::string> out;
    for (const std::string& name : rv::procedureNames()) {
        const Exclusions& ex = exclusions(program);
        if (!named(program.start, name) && std::none_of(ex.begin(), ex.end(), [&](const auto& e) { return e.first == name; }))
            out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    out.insert(out.begin(), program.start.begin(), program.start.end());
    return out;
}

std::string pictureName(const std::string& window) {
    std::string file;
    for (char c : window) file += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
    return file + ".png";
}

std::vector<StrayHotKey> strayHotKeys(const Window& window) {
    std::vector<StrayHotKey> out;
    const auto check = [&](const std::string& control, const std::string& text) {
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '&' && text[i + 1] != ' ') {
                out.push_back({control, text});
                return;
            }
    };
    const auto shown = [](const Control& c) {
        for (const Control* p = &c; p; p = p->parent())
            if (p->hidden()) return false;
        return true;
    };
    check("title", window.title());
    for (const Control* c : window.allControls()) {
        if (!shown(*c)) continue;
        const std::string id = std::to_string(c->id());
        switch (c->kind()) {
            case ControlKind::Entry:
            case ControlKind::Text:
            case ControlKind::Spin: {
                // What the user may type shows as he typed it (the office's terms, hot key and all).
                if (!c->readOnly() && c->enabled()) break;
                const Control* label = static_cast<const rv::ui::Field*>(c)->label();
                check("field " + id + (label ? " (" + rv::ui::withoutHotKey(label->text()) + ")" : ""), c->shown());
                break;
            }
            case ControlKind::DropList:
            case ControlKind::Combo: {
                const auto& rows = static_cast<const rv::ui::DropList*>(c)->rows();
                for (size_t r = 0; r < rows.size(); ++r)
                    for (const std::string& cell : rows[r].columns) check("drop list " + id + ", row " + std::to_string(r + 1), cell);
                if (c->kind() == ControlKind::Combo) check("combo " + id, c->shown());
                break;
            }
            case ControlKind::List: {
                const auto& list = *static_cast<const rv::ui::List*>(c);
                for (size_t k = 0; k < list.columns().size(); ++k)
                    check("list " + id + ", heading " + std::to_string(k + 1), list.columns()[k].heading);
                for (size_t r = 0; r < list.rows().size(); ++r)
                    for (size_t k = 0; k < list.rows()[r].cells.size(); ++k)
                        check("list " + id + ", row " + std::to_string(r + 1) + " cell " + std::to_string(k + 1), list.rows()[r].cells[k]);
                break;
            }
            default: break;  // captions that take a hot key, prompts Qt shows without it, pictures
        }
    }
    for (size_t z = 0; z < window.status().size(); ++z) check("status zone " + std::to_string(z + 1), window.status()[z]);
    return out;
}

std::vector<Shot> takeShots(rv::ui::QtBackend& backend, const Options& options) {
    const Program* program = findProgram(options.program);
    if (!program) {
        Shot none;
        none.program = options.program;
        none.problem = "no such program";
        return {none};
    }
    const ProgramDef& def = definitionOf(*program);
    std::vector<Shot> shots;
    const auto stamped = [&] {
        for (Shot& s : shots) s.program = program->name;
        return shots;
    };
    const fs::path work = fs::absolute(options.work), pictures = fs::absolute(options.pictures);
    fs::remove_all(work);
    fs::create_directories(work / "windows");
    fs::create_directories(pictures);
    ::setenv("REVIKON_WINDIR", (work / "windows").c_str(), 1);
    rvframe::useCheapHashing(true);  // a throw-away office
    const std::string data = (work / "data").string();
    fs::create_directories(data);
    rv::storage::setScratchFolder(data, true);  // whose commits need no sync
    if (rvprogram::enterDataFolder(data, true, "rv-shots") != 0) {
        Shot s;
        s.name = def.start.front().name;
        s.problem = "the data folder could not be prepared";
        shots.push_back(s);
        return stamped();
    }
    rvframe::makeDemoOffice();
    rvprogram::readSystemSettings();
    registerProcedures(*program);

    // The program's end is told from its main thread, which may end after this session gave up
    // waiting for it (a loaded machine): the count lives as long as the telling needs it.
    const auto endedCode = std::make_shared<std::atomic<int>>(-1);
    std::atomic<int>& ended = *endedCode;
    const int main = rvprogram::startMain(def.main, "MAIN", [endedCode](int code) { *endedCode = code; });

    // The start's windows: each that waits for the user's OK shot as it comes, the others once all
    // of them are there (the frame with the windows it opened).
    std::vector<std::pair<int, uint64_t>> at;  // each start window's thread and serial
    uint64_t frame = 0;
    for (const StartWindow& s : def.start) {
        Shot shot;
        shot.name = s.name;
        const int thread = s.thread ? awaitThread(s.thread) : main;
        const uint64_t besides = thread == main ? frame : 0;
        const uint64_t window = thread ? awaitWindow(backend, thread, besides, shot) : 0;
        if (!thread) shot.problem = std::string("no thread ") + s.thread + " within " + std::to_string(kOpenWait.count() / 1000) + " s";
        if (!window) {
            shots.push_back(shot);
            return stamped();
        }
        if (thread == main) frame = window;
        if (s.fill) {
            withWindow(thread, window, s.fill);
            pumpUntil([&] { return see(thread).settled; }, kOpenWait);
            if (named(options.windows, s.name)) picture(backend, thread, window, pictures.string(), shot);
            withWindow(thread, window, [](Window& w) { press(w, "OK"); });
        }
        shots.push_back(shot);
        at.emplace_back(thread, window);
    }
    for (size_t i = 0; i < def.start.size(); ++i)
        if (!def.start[i].fill && named(options.windows, def.start[i].name))
            picture(backend, at[i].first, at[i].second, pictures.string(), shots[i]);
    // Only the windows asked for.
    shots.erase(std::remove_if(shots.begin(), shots.end(), [&](const Shot& s) { return !named(options.windows, s.name); }), shots.end());

    const std::vector<std::string> all = windows(*program);
    for (const std::string& name : all) {
        if (named(program->start, name) || !named(options.windows, name)) continue;
        shots.push_back(shootProcedure(backend, name, pictures.string()));
        if (ended.load() >= 0) {
            shots.back().problem = "the program ended (code " + std::to_string(ended.load()) + ")";
            return stamped();
        }
    }
    for (const std::string& name : options.windows)
        if (!named(all, name)) {
            Shot s;
            s.name = name;
            s.problem = "no such window";
            shots.push_back(s);
        }
    withWindow(main, frame, [](Window& w) { w.post(EventKind::CloseWindow); });
    pumpUntil([&] { return ended.load() >= 0; }, kCloseWait);
    return stamped();
}

namespace {
// One value a line: tabs and line ends written as escapes.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    }
    return out;
}
}  // namespace

void writeShots(const std::string& file, const std::vector<Shot>& shots) {
    std::ofstream out(file);
    for (const Shot& s : shots) {
        out << "shot\t" << escaped(s.program) << '\t' << escaped(s.name) << '\n'
            << "title\t" << escaped(s.title) << '\n'
            << "file\t" << escaped(s.file) << '\n'
            << "size\t" << s.width << '\t' << s.height << '\t' << s.wantedWidth << '\t' << s.wantedHeight << '\t' << (s.blank ? 1 : 0) << '\n'
            << "problem\t" << escaped(s.problem) << '\n';
        for (const std::string& m : s.messages) out << "message\t" << escaped(m) << '\n';
        for (const StrayHotKey& k : s.strays) out << "stray\t" << escaped(k.control) << '\t' << escaped(k.text) << '\n';
        for (const std::string& f : s.layout) out << "layout\t" << escaped(f) << '\n';
        if (!s.scrolls.empty()) out << "scrolls\t" << escaped(s.scrolls) << '\n';
    }
}

std::vector<Shot> readShots(const std::string& file) {
    std::vector<Shot> shots;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) f.push_back(unescaped(line.substr(from, tab - from)));
        f.push_back(unescaped(line.substr(from)));
        if (f[0] == "shot" && f.size() == 3) {
            shots.emplace_back();
            shots.back().program = f[1];
            shots.back().name = f[2];
        }
        if (shots.empty()) continue;
        Shot& s = shots.back();
        if (f[0] == "title" && f.size() == 2) s.title = f[1];
        else if (f[0] == "file" && f.size() == 2) s.file = f[1];
        else if (f[0] == "problem" && f.size() == 2) s.problem = f[1];
        else if (f[0] == "message" && f.size() == 2) s.messages.push_back(f[1]);
        else if (f[0] == "stray" && f.size() == 3) s.strays.push_back({f[1], f[2]});
        else if (f[0] == "layout" && f.size() == 2) s.layout.push_back(f[1]);
        else if (f[0] == "scrolls" && f.size() == 2) s.scrolls = f[1];
        else if (f[0] == "size" && f.size() == 6) {
            s.width = std::atoi(f[1].c_str());
            s.height = std::atoi(f[2].c_str());
            s.wantedWidth = std::atoi(f[3].c_str());
            s.wantedHeight = std::atoi(f[4].c_str());
            s.blank = f[5] == "1";
        }
    }
    return shots;
}

std::string fault(const Shot& shot) {
    if (!shot.problem.empty()) return shot.problem;
    if (shot.blank) return "blank";
    if (shot.width > kScreenWidth || shot.height > kScreenHeight) return "larger than the screen";
    // A body taller than the screen scrolls as the Qt backend means it to; one wider does not fit.
    if (shot.wantedWidth > kScreenWidth) return "wider than the screen (needs " + std::to_string(shot.wantedWidth) + ")";
    return "";
}

}  // namespace rvshots
