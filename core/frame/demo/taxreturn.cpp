// The demo office's rows of the tax-return program: the firm uses it, two customers' taxpayers
// and last year's register made from them, one return finished.

#include <string>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

void addTaxReturnRows() {
    changeFirm([] { OPL.BRUKSELVANG = "1"; });
    const struct Taxpayer {
        long id;
        long customer;
        int municipality;
        const char* number;
        const char* name;
        const char* address;
        long postal;
        const char* place;
        const char* type;
    } taxpayers[] = {
        {1001, 1010, 301, "912345678", "Fjellbakken Regnskap AS", "Storgata 4", 150, "Oslo", "Aksjeselsk"},
        {1002, 1010, 301, "01017012345", "Per Fjellbakken", "Storgata 4", 150, "Oslo", "Pers.nær"},
        {1003, 1020, 5001, "987654321", "Nordlys Bygg AS", "Havnegata 9", 7010, "Trondheim", "Aksjeselsk"},
        {1004, 1020, 4601, "02028054321", "Kari Nordlys", "Bryggen 2", 5003, "Bergen", "Lønnsmott"},
    };
    for (const Taxpayer& t : taxpayers)
        addRecord(Seakart, [&] {
            SEA.ID = t.id;
            SEA.KUNDENR = static_cast<int32_t>(t.customer);
            SEA.SKKOMM = t.municipality;
            SEA.PNR = t.number;
            SEA.NAVN = t.name;
            SEA.ADRESSE = t.address;
            SEA.POSTNR = static_cast<int32_t>(t.postal);
            SEA.POSTSTED = t.place;
            SEA.TYPE = t.type;
        });
    // Last year's register, as a generation made it; the first return is finished.
    const int year = rv::yearOf(rv::today()) - 1;
    const int32_t deadline = rv::makeDate(31, 5, year + 1);
    for (const Taxpayer& t : taxpayers)
        addRecord(Seaarkart, [&] {
            SEAA.ID = t.id + 1000;
            SEAA.AAR = year;
            SEAA.KUNDENR = static_cast<int32_t>(t.customer);
            SEAA.SKKOMM = t.municipality;
            SEAA.PNR = t.number;
            SEAA.NAVN = t.name;
            SEAA.ADRESSE = t.address;
            SEAA.POSTNR = static_cast<int32_t>(t.postal);
            SEAA.POSTSTED = t.place;
            SEAA.TYPE = t.type;
            SEAA.FRIST = deadline;
            if (t.id == 1001) {
                SEAA.FERDIG = rv::makeDate(20, 4, year + 1);
                SEAA.SIGN = "KN";
            }
        });
}

}  // namespace rvframe::demo
