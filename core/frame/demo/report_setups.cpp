// The demo office's stored setups of the second report program (one of them locked by its
// owner) and the five columns of its group-column reports.

#include <string>

#include "core/frame/demo/rows.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

void addReportSetupRows(const std::string& systemIni) {
    struct Setup {
        int id;
        const char* name;
        int owner;
        const char* locked;
        const char* type;
        int status;  // 0 all, else archived
    };
    const Setup setups[] = {{1, "Alle oppdrag etter nummer", 12, "", "A", 0},
                            {2, "Arkivert pr. ansvarlig", 12, "1", "R", 1},
                            {3, "Beløp pr. periode", 20, "1", "4", 1}};
    for (const Setup& s : setups)
        addRecord(Roppsett, [&] {
            ROP.ID = s.id;
            ROP.RAPP_VALG = "OPP";
            ROP.NAVN = s.name;
            ROP.EIER = ROP.NYAV = ROP.ENDRETAV = s.owner;
            ROP.NYDATO = ROP.ENDRETDATO = rv::makeDate(2, 1, 2026);
            ROP.RED_STOPP = s.locked;
            ROP.PERIODE_VALG = 3;
            ROP.OPP_STATUS = s.status ? "F" : "X";
            ROP.OPP_NRFRA = 1;
            ROP.OPP_NRTIL = rv::Dec(9999999999LL);
            ROP.VIS_OPPDRAG = "1";
            ROP.PARAMETER = s.type;
        });
    // The columns: the three main groups, two sub groups; the two categories.
    const std::pair<const char*, const char*> columns[] = {{"HGrp1", "1"}, {"HGrp2", "2"}, {"HGrp3", "3"}, {"HGrp4", "1"},
                                                           {"UGrp4", "1"}, {"HGrp5", "2"}, {"UGrp5", "2"}, {"KatNr1", "A"},
                                                           {"KatNr2", "H"}};
    for (const auto& [key, value] : columns) rv::putIni("Rapport", key, value, systemIni);
}

}  // namespace rvframe::demo
