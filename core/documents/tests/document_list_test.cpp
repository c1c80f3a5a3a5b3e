// The documents window: the "Alle" list in each state of its two choices (the row check of the
// deadline order included), "Sist åpnet" with the user's openings only, the due colours, the
// level-1 lock, and what the buttons do: open a file (and log it), make a new document, mail one,
// mark a deadline done without writing over another station's change, register time, show who
// opened it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "core/handover/handover.h"
#include "data/forms/browse.h"
#include "data/forms/declarations.h"
#include "runtime/base/dates.h"
#include "runtime/base/tests/stand_in.h"
#include "core/handover/testing/mail_section.h"

namespace rvdocuments::testing {
namespace {

using V = std::vector<std::string>;
constexpr int32_t kToday = 80010;
constexpr int kRed = 0xFF0000, kSilver = 0xC0C0C0;
const std::string kWindow = "Dokumenter";

struct Doc {
    long counter, person, assignment;
    int32_t deadline, date;
    long registrar = 0;
};

// Two responsibles; assignments of each (10234 and 10400 Kari's, 10300 Per's; 10400 archived);
// six documents of theirs around today (3 without an assignment, 4 without a deadline), and
// openings of two of them by Kari and one by Per.
class ListOffice : public DocumentsOffice {
public:
    ListOffice() {
        employee(12, "Kari Nordmann", true, [] { ANS.ANSKORTNVN = "KN"; });
        employee(14, "Per Hansen", true, [] { ANS.ANSKORTNVN = "PH"; });
        fjord({}, [] { OPP.OPPANSVAR = 12; });
        assignment(10300, 14, "A");
        assignment(10400, 12, "F");
        for (const Doc& d : std::vector<Doc>{{1, 12, 10234, kToday + 5, 80000, 14},
                                             {2, 12, 10300, kToday + 1, 80003},
                                             {3, 12, 0, kToday + 2, 80001, 99},
                                             {4, 12, 10234, 0, 80002},
                                             {5, 14, 10300, kToday + 3, 80004},
                                             {6, 14, 10234, kToday - 1, 79999}})
            document(d);
        opening(1, 2, 12, 80005, 100);
        opening(2, 6, 12, 80006, 200);
        opening(3, 1, 14, 80007, 300);
        GLO.UserTmpINI = path("TMP12.INI");
        GLOP.F.STD_OPPNR = 0;
    }
    void assignment(long nr, long responsible, const char* status) {
        add(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(nr);
            OPP.OPPDRKND = 100;
            OPP.OPPDRAGTXT = "Sak " + std::to_string(nr);
            OPP.OPPANSVAR = responsible;
            OPP.OPPSTATUS = status;
        });
    }
    void document(const Doc& d, const std::string& description = "") {
        add(DOKFIL, [&] {
            DOK.TELLER = d.counter;
            DOK.ANSATT = d.person;
            DOK.OPPDRAG = rv::Dec(d.assignment);
            DOK.KUNDE = d.assignment ? 100 : 0;
            DOK.FRISTDATO = d.deadline;
            DOK.DATO = d.date;
            DOK.REGAV = d.registrar;
            DOK.BESKRIVELSE = description.empty() ? "Dokument " + std::to_string(d.counter) : description;
            DOK.FILNAVN = path("dok" + std::to_string(d.counter) + ".txt");
            DOK.KATEGORI = "12";
            DOK.NOTAT = "Husk";
        });
    }
    void opening(long id, long document, long person, int32_t date, int32_t clock) {
        add(DOKOPEN, [&] {
            DOP.ID = rv::Dec(id);
            DOP.DOKTELLER = rv::Dec(document);
            DOP.ENDRETAV = person;
            DOP.ENDRETDATO = date;
            DOP.ENDRETKL = clock;
        });
    }
    // Kari's openings: document and clock, latest first.
    V openings() {
        V out;
        for (const std::string& s : rvframe::testing::records<std::string>(DOKOPEN, DOKOPEN_Fields::Endret_Key, [] {
                 return DOP.ENDRETAV == 12 ? std::to_string(rv::Dec(DOP.DOKTELLER).toInt()) + "@" + std::to_string(DOP.ENDRETKL) : "";
             }))
            if (!s.empty()) out.push_back(s);
        return out;
    }
};

rv::ui::Control* recentList(const Robot::WindowRef& w) { return listOf(w, 1); }
rv::ui::Control* allList(const Robot::WindowRef& w) { return listOf(w, 2); }
rv::ui::Control* orderOption(const Robot::WindowRef& w) { return w.findKind(ControlKind::Option, 1); }
rv::ui::Control* whoseOption(const Robot::WindowRef& w) { return w.findKind(ControlKind::Option, 2); }

// The documents a list shows, by their counters ("Dokument 3" is 3).
V counters(const Robot::WindowRef& w, rv::ui::Control* list, size_t column) {
    V out;
    for (const std::string& s : w.cells(list, column)) out.push_back(s.substr(s.rfind(' ') + 1));
    return out;
}

std::vector<rv::ui::ListRow> rowsOf(rv::ui::Control* list) {
    rv::RuntimeLock::Hold lock;
    return static_cast<rv::ui::List*>(list)->rows();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DocumentList : public ::testing::Test {
protected:
    // The window; the test's last is closed when it ends.
    Robot::WindowRef open() {
        r.start(TBLDOK);
        last_.emplace(r.window(kWindow));
        return *last_;
    }
    void TearDown() override {
        if (last_ && last_->ok() && !r.openWindows().empty()) last_->close();
        r.settle();
    }
    std::optional<Robot::WindowRef> last_;
    const rv::FixedNow now{kToday, 4200};
    ListOffice o;
    Robot r;
};

TEST(DocumentListDeclarations, ResolveAndChooseTheirOrderFromTheChoice) {
    EXPECT_EQ(rvforms::problems(documentListBrowse()), V{});
    EXPECT_EQ(rvforms::problems(recentDocumentsBrowse()), V{});
    DocumentListChoice& c = documentListChoice();
    const struct {
        const char *order, *whose;
        int expected;
    } cases[] = {{"F", "A", 1}, {"F", "E", 2}, {"F", "F", 2}, {"D", "A", 3}, {"D", "E", 4}, {"D", "F", 4}};
    for (const auto& k : cases) {
        c.VisDok = k.order;
        c.FILTERVALG = k.whose;
        EXPECT_EQ(c.order(), k.expected) << k.order << k.whose;
    }
    c = DocumentListChoice{};
}

// By deadline a person's documents are those with a deadline on that person's assignments too
// (Kari's 2 is on Per's assignment, her 3 on none); by date every document of the person.
TEST_F(DocumentList, TheSixStatesOrderAndChooseTheDocuments) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(counters(w, recentList(w), 2), (V{"6", "2"})) << "Kari's openings, the latest first";
    w.chooseTab("Alle");
    EXPECT_EQ(counters(w, allList(w), 2), V{"1"}) << "by deadline, her own";
    const struct {
        const char *order, *whose;
        int person;  // the drop list's row for "For èn ansv.:"
        V shown;
    } cases[] = {
        {"Med frister", "Alle", 0, {"4", "6", "2", "3", "5", "1"}},
        {"Med frister", "Egne", 0, {"1"}},
        {"Med frister", "For èn ansv.:", 2, {"5"}},
        {"Med frister", "For èn ansv.:", 1, {"1"}},
        {"Etter dokumentdato", "Alle", 0, {"5", "2", "4", "3", "1", "6"}},
        {"Etter dokumentdato", "Egne", 0, {"2", "4", "3", "1"}},
        {"Etter dokumentdato", "For èn ansv.:", 2, {"5", "6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " / " + c.whose + " " + std::to_string(c.person));
        w.choose(orderOption(w), c.order);
        w.choose(whoseOption(w), c.whose);
        EXPECT_EQ(w.enabled(w.findKind(ControlKind::DropList)), c.person != 0);
        if (c.person) w.chooseRow(w.findKind(ControlKind::DropList), c.person);
        EXPECT_EQ(counters(w, allList(w), 2), c.shown);
    }
    // The registrar's short name, blank for one not in the staff register; the office's terms.
    w.choose(whoseOption(w), "Alle");
    EXPECT_EQ(w.cells(allList(w), 4), (V{"", "", "", "", "PH", ""})) << "by date";
    rv::RuntimeLock::Hold lock;
    const auto& columns = static_cast<rv::ui::List*>(allList(w))->columns();
    EXPECT_EQ((V{columns[6].heading, columns[7].heading, columns[8].heading, columns[9].heading}),
              (V{"Saker", "Nr Saker", "Klienter", "Nr Klienter"}));
}

// Another window's changes show when the window regains the focus or is resized.
TEST_F(DocumentList, ReadsBothListsAgainOnTheFocusAndOnAResize) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Alle");
    long next = 20;
    for (auto kind : {rv::ui::EventKind::GainFocus, rv::ui::EventKind::Sized}) {
        SCOPED_TRACE(rv::ui::eventName(kind));
        o.document({next, 12, 10234, kToday - static_cast<int32_t>(next), 80000});
        o.opening(next, next, 12, kToday, 9000 + next);
        {
            rv::RuntimeLock::Hold gui;
            w.get()->post(kind);
        }
        r.settle();
        EXPECT_EQ(counters(w, allList(w), 2).front(), std::to_string(next));
        EXPECT_EQ(counters(w, recentList(w), 2).front(), std::to_string(next));
        ++next;
    }
}

// Due: a deadline today + 2 at the latest, never 0. "Alle" colours its columns but the
// registrar's, the customer number, the number, the file and the responsible; "Sist åpnet" only
// its deadline.
TEST_F(DocumentList, ADueDocumentIsRedInItsColumns) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Alle");
    w.choose(whoseOption(w), "Alle");
    const std::vector<rv::ui::ListRow> rows = rowsOf(allList(w));
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<int> coloured{0, 1, 2, 3, 5, 6, 7, 8, 11};
    const bool due[] = {false, true, true, true, false, false};  // 0, -1, +1, +2, +3, +5
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<int> expected(14, rv::ui::kNoColor);
        if (due[i])
            for (int c : coloured) expected[static_cast<size_t>(c)] = kRed;
        std::vector<int> fg = rows[i].cellFg;
        fg.resize(14, rv::ui::kNoColor);
        EXPECT_EQ(fg, expected);
        EXPECT_EQ(rows[i].selectedBg, due[i] ? kSilver : rv::ui::kNoColor);
    }
    const std::vector<rv::ui::ListRow> recent = rowsOf(recentList(w));
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].cellFg, (std::vector<int>{rv::ui::kNoColor, rv::ui::kNoColor, rv::ui::kNoColor, rv::ui::kNoColor, kRed,
                                                  rv::ui::kNoColor}));
    EXPECT_EQ(recent[1].cellFg, recent[0].cellFg) << "document 2: today + 1";
}

