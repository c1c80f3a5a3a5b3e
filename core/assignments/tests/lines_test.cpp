// The time-line window of an assignment and the entry form of a line, through the headless
// backend: the filters, the row rule of a level-1 user and the totals over every admitted line; the
// status and the rights on the three tabs; invoiced and transferred lines opened and deleted; a new
// line's defaults, proposal, amount and save; the period question; the activity's checks and the
// allowed activities; the closed period as stored; another station stamping an invoice number on a
// line open in the form.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/tests/lines_office.h"
#include "data/integrity/by_name.h"
#include "runtime/base/picture.h"
#include "runtime/ui/event.h"

namespace rvassignments::testing {
namespace {

using rv::Dec;
namespace tl = rvtimelines;

constexpr size_t kTextColumn = 9;

std::string total(const Robot::WindowRef& w, int nth) { return trimmed(shownOf(w.findKind(ControlKind::Entry, nth))); }

// Five lines of assignment 1001: time of employees 12 and 20 (one overtime, one invoiced, one of
// amount 0) and an expense; their short texts name them "linje <id>".
void fiveLines(LinesOffice& office) {
    office.line({.id = 1, .hours = "7.5", .amount = "7125"});
    office.line({.id = 2, .employee = 20, .category = "O", .hours = "2", .amount = "1900"});
    office.line({.id = 3, .employee = 20, .hours = "1", .amount = "950", .invoice = 5001});
    office.line({.id = 4, .hours = "3", .amount = "0"});
    office.line({.id = 5, .category = "K", .hours = "2", .rate = "45", .amount = "90", .activity = 500});
}

// "Avbryt" on a form with changes (a new line always has them): its save question answered No.
void cancel(Robot& r, Robot::WindowRef& f) {
    f.press("Avbryt");
    expectMessage(r, "Vil du lagre endringen av denne posten?", {}, rv::ui::button::No);
    r.settle();
}

std::vector<std::string> names(std::initializer_list<int> ids) {
    std::vector<std::string> out;
    for (int id : ids) out.push_back("linje " + std::to_string(id));
    return out;
}

// ---- the window ---------------------------------------------------------------------------------

TEST(LineWindow, FiltersAndTheLevelOneRowRuleDecideTheListAndItsTotals) {
    LinesOffice office;
    fiveLines(office);
    Robot r;
    {
        auto w = openLines(r, context());
        ASSERT_TRUE(w.ok()) << r.lastError();
        ShownList list = listOf(w);
        EXPECT_EQ(list.column(kTextColumn), names({1, 2, 3, 4})) << "overtime is time; the expense is not";
        EXPECT_EQ(total(w, 1), "13,50");
        EXPECT_EQ(total(w, 2), "9.975,00");
        w.choose("Ikke fakturerte");
        EXPECT_EQ(list.column(kTextColumn), names({1, 2})) << "neither the invoiced line nor the one of amount 0";
        EXPECT_EQ(total(w, 1), "9,50");
        EXPECT_EQ(total(w, 2), "9.025,00");
        w.choose("Utlegg");
        EXPECT_EQ(list.column(kTextColumn), names({5}));
        EXPECT_EQ(total(w, 2), "90,00");
        w.close();
    }
    // A level-1 user who is not the responsible: the own lines only, and the totals count only
    // those; the rates and allowed activities cannot be opened.
    GLO.LogAns = 20;
    rvframe::LOGNIVA = 1;
    {
        auto w = openLines(r, context());
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(listOf(w).column(kTextColumn), names({2, 3}));
        EXPECT_EQ(total(w, 1), "3,00");
        EXPECT_EQ(total(w, 2), "2.850,00");
        EXPECT_FALSE(w.enabled("Timesatser"));
        EXPECT_FALSE(w.enabled("Aktiviteter"));
        w.close();
    }
    // A level-2 user sees every line, the responsible's too.
    rvframe::LOGNIVA = 2;
    {
        auto w = openLines(r, context());
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(listOf(w).column(kTextColumn), names({1, 2, 3, 4}));
        w.close();
    }
    // An assignment never invoiced shows no "Vis": every line of the kind.
    {
        auto w = openLines(r, context(0));
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_FALSE(w.visible("Vis"));
        EXPECT_EQ(listOf(w).column(kTextColumn), names({1, 2, 3, 4}));
        w.close();
    }
}

// Only the responsible adds, opens and deletes rates and allowed activities; a passive or archived
// assignment takes nothing on any tab.
TEST(LineWindow, StatusAndRightsOnAllThreeTabs) {
    LinesOffice office;
    fiveLines(office);
    office.matrix(1, 20, "1200");
    office.allowed(1, 21);
    Robot r;
    const struct {
        const char* status;
        std::string said;
    } statuses[] = {{"P", "Oppdrag er satt passiv."}, {"F", "Oppdrag er arkivert."}};
    for (const auto& s : statuses) {
        auto w = openLines(r, context(80000, s.status));
        ASSERT_TRUE(w.ok()) << r.lastError();
        const struct {
            const char* tab;
            int nth;
        } tabs[] = {{"Timer/Utlegg", 1}, {"Timesatser", 2}, {"Aktiviteter", 3}};
        for (const auto& t : tabs)
            for (const char* b : {"Ny", "Åpne", "Slett"}) {
                SCOPED_TRACE(std::string(s.status) + " " + t.tab + " " + b);
                w.chooseTab(t.tab);
                w.press(buttonOf(w, b, t.nth));
                expectMessage(r, s.said, "Melding");
                r.settle();
                EXPECT_EQ(r.openWindows().size(), 1u) << "nothing opens";
            }
        w.close();
    }
    EXPECT_EQ(office.lineIds(), (std::vector<long>{1, 2, 3, 4, 5}));

    // Another user of level 2 looks at the rates and activities but changes nothing.
    GLO.LogAns = 20;
    auto w = openLines(r, context());
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Timesatser");
    EXPECT_EQ(listOf(w, 2).column(1), std::vector<std::string>{"Per Hansen"});
    for (int nth : {2, 3})
        for (const char* b : {"Ny", "Åpne", "Slett"}) EXPECT_FALSE(enabledNow(buttonOf(w, b, nth))) << b << nth;
    w.key(listOf(w, 2).list, rv::ui::key::Insert).key(listOf(w, 2).list, rv::ui::key::Delete);
    w.key(listOf(w, 2).list, rv::ui::key::DoubleClick);
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(r.openWindows().size(), 1u);
    w.chooseTab("Aktiviteter");
    EXPECT_EQ(listOf(w, 3).column(0), std::vector<std::string>{"21"});
    w.close();

    // The responsible opens the rate form.
    GLO.LogAns = 12;
    auto mine = openLines(r, context());
    ASSERT_TRUE(mine.ok()) << r.lastError();
    mine.chooseTab("Timesatser");
    mine.press(buttonOf(mine, "Åpne", 2));
    auto rate = r.window("Post blir endret");
    ASSERT_TRUE(rate.ok()) << r.lastError();
    rate.press("Avbryt");
    r.settle();
    mine.close();
}

TEST(LineWindow, InvoicedAndTransferredLinesAreWarnedAboutAndNotDeleted) {
    LinesOffice office;
    office.line({.id = 1, .hours = "7.5", .amount = "7125"});
    office.line({.id = 2, .hours = "1", .amount = "950", .invoice = 5001, .transferred = 80000});
    office.line({.id = 3, .hours = "1", .amount = "950", .invoice = 5002});
    {
        rvint::TableUse use{TRANTEXT, Utjevn};
        office.add(TRANTEXT, [] {
            TTX.TRAID = 1;
            TTX.TEKST = "lang tekst";
        });
        office.add(Utjevn, [] {
            UTJ.ID = 9;
            UTJ.TRAREF = 1;
            UTJ.ANTALL = Dec(-1);
        });
    }
    Robot r;
    auto w = openLines(r, context());
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    ASSERT_EQ(list.column(kTextColumn), names({1, 2, 3}));

    // Opened: both warnings, in this order, then the form, whose OK is disabled.
    w.chooseRow(list.list, 2).press("Åpne");
    expectMessage(r, "Denne transaksjon er overført regnskap.", "ADVARSEL");
    expectMessage(r, "Denne transaksjon er fakturert.", "ADVARSEL");
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled("OK"));
    f.press("Avbryt");
    r.settle();

