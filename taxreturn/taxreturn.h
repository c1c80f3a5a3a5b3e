#pragma once
// RV-SELV, the tax-return program: its frame, the municipality and postal-place lists, each active
// customer's taxpayers (Seakart) and the generation of an income year's work register (Seaarkart)
// from them. Every window runs on a thread of its own; the frame starts them by name, so that a
// window of a later build is told as not available until it lands.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rv::report {
class Report;
}
namespace rv::storage {
class View;
}

namespace rvselv {

inline constexpr int kStack = 25000;

// The start on the program's procedure thread: the frame's single-use hand-over of [RvSelv] (the
// user and the read-only right; refused: the start message and a halt with code 1), then SAMAIN.
void startProgram();

// The frame "Selvangivelselsadministrasjon " and the about window "Om".
void SAMAIN();
void OMSAWIN();

// The municipalities (TBL_KOMMUNE, with UPD_KOMM) and the choice of a postal place (TBLPOSTED):
// in select mode (GlobalRequest 4) the chosen row is left in the Kommune or POSTSTED buffer.
void TBL_KOMMUNE();
void UPD_KOMM();
void TBLPOSTED();

// The active customers (TBL_SA), one customer's taxpayers (FRM_KUNDE, also the customer delete)
// and the taxpayer form (UPDATESEAKART).
void TBL_SA();
void FRM_KUNDE();
void UPDATESEAKART();

// A postal number as the postal register writes it: four digits with leading zeros ("0150"); a
// number of more digits as it is.
std::string postalCode(long number);

// The deadline last entered in the generation window (or the deadline window of the yearly
// register) since the program started: the day number, 0 before any.
int32_t lastDeadline();
void setLastDeadline(int32_t day);

// The window "Genererer s/a": the year and the deadline; each OK starts GENERERSA on a thread of
// its own and leaves the window open.
void GENERERSAWIN();

// What a generation did. `failure`: 0, or the error that rolled its write back (nothing written).
struct Generated {
    long added = 0, refreshed = 0, skipped = 0;
    int failure = 0;
    bool cancelled = false;
};

// A taxpayer's row as the run read it, to be written into the year.
struct Taxpayer {
    int32_t customer = 0;
    rv::Dec municipality;  // SEA:SKKOMM
    std::string number, name, address, place, type;
    int32_t postal = 0;
};

// The run's reading: Seakart in the order its rows were stored, each active customer's row kept
// (a passive customer's, and one whose customer is missing, skipped and counted). Opens its
// tables itself on the calling thread.
class YearReading {
public:
    YearReading();
    ~YearReading();
    YearReading(const YearReading&) = delete;
    YearReading& operator=(const YearReading&) = delete;
    bool ok() const;           // the tables are open
    int64_t total() const;     // Seakart's rows when the run started
    // The next row: 0 (kept or skipped), 33 at the end, another code a read error.
    int next();
    const std::vector<Taxpayer>& kept() const { return kept_; }
    long skipped() const { return skipped_; }
    long read() const { return read_; }

private:
    struct Tables;
    Tables* t_;
    std::vector<Taxpayer> kept_;
    long skipped_ = 0, read_ = 0;
};

// The run's write: every row looked up again by (year, number) inside one transaction over
// Seaarkart, refreshed when found (deadline, finished date, signature and assignment reference
// kept) or added with the deadline; any failure rolls the whole write back. Counts into `out`.
void writeYear(int32_t year, int32_t deadline, const std::vector<Taxpayer>& rows, Generated& out);

// The whole run without a window (read, then write), on the calling thread.
Generated generateYear(int32_t year, int32_t deadline);

// The run with its progress window ("Processing Records"), then the closing message.
void GENERERSA(int32_t year, int32_t deadline);

// ---- the yearly register ----------------------------------------------------------------------------

// The window "Velg år....": each "&Start" a customer list of the year shown (TBL_SA_AAR) on a
// thread of its own; the window stays open.
void VELGAARWIN();
// The active customers for one year; a customer's rows of that year (also the customer delete);
// the row's form (changes and deletes: rows come from the generation only).
void TBL_SA_AAR(int32_t year);
void FRM_KUNDE_AAR();
void UPD_SEAAR();

// A deadline set on the rows of a year: those of the municipalities from..to (both included) and
// of the kind ("Alle": every kind), finished rows too.
struct DeadlineRun {
    int32_t deadline = 0, year = 0;
    long fromMunicipality = 1, toMunicipality = 9999;
    std::string kind = "Alle";
    // Whether the row in the Seaarkart buffer is one of the run's.
    bool takes() const;
    // The rows of `ids` read again inside one transaction, each still the run's given the new
    // deadline; 0, or the error that rolled every row back.
    int write(const std::vector<rv::Dec>& ids) const;
};

// The rows of a year in the order of SEAA:Key_Aar under the progress window ("Processing Records"
// with the text line `line`, rows read against `estimate`), each through `each` with the row in
// the buffer; true when every row was read (false after "Avbryt", or a read error: message 35).
bool eachRowOfYear(int32_t year, const std::string& line, int64_t estimate, const std::function<void()>& each);

// The window "Oppdaterer fristdato" (an empty deadline refused); each OK starts OPPDATERFRIST.
void FRISTWIN();
// The run: the rows read under the progress window ("Avbryt" changes nothing), the count asked,
// then all written or none (message 31).
void OPPDATERFRIST(const DeadlineRun& run);

// ---- the reports -------------------------------------------------------------------------------------

// The window "Rapporter": each "&Skriv" starts the report of the tab shown, with the values of that
// moment, on a thread of its own.
void RAPSAWIN();

// What a report is asked for (both bounds of each range included).
struct ReportValues {
    long customerFrom = 1, customerTo = 999999;
    long responsibleFrom = 1, responsibleTo = 9999;
    long municipalityFrom = 1, municipalityTo = 99999;
    int32_t year = 0;
    std::string kind = "Alle";  // or one kind of taxpayer
    std::string finished = "A";  // "A" all, "F" not finished, "K" finished
};

// The not-finished share of `total` in per cent, rounded half away from zero to two places (0.00
// for no rows).
rv::Dec notFinishedShare(int64_t notFinished, int64_t total);

// Rows counted as finished or not, with their shares: total 100 once a row is counted, the
// not-finished share as notFinishedShare gives it, the finished share 100 minus that.
struct ShareCounts {
    int32_t total = 0, open = 0, done = 0;
    rv::Dec totalShare = rv::Dec(0).withScale(2), openShare = rv::Dec(0).withScale(2), doneShare = rv::Dec(0).withScale(2);
    ShareCounts& add(bool finished);
};

// The yearly row in the Seaarkart buffer (its customer in KUNKART's, cleared when missing) as the
// year's report chooses it.
bool yearRowPasses(const ReportValues& s);
// The yearly row's address line: the address, three blanks, the postal number in four digits and
// the place, cut to 50 characters.
std::string addressLine();

// The fixed data per customer, and a year by municipality with its counts per municipality.
void RAPFASTESA(const ReportValues& s);
void RAPSAAR(const ReportValues& s);

// RAPSAAR's report as it lays it out: the report, the view of its rows (the customer and the
// municipality joined), the row test, and each accepted row's work (its counts, then its detail).
class YearOverview {
public:
    explicit YearOverview(const ReportValues& s);
    ~YearOverview();
    YearOverview(const YearOverview&) = delete;
    YearOverview& operator=(const YearOverview&) = delete;
    rv::report::Report& report();
    rv::storage::View& rows();
    bool passes() const;
    void row();

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
};

// The year's count under its progress window; `complete` false after "Avbryt" or a read error.
struct YearCount {
    ShareCounts counts;
    bool complete = false;
};
YearCount countYear(int32_t year);
// The count, then the status report only when the count is complete.
void BEREGNSA(int32_t year);
void RAPSATOTAL(int32_t year, const ShareCounts& counts);

}  // namespace rvselv
