// The writes of the draft form and its windows: scaling exact to the cent (a table of cases and a
// property over random amounts), the line form's new amount with its rows rescaled, the line
// delete, the split and the credit-note fetch with their edge cases, and a failure at each of their
// writes in turn leaving the person's tables as they were, row by row, with a message.

#include "invoicing/drafts/draft_writes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "invoicing/drafts/line_form.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/values.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
using rv::Dec;
using rvframe::testing::addRow;
using rvframe::testing::records;

Dec decDraftWrites(const char* s) { return *Dec::parse(s); }
std::vector<Dec> decs(std::initializer_list<const char*> v) {
    std::vector<Dec> out;
    for (const char* s : v) out.push_back(decDraftWrites(s));
    return out;
}

// Every row of the person's tables and the transactions, as stored bytes in record order.
std::vector<std::string> allRows() {
    std::vector<std::string> out;
    for (const rv::storage::TableRef& t : {HODEKART, LINJEKAR, KontLin, TRAOPD, HjpKrnota, TRAKART}) {
        rvint::TableUse use{t};
        out.push_back("-- " + t.def().label);
        t.table().set();
        while (t.table().next() == 0)
            out.emplace_back(reinterpret_cast<const char*>(t.table().record()), t.def().recordSize);
    }
    return out;
}

// Puts the rows allRows() gave back: each table emptied and its rows added again.
void restore(const std::vector<std::string>& rows) {
    size_t i = 0;
    for (const rv::storage::TableRef& t : {HODEKART, LINJEKAR, KontLin, TRAOPD, HjpKrnota, TRAKART}) {
        rvint::TableUse use{t};
        ASSERT_EQ(rows[i++], "-- " + t.def().label);
        ASSERT_EQ(t.table().empty(), 0);
        while (i < rows.size() && rows[i].rfind("-- ", 0) != 0) {
            std::memcpy(t.table().record(), rows[i++].data(), t.def().recordSize);
            ASSERT_EQ(t.table().add(), 0);
        }
    }
}

TEST(Scaling, TheCasesOfTheDraftForm) {
    const struct {
        const char *old, *now;
        std::vector<Dec> rows, want;
    } cases[] = {
        {"1000", "500", decs({"600", "400"}), decs({"300", "200"})},
        {"300", "100", decs({"100", "100", "100"}), decs({"33.34", "33.33", "33.33"})},
        {"0", "250", decs({"0", "0"}), decs({"250", "0"})},
        {"100", "-100", decs({"60", "40"}), decs({"-60", "-40"})},
        {"-300", "-100", decs({"-100", "-100", "-100"}), decs({"-33.34", "-33.33", "-33.33"})},
        // The percent with two places would move rows of a large line by whole kroner.
        {"9999999.99", "1234567.89", decs({"3333333.33", "6666666.66"}), decs({"411522.63", "823045.26"})},
        {"100", "100.01", decs({"0.01", "99.99"}), decs({"0.01", "100.00"})},
    };
    for (const auto& c : cases) {
        const std::vector<Dec> got = scaledAmounts(decDraftWrites(c.old), decDraftWrites(c.now), c.rows);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.want[i]) << c.old << " -> " << c.now << " row " << i;
    }
    EXPECT_TRUE(scaledAmounts(decDraftWrites("10"), decDraftWrites("20"), {}).empty());
}

// Over random amounts and row counts: the rows add up to the new amount, each row but the first
// within half a cent of its exact share.
TEST(Scaling, RowsAddUpExactlyAndStayWithinHalfACent) {
    std::mt19937_64 random(37);
    std::uniform_int_distribution<int64_t> cents(-99999999999, 99999999999);
    std::uniform_int_distribution<int> count(1, 12);
    for (int round = 0; round < 3000; ++round) {
        const int n = count(random);
        std::vector<Dec> rows;
        Dec old;
        for (int i = 0; i < n; ++i) {
            rows.push_back(Dec::fromUnits(cents(random) / 100, 2));
            old += rows.back();
        }
        const Dec now = Dec::fromUnits(cents(random), 2);
        const std::vector<Dec> got = scaledAmounts(old, now, rows);
        Dec sum;
        for (const Dec& d : got) sum += d;
        ASSERT_EQ(sum, now) << "round " << round;
        if (old.isZero()) continue;
        for (int i = 1; i < n; ++i) {
            const Dec exact = now * rows[i] / old;
            ASSERT_LE((got[i] - exact).abs(), decDraftWrites("0.005")) << "round " << round << " row " << i;
            ASSERT_EQ(got[i], got[i].rounded(2));
        }
    }
}

