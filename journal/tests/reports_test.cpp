// The journal's reports: the selection rule as a table of cases over one journal (the rule alone,
// and the journal list printing what it keeps), the report window's checks, the list's title,
// "Viser private" and "Gjelder" lines, the inquiry queue's order and its report's groups and
// "Av:" line, the one-entry page, a PDF of each read back, and two report windows printing at once.
#include "journal/reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "journal/tests/journal_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/report/tests/printed.h"

namespace rvjournal::testing {
namespace {

using rv::ui::ControlKind;
using rv::ui::Robot;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

// The first day of the period most tests select. Rows are placed by their distance from it, so D +
// 1 is 02.03.2026.
const int32_t D = rv::makeDate(1, 3, 2026);

// One entry as the reports need it, with its inquiry when callType is not -1. The rows are written
// by position, so the order of the fields matters.
struct Row {
    long id;
    const char* subject;
    long regav;
    int32_t date;
    bool privat;
    long object;
    long assignment;
    long category;
    int callType = -1;  // -1 no inquiry
    bool closed = false;
    long mainGroup = 0, subGroup = 0;
    int priority = 5;
    int payable = 0;
};

// Gives each test the office, nine entries and a printer that records its pages. The members are
// built before the constructor's body runs, so the office's tables are there when the first row is
// added.
class Reports : public ::testing::Test {
protected:
    Reports() {
        addRow(JouKat, [] {
            JKA.ID = 2;
            JKA.NAVN = "Møte";
        });
        // S1 to S7 lie on the seven days after D, one a day, so newest first is S7 down to S1. S8
        // and S9 fall outside the usual period, D to D + 10, on either side. S3 and S4 are
        // private, one of each employee.
        const Row rows[] = {
            {1, "S1 eget", 12, D + 1, false, 501, 1010, 1},
            {2, "S2 annens", 13, D + 2, false, 502, 1020, 0},
            {3, "S3 eget privat", 12, D + 3, true, 501, 0, 0},
            {4, "S4 annens privat", 13, D + 4, true, 501, 0, 1},
            {5, "S5 prospekt", 12, D + 5, false, 501, 1010, 0, 30},
            {6, "S6 prospekt lukket", 13, D + 6, false, 502, 0, 0, 30, true},
            {7, "S7 service", 13, D + 7, false, 501, 0, 1, 40, false, 1, 11, 2, 1},
            {8, "S8 etter", 12, D + 20, false, 501, 0, 0},
            {9, "S9 før", 12, D - 1, false, 501, 0, 0},
        };
        for (const Row& r : rows) add(r);
    }
    void add(const Row& r) {
        addRow(Journal, [&] {
            JOU.ID = r.id;
            JOU.EMNE = r.subject;
            JOU.REGAV = r.regav;
            JOU.DATO = r.date;
            // The id gives each entry a time of its own: entry 1 gets 3606001, shown as 10:01, and
            // entry 30 gets 3780001, shown as 10:30.
            JOU.TID = 3600001 + r.id * 6000;  // 10:00 and a minute per id
            JOU.REGDATO = r.date;
            JOU.REGTID = JOU.TID;
            JOU.PRIVAT = r.privat ? "1" : " ";
            JOU.OBJ_ID = r.object;
            // The customer follows from the object: 501 belongs to 7 and 502 to 8. Any other
            // object gives 0, so an entry with an unknown object has no customer either.
            JOU.KUNDENR = r.object == 501 ? 7 : r.object == 502 ? 8 : 0;
            JOU.OPPDRAGNR = r.assignment;
            JOU.JKA_ID = r.category;
            Journal_Record::Notat = std::string("Notat ") + r.subject;
        });
        if (r.callType < 0) return;
        addRow(Jouinc, [&] {
            JIC.ID = r.id;
            JIC.CALLTYPE = static_cast<int16_t>(r.callType);
            JIC.CLOSEDBY = r.closed ? 12 : 0;
            JIC.JIH_NR = r.mainGroup;
            JIC.JIU_NR = r.subGroup;
            JIC.PRIORITY = static_cast<rv::Byte>(r.priority);
            JIC.PAYABLE = static_cast<rv::Byte>(r.payable);
            JIC.RECEIVEDBY = r.regav;
            JIC.FROMOBJ_ID = 502;
            JIC.FROMTXT = "Daglig leder";
            JIC.ENTRYMEDIUM = 3;
        });
    }
    // The widest ordinary selection, from which the tests narrow down: the entries of all
    // employees, every inquiry type (999), and eleven days with both ends counted.
    static JournalSelection all() {
        JournalSelection s;
        s.format = 1;
        s.vis = "A";
        s.from = D;
        s.to = D + 10;
        s.inquiryType = 999;
        return s;
    }
    // The subjects the rule keeps, newest first (the journal's date order).
    V kept(const JournalSelection& s) {
        V out;
        // The walk follows the date key, which gives the newest entry first, and selected() is
        // asked for each entry in turn. The result therefore has the order that the printed list
        // should have.
        office.each(Journal, Journal_Fields::JOU_Dato_Key, [&] {
            rvint::TableUse use{Jouinc};
            JIC.ID = JOU.ID;
            // An entry without an inquiry is known by the failed read, so that result is passed on
            // to entryFacts along with the records.
            const bool inquiry = Jouinc.table().get(Jouinc_Fields::ID_Key) == 0;
            if (selected(s, entryFacts(inquiry), GLO.LogAns)) out.push_back(JOU.EMNE.clip());
        });
        return out;
    }
    // The fixture's subjects as the report's pages show them, in order.
    V printedSubjects() {
        V out;
        for (const std::string& line : p.lines())
            for (const char* s : {"S1 eget", "S2 annens", "S3 eget privat", "S4 annens privat", "S5 prospekt",
                                  "S6 prospekt lukket", "S7 service", "S8 etter", "S9 før"}) {
                // The subject must fill a whole cell: "| S1 eget" followed by a bar or the end of
                // the line. The note, "Notat S1 eget", contains the same words but does not match,
                // so each entry is counted once.
                const std::string cell = std::string("| ") + s;
                if (line.find(cell + " |") != std::string::npos || line.ends_with(cell))
                    out.push_back(s);
            }
        return out;
    }
    // A report on its thread to the preview, printed there; false when none came.
    bool print(std::function<void()> report) {
        // The report runs on a thread of its own while the test's thread works the preview. The
        // settle comes before the return, so response is final when the caller reads it and the
        // thread is done before the robot goes.
        Robot r;
        r.start([this, report] {
            report();
            response = GlobalResponse;
        });
        const bool printed = p.print(r);
        r.settle();
        return printed;
    }
    JournalOffice office;
    rv::report::testing::Printed p;
    int response = -1;
};

TEST_F(Reports, TheSelectionRuleAsATableOfCases) {
    const struct Case {
        const char* name;
        // Changes the full selection where the case differs from it. Without a capture the lambda
        // converts to a plain function pointer, so the cases fit in a constant table.
        void (*set)(JournalSelection&);
        V subjects;
    } cases[] = {
        {"no inquiry, all", [](JournalSelection& s) { s.inquiryType = 0; }, {"S2 annens", "S1 eget"}},
        {"no inquiry, own private too", [](JournalSelection& s) { s.inquiryType = 0, s.privat = true; },
         {"S3 eget privat", "S2 annens", "S1 eget"}},
        {"Egne", [](JournalSelection& s) { s.inquiryType = 0, s.privat = true, s.vis = "E"; }, {"S3 eget privat", "S1 eget"}},
        {"one object", [](JournalSelection& s) { s.utvalg = "N", s.utvalgId = rv::Dec(502); }, {"S6 prospekt lukket", "S2 annens"}},
        {"one assignment", [](JournalSelection& s) { s.utvalg = "O", s.utvalgId = rv::Dec(1010); }, {"S5 prospekt", "S1 eget"}},
        {"one category (another's private one never)", [](JournalSelection& s) { s.category = 1, s.privat = true; },
         {"S7 service", "S1 eget"}},
        {"one registrant", [](JournalSelection& s) { s.registrant = 13; }, {"S7 service", "S6 prospekt lukket", "S2 annens"}},
        {"a type, open ones", [](JournalSelection& s) { s.inquiryType = 30; }, {"S5 prospekt"}},
        {"a type, closed too", [](JournalSelection& s) { s.inquiryType = 30, s.closed = true; }, {"S6 prospekt lukket", "S5 prospekt"}},
        {"the dates bound both ends", [](JournalSelection& s) { s.from = D + 3, s.to = D + 5, s.privat = true; },
         {"S5 prospekt", "S3 eget privat"}},
        {"every type", [](JournalSelection&) {}, {"S7 service", "S6 prospekt lukket", "S5 prospekt", "S2 annens", "S1 eget"}},
        {"Egne, every type", [](JournalSelection& s) { s.vis = "E"; }, {"S5 prospekt", "S1 eget"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh selection for each case, so no condition is carried over from the
        // one before.
        JournalSelection s = all();
        c.set(s);
        // The rule is tried alone first and then through the printed list, against the same
        // subjects. A difference in just one of the two tells whether the rule or the printing is
        // wrong. Closed inquiries are left out only when one type is asked for: type 30 gives S5
        // alone, every type gives S6 as well.
        EXPECT_EQ(kept(s), c.subjects);
        ASSERT_TRUE(print([s] { journalList(s); }));
        EXPECT_EQ(printedSubjects(), c.subjects) << ::testing::PrintToString(p.lines());
        EXPECT_EQ(response, 1);
    }
}

TEST_F(Reports, TheJournalListsTitlePrivateMarkAndGjelderLines) {
    JournalSelection s = all();
    s.inquiryType = 0;
    s.privat = true;
    ASSERT_TRUE(print([s] { journalList(s); }));
    const V lines = p.lines();
    const std::string text = ::testing::PrintToString(lines);
    // The private mark stands in a cell of its own after the period. Further down, with private
    // entries left out, the title line ends with the period.
    EXPECT_EQ(lines.front(), "Journal for 01.03.26 - 11.03.26 | Viser private");
    EXPECT_EQ(lines[1], "Tid | Tekst | Gjelder");
    // Entry 1: the customer's own object gives one line; the assignment; the registration with the
    // entry's time and the registrant's short name.
    const std::string when = rv::format(rv::Dec(D + 1), "@d6.");
    // Entry 1 lies on D + 1 with the time 10:01. It has object 501 and customer 7, which belong
    // together, so one line names both.
    for (const std::string& want : {std::string("02.03.26 | S1 eget | Objekt og Kunde: Nordbygg AS"), std::string("Oppdrag: Årsoppgjør 2026"),
                                   "Reg. " + when + " 10:01 av Kari Nordmann"})
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(want) != std::string::npos; }),
                  lines.end())
            << want << "\n" << text;
    // The same report as a PDF. Its text is searched for pieces and not compared line by line, and
    // it includes the page foot with "Side".
    const std::string pdf = p.pdfText();
    for (const char* shown : {"Journal for 01.03.26 - 11.03.26", "Viser private", "Gjelder", "Objekt og Kunde: Nordbygg AS", "Side"})
        EXPECT_NE(pdf.find(shown), std::string::npos) << shown << "\n" << pdf;

