// The draft form UPDFAKT and the distribution windows TBL_KONTLIN/UPDKONTLIN, headless: a new head
// filled from its customer, no cancelling a new draft with lines, the sign warning and the
// on-account type, a line's amount scaling its rows, a line deleted with its rows, the credit-note
// fetch from the form, the distribution's close veto, its row form, two windows each with its own
// line, and a line held while its window is open (the form refuses it, the frame will not close).

#include "invoicing/drafts/draft_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "invoicing/drafts/distribution.h"
#include "invoicing/drafts/draft_writes.h"
#include "invoicing/drafts/line_form.h"
#include "invoicing/drafts/split.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace rvfakt::testing;
using rv::Dec;
using rv::ui::Robot;
using rvframe::testing::addRow;
using rvframe::testing::records;
namespace button = rv::ui::button;

Dec decDraftForm(const char* s) { return *Dec::parse(s); }
std::string trimmedDraftForm(std::string t) {
    t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
    return t;
}

class DraftForm : public ::testing::Test {
protected:
    DraftForm() {
        nameWorkTables("12");
        FAKT.FaktPersonNr = "12";
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        GLOP.F.BRUKAVD = "1";
        GLOP.F.MVAPROSENT = decDraftForm("25");
        addPerson(12, "Kari Revisor", "KARI");
        {
            rvint::TableUse use{ANSKART};
            ANS.ANSATTNR = 12;
            EXPECT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
            ANS.ANSNIVA = "Ansvarlig";
            ANS.ANSKONTO = 3012;
            EXPECT_EQ(ANSKART.put(), 0);
        }
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1004;
            KUN.KUNDENAVN = "Fjord AS";
            KUN.KUNDESORT = "FJORD";
            KUN.KUNADR1 = "Postboks 4";
            KUN.KUNADR2 = "Kaigata 2";
            KUN.KUNPOSTNR = "5003";
            KUN.KUNPOSSTED = "Bergen";
            KUN.KUNFDAGER = 14;
        });
        addRow(VAREKART, [] {
            VAR.VARENR = 4100;
            VAR.VARENAVN = "Konsulenttimer";
            VAR.MVAKODE = "Ja";
            VAR.OVERSTYR = 1;
        });
    }
    ~DraftForm() override { EXPECT_EQ(distributionsOpen.load(), 0); }

    static void head(long number, const char* kind = "Faktura") {
        addRow(HODEKART, [&] {
            HOD.ORDRE = static_cast<int32_t>(number);
            HOD.KUNDE = 1004;
            HOD.KUNDENVN = "Fjord AS";
            HOD.KREFAKT = kind;
            HOD.STATUS = "V";
            HOD.DATO = Dec(80000);
        });
    }
    static void line(long id, long draft, const char* amount) {
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = static_cast<int32_t>(id);
            LIN.ORDRE = static_cast<int32_t>(draft);
            LIN.KUNDE = 1004;
            LIN.VARENR = Dec(4100);
            LIN.BESKRIVELSE = "Linje";
            LIN.BELOP = decDraftForm(amount);
            LIN.MVA = "Ja";  // the item's
        });
    }
    static std::vector<std::string> distributed() {
        return records<std::string>(KontLin, KontLin_Fields::KONT_IDKey, [] { return Dec(KONT.BELOP).toFixed(2); });
    }
    // The form on a draft: a new one (request 1) or the stored draft `number` (2).
    void open(int request, long number = 0) {
        r.start([request, number] {
            rvint::TableUse use{HODEKART};
            HODEKART.clearRecord();
            if (number != 0) {
                HOD.ORDRE = static_cast<int32_t>(number);
                HODEKART.get(HODEKART_Fields::KEY_ORDRE);
            }
            GlobalRequest = request;
            UPDFAKT();
        });
    }
    // Answers the next message, expecting its text.
    void expectMessage(const std::string& text, int answer = button::Ok) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << "no message: " << text;
        EXPECT_EQ(m.text(), text);
        m.answer(answer);
    }

    // Answers the next message, whatever it says.
    void answerNext(int answer = button::Ok) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        m.answer(answer);
    }

    FaktOffice office;
    Robot r;
};

