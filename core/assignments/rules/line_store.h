#pragma once
// The store of a time or expense line: the line in the calling thread's TRAKART buffer with its
// long text (TRANTEXT) and its adjustment (Utjevn), written as one write transaction, so that two
// stations saving at once never give one number twice nor write into each other's rows, and a
// failure leaves every table as it was. Nothing is shown inside the transaction: a check that
// refuses the write is answered, and the caller tells it after the rollback; a hold is never
// waited for.
//
// A new line's number is one above both the highest number stored and the highest number ever
// given, which TRASERIE keeps and the add raises in its transaction: a number once given is never
// given again, also after its line is deleted, so that a draft that still refers to a deleted line
// can never reach a new one. The delete takes the line's text and adjustment with it (the
// relation rules of TRAKART).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/tableref.h"

namespace rvtimelines {

// The highest line number ever given: one row, NR "1".
struct TRASERIE_Record {
    rv::String<1> NR;
    rv::Long SISTE;
    static constexpr int NrKey = 0;
};
const rv::storage::TableDef& def_TRASERIE();
inline constexpr rv::storage::TableRef TRASERIE{&def_TRASERIE};
TRASERIE_Record& buffer_TRASERIE();  // the calling thread's record buffer, made on its first use
inline thread_local TRASERIE_Record& TRS = buffer_TRASERIE();

// What the store writes beside the line; what is not given is not touched.
struct LineExtras {
    // The long text: an existing row gets it, clipped (a blank one too); a new row is added only for
    // a text longer than 2 characters.
    std::optional<std::string> longText;
    // The adjustment's hours: an existing row gets them (0 too); a new row is added only when they
    // are not 0, its id drawn again while another station's row holds it.
    std::optional<rv::Dec> adjustment;
};

// Why the store refused a write inside its transaction: nothing was written and nothing told.
// Restricted: the line's assignment is closed to the logged-in user by its access list.
enum class Refusal { None, ClosedPeriod, Invoiced, Transferred, Restricted };
// " Periode er avsluttet", "Denne transaksjon er fakturert.", "Denne transaksjon er overført regnskap.",
// " Tilgang til <assignment> er begrenset"
std::string refusalText(Refusal r);
inline constexpr int kRefused = -10;

// Adds the new line of the TRAKART buffer under the number the transaction draws (TRA.ID), and
// its extras. 0: added. kRefused: its year and period are closed in the firm record as stored, or
// its assignment is closed to the logged-in user.
// Otherwise the failure's code, with the thread's error state (40 a duplicate, 32 the other
// stations' writes did not end in time, ...), for the caller to tell; TRA.ID is as it was.
int addLine(const LineExtras& extras, Refusal& refusal);

// A batch of new lines written with other rows in one write transaction of the caller (an import
// of a file: all its lines or none). The caller opens these tables with its own, begins the
// transaction over them all, calls addLineInside for each line and commits (or rolls back).
const std::vector<const rv::storage::TableDef*>& lineStoreTables();
// Adds the new line of the TRAKART buffer inside the caller's transaction, under the number drawn
// as addLine draws it (kept in TRASERIE), with its extras; no period or access check (the caller's).
// 0, or the failure's code (the caller rolls back; TRA.ID is then the drawn number).
int addLineInside(const LineExtras& extras);

// Writes the changed line of the TRAKART buffer (read through a list or a form, so that another
// station's change since is found: 89) through the update routine, with its extras in the same
// transaction; refused while its year and period are closed in the firm record as stored. 0
// written; 1 not written and 2 changed by another station (re-read into the buffer), both told by
// the routine as RIUPDATE_TRAKART tells them; kRefused (also for an assignment closed to the
// logged-in user). With `refuseLocked` the line as stored now
// is refused too when it is invoiced or transferred (for the forms that never change such lines).
int updateLine(const LineExtras& extras, int fromForm, Refusal& refusal, bool refuseLocked = false);

// Deletes the current line of TRAKART with its text and adjustment, refused when the line as
// stored now is invoiced, transferred or in a closed period: 0 deleted; 1 failed (told by the
// routine); kRefused.
int deleteLine(Refusal& refusal);

// ---- the lines of one employee's day or period -----------------------------------------------------

// One employee's lines of a year and period (date 0), or of one day of it.
struct DaySpan {
    long year = 0;
    long period = 0;
    long employee = 0;
    int32_t date = 0;
    bool expenses = false;  // the expense lines ("K") instead of the time lines
};
// The condition over TRAKART's columns of a span's lines, and its values, as a list binds them.
const char* spanCondition();
std::vector<rv::storage::SqlValue> spanConditionValues(const DaySpan& s);

// The sums over every line of a span (not a page of them): the hours per category (V, M, O, A, F,
// S, R), the hours and adjustments of the customers and of the miscellaneous customer, the amounts
// and, for expenses, the quantities. The buffers of TRA_Oppslag and Utjevn are left as they were.
struct SpanSums {
    static constexpr const char* kCategories = "VMOAFSR";
    rv::Dec category[7];
    rv::Dec customerHours, customerAdjustment, internalHours, internalAdjustment;
    rv::Dec amount;
    rv::Dec hours() const { return customerHours + internalHours; }
    rv::Dec adjustment() const { return customerAdjustment + internalAdjustment; }
};
// 0, or the failed read's code.
int spanSums(const DaySpan& s, SpanSums& out);

// Copies every time line of the day to the next day as new lines, in one write transaction: all
// or none. Each copy gets the year and period of the next day, a number drawn as addLine draws one,
// no invoice number nor transfer date, and an amount computed from its own hours and rate (its
// text and adjustment are not copied). Refused while the next day's period is closed in the firm
// record as stored. 0 (with the count copied), kRefused, or the failure's code (nothing written).
// The TRAKART buffer is left as it was.
int copyDay(const DaySpan& day, Refusal& refusal, int& copied);

// ---- the lines of an assignment, filtered --------------------------------------------------------

// Which lines of an assignment a list and its totals admit: of one kind; all or only those not
// invoiced whose amount is not 0; all or only one employee's (the row rule of a level-1 user who is
// not the assignment's responsible).
struct LineFilter {
    bool expenses = false;
    bool notInvoicedOnly = false;
    long ownOnly = 0;  // the employee whose lines only are admitted; 0 every employee's
};
// The condition over TRAKART's columns, and its values for a filter, as a view or a list binds them.
const char* lineCondition();
std::vector<rv::storage::SqlValue> lineConditionValues(const LineFilter& f);

// The hours and amounts summed over every line of the assignment that the filter admits (the
// adjustments not added), read through the thread's TRA_Oppslag, whose buffer is left as it was.
// 0, or the failed read's code.
struct LineTotals {
    rv::Dec hours, amount;
};
int lineTotals(const rv::Dec& assignment, const LineFilter& f, LineTotals& out);

// The line's long text ("" without one) and its adjustment's hours (0 without a row), as stored.
// The buffers of TRANTEXT and Utjevn are left as they were.
std::string storedLongText(long id);
rv::Dec storedAdjustment(long id);

}  // namespace rvtimelines
