// TMP_TIL: built once per registration run from the parties of active assignments, named in a
// value of its own, dropped when the program ends.

#include "time/parties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "time/values.h"

namespace rvtime {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using V = std::vector<std::string>;

class Parties : public ::testing::Test {
protected:
    Parties() {
        TIME = {};
        TIME.LogAns = 12;
        GLO.TmpTilNavn.clear();
        GLO.BinFil1Navn = "eksport.txt";  // the export's file: never the work table's
        for (auto row : {std::pair{100L, "BERG"}, {200L, "ALFA"}})
            addRow(KUNKART, [&] {
                const auto& [n, sort] = row;
                KUN.KUNDENUMMER = n;
                KUN.KUNDESORT = sort;
            });
        for (auto row : {std::pair{9L, "A"}, {10L, "A"}, {11L, "P"}})
            addRow(OPPDRAG, [&] {
                const auto& [n, status] = row;
                OPP.OPPDRAGNR = n;
                OPP.OPPSTATUS = status;
                OPP.OPPANSVAR = 20;
            });
        long id = 1;
        // customer, assignment: 0, passive 11, missing customer 300 and missing assignment 12 give no row
        for (auto row : {std::pair{100L, 9L}, {100L, 10L}, {200L, 9L}, {100L, 0L}, {100L, 11L}, {300L, 9L}, {200L, 12L}})
            addRow(TILKUNDE, [&] {
                const auto& [customer, assignment] = row;
                TIL.ID = id++;
                TIL.KUNDENUMMER = customer;
                TIL.OPPDRAGNR = assignment;
            });
    }
    // The table's rows by sort name and assignment as text: "sort assignment".
    static V rows() {
        return rvframe::testing::records<std::string>(TMP_TIL, TMP_TIL_Fields::SortKey, [] {
            return TTIL.TILSORT.clip() + " " + TTIL.TILOPPDRAG.clip() + " " + std::to_string(static_cast<long>(TTIL.OPPANSVAR));
        });
    }
    int build() {
        rv::ui::Robot r;
        int added = -2;
        r.start([&] { added = buildPartyTable(); });
        r.settle();
        return added;
    }
    Office office;
};

TEST_F(Parties, TheTableIsBuiltOncePerRunFromThePartiesOfActiveAssignments) {
    EXPECT_EQ(build(), 3);  // named at first use: no day list had named one
    const std::string name = GLO.TmpTilNavn.clip();
    EXPECT_EQ(name.rfind("TTIL12", 0), 0u);
    EXPECT_EQ(GLO.BinFil1Navn.clip(), "eksport.txt");
    EXPECT_EQ(rows(), (V{"ALFA 9 20", "BERG 10 20", "BERG 9 20"}));  // 10 before 9: the number as text
    addRow(TILKUNDE, [] {
        TIL.ID = 99;
        TIL.KUNDENUMMER = 200;
        TIL.OPPDRAGNR = 10;
    });
    EXPECT_EQ(build(), 0);  // the same run: not built again, the new party missing
    EXPECT_EQ(rows().size(), 3u);

    {
        rv::ui::Robot r;
        r.start(newPartyTable);  // a new run
        r.settle();
    }
    EXPECT_NE(GLO.TmpTilNavn.clip(), name);
    EXPECT_EQ(build(), 4);

    {
        rv::ui::Robot r;
        r.start(dropPartyTables);
        r.settle();
    }
    for (const std::string& n : {name, GLO.TmpTilNavn.clip()}) EXPECT_FALSE(rv::storage::tableExists(n)) << n;
}

// Assignment 10 lists employee 14 only: its parties are left out for a user off the list, whatever
// his level, and kept for the one on it and its responsible (20).
TEST_F(Parties, AnAssignmentClosedByItsAccessListGivesNoPartiesToAUserOffIt) {
    addRow(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 10;
        OPD.PERSON = 14;
    });
    const struct {
        const char* who;
        long user;
        int level;
        V rows;
    } cases[] = {
        {"off the list", 12, 1, {"ALFA 9 20", "BERG 9 20"}},
        {"off the list, level 2", 12, 2, {"ALFA 9 20", "BERG 9 20"}},
        {"on the list", 14, 1, {"ALFA 9 20", "BERG 10 20", "BERG 9 20"}},
        {"its responsible", 20, 1, {"ALFA 9 20", "BERG 10 20", "BERG 9 20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        GLO.LogAns = TIME.LogAns = c.user;
        TIME.GLO_Niva = static_cast<uint8_t>(c.level);
        {
            rv::ui::Robot r;
            r.start(newPartyTable);  // a run of this user, with a table of its own
            r.settle();
        }
        EXPECT_EQ(build(), static_cast<int>(c.rows.size()));
        EXPECT_EQ(rows(), c.rows);
    }
}

}  // namespace
}  // namespace rvtime
