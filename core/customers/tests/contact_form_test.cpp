// The contact form: a new contact of the card's customer with a fresh id, the conflict stamp
// stored only with the contact, the name register's data, a link to an object that is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "core/customers/customer_card.h"
#include "core/customers/tests/card_office.h"
#include "runtime/base/dates.h"

namespace rvcustomers::testing {
namespace {

namespace button = rv::ui::button;

struct StoredContact {
    bool found = false;
    std::string name, phone;
    long customer = 0, conflictBy = 0;
    rv::Dec object, id;
};

class Contacts : public ::testing::Test {
protected:
    CardOffice o;
    Robot r;
    Outcome out;

    Contacts() { o.customers({1010}); }

    // The form for `request` on contact `id` (0: a new contact of customer 1010).
    Robot::WindowRef open(int request, long id = 0) {
        NyKontaktKunde = 1010;
        r.start([this, request, id] {
            rvint::TableUse use{Kontakt};
            Kontakt.table().clearRecord();
            if (id != 0) {
                KON.ID = id;
                Kontakt.table().get(Kontakt_Fields::Key_Id);
            }
            GlobalRequest = request;
            UPDKONTAKT();
            out.response = GlobalResponse;
        });
        auto w = r.window(request == 1 ? "Ny kontakt" : "Vis/endre kontakt");
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    std::vector<StoredContact> stored() {
        std::vector<StoredContact> all;
        rvint::TableUse use{Kontakt};
        Kontakt.table().set(Kontakt_Fields::Key_Id);
        while (Kontakt.table().next() == 0)
            all.push_back({true, KON.NAVN.clip(), KON.TELEFON.clip(), static_cast<long>(KON.KUNDENUMMER),
                           static_cast<long>(KON.KONFLIKT_AV), rv::Dec(KON.OBJ_ID), rv::Dec(KON.ID)});
        return all;
    }
};

// A new contact is the card's customer's, needs no name, and gets an id no other contact has:
// with half of this moment's ids taken by another station, five contacts are saved all the same.
TEST_F(Contacts, NewContactsAreTheCustomersWithFreshIds) {
    const int32_t date = rv::makeDate(3, 2, 2025), clock = 360001;
    rv::FixedNow now(date, clock);
    std::set<long> taken;
    const long moment = std::stol(std::to_string(date - 63845) + std::to_string(clock + 1000000));
    for (int random = 1; random <= 999; random += 2) {
        const long id = moment * 1000 + random;
        o.contact(id, 1, "Tatt", "", "");
        taken.insert(id);
    }
    for (int i = 0; i < 5; ++i) {
        auto w = open(1);
        w.press("OK");
        r.settle();
        EXPECT_FALSE(r.messagePending()) << "no duplicate told";
        EXPECT_EQ(out.response, 1);
    }
    int mine = 0;
    for (const StoredContact& c : stored())
        if (c.customer == 1010) {
            ++mine;
            EXPECT_EQ(c.name, "");
            EXPECT_EQ(c.id.toInt() / 1000, moment) << "an id of this moment";
        }
    EXPECT_EQ(mine, 5);
    EXPECT_EQ(stored().size(), taken.size() + 5);
}

// The search is handed the contact as "KO"; the stamp shows at once and is stored only with OK.
TEST_F(Contacts, TheConflictStampIsStoredWithTheContactOnly) {
    ConflictSearch search;
    o.contact(7001, 1010, "Per Fjell", "22 33 44 56", "per@fjellbakken.no");
    for (bool save : {false, true}) {
        auto w = open(2, 7001);
        EXPECT_FALSE(w.visible("Siste konflikt-/duplikatsøk")) << "never searched";
        w.press("Konfl&ikt");
        EXPECT_EQ(search.kind, "KO");
        EXPECT_EQ(search.own, 7001);
        EXPECT_EQ(search.name, "Per Fjell");
        EXPECT_EQ(search.phone, "22 33 44 56");
        EXPECT_EQ(search.email, "per@fjellbakken.no");
        EXPECT_EQ(search.sort, "");
        EXPECT_TRUE(w.visible("Siste konflikt-/duplikatsøk"));
        EXPECT_EQ(w.shown("Utført av:"), "Ola Hansen");
        w.press(save ? "OK" : "Avbryt");
        r.settle();
        EXPECT_FALSE(r.messagePending()) << "the contact form does not ask";
        EXPECT_EQ(stored().front().conflictBy, save ? 20 : 0);
    }
}

// With the name register's data ("A") the five entries are shut and an object chosen fills them;
// otherwise ("M") choosing only links, and the fetch overwrites what was typed.
TEST_F(Contacts, TheNameRegistersDataComeFromTheObject) {
    ObjectChoice choice;
    o.object(3001, "Per Fjell", "FJELL", "900 11 222");
    choice.chosen = 3001;
    const char* const entries[] = {"Navn:", "Telefon :", "Fax:", "Mobil:", "E-post:"};

    GLOP.F.OBJ_OPPDAT = "A";
    auto w = open(1);
    for (const char* e : entries) EXPECT_FALSE(w.enabled(e)) << e;
    EXPECT_FALSE(w.visible("Hent informasjon fra objekt"));
    w.press(byTip(w, "Velg objekt"));
    EXPECT_EQ(w.shown("Navn:"), "Per Fjell");
    EXPECT_EQ(w.shown("Telefon :"), "900 11 222");
    EXPECT_EQ(w.shown("Objekt:"), "Per Fjell");
    w.press("Avbryt");
    r.settle();

    GLOP.F.OBJ_OPPDAT = "M";
    w = open(1);
    for (const char* e : entries) EXPECT_TRUE(w.enabled(e)) << e;
    EXPECT_FALSE(w.enabled("Hent informasjon fra objekt"));
    w.type("Navn:", "Skrevet").type("Telefon :", "1");
    w.press(byTip(w, "Velg objekt"));
    EXPECT_EQ(w.shown("Navn:"), "Skrevet");
    w.press("Hent informasjon fra objekt");
    EXPECT_EQ(w.shown("Navn:"), "Per Fjell");
    EXPECT_EQ(w.shown("Telefon :"), "900 11 222");
    EXPECT_EQ(w.shown("E-post:"), "post@3001.no");
    w.press("OK");
    r.settle();
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored().front().object, rv::Dec(3001));
}

// A link to an object that is gone shows blank and is kept; a cancelled choice keeps the link.
TEST_F(Contacts, ALinkToAMissingObjectIsKept) {
    ObjectChoice choice;  // cancels
    o.contact(7002, 1010, "Lise Berg", "", "");
    {
        rvint::TableUse use{Kontakt};
        KON.ID = 7002;
        ASSERT_EQ(Kontakt.table().get(Kontakt_Fields::Key_Id), 0);
        KON.OBJ_ID = 9999;
        ASSERT_EQ(Kontakt.table().put(), 0);
    }
    auto w = open(2, 7002);
    EXPECT_EQ(w.shown("Objekt:"), "");
    EXPECT_TRUE(w.enabled("Hent informasjon fra objekt")) << "it has a link";
    w.press(byTip(w, "Velg objekt"));
    EXPECT_EQ(choice.calls, 1);
    w.type("Telefon :", "22 00 00 00").press("OK");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(stored().front().object, rv::Dec(9999));
    EXPECT_EQ(stored().front().phone, "22 00 00 00");
}

// A delete asks once and shows no window.
TEST_F(Contacts, ADeleteAsksOnce) {
    o.contact(7003, 1010, "Anna", "", "");
    r.start([this] {
        rvint::TableUse use{Kontakt};
        KON.ID = 7003;
        Kontakt.table().get(Kontakt_Fields::Key_Id);
        GlobalRequest = 3;
        UPDKONTAKT();
        out.response = GlobalResponse;
    });
    const auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "Bekreft sletting");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_TRUE(stored().empty());
}

}  // namespace
}  // namespace rvcustomers::testing
