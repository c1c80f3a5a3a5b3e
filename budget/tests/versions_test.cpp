// Budget versions: the list's orders, columns and buttons, the form's checks in their order, the
// levels and type fixed once a version has lines, the copy with its lines, the delete, the
// read-only user and the recall of the last saved version.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/tests/budget_office.h"
#include "runtime/base/ini.h"
#include "runtime/ui/event.h"

namespace rvbudget::testing {
namespace {

using rv::ui::EventKind;

constexpr const char* kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
constexpr const char* kHasLines = " Det er angitt budsjettposter. Budsjett kan ikke slettes.";

// The form on its own thread for the stored version `id` (0: a cleared buffer), with a request, as
// the list hands it over.
void startForm(Robot& r, int request, long id, std::atomic<int>* response = nullptr, bool copy = false) {
    startProcedure(r, BudVer, [=] {
        if (id != 0) {
            BUV.ID = id;
            BudVer.table().get(BudVer_Fields::BUV_IDKey);
        }
        if (copy) GLO.TMP_S5_1 = "Kopi";
    }, UPDATEBUDVER, request, response);
}

Robot::WindowRef versionList(Robot& r) {
    r.start(TBLBUDVER);
    return r.window("Budsjetter");
}

// Two versions of one year and one of another; one inactive.
class Versions : public ::testing::Test {
protected:
    void SetUp() override {
        office.version({101, "B2", "Bemanning", "A", "A", 2024});
        office.version({102, "A1", "Aktiviteter", "AO", "B", 2024, false});
        office.version({103, "C3", "Chefens", "O", "B", 2025});
        office.version({104, "D4", "Oppgaver", "T", "A", 0});
    }
    BudgetOffice office;
    Robot r;
};

TEST_F(Versions, TheListShowsTheVersionsInTheOrderOfEachTabAndOnlyActiveOnesWhenAsked) {
    auto w = versionList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    // Newest year first, within a year the one created last.
    EXPECT_EQ(s.column(0), (V{"C3", "A1", "B2", "D4"}));
    EXPECT_EQ(s.column(2), (V{"Oppdrag", "Ansatt/Oppdrag", "Ansatt", "Oppgave"}));
    EXPECT_EQ(s.column(3), (V{"Beløp", "Beløp", "Antall", "Antall"}));
    EXPECT_EQ(s.column(4), (V{"2025", "2024", "2024", ""}));
    EXPECT_EQ(s.icons(), (std::vector<int>{1, 2, 1, 1}));
    EXPECT_EQ(s.headings(), (V{"Nr", "Tekst", "Nivå", "Type", "År"}));
    const struct {
        const char* tab;
        V numbers;
    } orders[] = {{"Nr", {"A1", "B2", "C3", "D4"}}, {"Tekst", {"A1", "B2", "C3", "D4"}}, {"År", {"C3", "A1", "B2", "D4"}}};
    for (const auto& o : orders) {
        w.chooseTab(o.tab);
        EXPECT_EQ(s.column(0), o.numbers) << o.tab;
    }
    w.chooseTab("Tekst");
    w.key(s.list, 'c');
    EXPECT_EQ(s.selected(), "C3") << "the first-character locator";
    w.tick("Vis bare aktive budsjetter", true);
    EXPECT_EQ(s.column(0), (V{"B2", "C3", "D4"}));
    w.tick("Vis bare aktive budsjetter", false);
    EXPECT_EQ(s.column(0).size(), 4u);
    w.close();
}

TEST(VersionList, WithNoVersionsTheButtonsDoNothingAndThePopupGreysOpenAndDelete) {
    BudgetOffice office;
    Robot r;
    auto w = versionList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* b : {"&Innhold", "&Kopier"}) {
        w.press(b);
        EXPECT_EQ(r.openWindows(), (V{"Budsjetter"})) << b;
    }
    w.press(withTip(w, "Budsjettrapporter"));
    EXPECT_EQ(r.openWindows(), (V{"Budsjetter"}));
    EXPECT_FALSE(r.messagePending());
    w.key(listOf(w).list, key::RightClick);
    auto popup = r.nextPopup();
    ASSERT_TRUE(popup.ok());
    ASSERT_EQ(popup.items().size(), 3u);
    EXPECT_TRUE(popup.items()[0].enabled);
    EXPECT_FALSE(popup.items()[1].enabled);
    EXPECT_FALSE(popup.items()[2].enabled);
    popup.answer(0);
    w.close();
}

// The checks of "OK" stop at the first that fails, with its message and the focus on its field.
TEST_F(Versions, TheChecksOfOkRunInTheirOrder) {
    struct Case {
        const char* name;
        const char *nr, *text, *year;
        bool employees, assignments;
        const char* message;  // "" passes
        const char* focus;    // the label of the control with the focus
    };
    const Case cases[] = {
        {"no number", "", "Ny", "2024", true, false, " Nr må angis", "Nr:"},
        {"no text", "N1", "", "2024", true, false, " Tekst må angis", "Tekst:"},
        {"1999", "N1", "Ny", "1999", true, false, " Angi gyldig årstall (mellom 2000 og 2099)", "År:"},
        {"2100", "N1", "Ny", "2100", true, false, " Angi gyldig årstall (mellom 2000 og 2099)", "År:"},
        {"no level", "N1", "Ny", "2024", false, false, " Minst ett nivå må angis", "Bruk ansatt"},
        {"another's text", "N1", "Bemanning", "2024", true, false, " Tekst finnes fra før", "Tekst:"},
        {"another's number", "B2", "Ny", "2024", true, false, " Nr finnes fra før", "Nr:"},
        {"2000", "N1", "Ny", "2000", true, false, "", nullptr},
        {"2099", "N2", "Ny 2", "2099", false, true, "", nullptr},
        {"text in other case", "N3", "BEMANNING", "2050", true, false, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> response{-1};
        startForm(r, 1, 0, &response);
        auto f = r.window("Nytt budsjett");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Nr:", c.nr).type("Tekst:", c.text).type("År:", c.year);
        f.tick("Bruk ansatt", c.employees).tick("Bruk Oppdrag", c.assignments);
        f.press("OK");
        if (*c.message) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.message);
            EXPECT_EQ(m.caption(), "MELDING");
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(focused(f), f.find(c.focus));
            f.press("Avbryt");
        } else {
            r.settle();
            EXPECT_FALSE(r.messagePending());
        }
        r.settle();
        EXPECT_EQ(response, *c.message ? 2 : 1);
    }
    EXPECT_EQ(office.versions(), (V{"A1 Aktiviteter 110 B 2024 0", "B2 Bemanning 100 A 2024 1", "C3 Chefens 010 B 2025 1",
                                    "D4 Oppgaver 001 A 0 1", "N1 Ny 100 B 2000 0", "N2 Ny 2 010 B 2099 0",
                                    "N3 BEMANNING 100 B 2050 0"}))
        << "new versions are inactive amounts";
}

