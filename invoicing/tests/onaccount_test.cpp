// On-account types and lines: the type form's refusals (a type in use kept and its number kept, a
// duplicate number, type 0, an item not chosen), the line form's amount and item rules, its
// customer lookup, assignment list and copy-in memory; the browse's total and locator, and the
// report read back as PDF.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

// The parse result is dereferenced unchecked, so the text has to be a number that parses, such as
// "1500.10".
Dec dec(const char* s) { return *Dec::parse(s); }

// Drops leading blanks, as entry fields show numbers right-aligned. In a string of blanks
// find_first_not_of gives npos, and erase(0, npos) then leaves it empty. Trailing blanks stay.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Adds a type row straight to the table, past the form's checks, so a number or item given here is
// not tested for duplicates or existence.
void type(long nr, const char* text, long item) {
    addRow(AkntoTyp, [&] {
        AKN.TYPENR = nr;
        AKN.BESKRIVELSE = text;
        AKN.VARENR = item;
    });
}
void item(long nr, const char* name, const char* vat, const char* price) {
    addRow(VAREKART, [&] {
        VAR.VARENR = nr;
        VAR.VARENAVN = name;
        VAR.MVAKODE = vat;
        VAR.PRIS = dec(price);
    });
}
void line(long id, long customer, const char* sort, long assignment, long typeNr, const char* amount, const char* text = "Akonto") {
    addRow(AKONTO, [&] {
        AKO.ID = id;
        AKO.KUNDE = customer;
        AKO.KUNDEKORT = sort;
        AKO.OPPDRAG = assignment;
        AKO.TYPE = typeNr;
        AKO.BELOP = dec(amount);
        AKO.BESKRIVELSE = text;
        AKO.MVA = "Ja";
    });
}

// What is stored of a line: customer|assignment|type|item|text|vat|rate|quantity|amount
std::string stored(long id) {
    // Reads through the id key: the record is cleared first so that nothing from an earlier read
    // stays in it, then the key field is set and get looks it up. A result other than 0 counts as
    // not found.
    rvint::TableUse use{AKONTO};
    AKONTO.clearRecord();
    AKO.ID = id;
    if (AKONTO.get(AKONTO_Fields::AKO_IDKey) != 0) return "none";
    // The rate comes before the quantity: 2 at 1000 reads "...|1000|2|2000". Decimals are written
    // without trailing zeros or thousands separators, unlike the "2,000.00" a form shows.
    return std::to_string(static_cast<long>(AKO.KUNDE)) + "|" + Dec(AKO.OPPDRAG).toString() + "|" +
           std::to_string(static_cast<long>(AKO.TYPE)) + "|" + Dec(AKO.VARENR).toString() + "|" + AKO.BESKRIVELSE.clip() + "|" +
           AKO.MVA.clip() + "|" + Dec(AKO.SATS).toString() + "|" + Dec(AKO.ANTALL).toString() + "|" + Dec(AKO.BELOP).toString();
}
// A shorter form than stored(), in id order: customer|item|text|vat|rate|amount. It serves lines
// whose id the test does not know, since the form gives a new line its id.
std::vector<std::string> allStored() {
    return rvframe::testing::records<std::string>(AKONTO, AKONTO_Fields::AKO_IDKey, [] {
        return std::to_string(static_cast<long>(AKO.KUNDE)) + "|" + Dec(AKO.VARENR).toString() + "|" + AKO.BESKRIVELSE.clip() +
               "|" + AKO.MVA.clip() + "|" + Dec(AKO.SATS).toString() + "|" + Dec(AKO.BELOP).toString();
    });
}

// Looks in the table itself, not at the form, so a test sees whether a save or delete really took
// place.
bool typeExists(long nr) {
    rvint::TableUse use{AkntoTyp};
    AkntoTyp.clearRecord();
    AKN.TYPENR = nr;
    return AkntoTyp.get(AkntoTyp_Fields::Key_TypeNr) == 0;
}

