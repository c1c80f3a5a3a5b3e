// The object categories, their form and the link window of one object's categories.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"

namespace rvobjects::testing {
namespace {

class Categories : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;
    std::atomic<int> response{-1};

    void category(const char* code, const char* name) {
        addRow(Objkat, [&] {
            OBA.SORT = code;
            OBA.NAVN = name;
        });
    }
    void link(long id, long object, const char* code) {
        addRow(Obakobl, [&] {
            OBB.ID = id;
            OBB.OBJ_ID = object;
            OBB.OBA_SORT = code;
        });
    }
    // "<code> <name>" by code.
    V categories() {
        V out;
        rvint::TableUse use{Objkat};
        Objkat.table().set(Objkat_Fields::SortKey);
        while (Objkat.table().next() == 0) out.push_back(OBA.SORT.clip() + " " + OBA.NAVN.clip());
        return out;
    }
    // "<object> <code>" by object and code.
    V links() {
        V out;
        rvint::TableUse use{Obakobl};
        Obakobl.table().set(Obakobl_Fields::Vis_OBJKey);
        while (Obakobl.table().next() == 0) out.push_back(rv::Dec(OBB.OBJ_ID).toString() + " " + OBB.OBA_SORT.clip());
        return out;
    }
    Robot::WindowRef openList() {
        r.start(TBLOBJKAT);
        return r.window("Kategorier objekt");
    }
    Robot::WindowRef openLinks(long object) {
        GLO.TMP_ID = object;
        r.start([this] {
            LEGGTIL_OBAKOBL();
            response = GlobalResponse;
        });
        return r.window("Kobling kategori/objekt");
    }
};

// ---- the list and the form ----------------------------------------------------------------------

// The two orders; a name taken in another letter case is named by the name's key before the code's,
// and a code that differs only in case is a category of its own.
TEST_F(Categories, TheFormNamesTheNameBeforeTheCode) {
    category("B", "Bank");
    category("A", "Advokat");
    auto w = openList();
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 0), (V{"A", "B"}));
    w.chooseTab("Etter navn");
    EXPECT_EQ(w.cells(list, 1), (V{"Advokat", "Bank"}));

    struct Case {
        const char *code, *name, *key;
    };
    const Case cases[] = {{"A", "BANK", "OBA:NavnKey"}, {"A", "Revisor", "OBA:SortKey"}};
    for (const Case& c : cases) {
        w.press("&Ny");
        auto f = r.window("Legger til en kategori");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Sort:", c.code).type("Navn:", c.name).press("OK");
        EXPECT_EQ(answer(r, {button::Ok}),
                  (std::vector<Told>{{"Duplikatfeil", std::string("Denne nye posten medfører et duplikat for nøkkelen:") + c.key}}))
            << c.name;
        EXPECT_EQ(r.openWindows(), (V{"Kategorier objekt", "Legger til en kategori"}));
        f.press("Avbryt");
        r.settle();
    }
    w.press("&Ny");
    auto f = r.window("Legger til en kategori");
    f.type("Sort:", "a").type("Navn:", "Arkitekt").press("OK");
    r.settle();
    EXPECT_EQ(categories(), (V{"A Advokat", "a Arkitekt", "B Bank"}));
    w.close();
    r.settle();
}

// A changed code is carried into the links; a category in use is not deleted, naming the links.
TEST_F(Categories, ACodeChangeIsCarriedAndACategoryInUseStays) {
    category("A", "Advokat");
    link(1, 11, "A");
    link(2, 12, "A");
    auto w = openList();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Å&pne");
    auto f = r.window("Endrer en kategori");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Sort:", "ADV").press("OK");
    r.settle();
    EXPECT_EQ(categories(), (V{"ADV Advokat"}));
    EXPECT_EQ(links(), (V{"11 ADV", "12 ADV"}));

    w.press("&Slett");
    auto told = answer(r, {button::Ok, button::Ok, button::Cancel});
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].caption, "Bekreft sletting");
    EXPECT_EQ(told[1], (Told{"Referansefeil ved sletting",
                             "Denne posten har en referanse fra filen Obakobl.  Denne posten kan ikke slettes så lenge denne referansen finnes."}));
    EXPECT_EQ(told[2].caption, "Feil ved oppdatering");
    r.settle();
    EXPECT_EQ(categories(), (V{"ADV Advokat"}));
    w.close();
    r.settle();
}

// A write error on adding a category is no duplicate: message 14, the form stays open.
TEST_F(Categories, AWriteErrorIsToldAsTheErrorItIs) {
    category("A", "Advokat");
    o.refuseWrites("OBJKAT");
    auto w = openList();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Ny");
    auto f = r.window("Legger til en kategori");
    f.type("Sort:", "R").type("Navn:", "Revisor").press("OK");
    auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "Feil ved opprettelse av ny post");
    EXPECT_EQ(r.openWindows(), (V{"Kategorier objekt", "Legger til en kategori"}));
    f.press("Avbryt");
    w.close();
    r.settle();
}

// ---- the links ------------------------------------------------------------------------------------

// ">" links the highlighted category at once, a second time "Finnes fra før"; a code that differs
// only in case counts as the same link; "<" unlinks, and on an empty list says so.
TEST_F(Categories, LinksAreWrittenAtOnceAndNeverTwice) {
    category("A", "Advokat");
    category("B", "Bank");
    category("b", "Bygg");
    auto w = openLinks(11);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(0));
    auto* all = w.findKind(ControlKind::List, 1);
    auto* used = w.findKind(ControlKind::List, 2);
    EXPECT_EQ(w.cells(all, 0), (V{"Advokat", "Bank", "Bygg"}));
    w.press("<");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"", "Ingen post å fjerne"}}));

    w.chooseRow(all, 2).press(">");
    r.settle();
    EXPECT_EQ(links(), (V{"11 B"}));
    EXPECT_EQ(w.cells(used, 0), (V{"Bank"}));
    for (int row : {2, 3}) {
        w.chooseRow(all, row).press(">");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"", "Finnes fra før"}})) << row;
    }
    EXPECT_EQ(links(), (V{"11 B"}));
    w.chooseRow(all, 1).press(">");
    r.settle();
    EXPECT_EQ(w.cells(used, 0), (V{"Advokat", "Bank"}));
    w.chooseRow(used, 2).press("<");
    r.settle();
    EXPECT_EQ(links(), (V{"11 A"}));
    EXPECT_EQ(w.cells(used, 0), (V{"Advokat"}));
    w.close();
    r.settle();
    EXPECT_EQ(response, 2);
}

// A write error on linking is message 14, not "Finnes fra før"; a read-only user gets the notice and
// no window.
TEST_F(Categories, AFailedLinkIsToldAsTheErrorItIs) {
    category("A", "Advokat");
    link(1, 12, "A");
    o.refuseWrites("OBAKOBL");
    auto w = openLinks(11);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(w.findKind(ControlKind::List, 1), 1).press(">");
    auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "Feil ved opprettelse av ny post");
    EXPECT_EQ(links(), (V{"12 A"}));
    w.close();
    r.settle();

    GLO.ReadOnly = 1;
    GLO.TMP_ID = 11;
    r.start(LEGGTIL_OBAKOBL);
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_EQ(r.openWindows(), V{});
}

}  // namespace
}  // namespace rvobjects::testing
