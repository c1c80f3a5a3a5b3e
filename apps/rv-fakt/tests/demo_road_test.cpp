// The road of a new user on the demo office, from an hour registered to the accounting system's
// file: a time line entered in RV-TIME's working window, then in RV-FAKT the person choice, the
// pick of the line's assignment and the import of its basis, the print of the draft in the print
// window, its posting and the transfer of the journal through the transfer window; and the
// demo's own drafts printed, posted and transferred the same way; the first assignments of the
// invoicing person imported with the pick window's defaults, and assignments invoiced on account
// left out with a word of it. Every message box on the way is kept: the road shows none but the
// warning of drafts overwritten.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cmake/test_main/throwaway_server.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "core/lookups/counters.h"
#include "invoicing/basis/pick.h"
#include "invoicing/posting/posting.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/register.h"
#include "invoicing/start/frame.h"
#include "invoicing/start/person.h"
#include "invoicing/start/start.h"
#include "invoicing/start/values.h"
#include "invoicing/transfer/transfer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/storage/tablecopy.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "time/frame.h"
#include "time/selections.h"
#include "time/register.h"
#include "time/start.h"
#include "time/values.h"
#include "admin/clean.h"
#include "reports/rapp/basis.h"
#include "reports/rapp/counts.h"
#include "reports/rapp/program.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/statistics/deviation.h"
#include "taxreturn/taxreturn.h"
#include "transfer/exports.h"
#include "transfer/program.h"

namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::records;

constexpr const char* kRegistration = "Time- og utleggsregistrering";
constexpr const char* kInvoicing = "Revikon Fakturering";
constexpr const char* kProgress = "Processing Records";

// A posted line of the invoice history.
struct Posted {
    long journal, invoice, customer, assignment;
    std::string amount, sent;
    bool operator==(const Posted&) const = default;
};
void PrintTo(const Posted& p, std::ostream* out) {
    *out << "{journal " << p.journal << ", invoice " << p.invoice << ", customer " << p.customer << ", assignment "
         << p.assignment << ", " << p.amount << ", sent " << p.sent << "}";
}

std::vector<Posted> journal(long number) {
    std::vector<Posted> out;
    for (const Posted& p : records<Posted>(HistFakt, HistFakt_Fields::Key_JourFakt, [] {
             return Posted{HIS.JOURNALNR, HIS.FAKTURANR, HIS.KUNDENR, static_cast<long>(rv::Dec(HIS.OPPDRAG).toInt()),
                           rv::Dec(HIS.BELOP).toFixed(2), HIS.OVERFREGN.clip()};
         }))
        if (p.journal == number) out.push_back(p);
    return out;
}

// The lines as they are once sent.
std::vector<Posted> sent(std::vector<Posted> lines) {
    for (Posted& p : lines) p.sent = "Ja";
    return lines;
}

// The invoice lines ("3") of a Standard transfer file as the history's lines once sent, their
// fields at their places.
std::vector<Posted> transferred(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Posted> out;
    auto field = [](const std::string& line, size_t from, size_t width) {
        std::string value;
        std::istringstream(line.substr(from - 1, width)) >> value;
        return value;
    };
    auto number = [&](const std::string& line, size_t from, size_t width) { return std::stol(field(line, from, width)); };
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("3"))
            out.push_back({number(line, 2, 10), number(line, 22, 10), number(line, 12, 10), number(line, 32, 10),
                           field(line, 67, 13), "Ja"});
    return out;
}

// A file's bytes.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A printed document written as a PDF, as `pdftotext -layout` reads it.
std::string pdfText(const rv::report::Document& document) {
    const std::string pdf = rv::joinPath(std::filesystem::current_path().string(), "utskrift.pdf");
    EXPECT_TRUE(rv::report::writePdf(document, pdf));
    std::string out;
    if (FILE* p = ::popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0);
    }
    std::filesystem::remove(pdf);
    return out;
}

