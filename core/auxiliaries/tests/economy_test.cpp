// The economy per assignment: the account types (type 1 made when missing and never deleted, the
// unique sort number).
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/economy.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/dates.h"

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

rv::Dec dec(const char* text) { return rv::Dec::parse(text).value(); }

// The figures of assignment 60 over claims, payments, a negative claim, a claim on type 1 (never
// counted), history lines of each VAT kind ("JA" at the firm's 25 %, not a fixed 24), and time and
// expenses invoiced and not; another assignment's rows count nowhere.
TEST_F(Economy, FiguresOfAnAssignment) {
    GLOP.F.MVAPROSENT = 25;
    accountType(1, 1, "Honorar");
    accountType(2, 20, "Klientmidler");
    accountType(3, 30, "Gebyr");
    struct T {
        long account, assignment;
        const char *side, *amount;
    };
    long id = 1;
    for (const T& t : {T{2, 60, "D", "1000.00"}, T{2, 60, "K", "400.00"}, T{2, 60, "D", "-50.00"}, T{1, 60, "D", "999.00"},
                       T{1, 60, "K", "300.00"}, T{3, 60, "X", "77.00"}, T{2, 61, "D", "5000.00"}})
        addRow(OK_Trans, [&] {
            OKT.ID = id++, OKT.OKK_NR = t.account, OKT.OPP_NR = t.assignment, OKT.POST = t.side, OKT.BELOP = dec(t.amount);
        });
    struct H {
        long assignment;
        const char *code, *amount;
    };
    for (const H& h : {H{60, "JA", "100.00"}, H{60, "NEI", "100.00"}, H{60, "250", "100.00"}, H{60, "125", "0.10"}, H{61, "NEI", "9.00"}})
        addRow(HistFakt, [&] { HIS.ID = id++, HIS.OPPDRAG = h.assignment, HIS.MVAKODE = h.code, HIS.BELOP = dec(h.amount); });
    struct L {
        long assignment, invoice;
        const char *kind, *amount;
    };
    for (const L& l : {L{60, 0, "V", "1500.00"}, L{60, 0, "K", "250.50"}, L{60, 7, "V", "800.00"}, L{61, 0, "V", "1.00"}})
        addRow(TRAKART, [&] { TRA.ID = id++, TRA.TRAOPPDRAG = l.assignment, TRA.TRAFANR = l.invoice, TRA.TRAKAT = l.kind, TRA.TRABELOP = dec(l.amount); });

    const EconomyFigures f = economyFigures(rv::Dec(60));
    EXPECT_EQ(f.invoiced, dec("350.11")) << "125 + 100 + 125 + 0.1125 held as 0.11";
    EXPECT_EQ(f.hours, dec("1500.00"));
    EXPECT_EQ(f.expenses, dec("250.50"));
    EXPECT_EQ(f.notInvoiced, dec("1750.50"));
    std::vector<std::string> lines;
    for (const AccountLine& l : f.lines)
        lines.push_back(l.name + " " + l.claim.toString() + " " + l.payment.toString() + " " + l.rest.toString());
    EXPECT_EQ(lines, (V{"Honorar 350.11 300 50.11", "Klientmidler 950 400 550", "Gebyr 0 0 0"}));
    EXPECT_EQ(f.total.claim, dec("1300.11"));
    EXPECT_EQ(f.total.payment, dec("700.00"));
    EXPECT_EQ(f.total.rest, dec("600.11"));
    EXPECT_EQ(f.sums.count(rv::Dec(3)), 0u) << "no entry for a type without amounts";
    GLOP.F.MVAPROSENT = 0;
}

TEST_F(Economy, FiguresOfAnEmptyAssignment) {
    accountType(1, 1, "Honorar");
    const EconomyFigures f = economyFigures(rv::Dec(60));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].claim, rv::Dec(0));
    EXPECT_EQ(f.total.rest, rv::Dec(0));
    EXPECT_EQ(f.notInvoiced, rv::Dec(0));
}