TEST_F(DocumentList, ALevelOneUserKeepsToTheOwnDocumentsAndTheFrameIsToldOfTheWindow) {
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        rvframe::LOGNIVA = static_cast<uint8_t>(level);
        rvframe::testing::FrameEvents frame(r);
        auto w = open();
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.enabled(whoseOption(w)), level == 2);
        EXPECT_EQ(w.shown(whoseOption(w)), "Egne");
        w.close();
        EXPECT_EQ(frame.told(), (std::vector<int>{1031, 1032}));
    }
}

// No assignment for new documents, one that does not exist, an archived one: three messages and
// no new document; the firm's assignment: the new document's window.
TEST_F(DocumentList, NewRefusesWithoutAUsableAssignmentForNewDocuments) {
    const struct {
        long assignment;
        std::string told;
    } cases[] = {{0, "Saker for nytt dokument ikke angitt|i Systemopplysninger"},
                 {999, "Ugyldig Saker for nytt dokument angitt|i Systemopplysninger"},
                 {10400, "Arkivert Saker angitt for nytt dokument|i Systemopplysninger."},
                 {10234, "<none>"}};
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        GLOP.F.STD_OPPNR = c.assignment;
        w.press("Ny");
        if (c.told != "<none>") {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            EXPECT_EQ(m.caption(), "MELDING");
            EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation);
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(r.openWindows(), V{kWindow});
        } else {
            auto made = r.window("Dokumentinformasjon nytt dokument.....");
            ASSERT_TRUE(made.ok()) << r.lastError();
            made.close();
            r.settle();
        }
    }
}