// The lines of a file, as a status line counts them ("12 linjer").
std::string lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return std::to_string(n) + (n == 1 ? " linje" : " linjer");
}

class DemoRoad : public ::testing::Test {
protected:
    DemoRoad() : office_("") {
        rvfakt::FAKT = {};
        rvfakt::TRANSFER = {};
        rvfakt::PICK = {};
        rvtime::TIME = {};
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer_);
        rvtime::registerProcedures();
        rvfakt::registerProcedures();
        EXPECT_TRUE(rvframe::makeDemoOffice());
    }
    ~DemoRoad() override {
        rvfakt::givePersonBack();
        rv::report::setPrintService(nullptr);
    }

    // Every message box a step shows is kept as "caption: text" and answered (OK where it
    // offers OK, else its first button).
    void answerMessages() {
        while (r_.messagePending()) {
            auto m = r_.nextMessage();
            told_.push_back(m.caption() + ": " + m.text());
            m.answer(m.buttons() & rv::ui::button::Ok ? rv::ui::button::Ok : m.buttons() & -m.buttons());
            r_.settle();
        }
    }
    // The window once it takes input, the test clock moved on for the progress windows before it.
    Robot::WindowRef window(const std::string& title) {
        for (int i = 0; i < 200; ++i) {
            answerMessages();
            if (auto w = r_.window(title, std::chrono::milliseconds(10)); w.ok()) return w;
            r_.advanceClock(5);
        }
        return r_.window(title, std::chrono::milliseconds(0));
    }
    // Until no window of that title is open (its run ended, or it closed).
    bool gone(const std::string& title) {
        for (int i = 0; i < 400; ++i) {
            answerMessages();
            const auto open = r_.openWindows();
            if (std::find(open.begin(), open.end(), title) == open.end()) return true;
            r_.advanceClock(5);
        }
        return false;
    }

    // RV-TIME for `user`: the working window, the day by assignment, a new line of two hours'
    // bookkeeping on `assignment`. The line's number.
    long enterLine(long user, long assignment) {
        rvtime::setStartGrant({user, false, 1});
        r_.start(rvtime::TIMEMAIN);
        auto work = window(kRegistration);
        EXPECT_TRUE(work.ok()) << r_.lastError();
        work.press("Via Oppdrag");
        auto day = window("Timer pr dag");
        day.press("Ny");
        window("Ny post").type("Oppdrag", std::to_string(assignment)).type("Aktivitet", "20").type("Timer", "2").press("OK");
        window("Timer pr dag").close();
        window(kRegistration).close();
        EXPECT_TRUE(gone(kRegistration));
        long line = 0;
        rvframe::testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] {
            if (rv::Dec(TRA.TRAOPPDRAG) == rv::Dec(assignment) && TRA.TRAANSATTNR == user) line = TRA.ID;
        });
        return line;
    }
    // RV-FAKT for `user`: its frame, after the person choice with the user himself proposed and
    // taken.
    Robot::WindowRef startInvoicing(long user) {
        rvfakt::setStartGrant({user, false, 1});
        r_.start(rvfakt::FAKTMAIN);
        window(kInvoicing).press("OK");
        auto frame = window(kInvoicing);
        EXPECT_EQ(rvfakt::FAKT.FaktPersonNr.clip(), std::to_string(user)) << ::testing::PrintToString(told_);
        return frame;
    }
    // The pick by assignment with the window's defaults: the assignments among the user's own, and
    // the import of their basis.
    void pick(Robot::WindowRef& frame, const std::vector<long>& assignments) {
        frame.menu("Fil|Importer til fakturering|Timer og utlegg|Oppdrag");
        auto w = window("Import fra Timeregistrering");
        ASSERT_TRUE(w.ok()) << r_.lastError();
        rv::ui::Control* candidates = w.findKind(ControlKind::List, 1);
        const std::vector<std::string> own = w.cells(candidates, 0);
        for (long assignment : assignments) {
            const auto at = std::find(own.begin(), own.end(), std::to_string(assignment));
            ASSERT_NE(at, own.end()) << ::testing::PrintToString(own);
            w.chooseRow(candidates, static_cast<int>(at - own.begin()) + 1).press(">");
        }
        w.press("&Start");
        EXPECT_TRUE(gone(kProgress));
        said_.push_back(statusOf(window("Import fra Timeregistrering")));
        window("Import fra Timeregistrering").press("Lukk");
        EXPECT_TRUE(gone("Import fra Timeregistrering"));
    }
    // The drafts' register: the proof print of every draft (its preview), without posting.
    void proof(Robot::WindowRef& frame) {
        frame.menu("Fil|Registrer fakturaer");
        auto drafts = window("Registrerte fakturakladder");
        ASSERT_TRUE(drafts.ok()) << r_.lastError();
        drafts.press("K&ladd");
        auto preview = window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok()) << ::testing::PrintToString(told_);
        preview.press("&Lukk");
        EXPECT_TRUE(gone("Forhåndsvisning"));
        window("Registrerte fakturakladder").close();
        EXPECT_TRUE(gone("Registrerte fakturakladder"));
    }
    // The print window: every draft printed (the preview, and the printer from there when
    // `onPaper`), then posted.
    void printAndPost(Robot::WindowRef& frame, bool onPaper = false) {
        frame.menu("Fil|Utskrifter|Fakturautskrift");
        window("Fakturautskrift").press("&Start utskrift");
        auto preview = window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok()) << ::testing::PrintToString(told_);
        preview.press(onPaper ? "Skriv ut" : "&Lukk");
        if (onPaper) EXPECT_TRUE(gone("Forhåndsvisning"));
        window("Fakturautskrift").press("&Oppdater");
        EXPECT_TRUE(gone("Fakturautskrift"));
        said_.push_back(statusOf(frame));
    }
    // The transfer window's Start on the journal and file it proposes, then the program's end:
    // the journal proposed.
    long transferAndEnd(Robot::WindowRef& frame) {
        frame.menu("Fil|Overføring Regnskap...");
        auto w = window("Overføring Regnskap");
        EXPECT_TRUE(w.ok()) << r_.lastError();
        const long proposed = std::atol(w.shown("Journalnr :").c_str());
        w.press("&Start");
        EXPECT_TRUE(gone(kProgress));
        said_.push_back(statusOf(window("Overføring Regnskap")));
        window("Overføring Regnskap").press("Lukk");
        EXPECT_TRUE(gone("Overføring Regnskap"));
        window(kInvoicing).menu("Fil|Avslutt");
        EXPECT_TRUE(gone(kInvoicing));
        return proposed;
    }

    // What the road of an hour gave: Ola's (20) two hours on 1102 registered, imported, printed,
    // posted and transferred (AnHourRegisteredIsInvoicedPostedAndTransferred walks it step by step).
    struct Road {
        long journal = 0, invoiceOfTheLine = 0;
        std::vector<Posted> posted;
        std::string file, customers;  // the transfer's file, RVTM's Standard export of the customers
        std::string deviation, counts;  // RVRAP's deviation per assignment and RAPP's counts, as PDF text
        std::string cleaned;            // what ADMIN's clean-up of the registers did
        std::vector<std::string> taxYear;  // RV-SELV's rows of the year it generated
        std::vector<Posted> atOnce;        // what two stations posting at once posted (journal, invoice 0)
        std::set<long> atOnceInvoices, atOnceJournals;
        std::vector<std::vector<std::vector<std::string>>> printed;  // each job's pages' texts
        std::vector<std::string> pdf;                                // each job as a PDF, as pdftotext reads it
        std::vector<std::string> said, told;
    };
    Road road() {
        said_.clear();
        told_.clear();
        const size_t jobs = printer_.jobs().size();
        const long line = enterLine(20, 1102);
        auto invoicing = startInvoicing(20);
        pick(invoicing, {1102});
        printAndPost(invoicing, true);
        Road out;
        out.journal = transferAndEnd(invoicing);
        out.posted = journal(out.journal);
        out.file = bytesOf(rvfakt::TRANSFER.FILNAVN);
        if (rvframe::testing::storedRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] { TRA.ID = line; })) out.invoiceOfTheLine = TRA.TRAFANR;
        const auto printed = printer_.jobs();
        for (size_t i = jobs; i < printed.size(); ++i) {
            out.printed.push_back(printed[i].pages);
            out.pdf.push_back(pdfText(printed[i].document));
        }
        out.customers = customerExport();
        rvrap::RAP = rvrap::startValues(rv::today());
        rvrap::RAP.FIRMA = GLOP.F.FIRMA.clip().substr(0, 40);
        rvrap::RAP.NIVA = 2;
        rvrap::RAP.BRUKERNR = 12;
        rvrap::RAP.STATUSOPPDRAG = "A";
        out.deviation = printedReport([] { rvrap::RAPAVVIKOPPDRAG(); }, "Genererer rapport");
        out.counts = printedReport(
            [] {
                rapp::ThreadLayer layer;
                const rapp::Selection all;
                if (rapp::BasisPtr basis = rapp::DannRappGrunnlag(all)) rapp::runCountReport('D', {all, basis});
            },
            "Danner rapport");
        const rvadmin::CleanOutcome clean = rvadmin::cleanRegisters(true);
        out.cleaned = std::to_string(clean.committed) + " " + std::to_string(clean.changed) + " " + std::to_string(clean.deleted) + " " +
                      std::to_string(clean.kept) + " " + ::testing::PrintToString(clean.keptBy) + " " + clean.cause;
        out.taxYear = generatedTaxYear(rv::yearOf(rv::today()) - 1);
        postAtOnce(out);
        out.said = said_;
        out.told = told_;
        return out;
    }
    // Two stations post at once, each in a process of its own: Kari (12) the demo's own drafts and
    // Ola (20) those of another hour on 1102. Their lines, and the invoice and journal numbers taken.
    void postAtOnce(Road& out) {
        enterLine(20, 1102);
        auto invoicing = startInvoicing(20);
        pick(invoicing, {1102});
        window(kInvoicing).menu("Fil|Avslutt");
        EXPECT_TRUE(gone(kInvoicing));
        std::set<long> before;
        for (const Posted& p : records<Posted>(HistFakt, HistFakt_Fields::Key_JourFakt, [] { return Posted{HIS.JOURNALNR}; }))
            before.insert(p.journal);
        rv::storage::closeThreadStorage();
        using rv::storage::testing::Child;
        const auto station = [](const char* person) {
            return [person](Child& self) {
                rvfakt::nameWorkTables(person);
                rvfakt::FAKT.FaktPersonNr = person;
                rvfakt::FAKT.FaktPersonTxt = person;
                rvfakt::posting::PostRun run;
                run.period = std::to_string(rv::monthOf(rv::today()));
                run.year = std::to_string(rv::yearOf(rv::today()));
                run.checkPrinted = false;
                self.signalParent('r');
                self.waitForParent();
                const rvfakt::posting::PostResult r = rvfakt::posting::postInvoices(run);
                if (!r.posted) std::fprintf(stderr, "%s: not posted: %s\n", person, r.failure.c_str());
                self.signalParent(r.posted ? 'p' : 'f');
            };
        };
        Child kari(station("12")), ola(station("20"));
        EXPECT_EQ(kari.waitForChild(), 'r');
        EXPECT_EQ(ola.waitForChild(), 'r');
        kari.signalChild();
        ola.signalChild();
        EXPECT_EQ(kari.waitForChild(), 'p');
        EXPECT_EQ(ola.waitForChild(), 'p');
        kari.wait();
        ola.wait();
        for (Posted p : records<Posted>(HistFakt, HistFakt_Fields::Key_JourFakt, [] {
                 return Posted{HIS.JOURNALNR, HIS.FAKTURANR, HIS.KUNDENR, static_cast<long>(rv::Dec(HIS.OPPDRAG).toInt()),
                               rv::Dec(HIS.BELOP).toFixed(2), HIS.OVERFREGN.clip()};
             })) {
            if (before.contains(p.journal)) continue;
            out.atOnceJournals.insert(p.journal);
            out.atOnceInvoices.insert(p.invoice);
            p.journal = p.invoice = 0;  // which station came first decides these
            out.atOnce.push_back(p);
        }
        std::sort(out.atOnce.begin(), out.atOnce.end(), [](const Posted& a, const Posted& b) {
            return std::tie(a.customer, a.assignment, a.amount) < std::tie(b.customer, b.assignment, b.amount);
        });
    }
    // A report run on a procedure thread to its preview (after its progress window of that title)
    // and printed there: the print as PDF text.
    std::string printedReport(const std::function<void()>& report, const char* progress) {
        const size_t before = printer_.jobs().size();
        r_.start(report);
        if (!r_.window(progress, std::chrono::milliseconds(2000)).ok()) return "<no run: " + r_.lastError() + ">";
        r_.advanceClock(100000);
        auto preview = r_.window("Forhåndsvisning", std::chrono::milliseconds(2000));
        if (!preview.ok()) return "<no preview: " + r_.lastError() + ">";
        preview.press("Skriv ut");
        r_.settle();
        if (auto still = r_.window("Forhåndsvisning", std::chrono::milliseconds(0)); still.ok()) still.press("&Lukk");
        EXPECT_TRUE(gone("Forhåndsvisning"));
        const auto jobs = printer_.jobs();
        return jobs.size() > before ? pdfText(jobs.back().document) : "<not printed>";
    }
    // RV-SELV's generation of `year` (the closing message kept with the others): the year's rows.
    std::vector<std::string> generatedTaxYear(int year) {
        r_.start([year] { rvselv::GENERERSA(year, rv::makeDate(30, 4, year + 1)); });
        for (int i = 0; i < 400 && !r_.messagePending(); ++i) r_.advanceClock(5);
        answerMessages();
        r_.settle();
        return records<std::string>(Seaarkart, Seaarkart_Fields::Key_Aar, [] {
            return std::to_string(SEAA.AAR) + " " + std::to_string(SEAA.KUNDENR) + " " + SEAA.PNR.clip() + " " + SEAA.NAVN.clip() + " " +
                   rv::Dec(SEAA.FRIST).toString();
        });
    }
    // RVTM's Standard export of every customer into the data folder's KUNDER.TXT: its bytes.
    std::string customerExport() {
        const std::string file = rv::joinPath(std::filesystem::current_path().string(), "KUNDER.TXT");
        rvtm::EXPORT = {};
        rvtm::EXPORT.EKSPTYPE = "Standard";
        rvtm::EXPORT.FILNAVN = file;
        std::atomic<bool> ended = false;
        r_.start([&] {
            rvtm::ThreadLayer layer;
            const rvtm::TextExport got = rvtm::runTextExport(rvtm::ExistingFile::Replace);
            if (!got.told.empty()) said_.push_back(got.told);
            ended = true;
        });
        for (int i = 0; !ended && i < 10000; ++i) {
            answerMessages();
            r_.advanceClock(10);
        }
        r_.settle();
        EXPECT_TRUE(ended);
        return bytesOf(file);
    }

    // What a window's status bar says in its first zone.
    static std::string statusOf(const Robot::WindowRef& w) {
        rv::RuntimeLock::Hold gui;
        if (!w.ok() || w.get()->status().empty()) return "<no status>";
        return w.get()->status()[0];
    }

    rvframe::testing::Office office_;
    rv::report::RecordingPrintService printer_;
    Robot r_;
    std::vector<std::string> told_;  // the message boxes
    std::vector<std::string> said_;  // the status lines after each run, in order
};

