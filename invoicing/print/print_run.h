#pragma once
// One invoice print run: the person's drafts (HODEKART heads with their LINJEKAR lines) laid out in
// the firm's form type (OPL.BLANKETTTYPE) with the giro part and KID, shown in the preview. Every
// value the run depends on beside the firm record and the person's settings is a parameter of the
// run, so a proof print and an invoice run on two threads never see each other's values.
//
//   PrintRun run;
//   run.proof = true;                    // "KLADD" in place of the numbers
//   run.draft = 5;                       // only draft 5 (0: every draft)
//   PrintResult r = printInvoices(run);
//   if (!r.error.empty()) ...            // refused: nothing was printed
//   for (const PrintedDraft& d : r.drafts) ... d.invoice, d.fingerprint
//
// The run writes to no table. A run refuses (error set, nothing printed, the user told) when the
// form type names no layout, or when a payee company is chosen whose Factor row is missing. Heads
// without lines print nothing and are listed in `skipped`.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/report/page.h"

namespace rvfakt::print {

// The four layouts, one per form style.
enum class Layout { None, Fortrykk, Logo, Spesial, SpesLogo };

// The layout of a form type: the whole value, trailing blanks ignored ("Med logo+1" is Logo);
// None for any other value.
Layout layoutFor(std::string_view formType);
// The procedure name of a layout ("FAKTURA_LOGO"), "" for None.
const char* layoutName(Layout layout);
// Pre-printed paper: "Med fortrykk" and "Med fortrykk+1".
bool preprinted(std::string_view formType);

// The values of one run.
struct PrintRun {
    long draft = 0;        // 0: every draft of the person; else the HOD.ORDRE of the one to print
    bool proof = false;    // proof print: the invoice number reads "KLADD"
    std::string account;   // the giro account (13 characters)
    std::string ourRef;    // "Vår ref" (45)
    bool responsible = false;  // "Opp Ansv": the assignment's responsible employee as "v/" line
    std::string clientMark;    // the client-account mark (15), printed unchanged
    long payee = 0;        // the payee company (FAC.ID) chosen under "Bet.mottaker", 0 none
    std::string easyKid;   // the KID switch: "Ja", "Nei" or blank (blank counts as "Nei")
    // The number the first invoice gets, the next ones counting up in draft-number order; 0 takes
    // the last number in use (the person's series or GLOP.F's OPL.SISTEFAKTNR) plus one. Ignored by
    // a proof print.
    long firstNumber = 0;
    // The form type; empty takes GLOP.F's OPL.BLANKETTTYPE.
    std::string formType;
};

// What the run printed for one draft.
struct PrintedDraft {
    long draft = 0;           // HOD.ORDRE
    long invoice = 0;         // the invoice number printed (0 in a proof print)
    std::string fingerprint;  // draftFingerprint(draft) as it was when printed
    rv::Dec total;            // the invoice total printed (after rounding)
    std::string kid;          // the KID printed ("" none)
};

enum class PrintOutcome {
    Printed,    // the pages were made and shown (whether or not the user printed them)
    Nothing,    // no draft with lines: no preview, no message
    Cancelled,  // "Avbryt" in the progress window
    Refused,    // `error` tells why; nothing was made
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Nothing;
    std::vector<PrintedDraft> drafts;  // in the order printed
    std::vector<long> skipped;         // heads without lines
    std::string error;                 // why the run was refused ("" otherwise)
    std::vector<std::string> warnings; // told after the run (a KID that does not fit, ...)
    bool sentToPrinter = false;        // the user printed from the preview
    rv::report::Document document;     // the pages made
};

// The run with its progress window and preview, on the calling (procedure) thread; a refusal and
// the warnings are told in message boxes.
PrintResult printInvoices(const PrintRun& run);

// The pages only, without progress window, preview or messages (tests, benchmark).
PrintResult layOutInvoices(const PrintRun& run);

// The KID switch as the firm's settings give it: "Ja" when OPL.EASYKID is "1", or with the
// employee series (OPL.ANSATTSERIE "1") the invoicing person's ANS.ANSEAKID; else "Nei".
std::string kidSwitch();

// A proof print ("KLADD") of one draft (0: every draft) with its preview, as the draft browse
// makes it.
PrintResult proofPrint(long draft);

// A fingerprint of the draft's head and lines as they are in the person's work tables now (read
// on the calling thread): the same text as long as neither head nor any line changed; "" when the
// draft does not exist.
std::string draftFingerprint(long draft);

}  // namespace rvfakt::print
