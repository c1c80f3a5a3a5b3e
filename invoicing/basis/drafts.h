#pragma once
// The draft writer of the invoice basis: a person's picked, uninvoiced work turned into that
// person's invoice drafts (HODEKART, LINJEKAR, TRAOPD, KontLin). The drafts are gathered in memory
// first, with only reads, and then written in one short transaction that empties the four tables
// and fills them anew: a failed write rolls everything back, so the person keeps the drafts he had,
// and the failure is answered as text. Other stations' writes wait only for the write step.
//
// A text line whose transactions sum to 0 gives no draft line, and its transactions get no
// reference and no distribution row (they stay uninvoiced). The fee line takes customer, assignment
// and unit from the draft's first text line; a draft without a written line gets no head, no opening
// line and no fee line (the settlement's drafts are written whatever lines they have).

#include <functional>
#include <string>
#include <vector>

#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"

namespace rv::storage {
class Table;
}

namespace rvfakt {

// What the pick window chose for a run.
struct RunChoice {
    rv::Dec invoiceDate;    // TILDATO
    rv::Dec lastDate;       // TILDATO2: later transactions are left out (0: none left out)
    rv::Dec dueDate;        // FORFAL: 0 the invoice date plus the customer's payment days
    bool skipOnAccount = false;  // AKTOIMP "Nei": assignments with on-account rows are left out
    std::string kind;       // FILTER_TYPE: "U" only expenses, "T" only time, else both
    bool useRemark = false;  // "Bruk Merknad"
    bool useUnit = false;    // "Bruk benevnelse"
    std::string markText;    // MERKETTEKST
    std::string firstLine;   // FORSTELINJE: an opening line on each draft when not blank
    long fAdr = 0;           // [Invoice] FAdr
    // The import by customer: one draft per customer numbered from 2, a line per assignment and
    // text line, the head's attention and address from the customer only, the opening and fee
    // lines carrying the customer; with `assignmentText` (OPPVALG "Oppdrag") a line's text is its
    // assignment's description.
    bool byCustomer = false;
    bool assignmentText = false;
    // The on-account import: drafts made whole by the import (DraftSet::add); the opening line
    // carries the draft's customer and VAT "Nei", and the fee line takes customer, assignment and
    // unit from the draft's first written line (the opening line when there is one).
    bool onAccount = false;
    // The settlement of on-account invoices: a draft per pick, numbered from 1, whether or not it
    // has work (status "R", the reference text or the assignment's number and text, no second
    // marking line); every line carries the draft's customer; the opening line is type "T" with VAT
    // "Nei", the work's lines "V", the deduction (DraftSet::deduct) "V" and the fee line "G" on the
    // draft's assignment; "Kreditnota" when the draft's lines add up to less than 0.
    bool settlement = false;
};

// The firm's and the invoice settings' part in a run (the program values and GLOP.F by default).
struct RunSettings {
    int fee = 0;  // Gebyr: 0 none, 1 an amount, 2 a percentage
    rv::Dec feeItem, feeAmount, feePercent;
    bool feeOnExpenses = false;  // GebUtl 1
    rv::Dec vatPercent;
    bool refOnInvoice = false;  // OPL:REF_PAA_FAKT "1"
    bool autoDistribution = false;  // OPL:BRUK_AUTFORD "1"
    bool departments = false;  // OPL:BRUKAVD not blank
};
RunSettings programSettings();

// One text line gathered: the line, the references of its transactions, its distribution rows.
// Ids are given when written.
struct GatheredLine {
    rvdb::LINJEKAR_Fields line{};
    std::vector<rvdb::TRAOPD_Fields> refs;
    std::vector<rvdb::KontLin_Fields> distribution;
};
struct GatheredDraft {
    rvdb::HODEKART_Fields head{};
    rv::Dec assignment;  // the settlement's: its fee line's assignment
    bool opening = false;
    rv::Dec feeSum;  // the percentage fee, each addition rounded to 2 decimals
    std::vector<GatheredLine> lines;  // only lines whose amount is not 0
};

// The gathering of one run: drafts added by the import in order, each taking the next draft number
// (a number whose draft yields no line is not used again).
class DraftSet {
public:
    DraftSet(const RunChoice& choice, const RunSettings& settings) : choice_(choice), settings_(settings) {}
    // Starts the next draft for the assignment and customer in the buffers of OPPDRAG and KUNKART
    // (by customer: the customer only).
    void beginDraft();
    // The same with the draft's customer given (the settlement's, from an on-account line).
    void beginDraft(long customer);
    // Takes the transaction in the TRAKART buffer onto the current draft under the text line in
    // VAREKART's buffer (a new line when the text line differs from the transaction taken before);
    // `employee` is the transaction's employee of the pick row. By customer with the assignment's
    // text, the assignment is in OPPDRAG's buffer.
    void take(long employee);
    // Whether the transaction in the TRAKART buffer is one the run invoices: not invoiced, amount
    // not 0, not after the last date, a billable activity that is not written down, of the kind.
    bool admits() const;
    // The settlement's deduction of what the draft's assignment was invoiced on account before
    // (`invoiced`): a line of minus that amount under the text line in VAREKART's buffer (the
    // on-account type's), after the work's lines; none when it is 0.
    void deduct(const rv::Dec& invoiced);
    // Adds a draft the caller made whole (head and lines), as the next draft number.
    void add(GatheredDraft d);
    // Closes the line in work: the set is complete.
    void finish() { closeLine(); }
    const std::vector<GatheredDraft>& drafts() const { return drafts_; }
    const RunChoice& choice() const { return choice_; }
    int lastNumber() const { return number_; }
    // The text line of VAR:VARENR into VAREKART's buffer, read once per run and item; when it is
    // missing the buffer is cleared with the number kept. The gathering reads its activities and
    // employees the same way.
    void readTextLine();

private:
    void closeLine();
    RunChoice choice_;
    RunSettings settings_;
    std::vector<GatheredDraft> drafts_;
    int number_ = 0;  // by customer the first draft is 2
    bool open_ = false;
    GatheredLine current_;
    bool gathering_ = false;
    long currentItem_ = 0;
    rv::Dec currentAssignment_;
    // The records the gathering only reads, each read once per run (admits() is a question, its
    // read of the activity a cached one).
};

// Further writes inside the drafts' transaction: the tables they write (taken into it) and the
// writes, after the drafts (0, or an error code that rolls everything back).
struct AlsoWrite {
    std::vector<rv::storage::Table*> tables;
    std::function<int()> write;
};

// Writes the drafts as the person's only drafts, in one transaction over the four tables (and
// empties `alsoEmpty` in it, the pick list; `also` writes with them). "" when written; otherwise
// what failed, and nothing is changed.
std::string writeDrafts(DraftSet& set, const RunSettings& settings, std::vector<rv::storage::Table*> alsoEmpty = {},
                        const AlsoWrite& also = {});

// How a run walks its items (assignments or customers): `one(i)` for the items it takes, in order,
// from 0 to count - 1; a walk that stops early (cancelled) leaves the rest out, and what was
// gathered is written. everyItem takes all; the procedures walk in their progress window.
using Driver = std::function<void(long count, const std::function<void(long)>& one)>;
void everyItem(long count, const std::function<void(long)>& one);

// What an import left out of the drafts, and why, for the pick window to tell after the run.
struct LeftOut {
    long onAccount = 0;  // assignments with on-account rows, left out by RunChoice::skipOnAccount
};

// The import by assignment: the assignments of Imphjp in ascending number, their rows of HjpImpFa
// (filled just before). The pick list is emptied with the write. "" or what failed; `leftOut`, when
// given, gets what the run left out.
std::string importAssignments(const RunChoice& choice, const RunSettings& settings, const Driver& drive = {},
                              LeftOut* leftOut = nullptr);

// The assignment's rows of the pick table (HjpImpFa, filled just before) onto the set's current
// draft: the transactions the set admits, by text line from item 0 on.
void takeAssignment(DraftSet& set, long assignment);

// The settlement of on-account invoices (RunChoice::settlement): a draft for every assignment of
// Imphjp in ascending number, with its work of HjpImpFa (filled just before) and the deduction of
// its history of type "A". The pick list is emptied with the write. "" or what failed.
std::string settleOnAccount(const RunChoice& choice, const RunSettings& settings, const Driver& drive = {});

// The import by customer: the rows of HjpImpFa (filled just before for the customers of Hjpimpkun)
// by customer, assignment and text line. The pick list is emptied with the write. "" or what
// failed; `leftOut`, when given, gets what the run left out (an assignment counted once, however
// many of its rows it had).
std::string importCustomers(const RunChoice& choice, const RunSettings& settings, const Driver& drive = {},
                            LeftOut* leftOut = nullptr);

// A head's address: the assignment's invoice address (OPPDRAG's buffer), or the customer's
// (KUNKART's) by [Invoice] FAdr: 1 the postal lines, 2 the visiting line alone, else the first two.
void assignmentAddress(rvdb::HODEKART_Fields& h);
void customerAddress(rvdb::HODEKART_Fields& h, long fAdr);

// For tests: every add of the writer goes through `write` (Table::add by default; an empty
// function restores it).
void setDraftWriter(std::function<int(rv::storage::Table&)> write);

}  // namespace rvfakt
