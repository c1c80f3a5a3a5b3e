// The customer browse: its orders with each filter, the employee combo, the options of the office
// and of the user, the per-row buttons, both clipboard texts, both mail paths, the envelope, F9,
// the conflict stamp beside a second station's change, and the frame's events.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/customers/customer_card.h"
#include "core/customers/tests/card_office.h"
#include "core/frame/session.h"
#include "core/handover/handover.h"
#include "data/forms/browse.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/report/printer.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/event.h"

namespace rvcustomers::testing {
namespace {

using rv::storage::testing::Child;
using rv::ui::ControlKind;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

// Six customers of the user (20), of Kari (12) and of no one, active, passive and without a
// category, in two trades and two types; in name order AAA, ALFA, BBB, BETA, CETA, EPS.
class BrowseOffice : public CardOffice {
public:
    BrowseOffice() {
        rvframe::LOGANS = "20";
        rvframe::LOGNIVA = 2;
        GLO.Use_OBJ = 1;
        trade(1, "Bygg");
        trade(2, "Handel");
        customerType(1, "Aksjeselskap");
        customerType(2, "Enkeltperson");
        row(1, "Alfa AS", "ALFA", 20, "A", 1, 1, 20);
        row(2, "Beta AS", "BETA", 12, "A", 2, 1, 12);
        row(3, "Ceta AS", "CETA", 20, "P", 1, 2, 12);
        row(4, "Delta AS", "AAA", 0, "A", 1, 1, 20);
        row(5, "Eps AS", "EPS", 20, "", 1, 1, 20);
        row(6, "Fjell AS", "BBB", 20, "A", 2, 2, 12);
        for (const char* key : {"Bransje", "Type", "Ansv2"}) option(key, "1");
    }
    ~BrowseOffice() {
        rvframe::LOGANS.clear();
        rvframe::LOGNIVA = 0;
    }
    void row(long n, const std::string& name, const std::string& sort, long responsible, const std::string& category, int trade,
             int type, int second) {
        customer({.number = n, .name = name, .sort = sort, .responsible = responsible, .trade = trade, .type = type, .category = category});
        change(n, [second] { KUN.KUNREGNSKAPF = static_cast<int16_t>(second); });
    }
    void userOption(const std::string& key, const std::string& value) { rv::putIni("20", key, value, office_.systemIni()); }
    std::string systemIni() const { return office_.systemIni(); }
};

Robot::WindowRef openBrowse(Robot& r) {
    r.start(TBLKUNDE);
    return r.window("Kundeoversikt...");
}

rv::ui::Control* option(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Option, n); }
ShownList listOf(const Robot::WindowRef& w) { return ShownList{w, static_cast<rv::ui::List*>(w.findKind(ControlKind::List))}; }

class CustomerBrowse : public ::testing::Test {
protected:
    BrowseOffice o;
    Robot r;
};

// Each tab with each responsible choice, the category, a trade, a type and the second responsible:
// the rows and their order. A blank category never shows.
TEST_F(CustomerBrowse, TheOrdersAndFiltersPickTheRows) {
    o.userOption("TBLKun_VisA", "A");
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    EXPECT_EQ(list.column(1), (V{"4", "1", "6", "2"})) << "all, by name, active";
    const struct {
        const char* tab;
        const char* responsible;
        const char* category;
        int trade, type;  // the drop lists' rows, 0: left alone
        const char* second;
        V numbers;
    } cases[] = {
        {"Navn", "Egne", "Aktive", 0, 0, "Alle", {"1", "6"}},
        {"Nummer", "Egne", "Aktive", 0, 0, "Alle", {"1", "6"}},
        {"Nummer", "Alle", "Aktive", 0, 0, "Alle", {"1", "2", "4", "6"}},
        {"Navn", "Alle", "Passive", 0, 0, "Alle", {"3"}},
        {"Navn", "Egne", "Passive", 0, 0, "Alle", {"3"}},
        {"Navn", "Alle", "Aktive", 0, 0, "Egne", {"4", "1"}},
        {"Navn", "Egne", "Aktive", 0, 0, "Egne", {"1"}},
        {"Navn", "Alle", "Aktive", 1, 0, "Alle", {"4", "1"}},
        {"Nummer", "Egne", "Aktive", 2, 0, "Alle", {"6"}},
        {"Navn", "Alle", "Aktive", 2, 2, "Alle", {"6"}},
        {"Nummer", "Alle", "Aktive", 1, 1, "Alle", {"1", "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + "/" + c.responsible + "/" + c.category + "/" + std::to_string(c.trade) + "/" +
                     std::to_string(c.type) + "/" + c.second);
        w.chooseTab(c.tab);
        w.choose(option(w, 1), c.category);
        w.choose(option(w, 2), c.responsible);
        w.choose(option(w, 3), c.second);
        if (c.trade) w.chooseRow(w.findKind(ControlKind::DropList, 1), c.trade);
        if (c.type) w.chooseRow(w.findKind(ControlKind::DropList, 2), c.type);
        EXPECT_EQ(list.column(1), c.numbers);
        w.close();
        r.settle();
        w = openBrowse(r);  // no "all" entry: a trade or type stays chosen for the run
        ASSERT_TRUE(w.ok());
        list = listOf(w);
    }
    w.close();
}

// The user's own customers by name unless the user's section says otherwise; at level 1 the
// option cannot be changed; "For èn ansv." before a name is accepted shows the customers without a
// responsible; a name accepted shows that employee's; a name that is no one's keeps the choice.
TEST_F(CustomerBrowse, TheResponsibleChoices) {
    o.staff(30, "Kari Nordmann", "KARI2");  // the same name again: one entry
    o.staff(31, "Anne Berg", "ANNE", false);
    {
        auto w = openBrowse(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(listOf(w).column(1), (V{"1", "6"}));
        EXPECT_EQ(w.shown(option(w, 2)), "Egne");
        auto* combo = static_cast<rv::ui::DropList*>(w.findKind(ControlKind::Combo));
        {
            rv::RuntimeLock::Hold gui;
            ASSERT_EQ(combo->rows().size(), 3u);
            EXPECT_EQ(combo->rows()[0].columns[0], "Anne Berg");
            EXPECT_EQ(combo->rows()[0].fg, 0xFF0000) << "not active";
            EXPECT_EQ(combo->rows()[1].columns[0], "Kari Nordmann");
            EXPECT_EQ(combo->rows()[2].columns[0], "Ola Hansen");
            EXPECT_FALSE(combo->enabled());
        }
        EXPECT_EQ(w.shown(combo), "Anne Berg") << "the first entry shows";
        w.choose(option(w, 2), "For èn ansv.");
        EXPECT_EQ(listOf(w).column(1), (V{"4"})) << "no one accepted yet: the customers without a responsible";
        w.chooseRow(combo, 2);
        EXPECT_EQ(listOf(w).column(1), (V{"2"}));
        w.type(combo, "Ingen Slik");
        EXPECT_EQ(listOf(w).column(1), (V{"2"})) << "the previous choice stays";
        w.close();
        r.settle();
    }
    rvframe::LOGNIVA = 1;
    o.userOption("TBLKun_VisA", "A");
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.enabled(option(w, 2)));
    EXPECT_EQ(listOf(w).column(1), (V{"4", "1", "6", "2"}));
    w.close();
}

// The options of the office hide the trade, the type and the second responsible; without the name
// register neither object button shows; a customer with an object shows its icon and "&Objekt".
TEST_F(CustomerBrowse, TheOfficesOptionsAndTheObjectButtons) {
    o.object(501, "Alfa AS");
    o.change(1, [] { KUN.OBJ_ID = 501; });
    {
        auto w = openBrowse(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        ShownList list = listOf(w);
        {
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(list.list->rows()[0].icon, 1);
            EXPECT_EQ(list.list->rows()[1].icon, 0);
            EXPECT_EQ(list.list->fixedColumns(), 3);
        }
        EXPECT_TRUE(w.visible("&Objekt"));
        EXPECT_FALSE(w.visible("N&ytt objekt"));
        w.chooseRow(list.list, 2);
        EXPECT_FALSE(w.visible("&Objekt"));
        EXPECT_TRUE(w.visible("N&ytt objekt"));
        EXPECT_FALSE(w.visible("&Slett")) << "reached by its keys only";
        EXPECT_TRUE(w.visible("Bransje:"));
        w.close();
        r.settle();
    }
    for (const char* key : {"Bransje", "Type", "Ansv2"}) o.option(key, "0");
    GLO.Use_OBJ = 0;
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.visible("&Objekt"));
    EXPECT_FALSE(w.visible("N&ytt objekt"));
    EXPECT_FALSE(w.visible("Bransje:"));
    EXPECT_FALSE(w.visible("Type:"));
    EXPECT_FALSE(w.visible(option(w, 3)));
    w.close();
}

// Both texts byte for byte, with and without the attention line.
TEST_F(CustomerBrowse, TheClipboardTexts) {
    o.change(1, [] {
        KUN.KUNADR1 = "Postboks 7  ";
        KUN.KUNPOSTNR = "0150";
        KUN.KUNPOSSTED = "OSLO";
        KUN.KUNFAX = "22 00 00 01";
        KUN.KUNREVISOR = "Per Olsen";
    });
    o.change(6, [] {
        KUN.KUNADR1 = "Fjellveien 2";
        KUN.KUNPOSTNR = "5003";
        KUN.KUNPOSSTED = "BERGEN";
        KUN.KUNFAX = "55 00 00 02";
    });
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    const struct {
        int row;
        const char* tip;
        std::string text;
    } cases[] = {
        {1, "Kopierer navn.adresse + attn til utklippstavle", "Alfa AS\rPostboks 7\r\r0150 OSLO\r \rAttn: Per Olsen\r \r "},
        {2, "Kopierer navn.adresse + attn til utklippstavle", "Fjell AS\rFjellveien 2\r\r5003 BERGEN\r \r\r\r"},
        {1, "Kopierer navn, fax + attn. til utklippstavle", "Alfa AS\r\rFax : 22 00 00 01\rAttn: Per Olsen\r\r"},
        {2, "Kopierer navn, fax + attn. til utklippstavle", "Fjell AS\r\rFax : 55 00 00 02\r\r\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip + std::to_string(c.row));
        w.chooseRow(list.list, c.row);
        w.press(byTip(w, c.tip));
        r.settle();
        EXPECT_EQ(r.backend().clipboard(), c.text);
    }
    w.close();
}

// The mail library: a fresh [CreateMail] naming the customer's object (0 without one) and the
// customer, then the two windows on the browse's thread. MAPI: [Mail] and MAPIPOST through the
// launcher; a blank address is told and hands nothing over.
TEST_F(CustomerBrowse, BothMailPaths) {
    o.object(501, "Alfa AS");
    o.change(1, [] {
        KUN.OBJ_ID = 501;
        KUN.KUNDLEM = "post@alfa.no";
    });
    o.change(6, [] { KUN.KUNDLEM = "post@fjell.no"; });
    GLO.UserTmpINI = o.path("TMP20.INI");
    rv::RecordingLauncher launched;
    rv::setLauncher(&launched);
    V calls;
    std::string objectId, customerNo;
    StandIn info("CREATENEWMAILINFOWIN", [&] {
        calls.push_back("CREATENEWMAILINFOWIN");
        GlobalResponse = 2;
    });
    StandIn compose("EDITMAILWIN", [&] {
        calls.push_back("EDITMAILWIN");
        objectId = rv::getIni("CreateMail", "To_OBJID", "?", GLO.UserTmpINI.clip());
        customerNo = rv::getIni("CreateMail", "To_KUN", "?", GLO.UserTmpINI.clip());
    });
    rv::putIni("MAIL", "UseExtendedMail", "1", o.systemIni());
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    const struct {
        int row;
        const char* object;
        const char* customer;
    } library[] = {{1, "501", "1"}, {2, "0", "6"}};
    for (const auto& c : library) {
        calls.clear();
        w.chooseRow(list.list, c.row);
        EXPECT_TRUE(w.enabled(byTip(w, "Send e-post")));
        w.press(byTip(w, "Send e-post"));
        r.settle();
        EXPECT_EQ(calls, (V{"CREATENEWMAILINFOWIN", "EDITMAILWIN"}));
        EXPECT_EQ(objectId, c.object);
        EXPECT_EQ(customerNo, c.customer);
    }
    EXPECT_TRUE(launched.calls.empty());
    w.close();
    r.settle();

    rv::putIni("MAIL", "UseExtendedMail", "0", o.systemIni());
    o.change(6, [] { KUN.KUNDLEM.clear(); });
    GLOP.F.STD_OPPNR = 900;
    w = openBrowse(r);
    ASSERT_TRUE(w.ok());
    list = listOf(w);
    w.press(byTip(w, "Send e-post"));
    r.settle();
    ASSERT_EQ(launched.calls.size(), 1u);
    EXPECT_EQ(launched.calls[0].program, "mapipost");
    EXPECT_FALSE(launched.calls[0].wait);
    EXPECT_EQ(rv::getIni("Mail", "DM_OBJ", "?", rvhandover::kFile), "501");
    EXPECT_EQ(rv::getIni("Mail", "OPP", "?", rvhandover::kFile), "900");
    w.chooseRow(list.list, 2);  // Fjell, no address now
    EXPECT_FALSE(w.enabled(byTip(w, "Send e-post")));
    w.close();
    r.settle();
    GLOP.F.STD_OPPNR = 0;
    rv::setLauncher(nullptr);
}

// A cancelled printer dialog prints nothing; a chosen printer gets the envelope, and the printer
// that was current is set back afterwards.
TEST_F(CustomerBrowse, TheEnvelopeOnlyOnAChosenPrinter) {
    rv::report::RecordingPrintService printed;
    rv::report::setPrintService(&printed);
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    printed.answerDialog(false);
    w.press(byTip(w, "Skriver konvolutt"));
    r.settle();
    EXPECT_EQ(printed.dialogs(), 1);
    EXPECT_EQ(printed.lastCaption(), " Velg skriver");
    EXPECT_TRUE(printed.jobs().empty()) << "cancelled: nothing printed";
    printed.answerDialog(true, "Skriver 2");
    w.press(byTip(w, "Skriver konvolutt"));
    ASSERT_TRUE(r.window("Skriver rapport").ok()) << r.lastError();
    r.advanceClock(1);
    r.settle();
    ASSERT_EQ(printed.jobs().size(), 1u);
    EXPECT_EQ(printed.jobs()[0].printer, "Skriver 2");
    EXPECT_EQ(printed.currentPrinter(), "Standard") << "set back";
    w.close();
    r.settle();
    rv::report::setPrintService(nullptr);
}

// F9 opens the customer of internal time only when the office has one.
TEST_F(CustomerBrowse, F9OpensTheInternalCustomerWhenItExists) {
    ConflictSearch search;
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.key(w.get(), rv::ui::key::F(9));
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Kunde 99999 (internt) finnes ikke");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Kundeoversikt..."}));
    w.press("Konfl&ikt");  // the buttons still act on the highlighted customer
    r.settle();
    EXPECT_EQ(search.own, 1);
    w.close();
    r.settle();
    o.customer({.number = 99999, .name = "Internt", .sort = "INTERNT", .responsible = 20});
    w = openBrowse(r);
    ASSERT_TRUE(w.ok());
    w.key(w.get(), rv::ui::key::F(9));
    auto card = r.window("Kunde");
    ASSERT_TRUE(card.ok());
    card.chooseTab("Opplysninger");
    EXPECT_EQ(card.shown("Navn:"), "Internt");
    card.press("Avbryt");
    r.settle();
    w.close();
}

