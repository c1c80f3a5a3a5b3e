/*
 * Holds the geometry of the four invoice layouts as constant tables. layoutSpec gives the values
 * that apply to a layout as a whole, partRows gives the font and position of each printed part,
 * and cellOf picks one part's cell for one layout. Both tables use the same layout order
 * (Fortrykk, Logo, Spesial, SpesLogo) and are indexed by it, so a change of order has to be made
 * in all three functions together.
 */
#include "invoicing/print/layouts.h"

namespace rvfakt::print {

namespace {

using rv::report::Font;

// Stands in a column where the layout lacks the part, as HeadLineNo does in Spesial and SpesLogo.
// It is also what cellOf returns for a part without a row.
constexpr Cell none{};
// Gives a position only. The other fields keep the defaults of Cell, so the cell states no size or
// style of its own.
constexpr Cell at(int x, int y) { return Cell{x, y}; }
// For a part whose text differs from its row's font in one layout. Width and height are 0.
// SenderAddress1 in Logo states size 6 and leaves the style open, while SenderName also passes
// kPlain because its row is bold.
constexpr Cell sized(int x, int y, int size, int style = -1) { return Cell{x, y, 0, 0, size, style}; }
// Used for frames, for the logo's area and, with height 0, for the rule at the totals. The heading
// box runs from 177 to 177 + 7510 = 7687.
constexpr Cell boxed(int x, int y, int w, int h) { return Cell{x, y, w, h}; }
// For text that is aligned within a width, mostly numbers. In LineAmount 6948 + 719, 6979 + 688
// and 7010 + 657 all end at 7667, so a changed x needs the opposite change in w to keep the right
// edge.
constexpr Cell wide(int x, int y, int w) { return Cell{x, y, w, 0}; }

// Gives a row's own font, not bold unless asked for. A layout that needs something else overrides
// it in its cell with sized, as Title does for Spesial.
Font arial(int size, bool bold = false) { return Font{"Arial", size, bold, false}; }
// Used by the five parts of the OCR line and nowhere else. None of their cells states another size
// or style, so the line is specified with the same face and size in all four layouts.
Font ocr() { return Font{"OCR-B-10 BT", 12, false, false}; }

// Values for the style argument of sized. kPlain is 0 and so differs from the default -1: 0 asks
// for plain text even in a bold row, while -1 names no style.
constexpr int kBold = 1, kPlain = 0, kBoldItalic = 3;

}  // namespace

// The array is built once and the returned reference stays valid for the rest of the program, so a
// caller may keep it.
const LayoutSpec& layoutSpec(Layout layout) {
    // The last two values go together with cells in partRows. The flag is true in just the two
    // layouts that have a Logo cell, and the number before it is non-zero (229 and 188) in just
    // the two that have GroupAssignment and GroupText cells. When a layout gains or loses such a
    // part, look at both tables.
    static const LayoutSpec specs[] = {
        {Layout::Fortrykk, {83, 104, 7854, 2688}, 2802, 7958, 2781, 219, 5646, 8135, 0, false},
        {Layout::Logo, {83, 104, 7854, 2688}, 2802, 7958, 2729, 177, 5552, 8135, 0, true},
        {Layout::Spesial, {83, 104, 7948, 2688}, 2802, 7958, 2688, 219, 5500, 8135, 229, false},
        {Layout::SpesLogo, {83, 104, 7854, 2688}, 2802, 7958, 2708, 219, 5531, 8135, 188, true},
    };
    // Chooses by position; the Layout stored first in each row is not compared. A row inserted or
    // moved in the array without a change here would hand out another layout's measures.
    switch (layout) {
        case Layout::Logo: return specs[1];
        case Layout::Spesial: return specs[2];
        case Layout::SpesLogo: return specs[3];
        // Fortrykk lands here, as would a value outside the four. cellOf falls back to column 0 in
        // the same way, so measures and cells still belong together.
        default: return specs[0];
    }
}

// One row per part: its font, then four cells in layout order. Vertical positions start over in
// each section: the header's reach 2448, the detail cells have y 0 and the footer begins near 0
// again, so a y means nothing without its section. In Fortrykk and Logo the assignment has a cell
// on the line (LineAssignment); in Spesial and SpesLogo that cell is `none` and GroupAssignment
// has one instead.
const std::vector<PartRow>& partRows() {
    // Built on the first call and shared by later ones. A new part needs all four cells, with
    // `none` where a layout lacks it, because cellOf indexes them with 0 to 3 and makes no check
    // of its own.
    static const std::vector<PartRow> rows{
        // Page header.
        {Part::Logo, arial(10), {none, boxed(156, 156, 4200, 840), none, boxed(156, 156, 4200, 840)}},
        {Part::Title, arial(18, true), {at(5750, 177), at(5208, 94), sized(5750, 177, 18, kBoldItalic), at(5208, 94)}},
        {Part::SenderName, arial(16, true),
         {at(438, 188), sized(5208, 406, 8, kPlain), sized(358, 192, 16, kBoldItalic), sized(5208, 406, 8, kPlain)}},
        {Part::SenderAddress1, arial(9), {at(438, 469), sized(5208, 521, 6), at(438, 469), sized(5208, 542, 6)}},
        {Part::SenderAddress2, arial(9), {at(438, 635), sized(5208, 615, 6), at(438, 635), sized(5208, 635, 6)}},
        {Part::SenderPostCode, arial(10), {at(438, 802), sized(5208, 719, 6), at(427, 802), sized(5208, 750, 6)}},
        {Part::SenderPlace, arial(10), {at(865, 802), sized(5417, 719, 6), at(865, 802), sized(5417, 750, 6)}},
        {Part::OrgNo, arial(8), {at(4375, 677), sized(5208, 865, 6), at(4510, 677), sized(5208, 885, 6)}},
        {Part::Phone, arial(8), {at(4365, 833), sized(5208, 979, 6), at(4510, 833), sized(5208, 979, 6)}},
        {Part::Fax, arial(8), {at(4365, 1000), sized(5208, 1094, 6), at(4510, 990), sized(5208, 1073, 6)}},
        {Part::DataBox, arial(10),
         {boxed(4365, 1229, 3302, 521), boxed(4458, 1240, 3260, 521), boxed(4510, 1198, 3135, 521),
          boxed(4469, 1240, 3156, 573)}},
        {Part::InvoiceNoLabel, arial(10, true), {at(4469, 1302), at(4583, 1344), at(4719, 1292), at(4750, 1333)}},
        {Part::InvoiceNo, arial(10, true), {at(4646, 1510), at(4740, 1531), at(4906, 1469), at(4938, 1510)}},
        {Part::CustomerNoLabel, arial(10, true), {at(5240, 1302), at(5344, 1344), none, none}},
        {Part::CustomerNo, arial(10, true), {at(5260, 1510), at(5344, 1531), at(615, 1146), at(823, 1292)}},
        {Part::DateLabel, arial(10, true), {at(6333, 1302), at(6417, 1344), at(6073, 1292), at(6083, 1333)}},
        {Part::Date, arial(10, true), {at(5896, 1510), at(5990, 1531), at(5635, 1469), at(5646, 1510)}},
        {Part::DueLabel, arial(10, true), {at(6740, 1302), at(6813, 1344), at(6760, 1292), at(6688, 1333)}},
        {Part::Due, arial(10, true), {at(6792, 1510), at(6875, 1531), at(6771, 1469), at(6729, 1510)}},
        {Part::CustomerName, arial(10, true), {at(573, 1302), at(583, 1354), at(615, 1302), at(833, 1458)}},
        {Part::CustomerAddress1, arial(10, true), {at(563, 1458), at(573, 1510), at(625, 1490), at(833, 1615)}},
        {Part::CustomerAddress2, arial(10, true), {at(563, 1615), at(573, 1656), at(615, 1656), at(833, 1771)}},
        {Part::CustomerPost, arial(10, true), {at(573, 1771), at(563, 1823), at(615, 1813), at(823, 1948)}},
        {Part::AttnLabel, arial(10, true), {at(563, 1969), at(563, 1990), at(615, 1979), at(823, 2125)}},
        {Part::Attn, arial(10, true), {at(948, 1969), at(948, 1990), at(969, 1979), at(1208, 2125)}},
        {Part::Reference, arial(9, true), {at(4365, 1771), at(4458, 1823), at(4510, 1823), at(4469, 1844)}},
        {Part::RemarkLabel, arial(10, true), {at(3656, 1938), at(3708, 1979), at(3875, 2010), at(3750, 2031)}},
        {Part::Remark, arial(10, true), {at(4365, 1938), at(4458, 1979), at(4510, 2010), at(4469, 2031)}},
        {Part::Remark2, arial(10, true), {at(4365, 2135), at(4458, 2177), at(4510, 2167), at(4469, 2198)}},
        {Part::HeadingBox, arial(10),
         {boxed(177, 2417, 7510, 240), boxed(177, 2417, 7510, 240), boxed(177, 2417, 7510, 240),
          boxed(177, 2417, 7510, 240)}},
        // The headings stand inside their box (177 to 7687): the assignment's, given at 104 in the
        // first two, at the box's left plus its margin.
        {Part::HeadAssignment, arial(10, true),
         {at(198, 2448), at(198, 2448), sized(313, 2448, 10, kPlain), at(344, 2448)}},
        {Part::HeadLineNo, arial(10, true), {at(1115, 2448), at(1292, 2448), none, none}},
        {Part::HeadText, arial(10, true),
         {at(1729, 2448), at(1725, 2448), sized(1281, 2448, 10, kPlain), at(1281, 2448)}},
        {Part::HeadVat, arial(10, true), {at(6600, 2448), at(6600, 2448), sized(6600, 2448, 10, kPlain), at(6600, 2448)}},
        {Part::HeadAmount, arial(10, true),
         {at(7250, 2448), at(7250, 2448), sized(7250, 2448, 10, kPlain), at(7250, 2448)}},
        // Detail: numbers right-aligned in their boxes.
        {Part::LineAssignment, arial(8), {at(167, 0), at(167, 0), none, none}},
        {Part::LineItem, arial(8), {wide(885, 0, 800), wide(938, 0, 700), wide(469, 0, 800), wide(469, 0, 800)}},
        {Part::LineText, arial(8), {at(1719, 0), at(1698, 0), at(1354, 0), at(1354, 0)}},
        {Part::LineUnit, arial(8), {at(4448, 0), at(4479, 0), at(4479, 0), at(4521, 0)}},
        {Part::LineQuantity, arial(8), {wide(4781, 0, 650), wide(4792, 0, 650), wide(4854, 0, 650), wide(4865, 0, 650)}},
        {Part::LineRate, arial(8), {wide(5500, 0, 780), wide(5521, 0, 780), wide(5573, 0, 700), wide(5583, 0, 700)}},
        {Part::LineDiscount, arial(8), {wide(6323, 0, 300), wide(6323, 0, 310), wide(6292, 0, 320), wide(6313, 0, 350)}},
        {Part::LineVat, arial(8), {wide(6646, 0, 280), wide(6656, 0, 300), wide(6635, 0, 320), wide(6688, 0, 300)}},
        // The amount right-aligned at the heading box's right less its margin (7667), under "Beløp".
        {Part::LineAmount, arial(8), {wide(6948, 0, 719), wide(6979, 0, 688), wide(6979, 0, 688), wide(7010, 0, 657)}},
        {Part::GroupAssignment, arial(9, true), {none, none, at(438, 0), at(417, 0)}},
        {Part::GroupText, arial(9, true), {none, none, at(1354, 0), at(1354, 0)}},
        // Footer: closing lines and totals.
        {Part::Closing1, arial(9), {at(188, 0), at(260, 31), at(313, 52), at(313, 42)}},
        {Part::Closing2, arial(9), {at(198, 146), at(260, 208), at(313, 229), at(313, 219)}},
        {Part::Closing3, arial(9), {at(188, 313), at(260, 365), at(313, 427), at(313, 385)}},
        {Part::TotalsRule, arial(10), {boxed(188, 510, 7675, 0), boxed(188, 615, 7675, 0), boxed(188, 677, 7675, 0),
                                       boxed(188, 625, 7675, 0)}},
        {Part::FreeLabel, arial(8), {at(1323, 552), at(1354, 656), at(1354, 729), at(1354, 677)}},
        {Part::BaseLabel, arial(8), {at(2521, 552), at(2552, 656), at(2552, 729), at(2552, 677)}},
        {Part::VatLabel, arial(8), {at(4323, 552), at(4354, 656), at(4354, 729), at(4354, 677)}},
        {Part::RoundingLabel, arial(8), {at(5094, 552), at(5125, 656), at(5125, 729), at(5125, 677)}},
        {Part::TotalLabel, arial(10, true), {at(7396, 552), at(7427, 656), at(7427, 729), at(7427, 677)}},
        {Part::Free, arial(8), {wide(979, 740, 900), wide(1010, 844, 900), wide(1010, 917, 900), wide(1010, 865, 900)}},
        {Part::Base, arial(8), {wide(2250, 740, 900), wide(2281, 844, 900), wide(2281, 917, 900), wide(2281, 865, 900)}},
        {Part::Vat, arial(8), {wide(3740, 740, 900), wide(3771, 844, 900), wide(3771, 917, 900), wide(3771, 865, 900)}},
        {Part::Rounding, arial(8), {wide(5167, 740, 600), wide(5198, 844, 600), wide(5198, 917, 600), wide(5198, 865, 600)}},
        {Part::Total, arial(10, true),
         {wide(6740, 792, 1100), wide(6771, 896, 1100), wide(6771, 969, 1100), wide(6771, 917, 1100)}},
        {Part::Forts, arial(10), {at(6260, 563), at(6292, 667), at(6292, 740), at(6292, 688)}},
        // Footer: the giro part.
        {Part::GiroSender, arial(7),
         {wide(1573, 1427, 2483), wide(1604, 1531, 2483), wide(1604, 1604, 2483), wide(1604, 1552, 2483)}},
        {Part::GiroAccount, arial(7), {at(313, 1719), at(344, 1823), at(344, 1896), at(344, 1844)}},
        {Part::GiroTotal, arial(10),
         {wide(3490, 1781, 1000), wide(3396, 1854, 1000), wide(3396, 1927, 1000), wide(3396, 1865, 1000)}},
        {Part::GiroOverriding, arial(10),
         {wide(3448, 1771, 1000), wide(3354, 1865, 1000), wide(3271, 1917, 1000), wide(3208, 1844, 1000)}},
        {Part::GiroKidSmall, arial(7),
         {wide(292, 1865, 1563), wide(313, 1979, 1563), wide(323, 2042, 1563), wide(323, 1990, 1563)}},
        {Part::GiroDue, arial(10), {at(6500, 2271), at(6531, 2271), at(6531, 2344), at(6531, 2344)}},
        {Part::GiroNota, arial(10), {at(313, 2365), at(333, 2365), at(333, 2438), at(333, 2438)}},
        {Part::GiroInvoiceNo, arial(10), {at(1563, 2365), at(1563, 2365), at(1563, 2438), at(1563, 2448)}},
        {Part::GiroOf, arial(10), {at(2083, 2365), at(2083, 2365), at(2083, 2438), at(2083, 2448)}},
        {Part::GiroDate, arial(10), {at(2292, 2365), at(2292, 2365), at(2292, 2438), at(2292, 2448)}},
        {Part::ClientMark, arial(10), {at(302, 2521), at(333, 2521), at(333, 2604), at(333, 2594)}},
        {Part::PaymentInfo1, arial(10), {at(302, 2667), at(333, 2677), at(333, 2771), at(333, 2740)}},
        {Part::PaymentInfo2, arial(10), {at(302, 2813), at(333, 2844), at(333, 2917), at(333, 2875)}},
        {Part::PayerNo, arial(10, true), {at(646, 3521), at(667, 3521), at(677, 3594), at(677, 3490)}},
        {Part::PayerName, arial(10, true), {at(646, 3677), at(677, 3677), at(677, 3750), at(677, 3646)}},
        {Part::PayerAddress1, arial(10, true), {at(635, 3844), at(677, 3833), at(677, 3906), at(677, 3833)}},
        {Part::PayerAddress2, arial(10, true), {at(635, 4000), at(677, 3990), at(677, 4063), at(677, 4010)}},
        {Part::PayerPostCode, arial(10, true), {at(635, 4188), at(667, 4188), at(667, 4260), at(677, 4260)}},
        {Part::PayerPlace, arial(10, true), {at(1115, 4188), at(1146, 4188), at(1146, 4271), at(1146, 4260)}},
        {Part::PayeeName, arial(10, true), {at(4510, 3521), at(4531, 3521), at(4531, 3594), at(4531, 3594)}},
        {Part::PayeeAttention, arial(10, true), {at(4510, 3677), at(4531, 3677), at(4531, 3750), at(4531, 3750)}},
        {Part::PayeeAddress1, arial(10, true), {at(4510, 3844), at(4531, 3854), at(4531, 3906), at(4531, 3906)}},
        {Part::PayeeAddress2, arial(10, true), {at(4510, 4010), at(4531, 4010), at(4531, 4063), at(4531, 4063)}},
        {Part::PayeePostCode, arial(10, true), {at(4510, 4188), at(4531, 4188), at(4531, 4260), at(4531, 4260)}},
        {Part::PayeePlace, arial(10, true), {at(5000, 4188), at(5052, 4188), at(5052, 4260), at(5052, 4260)}},
        // The OCR line.
        {Part::OcrKid, ocr(), {at(344, 5042), at(375, 5146), at(375, 5219), at(375, 5219)}},
        {Part::OcrKroner, ocr(),
         {wide(3240, 5042, 750), wide(3177, 5146, 750), wide(3177, 5219, 750), wide(3240, 5219, 750)}},
        {Part::OcrOre, ocr(), {at(4052, 5042), at(3948, 5146), at(3948, 5219), at(4052, 5219)}},
        {Part::OcrControl, ocr(), {at(4604, 5031), at(4542, 5135), at(4542, 5208), at(4604, 5219)}},
        {Part::OcrAccount, ocr(), {at(5115, 5042), at(5052, 5146), at(5052, 5219), at(5115, 5219)}},
    };
    return rows;
}

// Finds the part's row and takes the cell in the layout's column. For Part::CustomerNo, Spesial
// gives column 2 and the cell at (615, 1146), whereas Fortrykk gives column 0 and (5260, 1510).
// The row's font is not in the result; a caller that needs it has to read partRows.
Cell cellOf(Part part, Layout layout) {
    // The same numbering as the array index in layoutSpec, with 0 for Fortrykk and for a value
    // that is not one of the three named here.
    const int column = layout == Layout::Logo ? 1 : layout == Layout::Spesial ? 2 : layout == Layout::SpesLogo ? 3 : 0;
    // A plain search from the top: the first row for a part wins, so a second row for the same
    // part would never be used here.
    for (const PartRow& row : partRows())
        if (row.part == part) return row.at[column];
    // To the caller, a part without a row looks the same as one the layout leaves out, so a
    // forgotten row raises no error.
    return none;
}

}  // namespace rvfakt::print
