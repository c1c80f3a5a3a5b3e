/*
 * Lays out one printed line from the totals, journal range and file name of an export run, under a
 * header of column captions and above a footer with the page number. transferReport copies the
 * values into typed locals, binds the band's fields to them, prints the detail band once and hands
 * back the finished document; it reads no clock and shows nothing itself. printTransferReport
 * supplies today's date and the current clock and passes the result to the preview.
 */
#include "invoicing/factoring/transfer_report.h"

#include "invoicing/factoring/factoring_file.h"
#include "runtime/base/dates.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/report/preview.h"
#include "runtime/report/report.h"

namespace rvfakt {

using namespace rv::report;

Document transferReport(const FactoringValues& run, const std::string& fileName, long date, long clock) {
    rv::Long day = static_cast<int32_t>(date);
    rv::Long time = static_cast<int32_t>(clock);
    rv::Decimal<15, 2> invoices = run.invoiceSum, credits = run.creditSum;
    rv::Long from = static_cast<int32_t>(run.fromJournal), to = static_cast<int32_t>(run.toJournal);
    rv::String<35> file = fileName;

    Report r(kA4);
    r.title("Rapport over overføringer DNB Factoring");
    r.font({"Arial", 10}).area({mm(10), mm(30), mm(190), mm(240)});
    // The captions start at the same offsets as the fields of the detail band (0, 22, 38, 68, 100
    // and 124 mm), so a column moved in one band has to be moved in the other too.
    Band& head = r.pageHeader({mm(10), mm(10), mm(190), mm(20)});
    head.label("Rapport over overføringer DNB Factoring", {0, mm(1), mm(120), mm(6)}).size(12).bold();
    head.label("Dato", {0, mm(12), 0, 0});
    head.label("Tid", {mm(22), mm(12), 0, 0});
    head.label("Sum fakturaer", {mm(38), mm(12), 0, 0});
    head.label("Sum kreditnotaer", {mm(68), mm(12), 0, 0});
    head.label("Journaler", {mm(100), mm(12), 0, 0});
    head.label("Filnavn", {mm(124), mm(12), 0, 0});
    head.line({0, mm(18), mm(190), 0});
    Band& line = r.detail(mm(6));
    line.field(day, "@d6", {0, mm(1), mm(20), mm(5)});
    line.field(time, "@t1", {mm(22), mm(1), mm(14), mm(5)});
    line.field(invoices, "@n9.2", {mm(38), mm(1), mm(26), mm(5)}).bold().right();
    line.field(credits, "@n9.2", {mm(68), mm(1), mm(26), mm(5)}).bold().right();
    line.field(from, "@n_4.0", {mm(100), mm(1), mm(9), mm(5)}).right();
    line.label("-", {mm(110), mm(1), mm(2), mm(5)});
    line.field(to, "@n_4.0", {mm(112), mm(1), mm(9), mm(5)}).right();
    line.field(file, "@s35", {mm(124), mm(1), mm(66), mm(5)});
    Band& foot = r.pageFooter({mm(10), mm(275), mm(190), mm(8)});
    foot.label("Side", {mm(160), mm(1), 0, 0});
    foot.pageNumber({mm(170), mm(1), mm(15), mm(5)}, "@n_4.0");
    r.print(line);
    r.end();
    return r.document();
}

void printTransferReport(const FactoringValues& run, const std::string& fileName) {
    preview(transferReport(run, fileName, rv::today(), rv::clockNow()));
}

}  // namespace rvfakt
