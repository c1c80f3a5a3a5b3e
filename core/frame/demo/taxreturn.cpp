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
    // A taxpayer's own fields, which a yearly row carries the same way.
    auto taxpayerFields = [](auto& r, const Taxpayer& t) {
        r.KUNDENR = static_cast<int32_t>(t.customer);
        r.SKKOMM = t.municipality;
        r.PNR = t.number;
        r.NAVN = t.name;
        r.ADRESSE = t.address;
        r.POSTNR = static_cast<int32_t>(t.postal);
        r.POSTSTED = t.place;
        r.TYPE = t.type;
    };
    for (const Taxpayer& t : taxpayers)
        addRecord(Seakart, [&] {
            SEA.ID = t.id;
            taxpayerFields(SEA, t);
        });
    // Last year's register, as a generation made it; the first return is finished.
    const int year = rv::yearOf(rv::today()) - 1;
    const int32_t deadline = rv::makeDate(31, 5, year + 1);
    for (const Taxpayer& t : taxpayers)
        addRecord(Seaarkart, [&] {
            SEAA.ID = t.id + 1000;
            SEAA.AAR = year;
            taxpayerFields(SEAA, t);
            SEAA.FRIST = deadline;
            if (t.id == 1001) {
                SEAA.FERDIG = rv::makeDate(20, 4, year + 1);
                SEAA.SIGN = "KN";
            }
        });
}

}  // namespace rvframe::demo