TEST_F(DraftForm, ANewDraftIsFilledFromItsCustomerAndSaved) {
    rv::putIni("Invoice", "FAdr", "2", GLO.SystemINI.clip());
    head(3);
    open(1);
    auto w = r.window("Legger til en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Kunde:", "1004");
    r.settle();
    w.press("OK");
    r.settle();
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 4; }));
    EXPECT_EQ(HOD.KUNDENVN.clip(), "Fjord AS");
    EXPECT_EQ(HOD.ADRESSE1.clip(), "Kaigata 2");
    EXPECT_EQ(HOD.ADRESSE2.clip(), "");
    EXPECT_EQ(HOD.KUNDEKORTNVN.clip(), "FJORD");
    EXPECT_EQ(Dec(HOD.FORFALL), Dec(HOD.DATO) + Dec(14));
    EXPECT_EQ(HOD.STATUS.clip(), "V");
    EXPECT_EQ(brokenLinks(), "");
}

// The office's terms as the frame's menus keep them ("&Klient", "&Sak") read without the hot-key
// mark in the customer's prompt and the lines' assignment heading.
TEST_F(DraftForm, ThePromptAndTheHeadingShowTheTermsWithoutTheirHotKeyMark) {
    GLO.Bekunde = "&Klient";
    GLO.Beoppdrag = "&Sak";
    open(1);
    auto w = r.window("Legger til en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    {
        rv::RuntimeLock::Hold lock;
        std::vector<std::string> prompts;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == rv::ui::ControlKind::Prompt) prompts.push_back(c->text());
        EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Klient:"), prompts.end());
        auto* lines = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->columns().at(0).heading, "Sak");
    }
    w.close();
    r.settle();
    while (r.messagePending()) answerNext(button::No);
}

// The lines of a new draft are written before its head: it cannot be cancelled while it has any.
TEST_F(DraftForm, ANewDraftWithLinesCannotBeCancelled) {
    rv::testing::StandIn lineForm("UPDLINJER", [] {
        LIN.LIN_ID = 9;
        LIN.KUNDE = 1004;
        LIN.BELOP = decDraftForm("100");
        EXPECT_EQ(LINJEKAR.add(), 0);
        GlobalResponse = 1;
    });
    open(1);
    auto w = r.window("Legger til en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.enabled("Avbryt")) << "a new draft is saved, or its window closed";
    w.type("Kunde:", "1004");
    w.chooseTab("Linjer");
    w.press("Ny");
    expectMessage("Hvis du legger til en tekstlinje, vil ikke timespesifikasjonene stemme med notakopien senere");
    r.settle();
    w.close();
    expectMessage(" Linjer må slettes først");
    r.settle();
    EXPECT_TRUE(r.window("Legger til en kladd").ok());
    EXPECT_EQ(records<long>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] { return static_cast<long>(LIN.ORDRE); }), std::vector<long>{1});
    // Saved, it closes.
    w.press("OK");
    r.settle();
    EXPECT_FALSE(r.window("Legger til en kladd", std::chrono::milliseconds(100)).ok());
}

TEST_F(DraftForm, ANegativeInvoiceIsSavedAfterTheWarningAndOnAccountNeedsAType) {
    head(1);
    line(1, 1, "-50");
    open(2, 1);
    auto w = r.window("Endrer en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Merket:", "Ny merking");
    w.press("OK");
    expectMessage("Logisk feil mellom ordretype (faktura) og beløp (negativt). Dette bør rettes ! ");
    r.settle();
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 1; }));
    EXPECT_EQ(HOD.MERKET.clip(), "Ny merking");

    head(2);
    open(2, 2);
    w = r.window("Endrer en kladd");
    ASSERT_TRUE(w.ok());
    w.tick("Akontofaktura", true);
    r.settle();
    w.press("OK");
    expectMessage("Ved akontofakturering må det velges Akontotype. Dette må rettes ! ");
    r.settle();
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 2; }));
    EXPECT_EQ(HOD.STATUS.clip(), "V");
    w.press("Avbryt");
    answerNext(button::No);  // message 33: not saved
    r.settle();
}