// Ola (20) registers two hours' bookkeeping on his assignment 1102 of Aasen Elektro AS (3010),
// invoices it as the next invoice after the demo's history (5, in journal 4) and transfers it.
TEST_F(DemoRoad, AnHourRegisteredIsInvoicedPostedAndTransferred) {
    long highest = 0;
    rvframe::testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] { highest = std::max(highest, static_cast<long>(TRA.ID)); });
    const long line = enterLine(20, 1102);
    ASSERT_GT(line, highest) << ::testing::PrintToString(told_);
    auto invoicing = startInvoicing(20);
    pick(invoicing, {1102});
    EXPECT_EQ(records<long>(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { return static_cast<long>(HOD.KUNDE); }), std::vector<long>{3010});
    printAndPost(invoicing);
    const std::vector<Posted> posted{{4, 5, 3010, 1102, "1900.00", "Nei"}};
    EXPECT_EQ(journal(4), posted);
    ASSERT_TRUE(rvframe::testing::storedRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] { TRA.ID = line; }));
    EXPECT_EQ(TRA.TRAFANR, 5);
    EXPECT_EQ(std::atol(rvlookup::GET_SYSCOUNT(rvlookup::counter::Invoice, 1, 0).c_str()), 5);
    EXPECT_EQ(std::atol(rvlookup::GET_SYSCOUNT(rvlookup::counter::Journal, 1, 0).c_str()), 4);
    EXPECT_EQ(transferAndEnd(invoicing), 4);
    EXPECT_EQ(transferred(rvfakt::TRANSFER.FILNAVN), sent(posted));
    EXPECT_EQ(journal(4), sent(posted));
    EXPECT_EQ(told_, std::vector<std::string>{});
    EXPECT_EQ(said_, (std::vector<std::string>{"Import ferdig: 1 fakturakladd, 1 linje", "Fakturanr 5 bokført, journal 4",
                                               lines(rvfakt::TRANSFER.FILNAVN) + " skrevet til " + rv::nameOf(rvfakt::TRANSFER.FILNAVN)}));
}

