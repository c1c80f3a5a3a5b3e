// The code tables of the customer card: postal places shown five at a time, trades, customer types
// and countries, the fixed-data right and the read-only user.
#include "core/customers/code_tables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/customers/tests/code_tables_office.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/event.h"

namespace rvcustomers::testing {
namespace {

using rv::ui::EventKind;
using rv::ui::Robot;
using rvforms::BrowseDecl;
using V = std::vector<std::string>;
namespace button = rv::ui::button;
namespace key = rv::ui::key;

const char* const kFixedData = "Du har ikke tilgang til å endre faste opplysninger";
const char* const kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";

struct OutcomeCodeTables {
    std::atomic<int> response{-1};
    std::string number, place;  // the POSTSTED buffer after the list
};

// The postal-place list five rows at a time, called with `request` and `number` left in the buffer.
ShownList startPlaces(Robot& r, OutcomeCodeTables& out, int request = 0, const std::string& number = {}) {
    BrowseDecl b = postalPlaceList();
    b.rows = 5;
    r.start([&out, b, request, number] {
        rvint::TableUse use{POSTSTED};
        POSTSTED.table().clearRecord();
        POS.NUMMER = number;
        GlobalRequest = request;
        rvforms::runBrowse(b);
        out.response = GlobalResponse;
        out.number = POS.NUMMER.clip();
        out.place = POS.STED.clip();
    });
    return shownList(r, "Poststeder");
}

V names(int from, int to) {
    V v;
    for (int i = from; i <= to; ++i) v.push_back(dozenPlaces()[i - 1].name);
    return v;
}

// ---- the postal-place list ----------------------------------------------------------------------

// The dozen places, a robot, and how the list the test started ended.
class PostalPlaces : public ::testing::Test {
protected:
    CodeTablesOffice office;
    Robot r;
    OutcomeCodeTables out;
};

TEST_F(PostalPlaces, TheNameLocatorFollowsWhatIsTypedAndEveryScrollClearsIt) {
    ShownList s = startPlaces(r, out);
    EXPECT_EQ(s.column(1), names(1, 5));
    struct Case {
        int key;
        std::string text, selected;  // the locator's text, the place then selected
        bool top;                    // at the top of the page (else the page ends the order)
    };
    const Case cases[] = {
        {'O', "O", "Os", true},          {'S', "OS", "Os", true},          {'L', "OSL", "Oslo", true},
        {key::Backspace, "OS", "Os", true}, {key::Backspace, "O", "Os", true}, {key::Backspace, "", "Bergen", true},
        {key::Backspace, "", "Bergen", true},  // nothing left to remove
        {'t', "t", "Tromsø", false},     {key::Space, "t", "Tromsø", false},  // "t ": the entry shows no trailing blank
        {'x', "t x", "Tromsø", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.w.key(s.list, c.key);
        EXPECT_EQ(s.w.shown("Søk:"), c.text);
        EXPECT_EQ(s.selected(1), c.selected);
        if (c.top) {
            EXPECT_EQ(s.column(1).front(), c.selected);
        }
    }
    s.w.scroll(s.list, EventKind::ScrollUp);
    EXPECT_EQ(s.w.shown("Søk:"), "") << "a scroll clears the text";
    for (int i = 0; i < 31; ++i) s.w.key(s.list, 'a');
    EXPECT_EQ(s.w.shown("Søk:"), std::string(30, 'a')) << "of 31 characters the first 30";
    s.w.close();
    r.settle();
    EXPECT_EQ(out.response, 2);
}

TEST_F(PostalPlaces, TheNumberTabTakesADigitIntoItsEntryAndLocatesAsText) {
    ShownList s = startPlaces(r, out);
    s.w.key(s.list, 'O');
    s.w.chooseTab("Sort.pr nr");  // the selected place keeps its place in the new order
    EXPECT_EQ(s.selected(), "5200");
    rv::ui::Control* numberEntry = s.w.findKind(rv::ui::ControlKind::Entry, 2);  // the second tab's
    s.w.key(s.list, '5');
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(s.w.get()->focus(), static_cast<rv::ui::Control*>(s.list)) << "the list follows the digit typed on it";
    }
    EXPECT_EQ(s.w.shown(numberEntry), "5");
    EXPECT_EQ(s.selected(), "5003");
    s.w.type(numberEntry, "50");
    EXPECT_EQ(s.column(0), (V{"5003", "5200", "6002", "8006", "9008"}));
    EXPECT_EQ(s.selected(), "5003");
    EXPECT_EQ(s.w.shown(numberEntry), "") << "shown blank again";
    s.w.chooseTab("Sort.pr navn");
    EXPECT_EQ(s.w.shown("Søk:"), "") << "entering the tab clears the name locator";
    s.w.close();
}

TEST_F(PostalPlaces, PageDownNearTheEndMovesTheHighlightByWhatCouldNotBeRead) {
    ShownList s = startPlaces(r, out);
    struct Step {
        EventKind kind;
        V page;
        std::string selected;
    };
    const Step steps[] = {
        {EventKind::PageDown, names(6, 10), "Os"},
        {EventKind::PageDown, names(8, 12), "Tromsø"},  // two read: the highlight moves three rows
        {EventKind::PageDown, names(8, 12), "Ålesund"}, // never past the last row
        {EventKind::PageUp, names(3, 7), "Oslo"},
        {EventKind::PageUp, names(1, 5), "Bodø"},
        {EventKind::PageUp, names(1, 5), "Bergen"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(rv::ui::eventName(st.kind));
        s.w.scroll(s.list, st.kind);
        EXPECT_EQ(s.column(1), st.page);
        EXPECT_EQ(s.selected(1), st.selected);
    }
    s.w.close();
}

TEST(PostalPlaceList, AnEmptyTableOffersOnlyNy) {
    CodeTablesOffice office(false);
    Robot r;
    OutcomeCodeTables out;
    ShownList s = startPlaces(r, out);
    EXPECT_TRUE(s.column(0).empty());
    EXPECT_FALSE(s.w.enabled("Å&pne"));
    EXPECT_FALSE(s.w.enabled("&Slett"));
    EXPECT_FALSE(s.w.enabled("Søk:"));
    s.w.key(s.list, key::DoubleClick);
    EXPECT_EQ(r.openWindows(), (V{"Poststeder"})) << "double-click does nothing";
    s.w.key(s.list, key::RightClick);
    auto popup = r.nextPopup();
    ASSERT_TRUE(popup.ok());
    std::vector<bool> enabled;
    for (const auto& item : popup.items())
        if (!item.separator) enabled.push_back(item.enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false}));
    popup.answer(0);
    s.w.key(s.list, key::Insert);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << "Insert still adds: " << r.lastError();
    f.type("Postnr:", "0150").type("Poststed:", "Oslo").press("OK");
    EXPECT_EQ(s.column(1), (V{"Oslo"}));
    s.w.close();
}

TEST_F(PostalPlaces, TheFormRefusesABlankAndADuplicateNumber) {
    ShownList s = startPlaces(r, out);
    s.w.press("&Ny");
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Poststed:", "Ukjent").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "MELDING");
    EXPECT_EQ(m.text(), "Postnummer er ikke angitt");
    EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation);
    m.answer(button::Ok);
    f.type("Postnr:", "0150").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:POS:Key_Postnr"}}));
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(f.get()->focus(), f.find("Postnr:"));
    }
    EXPECT_EQ(r.openWindows(), (V{"Poststeder", "Ny"})) << "the form stays open";
    f.type("Postnr:", "5252").press("OK");
    EXPECT_EQ(s.selected(1), "Ukjent");
    EXPECT_EQ(office.places().size(), 13u);
    s.w.close();
}