class OnAccount : public ::testing::Test {
protected:
    OnAccount() {
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        // The copy-in memory outlasts a form, so it is emptied here; otherwise a line saved by an
        // earlier test in the same process would be offered.
        forgetOnAccountCopy();
        // The two items differ in text, VAT code and price, so a test can tell which one a line
        // took its values from.
        item(4100, "Akontofaktura revisjon", "Ja", "1000");
        item(4200, "Akonto regnskap", "Nei", "500");
        type(3, "Revisjon", 4100);
        type(4, "Regnskap", 4200);
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNDENAVN = "Kunde Sju";
            KUN.KUNDESORT = "SJU";
        });
        // The assignments cover both conditions of the form's list: 70 and 72 belong to customer 7
        // and have status A, 71 fails on status, and 80 is active but belongs to customer 8.
        const struct {
            long nr, customer;
            const char* text;
            const char* status;
        } assignments[] = {{70, 7, "Revisjon 2024", "A"}, {71, 7, "Avsluttet", "P"}, {72, 7, "Rådgivning", "A"}, {80, 8, "Annen kunde", "A"}};
        for (const auto& a : assignments)
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = a.nr;
                OPP.OPPDRKND = a.customer;
                OPP.OPPDRAGTXT = a.text;
                OPP.OPPSTATUS = a.status;
            });
        // The lists the forms call: a choice names its record, or nothing is chosen.
        rv::registerProcedure("TBL_VARE", [this] {
            // The response starts at 2, nothing chosen, and becomes 1 only when the record was
            // read. The early return leaves the VAREKART record as it was, as a list closed
            // without a choice would.
            GlobalResponse = 2;
            if (chooseItem == 0) return;
            VAREKART.clearRecord();
            VAR.VARENR = chooseItem;
            if (VAREKART.get(VAREKART_Fields::KEY_VARENR) == 0) GlobalResponse = 1;
        });
        rv::registerProcedure("KUNVALG", [this] {
            GlobalResponse = 2;
            if (chooseCustomer == 0) return;
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = chooseCustomer;
            if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0) GlobalResponse = 1;
        });
        rv::registerProcedure("SELECTAKNTOTYP", [this] {
            GlobalResponse = 2;
            // There is no early return for 0 here: the lookup of type 0 simply finds nothing and
            // the response stays 2, but the record has been cleared.
            AkntoTyp.clearRecord();
            AKN.TYPENR = chooseType;
            if (AkntoTyp.get(AkntoTyp_Fields::Key_TypeNr) == 0) GlobalResponse = 1;
        });
    }
    // The registered procedures hold this fixture's address, so they must be gone before the
    // fixture is.
    ~OnAccount() override {
        for (const char* p : {"TBL_VARE", "KUNVALG", "SELECTAKNTOTYP"}) rv::unregisterProcedure(p);
    }

    void startTypeForm(int request, long nr = 0) {
        // Record and request are set inside the started function, right before the form reads
        // them. The arguments are captured by value because that function may still be running
        // after startTypeForm has returned. Request 1 adds, 2 changes and 3 deletes.
        r.start([request, nr] {
            rvint::TableUse use{AkntoTyp};
            AkntoTyp.clearRecord();
            if (nr) {
                AKN.TYPENR = nr;
                AkntoTyp.get(AkntoTyp_Fields::Key_TypeNr);
            }
            GlobalRequest = request;
            UPD_AKTYPE();
        });
    }
    void startLineForm(int request, long id = 0) {
        r.start([request, id] {
            rvint::TableUse use{AKONTO};
            AKONTO.clearRecord();
            // With id 0 the form starts on a cleared record, as an insert needs; otherwise the
            // line is read first so that the form has something to change.
            if (id) {
                AKO.ID = id;
                AKONTO.get(AKONTO_Fields::AKO_IDKey);
            }
            GlobalRequest = request;
            UPD_AKONTO();
        });
    }
    // Every message until the thread settles: caption: text.
    std::vector<std::string> answerAll(int answer = button::Ok) {
        std::vector<std::string> shown;
        // One answer can bring up the next message, so the queue is asked again after each. All
        // get the same answer; a test that needs different ones takes the messages singly with
        // nextMessage first.
        while (r.messagePending()) {
            auto m = r.nextMessage();
            shown.push_back(m.caption() + ": " + m.text());
            m.answer(answer);
        }
        r.settle();
        return shown;
    }
    // Finds buttons that have no caption to search by. The control tree belongs to the window's
    // thread, so the runtime lock is held while walking it; the first match wins and nullptr means
    // no such tip.
    rv::ui::Control* byTip(Robot::WindowRef& w, const std::string& tip) {
        rv::RuntimeLock::Hold gui;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->tip() == tip) return c;
        return nullptr;
    }

    // Members are built before the constructor body and destroyed in reverse order, so the office
    // is there before the first addRow and outlives the robot.
    testing::FaktOffice office;
    Robot r;
    // 0 means nothing is chosen. The procedures read these when they are called, so a test may
    // change them while a form is open.
    long chooseItem = 0, chooseCustomer = 0, chooseType = 0;
};