class DraftWrites : public ::testing::Test {
protected:
    DraftWrites() {
        nameWorkTables("12");
        GLO.Bekunde = "Klient";
        addCustomer(7, "Kunde Sju");
        addCustomer(8, "Kunde Åtte");
        for (const auto& row : {std::tuple{4100L, "Konsulenttimer", "Ja"}, {4200L, "Utlegg", "Nei"}, {5000L, "Splitt fri", "Nei"},
                                             {5001L, "Splitt pliktig", "Ja"}})
            addRow(VAREKART, [&] {
                const auto& [nr, name, vat] = row;
                VAR.VARENR = Dec(nr);
                VAR.VARENAVN = name;
                VAR.MVAKODE = vat;
                VAR.KTO = 3000;
            });
        addRow(ARTKART, [] {
            ART.ARTSNR = 1;
            ART.ARTHBKTO = 4100;
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 2;
            ART.ARTHBKTO = 4200;
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 3;
            ART.ARTHBKTO = 4999;  // an item that does not exist
        });
        addPerson(12, "Kari Revisor", "KARI");
        addPerson(13, "Per Revisor", "PER");
        {
            rvint::TableUse use{ANSKART};
            ANS.ANSATTNR = 13;
            EXPECT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
            ANS.ANSKONTO = 3013;
            EXPECT_EQ(ANSKART.put(), 0);
        }
    }
    ~DraftWrites() override { setDraftWriteFault({}); }