// A postal number that an object uses is neither deleted (13) nor changed (12: the number back,
// the form open); the list keeps its row.
TEST_F(PostalPlaces, ANumberAnObjectUsesIsNeitherDeletedNorChanged) {
    office.object(1, "0150");
    ShownList s = startPlaces(r, out);
    s.w.chooseTab("Sort.pr nr").scroll(s.list, EventKind::ScrollTop).chooseRow(s.list, 2);
    EXPECT_EQ(s.selected(), "0150");
    s.w.press("&Slett");
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::Cancel}),
              (std::vector<Told>{{"Bekreft sletting", "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."},
                                 {"Referansefeil ved sletting", "Denne posten har en referanse fra filen Objekt.  Denne posten kan ikke slettes så lenge denne referansen finnes."},
                                 {"Feil ved oppdatering", "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?"}}));
    EXPECT_EQ(s.selected(), "0150");
    s.w.press("Å&pne");
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Postnr:", "0151").press("OK");
    const auto told = answer(r, {button::Ok, button::Cancel});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].text, "This record is referenced from the file Objekt.  Linking field(s) have been restricted from change and have been reset to original values.");
    EXPECT_EQ(f.shown("Postnr:"), "0150");
    f.press("Avbryt");
    EXPECT_EQ(office.places().size(), 12u);
    EXPECT_EQ(office.places()[1], "0150 Oslo");
    s.w.close();
}

// Another connection changed the place after the list read it: message 15, the form shows that
// station's values; OK again saves them with the user's new edits.
TEST_F(PostalPlaces, ARecordChangedByASecondConnectionIsShownAndSavedAgain) {
    ShownList s = startPlaces(r, out);
    s.w.press("Å&pne");  // Bergen
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Poststed:", "Bergen sentrum");
    std::thread([] {
        {
            rvint::TableUse use{POSTSTED};
            POS.NUMMER = "5003";
            EXPECT_EQ(POSTSTED.table().get(POSTSTED_Fields::Key_Postnr), 0);
            POS.STED = "Bjørgvin";
            EXPECT_EQ(POSTSTED.table().put(), 0);
        }
        rv::storage::closeThreadStorage();
    }).join();
    f.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Feil ved oppdatering", "Denne posten har blitt endret av en annen bruker."}}));
    EXPECT_EQ(f.shown("Poststed:"), "Bjørgvin");
    f.type("Postnr:", "5004").press("OK");
    EXPECT_EQ(r.openWindows(), (V{"Poststeder"}));
    EXPECT_EQ(office.places()[6], "5004 Bjørgvin");
    s.w.close();
}

// Called with request 4 it opens at the top of the name order whatever the buffer holds; Velg
// (or a double click) answers 1 with the place in the buffer, closing answers 2. From the menu
// Velg is hidden and a double click opens the form.
TEST_F(PostalPlaces, SelectModeOpensAtTheTopAndAnswersWithThePlace) {
    for (bool doubleClick : {false, true}) {
        OutcomeCodeTables out;
        ShownList s = startPlaces(r, out, 4, "9008");
        EXPECT_EQ(s.selected(1), "Bergen");
        EXPECT_TRUE(s.w.visible("&Velg"));
        s.w.chooseRow(s.list, 3);
        if (doubleClick) s.w.key(s.list, key::DoubleClick);
        else s.w.press("&Velg");
        r.settle();
        EXPECT_EQ(out.response, 1);
        EXPECT_EQ(out.number, "3015");
        EXPECT_EQ(out.place, "Drammen");
    }
    OutcomeCodeTables closed;
    startPlaces(r, closed, 4).w.close();
    r.settle();
    EXPECT_EQ(closed.response, 2);

    OutcomeCodeTables menu;
    ShownList s = startPlaces(r, menu);
    EXPECT_FALSE(s.w.visible("&Velg"));
    s.w.key(s.list, key::DoubleClick);
    auto f = r.window("Endre");
    EXPECT_TRUE(f.ok()) << r.lastError();
    f.press("Avbryt");
    s.w.close();
}

// A form's postal number that names no place opens the list to choose one; the choice comes back
// into the field.
TEST_F(PostalPlaces, AFormPicksAPlaceThroughTheListInSelectMode) {
    static const rvforms::FormDecl customer = [] {
        rvforms::FormDecl f(KUNKART, "KUNDE_TEST", "Ny kunde");
        f.fields = {{"KUN:KUNDENUMMER", "Nr:", "@n_6"}, {"KUN:KUNPOSTNR", "Postnr:", "@s10"}};
        f.lookups = {{"KUN:KUNPOSTNR", POSTSTED, "POS:Key_Postnr", "POS:NUMMER", TPLPOSTSTED, {{"POS:STED", "@s35"}}}};
        return f;
    }();
    r.start([] {
        GlobalRequest = 1;
        rvforms::runForm(customer);
    });
    auto f = r.window("Ny kunde");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "7").type("Postnr:", "9999");
    ShownList s = shownList(r, "Poststeder");
    EXPECT_EQ(s.selected(1), "Bergen");
    s.w.key(s.list, 'T').press("&Velg");
    EXPECT_EQ(f.shown("Postnr:"), "9008");
    f.press("OK");
    r.settle();
    EXPECT_EQ((office.each<std::string>(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { return KUN.KUNPOSTNR.clip(); })), (V{"9008"}));
}

// ---- trades, customer types and countries -------------------------------------------------------

struct CodeTable {
    const char* title;
    void (*list)();
    void (*form)();
    const char* formTitle;  // on change
};
const CodeTable kGuarded[] = {
    {"Bransjer", TBLBRANSJE, UPDBRANSJE, "Endre"},
    {"Typer Kunder", TBLKUNTYPE, UPDKUNTYPE, "Endre type...."},
    {"Land", TBLLAND, UPDLAND, "Endre"},
};

void fillCodeTables(CodeTablesOffice& office) {
    office.trade(10, "Handel");
    office.trade(20, "Bygg");
    office.customerType(1, "Aksjeselskap");
    office.country("NO", "Norge");
    office.country("SE", "Sverige");
}

// Without the right to change fixed data, Ny, Åpne and Slett (button, key or pop-up) warn and
// close the list; a form opened directly warns and ends.
TEST(CodeTables, WithoutTheFixedDataRightChangesWarnAndClose) {
    CodeTablesOffice office(false);
    fillCodeTables(office);
    rvframe::TILGFASTE = 0;
    Robot r;
    const std::function<void(ShownList&)> ways[] = {
        [](ShownList& s) { s.w.press("&Ny"); },
        [](ShownList& s) { s.w.press("Å&pne"); },
        [](ShownList& s) { s.w.key(s.list, key::Delete); },
        [](ShownList& s) { s.w.key(s.list, key::Insert); },
    };
    for (const CodeTable& t : kGuarded)
        for (const auto& way : ways) {
            SCOPED_TRACE(t.title);
            r.start(t.list);
            ShownList s = shownList(r, t.title);
            way(s);
            EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"ADVARSEL", kFixedData}}));
            r.settle();
            EXPECT_TRUE(r.openWindows().empty()) << "the list closed";
        }
    for (const CodeTable& t : kGuarded) {
        std::atomic<int> response{-1};
        r.start([&] {
            GlobalRequest = 2;
            t.form();
            response = GlobalResponse;
        });
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"ADVARSEL", kFixedData}})) << t.title;
        r.settle();
        EXPECT_EQ(response, 2);
    }
    EXPECT_EQ(office.each<int>(BRANSJE, BRANSJE_Fields::Key_Bransje, [] { return static_cast<int>(BRA.BRANSJENR); }), (std::vector<int>{10, 20}));
    // The postal places are not guarded.
    office.place("0150", "Oslo");
    OutcomeCodeTables out;
    startPlaces(r, out).w.press("Å&pne");
    EXPECT_TRUE(r.window("Endre").ok());
    r.window("Endre").press("Avbryt");
    r.window("Poststeder").close();
}

