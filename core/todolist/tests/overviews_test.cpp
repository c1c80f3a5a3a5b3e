// The to-do window's print-outs run as the user runs them: the small window "Oversikt", the
// progress window, the preview printed from; the task overview's choices, orders, tests and
// headings, and the two document reports' selections, each page read in the page model (texts,
// places, fonts) and one report as a PDF read back with pdftotext.
#include "core/todolist/overviews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/todolist/register.h"
#include "core/todolist/todo_commands.h"
#include "core/todolist/todo_window.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"

namespace rvtodolist_overviews_test {
namespace {

using namespace rvdb;
using namespace rvtodolist;
using rv::report::Item;
using rv::report::Page;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

constexpr long kCustomer = 999888777;

int32_t march(int day) { return rv::makeDate(day, 3, 2025); }
std::string dotted(int32_t date) { return rv::format(rv::Dec(date), "@D6."); }
std::string slashed(int32_t date) { return rv::format(rv::Dec(date), "@D6"); }

struct Tsk {
    long id;
    const char* name;
    long responsible, performer;
    int deadline;  // day of March 2025, 0 none
    long doneBy = 0, evaluatedBy = 0, category = 1, methodology = 0;
    const char* priority = "M";
    const char* type1 = "";
    const char* key = "";
    long customer = 810;
};

class Overviews : public ::testing::Test {
protected:
    Overviews() {
        GLO.LogAns = 20;
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        rvframe::DAGENSDATO = rv::makeDate(4, 3, 2024);  // the login's date, which the reports do not print
        TASKOVERVIEW = {};
        TASKOVERVIEWDATES = {};
        TODOCHOICES = {};
        rvframe::testing::addEmployee(20, "Anne Ansvar");
        rvframe::testing::addEmployee(21, "Per Utfører");
        rvframe::testing::addEmployee(22, "Kari Annen");
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 810, KUN.KUNDENAVN = "Bakeriet AS"; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 811, KUN.KUNDENAVN = "Fiskeriet AS"; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(55), OPP.OPPDRAGTXT = "Årsoppgjør", OPP.OPPDRKND = 810; });
        addRow(TaskKat, [] { TKA.ID = 1, TKA.NAVN = "Avstemming"; });
        addRow(TaskKat, [] { TKA.ID = 2, TKA.NAVN = "Kontroll"; });
        addRow(Metodikk, [] { MET.ID = rv::Dec(9), MET.MTYPE = "S", MET.AKTIV = "1", MET.NAVN = "Revisjon"; });
        addRow(Metodikk, [] { MET.ID = rv::Dec(8), MET.MTYPE = "G", MET.AKTIV = "1", MET.NAVN = "Mønster"; });
        addRow(Metodikk, [] { MET.ID = rv::Dec(7), MET.MTYPE = "S", MET.AKTIV = "", MET.NAVN = "Under arbeid"; });
        const Tsk tasks[] = {
            // the user as performer
            {1, "Avstem bank", 21, 20, 10, 0, 0, 1, 0, "M", "X1"},
            {2, "Kontroller lønn", 22, 20, 5, 0, 0, 2, 0, "H", "", "1"},
            {3, "Uferdig uten frist", 21, 20, 0},
            {4, "Generell metodikk", 21, 20, 12, 0, 0, 1, 8},
            {5, "Metodikk under arbeid", 21, 20, 12, 0, 0, 1, 7},
            {6, "Aktiv metodikk", 21, 20, 15, 0, 0, 1, 9},
            {7, "Metodikk som mangler", 21, 20, 12, 0, 0, 1, 6},
            {8, "Utført uten frist", 21, 20, 0, 20},
            {9, "Utført med frist", 21, 20, 2, 20},
            // the user as responsible
            {10, "Kunden gjør", 20, kCustomer, 21, 0, 0, 1, 0, "M", "", "", 0},
            {11, "Begge", 20, 20, 9},
            {12, "Per gjør", 20, 21, 20, 0, 0, 1, 0, "L", "", "", 811},
            {13, "Evaluert", 20, 22, 3, 22, 20},
            {14, "Ikke evaluert", 20, 21, 4, 21},
            // another's
            {15, "Andres", 21, 22, 10},
        };
        for (const Tsk& t : tasks)
            addRow(Task, [&] {
                TAS.ID = rv::Dec(t.id), TAS.NAVN = t.name, TAS.ANSVNR = t.responsible, TAS.AKTIVNR = t.performer;
                TAS.FRISTDATO = t.deadline ? march(t.deadline) : 0, TAS.UTFAV = t.doneBy, TAS.EVALAV = t.evaluatedBy;
                TAS.UTFDATO = t.doneBy ? march(1) : 0;
                TAS.TKA_ID = t.category, TAS.MET_ID = rv::Dec(t.methodology), TAS.PRIORITET = t.priority, TAS.TTY1_NR = t.type1;
                TAS.KRITISK = t.key, TAS.KUNDENR = t.customer, TAS.OPPDRAGNR = rv::Dec(t.customer == 810 ? 55 : 0);
                Task_Record::Tekst = std::string("Om ") + t.name;
            });
    }
    ~Overviews() override { GLO.LogAns = 0; }

