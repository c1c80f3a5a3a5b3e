// The economy per assignment: the account types (type 1 made when missing and never deleted, the
// unique sort number), the figures, the transaction form, the window "Økonomitransaksjoner" and
// its two reports, read in the window, in the page model and as PDF; every entry closed to a user
// outside the assignment's access list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/economy.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/control.h"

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
// named by its key on insert, and refused by the update routine on change (15, then 16).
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
    // The sort number is a spin box of 1 to 9999: a value outside is rejected and the one before stays.
    const auto* sort = static_cast<const rv::ui::Field*>(f.find("Sortering:"));
    ASSERT_EQ(sort->kind(), ControlKind::Spin);
    EXPECT_EQ(std::pair(sort->low(), sort->high()), std::pair(rv::Dec(1), rv::Dec(9999)));
    // Left at the new record's 0, OK refuses it.
    f.type("Navn:", "Renter").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Angi gyldig sortering (mellom 1 og 9999)"}}));
    EXPECT_EQ(f.get()->focus(), f.find("Sortering:"));
    f.type("Sortering:", "30").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:OKK:SortKey"}}));
    for (const char* outside : {"0", "10000"}) {
        f.type("Sortering:", outside);
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Angi gyldig sortering (mellom 1 og 9999)"}})) << outside;
        EXPECT_EQ(f.shown("Sortering:"), "  30") << outside;
    }
    f.type("Sortering:", "40").press("OK");
    r.settle();
    // A change to a taken sort number is refused the same way, and the row keeps its number.
    w.chooseRow(w.findKind(ControlKind::List), 3).press("Å&pne");
    auto g = r.window("Oppdater kontotype");
    ASSERT_TRUE(g.ok()) << r.lastError();
    g.type("Sortering:", "20").press("OK");
    const auto changed = answer(r, {button::Ok, button::Cancel});
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_NE(changed[0].text.find("(Creates Duplicate Key (40))"), std::string::npos) << changed[0].text;
    EXPECT_EQ(changed[1].text, "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?");
    ASSERT_EQ(r.openWindows(), (V{"Kontotyper", "Oppdater kontotype"})) << "the form stays open";
    g.press("Avbryt");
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

// ---- the window and its reports ------------------------------------------------------------

// Assignment 60 "Arv etter Hansen" of customer 7, Ola's (logged in): claims and payments on
// Klientmidler (a negative claim among them), a payment on type 1, nothing on Gebyr; history lines
// at 25 %, without VAT and "JA" (the firm's 25 %); time and an expense not invoiced, time invoiced.
class EconomyWindow : public Economy {
protected:
    EconomyWindow() {
        GLOP.F.MVAPROSENT = 25;
        GLO.Beoppdrag = "&Oppdrag";
        accountType(1, 1, "Honorar");
        accountType(2, 20, "Klientmidler");
        accountType(3, 30, "Gebyr");
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 60, OPP.OPPDRKND = 7, OPP.OPPANSVAR = 20, OPP.OPPDRAGTXT = "Arv etter Hansen"; });
        struct T {
            long id, account;
            int day;
            const char *side, *amount, *text;
        };
        for (const T& t : {T{11, 2, 3, "D", "1000.00", "Innskudd"}, T{12, 2, 10, "K", "400.00", "Utbetalt"},
                           T{13, 1, 10, "K", "300.00", "Innbetalt"}, T{14, 2, 20, "D", "-50.00", "Korrigert"}})
            addRow(OK_Trans, [&] {
                OKT.ID = t.id, OKT.OKK_NR = t.account, OKT.OPP_NR = 60, OKT.DATO = rv::makeDate(t.day, 2, 2024);
                OKT.POST = t.side, OKT.BELOP = dec(t.amount), OKT.TEKST = t.text;
            });
        long id = 100;
        for (const char* code : {"250", "NEI", "JA"})
            addRow(HistFakt, [&] { HIS.ID = id++, HIS.KUNDENR = 7, HIS.FAKTURANR = 5, HIS.OPPDRAG = 60, HIS.MVAKODE = code, HIS.BELOP = 100; });
        struct L {
            long invoice;
            const char *kind, *amount;
        };
        for (const L& l : {L{0, "V", "1500.00"}, L{0, "K", "250.50"}, L{7, "V", "800.00"}})
            addRow(TRAKART, [&] { TRA.ID = id++, TRA.TRAOPPDRAG = 60, TRA.TRAFANR = l.invoice, TRA.TRAKAT = l.kind, TRA.TRABELOP = dec(l.amount); });
    }
    ~EconomyWindow() override {
        GLOP.F.MVAPROSENT = 0;
        GLO.Beoppdrag.clear();
    }
    Robot::WindowRef window() {
        GLO.TMP_ID = 60;
        return open(TBL_OKO_OPPDRAG, "Økonomitransaksjoner");
    }
    // The window's read-only amounts in window order: the three totals, then Timer, Utlegg and Sum.
    static V amounts(const Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        V out;
        for (int i = 1; i <= 6; ++i) out.push_back(trimmed(w.findKind(ControlKind::Entry, i)->shown()));
        return out;
    }
    static rv::ui::Control* summary(const Robot::WindowRef& w) { return w.findKind(ControlKind::List, 1); }
    static V transactions(const Robot::WindowRef& w, size_t c = 0) { return column(w, c, 2); }
};

