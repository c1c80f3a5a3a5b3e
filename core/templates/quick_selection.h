#pragma once
// The quick selection of one assignment's parties: the choices of its window (one set for the
// program's run), the run's own table of parties (Hutvalg, in a folder of the run's own), the four
// builders that fill it and the three outputs made from it (merge file, clipboard, labels).
//
//   QuickTable table;                                   // the thread's Hutvalg, empty, its own
//   QuickAssignment a;
//   if (!readQuickAssignment(number, a)) ...            // the assignment is gone
//   runQuickSelection(a, choices, file, mergeCodePage()); // builders, then outputs, in their order

#include <memory>
#include <string>

#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"
#include "runtime/report/run.h"
#include "runtime/storage/lineformat.h"

namespace rv::storage {
class PrivateTables;
}

namespace rvtemplates {

// The choices of the quick-selection window, each on when "1".
struct QuickChoices {
    // The parties: the assignment's customer, its further customers ("Part"), its counterparties
    // ("Motpart") and their lawyers ("Motparts advokat"), the objects linked to it ("Andre objekter")
    // in the role chosen (id 0: every role).
    rv::String<1> customer, parties, counterparties, lawyers, objects;
    rv::String<30> roleName;
    rv::Short roleId;
    // The outputs.
    rv::String<1> mergeFile, mailList, addressList, labels;
    // The items of the address list, in its order: "Nr " and "Navn " + the assignment term, then
    // "Navn", "Person", "Adresse 1", "Adresse 2", "Adresse 3", "Postnr", "Poststed", "Telefon",
    // "Telefaks", "E-post".
    rv::String<1> number, assignmentName, name, person, address1, address2, address3, postcode, place, phone, fax, email;

    // The values of the program's start: no party, no output, the address items name to place.
    void reset();
};
extern QuickChoices HUTVALG_VALG;

// The assignment of a run: its number, the first 35 characters of its name, its customer.
struct QuickAssignment {
    rv::Dec number;
    rv::String<35> name;
    long customer = 0;
};
// The assignment of that number from OPPDRAG; false when there is none.
bool readQuickAssignment(const rv::Dec& number, QuickAssignment& out);

// The calling thread's Hutvalg while a QuickTable lives: created empty in a folder of its own, so
// that two quick selections (two windows, or two stations of one user) never share rows; closed
// and removed with its folder at the end, whatever the run's outcome.
class QuickTable {
public:
    QuickTable();
    ~QuickTable();
    QuickTable(const QuickTable&) = delete;
    QuickTable& operator=(const QuickTable&) = delete;
    bool ok() const { return ok_; }

private:
    std::unique_ptr<rv::storage::PrivateTables> own_;
    bool ok_ = false;
};

// The builders, each a batch run ("Processing Records") adding its rows to the thread's Hutvalg;
// each does nothing while its choices are off. "Avbryt" keeps the rows added.
rv::report::RunOutcome DANN_HUT_KUNDE(const QuickAssignment& a, const QuickChoices& c);
rv::report::RunOutcome DANN_HUT_MOTPART(const QuickAssignment& a, const QuickChoices& c);
rv::report::RunOutcome DANN_HUT_KUNDER_OVRIGE(const QuickAssignment& a, const QuickChoices& c);
rv::report::RunOutcome DANN_HUT_ANDRE_OBJEKTER(const QuickAssignment& a, const QuickChoices& c);

// The outputs over the rows in name order (equal names in the order added), each a batch run
// counted against the rows: the merge file `fileName` (the header and the lines written as one
// file at the end of its run, replacing the file whole), the address list or the e-mail list on the clipboard (replaced at the
// end, also of a cancelled run), and the address labels three across in the print preview.
void DANN_FLETTEFIL(const QuickChoices& c, const std::string& fileName, rv::storage::CodePage codePage);
void DANN_HUT_UTKLIPPSTAVLE(const QuickChoices& c);
void UTVRAP1(const QuickChoices& c);

// The whole run of the window's OK: the four builders, then the three outputs.
void runQuickSelection(const QuickAssignment& a, const QuickChoices& c, const std::string& fileName, rv::storage::CodePage codePage);

}  // namespace rvtemplates