// ---- the transaction form ------------------------------------------------------------------

class LedgerForm : public Economy {
protected:
    LedgerForm() {
        accountType(1, 1, "Honorar");
        accountType(2, 20, "Klientmidler");
    }
    // The form on a thread of its own: a new transaction of assignment 60 with the type preset,
    // or the stored transaction `id`.
    Robot::WindowRef form(int request, long presetOrId) {
        r.start([=, this] {
            rvint::TableUse use{OK_Trans};
            OK_Trans.table().clearRecord();
            if (request == 1) {
                OKT.OPP_NR = 60;
                GLO.TMP_ID = presetOrId;
            } else {
                OKT.ID = presetOrId;
                OK_Trans.table().get(OK_Trans_Fields::OKT_IDKey);
            }
            GlobalRequest = request;
            UPD_OKO_TRANS();
            response = GlobalResponse;
        });
        return r.window("Oppdatere transaksjoner");
    }
    // The stored rows in sorted order: their ids are drawn fresh, not in the order they were made.
    V stored() {
        V rows = records<std::string>(OK_Trans, OK_Trans_Fields::OKT_IDKey, [] {
            return rv::Dec(OKT.OKK_NR).toString() + " " + OKT.POST.clip() + " " + rv::Dec(OKT.BELOP).toString() + " " +
                   rv::Dec(OKT.OPP_NR).toString() + (OKT.DATO == rv::today() && OKT.REGAV == 20 ? " today/20" : "");
        });
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// Type 1 preset: "Betaling" forced and "Krav" disabled; another type frees "Krav" and keeps the
// side; type 1 again forces "Betaling". No type: " Type er ikke valgt".
TEST_F(LedgerForm, TheAccountTypeRuleAndTheMessages) {
    auto f = form(1, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled("Krav"));
    f.type("Belop:", "100,00").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(stored(), V{"1 K 100 60 today/20"});
    EXPECT_EQ(GLO.TMP_ID, 0) << "taken";

    f = form(1, 0);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Belop:", "5,00").press("OK");
    EXPECT_EQ(told(), (std::vector<Told>{{"MELDING", " Type er ikke valgt"}}));
    f.chooseRow(f.findKind(ControlKind::DropList), 2);  // Klientmidler: the claim stays
    EXPECT_TRUE(f.enabled("Krav"));
    f.chooseRow(f.findKind(ControlKind::DropList), 1);  // Honorar: a payment
    EXPECT_FALSE(f.enabled("Krav"));
    f.chooseRow(f.findKind(ControlKind::DropList), 2).choose("Krav").press("OK");
    r.settle();
    EXPECT_EQ(stored(), (V{"1 K 100 60 today/20", "2 D 5 60 today/20"}));
}

// A claim stored on type 1 asks; "Nei" keeps it as stored, "Ja" makes it a payment.
TEST_F(LedgerForm, AClaimOnTypeOneIsToldAndTheUserChooses) {
    addRow(OK_Trans, [] { OKT.ID = 9, OKT.OKK_NR = 1, OKT.OPP_NR = 60, OKT.POST = "D", OKT.BELOP = 40; });
    for (auto [answerWith, expected] : {std::pair{button::No, "1 D 40 60"}, std::pair{button::Yes, "1 K 40 60"}}) {
        r.start([this] {
            rvint::TableUse use{OK_Trans};
            OKT.ID = 9;
            OK_Trans.table().get(OK_Trans_Fields::OKT_IDKey);
            GlobalRequest = 2;
            UPD_OKO_TRANS();
        });
        r.settle();
        ASSERT_TRUE(r.messagePending());
        auto m = r.nextMessage();
        EXPECT_EQ(m.text(), kClaimOnInvoicedAccount);
        m.answer(answerWith);
        auto f = r.window("Oppdatere transaksjoner");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Tekst:", "sjekket").press("OK");
        r.settle();
        EXPECT_EQ(stored(), V{expected});
    }
}

}  // namespace
}  // namespace rvauxiliaries::testing