    s.privat = false;
    ASSERT_TRUE(print([s] { journalList(s); }));
    EXPECT_EQ(p.lines().front(), "Journal for 01.03.26 - 11.03.26");
}

// A registrant, object or customer that no longer exists gives no line, not the previous entry's.
TEST_F(Reports, AMissingRecordGivesNoLine) {
    // Neither employee 99 nor object 599 exists in the office, and add() gives an unknown object
    // customer 0.
    add({20, "S20 uten", 99, D + 8, false, 599, 0, 0});
    JournalSelection s = all();
    s.inquiryType = 0;
    // No other entry lies on D + 8, so the page holds this one alone and its whole text can be
    // searched for lines that should not be there.
    s.from = s.to = D + 8;
    ASSERT_TRUE(print([s] { journalList(s); }));
    const std::string text = ::testing::PrintToString(p.lines());
    EXPECT_EQ(text.find("Reg. "), std::string::npos) << text;
    EXPECT_EQ(text.find("Objekt"), std::string::npos) << text;
    EXPECT_EQ(text.find("Kunde:"), std::string::npos) << text;
}

TEST_F(Reports, NoQualifyingEntryShowsNothing) {
    JournalSelection s = all();
    // D + 15 falls between S7 on D + 7 and S8 on D + 20, so no entry qualifies. The report answers
    // 2 and no preview comes.
    s.from = s.to = D + 15;
    EXPECT_FALSE(print([s] { journalList(s); }));
    EXPECT_EQ(response, 2);
    s = all();
    s.format = 2;
    // The inquiry report with type 0 asks for entries without an inquiry, which leaves the queue
    // empty. An empty queue printed ends in the same way as an empty list.
    s.inquiryType = 0;
    EXPECT_TRUE(collectInquiries(s).empty());
    EXPECT_FALSE(print([] { inquiryReport({}); }));
    EXPECT_EQ(response, 2);
}

TEST_F(Reports, TheInquiryQueueSortsPayableFirstThenByDate) {
    // Rows 10, 11 and 12 share type 40 and groups 1 and 11 with S7, so priority, payment and date
    // alone decide their order. Row 13 has a type without a text.
    add({10, "S10 service senere", 12, D + 9, false, 501, 0, 0, 40, false, 1, 11, 2, 0});
    add({11, "S11 service pri 1", 12, D + 9, false, 501, 0, 0, 40, false, 1, 11, 1, 0});
    add({12, "S12 service tidlig", 12, D + 1, false, 501, 0, 0, 40, false, 1, 11, 2, 0});
    add({13, "S13 annen type", 12, D + 1, false, 501, 0, 0, 77});
    JournalSelection s = all();
    s.format = 2;
    std::vector<long> ids;
    for (const InquiryRow& r : collectInquiries(s)) ids.push_back(static_cast<long>(r.id.toInt()));
    // Types come in order: 30, 40, 77. Within 40, row 11 leads with priority 1. The others have
    // priority 2: row 7 is payable and goes before row 12, although 12 is older, and row 12 on D +
    // 1 goes before row 10 on D + 9.
    EXPECT_EQ(ids, (std::vector<long>{5, 6, 11, 7, 12, 10, 13}));  // "Alle": the closed one too
    // Format 1 is the journal list, which has no inquiry queue, so nothing is collected.
    s.format = 1;
    EXPECT_TRUE(collectInquiries(s).empty());

    s.format = 2;
    const std::vector<InquiryRow> rows = collectInquiries(s);
    ASSERT_TRUE(print([rows] { inquiryReport(rows); }));
    const V lines = p.lines();
    const std::string text = ::testing::PrintToString(lines);
    // Gives the position of the first printed line that holds the text, so two positions can be
    // compared for order. A missing text is reported here, with the whole page.
    auto at = [&](const std::string& want) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(want) != std::string::npos; });
        EXPECT_NE(it, lines.end()) << want << "\n" << text;
        return it - lines.begin();
    };
    EXPECT_EQ(lines.front(), "Henvendelser");
    EXPECT_EQ(lines[1], "Pri | Bet | Dato | Mottatt | Gjelder | Dok");
    // The groups in order: the prospect without a main group, then the service's groups, then the
    // type that has no text.
    const auto prospect = at("Prospekt"), none = at("Hovedgruppe: | IKKE ANGITT | Undegruppe:");
    const auto service = at("Service"), bilag = at("Hovedgruppe: | Regnskap | Undegruppe: | Bilag");
    EXPECT_LT(prospect, none);
    EXPECT_LT(none, service);
    EXPECT_LT(service, bilag);
    // The printed order within the group repeats the queue's order, so the report must not sort
    // the rows again by its own rule.
    EXPECT_LT(at("S11 service pri 1"), at("S7 service"));
    EXPECT_LT(at("S7 service"), at("S12 service tidlig"));
    EXPECT_LT(at("S12 service tidlig"), at("S10 service senere"));
    EXPECT_LT(at("S10 service senere"), at("S13 annen type"));
    // "Av:" without the medium, which GLO:GEMQ does not hold.
    at("Av: | Per Hansen | Nordbygg AS");
    EXPECT_EQ(text.find("Per Hansen ("), std::string::npos) << text;
    at("Fra: | Fjellsport AS, Daglig leder | Nordbygg AS");
    const std::string pdf = p.pdfText();
    for (const char* shown : {"Henvendelser", "IKKE ANGITT", "Undegruppe:", "Fjellsport AS, Daglig leder", "Side"})
        EXPECT_NE(pdf.find(shown), std::string::npos) << shown << "\n" << pdf;

    // With the medium among the media, it follows the name.
    GLO.GEMQ.entry.GEMQ_NAME = "Telefon";
    // The same number that add() stores in ENTRYMEDIUM, so the report now finds a name for the
    // medium and puts it in brackets after "Per Hansen".
    GLO.GEMQ.entry.GEMQ_ID = 3;
    GLO.GEMQ.add();
    ASSERT_TRUE(print([rows] { inquiryReport(rows); }));
    const std::string with = ::testing::PrintToString(p.lines());
    EXPECT_NE(with.find("Av: | Per Hansen (Telefon)"), std::string::npos) << with;
    // The media list is a global and is emptied again, so a later test does not find the medium
    // there.
    GLO.GEMQ.clear();
}

