// The demo office's company register with its numbering counters, customers (numbered in tens),
// and the rule that sets every counter once the demo's rows are written.

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "core/frame/demo/rows.h"
#include "core/lookups/counters.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe::demo {

using namespace rvdb;

namespace {

// The highest of `number` over the table's records (0 when it has none).
long highest(const rv::storage::TableRef& t, const std::function<long()>& number) {
    long most = 0;
    openCreating(t);
    t.table().set(rv::storage::kRecordOrder);
    while (t.table().next() == 0) most = std::max(most, number());
    rv::clearError();
    t.close();
    return most;
}

}  // namespace

void setCounters() {
    // The last number given of each series, as the tables hold them. An archive number is the year
    // and the counter as five digits; the counter runs on over the years.
    const long customer = highest(KUNKART, [] { return static_cast<long>(KUN.KUNDENUMMER); });
    const long invoice = highest(HistFakt, [] { return static_cast<long>(HIS.FAKTURANR); });
    const long journal = highest(HistFakt, [] { return static_cast<long>(HIS.JOURNALNR); });
    const long assignment = highest(OPPDRAG, [] { return static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt()); });
    const long archive = highest(OPPDRAG, [] { return static_cast<long>(OPP.OPPARKIVNR % 100000); });
    // The company's counters; with the Standard accounting system a customer counter holds the
    // customer number itself.
    const std::map<int, long> last{
        {rvlookup::counter::Customer, customer}, {rvlookup::counter::Invoice, invoice}, {rvlookup::counter::Journal, journal}};
    changeEach(SysCount, [&] {
        const auto it = last.find(SYC.CTYPE);
        if (it == last.end()) {
            faults().push_back("SysCount: no rule sets counter type " + std::to_string(SYC.CTYPE));
            return false;
        }
        SYC.IDCOUNT = it->second;
        return true;
    });
    // Each employee's own series, for an office that turns them on (OPL.ANSATTSERIE).
    changeEach(ANSKART, [&] {
        ANS.ANSFNR = static_cast<int32_t>(invoice);
        ANS.ANSJNR = static_cast<int32_t>(journal);
        return true;
    });
    changeFirm([&] {
        OPL.SISTEKUNDE = static_cast<int32_t>(customer);
        OPL.SISTEFAKTNR = static_cast<int32_t>(invoice);
        OPL.SISTEJOURNALNR = static_cast<int32_t>(journal);
        OPL.SISTEOPPDRAG = static_cast<int32_t>(assignment + 1);  // the next number to try
        OPL.ARKIVNR = static_cast<int32_t>(archive);
    });
}

void addCounter(int type, long company, long employee, long last) {
    if (rvlookup::addCounter(type, company, employee, rv::Dec(last)) != rvlookup::CounterWrite::Written)
        faults().push_back("SysCount: counter type " + std::to_string(type) + " of company " + std::to_string(company) + " not added");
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
    for (int type : {rvlookup::counter::Customer, rvlookup::counter::Invoice, rvlookup::counter::Journal}) addCounter(type, 1, 0, 0);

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
            KUN.KUNFDAGER = kFirmDueDays;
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
