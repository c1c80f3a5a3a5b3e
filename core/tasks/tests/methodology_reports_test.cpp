// The methodology reports, run as the user runs them: the dialog "Skriv metodikk", the fill's
// progress window, the report's and the preview; the selection as a table, the phase marks, the
// pages of the three layouts in the page model (texts, places, fonts), one of them as a PDF read
// back with pdftotext, and the work table gone on every way a run ends.
#include "core/tasks/methodology_reports.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/tasks/register.h"
#include "core/tasks/tests/methodology_rows.h"
#include "core/tasks/work_table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"

namespace rvtasks::metreport_test {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rv::report::Document;
using rv::report::Item;
using rv::report::Page;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;

const int32_t kToday = rv::makeDate(4, 3, 2024);
const int32_t kDue = rv::makeDate(15, 3, 2024), kDone = rv::makeDate(1, 3, 2024);

struct TaskRow {
    long id, tn1, tn2, tn3;
    const char* name;
    const char* sort;
    int phase = 0;
    long doneBy = 0;
    long performer = 0;
    const char* internal = "";
    const char* key = "";
    const char* type1 = "";
    long met = 1;
};

// Special methodology 1 "Revisjon 2024" of customer 500 and assignment 700: heading 11
// "Planlegging" (with 21 "Risiko" and 31 "Vesentlighet" below it) and heading 12 "Avslutning";
// general methodology 2 with one task.
const std::vector<TaskRow> kTasks = {
    {101, 0, 0, 0, "Oppstartsmøte", "1", 1, 12, 12},
    {102, 11, 0, 0, "Engasjementsbrev", "1", 3, 0, 999888777},
    {103, 11, 0, 0, "Uavhengighet", "2", 3, 13, 13, "1"},
    {104, 11, 21, 0, "Risikovurdering", "1", 5, 0, 13, "", "1", "K1"},
    {105, 11, 21, 31, "Beregne vesentlighet", "1", 14, 0, 12},
    {106, 12, 0, 0, "Kontroll", "1", 0, 13, 13},
    {201, 0, 0, 0, "Malgjennomgang", "1", 0, 0, 0, "", "", "", 2},
};

class MetOffice : public rvframe::testing::Office {
public:
    rv::FixedNow now{kToday, 100};
    MetOffice() {
        GLO.LogAns = 12;
        GLO.Bekunde = "Klient";
        GLOP.F.BETTY1 = "Fagområde";
        GLOP.F.BRUKTTY1 = "1";
        GLOP.F.BRUKFASE = "1";
        fs::create_directories(userFolder());
        GLO.UserTmpDir = userFolder() + "/";
        rvframe::testing::addEmployee(12, "Ola Hansen");
        rvframe::testing::addEmployee(13, "Kari Nilsen");
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 500;
            KUN.KUNDENAVN = "Fjordtre AS";
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = 700;
            OPP.OPPDRAGTXT = "Årsoppgjør 2024";
        });
        addRow(Metodikk, [] {
            MET.ID = 1;
            MET.MTYPE = "S";
            MET.NAVN = "Revisjon 2024";
            MET.KUNDENR = 500;
            MET.OPPDRAGNR = 700;
            Metodikk_Record::Tekst = "Plan for revisjonen";
        });
        rvtasks::testing::addMethodology(2, "G", 12);
        heading(TaskN1, 11, 0, "Planlegging", "1", "Forberedelser");
        heading(TaskN1, 12, 0, "Avslutning", "2", "");
        heading(TaskN2, 21, 11, "Risiko", "1", "");
        heading(TaskN3, 31, 21, "Vesentlighet", "1", "");
        for (const TaskRow& t : kTasks) task(t);
        addRow(TaskTyp1, [] {
            TTY1.NR = "K1";
            TTY1.NAVN = "Kontroll";
        });
    }
    std::string userFolder() const { return path("systmp/U12"); }
    std::vector<std::string> leftInUserFolder() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(userFolder())) out.push_back(e.path().filename().string());
        return out;
    }
    void heading(const rv::storage::TableRef& table, int id, int parent, const char* name, const char* sort, const char* text) {
        rvtasks::testing::addHeading(table, id, 1, parent);
        rvint::TableUse use{table};
        auto& t = table.table();
        t.clearRecord();
        rvforms::setFieldNumber(t, t.def().fieldIndex("ID"), rv::Dec(id));
        ASSERT_EQ(t.get(0), 0);
        rvforms::setFieldText(t, t.def().fieldIndex("NAVN"), name);
        rvforms::setFieldText(t, t.def().fieldIndex("SORT"), sort);
        t.memo(0) = text;
        ASSERT_EQ(t.put(), 0);
    }
    static void task(const TaskRow& r) {
        addRow(Task, [&] { fillTask(r); });
    }
    // The buffer TAS as the task is stored.
    static void fillTask(const TaskRow& r) {
        {
            TAS.ID = r.id;
            TAS.MET_ID = r.met;
            TAS.TN1_ID = r.tn1;
            TAS.TN2_ID = r.tn2;
            TAS.TN3_ID = r.tn3;
            TAS.NAVN = r.name;
            TAS.SORT = r.sort;
            TAS.FASE = r.phase;
            TAS.UTFAV = r.doneBy;
            TAS.UTFDATO = r.doneBy ? kDone : 0;
            TAS.AKTIVNR = r.performer;
            TAS.BRUK = r.internal;
            TAS.KRITISK = r.key;
            TAS.TTY1_NR = r.type1;
            TAS.FRISTDATO = kDue;
            TAS.KUNDENR = r.met == 1 ? 500 : 0;
            TAS.OPPDRAGNR = r.met == 1 ? 700 : 0;
            Task_Record::Tekst = "Tekst " + std::to_string(r.id);
            if (r.id == 106) {
                TAS.ANSVNR = 12;
                TAS.EVALAV = 999888777;
                TAS.EVALDATO = kToday;
                Task_Record::UtfTekst = "Gjort som planlagt";
                Task_Record::EvalTekst = "Bra";
            }
        }
    }
};

