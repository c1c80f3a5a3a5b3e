#pragma once
// The person window's transaction reports over TRAKART, each on the copy of the selection its run
// takes as it starts (at level 1 the user's own number):
// - RAPPERSONTRANS: one person's transactions with their long texts, then activity, activity-area
//   and person totals; RAPPERSONAKTIVITET one line per activity; RAPPERSONAKTOMRADE one line per
//   activity area. The columns follow KOLONNE through the coverage core (kit/coverage.h).
// - RAPPERSONSTATAKTIVITET and RAPPERSONSTATISTIKK ("Statistikk pr. ansatt"): a range of persons
//   in the year Aar, per person and customer one line per activity, or one per customer.
// The statistics reports narrow by dates only while "Utvalg fra/til dato" is ticked.

#include <functional>
#include <string>
#include <vector>

#include "data/forms/report_run.h"
#include "runtime/report/report.h"

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

// The transaction reports of one subject (a person, an assignment) over TRAKART at three levels:
// every transaction with its long text and the activity, area and subject totals; one line per
// activity; one line per activity area. What differs between the subjects is declared here; the
// columns follow KOLONNE through the coverage core, the related rows missing are cleared.
enum class TransactionLevel { Transaction, Activity, Area };
struct TransactionSubject {
    std::string title;
    std::function<void(rv::report::Band&)> heading;  // the page header's lines above the strip
    std::string secondColumn;                        // the column after the date ("Kunde", "Ansatt")
    bool stripOnlyLevel = false;                     // the levels without lines head only their first column
    std::function<void(rv::report::Band&, rv::report::Rect)> second;  // that column's field
    std::function<rv::report::Group&(rv::report::Report&)> group;     // the subject's group
    std::string totalText;                                            // its footer's text
    std::vector<rv::storage::TableRef> tables;                        // TRANTEXT added at the first level
    std::vector<rvforms::RelatedRow> related;                         // the row the second column reads
    std::function<void(rv::storage::View&)> rows;
    std::function<bool()> accepted;
};
void transactionReport(TransactionLevel level, const TransactionSubject& subject, const Selection& s);
// TYPE's text at the top right of the page.
std::string typeChoiceText(char type);

void RAPPERSONTRANS();
void RAPPERSONAKTIVITET();
void RAPPERSONAKTOMRADE();
void RAPPERSONSTATAKTIVITET();
void RAPPERSONSTATISTIKK();

// The rows each family reads, as a view over the thread's TRAKART (its buffer then holds the
// values the view seeks): one person's in TRA:KEY_L1 within the customer and area ranges; one
// year's in TRA:KEY_L13 within the period and person ranges.
void personRows(rv::storage::View& view, const Selection& s);
void statisticsRows(rv::storage::View& view, const Selection& s);

// Whether the thread's TRA row passes the accept rules of each family, in their order.
bool personRowAccepted(const Selection& s);
bool statisticsRowAccepted(const Selection& s);

}  // namespace rvrap
