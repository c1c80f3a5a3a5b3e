// The task reports run as a user runs them: the progress window, the preview and its "Skriv ut";
// their pages checked in the page model (texts, places, fonts) over a few tasks, one as a PDF read
// back with pdftotext.
#include "core/tasks/task_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/task_rules.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/ui/headless.h"

namespace rvtasks::reports_test {
namespace {

using namespace rvdb;
using rv::report::Document;
using rv::report::Item;
using rv::report::Page;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

constexpr int32_t kToday = 80000;

std::string day(int fromToday) { return rv::format(rv::Dec(kToday + fromToday), "@d6."); }
constexpr long kKari = 12, kPer = 14;

struct TaskRow {
    long id = 0;
    std::string name;
    long customer = 0;
    long assignment = 0;
    int deadline = 0;  // days from today; 0 none
    std::string priority;
    long responsible = 0, performer = 0, evaluator = 0;
    long methodology = 0;
    long doneBy = 0;
    std::string internal, key;  // TAS:BRUK, TAS:KRITISK
    std::string type1, type2, type3;
    std::string sort;
    int phase = 0;
    long category = 0;
    std::string quantity1, amount1, quantity2, amount2;
    std::string text, doneText, evalText;
    int doneDate = 0, evalDate = 0;  // days from today; 0 none
};

rv::Dec amount(const std::string& text) { return text.empty() ? rv::Dec() : *rv::Dec::parse(text); }

// Two employees, two customers with an assignment each, a category, the firm's task options on.
class TaskReportOffice {
public:
    TaskReportOffice() {
        GLO.Bekunde = "Kunde";
        GLO.LogAns = kKari;
        GLOP.F.BETTY1 = "Område";
        GLOP.F.BETTY2 = "Fagfelt";
        GLOP.F.BETTY3 = "Type";
        firmOptions(true, true, true);
        rvframe::testing::addEmployee(kKari, "Kari Nordmann");
        rvframe::testing::addEmployee(kPer, "Per Hansen");
        customer(100, "Fjord AS");
        customer(200, "Berg AS");
        assignment(1001, 100, "Revisjon 2059");
        assignment(2001, 200, "Rådgivning");
        addRow(TaskKat, [] {
            TKA.ID = 3;
            TKA.NAVN = "Kontroll";
        });
    }
    static void firmOptions(bool types, bool phases, bool budgets) {
        GLOP.F.BRUKTTY1 = GLOP.F.BRUKTTY2 = GLOP.F.BRUKTTY3 = types ? "1" : "";
        GLOP.F.BRUKFASE = phases ? "1" : "";
        GLOP.F.BRUK_BUDSJETT = budgets ? "1" : "0";
    }
    static void customer(long n, const char* name) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = n;
            KUN.KUNDENAVN = name;
        });
    }
    static void assignment(long n, long customer, const char* text) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = n;
            OPP.OPPDRKND = customer;
            OPP.OPPDRAGTXT = text;
        });
    }
    static void methodology(long id, const char* type, const char* active) {
        addRow(Metodikk, [&] {
            MET.ID = id;
            MET.MTYPE = type;
            MET.AKTIV = active;
        });
    }
    static void task(const TaskRow& t) {
        addRow(Task, [&] {
            TAS.ID = t.id;
            TAS.NAVN = t.name;
            TAS.KUNDENR = t.customer;
            TAS.OPPDRAGNR = t.assignment;
            TAS.FRISTDATO = t.deadline == 0 ? 0 : kToday + t.deadline;
            TAS.PRIORITET = t.priority;
            TAS.ANSVNR = t.responsible;
            TAS.AKTIVNR = t.performer;
            TAS.EVALAV = t.evaluator;
            TAS.MET_ID = t.methodology;
            TAS.UTFAV = t.doneBy;
            TAS.BRUK = t.internal;
            TAS.KRITISK = t.key;
            TAS.TTY1_NR = t.type1;
            TAS.TTY2_NR = t.type2;
            TAS.TTY3_NR = t.type3;
            TAS.SORT = t.sort;
            TAS.FASE = t.phase;
            TAS.TKA_ID = t.category;
            TAS.BMENGDE1 = amount(t.quantity1);
            TAS.BBELOP1 = amount(t.amount1);
            TAS.BMENGDE2 = amount(t.quantity2);
            TAS.BBELOP2 = amount(t.amount2);
            TAS.UTFDATO = t.doneDate == 0 ? 0 : kToday + t.doneDate;
            TAS.EVALDATO = t.evalDate == 0 ? 0 : kToday + t.evalDate;
            Task_Record::Tekst = t.text;
            Task_Record::UtfTekst = t.doneText;
            Task_Record::EvalTekst = t.evalText;
        });
    }