TEST_F(Reports, TheEntryPage) {
    // Entry 30 has everything the page can show. Entry 31 has no object, assignment or category,
    // and its registrant does not exist, so its page shows which headings stay when there is
    // nothing to put after them.
    add({30, "S30 privat", 12, D + 2, true, 501, 1010, 2});
    add({31, "S31 uten", 99, D + 2, false, 0, 0, 0});
    const std::string date = rv::format(rv::Dec(D + 2), "@d17");
    const struct Case {
        long id;
        V want;
    } cases[] = {
        {30, {"Journalføring", "Privat", "Dato: | " + date + " 10:30", "Gjelder: | Objekt og Kunde: Nordbygg AS",
              "Oppdrag: 1010 Årsoppgjør 2026", "Kategori: | Møte", "Registrert: | " + date + " 10:30 av Kari Nordmann",
              "S30 privat", "Notat S30 privat"}},
        {31, {"Journalføring", "Dato: | " + date + " 10:31", "Gjelder:", "Kategori:", "Registrert: | " + date + " 10:31",
              "S31 uten", "Notat S31 uten"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(print([id = c.id] {
            // The report takes no argument: it reads the id from TMP_ID, as its callers leave it
            // there.
            GLO.TMP_ID = id;
            RAPJOURECORD();
        }));
        // Takes the lines down to 280 mm, which leaves out the page foot. The foot's "Side" is
        // looked for in the PDF instead.
        V lines = p.lines(0, rv::report::mm(280));
        EXPECT_EQ(lines, c.want);
        EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec());
    }
    const std::string pdf = p.pdfText();
    for (const char* shown : {"Journalføring", "Registrert:", "S31 uten", "Side"})
        EXPECT_NE(pdf.find(shown), std::string::npos) << shown << "\n" << pdf;
    // The id is consumed: a second call finds nothing.
    EXPECT_FALSE(print([] { RAPJOURECORD(); }));
    // The first runs set TMP_ID back to zero, so this one has no entry to print and answers 2.
    EXPECT_EQ(response, 2);
}

// The progress window's stop button: "Avbryt" in the journal list, "Cancel" with its tip in the
// other two; pressed, the run ends with no preview.
TEST_F(Reports, EachReportsStopButton) {
    JournalSelection s = all();
    // Format 2 makes collectInquiries give rows. The inquiry report needs at least one, or it
    // would end before its progress window could be stopped.
    s.format = 2;
    const std::vector<InquiryRow> rows = collectInquiries(s);
    const struct Case {
        std::function<void()> report;
        const char* button;
        const char* tip;
    } cases[] = {
        {[] { journalList(all()); }, "Avbryt", ""},
        {[rows] { inquiryReport(rows); }, "Cancel", "Cancel Report"},
        {[] { entryReport(rv::Dec(1)); }, "Cancel", "Cancel Report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Robot r;
        // The case is held by reference, which is fine because the settle further down ends the
        // thread before the loop moves on.
        r.start([this, &c] {
            c.report();
            response = GlobalResponse;
        });
        auto progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok());
        rv::ui::Control* stop = progress.find(c.button);
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->tip(), c.tip);
        progress.press(c.button);
        r.settle();
        // No window at all may be left: neither the progress window nor a preview. The printer has
        // no job either, so the stopped run sent nothing.
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(response, 2);
        EXPECT_EQ(p.jobs(), 0u);
    }
}