// Kari (12), the demo's invoicing person, picks her first assignments, Fjellbakken's (1010) annual
// accounts and bookkeeping, in the window as it opens ("Ta med akto?" "Nei"): each gives a draft of
// its open work in place of the demo's drafts.
TEST_F(DemoRoad, TheInvoicingPersonsFirstAssignmentsGiveDraftsWithTheWindowsDefaults) {
    auto invoicing = startInvoicing(12);
    pick(invoicing, {1001, 1002});
    EXPECT_EQ(rvfakt::PICK.AKTOIMP.clip(), "Nei");
    EXPECT_EQ(records<long>(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { return static_cast<long>(HOD.KUNDE); }),
              (std::vector<long>{1010, 1010}));
    std::vector<long> assignments =
        records<long>(LINJEKAR, LINJEKAR_Fields::KEY_ORDRE, [] { return static_cast<long>(rv::Dec(LIN.OPPDRAG).toInt()); });
    assignments.erase(std::unique(assignments.begin(), assignments.end()), assignments.end());
    EXPECT_EQ(assignments, (std::vector<long>{1001, 1002}));
    EXPECT_EQ(told_, std::vector<std::string>{"ADVARSEL!: Det finnes fakturakladder som blir overskrevet !"});
    EXPECT_EQ(said_, std::vector<std::string>{"Import ferdig: 2 fakturakladder, 3 linjer"});
    window(kInvoicing).menu("Fil|Avslutt");
    EXPECT_TRUE(gone(kInvoicing));
}