    static void addCustomer(long nr, const char* name) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = static_cast<int32_t>(nr);
            KUN.KUNDENAVN = name;
            KUN.KUNDESORT = "SORT";
            KUN.KUNADR1 = "Postboks 1";
            KUN.KUNADR2 = "Besøksgate 2";
            KUN.KUNPOSTNR = "0150";
            KUN.KUNPOSSTED = "Oslo";
        });
    }
    static void head(long number, long customer, const char* kind = "Faktura", long settles = 0) {
        addRow(HODEKART, [&] {
            HOD.ORDRE = static_cast<int32_t>(number);
            HOD.KUNDE = static_cast<int32_t>(customer);
            HOD.KREFAKT = kind;
            HOD.AVREGNPOSTNR = static_cast<int32_t>(settles);
            HOD.STATUS = "V";
        });
    }
    static void line(long id, long draft, long customer, const char* amount) {
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = static_cast<int32_t>(id);
            LIN.ORDRE = static_cast<int32_t>(draft);
            LIN.KUNDE = static_cast<int32_t>(customer);
            LIN.BELOP = decDraftWrites(amount);
        });
    }
    static void reference(long id, long lineId, long transaction, const char* amount) {
        addRow(TRAOPD, [&] {
            TRD.ID = Dec(id);
            TRD.REF = static_cast<int32_t>(lineId);
            TRD.TRANSNR = static_cast<int32_t>(transaction);
            TRD.BELOP = decDraftWrites(amount);
        });
    }
    static void transaction(long id, long invoice, long customer, long assignment, short activity, long employee, const char* amount) {
        addRow(TRAKART, [&] {
            TRA.ID = static_cast<int32_t>(id);
            TRA.TRAFANR = static_cast<int32_t>(invoice);
            TRA.TRAKUNDE = static_cast<int32_t>(customer);
            TRA.TRAOPPDRAG = Dec(assignment);
            TRA.TRAARBART = activity;
            TRA.TRAANSATTNR = static_cast<int32_t>(employee);
            TRA.TRABELOP = decDraftWrites(amount);
        });
    }
    static std::vector<std::string> amounts(const rv::storage::TableRef& t) {
        if (&t.def() == &KontLin.def())
            return records<std::string>(KontLin, KontLin_Fields::KONT_IDKey, [] { return Dec(KONT.BELOP).toFixed(2); });
        return records<std::string>(TRAOPD, TRAOPD_Fields::TRD_IDKey, [] { return Dec(TRD.BELOP).toFixed(2); });
    }
    // A draft with a line of 1000.00, two distribution rows and three references.
    void lineWithRows() {
        head(1, 7);
        line(5, 1, 7, "1000");
        distribution(11, 5, 12, "600");
        distribution(12, 5, 13, "400");
        reference(1, 5, 101, "500");
        reference(2, 5, 102, "300");
        reference(3, 5, 103, "200");
        transaction(101, 0, 7, 70, 1, 12, "500");
    }
    // A credit note's head in the buffer, for invoice 900 of customer 7.
    static void creditHead(long number = 3) {
        rvint::TableUse use{HODEKART};
        HODEKART.clearRecord();
        HOD.ORDRE = static_cast<int32_t>(number);
        HOD.KUNDE = 7;
        HOD.KREFAKT = "Kreditnota";
        HOD.AVREGNPOSTNR = 900;
        HOD.STATUS = "V";
    }
    // The line form changing line `id` to `amount` and saving it, after the transactions window when
    // asked (the amount then starts as their total), `beforeOk` run just before OK: "" when it
    // saved, else what it told (the form is then cancelled). The recalculation notice is answered,
    // not told.
    std::string saveLineAmount(long id, const char* amount, bool transactionsFirst = false,
                               const std::function<void()>& beforeOk = {}) {
        std::atomic<int> response{-1};
        r.start([&response, id] {
            rvint::TableUse use{LINJEKAR};
            LINJEKAR.clearRecord();
            LIN.LIN_ID = static_cast<int32_t>(id);
            LINJEKAR.get(LINJEKAR_Fields::KEY_ID);
            FAKT.FaktType = "F";
            GlobalRequest = 2;
            UPDLINJER();
            response = GlobalResponse;
        });
        auto w = r.window("Endrer en tekstlinje....");
        if (!w.ok()) {
            ADD_FAILURE() << "no line form: " << r.lastError();
            return "no line form";
        }
        if (transactionsFirst) {
            for (int n = 1; rv::ui::Control* b = w.findKind(rv::ui::ControlKind::Button, n); ++n)
                if (b->tip() == "Endrer time/utleggstranser for linjen") w.press(b);
            auto t = r.window("Transaksjoner for tekstlinje");
            if (!t.ok()) {
                ADD_FAILURE() << "no transactions window: " << r.lastError();
                return "no transactions window";
            }
            t.close();
            r.settle();
            w = r.window("Endrer en tekstlinje....");
        }
        w.type("Beløp:", amount);
        if (beforeOk) beforeOk();
        w.press("OK");
        std::string told;
        while (r.settle() && r.messagePending()) {
            auto m = r.nextMessage();
            if (m.text() != "Beløp endret, rekalkulering av transaksjoner foretas !!") told += m.text();
            m.answer(rv::ui::button::Ok);
        }
        if (told.empty()) {
            EXPECT_EQ(response, 1) << "not saved, and nothing told";
            return response == 1 ? "" : "not saved";
        }
        // Not saved: the form stays open with the user's values, for another try or "Avbryt".
        EXPECT_TRUE(r.window("Endrer en tekstlinje....", std::chrono::milliseconds(100)).ok()) << told;
        w.press("Avbryt");
        while (r.settle() && r.messagePending()) r.nextMessage().answer(rv::ui::button::Yes);  // message 23
        return told;
    }
    void invoice900() {
        transaction(201, 900, 7, 70, 1, 12, "100");
        transaction(202, 900, 7, 70, 1, 13, "200");
        transaction(203, 900, 7, 71, 1, 12, "50");
        transaction(204, 900, 7, 70, 1, 12, "25");
        transaction(205, 900, 7, 70, 2, 12, "10");
        addRow(TRANTEXT, [] {
            TTX.TRAID = 201;
            TTX.TEKST = "Årsoppgjør";
        });
    }

    FaktOffice office;
    rv::ui::Robot r;
};