// ---- types ----

TEST_F(OnAccount, ATypeInUseIsNeitherDeletedNorRenumbered) {
    line(1, 7, "SJU", 70, 3, "1500");
    startTypeForm(3, 3);
    auto confirm = r.nextMessage();
    ASSERT_TRUE(confirm.ok());
    EXPECT_EQ(confirm.caption(), "Bekreft sletting");
    confirm.answer(button::Ok);
    auto refused = r.nextMessage();
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.caption(), "Referansefeil ved sletting");
    EXPECT_NE(refused.text().find("AKONTO"), std::string::npos) << refused.text();
    refused.answer(button::Ok);
    // Whatever is still asked after the refusal is answered No, so the delete is given up and no
    // window remains.
    answerAll(button::No);
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(typeExists(3));

    // The number of a type that lines carry stays: message 12 names AKONTO, the old number back.
    startTypeForm(2, 3);
    auto f = r.window("Post blir endret");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr :", "9").press("OK");
    const auto told = answerAll();
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.front().find("AKONTO"), std::string::npos) << told.front();
    EXPECT_TRUE(typeExists(3));
    EXPECT_FALSE(typeExists(9));
    EXPECT_EQ(stored(1), "7|70|3|0|Akonto|Ja|0|0|1500");
    // Whether the form stays open after the refusal is left open here, hence the short wait. If it
    // does, it must show 3 again, and it is cancelled so that the next form can start.
    if (r.window("Post blir endret", std::chrono::milliseconds(50)).ok()) {
        EXPECT_EQ(trimmed(r.window("Post blir endret").shown("Nr :")), "3") << "the old number back";
        r.window("Post blir endret").press("Avbryt");
        r.settle();
    }

    // A type no line names is deleted.
    startTypeForm(3, 4);
    answerAll();
    EXPECT_FALSE(typeExists(4));
}

TEST_F(OnAccount, TheTypeFormStopsAtADuplicateAZeroNumberAndAnItemNotChosen) {
    // An empty focus stands for the item field, and an empty told means that no message may appear
    // at all.
    struct Case {
        const char* number;
        const char* item;
        const char* focus;   // where the focus stays
        const char* told;    // a message shown, "" none
    };
    const Case cases[] = {
        {"3", "4100", "Nr :", "AKN:Key_TypeNr"},  // duplicate: message 24 naming the key
        {"0", "4100", "Nr :", ""},                // type 0 is required
        {"5", "9999", "", ""},                    // no such item: the list opens, nothing chosen
    };
    for (const Case& c : cases) {
        startTypeForm(1);
        auto f = r.window("Post legges til");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Nr :", c.number).type("Beskrivelse:", "Ny type").type("Tekstlinjenr for avregning:", c.item);
        f.press("OK");
        const auto told = answerAll();
        if (*c.told) {
            ASSERT_EQ(told.size(), 1u) << c.number;
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << c.number << ": " << (told.empty() ? "" : told[0]);
        }
        ASSERT_TRUE(r.window("Post legges til").ok()) << "the form stays open: " << c.number;
        if (*c.focus) {
            // Focus is read from the window's state, so the runtime lock is held for the
            // comparison and released before the robot is used again.
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(f.get()->focus(), f.find(c.focus)) << c.number;
        } else {
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(f.get()->focus(), f.find("Tekstlinjenr for avregning:")) << c.number;
        }
        f.press("Avbryt");
        r.settle();
    }
    EXPECT_FALSE(typeExists(5));
    EXPECT_FALSE(typeExists(0));

    // "..." with nothing chosen keeps the item; with a choice it takes it.
    startTypeForm(1);
    auto f = r.window("Post legges til");
    ASSERT_TRUE(f.ok());
    f.type("Nr :", "6").type("Tekstlinjenr for avregning:", "4100");
    rv::ui::Control* dots = byTip(f, "Oppslag i tekstlinjekartoteket");
    ASSERT_NE(dots, nullptr);
    f.press(dots);
    EXPECT_EQ(trimmed(f.shown("Tekstlinjenr for avregning:")), "4100");
    // The earlier press ran with chooseItem 0 and kept 4100; from here the list reads item 4200
    // and answers 1.
    chooseItem = 4200;
    f.press(dots);
    EXPECT_EQ(trimmed(f.shown("Tekstlinjenr for avregning:")), "4200");
    f.press("OK");
    r.settle();
    EXPECT_TRUE(typeExists(6));
}