// Ola (20) picks his two assignments invoiced on account, Aasen Elektro's annual accounts (1101)
// and Kvam Idrettslag's payroll (1106), in the window as it opens: the run leaves both out and says
// so.
TEST_F(DemoRoad, AnImportWithTheWindowsDefaultsTellsTheAssignmentsItLeftOutForOnAccount) {
    auto invoicing = startInvoicing(20);
    pick(invoicing, {1101, 1106});
    EXPECT_EQ(records<long>(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { return static_cast<long>(HOD.KUNDE); }), std::vector<long>{});
    EXPECT_EQ(told_, std::vector<std::string>{});
    EXPECT_EQ(said_, std::vector<std::string>{"Import ferdig: 0 fakturakladder, 0 linjer. 2 oppdrag med akonto er ikke tatt med"});
    window(kInvoicing).menu("Fil|Avslutt");
    EXPECT_TRUE(gone(kInvoicing));
}

// RV-TIME's customer choice on the demo's customers: a character typed on the list goes into the
// tab's search entry; the entry accepted stands the list on the first customer at or after its
// text, with the focus back on the list, and Enter takes the row shown.
TEST_F(DemoRoad, TheCustomerChoiceLocatesOnItsSearchEntryAndEnterTakesTheRowShown) {
    rvtime::TIME.BEKUNDE = "Kunde";
    GLO.LogAns = 12;
    std::atomic<int> response{-1};
    std::atomic<long> chosen{0};
    r_.start([&] {
        KUNKART.clearRecord();
        GlobalRequest = 4;
        rvtime::VELGKUNDE();
        response = GlobalResponse;
        chosen = KUN.KUNDENUMMER;
    });
    auto w = window("Velg Kunde (kun aktive vises)...");
    ASSERT_TRUE(w.ok()) << r_.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    auto focused = [&] {
        rv::RuntimeLock::Hold lock;
        return w.get()->focus();
    };
    w.key(list, 'F');
    EXPECT_EQ(focused(), w.find("Søk navn: ")) << "the character goes to the search entry";
    EXPECT_EQ(w.shown("Søk navn: "), "F");
    const struct {
        const char *search, *selected;
    } cases[] = {
        {"F", "1010"},    // FJELLBAKKE
        {"FJO", "3070"},  // FJORDKRAFT
        {"N", "3160"},    // NILSEN
        {"NOX", "3260"},  // after every NO: ODEGARD
        {"NO", "1020"},   // NORDLYS
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        w.type("Søk navn: ", c.search);
        EXPECT_EQ(w.selectedCell(list), c.selected);
        EXPECT_EQ(focused(), list);
    }
    w.key(list, rv::ui::key::Enter);
    EXPECT_TRUE(gone("Velg Kunde (kun aktive vises)..."));
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, 1020);
    EXPECT_EQ(told_, std::vector<std::string>{});
}