// Opened twice: one opening of Kari's, the later; a file that is not there: told, nothing logged.
TEST_F(DocumentList, ShowingAFileLogsTheOpeningOnce) {
    std::ofstream(o.path("dok1.txt")) << "tekst";
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Alle");
    ASSERT_EQ(counters(w, allList(w), 2), V{"1"});
    for (const int32_t clock : {500, 700}) {
        const rv::FixedNow at(kToday, clock);
        w.press("Vis dok.");
        r.settle();
        EXPECT_EQ(o.started().size(), 2u) << "the opener got the file";
    }
    EXPECT_EQ(o.openings(), (V{"1@700", "6@200", "2@100"}));
    EXPECT_EQ(counters(w, recentList(w), 2), (V{"1", "6", "2"}));
    w.chooseTab("Sist åpnet");
    w.chooseRow(recentList(w), 2);  // document 6: no file
    w.press("Vis dok.");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(GLO.RetVal, 2);
    EXPECT_EQ(o.openings(), (V{"1@700", "6@200", "2@100"}));
}

// The mail library gets [CreateMail] with the document attached, the description on one line; the
// MAPI sender [Mail] and mapipost.exe; the scratch values are cleared after either.
TEST_F(DocumentList, SendHandsTheDocumentToTheMailPrograms) {
    o.document({7, 12, 10234, kToday + 9, 80009}, "Brev om\nskatt");
    o.opening(4, 7, 12, 80009, 900);
    std::string handed;
    rv::testing::StandIn info("CREATENEWMAILINFOWIN", [] {});
    rv::testing::StandIn compose("EDITMAILWIN", [&] { handed = fileText(GLO.UserTmpINI.clip()); });
    const std::string file = o.path("dok7.txt");
    for (const bool library : {true, false}) {
        SCOPED_TRACE(library ? "mail library" : "MAPI sender");
        rv::putIni("MAIL", "UseExtendedMail", library ? "1" : "0", GLO.SystemINI.clip());
        GLOP.F.STD_OPPNR = 10234;
        auto w = open();
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (library) {
            w.chooseTab("Alle");
            w.choose(whoseOption(w), "Alle");
            w.choose(orderOption(w), "Etter dokumentdato");
            w.chooseRow(allList(w), 1);
        }
        ASSERT_EQ(w.cells(library ? allList(w) : recentList(w), 2).front().rfind("Brev om", 0), 0u);
        w.press("Send");
        r.settle();
        if (library) {
            EXPECT_EQ(handed, "[CreateMail]\r\nAction=New\r\nTo_OBJID=0\r\nTo_KUN=100\r\nTo_OPP=10234\r\nAttachFile=" + file +
                                  "\r\nAttachType=D\r\nAttachTeller=7\r\nAttachText=Brev om skatt\r\nAttachKAT=12\r\n");
            EXPECT_TRUE(o.programs.calls.empty());
        } else {
            ASSERT_EQ(o.programs.calls.size(), 1u);
            EXPECT_EQ(o.programs.calls[0].program, "mapipost");
            EXPECT_FALSE(o.programs.calls[0].wait);
            EXPECT_EQ(rvhandover::testing::withoutStartToken(fileText(rv::iniPath(rvhandover::kFile))),
                      "[Mail]\r\nFolder=Outbox\r\nDocument=" + file + "\r\nOPP=10234\r\nDM_OBJ=0\r\n");
        }
        EXPECT_EQ(GLO.TMP_CS255.clip(), "");
        EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero());
        EXPECT_EQ(GLO.TMP_S100_1.clip(), "");
        w.close();
        r.settle();
    }
}