TEST_F(DraftWrites, TheLineFormsNewAmountScalesDistributionAndReferencesWithTheLine) {
    lineWithRows();
    EXPECT_EQ(saveLineAmount(5, "500"), "");
    EXPECT_EQ(brokenLinks(), "");
    EXPECT_EQ(amounts(KontLin), (std::vector<std::string>{"300.00", "200.00"}));
    EXPECT_EQ(amounts(TRAOPD), (std::vector<std::string>{"250.00", "150.00", "100.00"}));
    EXPECT_EQ(records<std::string>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] { return Dec(LIN.BELOP).toFixed(2); }),
              std::vector<std::string>{"500.00"});
    // References handed back by the transactions window (their total now 700) stay as they are;
    // the distribution follows the line from 500.
    {
        rvint::TableUse use{TRAOPD};
        TRD.ID = Dec(1);
        ASSERT_EQ(TRAOPD.get(TRAOPD_Fields::TRD_IDKey), 0);
        TRD.BELOP = decDraftWrites("450");
        ASSERT_EQ(TRAOPD.put(), 0);
    }
    EXPECT_EQ(saveLineAmount(5, "700", true), "");
    EXPECT_EQ(amounts(KontLin), (std::vector<std::string>{"420.00", "280.00"}));
    EXPECT_EQ(amounts(TRAOPD), (std::vector<std::string>{"450.00", "150.00", "100.00"}));
    EXPECT_EQ(brokenLinks(), "");
    // Outside the save of the line nothing is scaled.
    EXPECT_NE(rescaleLineRows({5, decDraftWrites("700"), decDraftWrites("700"), decDraftWrites("100")}), "");
    EXPECT_EQ(amounts(KontLin), (std::vector<std::string>{"420.00", "280.00"}));
}

TEST_F(DraftWrites, DeletingALineTakesItsRowsAndDropsOrWritesOffItsReferences) {
    lineWithRows();
    line(6, 1, 7, "50");
    distribution(13, 6, 12, "50");
    reference(4, 6, 104, "50");
    EXPECT_EQ(deleteDraftLine(5, LineReferences::Drop), "");
    EXPECT_EQ(brokenLinks(), "");
    EXPECT_EQ(amounts(KontLin), std::vector<std::string>{"50.00"});
    EXPECT_EQ(amounts(TRAOPD), std::vector<std::string>{"50.00"});
    // Written off: kept at 0 under the draft, the transaction untouched until posting.
    EXPECT_EQ(deleteDraftLine(6, LineReferences::WriteOff), "");
    EXPECT_EQ(brokenLinks(), "");
    EXPECT_TRUE(amounts(KontLin).empty());
    EXPECT_EQ(records<long>(TRAOPD, TRAOPD_Fields::TRD_IDKey, [] { return static_cast<long>(TRD.REF); }), std::vector<long>{writeOffRef(1)});
    EXPECT_EQ(amounts(TRAOPD), std::vector<std::string>{"0.00"});
    EXPECT_EQ(records<std::string>(TRAKART, TRAKART_Fields::KEY_ID, [] { return Dec(TRA.TRABELOP).toFixed(2); }),
              std::vector<std::string>{"500.00"});
    EXPECT_EQ(records<long>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] { return static_cast<long>(LIN.LIN_ID); }), std::vector<long>{});
    EXPECT_NE(deleteDraftLine(6, LineReferences::Drop), "");  // gone already: told
    // Only an amount-0 reference under an existing draft is a write-off; others are broken links.
    reference(7, writeOffRef(99), 105, "0");
    reference(8, writeOffRef(1), 106, "5");
    EXPECT_EQ(brokenDraftLinks().size(), 2u) << brokenLinks();
}

