// The demo office's company register with its numbering counters, and customers numbered from its
// customer series (the accounting system is EasyRegn, so customer numbers step by ten).

#include <string>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe::demo {

using namespace rvdb;

void addCounter(int type, long company, long employee, long last) {
    long id = 1;  // after the highest
    openCreating(SysCount);
    SysCount.set(SysCount_Fields::IDKey);
    while (SysCount.next() == 0) id = SYC.ID + 1;
    SysCount.close();
    addRecord(SysCount, [&] {
        SYC.ID = id;
        SYC.CTYPE = type;
        SYC.CCN_ID = company;
        SYC.ANS_ID = employee;
        SYC.IDCOUNT = last;
    });
}

void addNumberingRows() {
    const std::string work = rv::workingFolder();
    const std::string system = rv::joinPath(work, "RVSYSTEM.INI");
    rv::putIni("Default", "CCN_File", "CCNNG", system);
    GLO.CCN_Filename = rv::joinPath(work, "CCNNG");
    addRecord(CCNNG, [] {
        CCN.ID = 1;
        CCN.CNAME = "Demokontoret AS";
    });
    GLO.CCN_Filename = "";  // the login finds the register again
    for (long employee : {12L, 20L}) rv::putIni("License", "CCN_ID", "1", rv::joinPath(work, "RV" + std::to_string(employee) + ".INI"));
    addCounter(20, 1, 0, 103);  // customer 1030 was the last one
    addCounter(50, 1, 0, 0);
    addCounter(60, 1, 0, 0);

    struct Customer {
        long number;
        const char *name, *sort, *postalAddress, *visitingAddress, *postalCode, *place, *country, *phone, *orgNo, *attention;
        long responsible;
    };
    const Customer customers[] = {
        {1010, "Fjellbakken Regnskap AS", "FJELLBAKKE", "Postboks 12 Sentrum", "Storgata 4", "0101", "OSLO", "NO",
         "22 33 44 55", "912345678", "Per Fjell", 12},
        {1020, "Nordlys Bygg AS", "NORDLYS", "Havnegata 9", "Havnegata 9", "9008", "TROMSØ", "NO", "77 60 50 40", "", "", 20},
        {1030, "Svensson Handel AB", "SVENSSON", "Box 1234", "Kungsgatan 7", "41101", "GÖTEBORG", "SE", "+46 31 12 34 56",
         "", "Anna Svensson", 12},
    };
    for (const Customer& c : customers)
        addRecord(KUNKART, [&] {
            KUN.KUNDENUMMER = c.number;
            KUN.KUNDENAVN = c.name;
            KUN.KUNDESORT = c.sort;
            KUN.KUNADR1 = c.postalAddress;
            KUN.KUNADR2 = c.visitingAddress;
            KUN.KUNPOSTNR = c.postalCode;
            KUN.KUNPOSSTED = c.place;
            KUN.KUNLAND = c.country;
            KUN.KUNTLF = c.phone;
            KUN.KUNFORETAK = c.orgNo;
            KUN.KUNREVISOR = c.attention;
            KUN.KUNANSVAR = c.responsible;
            KUN.KUNKATEGORI = "A";
            KUN.KUNSTATUS = "Vanlig";
        });
    struct Contact {
        long id, customer;
        const char *name, *phone, *mobile, *email;
    };
    const Contact contacts[] = {
        {5001, 1010, "Per Fjell", "22 33 44 56", "900 11 222", "per@fjellbakken.no"},
        {5002, 1010, "Lise Berg", "22 33 44 57", "", "lise@fjellbakken.no"},
        {5003, 1030, "Anna Svensson", "+46 31 12 34 57", "", "anna@svensson.se"},
    };
    for (const Contact& c : contacts)
        addRecord(Kontakt, [&] {
            KON.ID = c.id;
            KON.KUNDENUMMER = c.customer;
            KON.NAVN = c.name;
            KON.TELEFON = c.phone;
            KON.MOBIL = c.mobile;
            KON.EMAIL = c.email;
        });
}

}  // namespace rvframe::demo