// Nothing on an empty list or a document without a file; no message either.
TEST_F(DocumentList, SendDoesNothingWithoutADocumentOrAFile) {
    Doc without{8, 12, 10234, kToday + 9, 80020};
    o.document(without);
    {
        rvint::TableUse use{DOKFIL};
        DOK.TELLER = 8;
        ASSERT_EQ(DOKFIL.table().get(DOKFIL_Fields::KeyTeller), 0);
        DOK.FILNAVN = "";
        ASSERT_EQ(DOKFIL.table().put(), 0);
    }
    GLOP.F.STD_OPPNR = 10234;
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Alle");
    for (const char* whose : {"For èn ansv.:", "Egne"}) {  // no one chosen: empty; Kari's latest: no file
        SCOPED_TRACE(whose);
        w.choose(orderOption(w), "Etter dokumentdato");
        w.choose(whoseOption(w), whose);
        EXPECT_EQ(w.cells(allList(w), 2).empty(), std::string(whose) != "Egne");
        w.press("Send");
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_TRUE(o.programs.calls.empty());
        EXPECT_FALSE(std::filesystem::exists(rv::iniPath(rvhandover::kFile)));
    }
}

// Done: who and when, the old deadline kept, the note cleared; without a deadline told; a change
// another station made while the question was up is told (message 15) and not written over.
TEST_F(DocumentList, DeadlineDoneWritesThroughTheChangeCheck) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Alle");
    w.choose(orderOption(w), "Etter dokumentdato");
    w.choose(whoseOption(w), "Egne");
    ASSERT_EQ(counters(w, allList(w), 2), (V{"2", "4", "3", "1"}));
    auto stored = [&](long counter) { return o.stored(DOKFIL, DOKFIL_Fields::KeyTeller, [&] { DOK.TELLER = counter; }); };

    w.chooseRow(allList(w), 2);  // 4: no deadline
    w.press("Frist OK");
    EXPECT_EQ(answered(r), "Dokument har ikke frist");

    w.chooseRow(allList(w), 1);  // 2
    w.press("Frist OK");
    auto q = r.nextMessage();
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.text(), "  Er frist OK?");
    {
        rvint::TableUse use{DOKFIL};  // another station changes the note meanwhile
        ASSERT_TRUE(stored(2));
        DOK.NOTAT = "Ring kunden";
        ASSERT_EQ(DOKFIL.table().put(), 0);
    }
    q.answer(button::Yes);
    EXPECT_EQ(answered(r), "Denne posten har blitt endret av en annen bruker.");
    r.settle();
    ASSERT_TRUE(stored(2));
    EXPECT_EQ(DOK.NOTAT.clip(), "Ring kunden");
    EXPECT_EQ(rv::Dec(DOK.FRISTDATO), rv::Dec(kToday + 1)) << "nothing written";

    w.press("Frist OK");
    EXPECT_EQ(answered(r, button::Yes), "  Er frist OK?");
    r.settle();
    ASSERT_TRUE(stored(2));
    EXPECT_TRUE(rv::Dec(DOK.FRISTDATO).isZero());
    EXPECT_EQ(rv::Dec(DOK.FRISTDATOOLD), rv::Dec(kToday + 1));
    EXPECT_EQ(DOK.NOTAT.clip(), "");
    EXPECT_EQ(DOK.UTFORTAV, 12);
    EXPECT_EQ(DOK.DATOUTFORT, kToday);

    GLO.ReadOnly = 1;
    w.press("Frist OK");
    EXPECT_EQ(answered(r), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    GLO.ReadOnly = 0;
}