TEST_F(DraftWrites, SplitMovesTheAmountsToANewDraft) {
    head(4, 7);
    head(2, 7);  // the last added has a lower number
    line(3, 4, 7, "1500");
    SplitRequest s{7, 4, Dec(80000), Dec(80014), 8, decDraftWrites("1000"), Dec(0), 5000, 5001, decDraftWrites("25"), "Klient"};
    long made = 0;
    EXPECT_EQ(splitDraft(s, &made), "");
    EXPECT_EQ(made, 5);
    EXPECT_EQ(brokenLinks(), "");
    struct L {
        long id, draft, customer;
        std::string text, amount, vat;
        bool operator==(const L&) const = default;
    };
    const auto lines = records<L>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] {
        return L{LIN.LIN_ID, LIN.ORDRE, LIN.KUNDE, LIN.BESKRIVELSE.clip(), Dec(LIN.BELOP).toFixed(2), LIN.MVA.clip()};
    });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], (L{4, 4, 7, "Splitt fri Kunde Åtte", "-1000.00", "Nei"}));
    EXPECT_EQ(lines[2], (L{5, 5, 8, "Splitt fri Kunde Sju", "1000.00", "Nei"}));
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 5; }));
    EXPECT_EQ(HOD.KREFAKT.clip(), "Faktura");
    EXPECT_EQ(HOD.STATUS.clip(), "V");
    EXPECT_EQ(HOD.MERKET.clip(), "Splittfaktura Klient : Kunde Sju");
    EXPECT_EQ(HOD.KUNDENVN.clip(), "Kunde Åtte");
    EXPECT_EQ(Dec(HOD.FORFALL), Dec(80014));

    // A credit: two lines that cancel out, and a "Kreditnota".
    SplitRequest c{7, 4, Dec(80000), Dec(80014), 7, decDraftWrites("100"), decDraftWrites("-200"), 5000, 5001, decDraftWrites("25"), "Klient"};
    EXPECT_EQ(splitDraft(c, &made), "");
    EXPECT_EQ(brokenLinks(), "");
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [&] { HOD.ORDRE = static_cast<int32_t>(made); }));
    EXPECT_EQ(HOD.KREFAKT.clip(), "Kreditnota");
    Dec total;
    EXPECT_EQ(draftTotal(made, total), 0);
    EXPECT_EQ(total, decDraftWrites("-100"));
    EXPECT_EQ(draftTotal(4, total), 0);
    EXPECT_EQ(total, decDraftWrites("1500") - decDraftWrites("1000") + decDraftWrites("100"));

    // The old draft gone meanwhile: nothing written.
    const auto before = allRows();
    SplitRequest gone{7, 40, Dec(80000), Dec(80014), 8, decDraftWrites("10"), Dec(0), 5000, 5001, decDraftWrites("25"), "Klient"};
    EXPECT_NE(splitDraft(gone), "");
    EXPECT_EQ(allRows(), before);
}