    // Deleted: refused, with the one message of each.
    const struct {
        int row;
        const char* said;
    } refused[] = {{2, "Denne transaksjon er overført regnskap."}, {3, "Denne transaksjon er fakturert."}};
    for (const auto& c : refused) {
        w.chooseRow(list.list, c.row).press("Slett");
        expectMessage(r, c.said, "ADVARSEL");
        r.settle();
        EXPECT_FALSE(r.messagePending());
    }
    EXPECT_EQ(office.lineIds(), (std::vector<long>{1, 2, 3}));

    // An open line goes, with its text and adjustment, and the totals no longer count it.
    EXPECT_EQ(total(w, 1), "9,50");
    w.chooseRow(list.list, 1).press("Slett");
    expectMessage(r, "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.");
    r.settle();
    EXPECT_EQ(office.lineIds(), (std::vector<long>{2, 3}));
    EXPECT_EQ(tl::storedLongText(1), "");
    EXPECT_EQ(tl::storedAdjustment(1), Dec(0));
    EXPECT_FALSE(office.stored(Utjevn, Utjevn_Fields::ID_Key, [] { UTJ.ID = 9; }));
    EXPECT_EQ(list.column(kTextColumn), names({2, 3}));
    EXPECT_EQ(total(w, 1), "2,00");
    w.close();
}

// ---- the entry form -------------------------------------------------------------------------------

// A new line: today's year, period and date, the user, the assignment's customer and default
// activity; the matrix rate proposed; hours and adjustment giving the amount and the hours to
// invoice; the cost from the wage; saved with its long text and adjustment.
TEST(LineForm, ANewLineTakesItsDefaultsProposalAmountAndIsSavedWithItsExtras) {
    LinesOffice office;
    office.matrix(1, 12, "1200");
    office.line({.id = 7, .hours = "1", .amount = "950"});
    Robot r;
    auto w = openLines(r, context());
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Ny");
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Aktivitet")), "20");
    EXPECT_EQ(f.shown("Aktivitet:"), "Regnskap");
    EXPECT_EQ(trimmed(f.shown("År:")), std::to_string(rv::yearOf(rv::today())));
    EXPECT_EQ(trimmed(f.shown("Periode:")), std::to_string(rv::monthOf(rv::today())));
    EXPECT_TRUE(f.visible("Utj:"));
    EXPECT_FALSE(f.visible("Kostpris:"));
    EXPECT_FALSE(f.visible("Fakturanr.:"));
    f.type("Antall", "7,5");
    EXPECT_EQ(trimmed(f.shown("Sats")), "1200,00") << "the matrix rate, whatever the activity's price";
    f.type("Utj:", "-2");
    EXPECT_EQ(trimmed(f.shown("Beløp")), "6600,00");
    EXPECT_EQ(trimmed(shownOf(f.findKind(ControlKind::Entry, 4))), "5,50") << "the hours to invoice";
    f.type("Tekst", "Bilag");
    f.type(f.findKind(ControlKind::Text, 1), "Avstemming av bank");
    f.press("OK");
    r.settle();
    ASSERT_EQ(office.lineIds(), (std::vector<long>{7, 8}));
    ASSERT_TRUE(office.storedLine(8));
    EXPECT_EQ(static_cast<long>(Dec(TRA.TRAOPPDRAG).toInt()), 1001);
    EXPECT_EQ(TRA.TRAKUNDE, 1010);
    EXPECT_EQ(TRA.TRAANSATTNR, 12);
    EXPECT_EQ(TRA.TRAKAT.clip(), "V");
    EXPECT_EQ(TRA.TRAARBART, 20);
    EXPECT_EQ(TRA.TRABRUDD, 2);
    EXPECT_EQ(Dec(TRA.TRATIMER), *Dec::parse("7.5"));
    EXPECT_EQ(Dec(TRA.TRABELOP), Dec(6600));
    EXPECT_EQ(Dec(TRA.TRASKOST), Dec(3000)) << "7.5 hours at the wage 400, the adjustment left out";
    EXPECT_EQ(TRA.TRAFANR, 0);
    EXPECT_EQ(TRA.TRADATO, rv::today());
    EXPECT_EQ(tl::storedLongText(8), "Avstemming av bank");
    EXPECT_EQ(tl::storedAdjustment(8), Dec(-2));
    EXPECT_EQ(listOf(w).column(kTextColumn), (std::vector<std::string>{"Bilag", "linje 7"}));
    EXPECT_EQ(total(w, 2), "7.550,00");

    // A rate typed over the proposal is told when it is proposed again; closing a new line without
    // typing anything asks to save.
    w.press("Ny");
    auto g = r.window("Oppdaterer");
    ASSERT_TRUE(g.ok()) << r.lastError();
    g.type("Sats", "1000");
    g.focus(g.find("Sats"));
    expectMessage(r, "Angitt sats avviker fra sats angitt på Person/Oppdrag (1.200,00).", "Advarsel");
    EXPECT_EQ(trimmed(g.shown("Sats")), "1000,00");
    cancel(r, g);
    EXPECT_EQ(office.lineIds(), (std::vector<long>{7, 8}));
    w.close();
}

TEST(LineForm, AnExpenseLineTakesTheKindsPriceAndCost) {
    LinesOffice office;
    office.matrix(1, 12, "1200");
    Robot r;
    std::atomic<int> response{-1};
    LineContext c = context();
    c.kind = 'K';
    c.defaultActivity = 500;
    startLineForm(r, response, c, 1);
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.visible("Utj:"));
    EXPECT_TRUE(f.visible("Kostpris:"));
    f.type("Antall", "3");
    EXPECT_EQ(trimmed(f.shown("Sats")), "45,00") << "never the matrix";
    EXPECT_EQ(trimmed(f.shown("Beløp")), "135,00");
    EXPECT_EQ(trimmed(f.shown("Kostpris:")), "90,00");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    ASSERT_TRUE(office.storedLine(1));
    EXPECT_EQ(TRA.TRAKAT.clip(), "K");
    EXPECT_EQ(Dec(TRA.TRASKOST), Dec(90));