// The conflict stamp is written alone over the customer as stored: the name that a second station
// wrote after the list read the row stays, and the stamp lands.
TEST_F(CustomerBrowse, TheConflictStampKeepsASecondStationsChange) {
    ConflictSearch search;
    Child other(renamesCustomer(1, "Alfa Holding AS"));
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    other.signalChild();
    ASSERT_EQ(other.waitForChild(), 'o');
    w.press("Konfl&ikt");
    r.settle();
    EXPECT_EQ(search.calls, 1);
    EXPECT_EQ(search.kind, "KU");
    EXPECT_EQ(search.own, 1);
    EXPECT_EQ(search.name, "Alfa Holding AS") << "the row was read again";
    const Stored s = o.stored(1);
    EXPECT_EQ(s.name, "Alfa Holding AS");
    EXPECT_EQ(s.conflictBy, 20);
    w.close();
}

// A search that did not run to its end (a read-only user, a table that could not be read) writes
// no stamp: the stamp would claim a check that was never made.
TEST_F(CustomerBrowse, AnUnfinishedSearchWritesNoStamp) {
    ConflictSearch search;
    search.completes = false;
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Konfl&ikt");
    r.settle();
    EXPECT_EQ(search.calls, 1);
    EXPECT_EQ(o.stored(1).conflictBy, 0);
    w.close();
}

