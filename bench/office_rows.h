#pragma once
// The employees and customers a list's benchmark joins to, alike on both sides: employees 1 to n
// ("Ansatt <n>", short name "A<n>", active) and customers 1 to m ("Kunde <m>"), added through the
// storage layer (ANSKART and KUNKART open, inside the caller's transaction) and into the floor's
// tables `a` and `k` (floorTable of the same layouts, inside its own transaction). The task lists'
// methodologies 1 to n likewise (Metodikk open; the floor's `m`): id % 3 0 special and active, 1
// special and not active, 2 general.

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

inline const char* methodologyType(int m) { return m % 3 == 2 ? "G" : "S"; }
inline const char* methodologyActive(int m) { return m % 3 == 0 ? "1" : ""; }

inline void addMethodologies(int methodologies) {
    using namespace rvdb;
    for (int m = 1; m <= methodologies; ++m) {
        Metodikk.clearRecord();
        MET.ID = rv::Dec(m);
        MET.NAVN = "Metodikk " + std::to_string(m);
        MET.MTYPE = methodologyType(m);
        MET.AKTIV = methodologyActive(m);
        check(Metodikk.add() == 0, "add methodology");
    }
}

inline void addFloorMethodologies(sqlite3* raw, int methodologies) {
    for (int m = 1; m <= methodologies; ++m)
        exec(raw, ("INSERT INTO m(ID, NAVN, MTYPE, AKTIV) VALUES(" + std::to_string(m) + ", 'Metodikk " + std::to_string(m) + "', '" +
                   methodologyType(m) + "', '" + methodologyActive(m) + "')")
                      .c_str());
}

}  // namespace rvbench