    // A kind of price 0 keeps rate 0; a rate typed against the person's is told.
    c.defaultActivity = 501;
    startLineForm(r, response, c, 1);
    auto g = r.window("Oppdaterer");
    ASSERT_TRUE(g.ok()) << r.lastError();
    g.type("Antall", "2");
    EXPECT_EQ(trimmed(g.shown("Sats")), "0,00");
    EXPECT_EQ(trimmed(g.shown("Kostpris:")), "25,00");
    g.type("Sats", "10");
    g.focus(g.find("Sats"));
    expectMessage(r, "Angitt sats avviker fra sats angitt på person (800,00).", "Advarsel");
    cancel(r, g);
}

// "Nei" keeps the period and is not asked again in that form; "Ja" takes the date's period.
TEST(LineForm, ThePeriodQuestion) {
    LinesOffice office;
    Robot r;
    std::atomic<int> response{-1};
    const int32_t today = rv::today();
    const int32_t otherMonth = today - 40;
    const std::string typed = rv::format(Dec(otherMonth), "@d17");
    const std::string question = "Inneværende periode er " + std::to_string(rv::monthOf(today)) + " i " +
                                 std::to_string(rv::yearOf(today)) + ".|Datoens periode er " +
                                 std::to_string(rv::monthOf(otherMonth)) + " i " + std::to_string(rv::yearOf(otherMonth)) +
                                 ".|Vil du bytte til periode " + std::to_string(rv::monthOf(otherMonth)) + " i " +
                                 std::to_string(rv::yearOf(otherMonth)) + " ?";
    startLineForm(r, response, context(), 1);
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Dato", typed);
    expectMessage(r, question, "MELDING", rv::ui::button::No);
    EXPECT_EQ(trimmed(f.shown("Periode:")), std::to_string(rv::monthOf(today)));
    f.type("Dato", rv::format(Dec(otherMonth - 31), "@d17"));
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "not asked again";
    f.type("Antall", "1");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    ASSERT_TRUE(office.storedLine(1));
    EXPECT_EQ(TRA.TRAPERIODE, rv::monthOf(today)) << "saved in a period other than its date's";

    startLineForm(r, response, context(), 1);
    auto g = r.window("Oppdaterer");
    ASSERT_TRUE(g.ok()) << r.lastError();
    g.type("Dato", typed);
    expectMessage(r, question, "MELDING", rv::ui::button::Yes);
    EXPECT_EQ(trimmed(g.shown("Periode:")), std::to_string(rv::monthOf(otherMonth)));
    EXPECT_EQ(trimmed(g.shown("År:")), std::to_string(rv::yearOf(otherMonth)));
    cancel(r, g);
}

