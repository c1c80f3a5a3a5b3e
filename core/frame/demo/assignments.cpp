// The demo office's rows of the assignment register: activity areas, time activities and expense
// kinds (one of them passive), the main and sub groups, progress statuses, types and categories, a
// few assignments of the demo customers (one due tomorrow, one passive, one archived), and the firm
// record's numbering scheme (running numbers; the counter is setCounters'); the employees' wages and rates, a special rate and
// allowed activities on one assignment, and a few time and expense lines (one with a long text, one
// with an adjustment, one invoiced); the parties, counterparties, keywords and a linked object on
// one assignment's tabs.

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
    // The parties of the annual accounts and of the audit: the time entry finds an assignment by a
    // party's sort name too.
    const struct {
        long id, customer, assignment;
        const char* main;
    } parties[] = {{1, 1010, 1001, "1"}, {2, 1030, 1001, ""}, {3, 1020, 1003, "1"}, {4, 1010, 1003, ""}};
    for (const auto& p : parties)
        addRecord(TILKUNDE, [&] {
            TIL.ID = p.id;
            TIL.KUNDENUMMER = p.customer;
            TIL.OPPDRAGNR = p.assignment;
            TIL.ANSVNR = 12;
            TIL.HOVED = p.main;
        });
    // New assignments get running numbers, after these (setCounters).
    changeFirm([] {
        OPL.NUMMERTILDEL = "L";
        OPL.FORSLAG_OPPALTNR = "0";
    });
}

// The wages, overtime wages and charge rates of the demo users, a special rate on assignment 1003
// and the activities allowed on it, and a few lines; the assignment 1002 was invoiced a month ago and
// has new work since; Ola's annual accounts of Aasen Elektro (1101), invoiced on account, some.
void addTimeLines() {
    const int32_t today = rv::today();
    const struct {
        long number;
        const char *wage, *overtime, *rate;
    } employees[] = {{12, "450", "650", "1100"}, {20, "350", "500", "850"}};
    for (const auto& e : employees)
        changeRecord(ANSKART, ANSKART_Fields::ANSATT_KEY, [&] { ANS.ANSATTNR = e.number; }, [&] {
            ANS.ANSTIMELONN = *rv::Dec::parse(e.wage);
            ANS.ANSOVERLONN = *rv::Dec::parse(e.overtime);
            ANS.ANSATTSATS = *rv::Dec::parse(e.rate);
        });
    changeRecord(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 1002; }, [&] { OPP.OPPFDATO = today - 30; });
    addRecord(OAMATRIS, [] {
        OAM.ID = 1;
        OAM.OPPDRAG = 1003;
        OAM.ANSATT = 12;
        OAM.SATS = rv::Dec(1300);
    });
    long id = 1;
    for (long activity : {10, 11, 510})
        addRecord(OPPART, [&] {
            OAR.ID = id++;
            OAR.OPPDRAG = 1003;
            OAR.ART = activity;
        });
    struct Line {
        long assignment, customer, employee, activity;
        const char *category, *hours, *rate, *amount, *cost, *text;
        int daysAgo;
        long invoice;
    };
    const Line lines[] = {
        {1001, 1010, 12, 21, "V", "3.5", "1150", "4025", "1575", "Avstemming", 10, 0},
        {1001, 1010, 20, 21, "V", "6", "1150", "5750", "2100", "Årsregnskap", 6, 0},
        {1001, 1010, 12, 510, "K", "4", "25", "100", "80", "Porto", 6, 0},
        {1002, 1010, 12, 20, "V", "2", "950", "1900", "900", "Bokføring", 40, 1},
        {1003, 1020, 12, 10, "V", "5", "1300", "6500", "2250", "Revisjon", 3, 0},
        {1003, 1020, 20, 10, "O", "4", "1450", "5800", "2000", "Kveldsarbeid", 2, 0},
        {1002, 1010, 12, 20, "V", "3", "950", "2850", "1350", "Bokføring", 5, 0},
        {1101, 3010, 20, 21, "V", "6", "1150", "6900", "2100", "Årsregnskap", 4, 0},
    };
    long number = 1;
    for (const Line& l : lines)
        addRecord(TRAKART, [&] {
            const int32_t day = today - l.daysAgo;
            TRA.ID = number++;
            TRA.TRAOPPDRAG = l.assignment;
            TRA.TRAKUNDE = l.customer;
            TRA.TRAANSATTNR = l.employee;
            TRA.TRAARBART = l.activity;
            TRA.TRAKAT = l.category;
            TRA.TRADATO = day;
            TRA.TRAAAR = rv::yearOf(day);
            TRA.TRAPERIODE = rv::monthOf(day);
            TRA.TRATIMER = *rv::Dec::parse(l.hours);
            TRA.TRASATS = *rv::Dec::parse(l.rate);
            TRA.TRABELOP = *rv::Dec::parse(l.amount);
            TRA.TRASKOST = *rv::Dec::parse(l.cost);
            TRA.TRATXT = l.text;
            TRA.TRABRUDD = l.activity == 510 ? 9 : l.activity < 20 ? 1 : 2;
            TRA.TRAFANR = l.invoice;
        });
    addRecord(TRANTEXT, [] {
        TTX.TRAID = 1;
        TTX.TEKST = "Avstemming av bank og mellomregning mot kunde";
    });
    // Line 2: six hours worked, five to invoice.
    addRecord(Utjevn, [] {
        UTJ.ID = 1;
        UTJ.TRAREF = 2;
        UTJ.ANTALL = rv::Dec(-1);
    });
}