private:
    rvframe::testing::Office office_;
};

class TaskReports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
    }
    void TearDown() override { rv::report::setPrintService(nullptr); }

    // Runs a report on a procedure thread of its own to its preview and prints from there; the
    // printed document, or none when no preview came.
    const Document* runToPrint(const std::function<void()>& procedure, const std::string& progress = "Genererer rapport") {
        const size_t before = printer.jobs().size();
        r.start(procedure);
        if (!r.window(progress).ok()) {
            ADD_FAILURE() << r.lastError();
            return nullptr;
        }
        r.advanceClock(5);
        auto preview = r.window("Forhåndsvisning");
        if (!preview.ok()) return nullptr;
        preview.press("Skriv ut");
        r.settle();
        jobs = printer.jobs();
        if (jobs.size() != before + 1) {
            ADD_FAILURE() << jobs.size() - before << " print jobs";
            return nullptr;
        }
        return &jobs.back().document;
    }
    const Document* printTask(long id) {
        return runToPrint([id] {
            GLO.TMP_ID = id;
            TASKRAPP();
            EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero()) << "TASKRAPP takes the id and clears it";
        });
    }
    // The text of the document as PDF, as pdftotext extracts it.
    std::string pdfText(const Document& doc) {
        const std::string pdf = rv::joinPath(rv::workingFolder(), "report.pdf");
        EXPECT_TRUE(rv::report::writePdf(doc, pdf));
        std::string out;
        if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            EXPECT_EQ(pclose(p), 0);
        }
        return out;
    }
    // The first text item that shows `text` (a number without the blanks its picture puts before it).
    static const Item* find(const Page& page, const std::string& text) {
        for (const Item& i : page.items)
            if (i.kind == Item::Kind::Text && i.text.substr(std::min(i.text.find_first_not_of(' '), i.text.size())) == text) return &i;
        return nullptr;
    }
    static void expectAt(const Page& page, const std::string& text, int x, int y) {
        const Item* i = find(page, text);
        ASSERT_NE(i, nullptr) << "\"" << text << "\"";
        EXPECT_EQ(i->rect.x, x) << text;
        EXPECT_EQ(i->rect.y, y) << text;
    }
    static bool has(const Page& page, const std::string& text) { return find(page, text) != nullptr; }

    const rv::FixedNow now{kToday, 4200};
    TaskReportOffice office;
    rv::report::RecordingPrintService printer;
    std::vector<rv::report::RecordingPrintService::Job> jobs;
    Robot r;
};

TaskRow fullTask() {
    TaskRow t;
    t.id = 500;
    t.name = "Avstemme bank";
    t.customer = 100;
    t.assignment = 1001;
    t.deadline = 3;
    t.priority = "M";
    t.responsible = kKari;
    t.performer = kCustomerEmployee;
    t.internal = "1";
    t.key = "1";
    t.type1 = "REV";
    t.type2 = "SKATT";
    t.type3 = "A1";
    t.sort = "010";
    t.phase = 4;
    t.category = 3;
    t.quantity1 = "12.5";
    t.amount1 = "10250";
    t.quantity2 = "3";
    t.amount2 = "1234.56";
    t.text = "Bankkontoene avstemmes mot kontoutskrift.";
    t.doneText = "Avstemt uten avvik.";
    t.doneDate = 1;
    return t;
}