// The hidden department, customer and activity flags are no level of their own.
TEST_F(Versions, TheHiddenFlagsDoNotCountAsALevel) {
    {
        rvint::TableUse use{BudVer};
        BUV.ID = 103;
        ASSERT_EQ(BudVer.table().get(BudVer_Fields::BUV_IDKey), 0);
        BUV.USEAVD = BUV.USEKUN = BUV.USEART = "1";
        ASSERT_EQ(BudVer.table().put(), 0);
    }
    startForm(r, 2, 103);
    auto f = r.window("Endre budsjett");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.tick("Bruk Oppdrag", false).press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Minst ett nivå må angis");
    m.answer(button::Ok);
    f.press("Avbryt");
}

// Levels and type are fixed once a version has a line; the first change is put back.
TEST_F(Versions, ALineFixesTheLevelsAndTheType) {
    office.line({1, 101, 2024, 1, 12, 0, "10"});
    struct Case {
        long version;
        const char* change;  // a check's caption, or "Beløp" for the type
        const char* message;
    };
    const Case cases[] = {
        {101, "Bruk Oppdrag", " Det er angitt budsjettposter. Nivå kan ikke endres."},
        {101, "Beløp", " Det er angitt budsjettposter. Type kan ikke endres."},
        {103, "Antall", ""},  // no lines: the change passes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::atomic<int> response{-1};
        startForm(r, 2, c.version, &response);
        auto f = r.window("Endre budsjett");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (std::string(c.change).rfind("Bruk", 0) == 0) f.tick(c.change, true);
        else f.choose(c.change);
        const std::string before = f.shown("Type");
        f.press("OK");
        if (*c.message) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), c.message);
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(f.shown("Bruk Oppdrag"), "0") << "put back";
            EXPECT_EQ(f.shown("Type"), "Antall") << "put back";
            f.press("Avbryt");
        }
        r.settle();
        EXPECT_EQ(response, *c.message ? 2 : 1);
        (void)before;
    }
    EXPECT_EQ(office.versions()[1], "B2 Bemanning 100 A 2024 1");
    EXPECT_EQ(office.versions()[2], "C3 Chefens 010 A 2025 1");
}