// Assignment 1001's tabs beside its parties (addAssignments): two counterparties with their
// lawyers (one main, one searched for conflicts), keywords, a linked object in a role; the firm
// uses parties and counterparties.
void addFormTabRows() {
    addRecord(MOTPART, [] {
        MOT.NUMMER = 1;
        MOT.OPPDRAG = 1001;
        MOT.KUNDE = 1010;
        MOT.HOVED = "1";
        MOT.NAVN = "Havbris Eiendom AS";
        MOT.SORT = "HAVBRIS";
        MOT.ORGNR = "987654321";
        MOT.EMAIL = "post@havbris.no";
        MOT.OBJ_ID_MO = 2003;
        MOT.OBJ_ID_MA = 2004;
        MOT.ADVOKATFIRMA = "Advokatfirmaet Lov & Rett";
        MOT.ADVOKAT = "Advokat Nils Lund";
        MOT.ASVEMAIL = "nils@lovogrett.no";
        MOT.KONFLIKT_AV = 12;
        MOT.KONFLIKT_DATO = rv::today() - 5;
        MOT.KONFLIKT_KL = rv::makeClock(10, 15);
        MOT.KONFLIKT = "Ingen treff";
    });
    addRecord(MOTPART, [] {
        MOT.NUMMER = 2;
        MOT.OPPDRAG = 1001;
        MOT.KUNDE = 1010;
        MOT.NAVN = "Ingrid Havbris";
        MOT.SORT = "HAVBRIS I";
        MOT.TELEFON = "55 10 20 31";
        MOT.OBJ_ID_MO = 2004;
    });
    long id = 9001;
    for (const char* word : {"Frist mars", "Årsoppgjør"})
        addRecord(STIKKORD, [&] {
            STI.ID = id++;
            STI.OPPDRAG = 1001;
            STI.STIKKORD = word;
        });
    addRecord(Rolle, [] {
        ROL.ID = 31;
        ROL.NAVN = "Kontaktperson";
    });
    addRecord(Objkobl, [] {
        OBK.ID = 1;
        OBK.OBJ_ID = 2002;
        OBK.KUN_NR = 1010;
        OBK.OPP_NR = 1001;
        OBK.ROL_ID = 31;
        OBK.TEKST = "Daglig kontakt";
    });
    changeFirm([] {
        OPL.BRUKPART = "1";
        OPL.BRUKMOTPART = "1";
    });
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
    addTimeLines();
    addFormTabRows();
}

}  // namespace rvframe::demo