// A changed amount scales the line's distribution rows and references, in the line form's save; a
// deleted line takes its rows with it.
TEST_F(DraftForm, ALinesAmountScalesItsRowsAndADeleteTakesThem) {
    head(1);
    line(5, 1, "1000");
    distribution(11, 5, 12, "600");
    distribution(12, 5, 13, "400");
    for (long id : {1, 2, 3})
        addRow(TRAOPD, [&] {
            TRD.ID = Dec(id);
            TRD.REF = 5;
            TRD.TRANSNR = static_cast<int32_t>(100 + id);
            TRD.BELOP = decDraftForm("333.33");
        });
    rv::testing::StandIn lineForm("UPDLINJER", UPDLINJER);
    open(2, 1);
    auto w = r.window("Endrer en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Linjer");
    w.press("Åpne");
    auto l = r.window("Endrer en tekstlinje....");
    ASSERT_TRUE(l.ok()) << r.lastError();
    l.type("Beløp:", "500");
    l.press("OK");
    expectMessage("Beløp endret, rekalkulering av transaksjoner foretas !!");
    r.settle();
    EXPECT_FALSE(r.window("Endrer en tekstlinje....", std::chrono::milliseconds(100)).ok());
    EXPECT_EQ(distributed(), (std::vector<std::string>{"300.00", "200.00"}));
    EXPECT_EQ(records<std::string>(TRAOPD, TRAOPD_Fields::TRD_IDKey, [] { return Dec(TRD.BELOP).toFixed(2); }),
              (std::vector<std::string>{"166.66", "166.67", "166.67"}));
    EXPECT_EQ(brokenLinks(), "");
    w.press("Slett");
    answerNext();  // message 32
    expectMessage("Skal transer utsettes eller nullstilles ? NB Velges nullstill, blir time/utlegg oppdatert med null i beløp", 2);
    r.settle();
    EXPECT_TRUE(distributed().empty());
    // "&Nullstilles": kept at 0 under the draft, for posting to write off.
    EXPECT_EQ(records<std::string>(TRAOPD, TRAOPD_Fields::TRD_IDKey,
                                   [] { return std::to_string(static_cast<long>(TRD.REF)) + " " + Dec(TRD.BELOP).toFixed(2); }),
              (std::vector<std::string>{"-1 0.00", "-1 0.00", "-1 0.00"}));
    EXPECT_EQ(brokenLinks(), "");
    EXPECT_TRUE(records<long>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] { return static_cast<long>(LIN.LIN_ID); }).empty());
    w.press("Avbryt");
    r.settle();
}

// While a line's distribution window is open the form neither rescales nor deletes it, the frame's
// close guard counts the window, and a second window for the line is not opened.
TEST_F(DraftForm, ALineIsHeldWhileItsDistributionWindowIsOpen) {
    head(1);
    line(5, 1, "1000");
    distribution(11, 5, 12, "1000");
    rv::testing::StandIn lineForm("UPDLINJER", [] { ADD_FAILURE() << "the line form was called"; });
    r.start([] { EXPECT_TRUE(startDistribution({5, decDraftForm("1000"), 0})); });
    auto d = r.window("Konteringsfordeling");
    ASSERT_TRUE(d.ok()) << r.lastError();
    EXPECT_EQ(distributionsOpen.load(), 1);
    EXPECT_TRUE(distributionOpenFor(5));
    EXPECT_FALSE(startDistribution({5, decDraftForm("1000"), 0}));
    open(2, 1);
    auto w = r.window("Endrer en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Linjer");
    w.press("Åpne");
    expectMessage("Kontofordelingen for denne linjen er åpen.|Lukk den før linjen endres eller slettes.");
    w.press("Slett");
    expectMessage("Kontofordelingen for denne linjen er åpen.|Lukk den før linjen endres eller slettes.");
    r.settle();
    EXPECT_EQ(distributed(), std::vector<std::string>{"1000.00"});
    w.press("Avbryt");
    r.settle();
    d.close();
    r.settle();
    EXPECT_EQ(distributionsOpen.load(), 0);
    EXPECT_FALSE(distributionOpenFor(5));
}