// Kari (12), the demo's invoicing person, proof-prints her two drafts (Fjellbakken's line
// distributed over two employees, Nordlys' audit), then prints and posts them as the first
// invoices after the history.
TEST_F(DemoRoad, TheDemosOwnDraftsArePrintedPostedAndTransferred) {
    auto invoicing = startInvoicing(12);
    proof(invoicing);
    printAndPost(invoicing);
    const std::vector<Posted> posted{{4, 5, 1010, 1001, "4025.00", "Nei"},
                                     {4, 5, 1010, 1001, "5750.00", "Nei"},
                                     {4, 5, 1010, 1001, "100.00", "Nei"},
                                     {4, 6, 1020, 1003, "12300.00", "Nei"}};
    EXPECT_EQ(journal(4), posted);
    EXPECT_EQ(transferAndEnd(invoicing), 4);
    EXPECT_EQ(transferred(rvfakt::TRANSFER.FILNAVN), sent(posted));
    EXPECT_EQ(journal(4), sent(posted));
    EXPECT_EQ(told_, std::vector<std::string>{});
    EXPECT_EQ(said_, (std::vector<std::string>{"Fakturanr 5\u20136 bokført, journal 4",
                                               lines(rvfakt::TRANSFER.FILNAVN) + " skrevet til " + rv::nameOf(rvfakt::TRANSFER.FILNAVN)}));
}

