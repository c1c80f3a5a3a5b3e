#pragma once
// One small office for the assignment lists and the register listings: customers with and without
// a responsible (and one missing), assignments of every status and a blank one, main groups and
// districts present and missing, documents with open, met and no deadlines, archive objects of a
// type that is missing, active and passive activities with and without an item, counterparties
// with and without a conflict search. A report is run as the family window runs it, to its
// preview and printed there; its pages are read as lines.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"

namespace rvrap::testing {

using namespace rvdb;
using rvframe::testing::addRow;

inline int32_t day(int d, int m, int y) { return rv::makeDate(d, m, y); }

struct Assignment {
    long nr, customer;
    const char* status;
    long responsible;
    int group;
    const char* district;
    int startYear;
    const char* shortName;
    long archive = 0;
    int32_t deadline = 0;  // OPP:OPPFRIST
    long doneBy = 0;       // OPP:OPPUTF
    int32_t doneOn = 0;    // OPP:OPPUTFD
};

inline const std::vector<Assignment>& assignments() {
    static const std::vector<Assignment> a = {
        {101, 1, "A", 12, 1, "OSL", 2026, "GOLF", 0, day(1, 9, 2026)},
        {102, 1, "P", 14, 2, "", 2025, "ALFA", 0, day(1, 8, 2026), 14},
        {103, 2, "F", 12, 1, "OSL", 2026, "ECHO", 5001, 0, 14, day(3, 4, 2026)},
        {104, 2, "", 14, 9, "", 2026, "BETA"},
        {105, 3, "X", 77, 1, "BGO", 2026, "CHARLIE"},
        {106, 9, "A", 12, 2, "", 2026, "FOXTROT", 0, day(1, 7, 2026)},
        {107, 1, "F", 14, 2, "", 2024, "DELTA", 4000},
    };
    return a;
}

class RegistersOffice : public ::testing::Test {
protected:
    RegistersOffice() {
        addEmployee(12, "Kari Nordmann", "KN");
        addEmployee(14, "Per Hansen", "PH");
        addCustomer(1, "Fjellbakken AS", "FJELL", 12);
        addCustomer(2, "Bryggen Bygg", "BRYGG", 0);
        addCustomer(3, "Åsen Eiendom", "ÅSEN", 77);  // a responsible who is not there
        addRow(OPDHGRP, [] {
            HGR.HGRPNR = 1;
            HGR.HGRPTEKST = "Tvister";
        });
        addRow(OPDHGRP, [] {
            HGR.HGRPNR = 2;
            HGR.HGRPTEKST = "Kontrakter";
        });
        addRow(Distrikt, [] {
            DIS.NR = "OSL";
            DIS.NAVN = "Oslo";
        });
        for (const Assignment& a : assignments())
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = a.nr;
                OPP.OPPDRAGTXT = "Sak " + std::to_string(a.nr);
                OPP.TXT2 = "Linje to " + std::to_string(a.nr);
                OPP.OPPDRKND = a.customer;
                OPP.OPPSTATUS = a.status;
                OPP.OPPANSVAR = a.responsible;
                OPP.OPPHGRPNR = a.group;
                OPP.DIS_NR = a.district;
                OPP.OPPSTART = day(15, 1, a.startYear);
                OPP.OPPSLUTT = day(15, 12, a.startYear);
                OPP.OPPKORT = a.shortName;
                OPP.OPPSTIKK1 = "ord" + std::to_string(a.nr);
                OPP.OPPARKIVNR = a.archive;
                OPP.OPPFRIST = a.deadline;
                OPP.OPPUTF = a.doneBy;
                OPP.OPPUTFD = a.doneOn;
            });
        // Documents, newest first in the assignment's key: 102's open one among a met one and one
        // without a deadline; 104's met only; 103 (archived) an open one.
        struct Doc {
            long nr, assignment;
            int32_t date, deadline, met;
            const char* text;
        };
        for (const Doc& d : {Doc{1, 102, day(1, 2, 2026), day(1, 3, 2026), 0, "Stevning"},
                             Doc{2, 102, day(2, 2, 2026), day(5, 3, 2026), day(4, 3, 2026), "Tilsvar"},
                             Doc{3, 102, day(3, 2, 2026), 0, 0, "Brev"},
                             Doc{4, 102, day(4, 2, 2026), day(9, 3, 2026), 0, "Prosesskriv"},
                             Doc{5, 104, day(1, 2, 2026), day(1, 3, 2026), day(1, 3, 2026), "Avtale"},
                             Doc{6, 103, day(1, 2, 2026), day(1, 3, 2026), 0, "Kjennelse"}})
            addRow(DOKFIL, [&] {
                DOK.TELLER = d.nr;
                DOK.OPPDRAG = d.assignment;
                DOK.DATO = d.date;
                DOK.FRISTDATO = d.deadline;
                DOK.DATOUTFORT = d.met;
                DOK.BESKRIVELSE = d.text;
                DOK.NOTAT = std::string("Notat ") + d.text;
            });
        // Transactions: invoiced and not, hours and expenses ("K").
        struct Tra {
            long id, assignment;
            const char* kind;
            const char* hours;
            const char* amount;
            long invoice;
        };
        for (const Tra& t : {Tra{1, 101, "V", "2.5", "2500", 0}, Tra{2, 101, "V", "1", "1000", 7001}, Tra{3, 101, "K", "3", "450.50", 0},
                             Tra{4, 101, "K", "1", "99.50", 7002}, Tra{5, 102, "O", "4", "6000", 7001}, Tra{6, 105, "V", "0.25", "250", 0}})
            addRow(TRAKART, [&] {
                TRA.ID = t.id;
                TRA.TRAOPPDRAG = t.assignment;
                TRA.TRAKAT = t.kind;
                TRA.TRATIMER = *rv::Dec::parse(t.hours);
                TRA.TRABELOP = *rv::Dec::parse(t.amount);
                TRA.TRAFANR = t.invoice;
            });
        // Archive objects of 103: three, one of a type that is not there; 107 has none.
        addRow(Arktype, [] {
            AOY.TYPE = 1;
            AOY.NAVN = "Perm";
        });
        struct Obj {
            long id;
            const char* name;
            int type;
            const char* location;
        };
        for (const Obj& o : {Obj{1, "Hovedperm", 1, "Kjeller B"}, Obj{2, "Bilag", 9, "Kjeller A"}, Obj{3, "Korrespondanse", 1, "Kjeller A"}})
            addRow(Arkobj, [&] {
                AOB.ID = o.id;
                AOB.OPPDRAGNR = 103;
                AOB.NAVN = o.name;
                AOB.TYPE = o.type;
                AOB.LOKASJON = o.location;
            });
        // Activities: active with its area and item, passive with an area and no item, active with
        // an item that is not there and an area that is not there.
        addRow(BRUDDTXT, [] {
            BRU.BRNR = 1;
            BRU.BRUTEKST = "Rådgivning";
        });
        addRow(BRUDDTXT, [] {
            BRU.BRNR = 2;
            BRU.BRUTEKST = "Utlegg";
        });
        addRow(VAREKART, [] {
            VAR.VARENR = 500;
            VAR.KTO = 3000;
            VAR.MVAKODE = "Ja";
        });
        struct Art {
            long nr;
            const char* text;
            int area;
            long item;
            int passive;
        };
        for (const Art& a : {Art{1, "Møte", 1, 500, 0}, Art{2, "Reise", 2, 0, 1}, Art{3, "Kopier", 7, 600, 0}})
            addRow(ARTKART, [&] {
                ART.ARTSNR = a.nr;
                ART.ARTSBESKRIV = a.text;
                ART.ARTBRUDD = static_cast<int16_t>(a.area);
                ART.ARTHBKTO = a.item;
                ART.ARTPASSIV = static_cast<uint8_t>(a.passive);
                ART.ARTVURD = "V";
                ART.ARTSFAKTBAR = a.passive ? "N" : "J";
                ART.ARTSTYPE = "T";
            });
        for (const auto& [nr, text] : {std::pair{"A1", "Arkiv"}, std::pair{"B2", "brev"}, std::pair{"B1", "Bilag"}, std::pair{"K1", "Kontrakt"},
                                       std::pair{"B3", "Bank"}, std::pair{"B4", "B-post"}})
            addRow(Kategori, [&] {
                KAT.NUMMER = nr;
                KAT.BESKRIVELSE = text;
            });
        addRow(MALFIL, [] {
            MAL.REKKEF = "02";
            MAL.BESKRIVELSE = "Stevning";
            MAL.PROG = "WORD";
            MAL.FILNAVN = "stevning.docx";
        });
        addRow(MALFIL, [] {
            MAL.REKKEF = "01";
            MAL.BESKRIVELSE = "Brev";
            MAL.PROG = "WORD";
            MAL.FILNAVN = "brev.docx";
        });
        // Counterparties: without a conflict search on 101 and on an assignment that is not there,
        // with one on 102.
        struct Mot {
            long nr, assignment;
            const char* name;
            const char* conflict;
        };
        for (const Mot& m : {Mot{1, 101, "Motpart En", ""}, Mot{2, 102, "Motpart To", "Ingen konflikt"}, Mot{3, 999, "Motpart Tre", ""}})
            addRow(MOTPART, [&] {
                MOT.NUMMER = m.nr;
                MOT.OPPDRAG = m.assignment;
                MOT.NAVN = m.name;
                MOT.KONFLIKT = m.conflict;
            });
        RAP = startValues(day(20, 6, 2026));
        RAP.FIRMA = "Testkontoret AS";
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Sak";
        RAP.BEARKIV = "Arkivkoder";
        RAP.NIVA = 2;
        RAP.BRUKERNR = 12;
        RAP.AarFra = 2020;
        RAP.AarTil = 2030;
        RAP.KunAnsvnrFra = 0;
        RAP.OPDANSVNRFRA = 0;
        RAP.STATUSOPPDRAG = "A";
    }

    static void addEmployee(long nr, const char* name, const char* shortName) {
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = nr;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = shortName;
        });
    }
    static void addCustomer(long nr, const char* name, const char* sort, long responsible) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = nr;
            KUN.KUNDENAVN = name;
            KUN.KUNDESORT = sort;
            KUN.KUNANSVAR = responsible;
        });
    }

    // The report on its thread to the preview, printed there; its lines (none when no report came).
    std::vector<std::string> run(const std::function<void()>& report, bool* shown = nullptr) {
        return testing::printedLines(p, report, response, shown);
    }
    // Whether `lines` hold `line`.
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    // The lines that begin with `start`.
    static std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& start) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) out.push_back(l);
        return out;
    }

    rvframe::testing::Office office;
    rv::report::testing::Printed p;
    int response = -1;
};

}  // namespace rvrap::testing