// The window will not close while its rows disagree with the line; a row added through the row
// form (an employee chosen: his account and department) balances it.
TEST_F(DraftForm, TheDistributionClosesOnlyWhenItsRowsAddUp) {
    head(1);
    line(5, 1, "1000");
    distribution(11, 5, 13, "600");
    distribution(12, 5, 14, "300");
    r.start([] { startDistribution({5, decDraftForm("1000"), 0}); });
    auto d = r.window("Konteringsfordeling");
    ASSERT_TRUE(d.ok()) << r.lastError();
    EXPECT_EQ(trimmedDraftForm(d.shown("Rest til fordeling:")), "100,00");
    d.close();
    expectMessage("Fordeling stemmer ikke med linjebeløp");
    r.settle();
    ASSERT_TRUE(r.window("Konteringsfordeling").ok());
    d.press("Ny");
    auto f = r.window("Oppdaterer poster..");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseRow(f.findKind(rv::ui::ControlKind::DropList), 1);
    r.settle();
    f.type("Beløp", "100");
    f.press("OK");
    r.settle();
    if (r.messagePending()) ADD_FAILURE() << "told: " << r.nextMessage().text();
    EXPECT_EQ(trimmedDraftForm(d.shown("Rest til fordeling:")), "0,00");
    const auto rows = records<std::string>(KontLin, KontLin_Fields::KONT_IDKey, [] {
        return std::to_string(static_cast<long>(KONT.ANSATT)) + " " + std::to_string(static_cast<long>(KONT.KONTO)) + " " +
               std::to_string(static_cast<long>(KONT.AVDELING)) + " " + Dec(KONT.BELOP).toFixed(2);
    });
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "12 3012 12 100.00"), rows.end());
    // A second row for the same employee on the line: message 24 naming the key.
    d.press("Ny");
    f = r.window("Oppdaterer poster..");
    ASSERT_TRUE(f.ok());
    f.chooseRow(f.findKind(rv::ui::ControlKind::DropList), 1);
    f.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("KONT:Key_Ansatt"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    f.press("Avbryt");
    answerNext(button::No);  // message 33
    r.settle();
    d.close();
    r.settle();
    EXPECT_FALSE(r.window("Konteringsfordeling", std::chrono::milliseconds(100)).ok());
}

// Two windows, each with its own line and amount.
TEST_F(DraftForm, TwoDistributionWindowsKeepTheirOwnLines) {
    head(1);
    line(5, 1, "1000");
    line(6, 1, "20");
    distribution(11, 5, 12, "1000");
    distribution(12, 6, 12, "10");
    r.start([] {
        startDistribution({5, decDraftForm("1000"), 0});
        startDistribution({6, decDraftForm("20"), 0});
    });
    r.settle();
    EXPECT_EQ(distributionsOpen.load(), 2);
    for (int round = 0; round < 2; ++round) {
        auto d = r.window("Konteringsfordeling");
        ASSERT_TRUE(d.ok());
        const std::string lineShown = trimmedDraftForm(d.shown("Linje:"));
        if (lineShown == "6") {
            EXPECT_EQ(trimmedDraftForm(d.shown("Beløp til fordeling:")), "20,00");
            EXPECT_EQ(trimmedDraftForm(d.shown("Rest til fordeling:")), "10,00");
            d.close();
            expectMessage("Fordeling stemmer ikke med linjebeløp");
            {
                rvint::TableUse use{KontLin};
                KONT.KONT_ID = Dec(12);
                ASSERT_EQ(KontLin.get(KontLin_Fields::KONT_IDKey), 0);
                ASSERT_EQ(KontLin.erase(), 0);  // no rows: it may close
            }
            d.close();
        } else {
            EXPECT_EQ(lineShown, "5");
            EXPECT_EQ(trimmedDraftForm(d.shown("Beløp til fordeling:")), "1.000,00");
            d.close();
        }
        r.settle();
    }
    EXPECT_EQ(distributionsOpen.load(), 0);
}