// The summary per account type (type 1's claim the invoiced amount, in grey), the totals, what is
// not invoiced, the transactions by date; "Type" follows the highlighted account type, "&Ny" there
// presets it, and after the form the sums follow the ledger while the invoiced amount stays.
TEST_F(EconomyWindow, TheFiguresAndTheTransactionsOfTheHighlightedType) {
    auto w = window();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 0), (V{"Honorar", "Klientmidler", "Gebyr"}));
    EXPECT_EQ(column(w, 1), (V{"350,00", "950,00", ""})) << "125 + 100 + 125 from the history";
    EXPECT_EQ(column(w, 2), (V{"300,00", "400,00", ""}));
    EXPECT_EQ(column(w, 3), (V{"50,00", "550,00", ""}));
    {
        rv::RuntimeLock::Hold lock;
        const auto& rows = static_cast<rv::ui::List*>(summary(w))->rows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].cellBg, (std::vector<int>{rv::ui::kNoColor, 0xC0C0C0}));
        EXPECT_EQ(rows[0].selectedBg, 0xC0C0C0);
        EXPECT_TRUE(rows[1].cellBg.empty());
    }
    EXPECT_EQ(amounts(w), (V{"1300,00", "700,00", "600,00", "1500,00", "250,50", "1750,50"}));
    // Alle: by date, the claim first, payments of one date by account type number.
    EXPECT_EQ(transactions(w), (V{"Klientmidler", "Honorar", "Klientmidler", "Klientmidler"}));
    EXPECT_EQ(transactions(w, 1), (V{"1000,00", "", "", "-50,00"}));
    EXPECT_EQ(transactions(w, 2), (V{"", "300,00", "400,00", ""}));
    EXPECT_EQ(transactions(w, 3), (V{"03.02.2024", "10.02.2024", "10.02.2024", "20.02.2024"}));

    w.choose("Type");
    EXPECT_EQ(transactions(w), V{"Honorar"});
    w.chooseRow(summary(w), 2);
    EXPECT_EQ(transactions(w, 4), (V{"Innskudd", "Utbetalt", "Korrigert"}));
    w.chooseRow(summary(w), 3);
    EXPECT_TRUE(transactions(w).empty());
    EXPECT_FALSE(w.enabled("Å&pne"));

    // An invoice posted while the window is open changes the claim of type 1 only at the next opening.
    addRow(HistFakt, [] { HIS.ID = 200, HIS.OPPDRAG = 60, HIS.MVAKODE = "NEI", HIS.BELOP = 1000; });
    w.press("&Ny");
    auto f = r.window("Oppdatere transaksjoner");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.shown("Type:"), "Gebyr");
    f.type("Belop:", "20,00").type("Tekst:", "Tinglysing").press("OK");
    r.settle();
    EXPECT_EQ(transactions(w, 4), V{"Tinglysing"});
    EXPECT_EQ(column(w, 1), (V{"350,00", "950,00", "20,00"}));
    EXPECT_EQ(amounts(w), (V{"1320,00", "700,00", "620,00", "1500,00", "250,50", "1750,50"}));
    w.choose("Alle");
    EXPECT_EQ(transactions(w).size(), 5u);
    w.close();
    r.settle();
    // Opened again: the invoice counts.
    w = window();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 1), (V{"1350,00", "950,00", "20,00"}));
    w.press("Vis &fakturaer");
    auto invoices = r.window("Vis fakturaer");
    ASSERT_TRUE(invoices.ok()) << r.lastError();
    EXPECT_EQ(invoices.cells(invoices.findKind(ControlKind::List, 1), 0), V{"5"});
    invoices.close();
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Økonomitransaksjoner"});
    EXPECT_EQ(GLO.TMP_ID_1, 0) << "taken";
    w.close();
    r.settle();
}

