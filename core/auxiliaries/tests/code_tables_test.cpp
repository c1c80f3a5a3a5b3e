// The code tables of assignments and customers: the statuses, types, districts and categories,
// their titles, choosing from them, what a changed or deleted code does to the customers and
// assignments that have it, their duplicates, and who may change them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"

namespace rvauxiliaries::testing {
namespace {

const char* const kNoRight = "Du har ikke tilgang til å endre faste opplysninger";

class CodeTables : public AuxiliariesTest {
protected:

    CodeTables() { GLO.Beoppdrag = "S&ak"; }
    ~CodeTables() override { GLO.Beoppdrag = ""; }

};

// One code table of code and name, as the tests fill and read it.
struct CodeTable {
    const char* title;
    rv::storage::TableRef table;
    void (*list)();
    int codeKey;
    std::function<void(const std::string& code, const std::string& name)> set;
    std::function<std::string()> code;
};

std::vector<CodeTable> codeTables() {
    return {
        {"Typer Sak", OPPTYPE, TBLOPPTYPE, OPPTYPE_Fields::NrKey,
         [](const std::string& c, const std::string& n) { OTY.NR = c, OTY.NAVN = n; }, [] { return OTY.NR.clip(); }},
        {"Distrikter", Distrikt, TBLDISTRIKT, Distrikt_Fields::NrKey,
         [](const std::string& c, const std::string& n) { DIS.NR = c, DIS.NAVN = n; }, [] { return DIS.NR.clip(); }},
        {"Kategorier Sak", OppKat, TBLOPPKAT, OppKat_Fields::NrKey,
         [](const std::string& c, const std::string& n) { OKA.NR = c, OKA.NAVN = n; }, [] { return OKA.NR.clip(); }},
    };
}

// ---- titles and choosing ----------------------------------------------------------------------

TEST_F(CodeTables, TheTitlesNameTheOfficesTermAndTheStatusesLiveInTheFrame) {
    const struct {
        void (*list)();
        const char* title;
        V tabs;
        bool child;
    } lists[] = {
        {TBLOPPSTAT, "Status fremdrift Sak", {"Etter sortering", "Etter navn"}, true},
        {TBLOPPTYPE, "Typer Sak", {"Etter navn", "Etter nr"}, false},
        {TBLDISTRIKT, "Distrikter", {"Navn", "Nr"}, false},
        {TBLOPPKAT, "Kategorier Sak", {"Navn", "Nr"}, false},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.title);
        r.start([&] { l.list(); });
        auto w = r.window(l.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.get()->isMdiChild(), l.child);
        for (const std::string& tab : l.tabs) w.chooseTab(tab);
        EXPECT_FALSE(w.visible("&Velg"));
        w.close();
        r.settle();
    }
}

// Select mode opens at the caller's record (its name leads the first order) and Velg leaves the
// chosen row whole in the buffer; Velg on an empty list answers cancelled, never a blank code.
TEST_F(CodeTables, SelectModeOpensAtTheCallersRecordAndAnEmptyListChoosesNothing) {
    for (const CodeTable& t : codeTables()) {
        SCOPED_TRACE(t.title);
        std::string chosen = "?";
        r.start([&] {
            GlobalRequest = 4;
            t.list();
            response = GlobalResponse;
            chosen = t.code();
        });
        auto w = r.window(t.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_FALSE(w.enabled("Å&pne"));
        w.press("&Velg");
        r.settle();
        EXPECT_EQ(response, 2);

        for (auto row : {std::pair{"C", "Alfa"}, std::pair{"A", "Beta"}, std::pair{"B", "Gamma"}})
            addRow(t.table, [&] { const auto& [code, name] = row; t.set(code, name); });
        r.start([&] {
            rvint::TableUse use{t.table};
            t.table.table().clearRecord();
            t.set("A", "");
            t.table.table().get(t.codeKey);  // the caller's record, read by its code
            GlobalRequest = 4;
            t.list();
            response = GlobalResponse;
            chosen = t.code();
        });
        w = r.window(t.title);
        EXPECT_EQ(column(w, 1), (V{"Alfa", "Beta", "Gamma"}));
        EXPECT_EQ(selected(w), "A");
        w.chooseRow(w.findKind(ControlKind::List), 3).pressDefault();
        r.settle();
        EXPECT_EQ(response, 1);
        EXPECT_EQ(chosen, "B");
    }
}

// ---- codes in use ---------------------------------------------------------------------------

class DistrictInUse : public CodeTables {
protected:
    DistrictInUse() {
        for (auto row : {std::pair{"N", "Nord"}, std::pair{"S", "Sør"}})
            addRow(Distrikt, [&] { const auto& [nr, name] = row; DIS.NR = nr, DIS.NAVN = name; });
        for (long c : {500L, 501L}) addRow(KUNKART, [&] { KUN.KUNDENUMMER = c, KUN.DIS_NR = "S"; });
        for (long a : {700L, 701L}) addRow(OPPDRAG, [&] { OPP.OPPDRAGNR = a, OPP.OPPDRKND = 500, OPP.DIS_NR = "S"; });
    }
    V codes() {
        V out = records<std::string>(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { return "K" + KUN.DIS_NR.clip(); });
        for (auto c : records<std::string>(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { return "O" + OPP.DIS_NR.clip(); }))
            out.push_back(c);
        return out;
    }
    // Opens the district of that name from the list for change.
    Robot::WindowRef change(Robot::WindowRef& list, int row) {
        list.chooseRow(list.findKind(ControlKind::List), row).press("Å&pne");
        return r.window("Endre");
    }
};

// A new code is carried into every customer, then every assignment, in the one transaction of the
// district's write: when the write fails after they were moved (the new code clashes with another
// district's in other case), nothing has moved; a new name moves nothing.
TEST_F(DistrictInUse, ANewCodeMovesCustomersAndAssignmentsTogetherOrNotAtAll) {
    auto w = open(TBLDISTRIKT, "Distrikter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto f = change(w, 2);  // Sør
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "n").press("OK");
    const auto told = answer(r, {button::Ok, button::No});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].caption, "Feil ved oppdatering");
    EXPECT_EQ(told[1].text, "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?");
    r.settle();
    EXPECT_EQ(codes(), (V{"KS", "KS", "OS", "OS"}));