    // The task overview's window as the to-do window opens it.
    Robot::WindowRef taskWindow() {
        response = 0;
        r.start([] {
            TASKOVERSIKTW();
            response = GlobalResponse;
        });
        return r.window("Oversikt");
    }
    // The overview for the choices, through its window with the dates typed ("" leaves one empty);
    // false when no report came.
    bool overview(const std::string& from = "", const std::string& to = "") {
        auto w = taskWindow();
        if (!w.ok()) return false;
        if (!from.empty()) w.type("Fra", from);
        if (!to.empty()) w.type("Til", to);
        w.press("OK");
        return printed.print(r);
    }
    const Page& page() const {
        static const Page none;
        const auto& pages = printed.document().pages;
        return pages.empty() ? none : pages[0];
    }
    // The tasks printed, in order: the bold names in the name column.
    V names() const {
        V out;
        for (const Item& i : page().items)
            if (i.kind == Item::Kind::Text && i.rect.x == 396 + 625 && i.font.bold && i.rect.y >= 1219) out.push_back(rtrim(i.text));
        return out;
    }
    // The first item of that text, trailing blanks aside.
    const Item* item(const std::string& text) const {
        for (const Item& i : page().items)
            if (i.kind == Item::Kind::Text && rtrim(i.text) == text) return &i;
        return nullptr;
    }
    static std::string rtrim(std::string s) {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // The item of that text (trailing blanks aside) at its place.
    const Item* at(const std::string& text, int x, int y) const {
        for (const Item& i : page().items)
            if (i.kind == Item::Kind::Text && rtrim(i.text) == text && i.rect.x == x && i.rect.y == y) return &i;
        ADD_FAILURE() << "\"" << text << "\" not at " << x << ", " << y;
        return nullptr;
    }
    void expectFont(const std::string& text, int x, int y, int size, bool bold, bool italic = false) const {
        const Item* i = at(text, x, y);
        if (!i) return;
        EXPECT_EQ(i->font.name, "Arial") << text;
        EXPECT_EQ(i->font.size, size) << text;
        EXPECT_EQ(i->font.bold, bold) << text;
        EXPECT_EQ(i->font.italic, italic) << text;
    }
    // Nothing shown after the window's OK: no preview, no message, nothing printed.
    void expectNothingShown(size_t jobsBefore) {
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(printed.jobs(), jobsBefore);
    }

    rvframe::testing::Office office;
    Robot r;
    rv::report::testing::Printed printed;
    static inline int response = 0;  // GlobalResponse on the window's thread after it closed
};

// The role and state copied from the to-do window (and "Evaluerte"): the heading words, the person
// column's heading, the done-date heading, and the tasks in their key's order (deadline first).
TEST_F(Overviews, EachRoleAndStateItsHeadingsAndTasksInOrder) {
    const struct Case {
        const char *role, *state, *evaluated;
        const char* heading;
        const char *person, *done;
        V tasks;
    } cases[] = {
        {"U", "U", "", "Uferdige oppgaver for Anne Ansvar som utførende", "Ansvarlig", "",
         {"Kontroller lønn", "Begge", "Avstem bank", "Aktiv metodikk"}},
        {"U", "F", "", "Ferdige oppgaver for Anne Ansvar som utførende", "Ansvarlig", "Utført", {"Utført uten frist", "Utført med frist"}},
        {"U", "F", "1", "Ferdige oppgaver for Anne Ansvar som utførende", "Ansvarlig", "Utført", {"Utført uten frist", "Utført med frist"}},
        {"A", "U", "", "Uferdige oppgaver for Anne Ansvar som ansvarlig", "Utførende", "", {"Per gjør", "Kunden gjør"}},
        {"A", "F", "", "Ferdige oppgaver for Anne Ansvar som ansvarlig", "Utførende", "Utført", {"Ikke evaluert"}},
        {"A", "F", "1", "Evaluerte oppgaver for Anne Ansvar som ansvarlig", "Utførende", "Utført", {"Evaluert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + c.state + c.evaluated);
        TASKOVERVIEW.role = c.role;
        TASKOVERVIEW.taskShow = c.state;
        TODOCHOICES.EVALUERTE = c.evaluated;
        ASSERT_TRUE(overview());
        EXPECT_EQ(names(), c.tasks);
        expectFont(c.heading, 396, 500, 12, true);
        expectFont(c.person, 396 + 3958, 500 + 417, 8, true);
        if (*c.done) {
            expectFont(c.done, 396 + 52, 500 + 573, 8, false);
        } else {
            EXPECT_EQ(page().findText("Utført"), nullptr);
        }
        EXPECT_EQ(response, 1);
    }
}

// Each test of a task over the user's unfinished tasks as performer (and the done ones where the
// deadline range meets tasks without a deadline): one choice at a time.
TEST_F(Overviews, EachTestLeavesOutWhatItShould) {
    const struct Case {
        const char* what;
        std::function<void()> set;
        const char *from, *to;
        V tasks;
    } cases[] = {
        {"none: of the methodologies only the special active one", [] {}, "", "", {"Kontroller lønn", "Begge", "Avstem bank", "Aktiv metodikk"}},
        {"both dates", [] {}, "06.03.2025", "12.03.2025", {"Begge", "Avstem bank"}},
        {"only the from-date", [] {}, "06.03.2025", "", {"Begge", "Avstem bank", "Aktiv metodikk"}},
        {"only the to-date", [] {}, "", "09.03.2025", {"Kontroller lønn", "Begge"}},
        {"from after to, done", [] { TASKOVERVIEW.taskShow = "F"; }, "20.03.2025", "01.03.2025", {"Utført uten frist"}},
        {"one category", [] { TASKOVERVIEW.categoryShow = "E", TASKOVERVIEW.categoryId = 2; }, "", "", {"Kontroller lønn"}},
        {"one responsible", [] { TASKOVERVIEW.personShow = "E", TASKOVERVIEW.personChosen = 22; }, "", "", {"Kontroller lønn"}},
        {"one performer as responsible", [] { TASKOVERVIEW.role = "A", TASKOVERVIEW.personShow = "E", TASKOVERVIEW.personChosen = kCustomer; },
         "", "", {"Kunden gjør"}},
        {"task type", [] { TODOCHOICES.TTY1_NR = "X1"; }, "", "", {"Avstem bank"}},
        {"key tasks", [] { TODOCHOICES.KRITISK = "1"; }, "", "", {"Kontroller lønn"}},
        {"priority", [] { TASKOVERVIEW.priorityShow = "H"; }, "", "", {"Kontroller lønn"}},
        {"not evaluated", [] { TASKOVERVIEW.role = "A", TASKOVERVIEW.taskShow = "F"; }, "", "", {"Ikke evaluert"}},
        {"evaluated", [] { TASKOVERVIEW.role = "A", TASKOVERVIEW.taskShow = "F", TODOCHOICES.EVALUERTE = "1"; }, "", "", {"Evaluert"}},
        {"evaluated as performer: every done task", [] { TASKOVERVIEW.taskShow = "F", TODOCHOICES.EVALUERTE = "1"; }, "", "",
         {"Utført uten frist", "Utført med frist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TASKOVERVIEW = {};
        TODOCHOICES = {};
        TASKOVERVIEWDATES = {};
        c.set();
        ASSERT_TRUE(overview(c.from, c.to));
        EXPECT_EQ(names(), c.tasks);
    }
}

// A from-date after the to-date leaves out every task that has a deadline: of the unfinished ones
// (which all have one) nothing is left, and nothing is shown.
TEST_F(Overviews, AnEmptySelectionShowsNothing) {
    const size_t jobs = printed.jobs();
    auto w = taskWindow();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Fra", "20.03.2025").type("Til", "01.03.2025").press("OK");
    expectNothingShown(jobs);
    EXPECT_EQ(response, 2);
    // The dates stay for the next use.
    EXPECT_EQ(TASKOVERVIEWDATES.from, march(20));
    EXPECT_EQ(TASKOVERVIEWDATES.to, march(1));
    w = taskWindow();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Fra"), "20.03.2025");
    w.press("Avbryt");
    expectNothingShown(jobs);
}

// The page as laid out: the header's texts at their places and in their fonts, one task's two
// lines, the customer term in capitals for a task the customer performs (with a blank customer),
// the deadline blank when there is none, today's date and the page number in the footer; and the
// same read back from the PDF.
TEST_F(Overviews, ThePageItsPlacesAndFonts) {
    TASKOVERVIEW.role = "A";
    ASSERT_TRUE(overview());
    const int x = 396, hy = 500, y = 1219;
    expectFont("Prioritet:", x + 6406, hy + 208, 8, true);
    expectFont("Alle", x + 6979, hy + 208, 8, false);
    expectFont("Frist", x + 52, hy + 417, 8, true);
    expectFont("Oppgave", x + 729, hy + 417, 8, true);
    expectFont("Klient", x + 5833, hy + 417, 8, true);
    expectFont("Kategori", x + 3958, hy + 573, 8, true);
    expectFont("Sak", x + 5833, hy + 573, 8, true);
    // "Per gjør" (20 March, customer 811, no assignment), then "Kunden gjør" (21 March, no customer).
    expectFont("20.03.2025", x, y + 52, 8, true);
    expectFont("Per gjør", x + 625, y + 52, 8, true);
    expectFont("Per Utfører", x + 3854, y + 52, 8, false);
    expectFont("Fiskeriet AS", x + 5781, y + 52, 8, false);
    expectFont("Om Per gjør", x + 625, y + 208, 8, false, true);
    expectFont("Avstemming", x + 3854, y + 208, 8, false);
    const Item* second = item("Kunden gjør");
    ASSERT_NE(second, nullptr);
    const int y2 = second->rect.y - 52;
    EXPECT_GT(y2, y);
    at("KLIENT", x + 3854, y2 + 52);
    for (const Item& i : page().items)
        if (i.kind == Item::Kind::Text && i.rect.y == y2 + 52 && i.rect.x == x + 5781) {
            EXPECT_EQ(rtrim(i.text), "") << "no customer";
        }
    const int footer = 10875;
    expectFont(dotted(rv::today()), 385 + 6250, footer, 8, false);
    expectFont("Side 1", 385 + 6771, footer, 8, false);
    EXPECT_EQ(page().findText(dotted(rvframe::DAGENSDATO)), nullptr);

    TASKOVERVIEW.role = "U";
    TASKOVERVIEW.taskShow = "F";
    ASSERT_TRUE(overview());
    // "Utført uten frist": no deadline, done on 1 March.
    const Item* done = item("Utført uten frist");
    ASSERT_NE(done, nullptr);
    const int yd = done->rect.y - 52;
    for (const Item& i : page().items)
        if (i.kind == Item::Kind::Text && i.rect.y == yd + 52 && i.rect.x == x) {
            EXPECT_EQ(rtrim(i.text), "") << "no deadline";
        }
    expectFont("01.03.2025", x, yd + 208, 8, false);
    expectFont("Per Utfører", x + 3854, yd + 52, 8, false);  // the responsible
    const std::string pdf = printed.pdfText();
    for (const char* t : {"Ferdige oppgaver for Anne Ansvar som utførende", "Utført uten frist", "Om Utført med frist", "Prioritet:"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf;
}

// The window: the user's line, the dates' "..." opening the calendar on the field's date and
// storing what it gives; "Avbryt" in the progress window stops the report without a preview.
TEST_F(Overviews, TheCalendarAndAvbryt) {
    for (long id = 100; id < 140; ++id)
        addRow(Task, [&] { TAS.ID = rv::Dec(id), TAS.NAVN = "Mange", TAS.ANSVNR = 21, TAS.AKTIVNR = 20, TAS.FRISTDATO = march(25); });
    int32_t given = -1;
    rv::testing::StandIn calendar("CALENDAR", [&] {
        given = GLO.RetVal;
        GLO.RetVal = march(7);
    });
    TASKOVERVIEWDATES.to = march(30);
    auto w = taskWindow();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_NE(w.find("Vis oppgaver for Anne Ansvar"), nullptr);
    w.press(w.findKind(ControlKind::Button, 2));  // the to-date's "..."
    EXPECT_EQ(given, march(30));
    EXPECT_EQ(w.shown("Til"), "07.03.2025");
    w.press(w.findKind(ControlKind::Button, 1));
    EXPECT_EQ(given, 0);
    EXPECT_EQ(w.shown("Fra"), "07.03.2025");
    w.type("Til", "31.03.2025").type("Fra", "01.03.2025").press("OK");
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    const size_t jobs = printed.jobs();
    progress.press("Avbryt");
    expectNothingShown(jobs);
    EXPECT_EQ(response, 2);
}

// ---- the document deadline reports ----------------------------------------------------------------

class DocumentReports : public Overviews {
protected:
    DocumentReports() {
        struct D {
            long counter;
            const char* text;
            long responsible, active;
            int deadline;
        };
        for (const D& d : {D{1001, "Brev til banken", 20, 21, 14}, D{1002, "Notat for ingen", 20, 0, 0}, D{1003, "Eget notat", 20, 20, 0},
                           D{1004, "Andres brev", 21, 20, 3}})
            addRow(DOKFIL, [&] {
                DOK.TELLER = rv::Dec(d.counter), DOK.BESKRIVELSE = d.text, DOK.ANSATT = d.responsible, DOK.AKTIV_ANSATT = d.active;
                DOK.FRISTDATO = rv::Dec(d.deadline ? march(d.deadline) : 0), DOK.DATO = rv::Dec(march(1)), DOK.KUNDE = 810;
                DOK.OPPDRAG = rv::Dec(55);
            });
        struct M {
            long id, document, sender, receiver;
            const char* text;
        };
        for (const M& m : {M{1, 1001, 20, 21, "Se på dette"}, M{2, 1001, 20, 22, "Også du"}, M{3, 0, 20, 21, "Uten dokument"},
                           M{4, 1003, 21, 20, "Fra Per"}, M{5, 1003, 20, 22, "Les notatet"}})
            addRow(MESBOX, [&] {
                MES.MES_TELLER = rv::Dec(m.id), MES.DOK_TELLER = rv::Dec(m.document), MES.AVSENDER = m.sender, MES.MOTTAKER = m.receiver;
                MES.KORT_BESKJED = m.text, MES.DATO = march(2), MES.TID = (10 * 3600 + 30 * 60) * 100 + 1;
            });
    }
    // The report chosen in the window and its "Skriv"; false when no report came. The DOKFIL buffer
    // of the window's thread, as it stood after the window closed.
    bool documents(const char* choice) {
        r.start([this] {
            DOK.TELLER = rv::Dec(1004), DOK.AKTIV_ANSATT = 20;  // what the to-do window's list left
            AKTDOKOVERSIKTW();
            bufferAfter = {static_cast<long>(rv::Dec(DOK.TELLER).toInt()), DOK.AKTIV_ANSATT};
        });
        auto w = r.window("Oversikt");
        if (!w.ok()) return false;
        EXPECT_NE(w.find("Anne Ansvar er"), nullptr);
        w.choose(choice).press("Skriv");
        const bool shown = printed.print(r);
        r.settle();
        return shown;
    }
    // The texts at `x` below the header, in order.
    V column(int x) const {
        V out;
        for (const Item& i : page().items)
            if (i.kind == Item::Kind::Text && i.rect.x == x && i.rect.y >= 781 && i.rect.y < 10900) out.push_back(rtrim(i.text));
        return out;
    }
    std::pair<long, long> bufferAfter;
};

// The notices the user sent about a document, each printed (two about one document), with the
// receiver, the message, the document and its deadline; not the notice without a document nor
// another's. The page at its places, today's date, the buffer as the to-do window left it.
TEST_F(DocumentReports, TheNoticesTheUserSent) {
    ASSERT_TRUE(documents("Avsender"));
    const int x = 479, y = 781;
    EXPECT_EQ(column(x + 833), (V{"Per Utfører", "Se på dette", "Bakeriet AS", "Årsoppgjør", "01/03/2025",  //
                                  "Kari Annen", "Også du", "Bakeriet AS", "Årsoppgjør", "01/03/2025",     //
                                  "Kari Annen", "Les notatet", "Bakeriet AS", "Årsoppgjør", "01/03/2025"}));
    expectFont("Aktive dokumenter sendt fra", x, 406, 12, true);
    expectFont("Anne Ansvar", x + 2500, 406, 12, true);
    expectFont("Sendt til:", x, y, 10, true);
    expectFont("02/03/2025", x + 3125, y, 10, false);
    expectFont("10:30", x + 3854, y, 10, false);
    expectFont("Frist: 14/03/2025", x + 5833, y, 10, true);
    expectFont("Melding:", x, y + 208, 10, true);
    expectFont("Sak", x, y + 417, 10, true);
    expectFont("Dok.dato:", x, y + 833, 10, true);
    expectFont("Ansvarlig Dokument:", x + 1667, y + 833, 10, true);
    expectFont("Anne Ansvar", x + 3125, y + 833, 10, false);
    expectFont("Brev til banken", x + 938, y + 1042, 10, false);
    const V deadlines = column(x + 5833);
    EXPECT_EQ(deadlines, (V{"Frist: 14/03/2025", "Frist: 14/03/2025", ""})) << "a single blank without a deadline";
    expectFont(slashed(rv::today()), 469 + 5938, 10938, 8, false);
    expectFont("Side 1", 469 + 6667, 10938, 8, false);
    EXPECT_EQ(page().findText(slashed(rvframe::DAGENSDATO)), nullptr);
    EXPECT_EQ(bufferAfter, (std::pair<long, long>{1004, 20}));
    const std::string pdf = printed.pdfText();
    for (const char* t : {"Aktive dokumenter sendt fra", "Se på dette", "Også du", "Frist: 14/03/2025", "Ansvarlig Dokument:"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf;
    EXPECT_EQ(pdf.find("Uten dokument"), std::string::npos) << pdf;
}

// The documents the user is responsible for that are active for someone, by the active employee:
// the user's own first, then Per's; not the one active for nobody nor another's.
TEST_F(DocumentReports, TheDocumentsTheUserIsResponsibleFor) {
    ASSERT_TRUE(documents("Ansvarlig Dokument"));
    const int x = 469, y = 792;
    EXPECT_EQ(column(x + 729), (V{"Anne Ansvar", "01/03/2025", "Eget notat", "Per Utfører", "01/03/2025", "Brev til banken"}));
    expectFont("Aktive dokumenter hvor dokumentansvarlig er", 479, 406, 12, true);
    expectFont("Anne Ansvar", 479 + 3958, 406, 12, true);
    expectFont("Aktivt for:", x, y, 10, true);
    expectFont("Sak", x + 2813, y, 10, true);
    expectFont("Bakeriet AS", x + 3646, y, 10, false);
    expectFont("Dok.dato:", x, y + 208, 10, true);
    expectFont("Årsoppgjør", x + 3646, y + 208, 10, false);
    expectFont("Dok.info.:", x, y + 417, 10, true);
    EXPECT_EQ(column(x + 5833), (V{"", "Frist: 14/03/2025"}));
    expectFont(slashed(rv::today()), 479 + 5938, 10969, 8, false);
    EXPECT_EQ(page().findText("Notat for ingen"), nullptr);
    EXPECT_EQ(page().findText("Andres brev"), nullptr);
    EXPECT_EQ(bufferAfter, (std::pair<long, long>{1004, 20}));
}

// Nothing selected: no preview and no message; "Avbryt" in the window runs nothing. Both reports
// by name.
TEST_F(DocumentReports, NothingSelectedAndAvbryt) {
    GLO.LogAns = 22;
    const size_t jobs = printed.jobs();
    registerProcedures();
    for (const char* name : {"AKTANSVDOK_RAPP", "AKTDOKAVSENDER_RAPP"}) {
        SCOPED_TRACE(name);
        response = 0;
        r.start([name] {
            rv::findProcedure(name)();
            response = GlobalResponse;
        });
        expectNothingShown(jobs);
        EXPECT_EQ(response, 2);
    }
    r.start(AKTDOKOVERSIKTW);
    auto w = r.window("Oversikt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Avbryt");
    expectNothingShown(jobs);
}

}  // namespace
}  // namespace rvtodolist_overviews_test