// Both reports print the window's figures: the overview per account type with the totals and the
// not-invoiced block, the movements of every transaction or of one account type; one without
// transactions shows no preview at all. The page model, and the PDF read back.
TEST_F(EconomyWindow, BothReportsPrintTheWindowsFigures) {
    rv::report::testing::Printed printed;
    const std::string footer = rv::format(rv::Dec(rv::today()), "@d6.") + " | " + trimmed(rv::format(rv::Dec(1), "@pSide <<<#p"));
    auto w = window();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Oversikt");
    ASSERT_TRUE(printed.print(r));
    EXPECT_EQ(printed.lines(), (V{"Økonomioversikt for Oppdrag 60 Arv etter Hansen", "Type | Krav | Betaling | Restbeløp",
                                  "Honorar | 350,00 | 300,00 | 50,00", "Klientmidler | 950,00 | 400,00 | 550,00", "Gebyr",
                                  "Sum | 1300,00 | 700,00 | 600,00", "Ikke fakturert, eks. mva", "Timer: | 1500,00",
                                  "Utlegg: | 250,50", "Sum: | 1750,50", footer}));
    const rv::report::Item* heading = printed.document().pages.front().findText("Ikke fakturert, eks. mva");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->font.underline);
    const std::string pdf = printed.pdfText();
    for (const char* text : {"Økonomioversikt for Oppdrag 60 Arv etter Hansen", "Klientmidler", "1300,00", "1750,50"})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << " in " << pdf;
    r.settle();
    EXPECT_EQ(GLO.TMP_ID, 0) << "taken";

    w.press("&Bevegelser");
    ASSERT_TRUE(printed.print(r));
    EXPECT_EQ(printed.lines(), (V{"Oversikt bevegelser økonomi for Oppdrag 60 Arv etter Hansen", "Type | Krav | Betaling | Dato | Tekst",
                                  "Klientmidler | 1000,00 | 03.02.2024 | Innskudd", "Honorar | 300,00 | 10.02.2024 | Innbetalt",
                                  "Klientmidler | 400,00 | 10.02.2024 | Utbetalt", "Klientmidler | -50,00 | 20.02.2024 | Korrigert",
                                  footer}));
    EXPECT_NE(printed.pdfText().find("Korrigert"), std::string::npos);
    r.settle();

    // "Type" on type 1: its payment only; on Gebyr, without transactions: no preview.
    w.choose("Type");
    w.press("&Bevegelser");
    ASSERT_TRUE(printed.print(r));
    EXPECT_EQ(printed.lines()[2], "Honorar | 300,00 | 10.02.2024 | Innbetalt");
    EXPECT_EQ(printed.lines().size(), 4u);
    r.settle();
    const size_t jobs = printed.jobs();
    w.chooseRow(summary(w), 3).press("&Bevegelser");
    EXPECT_FALSE(printed.print(r));
    r.settle();
    EXPECT_EQ(printed.jobs(), jobs);
    EXPECT_EQ(r.openWindows(), V{"Økonomitransaksjoner"});
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(GLO.TMP_S2.clip(), "");
    w.close();
    r.settle();
}