    f = change(w, 2);
    f.type("Navn:", "Sørlandet").press("OK");
    r.settle();
    EXPECT_EQ(codes(), (V{"KS", "KS", "OS", "OS"}));
    f = change(w, 2);
    f.type("Nr:", "SV").press("OK");
    r.settle();
    EXPECT_EQ(codes(), (V{"KSV", "KSV", "OSV", "OSV"}));
    EXPECT_EQ(column(w, 0), (V{"N", "SV"}));
    w.close();
    r.settle();
}

// A code in use is not deleted: message 13 names the customers first, then the assignments; 18
// offers the retry, which is refused again while the reference remains. So for the status,
// type and category an assignment has.
TEST_F(DistrictInUse, ACodeInUseIsRefusedInThePartsOrder) {
    auto w = open(TBLDISTRIKT, "Distrikter");
    w.chooseRow(w.findKind(ControlKind::List), 2).press("&Slett");
    const std::string held = "Denne posten har en referanse fra filen %.  Denne posten kan ikke slettes så lenge denne referansen finnes.";
    auto refusal = [&](const char* table) {
        std::string t = held;
        return Told{"Referansefeil ved sletting", t.replace(t.find('%'), 1, table)};
    };
    const Told retry{"Feil ved oppdatering", "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?"};
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::Yes, button::Ok, button::No}),
              (std::vector<Told>{{"Bekreft sletting", "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."},
                                 refusal("KUNKART"), retry, refusal("KUNKART"), retry}));
    r.settle();
    for (long c : {500L, 501L}) {
        rvint::TableUse use{KUNKART};
        KUN.KUNDENUMMER = c;
        ASSERT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        KUN.DIS_NR = "";
        ASSERT_EQ(KUNKART.table().put(), 0);
    }
    w.chooseRow(w.findKind(ControlKind::List), 2).press("&Slett");
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::No}).at(1), refusal("OPPDRAG"));
    r.settle();
    EXPECT_EQ(column(w, 0), (V{"N", "S"}));
    w.close();
    r.settle();

    // The others' assignments.
    addRow(OPPSTAT, [] { OST.ID = 3, OST.NAVN = "Pågår"; });
    addRow(OPPTYPE, [] { OTY.NR = "REV", OTY.NAVN = "Revisjon"; });
    addRow(OppKat, [] { OKA.NR = "H", OKA.NAVN = "Hast"; });
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 702, OPP.OST_ID = 3, OPP.OTY_NR = "REV", OPP.OPPKAT = "H"; });
    using List = void (*)();
    for (auto [list, title] : {std::pair<List, const char*>{TBLOPPSTAT, "Status fremdrift Sak"}, {TBLOPPTYPE, "Typer Sak"},
                               {TBLOPPKAT, "Kategorier Sak"}}) {
        w = open(list, title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("&Slett");
        EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::No}).at(1), refusal("OPPDRAG")) << w.title();
        r.settle();
        EXPECT_EQ(column(w, 1).size(), 1u);
        w.close();
        r.settle();
    }
}

// ---- duplicates, letter case and ids --------------------------------------------------------

