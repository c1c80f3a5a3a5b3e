#pragma once
// Adding to a saved selection every customer, or every object, that meets a set of criteria: the
// criteria (one record for the process, reset each time the criteria window opens), the chosen
// object categories, and the two runs that walk the whole customer or object register with the
// progress window of the report run and write their lines with the one add-or-complete rule
// (core/lookups/selection_lines.h) in batches.
//
//   GLO.Utvalgshodenr = head;                // the selection the run adds to
//   rvtemplates::LEGGTILUTVLINJE();          // GlobalResponse 1: walked to the end; 2: cancelled
//                                            // or refused (a read-only user, another's selection)

#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"

namespace rvtemplates {

// The criteria of both runs, as the criteria window sets them.
struct SelectionCriteria {
    rv::Long KUNDENR_FRA, KUNDENR_TIL;               // customer numbers, both included
    rv::String<10> POSTNR_FRA_OBJ, POSTNR_TIL_OBJ;   // postcodes, both runs, compared byte by byte
    rv::String<1> ANSVARLIG_VALG;                    // "A" any responsible, "E" the one ANSVARLIG_NR
    rv::Long ANSVARLIG_NR;                           // (0 with none chosen: customers without one)
    rv::String<1> AKTIV_VALG;                        // "A" active customers only, "X" all
    rv::Short BRANSJENR_VALG, TYPENR_VALG;           // industry and customer type; 0 any
    rv::String<5> DISNR_VALG;                        // district; blank any
    rv::String<30> KAKU_VALG;                        // customer category; blank any
    rv::String<1> OBJEKT_ER_KUNDE;                   // "0" no test, "K" a customer's object, "I" no customer's
    rv::String<1> BRUK_OBA;                          // "A" no test, "K" every chosen category, "E" one of them

    // The values of a fresh opening: every active customer numbered 1 to 999999, every postcode
    // up to "ZZZZZZ", no other restriction.
    void reset();
};
extern SelectionCriteria UTVALG_KRITERIER_REC;

// The chosen object categories: in the order of their code, no name twice.
struct ChosenCategory {
    std::string OBA_NAVN;        // UTF-8, as the category's name
    std::string VALGT_OBA_SORT;  // the category's code (OBA:SORT), clipped
};
extern std::vector<ChosenCategory> VALGTE_KATEGORIER;
// Adds the category; false (nothing added) when one of that name is chosen already.
bool chooseCategory(const std::string& name, const std::string& code);

// The two runs on the selection GLO:Utvalgshodenr.
void LEGGTILUTVLINJE();
void LEGGTILUTVLINJE_OBJ();

}  // namespace rvtemplates