// Billability by customer and the kind of the activity send the focus back to the activity; an
// assignment that lists its activities offers only those of the line's kind.
TEST(LineForm, TheActivitysChecksAndTheAllowedActivities) {
    LinesOffice office;
    Robot r;
    std::atomic<int> response{-1};
    const struct {
        long customer;
        const char* activity;
        std::string said, caption;
    } refused[] = {
        {1010, "40", "Aktivitet er ikke fakturerbar, kunde ev. aktivitet må endres", "ADVARSEL !"},
        {1010, "500", "Aktiviteten er ikke definert som timeaktivitet !", "ADVARSEL"},
        {tl::kMiscCustomer, "20", "Aktiviteten er fakturerbar, men Kunde er diversetid.  DETTE MÅ ENDRES", "ADVARSEL"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.activity);
        LineContext ctx = context();
        ctx.customer = c.customer;
        startLineForm(r, response, ctx, 1);
        auto f = r.window("Oppdaterer");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Aktivitet", c.activity);
        expectMessage(r, c.said, c.caption);
        r.settle();
        EXPECT_EQ(f.get()->focus(), f.find("Aktivitet"));
        cancel(r, f);
    }
    // On the miscellaneous customer an activity that is not billable is taken.
    {
        LineContext ctx = context();
        ctx.customer = tl::kMiscCustomer;
        startLineForm(r, response, ctx, 1);
        auto f = r.window("Oppdaterer");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Aktivitet", "40").type("Antall", "1");
        f.press("OK");
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(response, 1);
    }

    // With a list, a typed activity it does not hold opens the list of its time activities.
    office.allowed(1, 21);
    office.allowed(2, 501);
    startLineForm(r, response, context(), 1);
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Aktivitet", "20");
    auto choice = r.window("Aktiviteter");
    ASSERT_TRUE(choice.ok()) << r.lastError();
    EXPECT_EQ(listOf(choice).column(0), std::vector<std::string>{"21"});
    choice.press("Velg");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Aktivitet")), "21");
    EXPECT_EQ(f.shown("Aktivitet:"), "Årsoppgjør");
    cancel(r, f);

    // The allowed activity already listed: message 24 names only the activity's key.
    r.start([] {
        OPPART.table().clearRecord();
        rvframe::GLO_Oppdrag = 1001;
        GlobalRequest = 1;
        UPDOPPART();
    });
    auto a = r.window("Post legges til");
    ASSERT_TRUE(a.ok()) << r.lastError();
    a.type("Aktivitet:", "21");
    a.press("OK");
    expectMessage(r, "Denne nye posten medfører et duplikat for nøkkelen:OAR:KEY_Begge");
    r.settle();
    a.press("Avbryt");
    r.settle();
}

