#pragma once
// The four invoice layouts as data for the one layout engine (print_run.cpp): the bands of each,
// and one table of every control with its place (and font, where a layout differs) in each of the
// four. Positions are in thousandths of an inch relative to the control's band.

#include <vector>

#include "invoicing/print/print_run.h"
#include "runtime/report/page.h"

namespace rvfakt::print {

// Every control of an invoice page.
enum class Part {
    // Page header.
    Logo, Title, SenderName, SenderAddress1, SenderAddress2, SenderPostCode, SenderPlace, OrgNo, Phone, Fax,
    DataBox, InvoiceNoLabel, InvoiceNo, CustomerNoLabel, CustomerNo, DateLabel, Date, DueLabel, Due,
    CustomerName, CustomerAddress1, CustomerAddress2, CustomerPost, AttnLabel, Attn, Reference, RemarkLabel,
    Remark, Remark2, HeadingBox, HeadAssignment, HeadLineNo, HeadText, HeadVat, HeadAmount,
    // Detail band, and the assignment heading of the special layouts.
    LineAssignment, LineItem, LineText, LineUnit, LineQuantity, LineRate, LineDiscount, LineVat, LineAmount,
    GroupAssignment, GroupText,
    // Page footer: closing lines and totals.
    Closing1, Closing2, Closing3, TotalsRule, FreeLabel, BaseLabel, VatLabel, RoundingLabel, TotalLabel,
    Free, Base, Vat, Rounding, Total, Forts,
    // Page footer: the giro part.
    GiroSender, GiroAccount, GiroTotal, GiroOverriding, GiroKidSmall, GiroDue, GiroNota, GiroInvoiceNo, GiroOf,
    GiroDate, ClientMark, PaymentInfo1, PaymentInfo2, PayerNo, PayerName, PayerAddress1, PayerAddress2,
    PayerPostCode, PayerPlace, PayeeName, PayeeAttention, PayeeAddress1, PayeeAddress2, PayeePostCode, PayeePlace,
    // The OCR line.
    OcrKid, OcrKroner, OcrOre, OcrControl, OcrAccount,
};

// A control's place in one layout: x < 0 the layout has none. Width and height 0: as the content
// needs. Size 0 and style -1 take the row's font.
struct Cell {
    int x = -1, y = 0;
    int width = 0, height = 0;
    int size = 0;
    int style = -1;  // 0 plain, 1 bold, 2 italic, 3 bold italic
    bool on() const { return x >= 0; }
};

struct PartRow {
    Part part;
    rv::report::Font font;
    Cell at[4];  // FAKTURA_FORTRYKK, FAKTURA_LOGO, FAKTURA_SPESIAL, FAKTURA_SPESLOGO
};

// The bands of a layout.
struct LayoutSpec {
    Layout layout;
    rv::report::Rect header;  // on the page
    int detailTop, detailWidth, detailAreaHeight, detailHeight;
    int footerTop, footerWidth;
    int headingHeight;  // the assignment heading band, 0 for none
    bool logo;
};

const LayoutSpec& layoutSpec(Layout layout);
const std::vector<PartRow>& partRows();
// The place of a control in a layout.
Cell cellOf(Part part, Layout layout);

}  // namespace rvfakt::print