MethodologyReportChoice choice(const char* kind = "S", const char* report = "O") {
    MethodologyReportChoice c;
    c.met = rv::Dec(kind[0] == 'G' ? 2 : 1);
    c.kind = kind;
    c.level = "1";
    c.report = report;
    return c;
}

class MethodologyReports : public ::testing::Test {
protected:
    void SetUp() override { registerProcedures(); }
    void TearDown() override { rv::clearFaults(); }

    // Runs the fill of `c` on a procedure thread; true when the preview stood and was printed.
    bool runFill(const MethodologyReportChoice& c, void (*fillProcedure)()) {
        r.start([c, fillProcedure] {
            METRAPVALG = c;
            fillProcedure();
        });
        return throughPreview();
    }
    // The fill's window, the report's and the preview, printed from there.
    bool throughPreview() {
        if (!r.window("Processing Records").ok()) return false;
        r.advanceClock(5);
        if (!printed.print(r)) return false;
        doc = printed.document();  // what document() and page() show
        return true;
    }
    const Document& document() const { return doc; }
    const Page& page() {
        static const Page none;
        const Document& d = document();
        return d.pages.empty() ? none : d.pages[0];
    }
    static void expectAt(const Page& p, const std::string& text, int x, int y, int size, bool bold = false) {
        const Item* i = p.findText(text);
        ASSERT_NE(i, nullptr) << "\"" << text << "\"";
        EXPECT_EQ(i->rect.x, x) << text;
        EXPECT_EQ(i->rect.y, y) << text;
        EXPECT_EQ(i->font.name, "Arial") << text;
        EXPECT_EQ(i->font.size, size) << text;
        EXPECT_EQ(i->font.bold, bold) << text;
    }
    // The texts of the document that are one of `of`, in their order.
    static std::vector<std::string> inOrder(const Document& d, const std::set<std::string>& of) {
        std::vector<std::string> out;
        for (const Page& p : d.pages)
            for (const std::string& t : p.texts())
                if (of.count(t)) out.push_back(t);
        return out;
    }