// An invoiced line is saved only with invoice numbers opened for change; a transferred one never;
// a closed period (closed after the login) refuses the save.
TEST(LineForm, InvoicedTransferredAndClosedLinesOnSaving) {
    LinesOffice office;
    office.line({.id = 1, .hours = "1", .amount = "950", .invoice = 5001});
    office.line({.id = 2, .hours = "1", .amount = "950", .transferred = 80000});
    office.line({.id = 3, .hours = "1", .amount = "950", .year = 2026, .period = 2});
    Robot r;
    std::atomic<int> response{-1};
    for (long id : {1, 2}) {
        startLineForm(r, response, context(), 2, id);
        auto f = r.window("Oppdaterer");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_FALSE(f.enabled("OK")) << id;
        f.press("Avbryt");
        r.settle();
    }
    rvframe::INVOICENUMBERSWITCH = "1";
    startLineForm(r, response, context(), 2, 1);
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_TRUE(f.visible("Fakturanr.:"));
    f.type("Fakturanr.:", "5009");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    ASSERT_TRUE(office.storedLine(1));
    EXPECT_EQ(TRA.TRAFANR, 5009);

    // Changed and saved: refused with the message, the form staying open.
    auto refusedSave = [&](long id, const std::string& said, const std::string& caption) {
        SCOPED_TRACE(id);
        startLineForm(r, response, context(), 2, id);
        auto g = r.window("Oppdaterer");
        ASSERT_TRUE(g.ok()) << r.lastError();
        g.type("Antall", "2");
        g.press("OK");
        expectMessage(r, said, caption);
        r.settle();
        EXPECT_EQ(r.openWindows().size(), 1u) << "the form stays open";
        cancel(r, g);
    };
    refusedSave(2, "Transaksjonen er overført regnskap, og kan ikke endres.", "Melding");
    rvframe::INVOICENUMBERSWITCH = "";
    // The period closed in the firm record after the login: read as stored.
    office.firm([] {
        OPL.AAR = 2026;
        OPL.PERIODE = 2;
    });
    refusedSave(3, " Periode er avsluttet", "MELDING");
    ASSERT_TRUE(office.storedLine(3));
    EXPECT_EQ(Dec(TRA.TRATIMER), Dec(1));
}

