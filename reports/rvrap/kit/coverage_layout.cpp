/*
 * Places a coverage line's values, headings and group sums in four columns, with heading, detail
 * and sum bands aligned through the same positions. The bands refer to the caller's line, which
 * must outlive the report and be refilled before each print.
 */
#include "reports/rvrap/kit/coverage_layout.h"

namespace rvrap::kit {

using rv::report::Band;

std::string typeHeading(char type) {
    return type == 'B' ? "Både mengde og timer" : type == 'M' ? "Bare mengde" : type == 'T' ? "Bare timer" : "";
}

void valueHeadings(Band& h, int y, const CoverageLine& line) {
    const auto heading = [&](const std::string CoverageLine::*text, int x) {
        // The closure holds the line by reference and fetches the text when called, so the heading
        // follows the line's mode at that moment.
        h.computed([&line, text] { return line.*text; }, {x, y, kColW, 0}).right().bold();
    };
    heading(&CoverageLine::DBELOPTXT, kCol1);
    heading(&CoverageLine::SELVKOSTTXT, kCol2);
    heading(&CoverageLine::MENGDERTXT, kCol2);
    heading(&CoverageLine::BIDRAGTXT, kCol3);
    heading(&CoverageLine::TIMERTXT, kCol3);
    heading(&CoverageLine::DEKNINGSGRADTXT, kCol4);
    heading(&CoverageLine::BELOPTXT, kCol4);
}

void lineValues(Band& d, int y, CoverageLine& line) {
    d.field(line.DBELOP, kAmount, {kCol1, y, kColW, 0}).right();
    d.field(line.SELVKOST, kSigned, {kCol2, y, kColW, 0}).right();
    // Can share SELVKOST's column because coverLine clears the quantity in mode 'D' and leaves the
    // cost 0 in the others, and a zero prints blank.
    d.field(line.MENGDER, kQuantity, {kCol2, y, kColW, 0}).right();
    d.field(line.BIDRAG, kSigned, {kCol3, y, kColW, 0}).right();
    d.field(line.TIMER, kQuantity, {kCol3, y, kColW, 0}).right();
    d.field(line.BELOP, kAmount, {kCol4, y, kColW, 0}).right();
    d.field(line.TRANSDG, kRatio, {kCol4, y, kColW, 0}).right();
}

void sumValues(rv::report::Report& report, Band& b, int y, const rv::report::Group* reset, CoverageLine& line, rv::Dec& ratio) {
    b.total(report.sum(line.DBELOP, reset), kAmount, {kCol1, y, kColW, 0}).right();
    b.total(report.sum(line.SELVKOST, reset), kSigned, {kCol2, y, kColW, 0}).right();
    b.total(report.sum(line.MENGDER, reset), kQuantity, {kCol2, y, kColW, 0}).right();
    b.total(report.sum(line.BIDRAG, reset), kSigned, {kCol3, y, kColW, 0}).right();
    b.total(report.sum(line.TIMER, reset), kQuantity, {kCol3, y, kColW, 0}).right();
    b.total(report.sum(line.BELOP, reset), kAmount, {kCol4, y, kColW, 0}).right();
    // A ratio cannot be summed from the lines, so the caller keeps the group's own up to date for
    // when this band prints.
    b.field(ratio, kRatio, {kCol4, y, kColW, 0}).right();
}

}  // namespace rvrap::kit