// A copy is an inactive version with the source's number, text and levels; once they differ its
// lines come along, the year shifted, in the transaction that stores the version.
TEST_F(Versions, ACopyTakesItsLinesAlongShiftedAndACancelledOneNothing) {
    for (int p = 1; p <= 3; ++p) office.line({p, 101, 2024, p, 12, 0, std::to_string(p * 10)});
    office.line({9, 103, 2025, 1, 0, 5000, "99"});
    // Cancelled: nothing.
    startForm(r, 1, 101, nullptr, true);
    auto f = r.window("Nytt budsjett");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_TRUE(f.visible("Forskyv år i budsjettlinjer med "));
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.count(BudVer), 4);
    EXPECT_EQ(office.count(BudLin), 4);

    std::atomic<int> response{-1};
    startForm(r, 1, 101, &response, true);
    f = r.window("Nytt budsjett");
    EXPECT_EQ(f.shown("Nr:"), "B2");
    EXPECT_EQ(f.shown("Aktiv"), "0");
    f.press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Tekst finnes fra før") << "the source itself is another version";
    m.answer(button::Ok);
    f.type("Nr:", "B3").type("Tekst:", "Bemanning neste år").type("År:", "2025").press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(response, 1);
    const long copy = office.versionId("B3");
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, 101);
    EXPECT_EQ(office.versions()[2], "B3 Bemanning neste år 100 A 2025 0");
    EXPECT_EQ(office.lines(copy), (V{"2025/1 12 0 10 1", "2025/2 12 0 20 1", "2025/3 12 0 30 1"}));
    EXPECT_EQ(office.lines(101).size(), 3u) << "the source keeps its own";
}

// A shift that takes a line out of 2000-2099 refuses the copy; a failure half-way through the
// lines leaves neither the version nor any line.
TEST_F(Versions, ACopyIsStoredWholeOrNotAtAll) {
    office.line({1, 101, 2024, 1, 12, 0, "10"});
    office.line({2, 101, 2099, 2, 12, 0, "20"});
    office.line({3, 101, 2024, 3, 12, 0, "30"});
    std::atomic<int> response{-1};
    startForm(r, 1, 101, &response, true);
    auto f = r.window("Nytt budsjett");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "B3").type("Tekst:", "Kopi").press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Forskyvningen gir budsjettlinjer utenfor årene 2000-2099. Budsjettet er ikke kopiert.");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(office.count(BudVer), 4);

    // The second line's add fails: the version and the first line go with it.
    static std::atomic<int> adds{0};
    adds = 0;
    setCopyAdd([](rv::storage::Table& t, int, const std::function<void()>& setId) {
        setId();
        return ++adds == 2 ? rv::err::AccessDenied : t.add();
    });
    f.type(f.find("Forskyv år i budsjettlinjer med "), "-1").press("OK");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Feil ved opprettelse av ny post");
    m.answer(button::Ok);
    r.settle();
    setCopyAdd(nullptr);
    EXPECT_EQ(adds, 2);
    EXPECT_EQ(office.count(BudVer), 4);
    EXPECT_EQ(office.count(BudLin), 3);
    f.press("OK");  // again, with the adds as they are
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.lines(office.versionId("B3")), (V{"2023/1 12 0 10 1", "2023/3 12 0 30 1", "2098/2 12 0 20 1"}));
}