    MetOffice o;
    rv::report::testing::Printed printed;
    Document doc;
    Robot r;
};

// The selection's conditions over the tasks of methodology 1, each case a change of the defaults.
TEST_F(MethodologyReports, TheSelectionTakesTheTasksOfTheNodeAndTheChoices) {
    struct Case {
        const char* what;
        std::function<void(MethodologyReportChoice&)> set;
        std::vector<long> taken;
    };
    const std::vector<Case> cases = {
        {"defaults leave out internal tasks", [](auto&) {}, {101, 102, 104, 105, 106}},
        {"methodology, no sub-levels", [](auto& c) { c.underLevels = ""; }, {101}},
        {"level 2 with sub-levels", [](auto& c) { c.level = "2", c.tn1 = rv::Dec(11); }, {102, 104, 105}},
        {"level 2 without", [](auto& c) { c.level = "2", c.tn1 = rv::Dec(11), c.underLevels = ""; }, {102}},
        {"level 4 without", [](auto& c) { c.level = "4", c.tn1 = rv::Dec(11), c.tn2 = rv::Dec(21), c.tn3 = rv::Dec(31), c.underLevels = ""; }, {105}},
        {"internal too", [](auto& c) { c.internal = "1"; }, {101, 102, 103, 104, 105, 106}},
        {"key tasks", [](auto& c) { c.keyOnly = "1"; }, {104}},
        {"type code", [](auto& c) { c.types[0] = "K1"; }, {104}},
        {"unknown type code", [](auto& c) { c.types[0] = "ZZ"; }, {}},
        {"unfinished", [](auto& c) { c.tasks = "U"; }, {102, 104, 105}},
        {"done", [](auto& c) { c.tasks = "F", c.internal = "1"; }, {101, 103, 106}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MethodologyReportChoice c = choice();
        k.set(c);
        std::vector<long> taken;
        for (const TaskRow& t : kTasks) {
            if (t.met != 1) continue;
            Task.table().clearRecord();
            MetOffice::fillTask(t);
            if (methodologyTaskSelected(c)) taken.push_back(t.id);
        }
        EXPECT_EQ(taken, k.taken);
    }
}

TEST_F(MethodologyReports, APhaseCellCombinesMarksWhateverTheirOrder) {
    const struct {
        const char *cell, *mark, *result;
    } table[] = {{"", "J", "J"}, {"", "N", "N"}, {"J", "J", "J"}, {"J", "N", "D"},
                 {"N", "J", "D"}, {"N", "N", "N"}, {"D", "J", "D"}, {"D", "N", "D"}};
    for (const auto& t : table) EXPECT_EQ(combinedPhaseMark(t.cell, t.mark), t.result) << t.cell << "+" << t.mark;
    for (const auto& order : {std::vector<std::string>{"J", "N", "J"}, {"N", "J", "J"}, {"J", "J", "N"}}) {
        std::string cell;
        for (const std::string& m : order) cell = combinedPhaseMark(cell, m);
        EXPECT_EQ(cell, "D");
    }
}

// RAPMET of a special methodology: the frame, the captions of kind "S", the headings with their
// paths, the customer as performer, the done date; Arial at the places the layout gives.
TEST_F(MethodologyReports, TheTaskListOfASpecialMethodology) {
    ASSERT_TRUE(runFill(choice(), RAPMETPROC)) << r.lastError();
    const Page& p = page();
    EXPECT_EQ(document().orientation, rv::report::Orientation::Portrait);
    expectAt(p, "Spesiell metodikk: Revisjon 2024", 396, 500, 12, true);
    expectAt(p, "Fjordtre AS", 396, 708, 8);
    expectAt(p, "Årsoppgjør 2024", 396 + 1875, 708, 8);
    expectAt(p, "Frist", 396 + 990, 917, 8, true);
    EXPECT_EQ(p.findText("Frist")->align, rv::report::Align::Right);
    expectAt(p, "Oppgave", 396 + 1615, 917, 8, true);
    expectAt(p, "Utføres av", 396 + 4896, 917, 8, true);
    expectAt(p, "Utført", 396 + 990, 1073, 8);
    expectAt(p, "Plan for revisjonen", 396, 1260, 8);
    // The task directly under the methodology follows its text: no header of a heading it lacks.
    expectAt(p, "Oppstartsmøte", 396 + 1615, 1260 + 208 + 52, 8, true);
    const Item* heading = p.findText("Planlegging");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->rect.x, 396);
    EXPECT_TRUE(heading->font.underline);
    EXPECT_EQ(heading->font.size, 12);
    EXPECT_EQ(p.findText("Forberedelser")->rect.y, heading->rect.y + 313 - 52);
    EXPECT_TRUE(p.findText("Forberedelser")->font.italic);
    const Item* risk = p.findText("Risiko");
    ASSERT_NE(risk, nullptr);
    EXPECT_EQ(risk->rect.x, 396 + 417);
    EXPECT_TRUE(risk->font.italic && risk->font.bold);
    EXPECT_EQ(p.findText("Vesentlighet")->rect.x, 396 + 833);
    // The heading path: the level-1 name under a level-2 heading, both names under a level-3 one.
    std::vector<const Item*> paths;
    for (const Item& i : p.items)
        if (i.text == "Planlegging" && &i != heading) paths.push_back(&i);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0]->rect.x, 396 + 417);
    EXPECT_EQ(paths[1]->rect.x, 396 + 833);
    EXPECT_EQ(p.findText("Risiko") != nullptr, true);
    const Item* task = p.findText("Engasjementsbrev");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->rect.x, 396 + 1615);
    EXPECT_TRUE(task->font.bold);
    const Item* customer = p.findText("KLIENT");
    ASSERT_NE(customer, nullptr) << "the customer as performer";
    EXPECT_EQ(customer->rect.x, 396 + 4896);
    EXPECT_EQ(customer->rect.y, task->rect.y);
    EXPECT_NE(p.findText("Ola Hansen"), nullptr);
    EXPECT_NE(p.findText("15.03.2024"), nullptr);
    EXPECT_NE(p.findText("01.03.2024"), nullptr);
    EXPECT_NE(p.findText("Tekst 102"), nullptr);
    EXPECT_EQ(p.findText("Uavhengighet"), nullptr) << "internal";
    expectAt(p, "04.03.2024", 385 + 6250, 10875, 8);
    const Item* side = p.findText("Side 1");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->align, rv::report::Align::Right);
    EXPECT_EQ(inOrder(document(), {"Oppstartsmøte", "Engasjementsbrev", "Risikovurdering", "Beregne vesentlighet", "Kontroll"}),
              (std::vector<std::string>{"Oppstartsmøte", "Engasjementsbrev", "Risikovurdering", "Beregne vesentlighet", "Kontroll"}));
    EXPECT_TRUE(o.leftInUserFolder().empty());
}

