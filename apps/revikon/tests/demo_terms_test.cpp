// The office's terms without their hot-key mark on every print-out of the demo office. The demo
// office calls a customer "&Kunder" and an assignment "&Oppdrag", as the frame's menus need them
// (the '&' marks the menu item's hot key); a report, a title, a heading or a message shows them
// without it (rv::shownTerm). The demo office is made as `revikon --demo` makes it and its first
// user logs in through the login window; RV-TIME and RV-FAKT start on it as their programs do
// (the start window, RV-FAKT's person choice). Each report then runs as the user runs it: through
// its dialog, its progress window and its preview, printed there ("Skriv ut") into a recording
// print service; the invoice print in each of its four layouts lays its pages out. No text of any
// page may hold a hot-key mark: an '&' before a letter ("&&" and an '&' before a blank are the
// text's own, as in "Berg & Sønn Tømrer"). The messages shown on the way are held to the same, and
// so are the windows that carried the terms raw: RV-TIME's assignment choice and RV-FAKT's draft
// browse, their titles, prompts and list headings.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/revikon/launcher.h"
#include "core/customers/printouts.h"
#include "core/lookups/counters.h"
#include "core/frame/demo_office.h"
#include "core/frame/frame.h"
#include "core/frame/passwords.h"
#include "core/frame/session.h"
#include "core/handover/start_token.h"
#include "data/integrity/tableuse.h"
#include "invoicing/print/print_run.h"
#include "invoicing/register.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/person.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/ui_state.h"
#include "runtime/ui/window.h"
#include "time/register.h"
#include "time/start.h"
#include "time/values.h"

namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace fs = std::filesystem;
namespace button = rv::ui::button;
using std::chrono::milliseconds;

// Whether the text holds a hot-key mark: an '&' before anything but a blank or a second '&' (which
// is a literal '&'); an '&' at the end is the text's own too.
bool stray(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') ++i;  // "&&": the text's own '&'
        else if (text[i + 1] != ' ') return true;
    }
    return false;
}

