// The demo office's rows of the assignment register: activity areas, time activities and expense
// kinds (one of them passive), the main and sub groups, progress statuses, types and categories, a
// few assignments of the demo customers (one due tomorrow, one passive, one archived), and the firm
// record's numbering (running numbers from 1006).

#include "core/frame/demo/rows.h"
#include "runtime/base/dates.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

namespace {

void addAssignments() {
    struct Code {
        const char *nr, *name;
    };
    long id = 1;
    for (const char* name : {"Ikke startet", "Pågår", "Venter på kunde", "Ferdig"})
        addRecord(OPPSTAT, [&] {
            OST.ID = id;
            OST.SORT = std::to_string(id++);
            OST.NAVN = name;
        });
    for (const Code& c : {Code{"REV", "Revisjon"}, Code{"REG", "Regnskap"}, Code{"RÅD", "Rådgivning"}})
        addRecord(OPPTYPE, [&] {
            OTY.NR = c.nr;
            OTY.NAVN = c.name;
        });
    for (const Code& c : {Code{"A", "Ordinær"}, Code{"H", "Hastesak"}})
        addRecord(OppKat, [&] {
            OKA.NR = c.nr;
            OKA.NAVN = c.name;
        });
    struct Assignment {
        long number, customer;
        const char *text, *sort;
        long responsible, second;
        int main, sub;
        const char* status;
        int deadline;  // days from today, 0 none
        long archive;
        long activity;
    };
    const int32_t today = rv::today();
    const long archived = rv::yearOf(today) * 100000L + 1;
    const Assignment assignments[] = {
        {1001, 1010, "Årsoppgjør", "FJELLBAKK", 12, 20, 2, 2, "A", 1, 0, 21},
        {1002, 1010, "Løpende regnskap", "FJELLBAKK", 12, 0, 2, 1, "A", 14, 0, 20},
        {1003, 1020, "Lovpålagt revisjon", "NORDLYS", 20, 12, 1, 1, "A", 30, 0, 10},
        {1004, 1030, "Skatterådgivning", "SVENSSON", 12, 0, 3, 1, "P", 0, 0, 30},
        {1005, 1020, "Revisjon i fjor", "NORDLYS", 20, 0, 1, 1, "F", 0, archived, 10},
    };
    for (const Assignment& a : assignments)
        addRecord(OPPDRAG, [&] {
            OPP.OPPDRAGNR = a.number;
            OPP.OPPDRKND = a.customer;
            OPP.OPPDRAGTXT = a.text;
            OPP.OPPKORT = a.sort;
            OPP.OPPANSVAR = a.responsible;
            OPP.OPPSAKBEH = a.second;
            OPP.OPPHGRPNR = a.main;
            OPP.OPPUGRPNR = a.sub;
            OPP.OPPSTATUS = a.status;
            OPP.OPPFRIST = a.deadline ? today + a.deadline : 0;
            OPP.OPPARKIVNR = a.archive;
            if (a.archive) {
                OPP.OPPUTFD = today - 30;
                OPP.OPPUTF = a.responsible;
            }
            OPP.OPPARTNR = a.activity;
            OPP.OPPSTART = today - 60;
            OPP.REGDATO = today - 60;
            OPP.REGAV = 12;
        });
    // New assignments get running numbers after these; the archive counter has given one number.
    openCreating(Opplysn);
    Opplysn.clearRecord();
    OPL.NR = "1";
    if (Opplysn.get(Opplysn_Fields::Nr_Key) == 0) {
        OPL.NUMMERTILDEL = "L";
        OPL.SISTEOPPDRAG = 1006;
        OPL.ARKIVNR = 1;
        OPL.FORSLAG_OPPALTNR = "0";
        Opplysn.put();
    }
    Opplysn.close();
}

}  // namespace

void addAssignmentRows() {
    struct Area {
        int nr;
        const char* text;
    };
    for (const Area& a : {Area{1, "Revisjon"}, Area{2, "Regnskap"}, Area{3, "Rådgivning"}, Area{9, "Utlegg"}})
        addRecord(BRUDDTXT, [&] {
            BRU.BRNR = a.nr;
            BRU.BRUTEKST = a.text;
        });
    struct Activity {
        long nr;
        const char* text;
        const char* kind;
        int area;
        const char* price;
        const char* cost;
        long textLine;
        bool billable, passive;
    };
    const Activity activities[] = {
        {10, "Revisjon", "T", 1, "1450", "0", 1, true, false},
        {11, "Særattestasjon", "T", 1, "1450", "0", 1, true, false},
        {20, "Løpende regnskap", "T", 2, "950", "0", 2, true, false},
        {21, "Årsoppgjør", "T", 2, "1150", "0", 2, true, false},
        {30, "Skatterådgivning", "T", 3, "1600", "0", 3, true, false},
        {40, "Intern tid", "T", 3, "0", "0", 0, false, false},
        {41, "Gammel rådgivning", "T", 3, "1200", "0", 3, true, true},
        {500, "Reise", "M", 9, "0", "0", 9, true, false},
        {510, "Porto", "M", 9, "25", "20", 9, true, false},
        {520, "Kopiering", "M", 9, "3", "1.5", 9, true, false},
    };
    for (const Activity& a : activities)
        addRecord(ARTKART, [&] {
            ART.ARTSNR = a.nr;
            ART.ARTSBESKRIV = a.text;
            ART.ARTSTYPE = a.kind;
            ART.ARTBRUDD = a.area;
            ART.ARTSPRIS = rv::Dec::parse(a.price).value_or(rv::Dec(0));
            ART.ARTKOST = rv::Dec::parse(a.cost).value_or(rv::Dec(0));
            ART.ARTHBKTO = a.textLine;
            ART.ARTSFAKTBAR = a.billable ? "J" : "N";
            ART.ARTVURD = "V";
            ART.ARTPASSIV = a.passive ? 1 : 0;
        });
    struct Group {
        int main, sub;
        const char* text;
    };
    for (const Group& g : {Group{1, 0, "Revisjon"}, Group{2, 0, "Regnskap"}, Group{3, 0, "Rådgivning"}})
        addRecord(OPDHGRP, [&] {
            HGR.HGRPNR = g.main;
            HGR.HGRPTEKST = g.text;
        });
    const Group subs[] = {{1, 1, "Lovpålagt revisjon"}, {1, 2, "Særattestasjon"}, {2, 1, "Løpende regnskap"},
                          {2, 2, "Årsoppgjør"},         {3, 1, "Skatt"},          {3, 2, "Selskapsrett"}};
    for (const Group& g : subs)
        addRecord(OPDUGRP, [&] {
            UGR.HGRPNR = g.main;
            UGR.UGRPNR = g.sub;
            UGR.UGRPTEKST = g.text;
        });
    addAssignments();
}

}  // namespace rvframe::demo