// With the name register's data there is no Ny; Insert only tells where customers are made.
TEST_F(CustomerBrowse, NewCustomersComeFromTheNameRegisterWhenItsDataIsUsed) {
    GLOP.F.OBJ_OPPDAT = "A";
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("&Ny"));
    w.key(listOf(w).list, rv::ui::key::Insert);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Informasjon oppdateres automatisk fra objekt.| Ny Kunde opprettes fra navneliste");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Kundeoversikt..."}));
    w.close();
    r.settle();
    GLOP.F.OBJ_OPPDAT = "";
}

// The hidden Slett is pressed by the Delete key (the card asks first); a search locates within the
// order; "N&ytt objekt" hands its thread the customer as it starts.
TEST_F(CustomerBrowse, TheKeysTheSearchAndTheNewObjectsHandOver) {
    o.userOption("TBLKun_VisA", "A");
    std::atomic<int> objects{0};
    std::string kind;
    long customer = 0;
    StandIn newObject("FRMOBJEKT", [&] {
        ++objects;
        kind = GLO.TMP_S2.clip();
        customer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    });
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    w.type(w.findKind(ControlKind::Entry, 1), "BE");
    EXPECT_EQ(list.selected(1), "2") << "the first sort name at or after BE";
    w.press("N&ytt objekt");
    r.settle();
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(kind, "KU");
    EXPECT_EQ(customer, 2);
    w.key(list.list, rv::ui::key::Delete);
    auto asked = r.nextMessage();
    ASSERT_TRUE(asked.ok()) << "the card asks before it deletes";
    EXPECT_NE(asked.text().find("slett"), std::string::npos) << asked.text();
    asked.answer(button::No);
    r.settle();
    EXPECT_TRUE(o.stored(2).found);
    w.close();
}

