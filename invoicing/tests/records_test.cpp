// The record routines of the invoicing tables on the engine and the relation table: a draft head
// keeps its number and its life while it has lines, an item while an on-account type names it, an
// on-account type while on-account lines are of it; the rest are written and deleted alone.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "data/integrity/ri_routines.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/storage/table.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace rvint;
using testing::runProcedure;
using rvframe::testing::addRow;

// Builds the full text of the message for a refused delete. Tests compare it as a whole, so the
// two spaces after the first period and the exact case of the table name, such as AkntoTyp, count.
std::string restricted(const char* table) {
    return std::string("Denne posten har en referanse fra filen ") + table +
           ".  Denne posten kan ikke slettes så lenge denne referansen finnes.";
}

long count(const rv::storage::TableRef& t) {
    rvint::TableUse use{t};
    return t.records();
}

class InvoicingRecords : public ::testing::Test {
protected:
    // Members are built before this body, so the office stands when the work tables are named. The
    // test framework makes a new fixture for each test, which therefore starts from its own rows.
    InvoicingRecords() { nameWorkTables("12"); }
    void head(long number) {
        addRow(HODEKART, [&] { HOD.ORDRE = number; });
    }
    void line(long id, long draft) {
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = id;
            LIN.ORDRE = draft;
        });
    }
    testing::FaktOffice office;
};

TEST_F(InvoicingRecords, AParentIsKeptWhileItsChildrenReferToIt) {
    head(1);
    head(2);
    line(10, 2);  // the first line in key order belongs to a higher draft than 1
    addRow(VAREKART, [] { VAR.VARENR = 500; });
    addRow(VAREKART, [] { VAR.VARENR = 501; });
    addRow(AkntoTyp, [] {
        AKN.TYPENR = 3;
        AKN.VARENR = 500;
    });
    addRow(AkntoTyp, [] { AKN.TYPENR = 4; });
    addRow(AKONTO, [] {
        AKO.ID = 77;
        AKO.TYPE = 3;
    });
    const struct Case {
        const char* what;
        const rv::storage::TableRef* table;
        int key;
        std::function<void()> set;
        int (*remove)();
        int result;
        const char* refusedBy;  // the child table named, nullptr none
    } cases[] = {
        {"a draft with lines", &HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 2; }, RIDELETE_HODEKART, 1, "LINJEKAR"},
        {"a draft whose first line in order is another's", &HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 1; },
         RIDELETE_HODEKART, 0, nullptr},
        {"an item of an on-account type", &VAREKART, VAREKART_Fields::KEY_VARENR, [] { VAR.VARENR = 500; }, RIDELETE_VAREKART, 1,
         "AkntoTyp"},
        {"an item of none", &VAREKART, VAREKART_Fields::KEY_VARENR, [] { VAR.VARENR = 501; }, RIDELETE_VAREKART, 0, nullptr},
        {"an on-account type with lines", &AkntoTyp, AkntoTyp_Fields::Key_TypeNr, [] { AKN.TYPENR = 3; }, RIDELETE_AKNTOTYP, 1,
         "AKONTO"},
        {"an on-account type without", &AkntoTyp, AkntoTyp_Fields::Key_TypeNr, [] { AKN.TYPENR = 4; }, RIDELETE_AKNTOTYP, 0,
         nullptr},
        {"a line, alone", &LINJEKAR, LINJEKAR_Fields::KEY_ID, [] { LIN.LIN_ID = 10; }, RIDELETE_LINJEKAR, 0, nullptr},
        {"the draft once its line is gone", &HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 2; }, RIDELETE_HODEKART, 0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case because earlier ones have removed rows. HODEKART goes from 2
        // to 2 when draft 2 is refused, to 1 when draft 1 goes, and to 0 in the last case.
        const long before = count(*c.table);
        // No case expects -1. A failed ASSERT inside the lambda leaves just the lambda, and the
        // untouched -1 then fails the comparison below as well.
        int result = -1;
        const auto shown = runProcedure([&] {
            rvint::TableUse use{*c.table};
            // The delete works on the record in the buffer, so the buffer is cleared, given its
            // key and filled by a read that must succeed before the routine is called.
            c.table->clearRecord();
            c.set();
            ASSERT_EQ(c.table->table().get(c.key), 0);
            result = c.remove();
        });
        EXPECT_EQ(result, c.result);
        if (c.refusedBy) {
            // A refusal must give exactly one message, naming the child table that holds the
            // reference.
            EXPECT_EQ(shown, std::vector<std::string>{restricted(c.refusedBy)});
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(count(*c.table), before - (c.result == 0 ? 1 : 0));
    }
}

