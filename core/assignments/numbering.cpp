/*
 * Numbers and saves assignments: a new one gets its number from the customer's own counter or the
 * firm's running one, and an archived one gets an archive number the first time. The record to
 * save is in the shared OPP buffer, while searches for numbers in use go through the second view,
 * Oppdrag_Vis with OPP1, and so leave it intact. The firm record carries the running counter and
 * the archive counter and is held from before the draw until the write is committed or rolled
 * back. Within a transaction, failures pass through one helper that rolls back and lets the record
 * go before the user is told.
 */
#include "core/assignments/numbering.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"

namespace rvassignments {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;

namespace {

constexpr int kHoldSeconds = 2;  // the wait for another station's draw
constexpr int kTransactionWaitMs = 2000;
constexpr int64_t kMostNumber = 99999999999;  // OPP.OPPDRAGNR holds 11 digits
constexpr long kMostPerCustomer = 9999;       // four digits after the customer number
// Fits the five digits that yearNumber() sets after the year.
constexpr long kMostArchive = 99999;

std::string term() { return rv::shownTerm(GLO.Beoppdrag); }

void say(const std::string& text, const char* caption, rv::ui::Icon icon = rv::ui::Icon::Exclamation) {
    rv::ui::message(text, caption, icon);
}

// The firm record held against the other stations' draws; false after a failed read (told).
bool holdFirmRecord() {
    Opplysn.clearRecord();
    OPL.NR = "1";
    // Asked for before the get, so that the read itself takes the hold and the counters can't
    // change between reading and writing them.
    Opplysn.hold(kHoldSeconds);
    if (Opplysn.get(Opplysn_Fields::Nr_Key) == 0) return true;
    // Kept before the release, which could replace the error that the warning is to show.
    rvint::SAVEERRORSTATE();
    Opplysn.release();
    rvint::STANDARDWARNING(35, "Opplysn");
    return false;
}

// A step inside the transaction that failed: its error kept for the message, rolled back, the firm
// record let go, then told.
int failed(const std::function<void()>& tell, int result = kNotNumbered) {
    rvint::SAVEERRORSTATE();
    rv::storage::rollbackTransaction();
    Opplysn.release();
    tell();
    return result;
}

std::string digits(const Dec& d) { return std::to_string(d.toInt()); }

// The first number of a running series from `counter` on (from 1) that no assignment has, made by
// `numberOf`; the counter is left at that number's count. 0 when the series is used up (past
// `most`, or past 11 digits), -1 after a failed read.
int64_t firstFree(long& counter, const std::function<Dec(long)>& numberOf, long most, int64_t mostNumber) {
    // With the counter at 7 and numbers 7 and 8 in use, 9 is returned and the counter stays at 9.
    // `most` 0 means no limit on the count, only on the number.
    if (counter < 1) counter = 1;
    for (;; ++counter) {
        if (most > 0 && counter > most) return 0;
        const Dec candidate = numberOf(counter);
        if (candidate.toInt() > mostNumber) return 0;
        OPP1.OPPDRAGNR = candidate;
        const int rc = Oppdrag_Vis.get(OPPDRAG_Fields::OPPDRAG_KEY);
        // Only "not found" makes a number free. Any other error stops the search, or a number in
        // use might be given out.
        if (rc == rv::err::RecordNotFound) return candidate.toInt();
        if (rc != 0) return -1;
    }
}

// The further customer's row of the new assignment in the OPPDRAG buffer, its main one, under a
// fresh id: 0 or the add's error code.
int addFurtherCustomer(long customer) {
    TILKUNDE.clearRecord();
    TIL.KUNDENUMMER = customer;
    TIL.OPPDRAGNR = static_cast<long>(Dec(OPP.OPPDRAGNR).toInt());
    TIL.HOVED = "1";
    return rvint::addWithFreshId(TILKUNDE.table(), TILKUNDE_Fields::TIL_IDKey, [] { TIL.ID = rvforms::newGuid(); });
}

}  // namespace

// Year 2024 and counter 12 give 202400012. Five digits is the least width: counter 100000 gives
// 2024100000, one digit longer.
Dec yearNumber(int year, long counter) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%05ld", year, counter);
    return Dec::parse(text).value_or(Dec(0));
}

