#pragma once
// The checks of an invoice run, on the person's drafts; neither changes data.
//   SJEKKFORDELING ("&Start utskrift"): every line with a distribution is fully distributed.
//   PRO_SjekkOp ("&Oppdater"): no transaction behind an invoice (not a credit note) carries an
//   invoice number already; a reference, line or head that cannot be read is a finding too.
// Posting checks the transactions again inside its transaction (posting.h).

#include <string>

namespace rvfakt::posting {

enum class CheckResult { Passed, Found, Cancelled };

// With its progress window "Processing Records"; a mismatch is told ("ADVARSEL!"). "Avbryt"
// gives Cancelled: nothing is printed.
CheckResult SJEKKFORDELING();
// Without windows: the first line whose distribution does not add up, as the message ("" none).
std::string distributionMismatch();

// With its window "Kontroll av fakturaposter"; a finding is told ("STOPP"). Found or Passed.
CheckResult PRO_SjekkOp();
// Without windows: the finding as the message ("" none), and the references read into `count`.
std::string doubleInvoicing(long* count = nullptr);

// The heads without lines, as the message that refuses the print ("" none): such a head prints
// nothing but would take an invoice number when posted.
std::string headsWithoutLines();

}  // namespace rvfakt::posting