TEST_F(DraftWrites, CreditNoteGroupsTheInvoicesTransactions) {
    invoice900();
    line(1, 1, 7, "0");
    line(2, 1, 7, "0");
    line(5, 1, 7, "0");
    reference(9, 5, 999, "1");  // the highest reference id, after an "&Utsett" left a gap
    head(1, 7);
    creditHead();
    EXPECT_EQ(creditNoteRefusal("Klient"), "");
    const CreditNoteResult r = fetchCreditNote(true, decDraftWrites("25"));
    ASSERT_EQ(r.failure, "");
    EXPECT_EQ(brokenLinks(), "");
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.references, 5);
    EXPECT_EQ(r.withoutItem, std::vector<long>{});
    struct L {
        long id, assignment;
        std::string amount, vat, vatPercent;
        bool operator==(const L&) const = default;
    };
    std::vector<L> lines;
    rvframe::testing::eachRecord(LINJEKAR, LINJEKAR_Fields::KEY_ID, [&] {
        if (LIN.ORDRE == 3)
            lines.push_back({LIN.LIN_ID, static_cast<long>(Dec(LIN.OPPDRAG).toInt()), Dec(LIN.BELOP).toFixed(2), LIN.MVA.clip(),
                             Dec(LIN.MVAPROS).toFixed(2)});
    });
    // Line ids from the highest + 1 in the order the groups are met; (70, 4100) holds 201, 202, 204.
    EXPECT_EQ(lines, (std::vector<L>{{6, 70, "-325.00", "Ja", "25.00"}, {7, 71, "-50.00", "Ja", "25.00"}, {8, 70, "-10.00", "Nei", "0.00"}}));
    struct R {
        long id, ref, tx;
        std::string amount, text;
        bool operator==(const R&) const = default;
    };
    std::vector<R> refs;
    rvframe::testing::eachRecord(TRAOPD, TRAOPD_Fields::TRD_IDKey, [&] {
        if (TRD.REF != 5)
            refs.push_back({static_cast<long>(Dec(TRD.ID).toInt()), TRD.REF, TRD.TRANSNR, Dec(TRD.BELOP).toFixed(2), TRD.ETEKST.clip()});
    });
    EXPECT_EQ(refs, (std::vector<R>{{10, 6, 201, "-100.00", "Årsoppgjør"},
                                    {11, 6, 202, "-200.00", ""},
                                    {12, 7, 203, "-50.00", ""},
                                    {13, 6, 204, "-25.00", ""},
                                    {14, 8, 205, "-10.00", ""}}));
    struct K {
        long line, employee, account, department;
        std::string amount;
        bool operator==(const K&) const = default;
    };
    std::vector<K> dist;
    rvframe::testing::eachRecord(KontLin, KontLin_Fields::Key_Ansatt, [&] {
        dist.push_back({static_cast<long>(Dec(KONT.LIN_ID).toInt()), KONT.ANSATT, KONT.KONTO, KONT.AVDELING, Dec(KONT.BELOP).toFixed(2)});
    });
    // The same employee twice on a line: one row with the sum; the employee's own account first.
    EXPECT_EQ(dist, (std::vector<K>{{6, 12, 3000, 12, "-125.00"}, {6, 13, 3013, 13, "-200.00"}, {7, 12, 3000, 12, "-50.00"},
                                   {8, 12, 3000, 12, "-10.00"}}));
    // The head was written with the rest.
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 3; }));
    EXPECT_EQ(HOD.AVREGNPOSTNR, 900);
    // A second credit note against the same invoice is refused.
    creditHead(4);
    EXPECT_EQ(creditNoteRefusal("Klient"), "Faktura nr 900 krediteres allerede av kladd nr 3");
}

TEST_F(DraftWrites, CreditNoteRefusals) {
    creditHead();
    EXPECT_EQ(creditNoteRefusal("Klient"), "Det finnes ikke time/utleggstransaksjoner for angitt fakturanr");
    transaction(201, 900, 7, 70, 1, 12, "100");
    transaction(202, 900, 8, 70, 1, 12, "100");  // a second series gave the number to customer 8 too
    creditHead();
    EXPECT_EQ(creditNoteRefusal("Klient"), "Denne faktura tilhører en annen Klient");
    transaction(301, 901, 7, 70, 1, 12, "0");
    creditHead();
    HOD.AVREGNPOSTNR = 901;
    EXPECT_EQ(creditNoteRefusal("Klient"), "Faktura nr 901 er allerede kreditert");
}