TEST(DemoTerms, AStrayHotKeyMarkIsAnAmpersandBeforeALetter) {
    const struct {
        const char* text;
        bool stray;
    } cases[] = {
        {"&Kunder nr", true}, {"Velg &Oppdrag", true}, {"Kunder nr", false}, {"Berg & Sønn Tømrer", false},
        {"Lov && Rett", false}, {"A&&B", false}, {"Slutt&", false}, {"&&&Lagre", true}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(stray(c.text), c.stray) << c.text;
}

// The demo office in a folder of its own (its commits unsynced: a scratch office), with RV-TIME's
// and RV-FAKT's procedures beside the program's.
class DemoOffice {
public:
    DemoOffice() {
        std::string pattern = (fs::temp_directory_path() / "revikon-demo-terms-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : "";
        const std::string data = (fs::path(folder_) / "data").string();
        fs::create_directories(data);
        rv::storage::setScratchFolder(data, true);
        rvframe::useCheapHashing(true);
        rvapp::Options options;
        options.dataFolder = data;
        options.demo = true;
        prepared = rvapp::prepare(options) == 0;
        rvtime::registerProcedures();
        rvfakt::registerProcedures();
    }
    ~DemoOffice() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    bool prepared = false;

private:
    std::string folder_;
};

// What a walk met: every window's title and every message's text on the way, for the failures.
struct Trace {
    std::vector<std::string> steps;
    std::vector<std::string> messages;  // their texts and captions
    std::string text() const {
        std::string out;
        for (const std::string& s : steps) out += "  " + s + "\n";
        return out;
    }
};

// The window that takes input on the newest thread from `first` on (none when they have all
// ended), and whether it is a report's progress window.
struct Top {
    std::string title;
    bool progress = false;
};
std::optional<Top> topWindow(int first) {
    rv::RuntimeLock::Hold lock;
    std::lock_guard lk(rv::ui::detail::mutex());
    const rv::ui::detail::UiThread* newest = nullptr;
    for (const auto& t : rv::ui::detail::threads())
        if (t->number >= first && t->state != rv::ui::detail::UiThread::State::Done && !t->windows.empty() &&
            (!newest || t->number > newest->number))
            newest = t.get();
    if (!newest) return std::nullopt;
    Top top;
    const rv::ui::Window* w = newest->windows.back();
    top.title = w->title();
    for (Control* c : w->allControls()) top.progress = top.progress || c->kind() == ControlKind::Progress;
    return top;
}

// How a report is reached from its first window: a button pressed (the procedure's dialog), or
// more (a tab chosen, a choice made, then the button).
using Drive = std::function<void(Robot::WindowRef&)>;
Drive pressing(const std::string& caption) {
    return [caption](Robot::WindowRef& w) { w.press(caption); };
}

// Runs `procedure` on a thread of its own and walks it to its end: each message answered (Yes
// where it asks, else OK), a progress window's timer run out, a preview printed ("Skriv ut"), the
// first other window driven by `drive` and every later one closed.
Trace walk(Robot& r, const std::function<void()>& procedure, const Drive& drive) {
    Trace trace;
    const int first = r.start(procedure);
    bool driven = !drive;
    for (int step = 0; step < 80; ++step) {
        r.settle();
        if (r.messagePending()) {
            Robot::Request m = r.nextMessage(milliseconds(100));
            if (!m.ok()) continue;
            trace.steps.push_back("message \"" + m.text() + "\" (" + m.caption() + ")");
            trace.messages.push_back(m.text());
            trace.messages.push_back(m.caption());
            if (!m.buttonTexts().empty()) m.answer(1);
            else if (m.buttons() & button::Yes) m.answer(button::Yes);
            else if (m.buttons() & button::Ok) m.answer(button::Ok);
            else m.answer(m.buttons() & -m.buttons());  // the lowest button it offers
            continue;
        }
        const std::optional<Top> top = topWindow(first);
        if (!top) break;
        trace.steps.push_back("window \"" + top->title + "\"" + (top->progress ? " (progress)" : ""));
        if (top->progress) {
            r.advanceClock(100000);
            continue;
        }
        Robot::WindowRef w = r.window(top->title, milliseconds(500));
        if (!w.ok()) continue;
        if (top->title == "Forhåndsvisning") {
            w.press("Skriv ut");
        } else if (!driven) {
            driven = true;
            drive(w);
        } else {
            w.close();
        }
    }
    r.settle();
    if (topWindow(first)) trace.steps.push_back("(still open)");
    return trace;
}

// Every text of every page that holds a hot-key mark, with its page.
std::vector<std::string> strayTexts(const rv::report::Document& doc) {
    std::vector<std::string> out;
    for (const rv::report::Page& page : doc.pages)
        for (const rv::report::Item& item : page.items)
            if (item.kind == rv::report::Item::Kind::Text && stray(item.text))
                out.push_back("side " + std::to_string(page.number) + ": \"" + item.text + "\"");
    return out;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "  " + t + "\n";
    return out;
}

// The program a report belongs to: its start decides the values the report reads.
enum class Program { Revikon, Time, Fakt };

struct Report {
    const char* name;  // the procedure (or what the user calls it)
    Program program;
    std::function<void()> run;  // on the report's thread: its values, then the procedure
    Drive drive = {};           // its dialog (none: it goes to its progress window or preview)
    const char* shows = nullptr;  // a text of its pages that carries a term, as shown
};

// A procedure registered by name, with the values it reads set first on its thread.
std::function<void()> byName(const char* name, std::function<void()> prepare = [] {}) {
    return [name, prepare] {
        prepare();
        if (rv::Procedure p = rv::findProcedure(name)) p();
        else ADD_FAILURE() << name << " is not registered";
    };
}

// The first record of a table by a key into its buffer (the browse's selected row).
void firstRecord(const rv::storage::TableRef& table, int key) {
    rvint::TableUse use{table};
    table.table().clearRecord();
    table.table().set(key);
    EXPECT_EQ(table.table().next(), 0) << table.def().label;
}

// The demo office's time line of this id in the TRAKART buffer (the list's selected line).
void timeLine(long id) {
    rvint::TableUse use{TRAKART};
    TRAKART.table().clearRecord();
    TRA.ID = static_cast<int32_t>(id);
    EXPECT_EQ(TRAKART.table().get(TRAKART_Fields::KEY_ID), 0) << id;
}

// The demo office's budget version whose lists the budget reports print.
void demoBudget() { GLO.TMP_GUID = 1001; }

// RV-FAKT's report selection as its report window opens with it.
void invoicingReports() {
    rvfakt::REPORT = {};
    rvfakt::setOpeningValues(rvfakt::REPORT);
}
void demoJournals() {
    invoicingReports();
    rvfakt::JOURNALS.FraNr = "1";
    rvfakt::JOURNALS.TilNr = "3";
}

// The firm's form type, as the system settings window stores it: the invoice print takes the firm
// record's, the proof print the program's copy of it (the demo office leaves it blank).
void formType(const char* type) {
    rvint::TableUse use{Opplysn};
    Opplysn.table().clearRecord();
    OPL.NR = "1";
    ASSERT_EQ(Opplysn.table().get(Opplysn_Fields::Nr_Key), 0);
    OPL.BLANKETTTYPE = type;
    ASSERT_EQ(Opplysn.table().put(), 0);
    GLOP.F.BLANKETTTYPE = type;
}

// A report format chosen in the window's drop list `list` (its row, from 1), then "OK".
Drive formatThenOk(int list, int row) {
    return [list, row](Robot::WindowRef& w) {
        w.chooseRow(w.findKind(ControlKind::DropList, list), row);
        w.press("OK");
    };
}

// FAKTRAPWIN's "&Skriv" on a tab, after a choice of it.
Drive reportTab(const std::string& tab, std::function<void(Robot::WindowRef&)> choose = {}) {
    return [tab, choose](Robot::WindowRef& w) {
        w.chooseTab(tab);
        if (choose) choose(w);
        w.press("Skriv");
    };
}

const std::vector<Report>& reports() {
    static const std::vector<Report> list{
        // The program's registers.
        {"RAPOBJ_L1", Program::Revikon, byName("RAPOBJWIN"), pressing("OK"), "Nr Kunder"},
        {"RAPOBJ_E1", Program::Revikon, byName("RAPOBJWIN"),
         [](Robot::WindowRef& w) {
             w.choose("Etikett");
             w.press("OK");
         }},
        {"OBJKORT_RAPP", Program::Revikon, byName("OBJKORT_RAPP", [] { OBJ.ID = 2001; }), {}, "Kunder nr. 1010"},
        {"OBJKONV", Program::Revikon, byName("OBJKONV", [] {
             rvint::TableUse use{Objekt};
             Objekt.table().clearRecord();
             OBJ.ID = 2001;
             EXPECT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
         })},
        {"KUNDEKORT_RAPP", Program::Revikon, byName("KUNDEKORT_RAPP", [] { firstRecord(KUNKART, KUNKART_Fields::KUNDENR_KEY); }), {},
         "Kunder"},
        {"RAPKONV", Program::Revikon, byName("RAPKONV", [] { firstRecord(KUNKART, KUNKART_Fields::KUNDENR_KEY); })},
        {"RAPKONV1", Program::Revikon, [] { rvcustomers::RAPKONV1(12); }},
        {"UTSUKOMPLETT", Program::Revikon, [] { rvcustomers::UTSUKOMPLETT({}); }, {}, "Oversikt Kunder med manglende opplysninger"},
        {"OPPDRAGKORT_RAPP", Program::Revikon, byName("OPPDRAGKORT_RAPP", [] { GLO.TMP_ID = 1001; }), {}, "Kunder (oppdragsgiver)"},
        {"OPP_RAP", Program::Revikon, byName("OPP_RAPWIN"), pressing("OK"), "Liste/journal Oppdrag"},
        {"OKO_OVERSIKT", Program::Revikon, byName("OKO_OVERSIKT", [] { GLO.TMP_ID = 1001; }), {},
         "Økonomioversikt for Oppdrag 1001 Årsoppgjør"},
        {"OKO_BEVEGELSER", Program::Revikon, byName("OKO_BEVEGELSER", [] {
             GLO.TMP_ID = 1001;
             GLO.TMP_S2 = "A";
         }), {}, "Oversikt bevegelser økonomi for Oppdrag 1001 Årsoppgjør"},
        {"RAPTIMEOPPDRAG", Program::Revikon, byName("RAPTIMEOPPDRAGWIN", [] { rvframe::GLO_Oppdrag = 1003; }), pressing("OK"),
         "Kunder"},
        {"CVLISTE", Program::Revikon, byName("CVLISTEWIN", [] { ANS.ANSATTNR = 12; }), pressing("OK")},
        {"DISRAP1", Program::Revikon, byName("DISRAPWIN", [] { GLO.TMP_ID = rv::yearOf(rv::today()); }), pressing("OK")},
        {"DISRAP2", Program::Revikon, byName("DISRAPWIN", [] { GLO.TMP_ID = rv::yearOf(rv::today()); }),
         formatThenOk(1, 2)},  // "Disponible/registrerte timer"
        {"RAPBUL1", Program::Revikon, byName("RAPBULWIN", demoBudget), pressing("OK"), "Oppdrag"},
        // The budget's basis lists, whose formats name the office's terms.
        {"RAPBULGRUNNLAG 2", Program::Revikon, byName("RAPBULWIN", demoBudget), formatThenOk(2, 2), "Person/periode/Oppdrag"},
        {"RAPBULGRUNNLAG 3", Program::Revikon, byName("RAPBULWIN", demoBudget), formatThenOk(2, 3), "Person/Kunder/Oppdrag/periode"},
        {"RAPBULGRUNNLAG 4", Program::Revikon, byName("RAPBULWIN", demoBudget), formatThenOk(2, 4), "Kunder/Oppdrag/Person/periode"},
        {"RAPBULGRUNNLAG 5", Program::Revikon, byName("RAPBULWIN", demoBudget), formatThenOk(2, 5),
         "Kunder/Oppdrag/Person/periode - medgått tid"},
        {"KONFLIKT_SOK_RAPP", Program::Revikon, byName("KONFLIKT_SOK_VIS", [] {
             GLO.TMP_S2 = "OB";
             GLO.TMP_ID = 0;
             GLO.TMP_S40 = "Fjell";
         }),
         pressing("Skriv liste"), "Kunder/Oppdrag"},
        // RV-TIME.
        {"RAPTIMERDAG", Program::Time, byName("RAPTIMERDAG", [] { timeLine(1); }), {}, "Kunder"},
        {"RAPTIMERPERIODE", Program::Time, byName("RAPTIMERPERIODE", [] { timeLine(1); }), {}, "Kunder"},
        {"RAPUTLEGGPERIODE", Program::Time, byName("RAPUTLEGGPERIODE", [] { timeLine(3); }), {}, "Oppdrag"},
        {"OVERSIKTUTTAKWIN", Program::Time, byName("OVERSIKTUTTAKWIN"), pressing("Skriv")},
        {"RAPTIMEUTTAKWIN", Program::Time, byName("RAPTIMEUTTAKWIN"), pressing("OK")},
        // RV-FAKT.
        {"RAPBEHOPPDRAG", Program::Fakt, byName("FAKTRAPWIN", invoicingReports), reportTab("Beholdningsliste Oppdrag"),
         "Beholdningsliste pr Oppdrag"},
        {"RAPBEHKLIENT", Program::Fakt, byName("FAKTRAPWIN", invoicingReports),
         reportTab("Beholdningsliste Oppdrag", [](Robot::WindowRef& w) { w.choose(w.find(rvfakt::REPORT.NIVA), "Kunder"); }),
         "Beholdningsliste pr Kunder"},
        {"RAPBEHANTALL", Program::Fakt, byName("FAKTRAPWIN", invoicingReports),
         reportTab("Beholdningsliste Oppdrag", [](Robot::WindowRef& w) { w.choose(w.find(rvfakt::REPORT.BEH_RAPPOPP), "Antall"); }),
         "Beholdningsliste pr Oppdrag, antall"},
        {"RAPFORESPFAKT", Program::Fakt, byName("FAKTRAPWIN", invoicingReports), reportTab("Forespørring fakturaer"), "Kunder"},
        {"RAPFAKTKOPI", Program::Fakt, byName("FAKTRAPWIN", invoicingReports),
         reportTab("Fakturakopi/vedlegg", [](Robot::WindowRef& w) { w.choose("Fakturakopi"); }), "Oppdrag"},
        {"RAPSPES", Program::Fakt, byName("FAKTRAPWIN", invoicingReports),
         reportTab("Fakturakopi/vedlegg", [](Robot::WindowRef& w) { w.choose("Spesifikasjon pr. dato"); }), "Kunder"},
        {"RAPSPESTEKST", Program::Fakt, byName("FAKTRAPWIN", invoicingReports),
         reportTab("Fakturakopi/vedlegg", [](Robot::WindowRef& w) { w.choose("Spesifikason pr tekstlinje"); }), "Kunder"},
        {"RAPSPESOPPDRAG", Program::Fakt, byName("FAKTRAPWIN", invoicingReports),
         reportTab("Fakturakopi/vedlegg", [](Robot::WindowRef& w) { w.choose(" Spesifikasjon pr. Oppdrag"); }), "Kunder"},
        {"RAPTIMEOVERSIKT", Program::Fakt, byName("FAKTRAPWIN", invoicingReports), reportTab("Timeoversikt")},
        {"RAPJOURNALOVERF", Program::Fakt, byName("FAKTRAPWIN", invoicingReports), reportTab("Diverse")},
        {"FAKTJOURNAL_RAPP", Program::Fakt, byName("FAKTJOURNAL_RAPP", demoJournals), {}, "Kunder"},
        {"KONTERING_RAPP", Program::Fakt, byName("KONTERING_RAPP", demoJournals), {}, "Oppdrag"},
        {"KONTERINGSUM_RAPP", Program::Fakt, byName("KONTERINGSUM_RAPP", demoJournals)},
        {"KLADDER_RAPP", Program::Fakt, byName("KLADDER_RAPP"), {}, "Kunder"},
        {"AKONTOTRANS_RAPP", Program::Fakt, byName("TBL_AKONTOTRANSER"), pressing("Skriv"), "Alle Kunder(er)/Oppdrag(er)"},
        // The proof print of Kari's drafts, from the draft browse (the invoice print: DemoInvoice).
        {"kladd (korrektur)", Program::Fakt, byName("TBL_FAKT", [] { formType("Spesial"); }), pressing("Kladd"), "Oppdrag"},
    };
    return list;
}

void PrintTo(const Report& report, std::ostream* os) { *os << report.name; }

// The demo office logged into by its first user through the login window, the frame open; the
// program a case belongs to started on it as the frame starts it; a recording print service.
class DemoSession {
public:
    DemoSession() {
        qt_ = rv::report::ensureQtApplication();  // the preview draws its pages
        printer_.answerDialog(true);
        rv::report::setPrintService(&printer_);
    }
    ~DemoSession() {
        if (program_ == Program::Fakt) rvfakt::givePersonBack();
        rv::report::setPrintService(nullptr);
    }

    void start(Program program) {
        ASSERT_TRUE(qt_);
        ASSERT_TRUE(office_.prepared);
        program_ = program;
        const rvframe::DemoUser& user = rvframe::demoUsers().front();
        r_.start(rvframe::MAIN);
        r_.window("Revikon").type(rvframe::LOGANS, std::to_string(user.number)).type(rvframe::PASSORD, user.password).press("OK");
        ASSERT_TRUE(r_.window("Revikon - Demokontoret AS").ok()) << "the frame after the login";
        ASSERT_EQ(GLO.Bekunde.clip(), "&Kunder") << "the demo office's term as the menus take it";
        const rvhandover::StartGrant grant{user.number, false, user.level};
        switch (program) {
            case Program::Revikon: break;
            case Program::Time:
                rvhandover::setStartGrant(grant);
                r_.start(rvtime::OPPSTARTWIN);
                ASSERT_EQ(rvtime::TIME.BEKUNDE.clip(), "&Kunder");
                break;
            case Program::Fakt: {
                rvhandover::setStartGrant(grant);
                r_.start(rvfakt::FAKTSTARTWIN);
                auto choice = r_.window("Revikon Fakturering");
                ASSERT_TRUE(choice.ok()) << r_.lastError();
                choice.press("OK");
                if (r_.messagePending()) ADD_FAILURE() << "told: " << r_.nextMessage().text();
                r_.settle();
                ASSERT_FALSE(rvfakt::FAKT.FaktPersonNr.clip().empty()) << "the person choice names the invoicing person";
                break;
            }
        }
    }

protected:
    bool qt_ = false;
    DemoOffice office_;
    Program program_ = Program::Revikon;
    rv::report::RecordingPrintService printer_;
    Robot r_;  // its threads end before the print service and the office go
};

class DemoReports : public DemoSession, public ::testing::TestWithParam<Report> {
protected:
    void SetUp() override { start(GetParam().program); }
};

TEST_P(DemoReports, PrintsTheOfficesTermsWithoutTheirHotKeyMark) {
    const Report& report = GetParam();
    const Trace trace = walk(r_, report.run, report.drive);
    const auto jobs = printer_.jobs();
    ASSERT_FALSE(jobs.empty()) << report.name << " printed nothing; the walk:\n" << trace.text();
    for (const auto& job : jobs) {
        EXPECT_FALSE(job.document.pages.empty()) << report.name;
        EXPECT_EQ(joined(strayTexts(job.document)), "") << report.name << " (" << job.title << ")";
    }
    if (report.shows) {
        bool found = false;
        for (const auto& job : jobs)
            for (const rv::report::Page& page : job.document.pages) found = found || page.findText(report.shows) != nullptr;
        EXPECT_TRUE(found) << report.name << " shows \"" << report.shows << "\"";
    }
    for (const std::string& m : trace.messages) EXPECT_FALSE(stray(m)) << "a hot-key mark in the message \"" << m << "\"";
}

INSTANTIATE_TEST_SUITE_P(EveryReport, DemoReports, ::testing::ValuesIn(reports()), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// The customer's paper: the invoice print over Kari's drafts in each form type, laid out as the
// print run lays it out, numbered from the office's invoice counter.
class DemoInvoice : public DemoSession, public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { start(Program::Fakt); }
};

TEST_P(DemoInvoice, ThePaperShowsTheTermsWithoutTheirHotKeyMark) {
    rvfakt::print::PrintResult laid;
    r_.start([&] {
        rvfakt::print::PrintRun run;
        run.formType = GetParam();
        run.firstNumber = std::atol(rvlookup::GET_SYSCOUNT(rvlookup::counter::Invoice, 1, 0).c_str()) + 1;
        laid = rvfakt::print::layOutInvoices(run);
    });
    r_.settle();
    ASSERT_EQ(laid.error, "");
    ASSERT_FALSE(laid.document.pages.empty());
    EXPECT_EQ(joined(strayTexts(laid.document)), "");
    // The office's terms are on the paper, as shown: the assignment column, and the customer's
    // number in the two layouts that print it.
    using rvfakt::print::Layout;
    const Layout layout = rvfakt::print::layoutFor(GetParam());
    bool customerNumber = false, assignment = false;
    for (const rv::report::Page& page : laid.document.pages) {
        customerNumber = customerNumber || page.findText("Kunder nr") != nullptr;
        assignment = assignment || page.findText("Oppdrag") != nullptr;
    }
    EXPECT_EQ(customerNumber, layout == Layout::Fortrykk || layout == Layout::Logo);
    EXPECT_TRUE(assignment);
}

INSTANTIATE_TEST_SUITE_P(EveryFormType, DemoInvoice,
                         ::testing::Values("Uten fortrykk", "Med fortrykk", "Med logo", "Spesial", "Spesial m/logo"),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A window that showed the terms raw: its title, prompts and list headings (the texts that take no
// hot key) hold no hot-key mark, and those named here read as they should.
struct ShownWindow {
    const char* name;
    Program program;
    std::function<void()> run;
    const char* title;
    std::vector<std::string> texts;  // among its prompts and headings
};

// The window's title, the texts of its prompts and the headings of its lists.
std::vector<std::string> shownTexts(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    std::vector<std::string> out{w.get()->title()};
    for (Control* c : w.get()->allControls()) {
        if (c->kind() == ControlKind::Prompt) out.push_back(c->text());
        if (c->kind() == ControlKind::List)
            for (const rv::ui::ListColumn& column : static_cast<rv::ui::List*>(c)->columns()) out.push_back(column.heading);
    }
    return out;
}

const std::vector<ShownWindow>& windows() {
    static const std::vector<ShownWindow> list{
        // RV-TIME's choices of an assignment and a customer.
        {"VELGKUNOPPDRAG", Program::Time, byName("VELGKUNOPPDRAG", [] { rvtime::TIME.GLO_Kunde = 1010; }), "Velg Oppdrag",
         {"Viser aktive for valgt Kunder"}},
        {"VELGKUNDE", Program::Time, byName("VELGKUNDE"), "Velg Kunder (kun aktive vises)...", {}},
        {"VELGOPPDRAG1", Program::Time, byName("VELGOPPDRAG1", [] { GlobalRequest = 4; }), "Kun aktive vises",
         {"Kunder", "Kundernavn", "Kunder (oppdragsgiver)"}},
        // RV-FAKT's draft browse and form, and its choices of an assignment and a customer.
        {"TBL_FAKT", Program::Fakt, byName("TBL_FAKT"), "Registrerte fakturakladder", {"Kundernr", "Kundernavn"}},
        {"UPDFAKT", Program::Fakt, byName("UPDFAKT", [] {
             firstRecord(HODEKART, HODEKART_Fields::KEY_ORDRE);
             GlobalRequest = 2;
         }),
         "Endrer en kladd", {"Kunder:", "Oppdrag"}},
        {"OPDVALG", Program::Fakt, byName("OPDVALG", [] { GlobalRequest = 4; }), "Velg Oppdrag (kun aktive vises)...",
         {"Kundernavn", "Ansvarlig Oppdrag"}},
        {"KUNVALG", Program::Fakt, byName("KUNVALG", [] { GlobalRequest = 4; }), "Velg en Kunder", {}},
        {"OPPDRAGVALG", Program::Fakt, byName("OPPDRAGVALG", [] { GlobalRequest = 4; }), "Velg Oppdrag (kun aktive vises...)", {}},
    };
    return list;
}

void PrintTo(const ShownWindow& window, std::ostream* os) { *os << window.name; }

class DemoWindows : public DemoSession, public ::testing::TestWithParam<ShownWindow> {
protected:
    void SetUp() override { start(GetParam().program); }
};

TEST_P(DemoWindows, ShowTheOfficesTermsWithoutTheirHotKeyMark) {
    const ShownWindow& shown = GetParam();
    r_.start(shown.run);
    auto w = r_.window(shown.title);
    ASSERT_TRUE(w.ok()) << r_.lastError() << "; open: " << joined(r_.openWindows());
    const std::vector<std::string> texts = shownTexts(w);
    for (const std::string& t : texts) EXPECT_FALSE(stray(t)) << "a hot-key mark in \"" << t << "\"";
    for (const std::string& t : shown.texts)
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), t) != texts.end()) << t << " among:\n" << joined(texts);
    w.close();
    r_.settle();
    while (r_.messagePending()) r_.nextMessage(milliseconds(100)).answer(button::No);
}

INSTANTIATE_TEST_SUITE_P(TheirTitlesAndHeadings, DemoWindows, ::testing::ValuesIn(windows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class DemoFrame : public DemoSession, public ::testing::Test {};

// The frame's toolbar button "Dokumenter" opens the documents window, as its menu item does, with
// no word in between.
TEST_F(DemoFrame, TheDocumentsButtonOpensTheDocumentsWindow) {
    start(Program::Revikon);
    auto frame = r_.window("Revikon - Demokontoret AS");
    rv::ui::Control* documents = nullptr;
    {
        rv::RuntimeLock::Hold gui;
        for (rv::ui::Control* c : frame.get()->allControls())
            if (c->kind() == rv::ui::ControlKind::Button && c->parent() == &frame.get()->toolbar() && c->tip() == "Dokumenter")
                documents = c;
    }
    ASSERT_NE(documents, nullptr);
    frame.press(documents);
    auto w = r_.window("Dokumenter");
    EXPECT_TRUE(w.ok()) << "open: " << joined(r_.openWindows());
    EXPECT_FALSE(r_.messagePending());
    w.close();
    r_.settle();
}

}  // namespace
