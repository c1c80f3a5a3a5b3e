/*
 * Adds, changes, deletes, copies and sums the lines of TRAKART together with what hangs on them: a
 * long text in TRANTEXT and an adjustment in Utjevn. addLine and copyDay run their own
 * transaction, addLineInside works within the caller's, and updateLine and deleteLine hand their
 * checks to the integrity routines as a callback. A new line takes its number from drawNumber, is
 * added, and has the number recorded by keepNumber, in that order. The line itself travels in the
 * TRA buffer, while lookups go through TRA_Oppslag, a second handle on the same table, so that
 * they leave it alone.
 */
#include "core/assignments/rules/line_store.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/assignments/rules/kept_buffer.h"
#include "core/assignments/rules/line_rules.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/view.h"

namespace rvtimelines {

namespace st = rv::storage;
using namespace rvdb;
using detail::KeptBuffer;
using rv::Dec;

TRASERIE_Record& buffer_TRASERIE() { return st::threadRecord<TRASERIE_Record>(def_TRASERIE()); }

// Built and registered once, on the first call; later calls return the same definition. The table
// is used with a single row, NR "1", whose SISTE is the highest line number given out.
const st::TableDef& def_TRASERIE() {
    static const st::TableDef& def = []() -> const st::TableDef& {
        static st::TableDef d = st::TableBuilder("TRASERIE", "TRS")
                                    .diskName("TRASERIE")
                                    .string("NR", 1)
                                    .field("SISTE", st::FieldType::Long)
                                    .key("NrKey", {"NR"}, st::key::Primary)
                                    .build();
        st::registerTable(d);
        return d;
    }();
    return def;
}

namespace {

constexpr int kTransactionWaitMs = 2000;
constexpr int64_t kMostNumber = INT32_MAX;  // TRA:ID is a LONG
constexpr int kCommitHoldTries = 250;
constexpr int kTotalsReadAhead = 500;

// An all-blank text gives "": find_last_not_of then returns npos, and npos + 1 wraps to 0.
std::string clipped(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// The highest adjustment id stored (0 for none); the buffer is the caller's to fill again.
long highestAdjustmentId() {
    // Setting by the key alone, with no field values, and stepping backwards lands on the last
    // entry in key order. The row read replaces what the UTJ buffer held.
    st::Table& t = Utjevn.table();
    t.set(Utjevn_Fields::ID_Key);
    return t.previous() == 0 ? static_cast<long>(UTJ.ID) : 0;
}

// The extras of line `id`, written inside the caller's transaction: 0 or the failing write's code.
int writeExtras(long id, const LineExtras& extras) {
    // An extra that is not given leaves its stored row alone. One that is given overwrites an
    // existing row even with an empty text or 0, but a new row is added only for a text longer
    // than two characters or an adjustment other than 0.
    if (extras.longText) {
        const rv::String<250> text(clipped(*extras.longText));
        TRANTEXT.clearRecord();
        TTX.TRAID = id;
        const int rc = TRANTEXT.get(TRANTEXT_Fields::TRAID_KEY);
        if (rc == 0) {
            TTX.TEKST = text;
            if (TRANTEXT.put() != 0) return rv::errorCode();
        } else if (rc != rv::err::RecordNotFound) {
            return rc;
        } else if (text.length() > 2) {
            TRANTEXT.clearRecord();
            TTX.TRAID = id;
            TTX.TEKST = text;
            if (TRANTEXT.add() != 0) return rv::errorCode();
        }
    }
    if (extras.adjustment) {
        Utjevn.clearRecord();
        UTJ.TRAREF = id;
        const int rc = Utjevn.get(Utjevn_Fields::Key_Ref);
        if (rc == 0) {
            UTJ.ANTALL = *extras.adjustment;
            if (Utjevn.put() != 0) return rv::errorCode();
        } else if (rc != rv::err::RecordNotFound) {
            return rc;
        } else if (!extras.adjustment->isZero()) {
            // SET_SECID gives distinct values within a process only: another station gives the same
            // ones in the same seconds. A value taken is followed by one above the highest id,
            // which no other station can take while this transaction writes.
            bool first = true;
            const int added = rvint::addWithFreshId(Utjevn.table(), Utjevn_Fields::ID_Key, [&] {
                const long drawn = first ? std::atol(rvint::SET_SECID().c_str()) : highestAdjustmentId() + 1;
                first = false;
                // Filled again on each call, after the id is drawn, because highestAdjustmentId
                // leaves the row it read in this same buffer.
                Utjevn.clearRecord();
                UTJ.ID = static_cast<int32_t>(drawn);
                UTJ.TRAREF = id;
                UTJ.ANTALL = *extras.adjustment;
            });
            if (added != 0) return added;
        }
    }
    rv::clearError();
    return 0;
}

// Whether the line's year and period are closed in the firm record as stored; false with `rc` set
// after a failed read.
bool closedNow(int& rc) {
    // Judges the year and period in the TRA buffer, which are the ones about to be written.
    // Callers must look at `rc` as well, since false alone does not mean that the period is open.
    ClosedPeriod closed;
    rc = storedClosedPeriod(closed);
    return rc == 0 && inClosedPeriod(TRA.TRAAAR, TRA.TRAPERIODE, closed);
}

// The next number: one above the highest stored and the highest given. 0 after a failed read, or
// when the numbers are used up.
int64_t drawNumber() {
    int64_t last = 0;
    {
        KeptBuffer keep(TRA_Oppslag.table());
        st::Table& lines = TRA_Oppslag.table();
        lines.set(TRAKART_Fields::KEY_ID);
        const int rc = lines.previous();
        if (rc == 0) last = TRA1.ID;
        else if (rc != rv::err::RecordNotAvailable) return 0;
    }
    TRASERIE.clearRecord();
    TRS.NR = "1";
    const int rc = TRASERIE.get(TRASERIE_Record::NrKey);
    if (rc == 0) last = std::max<int64_t>(last, TRS.SISTE);
    else if (rc != rv::err::RecordNotFound) return 0;
    const int64_t next = std::max<int64_t>(last, 0) + 1;
    if (next > kMostNumber) {
        // No read has failed here, so an error is set by hand: callers take the code of their
        // failure from errorCode().
        rv::setError(rv::err::DuplicateKey, "TRAKART");
        return 0;
    }
    return next;
}

// Raises the kept highest number to `id`.
int keepNumber(int64_t id) {
    TRASERIE.clearRecord();
    TRS.NR = "1";
    const bool exists = TRASERIE.get(TRASERIE_Record::NrKey) == 0;
    if (!exists) {
        TRASERIE.clearRecord();
        TRS.NR = "1";
    }
    // Written without comparing, which holds as long as `id` comes from drawNumber in the same
    // transaction and is therefore above the old value.
    TRS.SISTE = static_cast<int32_t>(id);
    if (!exists) return TRASERIE.add();
    // The station that wrote the row before keeps its hold on it until just after its commit: this
    // transaction, which began after that commit, waits for that moment (and for nothing else).
    int rc = TRASERIE.put();
    // The wait is bounded: 250 tries with 2 ms between them, about half a second. After that
    // RecordHeld is returned like another failed write.
    for (int i = 0; rc == rv::err::RecordHeld && i < kCommitHoldTries; ++i) {
        rv::RuntimeLock::Yield waiting;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        rc = TRASERIE.put();
    }
    return rc;
}

}  // namespace

std::string refusalText(Refusal r) {
    switch (r) {
        case Refusal::ClosedPeriod: return kClosedText;
        case Refusal::Invoiced: return "Denne transaksjon er fakturert.";
        case Refusal::Transferred: return "Denne transaksjon er overført regnskap.";
        case Refusal::Restricted: return rvint::restrictedText(rvint::AccessOwner::Assignment);
        case Refusal::None: break;
    }
    return {};
}

// Lines are registered only on an assignment the logged-in user may open, whichever window writes them.
static bool restricted(Refusal& refusal) {
    if (rvint::userMayOpenStored(rvint::AccessOwner::Assignment, Dec(TRA.TRAOPPDRAG))) return false;
    refusal = Refusal::Restricted;
    return true;
}

// The access check comes before the transaction, so its refusal has nothing to undo. Within the
// transaction the order is closed period, number, line, extras, kept number and commit; a failure
// at one of these steps takes back all that was written.
int addLine(const LineExtras& extras, Refusal& refusal) {
    refusal = Refusal::None;
    if (restricted(refusal)) return kRefused;
    rvint::TableUse use{TRAKART, TRA_Oppslag, TRANTEXT, Utjevn, TRASERIE, Opplysn};
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen;
    const rv::Long before = TRA.ID;
    if (st::beginTransaction(use.tables(), kTransactionWaitMs) != 0) return rv::errorCode();
    // Every step below ends the transaction the same way: rolled back with its error kept.
    auto fail = [&](int rc) {
        // The error is saved first because the rollback may replace it. TRA.ID goes back to its
        // old value so that the buffer does not carry the number of a line that was never stored.
        // The returned code is never 0, even if the failing step left none.
        const rv::ErrorState failure = rv::errorState();
        st::rollbackTransaction();
        TRA.ID = before;
        rv::restoreErrorState(failure);
        return rc ? rc : rv::err::FileSystemError;
    };
    int rc = 0;
    if (closedNow(rc)) {
        // Rolled back without `fail`: TRA.ID has not been touched yet, and a refusal is no error
        // to keep.
        st::rollbackTransaction();
        refusal = Refusal::ClosedPeriod;
        return kRefused;
    }
    if (rc != 0) return fail(rc);
    const int64_t id = drawNumber();
    if (id == 0) return fail(rv::errorCode());
    TRA.ID = static_cast<int32_t>(id);
    if ((rc = TRAKART.add()) != 0) return fail(rc);
    {
        // Kept only around the extras, so that the caller's TTX and UTJ buffers come back
        // unchanged.
        KeptBuffer keepText(TRANTEXT.table()), keepAdjustment(Utjevn.table());
        if ((rc = writeExtras(TRA.ID, extras)) != 0) return fail(rc);
    }
    if ((rc = keepNumber(id)) != 0) return fail(rc);
    if ((rc = st::commitTransaction()) != 0) return fail(rc);
    return 0;
}

// These are the tables addLineInside reads and writes. Opplysn is not among them because that
// function does not look at the closed period.
const std::vector<const st::TableDef*>& lineStoreTables() {
    static const std::vector<const st::TableDef*> tables{&TRAKART.def(), &TRA_Oppslag.def(), &TRANTEXT.def(),
                                                          &Utjevn.def(), &TRASERIE.def()};
    return tables;
}

int addLineInside(const LineExtras& extras) {
    const int64_t id = drawNumber();
    if (id == 0) return rv::errorCode() ? rv::errorCode() : rv::err::FileSystemError;
    TRA.ID = static_cast<int32_t>(id);
    int rc = TRAKART.add();
    if (rc != 0) return rc;
    {
        KeptBuffer keepText(TRANTEXT.table()), keepAdjustment(Utjevn.table());
        if ((rc = writeExtras(TRA.ID, extras)) != 0) return rc;
    }
    return keepNumber(id);
}

// The refusal of the line of the TRAKART buffer as stored now: invoiced or transferred.
static Refusal lockedAsStored() {
    // Read through TRA_Oppslag because the TRAKART buffer holds the user's edits, and another
    // station may have invoiced the line since it was opened. A line that is not found gives None
    // and is left to the update itself.
    KeptBuffer keep(TRA_Oppslag.table());
    TRA_Oppslag.clearRecord();
    TRA1.ID = TRA.ID;
    if (TRA_Oppslag.get(TRAKART_Fields::KEY_ID) != 0) return Refusal::None;
    if (invoiced(TRA1.TRAFANR)) return Refusal::Invoiced;
    if (transferred(TRA1.TRAOVERDATO)) return Refusal::Transferred;
    return Refusal::None;
}

int updateLine(const LineExtras& extras, int fromForm, Refusal& refusal, bool refuseLocked) {
    refusal = Refusal::None;
    if (restricted(refusal)) return kRefused;
    rvint::TableUse use{TRAKART, TRA_Oppslag, TRANTEXT, Utjevn, Opplysn};
    if (!use.ok()) return 1;  // told by the open
    int failed = 0;
    // The callback returns false for two different reasons, and updateRecord answers
    // kRefusedInside for both. `refusal` and `failed` tell them apart afterwards. Other codes from
    // updateRecord are passed on as they are.
    const int rc = rvint::updateRecord("TRAKART", fromForm, [&] {
        if (refuseLocked && (refusal = lockedAsStored()) != Refusal::None) return false;
        if (closedNow(failed)) {
            refusal = Refusal::ClosedPeriod;
            return false;
        }
        if (failed != 0) return false;
        KeptBuffer keepText(TRANTEXT.table()), keepAdjustment(Utjevn.table());
        failed = writeExtras(TRA.ID, extras);
        return failed == 0;
    });
    if (rc != rvint::kRefusedInside) return rc;
    // A refusal is returned without a message, and its reason in `refusal` can be turned into
    // words with refusalText. A failed read or write is shown to the user below before 1 is
    // returned.
    if (refusal != Refusal::None) return kRefused;
    // A read or write of the extras failed: told as the routine tells a failed write.
    rv::setError(failed);
    rvint::SAVEERRORSTATE();
    rvint::STANDARDWARNING(15, "TRAKART");
    return 1;
}

int deleteLine(Refusal& refusal) {
    refusal = Refusal::None;
    rvint::TableUse use{TRAKART, Opplysn};
    if (!use.ok()) return 1;  // told by the open
    int failed = 0;
    const int rc = rvint::deleteRecord("TRAKART", "TRA:KEY_ID", [&] {
        // Transferred is tested first, so a line that is also invoiced is reported as transferred,
        // whereas lockedAsStored reports it as invoiced. The closed period comes last because it
        // needs a read of Opplysn.
        if (transferred(TRA.TRAOVERDATO)) refusal = Refusal::Transferred;
        else if (invoiced(TRA.TRAFANR)) refusal = Refusal::Invoiced;
        else if (closedNow(failed)) refusal = Refusal::ClosedPeriod;
        return refusal == Refusal::None && failed == 0;
    });
    if (rc != rvint::kRefusedInside) return rc;
    if (refusal != Refusal::None) return kRefused;
    rv::setError(failed);
    rvint::SAVEERRORSTATE();
    rvint::STANDARDWARNING(35, "Opplysn");
    return 1;
}

const char* lineCondition() {
    // A flag of 0 switches its clause off. The placeholders must match lineConditionValues in
    // number and order: for time lines of employee 17 with no invoice filter the values are 0, 0,
    // 1 and 17.
    return "(\"TRAKAT\" = 'K') = ? AND (? = 0 OR (\"TRAFANR\" = 0 AND \"TRABELOP\" <> 0)) AND (? = 0 OR \"TRAANSATTNR\" = ?)";
}

std::vector<st::SqlValue> lineConditionValues(const LineFilter& f) {
    return {int64_t{f.expenses}, int64_t{f.notInvoicedOnly}, int64_t{f.ownOnly != 0}, int64_t{f.ownOnly}};
}

int lineTotals(const Dec& assignment, const LineFilter& f, LineTotals& out) {
    out = {};
    rvint::TableUse use{TRA_Oppslag};
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen;
    st::Table& t = TRA_Oppslag.table();
    KeptBuffer keep(t);
    st::View v(t);
    t.clearRecord();
    TRA1.TRAOPPDRAG = assignment;
    // range(1) holds the walk to the first field of the key, the assignment set in the buffer
    // above; the condition then filters within it.
    v.order(TRAKART_Fields::KEY_OPPDRAG).range(1).where(lineCondition(), lineConditionValues(f));
    int rc = v.set();
    v.readAhead(kTotalsReadAhead);
    while (rc == 0 && (rc = v.next()) == 0) {
        out.hours += Dec(TRA1.TRATIMER);
        out.amount += Dec(TRA1.TRABELOP);
    }
    v.close();
    // Running out of lines is the normal end of the walk and is cleared. With another code `out`
    // holds only the sums up to the failure.
    if (rc == rv::err::RecordNotAvailable) {
        rv::clearError();
        return 0;
    }
    return rc;
}

const char* spanCondition() {
    return "\"TRAAAR\" = ? AND \"TRAPERIODE\" = ? AND \"TRAANSATTNR\" = ? AND (? = 0 OR \"TRADATO\" = ?) AND (\"TRAKAT\" = 'K') = ?";
}

std::vector<st::SqlValue> spanConditionValues(const DaySpan& s) {
    // The date is passed twice, first as the switch and then as the value to match: 0 takes in the
    // whole period, another date only that day.
    return {int64_t{s.year}, int64_t{s.period}, int64_t{s.employee}, int64_t{s.date}, int64_t{s.date}, int64_t{s.expenses}};
}

namespace {

// Walks the span's lines in TRA_Oppslag in date order (the key's year, period and employee as its
// range), with each line's adjustment joined; `each` runs per line. 0 or the failed read's code.
template <class Each>
int walkSpan(const DaySpan& s, bool withAdjustment, Each each) {
    // `each` must copy what it needs from TRA1 and UTJ, since the next line overwrites them and
    // both buffers are restored at the end. It must not move TRA_Oppslag itself, which drawNumber
    // does, for instance.
    st::Table& t = TRA_Oppslag.table();
    KeptBuffer keep(t), keepAdjustment(Utjevn.table());
    st::View v(t);
    t.clearRecord();
    TRA1.TRAAAR = s.year;
    TRA1.TRAPERIODE = static_cast<int16_t>(s.period);
    TRA1.TRAANSATTNR = s.employee;
    v.order(TRAKART_Fields::DATO_KEY).range(3).where(spanCondition(), spanConditionValues(s));
    if (withAdjustment) v.join(Utjevn.table(), Utjevn_Fields::Key_Ref, {{0, &t, t.def().fieldIndex("ID")}});
    int rc = v.set();
    v.readAhead(kTotalsReadAhead);
    while (rc == 0 && (rc = v.next()) == 0) each();
    v.close();
    if (rc == rv::err::RecordNotAvailable) {
        rv::clearError();
        return 0;
    }
    return rc;
}

}  // namespace

int spanSums(const DaySpan& s, SpanSums& out) {
    out = {};
    rvint::TableUse use{TRA_Oppslag, Utjevn};
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen;
    const std::string_view categories = SpanSums::kCategories;
    return walkSpan(s, !s.expenses, [&] {
        // For expenses the adjustments are not joined, so UTJ would hold no value belonging to the
        // line and 0 is used instead.
        const Dec hours(TRA1.TRATIMER), adjustment = s.expenses ? Dec(0) : Dec(UTJ.ANTALL);
        const size_t c = categories.find(TRA1.TRAKAT.clip());
        // The position of the letter in kCategories is the index of its sum. The test for an empty
        // category is needed because find("") returns 0 and would credit those hours to the first
        // category. Lines of an unknown category still count in the totals below.
        if (c != std::string_view::npos && !TRA1.TRAKAT.clip().empty()) out.category[c] += hours;
        if (TRA1.TRAKUNDE == kMiscCustomer) {
            out.internalHours += hours;
            out.internalAdjustment += adjustment;
        } else {
            out.customerHours += hours;
            out.customerAdjustment += adjustment;
        }
        out.amount += Dec(TRA1.TRABELOP);
    });
}

// Copies the time lines of one day to the day after, all or none. day.date must be a real date,
// because the walk takes 0 as the whole period.
int copyDay(const DaySpan& day, Refusal& refusal, int& copied) {
    refusal = Refusal::None;
    copied = 0;
    rvint::TableUse use{TRAKART, TRA_Oppslag, Utjevn, TRASERIE, Opplysn};
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen;
    KeptBuffer keepLine(TRAKART.table());
    const int32_t next = day.date + 1;
    // Taken from the new date, so copies of 31 December land in period 1 of the next year. It is
    // this target period that must be open, not the one copied from.
    const long year = rv::yearOf(next), period = rv::monthOf(next);
    if (st::beginTransaction(use.tables(), kTransactionWaitMs) != 0) return rv::errorCode();
    auto fail = [&](int rc) {
        const rv::ErrorState failure = rv::errorState();
        st::rollbackTransaction();
        copied = 0;
        rv::restoreErrorState(failure);
        return rc ? rc : rv::err::FileSystemError;
    };
    ClosedPeriod closed;
    int rc = storedClosedPeriod(closed);
    if (rc != 0) return fail(rc);
    if (inClosedPeriod(year, period, closed)) {
        st::rollbackTransaction();
        refusal = Refusal::ClosedPeriod;
        return kRefused;
    }
    // The day's lines first, then their copies: the walk never meets a line it added.
    std::vector<std::string> lines;
    // Expense lines are left out, whatever the caller's span says.
    DaySpan time = day;
    time.expenses = false;
    const size_t size = TRAKART.def().recordSize;
    rc = walkSpan(time, false, [&] { lines.emplace_back(reinterpret_cast<const char*>(TRA_Oppslag.table().record()), size); });
    if (rc != 0) return fail(rc);
    for (const std::string& image : lines) {
        // The raw image can be moved across because both handles share one record layout. Fields
        // not set below, such as employee, assignment and rate, come over unchanged.
        std::memcpy(TRAKART.table().record(), image.data(), size);
        const int64_t id = drawNumber();
        if (id == 0) return fail(rv::errorCode());
        TRA.ID = static_cast<int32_t>(id);
        TRA.TRADATO = next;
        TRA.TRAAAR = year;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        // The copy starts as neither invoiced nor transferred, otherwise it would be locked from
        // the beginning.
        TRA.TRAFANR = 0;
        TRA.TRAOVERDATO = 0;
        // The adjustment is not copied, so the amount is computed without it: 7.5 hours plus 0.5
        // at 400 was 3200 on the original and becomes 3000 on the copy.
        TRA.TRABELOP = lineAmount(TRA.TRATIMER, Dec(0), TRA.TRASATS);
        if ((rc = TRAKART.add()) != 0) return fail(rc);
        if ((rc = keepNumber(id)) != 0) return fail(rc);
        ++copied;
    }
    if ((rc = st::commitTransaction()) != 0) return fail(rc);
    return 0;
}

std::string storedLongText(long id) {
    rvint::TableUse use{TRANTEXT};
    if (!use.ok()) return {};
    KeptBuffer keep(TRANTEXT.table());
    TRANTEXT.clearRecord();
    TTX.TRAID = id;
    // The text is copied out before the kept buffer returns. "" stands for a missing row, an empty
    // text and a failed read alike.
    const std::string text = TRANTEXT.get(TRANTEXT_Fields::TRAID_KEY) == 0 ? TTX.TEKST.clip() : std::string();
    rv::clearError();
    return text;
}

Dec storedAdjustment(long id) {
    rvint::TableUse use{Utjevn};
    if (!use.ok()) return Dec(0);
    KeptBuffer keep(Utjevn.table());
    Utjevn.clearRecord();
    UTJ.TRAREF = id;
    // No stored row means no adjustment, in line with writeExtras, which adds no row for 0. A
    // failed read also gives 0.
    const Dec hours = Utjevn.get(Utjevn_Fields::Key_Ref) == 0 ? Dec(UTJ.ANTALL) : Dec(0);
    rv::clearError();
    return hours;
}

}  // namespace rvtimelines