// The three titles and captions by kind and choice: a general methodology prints no variable
// captions and no names; "Vedlegg til avtale" empties "Utført" and still prints the done dates.
TEST_F(MethodologyReports, TitlesAndCaptionsFollowKindAndChoice) {
    struct Case {
        const char *kind, *report, *title;
        bool captions, doneCaption, names;
    } cases[] = {
        {"G", "O", "Generell metodikk: Metodikk 2", false, false, false},
        {"S", "A", "Vedlegg til avtale", true, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        ASSERT_TRUE(runFill(choice(k.kind, k.report), RAPMETPROC)) << r.lastError();
        const Page& p = page();
        EXPECT_NE(p.findText(k.title), nullptr);
        EXPECT_EQ(p.findText("Frist") != nullptr, k.captions);
        EXPECT_EQ(p.findText("Utføres av") != nullptr, k.captions);
        EXPECT_EQ(p.findText("Utført") != nullptr, k.doneCaption);
        EXPECT_EQ(p.findText("Ola Hansen") != nullptr, k.names);
        if (k.kind[0] == 'S') {
            EXPECT_NE(p.findText("01.03.2024"), nullptr);
        }
    }
}

// RAPMET2: landscape, the execution and evaluation beside the task, the responsible and the
// evaluator by name; the headings not indented.
TEST_F(MethodologyReports, TheTaskListWithExecutionAndEvaluation) {
    MethodologyReportChoice c = choice("S", "G");
    c.level = "2";
    c.tn1 = rv::Dec(12);
    ASSERT_TRUE(runFill(c, RAPMETPROC)) << r.lastError();
    const Page& p = page();
    EXPECT_EQ(document().orientation, rv::report::Orientation::Landscape);
    expectAt(p, "Spesiell metodikk: Revisjon 2024", 365, 365, 12, true);
    expectAt(p, "Utførelse", 365 + 4302, 365 + 417, 8, true);
    expectAt(p, "Evaluering", 365 + 7583, 365 + 417, 8, true);
    expectAt(p, "Ansvarlig", 365 + 990, 365 + 573, 8);
    expectAt(p, "Evaluert av", 365 + 8250, 365 + 573, 8, true);
    const Item* heading = p.findText("Avslutning");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->rect.x, 385);
    const Item* task = p.findText("Kontroll");
    ASSERT_NE(task, nullptr);
    const int y = task->rect.y - 52;
    expectAt(p, "Kontroll", 385 + 938, y + 52, 8, true);
    expectAt(p, "Ola Hansen", 385 + 938, y + 208, 8);
    expectAt(p, "Kari Nilsen", 385 + 4896, y + 198, 8, true);
    expectAt(p, "Gjort som planlagt", 385 + 4271, y + 365, 8);
    expectAt(p, "04.03.2024", 385 + 7552, y + 208, 8);
    expectAt(p, "KLIENT", 385 + 8229, y + 208, 8, true);
    expectAt(p, "Bra", 385 + 7552, y + 365, 8);
    EXPECT_TRUE(p.findText("Bra")->font.italic);
    expectAt(p, "Side 1", 385 + 10260, 7573, 8);
}

