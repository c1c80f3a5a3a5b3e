/*
 * Fills the tables with fixed, known rows on top of the frame's Office, so a test can name ids and
 * texts outright. The constructor sets the logged-in employee and the settings, then adds the rows
 * that entries refer to. Entries come later, through dozen() or entry(), so a test that saves its
 * own starts with an empty journal. Rows are added through addRow, where a lambda fills the
 * table's record. Reading back goes through each(), which leaves the current row in that same
 * record for its lambda.
 */
#pragma once
// The office the journal tests run in: employees with their person objects, customers with their
// own objects, assignments, a document, categories and inquiry groups, and about a dozen entries.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/frame/tests/office.h"
#include "journal/journal.h"
#include "runtime/base/ini.h"

namespace rvjournal::testing {

using namespace rvdb;
using rvframe::testing::addRow;

// One entry and, when callType is 0 or more, its inquiry. The rows in dozen() are written by
// position, so a new field belongs at the end, with a default.
struct EntryRow {
    long id;
    long regav;
    int32_t date;
    std::string subject;
    std::string note = {};
    bool privat = false;
    int callType = -1;  // -1: no inquiry
    bool closed = false;
    long assignment = 0;
};

class JournalOffice : public rvframe::testing::Office {
public:
    JournalOffice() {
        GLO.LogAns = 12;
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        GLO.UserTmpINI = path("TMP12.INI");
        rv::putIni("Default", "UseInquiries", "1", systemIni());
        object(500, "Kari Nordmann");
        object(501, "Nordbygg AS");
        object(502, "Fjellsport AS");
        employee(12, "Kari Nordmann", 500);
        // Employee 13 has no person object (0), unlike 12. Tests log in as 13 when they need a
        // user with nothing to fall back on.
        employee(13, "Per Hansen", 0);
        customer(7, "Nordbygg AS", 501);
        customer(8, "Fjellsport AS", 502);
        assignment(1010, 7, "Årsoppgjør 2026");
        assignment(1020, 8, "Skattemelding");
        addRow(DOKFIL, [] {
            DOK.TELLER = 9001;
            DOK.BESKRIVELSE = "Brev til styret om årsoppgjøret og om fordeling av utbytte for inneværende år";
        });
        addRow(JouKat, [] {
            JKA.ID = 1;
            JKA.NAVN = "Telefon";
        });
        for (const auto& [nr, name] : {std::pair<long, const char*>{1, "Regnskap"}, {2, "Skatt"}})
            addRow(JIHGRP, [&] {
                JIH.NR = nr;
                JIH.NAME = name;
            });
        // The subgroup hangs under main group 1, "Regnskap", through JIH_NR. Inquiries refer to it
        // by NR, 11, and not by its ID.
        addRow(JIUGRP, [] {
            JIU.ID = 1;
            JIU.NR = 11;
            JIU.JIH_NR = 1;
            JIU.NAME = "Bilag";
        });
    }
    void object(long id, const std::string& name) {
        addRow(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = name;
        });
    }
    void employee(long nr, const std::string& name, long objectId) {
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = nr;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = name;
            ANS.ANSAKTIV = "A";
            ANS.OBJ_ID = objectId;
        });
    }
    void customer(long nr, const std::string& name, long objectId) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = nr;
            KUN.KUNDENAVN = name;
            KUN.OBJ_ID = objectId;
        });
    }
    void assignment(long nr, long customerNr, const std::string& text) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = nr;
            OPP.OPPDRKND = customerNr;
            OPP.OPPDRAGTXT = text;
        });
    }
    // Adds the entry first and then its inquiry, if any. All entries are tied to object 501 and
    // customer 7, which belong together; the assignment is 0 where none is given.
    void entry(const EntryRow& e) {
        addRow(Journal, [&] {
            JOU.ID = e.id;
            JOU.REGAV = e.regav;
            JOU.DATO = e.date;
            JOU.TID = 100001;
            JOU.EMNE = e.subject;
            JOU.PRIVAT = e.privat ? "1" : " ";
            JOU.OBJ_ID = 501;
            JOU.KUNDENR = 7;
            JOU.OPPDRAGNR = e.assignment;
            Journal_Record::Notat = e.note;
        });
        // The row's -1 ends the work here, so the entry is stored without an inquiry.
        if (e.callType < 0) return;
        addRow(Jouinc, [&] {
            JIC.ID = e.id;
            JIC.CALLTYPE = static_cast<int16_t>(e.callType);
            JIC.PRIORITY = 5;
            JIC.RECEIVEDBY = e.regav;
            // A closed inquiry is one with an employee in CLOSEDBY, here the one who registered
            // the entry; 0 means open.
            JIC.CLOSEDBY = e.closed ? e.regav : 0;
        });
    }
    // The dozen entries of the register's tests.
    void dozen() {
        // Employee 12 has entries 1, 2, 5 to 9 and 11; employee 13 has 3, 4, 10 and 12. Entries 2
        // and 3 are private, and 5 to 10 have inquiries, of which 6 is closed. Tests count on
        // these ids and texts.
        const EntryRow rows[] = {
            {1, 12, 80000, "Telefon om faktura", "Kunden ringte om Faktura 17"},
            {2, 12, 80001, "Privat notat", "", true},
            {3, 13, 80002, "Pers private", "", true},
            {4, 13, 80003, "Pers åpne", "faktura for mars"},
            {5, 12, 80004, "Prospekt", "", false, 30, false, 1010},
            {6, 12, 80005, "Prospekt lukket", "", false, 30, true, 1010},
            {7, 12, 80006, "Service", "", false, 40},
            {8, 12, 80007, "Ønske", "", false, 20},
            {9, 12, 80008, "Feil", "", false, 10},
            {10, 13, 80009, "Pers feil", "", false, 10},
            {11, 12, 80010, "Oppdrag", "", false, -1, false, 1010},
            {12, 13, 80011, "Pers oppdrag", "", false, -1, false, 1010},
        };
        for (const EntryRow& r : rows) entry(r);
    }
    template <class Row>
    void each(const rv::storage::TableRef& table, int key, Row row) {
        rvframe::testing::eachRecord(table, key, row);
    }
    // Counts by walking the table, so the table's record holds some row of it afterwards and not
    // what was there before.
    int count(const rv::storage::TableRef& table) {
        int n = 0;
        each(table, 0, [&] { ++n; });
        return n;
    }
};

}  // namespace rvjournal::testing
