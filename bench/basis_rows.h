#pragma once
// The activities and text lines of the invoice basis's benchmarks, on both sides: activities 1 to
// n, billable, each pair on one text line (4000, 4001, …), added through the storage layer (inside
// the transaction under way) and into raw SQLite's tables art(artsnr, arthbkto, faktbar) and
// var(varenr, navn, mva).

#include <sqlite3.h>

#include <string>

#include "bench/setup_checks.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace rvbench {

inline long basisItemOf(int activity) { return 4000 + (activity - 1) / 2; }

inline void addBasisActivities(int activities) {
    using namespace rvdb;
    for (int a = 1; a <= activities; ++a) {
        ARTKART.clearRecord();
        ART.ARTSNR = a;
        ART.ARTHBKTO = basisItemOf(a);
        ART.ARTSFAKTBAR = "J";
        ART.ARTVURD = "V";
        check(ARTKART.table().add() == 0, "activity");
    }
    for (int a = 1; a <= activities; a += 2) {
        VAREKART.clearRecord();
        VAR.VARENR = basisItemOf(a);
        VAR.VARENAVN = "Tekstlinje " + std::to_string(basisItemOf(a));
        VAR.MVAKODE = "Ja";
        check(VAREKART.table().add() == 0, "item");
    }
}

inline void addRawBasisActivities(sqlite3* raw, int activities) {
    for (int a = 1; a <= activities; ++a)
        exec(raw, ("INSERT INTO art VALUES(" + std::to_string(a) + "," + std::to_string(basisItemOf(a)) + ",'J')").c_str());
    for (int a = 1; a <= activities; a += 2)
        exec(raw, ("INSERT INTO var VALUES(" + std::to_string(basisItemOf(a)) + ",'Tekstlinje " + std::to_string(basisItemOf(a)) +
                   "','Ja')")
                      .c_str());
}

}  // namespace rvbench