// Another connection stamps an invoice number on the line open in the form: the save meets the
// change check, the stamped version shows, and the next OK is refused as invoiced.
TEST(LineForm, AnInvoiceNumberStampedMeanwhileRefusesTheNextSave) {
    LinesOffice office;
    office.line({.id = 1, .hours = "1", .amount = "950"});
    Robot r;
    std::atomic<int> response{-1};
    startLineForm(r, response, context(), 2, 1);
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    {
        rvint::TableUse use{TRAKART};
        TRA.ID = 1;
        ASSERT_EQ(TRAKART.table().get(TRAKART_Fields::KEY_ID), 0);
        TRA.TRAFANR = 7001;
        ASSERT_EQ(TRAKART.table().put(), 0);
    }
    f.type("Antall", "4");
    f.press("OK");
    expectMessage(r, "Denne posten har blitt endret av en annen bruker.");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Antall")), "1,00") << "the stamped version shows";
    f.press("OK");
    expectMessage(r, "Transaksjonen er fakturert, og kan ikke endres.", "Melding");
    r.settle();
    f.press("Avbryt");
    r.settle();
    if (r.messagePending()) r.nextMessage().answer(rv::ui::button::No);
    r.settle();
    ASSERT_TRUE(office.storedLine(1));
    EXPECT_EQ(TRA.TRAFANR, 7001);
    EXPECT_EQ(Dec(TRA.TRATIMER), Dec(1));
}

}  // namespace
}  // namespace rvassignments::testing