// ---- the report window ----------------------------------------------------------------------

Robot::WindowRef openWindow(Robot& r, const char* vis = "A", const char* type = "Alle", int code = 999) {
    // The window takes its first choices from globals, set on its own thread just before the call:
    // whose entries, the inquiry type as text and as code, and in TMP_ID_1 whether closed ones are
    // included. The two texts are captured as pointers, so pass string literals.
    r.start([=] {
        GLO.TMP_S2 = vis;
        GLO.TMP_S20 = type;
        GLO.TMP_ID = code;
        GLO.TMP_ID_1 = 0;
        RAPJOURNALWIN();
    });
    return r.window("Rapporter Journal");
}

TEST_F(Reports, TheWindowsChecksInTheirOrder) {
    // Each case fills in what the earlier checks want and leaves one thing wrong, so the message
    // shows which check comes next. The last two fields say where the focus should land.
    const struct Case {
        const char* name;
        void (*fill)(Robot::WindowRef&);
        const char* message;
        ControlKind focusKind;
        int focusNth;
    } cases[] = {
        {"no format", [](Robot::WindowRef&) {}, "Rapportformat må velges", ControlKind::DropList, 1},
        {"date to before date from",
         [](Robot::WindowRef& w) {
             // The format is checked first, so the cases after the first must choose one to get to
             // the check they are about.
             w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
             w.type(w.findKind(ControlKind::Entry, 1), "05.03.2026").type(w.findKind(ControlKind::Entry, 2), "04.03.2026");
         },
         " Feil ved datoangivelser ", ControlKind::Entry, 1},
        {"an empty date",
         [](Robot::WindowRef& w) {
             w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
             // The second date is the empty one, but the focus is expected on the first, just as
             // when the two dates are in the wrong order.
             w.type(w.findKind(ControlKind::Entry, 2), "");
         },
         " Feil ved datoangivelser ", ControlKind::Entry, 1},
        {"an object not picked",
         [](Robot::WindowRef& w) {
             w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
             // Chooses "Objekt" without picking one. The run needs an id and not just the kind of
             // selection.
             w.choose(w.findKind(ControlKind::Option, 1), "Objekt");
         },
         " Utvalg ikke angitt riktig", ControlKind::Option, 1},
        {"a category not chosen",
         [](Robot::WindowRef& w) {
             w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
             w.choose(w.findKind(ControlKind::Option, 2), "En");
         },
         " Kategori ikke angitt riktig", ControlKind::DropList, 2},
        {"a registrant not chosen",
         [](Robot::WindowRef& w) {
             w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
             w.choose(w.findKind(ControlKind::Option, 4), "En");
         },
         " Reg. av ikke angitt riktig", ControlKind::DropList, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Robot r;
        auto w = openWindow(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        c.fill(w);
        w.press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.message);
        EXPECT_EQ(m.caption(), "MELDING");
        EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation);
        m.answer(button::Ok);
        // Lets the window finish handling the answered message, as the focus is moved after the
        // message has closed.
        r.settle();
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(w.get()->focus(), w.findKind(c.focusKind, c.focusNth));
        }
        // A failed check leaves the window open for the user to correct, with no progress window
        // started behind it.
        EXPECT_EQ(r.openWindows(), V{"Rapporter Journal"});
        w.press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
}

TEST_F(Reports, TheWindowsShowRulesAndHandOver) {
    Robot r;
    // Opens with the hand-over for own entries and no inquiries, the choice that hides the most
    // controls. The steps below bring them back one group at a time.
    auto w = openWindow(r, "E", "Ingen", 0);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.findKind(ControlKind::DropList, 1)->shown(), "");  // no format chosen
    EXPECT_FALSE(w.visible(w.findKind(ControlKind::Option, 4)));  // "Egne": no "Reg. av"
    EXPECT_FALSE(w.visible("Avsluttede"));                          // "Ingen"
    EXPECT_FALSE(w.visible(rvframe::testing::byTip(w, "Velg objekt")));
    w.choose(w.findKind(ControlKind::Option, 3), "Alle");
    EXPECT_TRUE(w.visible(w.findKind(ControlKind::Option, 4)));
    // With "Alle" the choice of registrant is visible, but its list stays disabled as long as that
    // choice does not say "En".
    EXPECT_FALSE(w.enabled(w.findKind(ControlKind::DropList, 3)));
    w.choose(w.findKind(ControlKind::Option, 1), "Objekt");
    EXPECT_TRUE(w.visible(rvframe::testing::byTip(w, "Velg objekt")));
    EXPECT_FALSE(w.visible(rvframe::testing::byTip(w, "Velg Oppdrag")));
    // A real inquiry type makes the question about closed ones meaningful, so "Avsluttede" comes
    // into view.
    w.chooseRow(w.findKind(ControlKind::DropList, 4), 3);  // Prospekt
    EXPECT_TRUE(w.visible("Avsluttede"));
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec());  // the hand-over is read and cleared
    EXPECT_EQ(GLO.TMP_S2.clip(), "");
    // Without inquiries in use: only the journal list, no inquiry controls.
    w.press("Avbryt");
    r.settle();
    // The setting is changed while no report window is open, and the next one opened follows it.
    rv::putIni("Default", "UseInquiries", "0", office.systemIni());
    auto plain = openWindow(r);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.findKind(ControlKind::DropList, 1)->shown(), "");
    // Without inquiries the list of formats starts with the journal list, so row 1 is what the
    // other tests choose as row 2.
    plain.chooseRow(plain.findKind(ControlKind::DropList, 1), 1);
    EXPECT_EQ(plain.findKind(ControlKind::DropList, 1)->shown(), "Oversikt journalføringer");
    EXPECT_FALSE(plain.visible("Henvendelser:"));
    EXPECT_FALSE(plain.visible("Avsluttede"));
    plain.press("Avbryt");
    r.settle();
}

// The pickers fill the name and the id the run reads; a change of Utvalg clears the pick; a
// category chosen and Kategori set back to "Alle" puts no condition on the run.
TEST_F(Reports, ThePicksReachTheRun) {
    rv::testing::StandIn object("SELECTOBJEKT2", [] {
        OBJ2.ID = 502;
        OBJ2.NAVN = "Fjellsport AS";
        GlobalResponse = 1;
    });
    rv::testing::StandIn assignment("VELGOPPDRAG3", [] {
        OPP.OPPDRAGNR = 1010;
        OPP.OPPDRAGTXT = "Årsoppgjør 2026";
        GlobalResponse = 1;
    });
    Robot r;
    auto w = openWindow(r);
    ASSERT_TRUE(w.ok());
    w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);
    w.type(w.findKind(ControlKind::Entry, 1), rv::format(rv::Dec(D), "@d6.")).type(w.findKind(ControlKind::Entry, 2), rv::format(rv::Dec(D + 10), "@d6."));
    rv::ui::Control* utvalg = w.findKind(ControlKind::Option, 1);
    w.choose(utvalg, "Objekt").press(rvframe::testing::byTip(w, "Velg objekt"));
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 3)), "Fjellsport AS");
    w.press("OK");
    ASSERT_TRUE(p.print(r));
    // Object 502 is on S2 and S6 alone, newest first, so the picked id has reached the selection.
    EXPECT_EQ(printedSubjects(), (V{"S6 prospekt lukket", "S2 annens"}));

    // Going to "Oppdrag" and back is enough to clear the pick. The id goes with the name, as the
    // next OK is turned down for want of an object.
    w.choose(utvalg, "Oppdrag").choose(utvalg, "Objekt");
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 3)), "");
    w.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Utvalg ikke angitt riktig");
    m.answer(button::Ok);

    w.choose(utvalg, "Oppdrag").press(rvframe::testing::byTip(w, "Velg Oppdrag"));
    // No entry has category 2, "Møte". If that choice still counted after "Alle", the run would
    // find nothing, but it prints the two entries of assignment 1010.
    w.choose(w.findKind(ControlKind::Option, 2), "En").chooseRow(w.findKind(ControlKind::DropList, 2), 2);  // "Møte"
    w.choose(w.findKind(ControlKind::Option, 2), "Alle");
    w.press("OK");
    ASSERT_TRUE(p.print(r));
    EXPECT_EQ(printedSubjects(), (V{"S5 prospekt", "S1 eget"}));
    w.press("Avbryt");
    r.settle();
}

// No entry qualifies: no preview, and the window stays for the next choice.
TEST_F(Reports, NoQualifyingEntryKeepsTheWindow) {
    Robot r;
    auto w = openWindow(r);
    ASSERT_TRUE(w.ok());
    w.chooseRow(w.findKind(ControlKind::DropList, 1), 2);  // the journal list, today only
    w.press("OK");
    EXPECT_FALSE(p.print(r));
    // The run that found nothing closed its progress window and left the report window in place,
    // ready for other dates.
    EXPECT_EQ(r.openWindows(), V{"Rapporter Journal"});
    const std::string from = rv::format(rv::Dec(D), "@d6.");
    w.type(w.findKind(ControlKind::Entry, 1), from).type(w.findKind(ControlKind::Entry, 2), rv::format(rv::Dec(D + 10), "@d6."));
    w.press("OK");
    ASSERT_TRUE(p.print(r));
    // The same window now prints all that the wide period holds, so the empty run left no
    // condition behind.
    EXPECT_EQ(printedSubjects(), (V{"S7 service", "S6 prospekt lukket", "S5 prospekt", "S2 annens", "S1 eget"}));
    EXPECT_EQ(r.openWindows(), V{"Rapporter Journal"});
    w.press("Avbryt");
    r.settle();
}

// Two windows on their own threads, each started and run to its progress window before the other
// prints: each prints its own selection.
TEST_F(Reports, TwoWindowsPrintTheirOwnSelections) {
    Robot r;
    auto first = openWindow(r, "A", "Alle", 999);
    ASSERT_TRUE(first.ok());
    first.chooseRow(first.findKind(ControlKind::DropList, 1), 2);
    first.type(first.findKind(ControlKind::Entry, 1), rv::format(rv::Dec(D), "@d6."))
        .type(first.findKind(ControlKind::Entry, 2), rv::format(rv::Dec(D + 10), "@d6."));
    first.choose(first.findKind(ControlKind::Option, 3), "Egne");
    first.press("OK");
    // Waits until the first run has reached its progress window. Its choices are made by then, and
    // the second window sets the same globals to other values.
    ASSERT_TRUE(r.window("Genererer rapport").ok());
    r.start([] {
        GLO.TMP_S2 = "A";
        GLO.TMP_S20 = "Prospekt";
        // Asks for type 30, and the 1 below includes the closed ones. The second run should
        // therefore print both S5 and S6, where the first prints the open entries of employee 12.
        GLO.TMP_ID = 30;
        GLO.TMP_ID_1 = 1;
        RAPJOURNALWIN();
    });
    // The first window waits behind its progress window: the one that takes input is the second.
    auto second = r.window("Rapporter Journal");
    ASSERT_TRUE(second.ok());
    // Both windows have the same title, so this makes sure that the keys and choices below go to
    // the second one.
    ASSERT_NE(second.get(), first.get());
    second.chooseRow(second.findKind(ControlKind::DropList, 1), 2);
    second.type(second.findKind(ControlKind::Entry, 1), rv::format(rv::Dec(D), "@d6."))
        .type(second.findKind(ControlKind::Entry, 2), rv::format(rv::Dec(D + 10), "@d6."));
    second.press("OK");
    // A set, because either preview may come first. What counts is that each of the two selections
    // is printed as a whole and not mixed with the other.
    std::set<V> printed;
    // The robot's clock is moved forward only after both runs have been started, so neither
    // preview was handled while the other window was being filled in.
    r.advanceClock(100000);
    for (int i = 0; i < 2; ++i) {
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok());
        preview.press("Skriv ut");
        r.settle();
        // Read right after each print and before the next preview is handled, so every element is
        // the content of one report.
        printed.insert(printedSubjects());
    }
    EXPECT_EQ(printed, (std::set<V>{{"S5 prospekt", "S1 eget"}, {"S6 prospekt lukket", "S5 prospekt"}}));
    second.press("Avbryt");
    first.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvjournal::testing
