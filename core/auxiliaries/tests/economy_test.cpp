// The economy per assignment: the account types (type 1 made when missing and never deleted, the
// unique sort number).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/economy.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"

namespace rvauxiliaries::testing {
namespace {

class Economy : public AuxiliariesTest {
protected:
    void accountType(long nr, long sort, const char* name) {
        addRow(OK_Konto, [&] { OKK.NR = nr, OKK.SORT = sort, OKK.NAVN = name; });
    }
    V accountTypes() {
        return records<std::string>(OK_Konto, OK_Konto_Fields::SortKey, [] {
            return std::to_string(static_cast<long>(OKK.SORT)) + " " + OKK.NAVN.clip() + (OKK.NR == rv::Dec(1) ? " (1)" : "");
        });
    }
};

// An empty data folder gets account type 1 as the list opens; with sort 1 taken it goes first.
TEST_F(Economy, AccountTypeOneIsMadeWhenMissing) {
    auto w = open(TBL_OKO_KONTO, "Kontotyper");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 1), V{kInvoicedAccountName});
    w.close();
    r.settle();
    EXPECT_EQ(accountTypes(), V{std::string("1 ") + kInvoicedAccountName + " (1)"});
    EXPECT_EQ(ensureInvoicedAccount(), 0) << "made once";
    EXPECT_EQ(accountTypes().size(), 1u);
}

TEST_F(Economy, AccountTypeOneGoesBelowATakenSortNumberOne) {
    accountType(700000000000001, 1, "Klientmidler");
    EXPECT_EQ(ensureInvoicedAccount(), 0);
    EXPECT_EQ(accountTypes(), (V{std::string("0 ") + kInvoicedAccountName + " (1)", "1 Klientmidler"}));
}

// Type 1 is refused before the form; a type in use stays (13, then 18); a second sort number is
// named by its key, on insert.
TEST_F(Economy, AccountTypeRulesOfDeleteAndSortNumber) {
    accountType(1, 1, "Honorar");
    accountType(700000000000002, 20, "Klientmidler");
    accountType(700000000000003, 30, "Gebyr");
    addRow(OK_Trans, [] { OKT.ID = 5, OKT.OKK_NR = 700000000000002, OKT.OPP_NR = 60, OKT.POST = "D", OKT.BELOP = 10; });
    auto w = open(TBL_OKO_KONTO, "Kontotyper");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 1), (V{"Honorar", "Klientmidler", "Gebyr"}));
    w.chooseRow(w.findKind(ControlKind::List), 1).press("&Slett");
    EXPECT_EQ(told(), (std::vector<Told>{{"MELDING", "Denne kan ikke slettes"}}));
    EXPECT_EQ(r.openWindows(), V{"Kontotyper"});
    w.chooseRow(w.findKind(ControlKind::List), 2).press("&Slett");
    r.settle();
    const auto refused = answer(r, {button::Ok, button::Ok, button::No});
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[1].caption, "Referansefeil ved sletting");
    EXPECT_NE(refused[1].text.find("OK_Trans"), std::string::npos) << refused[1].text;
    r.settle();
    w.press("&Ny");
    auto f = r.window("Oppdater kontotype");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Sortering:", "30").type("Navn:", "Renter").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:OKK:SortKey"}}));
    f.type("Sortering:", "40").press("OK");
    r.settle();
    w.close();
    r.settle();
    EXPECT_EQ(accountTypes(), (V{"1 Honorar (1)", "20 Klientmidler", "30 Gebyr", "40 Renter"}));
    const auto numbers = records<rv::Dec>(OK_Konto, OK_Konto_Fields::SortKey, [] { return rv::Dec(OKK.NR); });
    EXPECT_GT(numbers[3], rv::Dec(1000000000)) << "drawn";
}

}  // namespace
}  // namespace rvauxiliaries::testing
