#pragma once
// RV-SELV, the tax-return program: its frame, the municipality and postal-place lists, each active
// customer's taxpayers (Seakart) and the generation of an income year's work register (Seaarkart)
// from them. Every window runs on a thread of its own; the frame starts them by name, so that a
// window of a later build is told as not available until it lands.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"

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

}  // namespace rvselv