// ---- lines ----

TEST_F(OnAccount, TheAmountIsComputedOnlyWhereItShouldBe) {
    startLineForm(1);
    auto f = r.window("Legger til en AKONTO Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    // 3 x 1000 is 3000, less 10 % is 2,700.00. Moving the focus into the amount field is what
    // triggers the calculation.
    f.type("Antall:", "3").type("Sats", "1000").type("Rabatt :", "10").focus(f.find("Beløp:"));
    EXPECT_EQ(trimmed(f.shown("Beløp:")), "2,700.00") << "a new line's amount when the amount is entered";
    f.type("Beløp:", "2500").press("OK");
    r.settle();
    const auto rows = allStored();
    ASSERT_EQ(rows.size(), 1u);
    // The stored row has customer 0 and item 0: a line without a customer number is accepted,
    // whereas an unknown number is not. The rate 1000 stays beside the typed 2500, so saving does
    // not recompute.
    EXPECT_EQ(rows[0], "0|0|||1000|2500") << "the typed amount stands";

    // On a change the quantity alone changes nothing; the calculator computes.
    line(2, 7, "SJU", 70, 3, "1000");
    {
        // line() sets no quantity or rate, so they are added here to agree with the amount: 1 x
        // 1000 = 1000. The get comes first because put writes back the record that was read.
        rvint::TableUse use{AKONTO};
        AKO.ID = 2;
        ASSERT_EQ(AKONTO.get(AKONTO_Fields::AKO_IDKey), 0);
        AKO.ANTALL = dec("1");
        AKO.SATS = dec("1000");
        ASSERT_EQ(AKONTO.put(), 0);
    }
    startLineForm(2, 2);
    auto g = r.window("Endrer en AKONTO Post");
    ASSERT_TRUE(g.ok()) << r.lastError();
    // The same move into the amount field that computed a new line's amount leaves 1,000.00 here.
    // Only the calculator button gives 2 x 1000 = 2,000.00.
    g.type("Antall:", "2").focus(g.find("Beløp:"));
    EXPECT_EQ(trimmed(g.shown("Beløp:")), "1,000.00");
    g.press(byTip(g, "Beregner beløp på nytt"));
    EXPECT_EQ(trimmed(g.shown("Beløp:")), "2,000.00");
    g.press("OK");
    r.settle();
    EXPECT_EQ(stored(2), "7|70|3|0|Akonto|Ja|1000|2|2000");
}

TEST_F(OnAccount, AnItemsValuesComeOnlyWithAnotherItemNumber) {
    addRow(AKONTO, [] {
        AKO.ID = 5;
        AKO.KUNDE = 7;
        AKO.VARENR = 4100;
        AKO.BESKRIVELSE = "Akontofaktura revisjon";
        AKO.MVA = "Ja";
        AKO.SATS = dec("1000");
        AKO.ANTALL = dec("2");
        AKO.BELOP = dec("2000");
    });
    // A text typed over the item's stays at OK (the same item number).
    startLineForm(2, 5);
    auto f = r.window("Endrer en AKONTO Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Tekst:", "Akonto 1. kvartal").press("OK");
    r.settle();
    EXPECT_EQ(stored(5), "7|0|0|4100|Akonto 1. kvartal|Ja|1000|2|2000");

    // Another item number: its text, VAT code and rate, and the amount again.
    startLineForm(2, 5);
    auto g = r.window("Endrer en AKONTO Post");
    ASSERT_TRUE(g.ok());
    // Item 4200 brings rate 500, and the quantity 2 is kept, so the amount becomes 2 x 500 = 1000.
    g.type("Tekstlinjenr:", "4200");
    EXPECT_EQ(trimmed(g.shown("Tekst:")), "Akonto regnskap");
    g.press("OK");
    r.settle();
    EXPECT_EQ(stored(5), "7|0|0|4200|Akonto regnskap|Nei|500|2|1000");

    // Item 0 copies nothing, whatever item the thread read last.
    startLineForm(2, 5);
    auto h = r.window("Endrer en AKONTO Post");
    ASSERT_TRUE(h.ok());
    // VAT code, rate and amount stay as item 4200 left them; only the item number goes to 0 and
    // the text to what was typed.
    h.type("Tekstlinjenr:", "0").type("Tekst:", "Fritekst").press("OK");
    r.settle();
    EXPECT_EQ(stored(5), "7|0|0|0|Fritekst|Nei|500|2|1000");
}

TEST_F(OnAccount, TheCustomerLookupAndTheCustomersActiveAssignments) {
    startLineForm(1);
    auto f = r.window("Legger til en AKONTO Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    // No customer 99, nothing chosen: the focus stays and nothing is saved.
    f.type("Kunde:", "99").press("OK");
    r.settle();
    ASSERT_TRUE(r.window("Legger til en AKONTO Post").ok());
    {
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(f.get()->focus(), f.find("Kunde:"));
    }
    EXPECT_TRUE(allStored().empty());
    // From now on the list answers customer 7. The unknown number 98 opens it, and the field takes
    // the chosen number in place of the typed one.
    chooseCustomer = 7;
    f.type("Kunde:", "98");
    EXPECT_EQ(trimmed(f.shown("Kunde:")), "7");
    // The form's first drop list holds the types and the second the assignments. Rows count from
    // 1, so row 2 is assignment 72 here and type 4 in the other list.
    rv::ui::Control* assignments = f.findKind(ControlKind::DropList, 2);
    ASSERT_NE(assignments, nullptr);
    std::vector<std::string> offered;
    {
        rv::RuntimeLock::Hold gui;
        for (const auto& row : static_cast<rv::ui::DropList*>(assignments)->rows()) offered.push_back(row.value);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"70", "72"})) << "active ones of customer 7 only";
    f.chooseRow(assignments, 2);
    f.chooseRow(f.findKind(ControlKind::DropList, 1), 2);
    f.press("OK");
    r.settle();
    const auto rows = allStored();
    ASSERT_EQ(rows.size(), 1u);
    rvint::TableUse use{AKONTO};
    // The id of the new line is not known, so the table is set to the start of the id order and
    // the first record is read; the size check above made sure it is the only one.
    AKONTO.table().set(AKONTO_Fields::AKO_IDKey);
    ASSERT_EQ(AKONTO.next(), 0);
    EXPECT_EQ(Dec(AKO.OPPDRAG), Dec(72));
    EXPECT_EQ(static_cast<long>(AKO.TYPE), 4);
    // The sort name was not typed: it comes from the customer record.
    EXPECT_EQ(AKO.KUNDEKORT.clip(), "SJU");
    EXPECT_FALSE(Dec(AKO.ID).isZero()) << "a fresh id";
}