// Customer 512 and counter 7 give 5120007. The limit of 9999 keeps customers apart: 512 with 10001
// would give 51210001, the number of customer 5121 with counter 1.
Dec customerNumber(long customer, long counter) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld%04ld", customer, counter);
    return Dec::parse(text).value_or(Dec(0));
}

std::string suggestedAltNumber(int year, const Dec& number) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%010lld", year % 100, static_cast<long long>(number.toInt()));
    const std::string s = text;
    // Keeps the year and the last four digits: 2024 and 202400012 make "24/0202400012" and then
    // "24/0012". Numbers 10000 apart get the same suggestion, so it must be tested before use.
    return s.substr(0, 3) + s.substr(s.size() - 4);
}

std::string easyRegnText() { return term() + "nr. er større enn InfoEasy kan ta imot."; }

bool altNumberTaken() {
    const std::string mine = OPP.ALT_NR.clip();
    // A blank alternative number may be shared by many assignments.
    if (mine.empty()) return false;
    rvint::TableUse use{Oppdrag_Vis};
    Oppdrag_Vis.clearRecord();
    OPP1.ALT_NR = OPP.ALT_NR;
    Table& other = Oppdrag_Vis.table();
    other.setFrom(OPPDRAG_Fields::Alt_NrKey);
    while (other.next() == 0) {
        // The rows come in the order of this key, so the first one with a different number ends
        // the search.
        if (rv::collateUtf8(OPP1.ALT_NR.clip(), mine, true) != 0) break;
        // The assignment's own stored row doesn't count. While the number is still 0 there is no
        // own row, and a match is another assignment's.
        if (OPP.OPPDRAGNR == 0 || OPP1.OPPDRAGNR != OPP.OPPDRAGNR) return true;
    }
    return false;
}

void tellAltNumberTaken() {
    say(" Alt.nr. " + OPP.ALT_NR.clip() + " er benyttet tidligere,| og kan ikke benyttes her.", "MELDING");
    OPP.ALT_NR = "";
}