TEST_F(InvoicingRecords, ADraftKeepsItsNumberWhileItHasLines) {
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines);
        rvint::TableUse clear{HODEKART, LINJEKAR};
        HODEKART.table().empty();
        LINJEKAR.table().empty();
        head(5);
        if (lines) line(50, 5);
        int result = -1;
        long inBuffer = 0;
        const auto shown = runProcedure([&] {
            rvint::TableUse use{HODEKART};
            HODEKART.clearRecord();
            HOD.ORDRE = 5;
            ASSERT_EQ(HODEKART.get(HOD.KEY_ORDRE), 0);
            // Called while the buffer still holds 5. The new number goes in afterwards, so that
            // the update has the old one to go back to when it refuses.
            RISNAP_HODEKART();
            HOD.ORDRE = 6;
            result = RIUPDATE_HODEKART(0);
            // Copied straight after the update, because the code below clears the record and puts
            // in a number for its own read.
            inBuffer = HOD.ORDRE;
        });
        EXPECT_EQ(result, lines ? 1 : 0);
        // A refused change puts 5 back in the buffer, and an accepted one leaves 6 there.
        EXPECT_EQ(inBuffer, lines ? 5 : 6);
        ASSERT_EQ(shown.size(), lines ? 1u : 0u);
        if (lines) {
            EXPECT_NE(shown[0].find("LINJEKAR"), std::string::npos) << shown[0];
        }
        // Reads the head by the number it should now have, which shows that the stored record
        // agrees with the result: 5 after a refusal, 6 after a change.
        HODEKART.clearRecord();
        HOD.ORDRE = lines ? 5 : 6;
        EXPECT_EQ(HODEKART.get(HOD.KEY_ORDRE), 0);
    }
}

// A record another workstation changed since it was read: re-read, told by the form's message.
TEST_F(InvoicingRecords, ARecordChangedElsewhereIsReadAgainAndGivesTwo) {
    addRow(Factor, [] {
        FAC.ID = 1;
        FAC.NAVN = "Første";
    });
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 700; });
    struct Case {
        const char* what;
        const rv::storage::TableRef* table;
        int key;
        std::function<void()> set;
        std::function<void()> change;
        int (*update)(int);
        int fromForm;
        const char* told;
    };
    // The second case writes back the number 700 it already had. The result 2 is expected all the
    // same, so a put by the other station is enough without a differing value.
    const Case cases[] = {
        {"a factoring company, from its form", &Factor, Factor_Fields::Key_ID, [] { FAC.ID = 1; }, [] { FAC.NAVN = "Annen"; },
         RIUPDATE_FACTOR, routinesOf("Factor").fromForm,
         "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
         "Ctrl+' to recall your changes."},
        {"a picked assignment", &Imphjp, Imphjp_Fields::Oppdrag_Key, [] { IMP.OPPDRAGNR = 700; }, [] { IMP.OPPDRAGNR = 700; },
         RIUPDATE_IMPHJP, routinesOf("Imphjp").fromForm, "Denne posten har blitt endret av en annen bruker."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result = -1;
        const auto shown = runProcedure([&] {
            rvint::TableUse use{*c.table};
            c.table->clearRecord();
            c.set();
            ASSERT_EQ(c.table->table().get(c.key), 0);
            // The thread plays the other workstation. It is joined before the update runs, so its
            // put surely falls between this side's read and this side's update.
            std::thread([&] {
                {
                    // The inner block ends this use of the table before the thread's storage is
                    // closed.
                    rvint::TableUse other{*c.table};
                    c.table->clearRecord();
                    c.set();
                    ASSERT_EQ(c.table->table().get(c.key), 0);
                    c.change();
                    ASSERT_EQ(c.table->table().put(), 0);
                }
                rv::storage::closeThreadStorage();
            }).join();
            result = c.update(c.fromForm);
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(shown, std::vector<std::string>{c.told});
    }
}

}  // namespace
}  // namespace rvfakt