// The task in full at its places: page header at 396, 500, the group header in the body at 396, 1219.
TEST_F(TaskReports, OneTaskInFull) {
    office.task(fullTask());
    const Document* doc = printTask(500);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(doc->orientation, rv::report::Orientation::Portrait);
    const Page& p = doc->pages[0];
    const int hx = 396, hy = 500, bx = 396, by = 1219;
    expectAt(p, "Oppgave", hx, hy);
    expectAt(p, "Avstemme bank", hx, hy + 229);
    expectAt(p, "Prioritet:", hx, hy + 458);
    expectAt(p, "Middels", hx + 521, hy + 458);
    expectAt(p, "Frist:", hx + 1094, hy + 458);
    expectAt(p, day(3), hx + 1406, hy + 458);
    expectAt(p, "Intern", hx + 6042, hy + 458);
    expectAt(p, "Nøkkeloppgave", hx + 6510, hy + 458);
    expectAt(p, "100 Fjord AS / 1001 Revisjon 2059", bx, by);
    expectAt(p, "Sortering::", bx, by + 177);
    expectAt(p, "010", bx + 677, by + 177);
    expectAt(p, "Kontroll", bx + 677, by + 2 * 177);
    expectAt(p, "Kari Nordmann", bx + 677, by + 3 * 177);
    expectAt(p, "KUNDE", bx + 677, by + 4 * 177);
    for (const auto& [name, code, line] : std::vector<std::tuple<std::string, std::string, int>>{
             {"Område", "REV", 1}, {"Fagfelt", "SKATT", 2}, {"Type", "A1", 3}}) {
        expectAt(p, name, bx + 3906, by + line * 177);
        expectAt(p, code, bx + 4688, by + line * 177);
    }
    expectAt(p, "Fase:", bx + 3906, by + 4 * 177);
    expectAt(p, "4", bx + 4688, by + 4 * 177);
    expectAt(p, "Budsjett", bx + 5625, by + 177);
    expectAt(p, "Antall", bx + 6406, by + 177);
    expectAt(p, "Beløp", bx + 7031, by + 177);
    expectAt(p, "Ansvarlig", bx + 5625, by + 2 * 177);
    expectAt(p, "12,50", bx + 6250, by + 2 * 177);
    expectAt(p, "10250,00", bx + 6823, by + 2 * 177);
    expectAt(p, "Utførende", bx + 5625, by + 3 * 177);
    expectAt(p, "3,00", bx + 6250, by + 3 * 177);
    expectAt(p, "1234,56", bx + 6823, by + 3 * 177);
    expectAt(p, "Beskrivelse:", bx, by + 5 * 177);
    expectAt(p, "Utførelse:", bx + 3906, by + 5 * 177);
    expectAt(p, day(1), bx + 4531, by + 5 * 177);
    expectAt(p, "Bankkontoene avstemmes mot kontoutskrift.", bx, by + 6 * 177);
    expectAt(p, "Avstemt uten avvik.", bx + 3906, by + 6 * 177);
    expectAt(p, day(0), 396 + 6250, 10875);
    expectAt(p, "Side    1", 396 + 6771, 10875);

    // Fonts: Arial throughout, 8 pt unless the layout says otherwise.
    struct FontCase {
        const char* text;
        int size;
        bool bold, underline;
    };
    for (const FontCase& c : std::vector<FontCase>{{"Oppgave", 12, true, false},
                                                    {"Avstemme bank", 10, true, false},
                                                    {"Middels", 8, false, false},
                                                    {"Nøkkeloppgave", 8, true, false},
                                                    {"100 Fjord AS / 1001 Revisjon 2059", 8, true, false},
                                                    {"Budsjett", 8, true, true},
                                                    {"Antall", 8, true, false},
                                                    {"12,50", 8, false, false},
                                                    {"Kari Nordmann", 8, false, false}}) {
        const Item* i = find(p, c.text);
        ASSERT_NE(i, nullptr) << c.text;
        EXPECT_EQ(i->font.name, "Arial") << c.text;
        EXPECT_EQ(i->font.size, c.size) << c.text;
        EXPECT_EQ(i->font.bold, c.bold) << c.text;
        EXPECT_EQ(i->font.underline, c.underline) << c.text;
    }
    EXPECT_EQ(find(p, "12,50")->align, rv::report::Align::Right);
    EXPECT_EQ(p.findText("Nøkkeloppgave")->align, rv::report::Align::Right);

    const std::string pdf = pdfText(*doc);
    for (const char* t : {"Avstemme bank", "100 Fjord AS / 1001 Revisjon 2059", "Nøkkeloppgave", "1234,56"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf;
    EXPECT_TRUE(std::regex_search(pdf, std::regex(day(0) + " +Side +1"))) << pdf;
}

// The first line of the group header: blank without a customer, the customer part alone without an
// assignment, both parts otherwise.
TEST_F(TaskReports, TheCustomerAndAssignmentLine) {
    struct Case {
        long customer, assignment;
        const char* line;  // "" none
    };
    long id = 600;
    for (const Case& c : std::vector<Case>{{0, 0, ""}, {0, 1001, ""}, {100, 0, "100 Fjord AS"},
                                           {200, 2001, "200 Berg AS / 2001 Rådgivning"}, {300, 3001, "300  / 3001"}}) {
        SCOPED_TRACE(c.line);
        TaskRow t = fullTask();
        t.id = ++id;
        t.customer = c.customer;
        t.assignment = c.assignment;
        office.task(t);
        const Document* doc = printTask(id);
        ASSERT_NE(doc, nullptr);
        const Page& p = doc->pages[0];
        const Item* below = p.findText("Sortering::");
        ASSERT_NE(below, nullptr);
        std::string first;
        for (const Item& i : p.items)
            if (i.kind == Item::Kind::Text && i.rect.y == below->rect.y - 177 && i.rect.x == 396) first = i.text;
        EXPECT_EQ(first, c.line);
    }
}

// With the firm's phase, budget or task-type options off, neither captions nor values print.
TEST_F(TaskReports, TheFirmsOptionsHideTheirFields) {
    office.task(fullTask());
    struct Case {
        bool types, phases, budgets;
    };
    const V typeTexts{"Område", "REV", "Fagfelt", "SKATT", "Type", "A1"};
    const V phaseTexts{"Fase:", "4"};
    const V budgetTexts{"Budsjett", "Antall", "Beløp", "Ansvarlig", "Utførende", "12,50", "10250,00", "3,00", "1234,56"};
    for (const Case& c : std::vector<Case>{{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false},
                                           {false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.types) + std::to_string(c.phases) + std::to_string(c.budgets));
        TaskReportOffice::firmOptions(c.types, c.phases, c.budgets);
        const Document* doc = printTask(500);
        ASSERT_NE(doc, nullptr);
        const Page& p = doc->pages[0];
        for (const std::string& t : typeTexts) EXPECT_EQ(has(p, t), c.types) << t;
        for (const std::string& t : phaseTexts) EXPECT_EQ(has(p, t), c.phases) << t;
        for (const std::string& t : budgetTexts) EXPECT_EQ(has(p, t), c.budgets) << t;
        EXPECT_TRUE(has(p, "Kari Nordmann"));
    }
}

// The priority's text, and the names of the responsible and the performer: blank for 0, the
// customer term in capitals for the customer, the employee's name, blank for one not stored.
TEST_F(TaskReports, PriorityAndNames) {
    struct Case {
        const char* priority;
        const char* text;
        long person;
        const char* name;  // "" blank
    };
    long id = 700;
    for (const Case& c : std::vector<Case>{{"H", "Høy", kKari, "Kari Nordmann"},
                                           {"M", "Middels", kPer, "Per Hansen"},
                                           {"L", "Lav", kCustomerEmployee, "KUNDE"},
                                           {"", "Ingen", 0, ""},
                                           {"X", "Ingen", 77, ""}}) {
        SCOPED_TRACE(c.text + std::string(" ") + c.name);
        TaskRow t = fullTask();
        t.id = ++id;
        t.priority = c.priority;
        t.responsible = t.performer = c.person;
        office.task(t);
        const Document* doc = printTask(id);
        ASSERT_NE(doc, nullptr);
        const Page& p = doc->pages[0];
        const Item* priority = p.findText("Prioritet:");
        ASSERT_NE(priority, nullptr);
        std::string shownPriority, responsible, performer;
        for (const Item& i : p.items) {
            if (i.kind != Item::Kind::Text) continue;
            if (i.rect.y == priority->rect.y && i.rect.x == 396 + 521) shownPriority = i.text;
            if (i.rect.y == 1219 + 3 * 177 && i.rect.x == 396 + 677) responsible = i.text;
            if (i.rect.y == 1219 + 4 * 177 && i.rect.x == 396 + 677) performer = i.text;
        }
        EXPECT_EQ(shownPriority, c.text);
        EXPECT_EQ(responsible, c.name);
        EXPECT_EQ(performer, c.name);
    }
}

// An id that matches no task, and no id: nothing is shown and nothing said.
TEST_F(TaskReports, NoSuchTaskShowsNothing) {
    office.task(fullTask());
    for (long id : {0L, 501L}) {
        const size_t before = printer.jobs().size();
        r.start([id] {
            GLO.TMP_ID = id;
            TASKRAPP();
        });
        r.advanceClock(5);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(printer.jobs().size(), before);
    }
}

}  // namespace
}  // namespace rvtasks::reports_test