namespace rvassignments::testing {
namespace {

rv::ui::Control* timeButtonOf(const Robot::WindowRef& f) {
    rv::RuntimeLock::Hold gui;
    for (rv::ui::Control* c : f.get()->allControls())
        if (c->kind() == ControlKind::Button && c->tip().rfind("Registrering av timer og utlegg.", 0) == 0) return c;
    return nullptr;
}

// The assignment form's time button hands the assignment over as the form holds it and opens its
// lines; a line entered there belongs to that assignment also when another form has set the shared
// context meanwhile. The button of a new assignment is disabled.
TEST(LineWindow, TheAssignmentFormsTimeButtonOpensTheLinesOfItsAssignment) {
    LinesOffice office;
    office.line({.id = 1, .hours = "7.5", .amount = "7125"});
    office.line({.id = 2, .employee = 20, .hours = "1", .amount = "950"});
    Robot r;
    {
        FormRun run;
        auto f = openForm(r, run, 1);
        ASSERT_TRUE(f.ok()) << r.lastError();
        ASSERT_NE(timeButtonOf(f), nullptr);
        EXPECT_FALSE(enabledNow(timeButtonOf(f)));
        f.press("Avbryt");
        r.settle();
        if (r.messagePending()) r.nextMessage().answer(rv::ui::button::No);
        r.settle();
    }
    FormRun run;
    auto f = openForm(r, run, 2, 1001);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press(timeButtonOf(f));
    auto w = r.window("Timer/Utlegg Fjellbakken AS / Løpende regnskap");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(listOf(w).column(kTextColumn), names({1, 2}));
    EXPECT_EQ(static_cast<long>(Dec(rvframe::GLO_Oppdrag).toInt()), 1001);
    EXPECT_EQ(rvframe::GLO_OppArtNr, 0) << "the assignment's own default activity (none)";
    EXPECT_EQ(rvframe::GLO_OppAnsvar, 12);
    EXPECT_EQ(rvframe::GLO_OppStatus.clip(), "A");

    // Another assignment form sets the shared context for another assignment.
    rvframe::GLO_Oppdrag = 2002;
    rvframe::GLO_Kunde = 2020;
    rvframe::GLO_OppArtNr = 21;
    w.press("Ny");
    auto line = r.window("Oppdaterer");
    ASSERT_TRUE(line.ok()) << r.lastError();
    line.type("Aktivitet", "20").type("Antall", "2");
    line.press("OK");
    r.settle();
    ASSERT_TRUE(office.storedLine(3));
    EXPECT_EQ(static_cast<long>(Dec(TRA.TRAOPPDRAG).toInt()), 1001);
    EXPECT_EQ(TRA.TRAKUNDE, 1010);
    EXPECT_EQ(listOf(w).column(kTextColumn).size(), 3u);
    w.close();
    r.settle();
    f.press("Avbryt");
    r.settle();
    if (r.messagePending()) r.nextMessage().answer(rv::ui::button::No);
    r.settle();
}

// The adjustment of a saved line is the line's employee's, or the customer's or assignment's
// responsibles'; a new line's is everyone's.
TEST(LineForm, TheAdjustmentsRights) {
    LinesOffice office;
    office.line({.id = 1, .employee = 20, .hours = "1", .amount = "950"});
    Robot r;
    std::atomic<int> response{-1};
    const struct {
        long user;
        bool may;
    } users[] = {{20, true}, {12, true}, {14, true}, {30, false}};
    for (const auto& u : users) {
        GLO.LogAns = u.user;
        for (int request : {2, 1}) {
            startLineForm(r, response, context(), request, request == 2 ? 1 : 0);
            auto f = r.window("Oppdaterer");
            ASSERT_TRUE(f.ok()) << r.lastError();
            EXPECT_EQ(f.enabled("Utj:"), request == 1 || u.may) << u.user << " " << request;
            f.press("Avbryt");
            r.settle();
            if (r.messagePending()) r.nextMessage().answer(rv::ui::button::No);
            r.settle();
        }
    }
}

}  // namespace
}  // namespace rvassignments::testing