// "Hent inn" on a new credit note: the fetch writes the credit note, the messages follow, the form ends.
TEST_F(DraftForm, TheCreditNoteIsFetchedFromTheForm) {
    addRow(ARTKART, [] {
        ART.ARTSNR = 1;
        ART.ARTHBKTO = 4100;
    });
    addRow(TRAKART, [] {
        TRA.ID = 201;
        TRA.TRAFANR = 900;
        TRA.TRAKUNDE = 1004;
        TRA.TRAOPPDRAG = Dec(70);
        TRA.TRAARBART = 1;
        TRA.TRAANSATTNR = 12;
        TRA.TRABELOP = decDraftForm("300");
    });
    open(1);
    auto w = r.window("Legger til en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Kunde:", "1004");
    w.choose("Kreditnota");
    expectMessage("NB ved manuelt registrering av kr.nota, må man bruke riktig fortegn (dvs negativt) !");
    w.type("Avregn faktura :", "900");
    r.settle();
    w.press("Hent inn");
    expectMessage("Poster hentet inn, kreditnota kan nå ajourholdes som en vanlig fakturakladd !");
    expectMessage("MVA kode på tekstlinjene må legges inn manuelt med ev. avvikende sats. Sjekk fakturaen som skal krediteres !");
    r.settle();
    EXPECT_FALSE(r.window("Legger til en kladd", std::chrono::milliseconds(100)).ok());
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 1; }));
    EXPECT_EQ(HOD.KREFAKT.clip(), "Kreditnota");
    EXPECT_EQ(HOD.AVREGNPOSTNR, 900);
    Dec total;
    EXPECT_EQ(draftTotal(1, total), 0);
    EXPECT_EQ(total, decDraftForm("-300"));
    EXPECT_EQ(distributed(), std::vector<std::string>{"-300.00"});
    EXPECT_EQ(brokenLinks(), "");
}

// The split window: the lookup takes a customer only when the selection completed, the VAT-free
// amount is closed without its split item, no customer or no amount writes nothing, and the split
// writes the old draft's negative line and the new draft.
TEST_F(DraftForm, TheSplitWindowTakesAChosenCustomerAndSplits) {
    GLOP.F.SPLITTVAREFRI = Dec(0);
    GLOP.F.SPLITTVAREPLIKTIG = Dec(4100);
    head(1);
    line(5, 1, "1000");
    addRow(KUNKART, [] {
        KUN.KUNDENUMMER = 2002;
        KUN.KUNDENAVN = "Havn AS";
    });
    int completed = 0;
    rv::testing::StandIn select("KUNVALG", [&] {
        if (completed++ == 0) {
            KUN.KUNDENUMMER = 2002;  // left in the buffer, but cancelled
            GlobalResponse = 2;
            return;
        }
        KUN.KUNDENUMMER = 2002;
        GlobalResponse = 1;
    });
    const SplitValues old{1004, 1, Dec(80000), Dec(80014)};
    r.start([&] { startSplit(old); });
    auto w = r.window("Overfør til ny faktura");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.enabled("Fritt beløp:"));
    w.press("...");
    r.settle();
    EXPECT_EQ(trimmedDraftForm(w.shown("Kunde:")), "0");
    w.press("OK");
    expectMessage("NyttKundenr. er ikke valgt, splitt av faktura utføres ikke !");
    r.settle();
    EXPECT_FALSE(r.window("Overfør til ny faktura", std::chrono::milliseconds(100)).ok());

    r.start([&] { startSplit(old); });
    w = r.window("Overfør til ny faktura");
    ASSERT_TRUE(w.ok());
    w.press("...");
    r.settle();
    EXPECT_EQ(trimmedDraftForm(w.shown("Kunde:")), "2002");
    w.type("Pliktig beløp:", "400");
    w.press("OK");
    r.settle();
    EXPECT_FALSE(r.window("Overfør til ny faktura", std::chrono::milliseconds(100)).ok());
    Dec total;
    EXPECT_EQ(draftTotal(1, total), 0);
    EXPECT_EQ(total, decDraftForm("600"));
    EXPECT_EQ(draftTotal(2, total), 0);
    EXPECT_EQ(total, decDraftForm("400"));
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 2; }));
    EXPECT_EQ(HOD.KUNDE, 2002);
    EXPECT_EQ(HOD.MERKET.clip(), "Splittfaktura Kunde : Fjord AS");
    EXPECT_EQ(brokenLinks(), "");
}