// The frame is told as the browse opens and as it closes.
TEST_F(CustomerBrowse, TheFrameIsToldWhileTheBrowseIsOpen) {
    rvframe::testing::FrameEvents frame(r);
    auto w = openBrowse(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press(byTip(w, "Utvalg"));
    EXPECT_EQ(frame.told(), (std::vector<int>{1027, 1209}));
    w.close();
    EXPECT_EQ(frame.told(), (std::vector<int>{1027, 1209, 1028}));
}

}  // namespace
}  // namespace rvcustomers::testing

namespace rvcustomers::testing {
namespace {

// Each order with each filter reads its pages by a seek on the order's index: no scan of the table
// and no sort.
TEST(CustomerBrowsePlans, EachOrderWithEachFilterSeeksItsIndex) {
    if (rv::storage::testing::onPostgres()) GTEST_SKIP() << "SQLite's query plans";
    BrowseOffice o;
    const struct {
        int tab, variant;
        int key;
    } orders[] = {{1, 0, KUNKART_Fields::KUNSORT_KEY},
                  {2, 0, KUNKART_Fields::KUNDENR_KEY},
                  {1, 1, KUNKART_Fields::KUNSORT_KEY1},
                  {2, 1, KUNKART_Fields::KUNDENR_KEY1}};
    const std::vector<std::vector<rv::storage::SqlValue>> filters = {
        {std::string("A"), int64_t{0}, int64_t{0}, int64_t{0}, int64_t{0}, std::string("A"), int64_t{20}},
        {std::string("P"), int64_t{1}, int64_t{1}, int64_t{0}, int64_t{0}, std::string("A"), int64_t{20}},
        {std::string("A"), int64_t{0}, int64_t{0}, int64_t{2}, int64_t{2}, std::string("A"), int64_t{20}},
        {std::string("A"), int64_t{1}, int64_t{1}, int64_t{1}, int64_t{1}, std::string("E"), int64_t{20}},
    };
    for (const auto& order : orders)
        for (size_t f = 0; f < filters.size(); ++f) {
            SCOPED_TRACE(std::to_string(order.tab) + "/" + std::to_string(order.variant) + "/" + std::to_string(f));
            rvforms::BrowseDecl b = customerBrowse();
            b.orderChoice = [&] { return order.tab; };
            b.variant = [&](int) { return order.variant; };
            b.whereParams = [&] { return filters[f]; };
            std::string plan;
            Robot r;
            r.start([&] {
                rvint::TableUse use{KUNKART};
                rv::ui::Window w("Liste");
                rvforms::BrowseList list(b, w, w);
                w.open();
                list.refresh();
                plan = KUNKART.table().queryPlan(order.key);
                w.close();
            });
            r.settle();
            EXPECT_NE(plan.find("SEARCH KUNKART USING INDEX"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
        }
}

}  // namespace
}  // namespace rvcustomers::testing