// RAPMET3: one row per position holding phased tasks and the rows above it; J, N and D in the
// phase columns; a phase above 13 leaves its rows without a mark; a task of phase 0 no row; the
// page header with the methodology's customer and assignment.
TEST_F(MethodologyReports, ThePhaseOverview) {
    MetOffice::task({107, 11, 0, 0, "Rapportering", "3", 3, 0, 12});  // with 102 (not done): N
    MetOffice::task({108, 11, 0, 0, "Signering", "4", 5, 12, 12});    // phase 5 done: J
    MetOffice::task({109, 11, 0, 0, "Arkivering", "5", 5, 0, 12});    // with 108: D
    o.heading(TaskN2, 22, 12, "Rapport", "1", "");                   // heading 12's only phased task below it
    MetOffice::task({111, 12, 22, 0, "Revisjonsberetning", "1", 2, 0, 12});
    MethodologyReportChoice c = choice("S", "V");
    ASSERT_TRUE(runFill(c, RAPMETPROC2)) << r.lastError();
    const Page& p = page();
    expectAt(p, "Oversikt metodikk: Revisjon 2024", 396, 500, 12, true);
    expectAt(p, "Fjordtre AS", 396, 708, 8);
    expectAt(p, "Årsoppgjør 2024", 396 + 1875, 708, 8);
    expectAt(p, " 1", 396 + 3438, 1021, 10, true);
    expectAt(p, "13", 396 + 7292, 1021, 10, true);
    // Rows: the methodology (101 at phase 1, done), heading 11 (phases 3 and 5), heading 21
    // (104 at phase 5, not done), heading 31 (phase 14: no mark); heading 12, whose own task has
    // phase 0, empty above heading 22.
    struct Row {
        const char* label;
        int x;
        std::vector<std::pair<int, std::string>> marks;
    } rows[] = {{"Revisjon 2024", 0, {{1, "J"}}},
                {"Planlegging", 0, {{3, "N"}, {5, "D"}}},
                {"Risiko", 104, {{5, "N"}}},
                {"Vesentlighet", 208, {}},
                {"Avslutning", 0, {}},
                {"Rapport", 104, {{2, "N"}}}};
    static const int phaseX[] = {3438, 3760, 4083, 4406, 4729, 5052, 5375, 5698, 6021, 6344, 6667, 6990, 7292};
    int lastY = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Item* label = nullptr;
        for (const Item& i : p.items)
            if (i.text == row.label && i.rect.y > 1260 - 1) label = &i;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->rect.x, 396 + row.x);
        EXPECT_GT(label->rect.y, lastY);
        lastY = label->rect.y;
        std::vector<std::pair<int, std::string>> marks;
        for (const Item& i : p.items)
            if (i.rect.y == label->rect.y && (i.text == "J" || i.text == "N" || i.text == "D"))
                for (int n = 0; n < 13; ++n)
                    if (i.rect.x == 396 + phaseX[n] + 104) marks.emplace_back(n + 1, i.text);
        EXPECT_EQ(marks, row.marks);
    }
    EXPECT_EQ(p.findText("Kontroll"), nullptr);
}