// An office whose workstations are several machines: the demo office made afresh, moved to a
// PostgreSQL server (a throwaway one of the test's own) as rv-dbcopy moves it, and the road of an
// hour walked there gives the rows, the transfer file's bytes and the printed pages it gives on
// the office of files.
TEST_F(DemoRoad, OnAServerTheRoadOfAnHourGivesWhatItGivesOnFiles) {
    if (const char* shared = std::getenv("REVIKON_PG_TEST"); shared && *shared)
        GTEST_SKIP() << "the road sets an office of files beside the server it moves to";
    const Road files = road();
    ASSERT_EQ(files.posted.size(), 1u) << ::testing::PrintToString(files.told);
    ASSERT_FALSE(files.file.empty());
    ASSERT_FALSE(files.printed.empty());
    ASSERT_NE(files.pdf.front().find("Aasen Elektro"), std::string::npos) << files.pdf.front();
    ASSERT_NE(files.deviation.find("Avviksrapport"), std::string::npos) << files.deviation;
    ASSERT_NE(files.counts.find("Totalt antall:"), std::string::npos) << files.counts;
    ASSERT_EQ(files.cleaned.rfind("1 ", 0), 0u) << files.cleaned;
    ASSERT_FALSE(files.taxYear.empty()) << ::testing::PrintToString(files.told);
    // Both stations' invoices each once, numbered on from the road's, in a journal each.
    EXPECT_EQ(files.atOnceInvoices, (std::set<long>{6, 7, 8})) << ::testing::PrintToString(files.atOnce);
    EXPECT_EQ(files.atOnceJournals.size(), 2u);
    ASSERT_FALSE(files.customers.empty()) << ::testing::PrintToString(files.said) << ::testing::PrintToString(files.told);

    rvtest::ThrowawayServer server;
    ASSERT_TRUE(server.start());
    ::unsetenv("REVIKON_PG_TEST");  // the office's RVSYSTEM.INI names the server, as an office's does
    rv::storage::closeThreadStorage();
    rv::storage::testing::DataFolder folder;  // the working folder from here on
    GLO = {};
    GLOP = {};
    GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
    rvfakt::FAKT = {};
    rvfakt::TRANSFER = {};
    rvfakt::PICK = {};
    rvtime::TIME = {};
    ASSERT_TRUE(rvframe::makeDemoOffice());
    rv::storage::closeThreadStorage();
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"Engine", "PostgreSQL"}, {"Host", server.folder},
                                     {"Name", "postgres"}, {"User", "revikon"}, {"Schema", "demokontoret"}})
        ASSERT_TRUE(rv::putIni("Revikon Database", key, value, GLO.SystemINI.str()));
    std::vector<std::string> report;
    ASSERT_EQ(rv::storage::moveToServer(folder.path(), [&](const std::string& line) { report.push_back(line); }), 0)
        << ::testing::PrintToString(report);
    ASSERT_FALSE(report.empty());
    std::filesystem::remove(rv::joinPath(folder.path(), "revikon.db"));  // only the server holds the tables now
    GLO = {};
    GLOP = {};
    GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");

    const Road served = road();
    EXPECT_EQ(served.posted, files.posted);
    EXPECT_EQ(served.journal, files.journal);
    EXPECT_EQ(served.invoiceOfTheLine, files.invoiceOfTheLine);
    EXPECT_EQ(served.file, files.file);
    EXPECT_EQ(served.customers, files.customers);
    EXPECT_EQ(served.deviation, files.deviation);
    EXPECT_EQ(served.counts, files.counts);
    EXPECT_EQ(served.cleaned, files.cleaned);
    EXPECT_EQ(served.taxYear, files.taxYear);
    EXPECT_EQ(served.atOnce, files.atOnce);
    EXPECT_EQ(served.atOnceInvoices, files.atOnceInvoices);
    EXPECT_EQ(served.atOnceJournals, files.atOnceJournals);
    EXPECT_EQ(served.printed, files.printed);
    EXPECT_EQ(served.pdf, files.pdf);
    EXPECT_EQ(served.said, files.said);
    EXPECT_EQ(served.told, files.told);
    EXPECT_FALSE(std::filesystem::exists(rv::joinPath(folder.path(), "revikon.db"))) << "no table was made beside the server";
}

}  // namespace