// The draft number is taken when the form opens: a head given it meanwhile makes the save fail
// with message 24 naming the key; a read-only user opens a draft but does not save it.
TEST_F(DraftForm, ATakenNumberIsToldAndAReadOnlyUserDoesNotSave) {
    open(1);
    auto w = r.window("Legger til en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    head(1);  // another station's
    w.type("Kunde:", "1004");
    w.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("HOD:KEY_ORDRE"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(r.window("Legger til en kladd").ok());
    w.type("Merket:", "x");  // the head changed: closing asks whether to save
    w.close();  // a new draft has no "Avbryt"
    answerNext(button::No);
    r.settle();

    GLO.ReadOnly = 1;
    open(2, 1);
    w = r.window("Endrer en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Merket:", "Lest");
    w.press("OK");
    answerNext();  // the read-only notice
    r.settle();
    EXPECT_TRUE(r.window("Endrer en kladd").ok());
    ASSERT_TRUE(rvframe::testing::storedRecord(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 1; }));
    EXPECT_EQ(HOD.MERKET.clip(), "");
    w.press("Avbryt");
    answerNext(button::No);
    r.settle();
    GLO.ReadOnly = 0;
}

// With the line form itself: a changed amount on "Åpne" scales the line's distribution rows.
TEST_F(DraftForm, TheLineFormsNewAmountScalesTheDistribution) {
    rv::testing::StandIn lineForm("UPDLINJER", UPDLINJER);
    head(1);
    addRow(LINJEKAR, [] {
        LIN.LIN_ID = 5;
        LIN.ORDRE = 1;
        LIN.KUNDE = 1004;
        LIN.VARENR = Dec(4100);
        LIN.BESKRIVELSE = "Konsulenttimer";
        LIN.ANTALL = Dec(1);
        LIN.SATS = decDraftForm("1000");
        LIN.BELOP = decDraftForm("1000");
        LIN.MVA = "Ja";
        LIN.MVAPROS = decDraftForm("25");
    });
    distribution(11, 5, 12, "600");
    distribution(12, 5, 13, "400");
    open(2, 1);
    auto w = r.window("Endrer en kladd");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Linjer");
    w.press("Åpne");
    auto l = r.window("Endrer en tekstlinje....");
    ASSERT_TRUE(l.ok()) << r.lastError();
    l.type("Beløp:", "500");
    l.press("OK");
    r.settle();
    while (r.messagePending()) ADD_FAILURE() << "told: " << r.nextMessage().text();
    EXPECT_EQ(distributed(), (std::vector<std::string>{"300.00", "200.00"}));
    EXPECT_EQ(brokenLinks(), "");
    w.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvfakt
