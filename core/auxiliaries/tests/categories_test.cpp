// The customer categories: the list with its "Søk:" entry, categories stored in upper case, a
// renamed category carried into every link, a category in use kept, and the link form that looks
// categories up, adds links and never changes one.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"

namespace rvauxiliaries::testing {
namespace {

class Categories : public AuxiliariesTest {
protected:

    Categories() {
        GLO.Bekunde = "&Klient";
        for (const char* c : {"AKSJESELSKAP", "LANDBRUK", "NØKKELKUNDE"}) addRow(Kaku, [&] { KAK.KATEGORI = c; });
        long id = 0;
        for (auto row : {std::pair{500L, "LANDBRUK"}, std::pair{501L, "LANDBRUK"}, std::pair{501L, "AKSJESELSKAP"}})
            addRow(Kakuxref, [&] { const auto& [customer, category] = row; KKX.ID = ++id, KKX.KUNDE = customer, KKX.KATEGORI = category; });
    }
    V categories() { return records<std::string>(Kaku, Kaku_Fields::Key_Kategori, [] { return KAK.KATEGORI.clip(); }); }
    V links() {
        return records<std::string>(Kakuxref, Kakuxref_Fields::Key_Kun_Kat,
                                    [] { return std::to_string(static_cast<long>(KKX.KUNDE)) + " " + KKX.KATEGORI.clip(); });
    }
    Robot::WindowRef list() {
        r.start([] {
            GlobalRequest = 0;
            TBLKAKU();
        });
        return r.window("Kategorier Klient");
    }
    // The link form for customer 502, asked `request`; for a delete the link in the buffer.
    void linkForm(int request, long linkId = 0) {
        r.start([=, this] {
            rvint::TableUse use{Kakuxref};
            Kakuxref.table().clearRecord();
            KKX.KUNDE = 502;
            if (linkId) {
                KKX.ID = linkId;
                Kakuxref.table().get(Kakuxref_Fields::KKX_IDKey);
            }
            GlobalRequest = request;
            UPD_KKX();
            response = GlobalResponse;
        });
    }
};

// The "Søk:" entry finds a category as typed; a character typed on the list shows in it and moves
// the list. A
// new category is stored in upper case, and one that exists is refused by its key.
TEST_F(Categories, TheSearchEntryFindsAndNewCategoriesAreStoredInUpperCase) {
    auto w = list();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 0), (V{"AKSJESELSKAP", "LANDBRUK", "NØKKELKUNDE"}));
    w.type("Søk:", "N");
    EXPECT_EQ(selected(w), "NØKKELKUNDE");
    EXPECT_EQ(w.shown("Søk:"), "") << "emptied again";
    w.key(w.findKind(ControlKind::List), 'l');
    r.settle();
    EXPECT_EQ(w.get()->focus(), w.findKind(ControlKind::List)) << "the list follows what is typed on it";
    EXPECT_EQ(w.shown("Søk:"), "l");
    EXPECT_EQ(selected(w), "LANDBRUK");
    w.type("Søk:", "L");
    EXPECT_EQ(selected(w), "LANDBRUK");
    w.press("&Ny");
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kategori:", "landbruk").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:KAK:Key_Kategori"}}));
    f.type("Kategori:", "Bygg").press("OK");
    r.settle();
    EXPECT_EQ(categories(), (V{"AKSJESELSKAP", "BYGG", "LANDBRUK", "NØKKELKUNDE"}));
    EXPECT_EQ(selected(w), "BYGG");
    w.close();
    r.settle();
}

// A new text is carried into every link that had the old one, in the one transaction; the text of
// another category fails on its key (15, then 16) and changes nothing. A category in use stays
// after 13 and 18, with its links.
TEST_F(Categories, ARenamedCategoryIsCarriedIntoEveryLinkAndOneInUseStays) {
    auto w = list();
    w.chooseRow(w.findKind(ControlKind::List), 2).press("Å&pne");
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kategori:", "aksjeselskap").press("OK");
    const auto told = answer(r, {button::Ok, button::Cancel});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].caption, "Feil ved oppdatering");
    EXPECT_EQ(told[1].text, "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?");
    EXPECT_EQ(links(), (V{"500 LANDBRUK", "501 AKSJESELSKAP", "501 LANDBRUK"}));
    f.type("Kategori:", "jordbruk").press("OK");
    r.settle();
    EXPECT_EQ(categories(), (V{"AKSJESELSKAP", "JORDBRUK", "NØKKELKUNDE"}));
    EXPECT_EQ(links(), (V{"500 JORDBRUK", "501 AKSJESELSKAP", "501 JORDBRUK"}));

    w.chooseRow(w.findKind(ControlKind::List), 1).press("&Slett");
    const auto refused = answer(r, {button::Ok, button::Ok, button::No});
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[1].text,
              "Denne posten har en referanse fra filen Kakuxref.  Denne posten kan ikke slettes så lenge denne referansen finnes.");
    EXPECT_EQ(refused[2].caption, "Feil ved oppdatering");
    r.settle();
    EXPECT_EQ(categories().size(), 3u);
    EXPECT_EQ(links().size(), 3u);
    w.chooseRow(w.findKind(ControlKind::List), 3).press("&Slett");  // nobody's
    answer(r, {button::Ok});
    r.settle();
    EXPECT_EQ(categories(), (V{"AKSJESELSKAP", "JORDBRUK"}));
    w.close();
    r.settle();
}

// Without the right to change fixed data the list is searched, but Ny, Åpne and Slett warn and
// close it; the form, called for a change, warns as it opens.
TEST_F(Categories, OnlyTheFixedDataRightChangesThem) {
    rvframe::TILGFASTE = 0;
    for (const char* b : {"&Ny", "Å&pne", "&Slett"}) {
        auto w = list();
        w.type("Søk:", "L");
        EXPECT_EQ(selected(w), "LANDBRUK");
        w.press(b);
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"ADVARSEL", "Du har ikke tilgang til å endre faste opplysninger"}}));
        r.settle();
        EXPECT_TRUE(r.openWindows().empty()) << b;
    }
    r.start([] {
        rvint::TableUse use{Kaku};
        KAK.KATEGORI = "LANDBRUK";
        Kaku.table().get(Kaku_Fields::Key_Kategori);
        GlobalRequest = 2;
        UPDKAKU();
    });
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(categories().size(), 3u);
}

// A text that is no category opens the selection near it; cancelled, the entry keeps the focus and
// nothing is saved; chosen, the link is saved for the caller's customer with an id of its own. A
// category the customer has is added again. A change is refused (20); a delete takes the link.
TEST_F(Categories, TheLinkFormLooksTheCategoryUpAndAddsOrDeletesLinks) {
    linkForm(1);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kategori:", "lan");
    auto s = r.window("Velg kategori Klient");
    ASSERT_TRUE(s.ok()) << r.lastError();
    EXPECT_EQ(s.selectedCell(s.findKind(ControlKind::List)), "LANDBRUK") << "near LAN";
    EXPECT_FALSE(s.visible("&Ny"));
    s.close();
    r.settle();
    EXPECT_EQ(f.get()->focus(), f.find("Kategori:"));
    f.press("OK");
    s = r.window("Velg kategori Klient");
    s.close();
    r.settle();
    EXPECT_EQ(links().size(), 3u) << "an OK with no category saves nothing";
    f.type("Kategori:", "landbruk").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    linkForm(1);
    f = r.window("Ny");
    f.type("Kategori:", "n");
    s = r.window("Velg kategori Klient");
    s.pressDefault();
    f.press("OK");
    r.settle();
    linkForm(1);
    r.window("Ny").type("Kategori:", "LANDBRUK").press("OK");
    r.settle();
    EXPECT_EQ(links(), (V{"500 LANDBRUK", "501 AKSJESELSKAP", "501 LANDBRUK", "502 LANDBRUK", "502 LANDBRUK", "502 NØKKELKUNDE"}));
    const auto ids = records<std::string>(Kakuxref, Kakuxref_Fields::KKX_IDKey, [] { return rv::Dec(KKX.ID).toString(); });
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 6u);

    linkForm(2, 1);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Invalid Request",
                                                           "This procedure was called to change a record, however changes are not "
                                                           "allowed for this procedure.  Press OK to return to the calling procedure"}}));
    r.settle();
    EXPECT_EQ(response, 2);
    linkForm(3, 1);
    answer(r, {button::Ok});
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(links().front(), "501 AKSJESELSKAP");
}

// The selection only chooses: Velg is its default button, and an empty list answers cancelled.
TEST_F(Categories, TheSelectionOnlyChooses) {
    std::string chosen;
    r.start([&] {
        KAK.KATEGORI = "M";
        GlobalRequest = 4;
        VELG_KAKU();
        response = GlobalResponse;
        chosen = KAK.KATEGORI.clip();
    });
    auto s = r.window("Velg kategori Klient");
    ASSERT_TRUE(s.ok()) << r.lastError();
    for (const char* b : {"&Ny", "Å&pne", "&Slett"}) EXPECT_FALSE(s.visible(b)) << b;
    s.key(s.findKind(ControlKind::List), rv::ui::key::Insert);
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Velg kategori Klient"});
    s.pressDefault();
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, "NØKKELKUNDE");
}

}  // namespace
}  // namespace rvauxiliaries::testing