// Two level-1 headings with the same sort text: each prints under its own header, in the order of
// their ids, its tasks beneath it.
TEST_F(MethodologyReports, HeadingsWithOneSortTextPrintUnderTheirOwnHeaders) {
    o.heading(TaskN1, 13, 0, "Avslutning B", "2", "");
    MetOffice::task({110, 13, 0, 0, "Oppgave B", "0", 0, 0, 12});  // sorted before 106 by its own text
    MethodologyReportChoice c = choice();
    ASSERT_TRUE(runFill(c, RAPMETPROC)) << r.lastError();
    EXPECT_EQ(inOrder(document(), {"Avslutning", "Kontroll", "Avslutning B", "Oppgave B"}),
              (std::vector<std::string>{"Avslutning", "Kontroll", "Avslutning B", "Oppgave B"}));
}

// The dialog: the defaults, what kind "G" and the firm's options hide, the type code with its
// picker, and OK running the chosen report with the context taken and cleared.
TEST_F(MethodologyReports, TheDialogTakesTheContextAndHidesByKindAndFirm) {
    struct Case {
        const char* kind;
        const char* phases;
        const char* type1;
    } cases[] = {{"S", "1", "1"}, {"G", "", ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        GLOP.F.BRUKFASE = k.phases;
        GLOP.F.BRUKTTY1 = k.type1;
        static MethodologyReportChoice seen;
        static bool cleared = false;
        const std::string kind = k.kind;
        r.start([kind] {
            GLO.TMP_ID = kind == "G" ? 2 : 1;
            GLO.TMP_ID_1 = kind == "G" ? 0 : 11;
            GLO.TMP_S2 = kind;
            rvframe::TMP_S1 = kind == "G" ? "1" : "2";
            RAPMETWIN();
            seen = METRAPVALG;
        });
        auto w = r.window("Skriv metodikk");
        ASSERT_TRUE(w.ok()) << r.lastError();
        r.settle();
        {
            rv::RuntimeLock::Hold lock;
            cleared = GLO.TMP_ID == 0 && GLO.TMP_ID_1 == 0 && GLO.TMP_S2.clip().empty();
        }
        EXPECT_TRUE(cleared);
        EXPECT_EQ(w.get()->focus(), w.find("Vis undernivåer"));
        EXPECT_EQ(w.visible(w.findKind(ControlKind::Option, 1)), kind == "S") << "Alle, Uferdige, Utførte";
        EXPECT_EQ(w.visible(w.findKind(ControlKind::Option, 2)), kind == "S") << "Type rapport";
        EXPECT_EQ(w.visible("Oversikt faser"), kind == "S");
        rv::ui::Control* code = w.findKind(ControlKind::Entry, 1);
        EXPECT_EQ(w.visible(code), kind == "S");
        if (kind == "S") {
            w.type(code, "ZZ");
            auto picker = r.window("Fagområde");
            ASSERT_TRUE(picker.ok()) << r.lastError();
            picker.close();
            r.settle();
            EXPECT_EQ(w.shown(code), "ZZ");
            EXPECT_EQ(w.get()->focus(), code);
            w.type(code, "K1");
            EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 2)), "Kontroll");
            w.choose("Oppgaver inkl. utførelse og evaluering");
        }
        w.press("OK");
        ASSERT_TRUE(throughPreview()) << r.lastError();
        r.settle();
        EXPECT_EQ(seen.met, rv::Dec(kind == "G" ? 2 : 1));
        EXPECT_EQ(seen.tn1, rv::Dec(kind == "G" ? 0 : 11));
        EXPECT_EQ(seen.level, kind == "G" ? "1" : "2");
        EXPECT_EQ(seen.report, kind == "S" ? "G" : "O");
        EXPECT_EQ(seen.types[0], kind == "S" ? "K1" : "");
        EXPECT_EQ(document().orientation, kind == "S" ? rv::report::Orientation::Landscape : rv::report::Orientation::Portrait);
    }
}

