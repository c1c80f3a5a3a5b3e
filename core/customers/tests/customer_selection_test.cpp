// The selection of an active customer: where it opens, what Velg answers (also on an empty list),
// and "&Nytt objekt", the new object and customer that the list then shows selected.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/customers/customer_card.h"
#include "core/customers/tests/card_office.h"

namespace rvcustomers::testing {
namespace {

using V = std::vector<std::string>;
namespace button = rv::ui::button;

class Selection : public ::testing::Test {
protected:
    CardOffice o;
    Robot r;
    Outcome out;

    Selection() {
        o.customer({.number = 10, .name = "Alfa AS", .sort = "ALFA", .responsible = 20});
        o.customer({.number = 20, .name = "Beta AS", .sort = "BETA", .responsible = 20, .category = "P"});
        o.customer({.number = 30, .name = "Ceta AS", .sort = "CETA", .responsible = 20});
    }

    // The list with `request`, the buffer holding customer `number` as read (or the number alone).
    ShownList open(int request, long number = 0, bool read = true) {
        r.start([this, request, number, read] {
            rvint::TableUse use{KUNKART};
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = number;
            if (read) KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
            GlobalRequest = request;
            SELECTKUNDE();
            out.response = GlobalResponse;
            out.number = KUN.KUNDENUMMER;
        });
        return shownList(r, "Velg (kun aktive vises)...");
    }
};

// A passive customer in the buffer: the list opens on the next active one by sort name; a number
// alone does not position the list.
TEST_F(Selection, ItOpensOnTheCallersCustomerAmongTheActiveOnes) {
    ShownList s = open(4, 20);
    EXPECT_EQ(s.column(1), (V{"Alfa AS", "Ceta AS"}));
    EXPECT_EQ(s.selected(1), "Ceta AS");
    EXPECT_EQ(s.w.get()->title(), "Velg (kun aktive vises)...");
    s.w.press("&Velg");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(out.number, 30);

    Outcome numberOnly;
    ShownList n = open(4, 30, false);
    EXPECT_EQ(n.selected(1), "Alfa AS");
    n.w.close();
    r.settle();
}

// Without an active customer Velg still answers done, with the buffer cleared; outside select mode
// there is no Velg and the list answers cancelled.
TEST_F(Selection, VelgOnAnEmptyListAnswersWithNoCustomer) {
    o.change(10, [] { KUN.KUNKATEGORI = "P"; });
    o.change(30, [] { KUN.KUNKATEGORI = ""; });
    ShownList s = open(4, 10);
    EXPECT_TRUE(s.column(1).empty());
    s.w.press("&Velg");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(out.number, 0);

    ShownList browse = open(0);
    EXPECT_FALSE(browse.w.visible("&Velg"));
    EXPECT_TRUE(browse.w.visible("&Nytt objekt"));
    EXPECT_FALSE(browse.w.visible("&Slett"));
    browse.w.close();
    r.settle();
    EXPECT_EQ(out.response, 2);
}

// "&Nytt objekt": the quick object form, then the quick customer form for the new object; the list
// shows the new customer selected only when both saved. An "OK" an earlier call left is no saved
// object, and an object's id is no customer number.
TEST_F(Selection, ANewObjectBecomesANewCustomerOnlyWhenBothFormsSave) {
    o.customer({.number = 1020, .name = "Zeta AS", .sort = "ZETA", .responsible = 20});
    std::atomic<bool> objectSaves{false}, customerSaves{false};
    std::atomic<int> customerCalls{0};
    std::string handedKind;
    StandIn object("FRMOBJEKT1", [&] {
        if (!objectSaves) return;
        GLO.TMP_S2 = "OK";
        GLO.TMP_ID = 1020;  // an object whose id is also a customer's number
    });
    StandIn customer("FRMKUNDE", [&] {
        ++customerCalls;
        handedKind = GLO.TMP_S2.clip();
        if (!customerSaves) return;
        rvint::TableUse use{KUNKART};
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = 40;
        KUN.KUNDENAVN = "Delta AS";
        KUN.KUNDESORT = "DELTA";
        KUN.KUNKATEGORI = "A";
        KUN.OBJ_ID = GLO.TMP_ID;
        ASSERT_EQ(KUNKART.table().add(), 0);
        GLO.TMP_ID = 40;
    });
    ShownList s = open(4, 10);
    EXPECT_EQ(byTip(s.w, "Oppretter nytt objekt og ny Kunde"), s.w.find("&Nytt objekt"));

    GLO.TMP_S2 = "OK";  // what an earlier call left
    s.w.press("&Nytt objekt");
    EXPECT_EQ(customerCalls, 0) << "a cancelled object form";
    EXPECT_EQ(s.selected(1), "Alfa AS");

    objectSaves = true;
    s.w.press("&Nytt objekt");
    EXPECT_EQ(customerCalls, 1);
    EXPECT_EQ(handedKind, "OB");
    EXPECT_EQ(s.selected(1), "Alfa AS") << "a cancelled customer form: not the customer numbered as the object";

    customerSaves = true;
    s.w.press("&Nytt objekt");
    EXPECT_EQ(s.selected(1), "Delta AS");
    EXPECT_EQ(r.openWindows(), V{"Velg (kun aktive vises)..."}) << "the user still chooses";
    s.w.press("&Velg");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(out.number, 40);
}

// Alfa AS (responsible 20) lists Kari (12) only: closed to everybody else, whatever the login's
// level; the selection and the customer list show, and hand back, only what the user may open.
TEST_F(Selection, TheSelectionAndTheListOfferOnlyTheCustomersTheUserMayOpen) {
    o.change(10, [] { KUN.KUNANSVAR = 30; });
    o.access(10, 12);
    const struct {
        const char* who;
        long user;
        int level;
        V shown;
    } cases[] = {
        {"on the list", 12, 1, {"Alfa AS", "Ceta AS"}},
        {"off the list", 20, 1, {"Ceta AS"}},
        {"off the list, level 2", 20, 2, {"Ceta AS"}},
        {"the responsible", 30, 1, {"Alfa AS", "Ceta AS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        GLO.LogAns = c.user;
        rvframe::LOGNIVA = c.level;
        ShownList s = open(4, 10);
        EXPECT_EQ(s.column(1), c.shown);
        s.w.press("&Velg");
        r.settle();
        EXPECT_EQ(out.number, c.shown.size() == 2 ? 10 : 30) << "the customer handed back";
    }
    rvframe::LOGNIVA = 0;
    GLO.LogAns = 20;
}

}  // namespace
}  // namespace rvcustomers::testing
