/*
 * Rows are seeded and read through the dictionary's global record buffers: each helper passes
 * addRow a lambda that fills the buffer of the table being written. TaxOffice::SetUp seeds the
 * reference rows, so a derived fixture calls it before touching them, as when a test gives
 * customer 100 a responsible. Yearly rows come back through yearRows as plain YearRow values,
 * which tests compare without holding the table's buffer.
 */
#pragma once
// The office the tax-return program's tests run in: the frame's test office with municipalities,
// postal places and three customers (100 and 300 active, 200 passive), and helpers that add and
// read taxpayers and yearly rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvselv::testing {

using rvframe::testing::addRow;

inline void addCustomer(long nr, const std::string& name, const char* category = "A") {
    addRow(rvdb::KUNKART, [&] {
        rvdb::KUN.KUNDENUMMER = nr;
        rvdb::KUN.KUNDENAVN = name;
        rvdb::KUN.KUNDESORT = name;
        rvdb::KUN.KUNKATEGORI = category;
    });
}

// Fills Seakart, the fixed data, not the yearly Seaarkart. The postal number is numeric here, so
// 0150 is passed as 150.
inline void addTaxpayer(long id, long customer, const std::string& number, const std::string& name, int municipality = 301,
                        long postal = 150, const std::string& place = "OSLO") {
    addRow(rvdb::Seakart, [&] {
        rvdb::SEA.ID = id;
        rvdb::SEA.KUNDENR = customer;
        rvdb::SEA.PNR = number;
        rvdb::SEA.NAVN = name;
        rvdb::SEA.SKKOMM = municipality;
        rvdb::SEA.POSTNR = postal;
        rvdb::SEA.POSTSTED = place;
        rvdb::SEA.TYPE = "Pers.nær";
    });
}

// Both dates are day numbers, and a finished of 0 means not finished.
struct YearRow {
    long year, customer;
    std::string number, name;
    int deadline, finished;
    std::string sign, assignment;
    bool operator==(const YearRow&) const = default;
};

// Rows come in Key_Aar order, year and then number, so a 2024 row precedes those of 2025 whatever
// order they were added in.
inline std::vector<YearRow> yearRows() {
    using namespace rvdb;
    return rvframe::testing::records<YearRow>(Seaarkart, Seaarkart_Fields::Key_Aar, [] {
        return YearRow{SEAA.AAR, SEAA.KUNDENR, SEAA.PNR.clip(), SEAA.NAVN.clip(), static_cast<int>(rv::Dec(SEAA.FRIST).toInt()),
                       static_cast<int>(rv::Dec(SEAA.FERDIG).toInt()), SEAA.SIGN.clip(), SEAA.OPPDRAG.clip()};
    });
}

// Lets gtest print the fields when a comparison fails; it is found because it shares YearRow's
// namespace.
inline std::ostream& operator<<(std::ostream& o, const YearRow& r) {
    return o << "{" << r.year << ", " << r.customer << ", " << r.number << ", " << r.name << ", " << r.deadline << ", " << r.finished
             << ", " << r.sign << ", " << r.assignment << "}";
}

class TaxOffice : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace rvdb;
        GLO.LogAns = 12;
        // These globals outlive a fixture, so what an earlier test left is cleared.
        GlobalRequest = 0;
        GlobalResponse = 0;
        for (const auto& [nr, name] : std::vector<std::pair<int, const char*>>{{301, "Oslo"}, {1201, "Bergen"}, {5001, "Trondheim"}})
            addRow(Kommune, [&] {
                KOM.NR = nr;
                KOM.NAVN = name;
            });
        for (const auto& [nr, name] : std::vector<std::pair<const char*, const char*>>{{"0150", "OSLO"}, {"5003", "BERGEN"}, {"10", "TI"}, {"9", "NI"}})
            addRow(POSTSTED, [&] {
                POS.NUMMER = nr;
                POS.STED = name;
            });
        addCustomer(100, "Aktiv AS");
        addCustomer(200, "Passiv AS", "P");
        addCustomer(300, "Tredje AS");
    }
    // Runs even when an ASSERT ends a test early, so a read-only setting can't leak into the next;
    // an override must call it.
    void TearDown() override { rvdb::GLO.ReadOnly = 0; }

    rvframe::testing::Office office_;
};

}  // namespace rvselv::testing