// Every way a run ends leaves no work table: done, "Avbryt" in the fill (nothing shown), "Avbryt"
// in the report, nothing selected (nothing shown, nothing told), a read error in the report's rows
// or in the fill's tasks.
TEST_F(MethodologyReports, TheWorkTableIsGoneHoweverTheRunEnds) {
    enum class End { Done, CancelFill, CancelReport, Empty, ReadError, FillReadError };
    for (End end : {End::Done, End::CancelFill, End::CancelReport, End::Empty, End::ReadError, End::FillReadError}) {
        SCOPED_TRACE(static_cast<int>(end));
        MethodologyReportChoice c = choice();
        if (end == End::Empty) c.types[0] = "ZZ";
        if (end == End::ReadError) rv::setFault(kWorkTableReadFault, rv::FaultAction::Fail, 2);
        if (end == End::FillReadError) rv::setFault(kMethodologyFillReadFault, rv::FaultAction::Fail, 2);
        const size_t before = printed.jobs();
        r.start([c] {
            METRAPVALG = c;
            RAPMETPROC();
        });
        if (end == End::Done) {
            EXPECT_TRUE(throughPreview()) << r.lastError();
        } else if (end == End::CancelFill) {
            r.window("Processing Records").press("Avbryt");
        } else if (end == End::CancelReport) {
            ASSERT_TRUE(r.window("Processing Records").ok());
            r.advanceClock(5);
            r.window("Genererer rapport").press("Avbryt");
        } else if (end == End::ReadError || end == End::FillReadError) {
            // Told with the table's name; the reading ends there, the rows read so far shown.
            ASSERT_TRUE(r.window("Processing Records").ok());
            r.advanceClock(1);
            if (end == End::ReadError) {
                ASSERT_TRUE(r.window("Genererer rapport").ok());
                r.advanceClock(1);
            }
            auto warning = r.nextMessage();
            ASSERT_TRUE(warning.ok());
            EXPECT_NE(warning.text().find(end == End::ReadError ? "Tansatt" : "Metodikk"), std::string::npos) << warning.text();
            warning.answer(rv::ui::button::Ok);
            if (end == End::FillReadError) {
                ASSERT_TRUE(r.window("Genererer rapport").ok());
                r.advanceClock(1);
            }
            auto preview = r.window("Forhåndsvisning");
            ASSERT_TRUE(preview.ok()) << "the rows read before the error";
            preview.press("Lukk");
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(r.openWindows(), std::vector<std::string>{});
        if (end != End::Done) {
            EXPECT_EQ(printed.jobs(), before);
        }
        EXPECT_TRUE(o.leftInUserFolder().empty());
        rv::clearFaults();
    }
}

// Two runs at once, on two threads of one process, use two tables: each reads back its own rows.
TEST_F(MethodologyReports, TwoRunsOnTwoThreadsUseTwoTables) {
    std::barrier both(2);
    std::string folders[2];
    int rows[2] = {0, 0};
    auto runOn = [&](int n) {
        WorkTableRun run;
        ASSERT_TRUE(run.ok());
        folders[n] = run.folder();
        for (int i = 0; i <= n; ++i) {
            TMP_TAS.table().clearRecord();
            TTAS.ID = run.nextId();
            TMP_TAS.table().add();
        }
        both.arrive_and_wait();  // both tables stand and hold their rows
        rows[n] = run.rows();
        both.arrive_and_wait();
        rv::storage::closeThreadStorage();
    };
    std::thread a(runOn, 0), b(runOn, 1);
    a.join();
    b.join();
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 2);
    EXPECT_TRUE(o.leftInUserFolder().empty());
}