// The progress: 25 lines a tick, the overview against the number of account types, the movements
// against a fixed 500; "Avbryt" shows nothing.
TEST_F(EconomyWindow, TheProgressCountsTypesOrFiveHundred) {
    rv::report::testing::Printed printed;
    for (long n = 4; n <= 40; ++n) accountType(n, 100 + n, "Konto");
    for (long n = 15; n <= 40; ++n)
        addRow(OK_Trans, [&] { OKT.ID = n, OKT.OKK_NR = 2, OKT.OPP_NR = 60, OKT.DATO = rv::makeDate(1, 3, 2024), OKT.POST = "D", OKT.BELOP = 1; });
    struct Case {
        void (*report)();
        const char* shown;
    };
    // One record read at the start, then 25 printed in the first tick, each followed by the next
    // read: 26 of 40 account types, 26 of the estimate of 500 transactions.
    for (const Case& c : {Case{OKO_OVERSIKT, " 65% ferdig"}, Case{OKO_BEVEGELSER, "  5% ferdig"}}) {
        r.start([&] {
            GLO.TMP_ID = 60;
            GLO.TMP_S2 = "A";
            c.report();
            response = GlobalResponse;
        });
        auto progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok()) << r.lastError();
        r.advanceClock(1);
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(progress.findKind(ControlKind::Prompt, 2)->shown(), c.shown);
        }
        progress.press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty()) << "no preview";
        EXPECT_EQ(response, 2);
    }
    EXPECT_EQ(printed.jobs(), 0u);
}

// Every window and report of the economy, the invoices and the open postings is closed to a user
// outside the access list of the assignment (or of the customer), before anything is read.
TEST_F(Economy, EveryEntryIsClosedToAUserOutsideTheAccessList) {
    GLO.Beoppdrag = "&Oppdrag";
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNDENAVN = "Fjellbakken AS", KUN.KUNANSVAR = 12; });
    addRow(KunUser, [] { KUD.ID = 1, KUD.KUNDE = 7, KUD.PERSON = 12; });
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 60, OPP.OPPDRKND = 7, OPP.OPPANSVAR = 12; });
    addRow(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 60, OPD.PERSON = 12; });
    const std::string file = rv::joinPath(rv::workingFolder(), "dki12d1.txt");
    FILE* out = std::fopen(rv::nativePath(file).c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("    000007\r\n", out);
    std::fclose(out);
    struct Case {
        const char* name;
        void (*procedure)();
        const char* told;
    };
    for (const Case& c : {Case{"TBL_OKO_OPPDRAG", TBL_OKO_OPPDRAG, " Tilgang til Oppdrag er begrenset"},
                          Case{"OKO_OVERSIKT", OKO_OVERSIKT, " Tilgang til Oppdrag er begrenset"},
                          Case{"OKO_BEVEGELSER", OKO_BEVEGELSER, " Tilgang til Oppdrag er begrenset"},
                          Case{"TBL_HIS_OVERSIKT", TBL_HIS_OVERSIKT, " Tilgang til Oppdrag er begrenset"},
                          Case{"KUNPMPBROWSE", KUNPMPBROWSE, " Tilgang til Kunde er begrenset"},
                          Case{"OPPPMPBROWSE", OPPPMPBROWSE, " Tilgang til Oppdrag er begrenset"}}) {
        SCOPED_TRACE(c.name);
        r.start([&] {
            GLO.TMP_ID = std::string(c.name).find("PMP") != std::string::npos ? 7 : 60;
            GLO.TMP_ID_1 = 60;
            GLO.TMP_ID_3 = 60;
            GLO.TMP_S2 = "A";
            GLO.BinFil1Navn = file;
            c.procedure();
        });
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", c.told}}));
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    EXPECT_EQ(records<long>(OK_Konto, OK_Konto_Fields::NrKey, [] { return 1L; }).size(), 0u) << "nothing made for a refused user";
    GLO.Beoppdrag.clear();
}

}  // namespace
}  // namespace rvauxiliaries::testing
