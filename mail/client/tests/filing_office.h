#pragma once
// The filing tests' office: user 12 with an archive folder, the customers and assignments the
// archive lists show, and the objects a sender is found by.
//   customers (sort, number, category): "ALFA" 30 A, "BETA" 10 A, "AAA" 40 P (passive), "ZZZ" 99999 A;
//   assignments (number, customer, text, status): 3001 30 "Regnskap" A, 3005 30 "Gammel" P,
//   1001 10 "Lab test" A, 1002 10 "ABC" A, 1003 10 "A B" A, 4001 40 "Passiv kunde" A.

#include <filesystem>
#include <string>

#include "data/integrity/tableuse.h"
#include "mail/client/tests/compose_office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvmail::testing {

class FilingOffice : public ComposeOffice {
protected:
    void SetUp() override {
        ComposeOffice::SetUp();
        root_ = (std::filesystem::current_path() / "arkiv").string() + "/";
        std::filesystem::create_directories(root_);
        using namespace rvdb;
        rvint::TableUse use{KUNKART, OPPDRAG, ANSKART};
        struct C {
            long number;
            const char *sort, *name, *category;
            long responsible, accountant;
        };
        for (const C c : {C{30, "ALFA", "Alfa AS", "A", 14, 0}, C{10, "BETA", "Beta AS", "A", 0, 0}, C{40, "AAA", "Aaa AS", "P", 0, 0},
                          C{99999, "ZZZ", "Intern", "A", 0, 0}}) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = c.number;
            KUN.KUNDESORT = c.sort;
            KUN.KUNDENAVN = c.name;
            KUN.KUNKATEGORI = c.category;
            KUN.KUNANSVAR = c.responsible;
            KUN.KUNREGNSKAPF = c.accountant;
            ASSERT_EQ(KUNKART.table().add(), 0);
        }
        struct A {
            long number, customer;
            const char *text, *status;
            long responsible, officer;
        };
        for (const A a : {A{3001, 30, "Regnskap", "A", 15, 16}, A{3005, 30, "Gammel", "P", 0, 0}, A{1001, 10, "Lab test", "A", 0, 0},
                          A{1002, 10, "ABC", "A", 0, 0}, A{1003, 10, "A B", "A", 0, 0}, A{4001, 40, "Passiv kunde", "A", 0, 0}}) {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = a.number;
            OPP.OPPDRKND = a.customer;
            OPP.OPPDRAGTXT = a.text;
            OPP.OPPSTATUS = a.status;
            OPP.OPPANSVAR = a.responsible;
            OPP.OPPSAKBEH = a.officer;
            ASSERT_EQ(OPPDRAG.table().add(), 0);
        }
        for (const auto& [number, name] : {std::pair<long, const char*>{12, "Per Hansen"}, {14, "Kari Ansvar"}, {15, "Ola Oppdrag"},
                                           {16, "Lise Saksbehandler"}}) {
            ANSKART.table().clearRecord();
            ANS.ANSATTNR = number;
            ANS.ANSATTNAVN = name;
            ANS.ANSAKTIV = "A";
            ASSERT_EQ(ANSKART.table().add(), 0);
        }
        GLOP.F.FILMAPPE = root_;
    }
    std::string root_;
};

}  // namespace rvmail::testing