TEST_F(OnAccount, CopyInOffersTheLineLastSavedAndNothingBefore) {
    startLineForm(1);
    auto f = r.window("Legger til en AKONTO Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    // Nothing has been saved since the fixture emptied the memory, so the button can only give the
    // notice.
    f.press(byTip(f, "Kopierer inn siste"));
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Ingen verdi å kopiere inn !");
    EXPECT_EQ(m.caption(), "MERK!");
    m.answer(button::Ok);
    r.settle();
    chooseCustomer = 7;
    f.type("Kunde:", "7").chooseRow(f.findKind(ControlKind::DropList, 1), 1).type("Attn :", "Per").press("OK");
    r.settle();
    // A second form shows that the values survive the first one closing. It is cancelled, as the
    // test is about what is filled in and not about saving.
    startLineForm(1);
    auto g = r.window("Legger til en AKONTO Post");
    ASSERT_TRUE(g.ok());
    g.press(byTip(g, "Kopierer inn siste"));
    EXPECT_EQ(trimmed(g.shown("Kunde:")), "7");
    EXPECT_EQ(trimmed(g.shown("Attn :")), "Per");
    g.press("Avbryt");
    r.settle();
}

// ---- the browse and the report ----

class OnAccountBrowse : public OnAccount {
protected:
    OnAccountBrowse() {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        // The amounts are picked so that each tab has its own total: all lines give 1500.10 +
        // 250.25 + 1000 + 0.05 - 100 = 2650.40, customer 7 gives 1750.35 and type 3 gives 2500.10.
        line(1, 7, "SJU", 70, 3, "1500.10");
        line(2, 7, "SJU", 72, 4, "250.25");
        line(3, 8, "BERG", 80, 3, "1000");
        line(4, 9, "ALFA", 0, 77, "0.05");  // a type without record still counts
        line(5, 10, "BETA", 0, 0, "-100");
    }
    // The print service is a plain pointer to a member of this fixture, so it is taken back before
    // the member is destroyed.
    ~OnAccountBrowse() override { rv::report::setPrintService(nullptr); }
    rv::report::RecordingPrintService printer;
};

TEST_F(OnAccountBrowse, TheTotalFollowsTheTabAndTheLocatorFindsASortName) {
    // The first value is the tab (1 all, 2 customer, 3 assignment, 4 type) and the second the
    // number it selects by. A type without lines, such as 5, totals 0.
    EXPECT_EQ(onAccountTotal({1, 0}), dec("2650.40"));
    EXPECT_EQ(onAccountTotal({2, 7}), dec("1750.35"));
    EXPECT_EQ(onAccountTotal({3, 80}), dec("1000"));
    EXPECT_EQ(onAccountTotal({4, 77}), dec("0.05"));
    EXPECT_EQ(onAccountTotal({4, 5}), dec("0"));

    r.start(TBL_AKONTOTRANSER);
    auto b = r.window("Viser akonto transer.....");
    ASSERT_TRUE(b.ok()) << r.lastError();
    rv::ui::Control* list = b.findKind(ControlKind::List);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(b.cells(list, 1), (std::vector<std::string>{"ALFA", "BERG", "BETA", "SJU", "SJU"}));
    EXPECT_EQ(b.cells(list, 2)[0], "") << "type 77 has no record";
    EXPECT_NE(b.shown("Totalt:").find("2,650.40"), std::string::npos) << b.shown("Totalt:");
    // The search ignores case and stops at the first match in sort order: "be" fits both BERG and
    // BETA, and BERG comes first.
    b.type("Søk navn", "be");
    EXPECT_EQ(b.selectedCell(list, 1), "BERG");
    chooseType = 3;
    b.chooseTab("Transer en akontotype").press("Velg en  Akontotype");
    EXPECT_EQ(b.cells(list, 1), (std::vector<std::string>{"SJU", "BERG"}));
    EXPECT_NE(b.shown("Totalt:").find("2,500.10"), std::string::npos) << b.shown("Totalt:");
    b.close();
    r.settle();
}

TEST_F(OnAccountBrowse, TheReportPrintsTheSelectionAndTheBrowsesTotal) {
    EXPECT_EQ(selectionText({1, 0}), "Alle Kunde(er)/Oppdrag(er)");
    EXPECT_EQ(selectionText({2, 7}), "For Kunde 7");
    EXPECT_EQ(selectionText({3, 70}), "For Oppdrag 70");
    EXPECT_EQ(selectionText({4, 3}), "For akontotype Revisjon");

    r.start(TBL_AKONTOTRANSER);
    auto b = r.window("Viser akonto transer.....");
    ASSERT_TRUE(b.ok()) << r.lastError();
    b.press("Sk&riv");
    ASSERT_TRUE(r.window("Genererer rapport").ok());
    // The report gets on as the robot's clock moves; without this step the preview would not be
    // there to find.
    r.advanceClock(100000);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    ASSERT_EQ(printer.jobs().size(), 1u);
    // The process id keeps test runs at the same time from writing to one another's file.
    const auto pdf = std::filesystem::temp_directory_path() / ("rv-onaccount-" + std::to_string(::getpid()) + ".pdf");
    ASSERT_TRUE(rv::report::writePdf(printer.jobs().back().document, pdf.string()));
    std::string text;
    // Needs pdftotext on the path. If it is missing or fails, the exit status from pclose is not 0
    // and the test fails there.
    if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        EXPECT_EQ(pclose(p), 0);
    }
    // Removed before the checks, since a failing ASSERT below would leave the test and the file
    // behind.
    std::filesystem::remove(pdf);
    EXPECT_NE(text.find("Alle Kunde(er)/Oppdrag(er)"), std::string::npos) << text;
    const size_t total = text.find("Totalt for listen :");
    ASSERT_NE(total, std::string::npos) << text;
    EXPECT_NE(text.find("2,650.40", total), std::string::npos) << "the browse's total: " << text;

    // "Avbryt" in the progress window: no preview.
    b.press("Sk&riv");
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok());
    // The clock is not moved this time, so the progress window is still up when it is cancelled.
    // The preview is then waited for only briefly, because it is expected not to come.
    progress.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.window("Forhåndsvisning", std::chrono::milliseconds(100)).ok());
    b.close();
    r.settle();
}

}  // namespace
}  // namespace rvfakt