// A read-only user: Ny and Slett end with the read-only notice; Åpne opens the form, whose OK
// shows it and keeps the form open until Avbryt.
TEST(CodeTables, AReadOnlyUserLooksButChangesNothing) {
    CodeTablesOffice office(false);
    fillCodeTables(office);
    GLO.ReadOnly = 1;
    Robot r;
    for (const CodeTable& t : kGuarded) {
        SCOPED_TRACE(t.title);
        r.start(t.list);
        ShownList s = shownList(r, t.title);
        for (const char* button : {"&Ny", "&Slett"}) {
            s.w.press(button);
            EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", kReadOnly}})) << button;
        }
        s.w.press("Å&pne");
        auto f = r.window(t.formTitle);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", kReadOnly}}));
        EXPECT_TRUE(r.window(t.formTitle).ok()) << "the form stays open";
        f.press("Avbryt");
        s.w.close();
        r.settle();
    }
    EXPECT_EQ(office.each<std::string>(LAND, LAND_Fields::Key_Landkode, [] { return LAN.LANDKODE.clip(); }), (V{"NO", "SE"}));
}

// Adding a code that exists names the table's key; the form stays open with the focus in the first
// field. A trade that customers use may be deleted.
TEST(CodeTables, ADuplicateCodeNamesTheKeyAndATradeInUseMayGo) {
    CodeTablesOffice office(false);
    fillCodeTables(office);
    const struct {
        CodeTable table;
        const char *prompt, *code, *key;
    } cases[] = {
        {kGuarded[0], "Bransjenr:", "20", "BRA:Key_Bransje"},
        {kGuarded[1], "Typenr:", "1", "KTYP:Key_Typenr"},
        {kGuarded[2], "Landkode:", "SE", "LAN:Key_Landkode"},
    };
    Robot r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        r.start(c.table.list);
        ShownList s = shownList(r, c.table.title);
        s.w.press("&Ny");
        auto f = r.window(c.table.list == TBLKUNTYPE ? "Ny type..." : "Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type(c.prompt, c.code).press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", std::string("Denne nye posten medfører et duplikat for nøkkelen:") + c.key}}));
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(f.get()->focus(), f.find(c.prompt));
        }
        f.press("Avbryt");
        s.w.close();
        r.settle();
    }
    {
        rvint::TableUse use{KUNKART};
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = 7;
        KUN.KUNBRANSJE = 20;
        ASSERT_EQ(KUNKART.table().add(), 0);
    }
    r.start(TBLBRANSJE);
    ShownList s = shownList(r, "Bransjer");
    EXPECT_EQ(s.column(0), (V{"10", "20"}));
    s.w.chooseRow(s.list, 2).press("&Slett");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    EXPECT_EQ(s.column(0), (V{"10"}));
    s.w.close();
}

// A changed country code is written into the objects and object drafts that use it, in the same
// transaction.
TEST(CodeTables, AChangedCountryCodeReachesObjectsAndDrafts) {
    CodeTablesOffice office(false);
    fillCodeTables(office);
    office.object(1, "0150", "SE");
    office.object(2, "0150", "NO");
    office.objectDraft(3, "SE");
    Robot r;
    r.start(TBLLAND);
    ShownList s = shownList(r, "Land");
    s.w.chooseRow(s.list, 2).press("Å&pne");
    r.window("Endre").type("Landkode:", "S").press("OK");
    EXPECT_EQ(s.column(0), (V{"NO", "S"}));
    EXPECT_EQ((office.each<std::string>(Objekt, Objekt_Fields::IDKey, [] { return OBJ.LAN_KODE.clip(); })), (V{"S", "NO"}));
    EXPECT_EQ((office.each<std::string>(Objkladd, Objkladd_Fields::IDKey, [] { return OIK.LAN_KODE.clip(); })), (V{"S"}));
    s.w.close();
}

}  // namespace
}  // namespace rvcustomers::testing
