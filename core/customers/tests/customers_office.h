#pragma once
// The office the numbering and print-out tests run in: the code tables' office (the login's data
// folder with the system INI and the firm record) without postal places, with the office's term
// "Kunde", employee 20 logged in, and rows of the customer register, its contacts, employees and the
// numbering counters added on the test thread.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/customers/tests/code_tables_office.h"
#include "core/customers/tests/series.h"
#include "core/frame/demo/rows.h"
#include "core/frame/session.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"

namespace rvcustomers::testing {

using namespace rvdb;

struct CustomerRow {
    long number = 0;
    std::string name{}, sort{}, postalAddress{}, visitingAddress{}, address3{}, postalCode{}, place{}, country{},
        phone{}, fax{}, email{}, orgNo{}, personNo{}, attention{};
    long responsible = 0;
    int trade = 0, type = 0;
    std::string category = "A";
};

class CustomersOffice : public CodeTablesOffice {
public:
    CustomersOffice() : CodeTablesOffice(false) {
        GLO.Bekunde = "Kunde";
        GLO.LogAns = 20;
        GLO.UserINI = path("RV20.INI");
        GLOP.F.FIRMA = "Testkontoret AS";
        GlobalRequest = 0;
        GlobalResponse = 0;
        firm("", "", 0);
    }

    // The firm record's accounting system, its "no trailing zero" switch and its last customer number.
    void firm(const std::string& system, const std::string& noTrailingZero, long last) {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(Opplysn_Fields::Nr_Key), 0);
        OPL.REGNSYST = system;
        OPL.IKKE_NULL_KNR_EASY = noTrailingZero;
        OPL.SISTEKUNDE = last;
        ASSERT_EQ(Opplysn.put(), 0);
    }
    long firmLast() { return firmLastCustomer(); }

    // The company register in use (its file named by GLO.CCN_Filename) or not.
    void companies(bool inUse) { GLO.CCN_Filename = inUse ? path("CCNNG") : ""; }
    // [License] CCN_ID of the employee's per-user INI.
    void worksFor(long employee, long company) {
        rv::putIni("License", "CCN_ID", std::to_string(company), path("RV" + std::to_string(employee) + ".INI"));
    }
    void counter(long company, long last) { rvframe::demo::addCounter(20, company, 0, last); }
    long counterLast(long company) { return companyLastCustomer(company); }

    std::string path(const std::string& name) const { return office_.path(name); }

    void customer(const CustomerRow& c) {
        add(KUNKART, [&] {
            KUN.KUNDENUMMER = c.number;
            KUN.KUNDENAVN = c.name;
            KUN.KUNDESORT = c.sort;
            KUN.KUNADR1 = c.postalAddress;
            KUN.KUNADR2 = c.visitingAddress;
            KUN.KUNADR3 = c.address3;
            KUN.KUNPOSTNR = c.postalCode;
            KUN.KUNPOSSTED = c.place;
            KUN.KUNLAND = c.country;
            KUN.KUNTLF = c.phone;
            KUN.KUNFAX = c.fax;
            KUN.KUNDLEM = c.email;
            KUN.KUNFORETAK = c.orgNo;
            KUN.KUNPERSNR = c.personNo;
            KUN.KUNREVISOR = c.attention;
            KUN.KUNANSVAR = c.responsible;
            KUN.KUNBRANSJE = c.trade;
            KUN.KUNTYPE = c.type;
            KUN.KUNKATEGORI = c.category;
        });
    }
    void customers(std::initializer_list<long> numbers) {
        for (long n : numbers) customer({.number = n, .name = "Kunde " + std::to_string(n), .responsible = 12});
    }
    std::vector<long> customerNumbers() {
        return each<long>(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { return static_cast<long>(KUN.KUNDENUMMER); });
    }
    void contact(long id, long customer, const std::string& name, const std::string& phone, const std::string& email) {
        add(Kontakt, [&] {
            KON.ID = id;
            KON.KUNDENUMMER = customer;
            KON.NAVN = name;
            KON.TELEFON = phone;
            KON.EMAIL = email;
        });
    }
    void employee(long number, const std::string& name, const std::string& adr1 = {}, const std::string& adr2 = {},
                  const std::string& postalCode = {}, const std::string& place = {}) {
        add(ANSKART, [&] {
            ANS.ANSATTNR = number;
            ANS.ANSATTNAVN = name;
            ANS.ANSADR1 = adr1;
            ANS.ANSADR2 = adr2;
            ANS.ANSPOSTNR = postalCode;
            ANS.ANSPOSTSTED = place;
            ANS.ANSAKTIV = "A";
        });
    }
};

}  // namespace rvcustomers::testing