// Returns 0 when saved, kNotNumbered or kAltNumberTaken when already told, else the error code of
// the failed write, which the caller must tell. A number already in the buffer is kept; 0 asks for
// a draw.
int addNewAssignment(const NewAssignmentRules& rules) {
    rvint::TableUse use{OPPDRAG, Oppdrag_Vis, Opplysn, KunOppNr, TILKUNDE};
    if (!use.ok()) return kNotNumbered;  // told by the open
    const bool draw = OPP.OPPDRAGNR == 0;
    std::string scheme;
    int64_t mostNumber = kMostNumber;
    if (draw) {
        if (!holdFirmRecord()) return kNotNumbered;
        scheme = OPL.NUMMERTILDEL.clip();
        // One accounting system has its own limit in place of the 11 digits. Which limit applies
        // also picks the message when the series is used up.
        if (OPL.REGNSYST.clip() == "EasyRegn") mostNumber = kMostEasyRegnNumber;
        if (scheme != "L" && scheme != "Å" && scheme != "K") {
            // Let go before the message, so other stations needn't wait for the user to answer it.
            Opplysn.release();
            say("Type løpenrtildeling for " + term() + " er ikke valgt i systemopplysningene.|Angi nummer, eller velg "
                "type løpenrtildeling i systemopplysningene.",
                "MELDING");
            return kNotNumbered;
        }
    }
    std::vector<Table*> tables{&OPPDRAG.table(), &Oppdrag_Vis.table(), &Opplysn.table(), &KunOppNr.table(), &TILKUNDE.table()};
    if (rv::storage::beginTransaction(tables, kTransactionWaitMs) != 0)
        return failed([] { rvint::STANDARDWARNING(34, "Insert", "OPPDRAG"); });
    // Tested before the draw, so that an alternative number in use costs no number.
    if (altNumberTaken()) return failed(tellAltNumberTaken, kAltNumberTaken);

    const int year = rv::yearOf(rv::today());
    const rv::String<15> altBefore = OPP.ALT_NR;
    std::string dropped;  // a suggested alternative number another assignment has
    if (draw) {
        int64_t number = 0;
        if (scheme == "K") {
            const long customer = OPP.OPPDRKND;
            KunOppNr.clearRecord();
            KOP.KUNDENUMMER = customer;
            const int rc = KunOppNr.get(KunOppNr_Fields::Kunde_Key);
            // A customer without a counter row is no error: the row is added below with its first
            // count.
            if (rc != 0 && rc != rv::err::RecordNotFound) return failed([] { rvint::STANDARDWARNING(35, "KunOppNr"); });
            const bool exists = rc == 0;
            if (!exists) {
                KunOppNr.clearRecord();
                KOP.KUNDENUMMER = customer;
            }
            // This counter holds the last count used, so the search starts one above it: 7 stored
            // means 8 is tried first, and 8 is stored if free.
            long counter = exists ? static_cast<long>(KOP.TELLER) + 1 : 1;
            number = firstFree(counter, [customer](long c) { return customerNumber(customer, c); }, kMostPerCustomer, mostNumber);
            if (number < 0) return failed([] { rvint::STANDARDWARNING(35, "OPPDRAG"); });
            if (number == 0 && mostNumber == kMostEasyRegnNumber) return failed([] { say(easyRegnText(), "Melding"); });
            if (number == 0)
                return failed([customer] {
                    say("Alle løpenumre for " + rv::shownTerm(GLO.Bekunde) + " " + std::to_string(customer) +
                            " er brukt.|Angi nummer for " + term() + " selv.",
                        "MELDING");
                });
            KOP.TELLER = counter;
            if ((exists ? KunOppNr.put() : KunOppNr.add()) != 0)
                return failed([] { rvint::STANDARDWARNING(15, "KunOppNr"); });
        } else {
            long counter = OPL.SISTEOPPDRAG;
            number = firstFree(counter, [&](long c) { return scheme == "L" ? Dec(c) : yearNumber(year, c); }, 0, mostNumber);
            if (number < 0) return failed([] { rvint::STANDARDWARNING(35, "OPPDRAG"); });
            if (number == 0 && mostNumber == kMostEasyRegnNumber) return failed([] { say(easyRegnText(), "Melding"); });
            if (number == 0)
                return failed([] { say("Nummer for " + term() + " kan ikke tildeles: telleren er full.", "MELDING"); });
            // The firm's counter holds the next count to try, unlike the customer's: with 120
            // stored and 120 in use, the assignment gets count 121 and 122 is stored. It isn't set
            // back at a new year.
            OPL.SISTEOPPDRAG = counter + 1;
            if (Opplysn.put() != 0)
                return failed([] { say("Kan ikke oppdatere systemopplysninger", "MELDING", rv::ui::Icon::Information); });
        }
        OPP.OPPDRAGNR = number;
        // Only the running series get a suggestion, and only for a blank field. A suggestion in
        // use doesn't stop the save: it is dropped and told after the commit.
        if (scheme != "K" && OPP.ALT_NR.blank() && OPL.FORSLAG_OPPALTNR == "1") {
            OPP.ALT_NR = suggestedAltNumber(year, Dec(number));
            if (altNumberTaken()) {
                dropped = OPP.ALT_NR.clip();
                OPP.ALT_NR = "";
            }
        }
    }
    // Runs left to right and stops at the first failure, so the commit is reached only when both
    // rows are in.
    if (OPPDRAG.add() != 0 || (rules.furtherCustomer != 0 && addFurtherCustomer(rules.furtherCustomer) != 0) ||
        rv::storage::commitTransaction() != 0) {
        // Caught before the rollback and put back at the end, so the caller finds the error of the
        // write and not that of the clean-up.
        const rv::ErrorState failure = rv::errorState();
        rv::storage::rollbackTransaction();
        Opplysn.release();
        if (draw) {
            OPP.OPPDRAGNR = 0;  // the next save draws again
            OPP.ALT_NR = altBefore;
        }
        rv::restoreErrorState(failure);
        return failure.code;
    }
    Opplysn.release();
    if (!draw) return 0;
    if (!dropped.empty())
        say("Forslag til alt.nr. (" + dropped + ") er benyttet tidligere,| og kan ikke benyttes her. "
            "Alt.nr. fjernes fra " + term() + ".",
            "MELDING");
    if (rules.givenText) say(rules.givenText + digits(Dec(OPP.OPPDRAGNR)), rules.givenCaption, rv::ui::Icon::Information);
    return 0;
}

