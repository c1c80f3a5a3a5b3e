#pragma once
// The employees and customers a list's benchmark joins to, alike on both sides: employees 1 to n
// ("Ansatt <n>", short name "A<n>", active) and customers 1 to m ("Kunde <m>"), added through the
// storage layer (ANSKART and KUNKART open, inside the caller's transaction) and into the floor's
// tables `a` and `k` (floorTable of the same layouts, inside its own transaction).

#include <sqlite3.h>

#include <string>

#include "bench/setup_checks.h"
#include "rvdb/dictionary.h"

namespace rvbench {

inline void addEmployeesAndCustomers(int employees, int customers) {
    using namespace rvdb;
    for (int e = 1; e <= employees; ++e) {
        ANSKART.clearRecord();
        ANS.ANSATTNR = e;
        ANS.ANSATTNAVN = "Ansatt " + std::to_string(e);
        ANS.ANSKORTNVN = "A" + std::to_string(e);
        ANS.ANSAKTIV = "A";
        check(ANSKART.add() == 0, "add employee");
    }
    for (int c = 1; c <= customers; ++c) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = c;
        KUN.KUNDENAVN = "Kunde " + std::to_string(c);
        check(KUNKART.add() == 0, "add customer");
    }
}

inline void addFloorEmployeesAndCustomers(sqlite3* raw, int employees, int customers) {
    for (int e = 1; e <= employees; ++e)
        exec(raw, ("INSERT INTO a(ANSATTNR, ANSATTNAVN, ANSKORTNVN, ANSAKTIV) VALUES(" + std::to_string(e) + ", 'Ansatt " +
                   std::to_string(e) + "', 'A" + std::to_string(e) + "', 'A')")
                      .c_str());
    for (int c = 1; c <= customers; ++c)
        exec(raw, ("INSERT INTO k(KUNDENUMMER, KUNDENAVN) VALUES(" + std::to_string(c) + ", 'Kunde " + std::to_string(c) + "')").c_str());
}

}  // namespace rvbench