TEST_F(DraftWrites, CreditNoteGroupsATransactionWithoutItemUnderItemZero) {
    transaction(201, 900, 7, 70, 3, 12, "100");  // its activity's item does not exist
    transaction(202, 900, 7, 70, 9, 12, "50");   // no such activity
    creditHead();
    const CreditNoteResult r = fetchCreditNote(false, decDraftWrites("25"));
    ASSERT_EQ(r.failure, "");
    EXPECT_EQ(brokenLinks(), "");
    EXPECT_EQ(r.withoutItem, (std::vector<long>{201, 202}));
    EXPECT_EQ(records<std::string>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] { return Dec(LIN.VARENR).toString() + " " + Dec(LIN.BELOP).toFixed(2); }),
              std::vector<std::string>{"0 -150.00"});
    EXPECT_EQ(records<long>(KontLin, KontLin_Fields::KONT_IDKey, [] { return static_cast<long>(KONT.AVDELING); }), std::vector<long>{0});
}

// A failure at each write in turn: the tables stay exactly as they were, and the answer says so.
TEST_F(DraftWrites, AFailureAtAnyWriteLeavesTheTablesAsTheyWere) {
    lineWithRows();
    invoice900();
    const std::vector<std::string> before = allRows();
    struct Case {
        const char* name;
        std::function<std::string()> run;
    };
    const Case cases[] = {
        {"line form's new amount",
         [this] {
             const std::string told = saveLineAmount(5, "333");
             if (!told.empty()) {
                 EXPECT_EQ(told.rfind("Feil ved aut. endring av ", 0), 0u) << told;
             }
             return told;
         }},
        {"delete, dropped", [] { return deleteDraftLine(5, LineReferences::Drop); }},
        {"delete, written off", [] { return deleteDraftLine(5, LineReferences::WriteOff); }},
        {"split",
         [] {
             return splitDraft({7, 1, Dec(80000), Dec(80014), 8, decDraftWrites("100"), decDraftWrites("200"), 5000, 5001, decDraftWrites("25"), "Klient"});
         }},
        {"credit note",
         [] {
             creditHead();
             return fetchCreditNote(true, decDraftWrites("25")).failure;
         }},
    };
    for (const Case& c : cases) {
        int writes = 0;
        setDraftWriteFault([&](int nth) {
            writes = std::max(writes, nth);
            return 0;
        });
        ASSERT_EQ(c.run(), "") << c.name;  // counts the writes, and makes them
        EXPECT_EQ(brokenLinks(), "") << c.name;
        {
            // Back to the fixture's rows for the failing runs.
            setDraftWriteFault({});
        }
        ASSERT_GT(writes, 0) << c.name;
        const std::vector<std::string> after = allRows();
        ASSERT_NE(after, before) << c.name;
        // Undo by restoring the fixture: every table emptied and its rows added again.
        for (int n = 1; n <= writes; ++n) {
            restore(before);
            setDraftWriteFault([n](int nth) { return nth == n ? rv::err::AccessDenied : 0; });
            EXPECT_NE(c.run(), "") << c.name << " write " << n;
            setDraftWriteFault({});
            EXPECT_EQ(allRows(), before) << c.name << " write " << n;
        }
        restore(before);
    }
    // The line form's own write of the line failing (another writer changed it meanwhile) takes
    // the rows it rescaled back with it.
    const auto rows = std::pair{amounts(KontLin), amounts(TRAOPD)};
    const std::string told = saveLineAmount(5, "333", false, [] {
        rvint::TableUse use{LINJEKAR};
        LIN.LIN_ID = 5;
        ASSERT_EQ(LINJEKAR.get(LINJEKAR_Fields::KEY_ID), 0);
        LIN.BESKRIVELSE = "Endret annensteds";
        ASSERT_EQ(LINJEKAR.put(), 0);
    });
    EXPECT_EQ(told, "Denne posten har blitt endret av en annen bruker.");
    EXPECT_EQ(std::pair(amounts(KontLin), amounts(TRAOPD)), rows);
    EXPECT_EQ(records<std::string>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] { return Dec(LIN.BELOP).toFixed(2); }),
              std::vector<std::string>{"1000.00"});
}

}  // namespace
}  // namespace rvfakt