TEST_F(Versions, AVersionWithLinesIsNotDeletedAndOneWithoutAfterTheConfirmation) {
    office.line({1, 101, 2024, 1, 12, 0, "10"});
    auto w = versionList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    w.chooseRow(s.list, 3);  // B2, with its line
    w.press("&Slett");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), kHasLines);
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "no confirmation";
    w.chooseRow(s.list, 1);  // C3
    w.press("&Slett");
    m = r.nextMessage();
    EXPECT_EQ(m.caption(), "Bekreft sletting");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(s.column(0), (V{"A1", "B2", "D4"}));
    w.close();
}

TEST_F(Versions, AReadOnlyUserLooksButCreatesCopiesAndDeletesNothing) {
    GLO.ReadOnly = 1;
    auto w = versionList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    w.chooseRow(s.list, 1);  // C3, without lines
    for (const char* b : {"&Ny", "&Kopier", "&Slett"}) {
        SCOPED_TRACE(b);
        w.press(b);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), kReadOnly);
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(r.openWindows(), (V{"Budsjetter"}));
    }
    EXPECT_TRUE(GLO.TMP_S5_1.blank()) << "the copy's hand-over does not outlive the refusal";
    w.press("Å&pne");
    auto f = r.window("Endre budsjett");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Tekst:", "Endret").press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), kReadOnly);
    m.answer(button::Ok);
    f.press("Avbryt");
    w.close();
    r.settle();
    EXPECT_EQ(office.count(BudVer), 4);
    EXPECT_EQ(office.versions()[2], "C3 Chefens 010 B 2025 1");
}

// "Innhold": the lines of the version, unless it is on task level.
TEST_F(Versions, TheContentsAreTheVersionsLinesUnlessItIsOnTaskLevel) {
    auto w = versionList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    w.chooseRow(s.list, 4);  // D4, on tasks
    w.press("&Innhold");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), "Poster for budsjett på oppgavenivå må angis via Metodikk/oppgave");
    m.answer(button::Ok);
    r.settle();
    w.chooseRow(s.list, 3);  // B2
    w.press("&Innhold");
    auto lines = r.window("Budsjettposter for versjon B2 Bemanning ( Ansatt)");
    ASSERT_TRUE(lines.ok()) << r.lastError() << " " << r.openWindows().back();
    EXPECT_TRUE(GLO.TMP_GUID == 0) << "taken at once";
    lines.close();
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Budsjetter"}));
    w.close();
}

// The task rule: a version on tasks keeps no employee or assignment level.
TEST_F(Versions, ATaskLevelVersionKeepsNoOtherLevel) {
    startForm(r, 2, 104);
    auto f = r.window("Endre budsjett");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled("Bruk ansatt"));
    EXPECT_FALSE(f.enabled("Bruk Oppdrag"));
    EXPECT_FALSE(f.visible("Bruk oppgave"));
    f.type("År:", "2030").press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), "Poster for budsjett på oppgavenivå må angis via Metodikk/oppgave");
    EXPECT_EQ(m.icon(), rv::ui::Icon::Information);
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(office.versions()[3], "D4 Oppgaver 001 A 2030 1");
}

// Ctrl+' recalls a field from the last version the form saved on the same thread.
TEST_F(Versions, CtrlQuoteRecallsTheLastSavedVersionOfTheThread) {
    std::atomic<int> step{0};
    rv::ui::Control* nr = nullptr;
    r.start([&] {
        rvint::TableUse use{BudVer};
        for (int i = 0; i < 2; ++i) {
            BudVer.table().clearRecord();
            GlobalRequest = 1;
            UPDATEBUDVER();
            ++step;
        }
    });
    auto f = r.window("Nytt budsjett");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "R1").type("Tekst:", "Husket").type("År:", "2030").tick("Bruk ansatt", true).press("OK");
    r.settle();
    ASSERT_EQ(step, 1);
    f = r.window("Nytt budsjett");
    nr = f.find("Nr:");
    f.key(nr, key::CtrlQuote).key(f.find("Tekst:"), key::CtrlQuote).key(f.find("Bruk ansatt"), key::CtrlQuote);
    EXPECT_EQ(f.shown("Nr:"), "R1");
    EXPECT_EQ(f.shown("Tekst:"), "Husket");
    EXPECT_EQ(f.shown("Bruk ansatt"), "1");
    EXPECT_EQ(trimmed(f.shown("År:")), "") << "only the fields asked";
    f.press("Avbryt");
    r.settle();

    // Another thread has nothing to recall.
    startForm(r, 1, 0);
    f = r.window("Nytt budsjett");
    f.key(f.find("Nr:"), key::CtrlQuote);
    EXPECT_EQ(f.shown("Nr:"), "");
    f.press("Avbryt");
}

// Another station changed the version since the form read it: message 38, the form shows the stored
// version, Ctrl+' brings the user's own text back, and the next OK saves it.
TEST_F(Versions, AVersionChangedElsewhereIsShownAndTheUsersTextRecalled) {
    std::atomic<int> response{-1};
    startForm(r, 2, 103, &response);
    auto f = r.window("Endre budsjett");
    ASSERT_TRUE(f.ok()) << r.lastError();
    {
        rvint::TableUse use{BudVer};
        BUV.ID = 103;
        ASSERT_EQ(BudVer.table().get(BudVer_Fields::BUV_IDKey), 0);
        BUV.TEKST = "Endret annet sted";
        ASSERT_EQ(BudVer.table().put(), 0);
    }
    f.type("Tekst:", "Mitt navn").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Record Was Not Updated");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(f.shown("Tekst:"), "Endret annet sted");
    f.key(f.find("Tekst:"), key::CtrlQuote).press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.versions()[2], "C3 Mitt navn 010 B 2025 1");
}

// The library's own frame works as the employee the system INI names, with its own words for
// customer and assignment, and starts the versions from its toolbar.
TEST(MainBud, TheTestFrameStartsTheVersionsAsTheConfiguredEmployee) {
    BudgetOffice office;
    rv::putIni("MainBud", "Ansatt", "20", office.office().systemIni());
    Robot r;
    r.start(MAINBUD);
    auto frame = r.window("MainBud");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    EXPECT_EQ(GLO.LogAns, 20);
    EXPECT_EQ(GLO.Beoppdrag, "OPPDRAGX");
    frame.press("TBLBudVer");
    auto versions = r.window("Budsjetter");
    ASSERT_TRUE(versions.ok()) << r.lastError();
    EXPECT_NE(versions.get()->thread(), frame.get()->thread());
    versions.close();
    frame.menu("File|Exit");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

TEST_F(Versions, TheAvailableHoursStartOnAThreadOfTheirOwn) {
    auto w = versionList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press(withTip(w, "Disponible timer"));
    auto h = r.window("Disponible timer");
    ASSERT_TRUE(h.ok()) << r.lastError();
    EXPECT_NE(h.get()->thread(), w.get()->thread());
    h.close();
    w.close();
}

}  // namespace
}  // namespace rvbudget::testing