// A name is taken in any letter case (named by the name's key before the code's, also when both
// are taken); a district's code too, while a type's or a category's code in other case is another.
TEST_F(CodeTables, NamesAndTheDistrictsCodeAreTakenInAnyLetterCase) {
    const struct {
        void (*list)();
        const char* title;
        const char* prefix;
        bool codeIgnoresCase;
    } tables[] = {{TBLOPPTYPE, "Typer Sak", "OTY", false}, {TBLDISTRIKT, "Distrikter", "DIS", true}, {TBLOPPKAT, "Kategorier Sak", "OKA", false}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.prefix);
        auto w = open(t.list, t.title);
        w.press("&Ny");
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Nr:", "ab").type("Navn:", "Alfa").press("OK");
        r.settle();
        auto duplicate = [&](const char* key) {
            return std::vector<Told>{{"Duplikatfeil", std::string("Denne nye posten medfører et duplikat for nøkkelen:") + t.prefix + key}};
        };
        w.press("&Ny");
        f = r.window("Ny");
        f.type("Nr:", "ab").type("Navn:", "ALFA").press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), duplicate(":NavnKey"));
        f.type("Nr:", "AB").type("Navn:", "Beta").press("OK");
        if (t.codeIgnoresCase) {
            EXPECT_EQ(answer(r, {button::Ok}), duplicate(":NrKey"));
            f.press("Avbryt");
        }
        r.settle();
        EXPECT_EQ(column(w, 0).size(), t.codeIgnoresCase ? 1u : 2u);
        w.close();
        r.settle();
    }
}

// Each new status takes its id from SET_SECID, drawn again while another status holds it: two
// statuses saved in one second are both stored. Statuses with one sort code stand by their text.
TEST_F(CodeTables, NewStatusesTakeIdsOfTheirOwnAndOneSortCodeStandsByText) {
    auto w = open(TBLOPPSTAT, "Status fremdrift Sak");
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* name : {"Venter", "Pågår"}) {
        w.press("&Ny");
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Sort:", "2").type("Navn:", name).press("OK");
        r.settle();
    }
    EXPECT_EQ(column(w, 1), (V{"Pågår", "Venter"}));
    w.close();
    r.settle();
    const auto ids = records<long>(OPPSTAT, OPPSTAT_Fields::IDKey, [] { return static_cast<long>(OST.ID); });
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    for (long id : ids) EXPECT_GT(id, 1000000L) << "days and seconds";
}

// ---- who may change them ---------------------------------------------------------------------

// Without the right to change fixed data the types, districts and categories are looked at and
// chosen from, but Ny, Åpne and Slett warn and close the list, and their forms warn as they open;
// the statuses need no such right.
TEST_F(CodeTables, OnlyTheFixedDataRightChangesTypesDistrictsAndCategories) {
    rvframe::TILGFASTE = 0;
    for (const CodeTable& t : codeTables()) {
        SCOPED_TRACE(t.title);
        addRow(t.table, [&] { t.set("A", "Alfa"); });
        for (const char* button : {"&Ny", "Å&pne", "&Slett"}) {
            auto w = open(t.list, t.title);
            ASSERT_TRUE(w.ok()) << r.lastError();
            w.press(button);
            EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"ADVARSEL", kNoRight}})) << button;
            r.settle();
            EXPECT_TRUE(r.openWindows().empty());
            EXPECT_EQ(response, 2);
        }
        auto w = open(t.list, t.title, 4);
        w.press("&Velg");
        r.settle();
        EXPECT_EQ(response, 1);
    }
    r.start([] {
        rvint::TableUse use{OPPTYPE};
        OPPTYPE.table().set(OPPTYPE_Fields::NrKey);
        OPPTYPE.table().next();
        GlobalRequest = 2;
        UPDOPPTYPE();
    });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"ADVARSEL", kNoRight}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());

    auto w = open(TBLOPPSTAT, "Status fremdrift Sak");
    w.press("&Ny");
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Navn:", "Ny status").press("OK");
    r.settle();
    EXPECT_EQ(column(w, 1), V{"Ny status"});
    w.close();
    r.settle();
}

// A read-only user looks: Ny and Slett are refused with the notice before any window, and Åpne's
// OK shows it and saves nothing.
TEST_F(CodeTables, AReadOnlyUserOnlyLooks) {
    const std::string notice = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    addRow(OPPTYPE, [] { OTY.NR = "REV", OTY.NAVN = "Revisjon"; });
    GLO.ReadOnly = 1;
    auto w = open(TBLOPPTYPE, "Typer Sak");
    for (const char* b : {"&Ny", "&Slett"}) {
        w.press(b);
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", notice}})) << b;
        r.settle();
        EXPECT_EQ(r.openWindows(), V{"Typer Sak"});
    }
    w.press("Å&pne");
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Navn:", "Annet").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", notice}}));
    f.press("Avbryt");
    w.close();
    r.settle();
    EXPECT_EQ(records<std::string>(OPPTYPE, OPPTYPE_Fields::NrKey, [] { return OTY.NAVN.clip(); }), V{"Revisjon"});
}

}  // namespace
}  // namespace rvauxiliaries::testing