// And in two processes of one user (one work folder): the other process's table stands beside this
// one's, and each process's goes with its run.
TEST_F(MethodologyReports, TwoRunsInTwoProcessesOfOneUserUseTwoTables) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 1;
        {
            WorkTableRun run;
            TMP_TAS.table().clearRecord();
            TTAS.ID = run.nextId();
            if (run.ok() && TMP_TAS.table().add() == 0 && run.rows() == 1) code = 0;
            (void)!::write(ready[1], run.folder().c_str(), run.folder().size() + 1);
            char c;
            (void)!::read(done[0], &c, 1);
            if (run.rows() != 1) code = 1;
        }
        ::_exit(code);
    }
    char other[512] = {};
    ASSERT_GT(::read(ready[0], other, sizeof other - 1), 0);
    {
        WorkTableRun run;
        ASSERT_TRUE(run.ok());
        EXPECT_NE(run.folder(), std::string(other));
        EXPECT_TRUE(fs::exists(other));
        EXPECT_EQ(run.rows(), 0);
        (void)!::write(done[1], "x", 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(o.leftInUserFolder().empty());
}

// A process killed in the middle of its run leaves its folder; the next run of the user removes it.
TEST_F(MethodologyReports, AKilledRunsTableGoesWithTheNextRun) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WorkTableRun run;
        TMP_TAS.table().clearRecord();
        TTAS.ID = run.nextId();
        run.add();
        (void)!::write(ready[1], run.folder().c_str(), run.folder().size() + 1);
        ::kill(::getpid(), SIGKILL);
    }
    char dead[512] = {};
    ASSERT_GT(::read(ready[0], dead, sizeof dead - 1), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(dead));
    {
        WorkTableRun run;
        ASSERT_TRUE(run.ok());
        EXPECT_FALSE(fs::exists(dead));
    }
    EXPECT_TRUE(o.leftInUserFolder().empty());
}

// The task list as a PDF: its text read back with pdftotext.
TEST_F(MethodologyReports, TheTaskListAsAPdf) {
    ASSERT_TRUE(runFill(choice(), RAPMETPROC)) << r.lastError();
    const std::string text = printed.pdfText();
    for (const char* t : {"Spesiell metodikk: Revisjon 2024", "Planlegging", "Engasjementsbrev", "KLIENT", "Utføres av", "Side 1"})
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    EXPECT_LT(text.find("Oppstartsmøte"), text.find("Engasjementsbrev")) << text;
}

}  // namespace
}  // namespace rvtasks::metreport_test
