#pragma once
// The experience archive's search: the criteria of one criteria window, the run's own result tables
// (TMP_OPP, TMP_DOK in a folder of the window's own) and the two runs that fill them.
//
//   ArchiveTables tables;             // kept by the window while it lives
//   ArchiveCriteria c;  c.reset(rv::today());
//   c.DOKUMENTBESKRIVELSE_FILTER = "AVTALE";
//   if (ERFA_DOK2_SRC(c)) ...          // TMP_DOK holds the hits; false: a failure was told
//
// Every criterion that is set must hold; a text blank or a number 0 is not used. The runs read the
// registers once, through the most selective key the criteria allow, and test every record read.

#include <cstdint>
#include <memory>

#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"

namespace rv::storage {
class PrivateTables;
}

namespace rvdocuments {

// One window's criteria (each window keeps its own). Options are "A" (any) or "F" (the person).
struct ArchiveCriteria {
    // The customer.
    rv::String<30> KUNDENAVN_FILTER;  // occurs in the customer's name
    rv::String<1> KUNDEANSV_FILTER = "A";
    long KUNDEANSV_NR = 0;
    rv::String<30> STIKKORD_KUNDE;  // a keyword the customer carries
    rv::Dec KUNTYPE_NR;
    long BRANSJE_NR = 0;
    rv::String<30> KATEGORI_KUNDE;  // a category the customer is linked to
    // The assignment.
    rv::String<30> OPPDRAGSNAVN_FILTER;  // occurs in the assignment's text
    rv::String<1> TESTFILTER = "A";
    long OPPANSV_NR = 0;
    rv::String<30> STIKKORD_OPPDRAG;
    rv::Dec Hovegruppe_nummer;
    rv::Dec UNDERGRUPPE_NR;      // used only with a main group
    rv::String<10> FSTIKKORD;  // occurs in one of the three free fields
    // The document.
    rv::String<1> DOKANSV_VALG = "A";
    long DOKANSV_NR = 0;
    rv::String<30> STIKKORD_DOK;
    rv::String<30> DOKUMENTBESKRIVELSE_FILTER;  // occurs in the description
    rv::String<3> ARKIVKODE;
    long DOKDATOFRA_FILTER = 0, DOKDATOTIL_FILTER = 0;  // day numbers, both inclusive
    long MAX_VIS = 0;                                   // the hits at most (0: all)

    // The values of a window's opening: nothing set, the options "A", the dates the last 365 days
    // to `today`; the three responsible persons stay.
    void reset(int32_t today);
};

// The calling thread's TMP_OPP and TMP_DOK while this lives: in a folder of their own, so that two
// criteria windows, or two stations of one user, never see each other's results; gone with it.
class ArchiveTables {
public:
    ArchiveTables();
    ~ArchiveTables();
    ArchiveTables(const ArchiveTables&) = delete;
    ArchiveTables& operator=(const ArchiveTables&) = delete;
    bool ok() const;

private:
    std::unique_ptr<rv::storage::PrivateTables> own_;
};

// The runs, on the thread of an ArchiveTables, with their progress window ("Danner
// erfaringsgrunnlag"): the table made anew, filled with the hits (assignment numbers; document
// counters and dates) and its keys built. False when the table could not be made, filled or its
// keys built: told ("Søket kunne ikke fullføres"), and no result list is to open.
bool ERFA_OPP2_SRC(const ArchiveCriteria& c);
bool ERFA_DOK2_SRC(const ArchiveCriteria& c);

// The last day number of the runtime (31 December 9999).
inline constexpr long kLastDay = 2994626;

}  // namespace rvdocuments