// The time button hands the row's customer, assignment and document; the history button the
// document; neither without a row.
TEST_F(DocumentList, TimeAndHistoryGetTheChosenDocument) {
    V calls;
    rv::testing::StandIn time("FRMDOKTIM", [&] {
        calls.push_back(GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString() + " " + rv::Dec(GLO.TMP_ID_1).toString() + " " +
                        rv::Dec(GLO.TMP_ID_2).toString() + " " + std::to_string(GlobalRequest));
    });
    rv::testing::StandIn history("DOKHIST", [&] { calls.push_back("hist " + rv::Dec(GLO.TMP_ID).toString()); });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press(buttonWithTip(w, "Registrere ny time via dokument"));
    w.press(buttonWithTip(w, "Viser alle som har åpnet dokumentet (sist åpnet)"));
    w.chooseTab("Alle");
    w.press(buttonWithTip(w, "Registrere ny time via dokument"));
    w.choose(whoseOption(w), "For èn ansv.:");
    w.press(buttonWithTip(w, "Registrere ny time via dokument"));
    EXPECT_EQ(answered(r), "Dokument ikke angitt");
    r.settle();
    EXPECT_EQ(calls, (V{"DO 100 10234 6 1", "hist 6", "DO 100 10234 1 1"}));
}

// A view that cannot open with its condition shows no one's openings rather than everyone's.
TEST_F(DocumentList, RecentStaysEmptyWhenItsConditionCannotOpen) {
    r.start([] {
        rvforms::BrowseDecl d = recentDocumentsBrowse();
        d.where = "NO_SUCH_COLUMN = ?";
        rvforms::runBrowse(d);
    });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("VIEW"), std::string::npos) << m.text();
    m.answer(button::Ok);
    auto w = r.window("Sist åpnet");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.cells(listOf(w), 2).empty());
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvdocuments::testing