namespace rvassignments::testing {
namespace {

// An amount the line's field cannot hold is refused with a message, also in OK's round, and
// nothing is stored; a quantity that fits is saved as usual.
TEST(LineForm, AnAmountTooLargeForTheLineIsRefused) {
    LinesOffice office;
    Robot r;
    std::atomic<int> response{-1};
    startLineForm(r, response, context(), 1);
    auto f = r.window("Oppdaterer");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Antall", "99999");
    f.type("Sats", "99999");  // 9,999,800,001.00
    expectMessage(r, tl::kAmountTooLarge, "ADVARSEL");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "the focus back in the rate does not compute and refuse again";
    EXPECT_EQ(trimmed(f.shown("Beløp")), "0,00");
    f.press("OK");
    expectMessage(r, tl::kAmountTooLarge, "ADVARSEL");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "OK's round stops at the quantity";
    EXPECT_EQ(r.openWindows().size(), 1u);
    EXPECT_TRUE(office.lineIds().empty());
    f.type("Antall", "2");
    f.press("OK");
    // OK's round goes on to the activity, whose proposal tells the rate typed (information only).
    expectMessage(r, "Angitt sats avviker fra sats angitt på aktivitet (950,00).", "Advarsel");
    r.settle();
    EXPECT_EQ(response, 1);
    ASSERT_TRUE(office.storedLine(1));
    EXPECT_EQ(Dec(TRA.TRABELOP), Dec(199998));
}

// The report of the lines and the assignment's invoices belong to a library not built yet: told as
// not available.
TEST(LineWindow, TheReportAndTheInvoicesAreToldNotAvailable) {
    LinesOffice office;
    Robot r;
    auto w = openLines(r, context());
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* invoices = nullptr;
    {
        rv::RuntimeLock::Hold gui;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Button && c->tip() == "Vis fakturaer") invoices = c;
    }
    for (rv::ui::Control* b : {buttonOf(w, "Skriv ut"), invoices}) {
        ASSERT_NE(b, nullptr);
        w.press(b);
        expectMessage(r, rvint::kNotAvailable, "MELDING");
        r.settle();
    }
    EXPECT_EQ(static_cast<long>(Dec(rvframe::GLO_Oppdrag).toInt()), 1001) << "the report's assignment is the window's";
    EXPECT_EQ(static_cast<long>(Dec(GLO.TMP_ID_1).toInt()), 1001);
    w.close();
}

}  // namespace
}  // namespace rvassignments::testing

namespace rvassignments::testing {
namespace {

// UPDMATR on the assignment of GLO_Oppdrag: a second rate of one employee is refused with message
// 24 naming the key of the pair; TBLOPPART by name lists the kind TMP_S1 names and blanks it.
TEST(LineCodes, TheRateFormAndTheAllowedActivitiesByName) {
    LinesOffice office;
    office.allowed(1, 21);
    office.allowed(2, 500);
    office.allowed(3, 501);
    Robot r;
    for (int round = 0; round < 2; ++round) {
        r.start([] {
            OAMATRIS.table().clearRecord();
            rvframe::GLO_Oppdrag = 1001;
            GlobalRequest = 1;
            UPDMATR();
        });
        auto f = r.window("Post blir lagt til");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Person", "20").type("Sats", "1200");
        f.press("OK");
        if (round == 1) {
            expectMessage(r, "Denne nye posten medfører et duplikat for nøkkelen:OAM:KEY_Begge");
            r.settle();
            f.press("Avbryt");
        }
        r.settle();
    }
    ASSERT_TRUE(office.stored(OAMATRIS, OAMATRIS_Fields::KEY_Begge, [] {
        OAM.OPPDRAG = 1001;
        OAM.ANSATT = 20;
    }));
    EXPECT_EQ(Dec(OAM.SATS), Dec(1200));
    EXPECT_EQ(office.count(OAMATRIS, OAMATRIS_Fields::OAM_IDKey, [] { return true; }), 1);

    std::atomic<long> chosen{-1};
    r.start([&chosen] {
        OPPART.table().clearRecord();
        rvframe::GLO_Oppdrag = 1001;
        rvframe::TMP_S1 = "M";
        GlobalRequest = 4;
        TBLOPPART();
        chosen = GlobalResponse == 1 ? static_cast<long>(OAR.ART) : 0;
    });
    auto list = r.window("Aktiviteter");
    ASSERT_TRUE(list.ok()) << r.lastError();
    EXPECT_EQ(listOf(list).column(0), (std::vector<std::string>{"500", "501"}));
    list.chooseRow(listOf(list).list, 2).press("Velg");
    r.settle();
    EXPECT_EQ(chosen, 501);
    EXPECT_EQ(rvframe::TMP_S1.clip(), "");
}

}  // namespace
}  // namespace rvassignments::testing
