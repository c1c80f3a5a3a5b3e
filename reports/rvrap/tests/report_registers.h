#pragma once
// The registers the transaction reports' tests read their lines' names from: two customers with
// their responsibles, two employees with short names, three activities (invoiceable, internal,
// a write-down not valued) and two activity areas.

#include <tuple>
#include <utility>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"

namespace rvrap::testing {

inline void addReportRegisters() {
    using namespace rvdb;
    using rvframe::testing::addRow;
    for (auto [n, name, responsible] : {std::tuple{1, "Fjellbakken AS", 12}, std::tuple{2, "Havna Bygg AS", 14}})
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = n;
            KUN.KUNDENAVN = name;
            KUN.KUNANSVAR = responsible;
        });
    for (auto [n, name, shortName] : {std::tuple{12, "Kari Nordmann", "KARI"}, std::tuple{14, "Per Hansen", "PER"}})
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = n;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = shortName;
        });
    for (auto [n, name, invoiceable, valuation] :
         {std::tuple{10, "Revisjon", "J", "V"}, std::tuple{11, "Intern tid", "N", "V"}, std::tuple{12, "Nedskrivning", "J", "N"}})
        addRow(ARTKART, [&] {
            ART.ARTSNR = n;
            ART.ARTSBESKRIV = name;
            ART.ARTSFAKTBAR = invoiceable;
            ART.ARTVURD = valuation;
        });
    for (auto [n, name] : {std::pair{1, "Revisjon"}, std::pair{2, "Rådgivning"}})
        addRow(BRUDDTXT, [&] {
            BRU.BRNR = static_cast<uint8_t>(n);
            BRU.BRUTEKST = name;
        });
}

}  // namespace rvrap::testing