// The entry by name: takes the further customer from TMP_ID, which is zeroed at once, and answers
// with GlobalResponse 1 when saved, else 2.
void ADDQUICKASSIGNMENT() {
    NewAssignmentRules rules;
    rules.furtherCustomer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    GLO.TMP_ID = 0;
    GlobalRequest = 0;
    rules.givenText = rvlookup::keyOn(rvlookup::syskey::OPP_Vis_tildelt) ? "Tildelt nummer: " : nullptr;
    rules.givenCaption = "Melding";
    const int rc = addNewAssignment(rules);
    // The two excepted results have been told already; only a failed write still needs its
    // message.
    if (rc != 0 && rc != kAltNumberTaken && rc != kNotNumbered) say(" Kan ikke opprette " + term(), "MELDING", rv::ui::Icon::Information);
    GlobalResponse = rc == 0 ? 1 : 2;
}

int saveAssignment(Archiving& archiving) {
    rvint::TableUse use{OPPDRAG, Oppdrag_Vis, Opplysn};
    if (!use.ok()) return 1;  // told by the open
    const bool archived = OPP.OPPSTATUS == "F";
    // Status "F" without an archive number draws one. With a number, and opened under another
    // status, the assignment keeps that number and only gets a new date and user.
    const bool first = archived && OPP.OPPARKIVNR == 0;
    const bool renewed = archived && !first && archiving.statusAtOpening != "F";  // archived again
    if (renewed) {
        OPP.OPPUTFD = rv::today();
        OPP.OPPUTF = GLO.LogAns;
    }
    if (first && !holdFirmRecord()) {
        // Back to the status it was opened with, so the buffer doesn't show an archived assignment
        // that has no archive number.
        OPP.OPPSTATUS = archiving.statusAtOpening;
        return kNotArchived;
    }
    bool taken = false, counterFailed = false;
    // The step runs inside the update: returning false refuses the write and gives kRefusedInside,
    // and the flags set there tell afterwards why.
    const int rc = rvint::updateRecord("OPPDRAG", 0, [&] {
        if (altNumberTaken()) return !(taken = true);
        if (!first) return true;
        long counter = OPL.ARKIVNR;
        // The counter holds the last number used and starts over after 99999. In 2024, 41 becomes
        // 42 and the archive number 202400042; 99999 becomes 1.
        if (counter >= kMostArchive) counter = 0;
        OPL.ARKIVNR = counter + 1;
        if (Opplysn.put() != 0) {
            rvint::SAVEERRORSTATE();
            return !(counterFailed = true);
        }
        OPP.OPPARKIVNR = yearNumber(rv::yearOf(rv::today()), counter + 1).toInt();
        OPP.OPPUTFD = rv::today();
        OPP.OPPUTF = GLO.LogAns;
        return true;
    });
    if (first) Opplysn.release();
    if (rc == rvint::kRefusedInside) {
        if (taken) {
            if (first) OPP.OPPARKIVNR = 0;
            tellAltNumberTaken();
            // The status stays "F" here, so the next save archives the assignment once the
            // alternative number is changed.
            return kAltNumberTaken;
        }
        say("Feil ved oppdatering av Systemopplysninger. Kan ikke tildele arkivnr.", "ADVARSEL");
        OPP.OPPSTATUS = archiving.statusAtOpening;
        OPP.OPPARKIVNR = 0;
        return kNotArchived;
    }
    // Not written: the draw was rolled back with it, and the next save draws again (after a change
    // elsewhere the buffer holds the other station's record as it is stored).
    if (rc == 1 && first) OPP.OPPARKIVNR = 0;
    if (rc != 0) return rc;
    // Set only once the record is written, and not for a plain change to an assignment already
    // archived.
    if (first || renewed) archiving.tell = true;
    return 0;
}

}  // namespace rvassignments
