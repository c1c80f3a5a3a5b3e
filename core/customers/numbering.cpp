#include "core/customers/numbering.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lookups/counters.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"

namespace rvcustomers {

using namespace rvdb;
using rv::storage::Table;

namespace {

constexpr int kHoldSeconds = 2;         // the wait for another station's draw
constexpr int kTransactionWaitMs = 2000;

// Where the draw takes its number from, and how it steps.
struct Series {
    bool counter = false;  // the company's counter row; else the firm record
    long company = 0;
    int64_t step = 1;
    int64_t last = 0;
};

// A step of the draw that failed: rolled back (its error kept for the message), the firm record let
// go, then told.
int tell(int id, std::string_view text1, std::string_view text2 = {}) {
    rvint::SAVEERRORSTATE();
    Opplysn.release();
    rvint::STANDARDWARNING(id, text1, text2);
    return kNotDrawn;
}

// The series of the customer's responsible employee's company, when the company register is in use
// and the company has a counter row; else the firm record's. nullopt after a failed counter read
// (told).
std::optional<Series> seriesOf(bool companies) {
    Series s;
    // With the accounting system's own numbers, customer numbers step by ten.
    s.step = OPL.REGNSYST == "EasyRegn" && !(OPL.IKKE_NULL_KNR_EASY == "1") ? 10 : 1;
    s.last = OPL.SISTEKUNDE;
    if (!companies) return s;
    s.company = rvlookup::keyNumberFor(rvlookup::userkey::License_CCN_ID, KUN.KUNANSVAR);
    const rv::String<20> answer = rvlookup::GET_SYSCOUNT(rvlookup::counter::Customer, s.company, 0);
    if (answer.blank()) {
        tell(35, "SysCount");
        return std::nullopt;
    }
    if (answer == "x") return s;
    s.counter = true;
    s.last = rv::Dec::parse(answer.clip())->toInt();
    return s;
}

}  // namespace

std::string objectTakenBy() {
    if (rv::Dec(KUN.OBJ_ID).isZero()) return {};
    Table& other = Kun_oppslag.table();
    other.clearRecord();
    KUN1.OBJ_ID = KUN.OBJ_ID;
    other.setFrom(Kun_oppslag_Record::OBJ_IDKey);
    while (other.next() == 0 && rv::Dec(KUN1.OBJ_ID) == rv::Dec(KUN.OBJ_ID))
        if (KUN1.KUNDENUMMER != KUN.KUNDENUMMER) return KUN1.KUNDENAVN.clip();
    return {};
}

namespace {

// The add and the commit of the open transaction; a failure rolls it back, the firm record let go,
// with the add's error kept for the caller.
int addAndCommit() {
    if (KUNKART.add() == 0 && rv::storage::commitTransaction() == 0) return 0;
    const rv::ErrorState failure = rv::errorState();
    rv::storage::rollbackTransaction();
    Opplysn.release();
    rv::restoreErrorState(failure);
    return failure.code;
}

// The user's own number, in a transaction of its own when the object must be checked in it.
int addTyped(const NewCustomerRules& rules) {
    if (!rules.objectOnce) return KUNKART.add();
    if (rv::storage::beginTransaction({&KUNKART.table(), &Kun_oppslag.table()}, kTransactionWaitMs) != 0)
        return tell(34, "Insert", "KUNKART");
    if (!objectTakenBy().empty()) {
        rv::storage::rollbackTransaction();
        return kObjectTaken;
    }
    return addAndCommit();
}

}  // namespace

int addNewCustomer(const NewCustomerRules& rules) {
    rvint::TableUse use{KUNKART, Kun_oppslag, Opplysn};
    if (use.ok() && KUN.KUNDENUMMER != 0) return addTyped(rules);

    const bool companies = !GLO.CCN_Filename.blank();
    std::optional<rvint::TableUse> counters;
    if (companies) counters.emplace(std::initializer_list<rv::storage::TableRef>{SysCount});
    if (!use.ok() || (counters && !counters->ok())) return kNotDrawn;  // told by the open

    // The firm record is held against the other stations' draws from here to the end.
    Opplysn.clearRecord();
    OPL.NR = "1";
    Opplysn.hold(kHoldSeconds);
    if (Opplysn.get(Opplysn_Fields::Nr_Key) != 0) return tell(35, "Opplysn");
    std::vector<Table*> tables{&KUNKART.table(), &Kun_oppslag.table(), &Opplysn.table()};
    if (companies) tables.push_back(&SysCount.table());
    if (rv::storage::beginTransaction(tables, kTransactionWaitMs) != 0) return tell(34, "Insert", "KUNKART");
    if (rules.objectOnce && !objectTakenBy().empty()) {
        rv::storage::rollbackTransaction();
        Opplysn.release();
        return kObjectTaken;
    }

    const std::optional<Series> series = seriesOf(companies);
    if (!series) return kNotDrawn;
    const Series& s = *series;
    if (rules.dueDaysWhenDrawn) KUN.KUNFDAGER = static_cast<uint8_t>(OPL.FORFALLSDG & 0xFF);
    int64_t number = s.step == 1 ? s.last + 1 : (s.last + 1) * 10;
    int added = 0;
    // The first number no customer has (only "not found" is free), that the add then finds free:
    // the numbers taken read in one walk from the first candidate on.
    {
        rvint::TakenNumbers taken(Kun_oppslag.table(), KUNKART_Fields::KUNDENR_KEY, "KUNDENUMMER",
                                  [] { return int64_t{KUN1.KUNDENUMMER}; });
        for (;;) {
            KUN1.KUNDENUMMER = number;
            const int rc = taken.find(number);
            if (rc != rv::err::RecordNotFound) {
                if (rc != 0) return tell(35, "KUNKART");
                number += s.step;
                continue;
            }
            KUN.KUNDENUMMER = number;
            added = KUNKART.add();
            if (added != rv::err::DuplicateKey) break;  // added, or a failure told below
            number += s.step;
        }
    }  // the walk ends before the commit
    const std::string last = std::to_string(s.step == 1 ? number : number / 10);
    bool counterFailed = false;
    if (added == 0 && s.counter) {
        GLO.RetVal = rvlookup::UPDATE_SYSCOUNT(rvlookup::counter::Customer, s.company, 0, last);
        counterFailed = GLO.RetVal != 0;  // told once the customer is saved; the number stays
    } else if (added == 0) {
        OPL.SISTEKUNDE = std::stol(last);
        if (Opplysn.put() != 0) return tell(15, "Opplysn");
    }
    const std::string counterText = "Kunne ikke oppdatere teller for " + rv::shownTerm(GLO.Bekunde) + " nr.!|Sjekk dette.";
    const rv::ui::Icon counterIcon = rules.counterWarns ? rv::ui::Icon::Exclamation : rv::ui::Icon::Information;
    if (counterFailed && rules.counterMustWrite) {
        rv::storage::rollbackTransaction();
        Opplysn.release();
        KUN.KUNDENUMMER = 0;
        rv::ui::message(counterText + "|" + rv::shownTerm(GLO.Bekunde) + " er ikke lagret.", "MELDING", counterIcon);
        return kNotDrawn;
    }

    if (added != 0 || rv::storage::commitTransaction() != 0) {
        const rv::ErrorState failure = rv::errorState();
        rv::storage::rollbackTransaction();
        Opplysn.release();
        KUN.KUNDENUMMER = 0;  // the next save draws again
        rv::restoreErrorState(failure);
        return failure.code;
    }
    Opplysn.release();
    if (counterFailed) rv::ui::message(counterText, "MELDING", counterIcon);
    if (rules.givenText) rv::ui::message(rules.givenText + std::to_string(number), "Melding", rv::ui::Icon::Information);
    return 0;
}

void ADDNEWCUSTOMER() {
    GlobalRequest = 0;
    const int rc = addNewCustomer();
    if (rc != 0 && rc != kNotDrawn) rvint::STANDARDWARNING(rc == rv::err::DuplicateKey ? 24 : 14, "KUN:KUNDENR_KEY");
    GlobalResponse = rc == 0 ? 1 : 2;
}

void ADDQUICKCUSTOMER() {
    GlobalRequest = 0;
    NewCustomerRules rules;
    rules.givenText = rvlookup::keyOn(rvlookup::syskey::KUN_Vis_tildelt) ? "Tildelt nummer: " : nullptr;
    rules.counterWarns = rules.dueDaysWhenDrawn = rules.counterMustWrite = rules.objectOnce = true;
    const int rc = addNewCustomer(rules);
    if (rc == kObjectTaken)
        rv::ui::message("Angitt objekt er allerede benyttet til " + rv::shownTerm(GLO.Bekunde) + " " + KUN1.KUNDENAVN.clip() +
                            ", og kan ikke benyttes her.",
                        "Melding", rv::ui::Icon::Information);
    else if (rc != 0 && rc != kNotDrawn)
        rv::ui::message(" Feil i Kundekartotek. Feilkode " + std::to_string(rc) + ". Får ikke oppdatert");
    GlobalResponse = rc == 0 ? 1 : 2;
}

}  // namespace rvcustomers
