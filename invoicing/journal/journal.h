#pragma once
// The journal driver of the accounting formats, which RV-FAKT's transfer to accounting and the
// exchange programs (exchange/) share: the customer postings (one per invoice, with the
// rounding to whole kroner and its rounding posting) and the ledger postings (one per group of
// journal and account) of one invoice journal, and the register steps (customers, assignments,
// counterparties). A format is a JournalFormat record: its differences as parameters and its line
// writers; nothing here knows a format by name.
//
// The driver reads the journal's lines still "Nei" (case ignored), in HIS.Key_Eksp order for the
// customer postings and HIS.Key_Eksp1 order for the ledger postings, into JournalLine snapshots;
// the postings are a pure function of those (customerPostings, ledgerPostings), so that every
// format balances the same way: the customer postings plus the rounding posting equal the ledger
// postings with the sign reversed. Each posting goes to the format's writer and into the run's
// export unit; the ledger step names the lines it sends for their "Ja".
//
// The gross amount of a line is HIS.BELOP × (1 + VAT rate / 100) held with 2 decimals (half away
// from zero), the rate exactly as rvint::GET_MVASATS gives it, in both steps of every format.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/report/run.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/lineformat.h"

namespace rv::storage {
class Table;
}

namespace rvfakt {

// The run of one Start: the file's lines and marks, until they are written, and what its steps
// select.
struct TransferRun {
    TransferRun(const std::string& fileName, int32_t journalNo, bool everyCustomer = false, bool everyAssignment = false)
        : file(fileName), journal(journalNo), allCustomers(everyCustomer), allAssignments(everyAssignment) {}
    rv::storage::ExportRun file;
    int32_t journal = 0;          // the journal whose lines go
    bool allCustomers = false;    // customers tagged before go again (and are tagged again)
    bool allAssignments = false;  // assignments likewise
    bool dropped = false;  // a step was cancelled or could not read: nothing is written
    // What the user is told before anything is written, with the choice to stop: texts whose
    // separators became blanks, customers that are missing, KIDs that could not be built.
    std::vector<std::string> notes;
    std::set<std::string> noted;  // the notes already in `notes`
    int resend = -1;  // the answer to the resend question: -1 not asked yet, 0 no, 1 yes
    void note(const std::string& text) {
        if (noted.insert(text).second) notes.push_back(text);
    }
};
// The calling thread's run while a Start runs its steps (nullptr otherwise).
TransferRun* currentTransfer();
// The same while it has not been dropped (nullptr once a step dropped it).
TransferRun* liveTransfer();
// Makes `run` the calling thread's run while it lives.
class CurrentTransfer {
public:
    explicit CurrentTransfer(TransferRun& run);
    ~CurrentTransfer();
    CurrentTransfer(const CurrentTransfer&) = delete;
    CurrentTransfer& operator=(const CurrentTransfer&) = delete;

private:
    TransferRun* outer_;
};

// The close of a Start over its steps: nothing when a step dropped the run; a refused line is told
// ("<refusal>. Ingenting er overført."); the run's notes and the characters the file's code page
// lacks are put to the user first (either may stop it); then the unit writes file and marks, and a
// failure is told. `caption` heads every message.
rv::storage::ExportRun::Outcome finishTransfer(TransferRun& run, const char* caption);

// One invoice line as the postings take it.
struct JournalLine {
    int32_t journal = 0, invoice = 0, customer = 0, account = 0, department = 0;
    int64_t assignment = 0;
    int32_t date = 0, due = 0;
    std::string year, period;  // HIS.REGNSKAR, HIS.REGNPER as stored
    std::string vatCode;       // HIS.MVAKODE without trailing blanks, in upper case
    rv::Dec amount;            // HIS.BELOP
    rv::Dec rate;              // the VAT rate in percent
    rv::Dec gross() const;
};

struct Posting {
    enum Kind { Customer, Rounding, Ledger } kind = Customer;
    JournalLine line;  // the invoice's or group's last line; for the rounding posting the last line read
    rv::Dec amount;    // signed: the invoice total, the rounding total, the group total reversed
    rv::Dec total;     // customer: the invoice total before its rounding (its sign decides the side)
    bool vat = false;  // ledger: the VAT rate of the group's last line is not zero
    std::string kid;   // customer: the KID, "" for none
};

// The differences of the formats.
struct JournalRules {
    enum class Rounding {
        AtClose,     // when the invoice closes, after its zero test (a 0.40 invoice is written as 0)
        OnLastLine,  // on its last line, the zero test after it (a 0.40 invoice is not written)
    } rounding = Rounding::AtClose;
    bool zeroInvoices = false;      // an invoice of total zero is written too
    bool ledgerPerLine = false;     // one ledger posting per line, not per group
    bool skipZeroLines = false;     // a line of HIS.BELOP zero is neither posted nor marked
    bool kid = false;               // the customer posting carries the invoice's KID (made by the step's caller)
    int kidWidth = 0;               // the positions of its field, 0 any; a longer KID is left out (told), never cut
    // A ledger group is a run of lines of one journal and account; these break it further (the
    // accounting year and period, so that no posting lands in another line's period).
    bool groupByAssignment = false, groupByDepartment = false, groupByVatCode = false, groupByPeriod = false;
    bool invoiceByDepartment = false;  // a customer posting per invoice and run of one department
};

// The KID of a customer posting: of the invoice's last line, for the amount posted after the
// rounding (what the invoice asks to be paid, as its giro does).
using PostingKid = std::function<std::string(const JournalLine& line, const rv::Dec& toPay)>;

// The postings of a journal, the lines in their reading order. `roundingAccount` 0: no rounding.
// Each customer posting's KID is `kidOf`'s ("" without it).
std::vector<Posting> customerPostings(const JournalRules& rules, const std::vector<JournalLine>& lines,
                                      long roundingAccount, const PostingKid& kidOf = nullptr);
std::vector<Posting> ledgerPostings(const JournalRules& rules, const std::vector<JournalLine>& lines);

// What a format writes its postings with; the record buffer KUN holds the posting's customer (blank
// when there is none).
struct JournalFormat {
    const char* name;    // in warnings
    const char* system;  // the accounting system (OPL.REGNSYST) it exports to: the row of its KIDs
    JournalRules rules;
    const rv::storage::LineLayout* posting;
    void (*write)(rv::storage::LineBuilder& b, const Posting& p);
    const char* separators = "";  // characters a text must not hold (they become blanks)
    bool customerTexts = false;   // customer postings carry the customer's name and address
    const char* customerText = "";  // the progress window's line of the customer postings step
    const char* ledgerText = "";
    int estimate = 300;
};

// The formats by name ("Completo", "VismaGlobal", "Rubicon", "Navision", "DI", "FACTS").
const JournalFormat* journalFormat(const std::string& name);

// The steps into currentTransfer(); with rules.kid each customer posting's KID is `kidOf`'s.
void journalCustomerStep(const JournalFormat& format, const PostingKid& kidOf = nullptr);
void journalLedgerStep(const JournalFormat& format);

// A register step: the records of one table, each written by `write` and, when `tag` is given,
// tagged 1 at commit.
struct RegisterStep {
    enum class Source { Customers, Assignments, Counterparties } source;
    enum class Select {
        All,         // every record
        Ordinary,    // of an ordinary customer (status "Vanlig" or blank)
        Untagged,    // of an ordinary customer, not tagged 1 (with "Alle": every one, tagged again)
        UntaggedAny, // not tagged 1 (with "Alle": every one, tagged again), whatever its customer
    } select = Select::Ordinary;
    int order = -1;  // a key of the table, or record order (-1)
    const rv::storage::LineLayout* layout;
    void (*write)(rv::storage::LineBuilder& b);
    const char* separators = "";
    const char* text = "";
    int estimate = 1000;
    // A second line after each record's first (a counterparty's lawyer).
    const rv::storage::LineLayout* secondLayout = nullptr;
    void (*writeSecond)(rv::storage::LineBuilder& b) = nullptr;
    bool (*accept)() = nullptr;  // a further test of the record in its buffer (not written, not tagged)
    bool (*writes)() = nullptr;  // of an accepted record: whether it gets its line (it is tagged either way)
};
void registerStep(const RegisterStep& step);

// The progress window's options of the invoicing runs and picks ("Processing Records", 25 records a
// timer event, "0% Completed" ... "Process Completed"), `line` its text line, counted against
// `estimate`.
rv::report::RunOptions processOptions(const std::string& line, int64_t estimate);

// One step's records in its progress window ("Processing Records", 25 a tick, `estimate` for the
// percentage, `text` its line). False when the run is dropped: "Avbryt", or a read error (told
// with STANDARDWARNING 35 naming `table`).
bool walkRecords(TransferRun& run, const char* table, rv::report::RecordFeed feed, int estimate, const char* text = "");

// ---- what the writers share

// A stored text for a line: every character of the format's separators becomes a blank, and the
// run's warning names the record and the text.
std::string cleanText(std::string_view ansi);
// The firm record's switches.
bool departmentsInUse();  // OPL.BRUKAVD is "1"
long roundingAccount();   // OPL.KONTOAVR
int64_t wholeNumber(const rv::Dec& d);
// The invoice line in HIS is still to be sent: HIS.OVERFREGN is "Nei", case ignored.
bool lineUnsent();
bool lineSent();  // "Ja", case ignored
// Whether the lines of the journal sent before ("Ja") go again: asked once a run, only when it
// has such lines ("Journal 7 har 1 linje som er overført før.|Vil du sende den på nytt?"). Lines
// sent again keep their mark.
bool resendJournal(TransferRun& run);
// A text read as a number, 0 for one that is none.
int64_t storedNumber(std::string_view ansi);

}  // namespace rvfakt
