// The invoice print run: the four layouts over one engine, read back from the page model and as
// PDF (pages, "Forts.....", totals and the OCR line on an invoice's last page only, a voided
// credit note, OCR B embedded, the OCR line where the layout's table and the shifts put it); the
// form types; the run's refusals; two runs on two threads; the drafts' fingerprints.

#include "invoicing/print/print_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "invoicing/kid/kid.h"
#include "invoicing/print/layouts.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/tests/pdf_text.h"
#include "runtime/base/dates.h"

namespace rvfakt::print {
namespace {

using namespace rvdb;
using namespace rvfakt::testing;
using rv::Dec;
using rv::report::Document;
using rv::report::Item;
using rv::report::Page;
using rvframe::testing::addRow;

// The parse result is dereferenced at once, so the text must be a valid number with a decimal
// point.
Dec decPrint(const char* s) { return *Dec::parse(s); }

using rv::report::testing::output;
using rv::report::testing::pdfPages;

bool has(const Page& page, const std::string& text) { return page.findText(text) != nullptr; }

// The OCR line's item showing `text` on the page, or nullptr.
const Item* ocrItem(const Page& page, const std::string& text) {
    // The match is on the whole text and on the font. An amount or KID printed elsewhere in
    // another font is not taken for the OCR line, and "4250" does not match "4250,00". The first
    // hit in the page's item order is returned.
    for (const Item& i : page.items)
        if (i.kind == Item::Kind::Text && i.text == text && i.font.name == "OCR-B-10 BT") return &i;
    return nullptr;
}

// The office that the tests print from: one person, the firm's settings and the shifts of the OCR
// fields, all kept in global records. A test changes those globals directly before it lays out a
// run, so its steps may build on each other.
class InvoicePrint : public ::testing::Test {
protected:
    // office_ is a member, so it is constructed before this body runs, although it is declared
    // last. The tables are therefore used only after the office exists.
    InvoicePrint() {
        // The number 12 must agree in three places: the work tables' name, FaktPersonNr and the
        // person's row. The employee series test later looks up the same row by 12.
        nameWorkTables("12");
        FAKT.FaktPersonNr = "12";
        addPerson(12, "Kari Revisor", "KARI", "A", "1", "Partner");
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        Opplysn_Fields& f = GLOP.F;
        f.FIRMA = "Revisor AS";
        f.ADR1 = "Storgata 1";
        f.PNR = "0150";
        f.PSTED = "OSLO";
        f.FORETAKSNR = "987654321";
        f.TELEFON = "22 00 00 00";
        // The form type for a run that names none itself, as in the rounding test.
        f.BLANKETTTYPE = "Uten fortrykk";
        // Without a first number of its own or an employee series, a run counts on from here: the
        // first draft becomes 1001.
        f.SISTEFAKTNR = 1000;
        // Selects the KID format. The tests compute the KID they expect with
        // KidFormat::VismaGlobal, so the two must be changed together.
        f.REGNSYST = "VismaGlobal";
        FAKT.FLinje1 = "Takk for oppdraget";
        FAKT.FLinje3 = "Tredje linje";
        // Shifts for the OCR fields, each step worth 10 units on the page. The five sideways
        // shifts all differ, so a field moved by another field's shift fails the position check.
        // PosLinje moves the whole line down, here by 50.
        FAKT.PosKid = -3;
        FAKT.PosKr = 2;
        FAKT.PosOre = -1;
        FAKT.PosKtr = 4;
        FAKT.PosKonto = 1;
        FAKT.PosLinje = 5;
    }

    // Stores a head and `lines` equal lines, each with quantity 1.00, so the rate is also the
    // line's amount, and 25 percent VAT. Two lines of 100.50 give 201.00 net and 251.25 in all.
    // With no assignment given, the lines carry 0.
    void draft(long number, long customer, const char* kind, int lines, const char* amount, long assignment = 0) {
        addRow(HODEKART, [&] {
            HOD.ORDRE = static_cast<int32_t>(number);
            HOD.KUNDE = static_cast<int32_t>(customer);
            HOD.KUNDENVN = "Kunde " + std::to_string(customer);
            HOD.ADRESSE1 = "Vei 2";
            HOD.POSTNR = "5000";
            HOD.POSTSTED = "BERGEN";
            HOD.KREFAKT = kind;
            HOD.DATO = Dec(rv::makeDate(1, 3, 2024));
            HOD.FORFALL = Dec(rv::makeDate(15, 3, 2024));
        });
        // With a count of 0 only the head is stored, and `amount` is not even parsed.
        for (int i = 0; i < lines; ++i)
            addRow(LINJEKAR, [&] {
                // Unique as long as a draft has at most 1000 lines. Draft 1 gets 1000, 1001 and so
                // on; the fingerprint test fetches its second line by 1001.
                LIN.LIN_ID = static_cast<int32_t>(number * 1000 + i);
                LIN.ORDRE = static_cast<int32_t>(number);
                LIN.KUNDE = static_cast<int32_t>(customer);
                LIN.BESKRIVELSE = "Linje " + std::to_string(i + 1);
                LIN.ANTALL = decPrint("1.00");
                LIN.SATS = decPrint(amount);
                LIN.BELOP = decPrint(amount);
                LIN.MVA = "Ja";
                LIN.MVAPROS = decPrint("25.00");
                LIN.OPPDRAG = Dec(assignment);
            });
    }

    // Lives as long as the fixture. GoogleTest builds a new fixture for each test, so each one
    // starts with its own FaktOffice.
    FaktOffice office_;
};

// The OCR line of each layout: the footer's corner on the page and the five fields in the band.
struct OcrPlaces {
    // The value given to the run as its form type; it must select `layout`.
    const char* formType;
    Layout layout;
    int footerY;
    // Each pair is x, y counted from the footer's corner, before the shifts are added.
    int kid[2], kroner[2], ore[2], control[2], account[2];
};
// In the first three layouts the control digit stands 11 units higher than the other fields; in
// the last it is level with them. A common y for the whole line would therefore be wrong.
const OcrPlaces kOcr[] = {
    {"Uten fortrykk", Layout::Fortrykk, 5646, {344, 5042}, {3240, 5042}, {4052, 5042}, {4604, 5031}, {5115, 5042}},
    {"Med logo", Layout::Logo, 5552, {375, 5146}, {3177, 5146}, {3948, 5146}, {4542, 5135}, {5052, 5146}},
    {"Spesial", Layout::Spesial, 5500, {375, 5219}, {3177, 5219}, {3948, 5219}, {4542, 5208}, {5052, 5219}},
    {"Spesial m/logo", Layout::SpesLogo, 5531, {375, 5219}, {3240, 5219}, {4052, 5219}, {4604, 5219}, {5115, 5219}},
};

// The same three drafts are laid out once for each layout. The numbers are 1001 and 1002 every
// time, which also shows that laying out does not use up invoice numbers.
TEST_F(InvoicePrint, EachLayoutPrintsAThreePageInvoiceAndAVoidedCreditNote) {
    // Qt needs its application object before it can paint text into a PDF, so the test stops here
    // if there is none.
    ASSERT_TRUE(rv::report::ensureQtApplication());
    // The 34 lines are chosen to fill three pages. They sum to 3400.00, and 25 percent VAT of
    // 850.00 gives the total of 4250.00 checked below.
    draft(1, 45, "Faktura", 34, "100.00", 70);
    draft(2, 46, "Kreditnota", 1, "-500.00", 70);
    draft(3, 47, "Faktura", 0, "0");  // a head without lines
    // The process number keeps test processes that run at the same time out of each other's
    // directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rv-invoice-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const OcrPlaces& o : kOcr) {
        SCOPED_TRACE(o.formType);
        PrintRun run;
        run.formType = o.formType;
        run.easyKid = "Ja";
        run.account = "1234.56.78903";
        const PrintResult r = layOutInvoices(run);
        ASSERT_EQ(r.outcome, PrintOutcome::Printed) << r.error;
        // A head without lines gets no page and no entry in `drafts`; its number is reported here,
        // and the run still counts as printed.
        EXPECT_EQ(r.skipped, std::vector<long>{3});
        ASSERT_EQ(r.drafts.size(), 2u);
        EXPECT_EQ(r.drafts[0].invoice, 1001);
        EXPECT_EQ(r.drafts[1].invoice, 1002);
        EXPECT_EQ(r.drafts[0].total.toFixed(2), "4250.00");
        const std::string kid = rvkid::kidFor(rvkid::KidFormat::VismaGlobal, {.invoice = "1001", .customer = 45}).text;
        EXPECT_EQ(r.drafts[0].kid, kid);
        // A credit note is not to be paid, so it has no KID even with the switch on.
        EXPECT_EQ(r.drafts[1].kid, "");
        // The run hands back the fingerprint of the draft as it was printed, the same value as one
        // taken directly from the unchanged draft.
        EXPECT_EQ(r.drafts[0].fingerprint, draftFingerprint(1));

        const Document& doc = r.document;
        // Three pages for the invoice and one for the credit note; the skipped draft adds none.
        ASSERT_EQ(doc.pages.size(), 4u);
        for (int p = 0; p < 3; ++p) {
            const Page& page = doc.pages[p];
            EXPECT_TRUE(has(page, "Revisor AS")) << p;  // every page has the header
            // The continuation mark and the total exclude each other: pages 0 and 1 carry
            // "Forts.....", page 2 the total, the amount and the KID.
            EXPECT_EQ(has(page, "Forts....."), p < 2) << p;
            EXPECT_EQ(has(page, "Totalt"), p == 2) << p;
            EXPECT_EQ(ocrItem(page, "4250") != nullptr, p == 2) << p;
            EXPECT_EQ(ocrItem(page, kid) != nullptr, p == 2) << p;
            EXPECT_TRUE(has(page, "Takk for oppdraget")) << p;
        }
        // The OCR line where the table and the shifts put it.
        const Page& last = doc.pages[2];
        // Each field's text with its place in the table and the shift set in the fixture. The
        // control digit is left out here, since it is looked up by place further down.
        const struct {
            const char* text;
            const int* at;
            int shift;
        } fields[] = {{kid.c_str(), o.kid, -3}, {"4250", o.kroner, 2}, {"00", o.ore, -1},
                      {"1234.56.78903", o.account, 1}};
        for (const auto& f : fields) {
            const Item* i = ocrItem(last, f.text);
            ASSERT_NE(i, nullptr) << f.text;
            // For the KID in "Uten fortrykk" x is 83 + 344 - 30 = 397, and y below is 5646 + 5042
            // + 50 = 10738, where the 50 comes from PosLinje 5.
            EXPECT_EQ(i->rect.x, 83 + f.at[0] + 10 * f.shift) << f.text;
            EXPECT_EQ(i->rect.y, o.footerY + f.at[1] + 50) << f.text;
            EXPECT_EQ(i->font.size, 12) << f.text;
        }
        // The control digit is found by its place and font, not by its text, so that a wrong digit
        // gives a clear text mismatch. The 40 is PosKtr 4 times 10.
        const Item* control = nullptr;
        for (const Item& i : last.items)
            if (i.font.name == "OCR-B-10 BT" && i.rect.x == 83 + o.control[0] + 40) control = &i;
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->rect.y, o.footerY + o.control[1] + 50);
        // The digit is computed over kroner and øre written together: 4250 and 00 become "425000".
        EXPECT_EQ(control->text, std::string(1, rvkid::mod10("425000")));

        // The credit note: its own page, voided.
        const Page& credit = doc.pages[3];
        EXPECT_TRUE(has(credit, "Kreditnota"));
        EXPECT_TRUE(has(credit, "Kreditnota nr :"));
        // The amount fields show 0 and 00, not the credited 625.00, so the giro part cannot be
        // used to pay the credit note.
        EXPECT_NE(ocrItem(credit, "0"), nullptr);
        EXPECT_NE(ocrItem(credit, "00"), nullptr);
        EXPECT_TRUE(has(credit, "XXXXXX"));
        // Fails only if the customer's name and address are both on the page and the row of 21 X's
        // is missing. If either is absent, the check passes.
        EXPECT_FALSE(has(credit, "Kunde 46") && has(credit, "Vei 2") && !has(credit, std::string(21, 'X')));

        // As PDF.
        const std::string pdf = (dir / (std::string(layoutName(o.layout)) + ".pdf")).string();
        ASSERT_TRUE(rv::report::writePdf(doc, pdf));
        const std::vector<std::string> pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 4u);
        // The same page rules once more, now on text read back from the written file, so a fault
        // in the PDF step shows even when the page model is right.
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(pages[p].find("Forts.....") != std::string::npos, p < 2) << p;
            EXPECT_EQ(pages[p].find("Totalt") != std::string::npos, p == 2) << p;
            EXPECT_EQ(pages[p].find(kid) != std::string::npos, p == 2) << p;
        }
        EXPECT_NE(pages[3].find("XXXXXX"), std::string::npos);
        // pdffonts is a command-line tool that lists a PDF's fonts. The path is quoted for the
        // shell, and the font is looked for as "OCRB", not under the name the page model uses.
        const std::string fonts = output("pdffonts '" + pdf + "'");
        EXPECT_NE(fonts.find("OCRB"), std::string::npos) << fonts;
    }
    // Set KEEP_INVOICE_PDF to any value to keep the PDFs. A failed ASSERT leaves the test before
    // this line, so the directory then stays as well.
    if (!getenv("KEEP_INVOICE_PDF")) std::filesystem::remove_all(dir);
}

// In every layout the column headings start inside their box, and the lines' amounts end inside it.
TEST_F(InvoicePrint, TheHeadingsAndAmountsStandInsideTheLineBox) {
    ASSERT_TRUE(rv::report::ensureQtApplication());
    // A long amount makes the check strict: it prints as 1.234.567,89 and must still end inside
    // the box.
    draft(1, 45, "Faktura", 3, "1234567.89", 70);
    for (const OcrPlaces& o : kOcr) {
        SCOPED_TRACE(o.formType);
        PrintRun run;
        run.formType = o.formType;
        const PrintResult r = layOutInvoices(run);
        ASSERT_EQ(r.outcome, PrintOutcome::Printed) << r.error;
        const Page& page = r.document.pages.at(0);
        // The box is recognised by its width of 7510 alone. A layout that changes this width must
        // change the number here too; otherwise the ASSERT below stops the test.
        const Item* box = nullptr;
        for (const Item& i : page.items)
            if (i.kind == Item::Kind::Box && i.rect.width == 7510) box = &i;
        ASSERT_NE(box, nullptr);
        const int left = box->rect.x, right = box->rect.x + box->rect.width;
        int headings = 0, amounts = 0;
        for (const Item& i : page.items) {
            if (i.kind != Item::Kind::Text) continue;
            // Any text whose top edge lies within the box's height counts as a heading and must
            // fit on both sides.
            if (i.rect.y >= box->rect.y && i.rect.y < box->rect.y + box->rect.height) {
                ++headings;
                EXPECT_GE(i.rect.x, left) << i.text;
                EXPECT_LE(i.rect.x + i.rect.width, right) << i.text;
            }
            // Matched by text and size 8 wherever it stands on the page, and held to the right
            // edge only, where a wide amount would run out.
            if (i.text.find("1.234.567,89") != std::string::npos && i.font.size == 8) {
                ++amounts;
                EXPECT_LE(i.rect.x + i.rect.width, right) << i.text;
            }
        }
        // Without these minimums the test would pass on a page where no heading or amount was
        // found at all.
        EXPECT_GE(headings, 4);
        EXPECT_GE(amounts, 1);
    }
}

// The office's terms as the frame's menus keep them ("&Klient", "&Sak": the '&' marks the hot key)
// go on the customer's paper without the mark: the customer's number and the assignment column in
// every layout that has them; an '&' of the term's own ("&&") is printed once.
TEST_F(InvoicePrint, TheOfficesTermsArePrintedWithoutTheirHotKeyMark) {
    draft(1, 45, "Faktura", 1, "100.00", 70);
    // The first two rows must print alike, with and without the mark. In the third, "K&&K" becomes
    // "K&K": a doubled '&' stands for one real character and must not vanish with the marks.
    const struct {
        const char* customer;
        const char* assignment;
        const char* customerNumber;  // its label
        const char* assignmentHeading;
    } terms[] = {
        {"&Klient", "&Sak", "Klient nr", "Sak"},
        {"Klient", "Sak", "Klient nr", "Sak"},
        {"K&&K", "S&&S", "K&K nr", "S&S"},
    };
    for (const auto& t : terms) {
        GLO.Bekunde = t.customer;
        GLO.Beoppdrag = t.assignment;
        for (const char* formType : {"Uten fortrykk", "Med logo", "Spesial", "Spesial m/logo"}) {
            SCOPED_TRACE(std::string(t.customer) + " " + formType);
            PrintRun run;
            run.formType = formType;
            const PrintResult r = layOutInvoices(run);
            ASSERT_EQ(r.outcome, PrintOutcome::Printed) << r.error;
            const Page& page = r.document.pages.at(0);
            // Not every layout need have the customer number's label. The layout's own cell table
            // decides, so the label is required where the cell is on and refused where it is off.
            const bool numbered = cellOf(Part::CustomerNoLabel, layoutFor(formType)).on();
            EXPECT_EQ(has(page, t.customerNumber), numbered);
            EXPECT_TRUE(has(page, t.assignmentHeading));
            // Searches every text on the page, so a mark left in some other cell is found too.
            for (const std::string& text : page.texts())
                EXPECT_TRUE(text.find("&Klient") == std::string::npos && text.find("&Sak") == std::string::npos) << text;
        }
    }
}

// The texts of a page, and how often a text is on it.
int times(const Page& page, const std::string& text) {
    // Counts whole texts only: "v/Revisor" or a longer line with the firm's name in it does not
    // count as "Revisor AS".
    int n = 0;
    for (const Item& i : page.items) n += i.kind == Item::Kind::Text && i.text == text;
    return n;
}

TEST_F(InvoicePrint, TheSenderPayeeAndGiroOptions) {
    // Draft lines point to assignment 70. This row gives it the heading text "Revisjon" and person
    // 12 as the one responsible.
    addRow(OPPDRAG, [] {
        OPP.OPPDRAGNR = Dec(70);
        OPP.OPPDRAGTXT = "Revisjon";
        OPP.OPPANSVAR = 12;
    });
    // Two lines of 100.50 with VAT make 251.25, hence the "251" looked for in the logo case.
    draft(1, 45, "Faktura", 2, "100.50", 70);
    const std::string kid = rvkid::kidFor(rvkid::KidFormat::VismaGlobal, {.invoice = "1001", .customer = 45}).text;
    // `set` changes a fresh run after the common form type and account are filled in, and `check`
    // looks at the single page that comes out.
    struct Case {
        const char* what;
        const char* formType;
        std::function<void(PrintRun&)> set;
        std::function<void(const Page&)> check;
    };
    const Case cases[] = {
        {"plain paper", "Uten fortrykk", [](PrintRun&) {},
         [&](const Page& p) {
             EXPECT_EQ(times(p, "Revisor AS"), 3);  // the header, the giro's receipt and the payee
             EXPECT_TRUE(has(p, "Storgata 1"));
             EXPECT_TRUE(has(p, "Tredje linje")) << "the third closing line here too";
             EXPECT_TRUE(has(p, "Org.nr. 987654321"));
             EXPECT_TRUE(has(p, "Telefon : 22 00 00 00"));
             EXPECT_TRUE(has(p, "70")) << "the assignment in its column";
             EXPECT_FALSE(has(p, "Revisjon")) << "no assignment heading";
             EXPECT_FALSE(has(p, "Øresavr.")) << "no rounding account";
             EXPECT_EQ(ocrItem(p, kid), nullptr) << "KID switch blank";
         }},
        {"pre-printed paper", "Med fortrykk+1", [](PrintRun& r) { r.easyKid = "Ja"; },
         [&](const Page& p) {
             EXPECT_EQ(times(p, "Revisor AS"), 0);
             EXPECT_FALSE(has(p, "Storgata 1"));
             EXPECT_FALSE(has(p, "0150"));
             // The run does carry an account number, as all the cases do; on pre-printed paper it
             // is left out.
             EXPECT_EQ(ocrItem(p, "1234.56.78903"), nullptr) << "no account";
             EXPECT_TRUE(has(p, "Org.nr. 987654321"));
             EXPECT_TRUE(has(p, "Telefon : 22 00 00 00"));
             EXPECT_NE(ocrItem(p, kid), nullptr);
         }},
        {"our reference", "Uten fortrykk", [](PrintRun& r) { r.ourRef = "Ola"; },
         [&](const Page& p) {
             EXPECT_EQ(times(p, "v/Ola"), 2);  // the sender's first line and the payee's
             // In the sender's part the reference takes the place of the address; with the payee
             // the address stays.
             EXPECT_EQ(times(p, "Storgata 1"), 1) << "the payee's address only";
         }},
        {"our reference in the firm name", "Uten fortrykk", [](PrintRun& r) { r.ourRef = "Revisor"; },
         [&](const Page& p) {
             // "Revisor" is already part of "Revisor AS", so the sender's part does not repeat it
             // and keeps its address line.
             EXPECT_TRUE(has(p, "Storgata 1"));
             EXPECT_EQ(times(p, "v/Revisor"), 1) << "the payee's line takes it";
         }},
        {"responsible employee", "Uten fortrykk", [](PrintRun& r) { r.responsible = true; },
         [&](const Page& p) {
             EXPECT_TRUE(has(p, "v/Partner Kari Revisor"));
             EXPECT_TRUE(has(p, "v/Kari Revisor"));
         }},
        {"special: assignment heading", "Spesial", [](PrintRun&) {},
         [&](const Page& p) {
             EXPECT_TRUE(has(p, "Revisjon"));
             EXPECT_TRUE(has(p, "Beskrivelse"));
             EXPECT_TRUE(has(p, "Tredje linje"));
         }},
        {"logo, KID switch off", "Med logo", [](PrintRun& r) { r.easyKid = "Nei"; },
         [&](const Page& p) {
             // A picture's item holds its file name as its text, here the name set in GLOP.F.LOGO
             // before the cases run.
             bool logo = false;
             for (const Item& i : p.items) logo |= i.kind == Item::Kind::Image && i.text == "logo.png";
             EXPECT_TRUE(logo);
             EXPECT_FALSE(has(p, kid));
             const Item* kroner = p.findText("251");
             ASSERT_NE(kroner, nullptr);
             EXPECT_EQ(kroner->font.name, "Arial") << "the amount in Arial without the KID";
         }},
        {"special with logo prints the KID whatever the switch", "Spesial m/logo", [](PrintRun& r) { r.easyKid = "Nei"; },
         [&](const Page& p) { EXPECT_NE(ocrItem(p, kid), nullptr); }},
    };
    // Set for all the cases, though only the logo case looks for the picture.
    GLOP.F.LOGO = "logo.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintRun run;
        run.formType = c.formType;
        run.account = "1234.56.78903";
        c.set(run);
        const PrintResult r = layOutInvoices(run);
        ASSERT_EQ(r.document.pages.size(), 1u) << r.error;
        c.check(r.document.pages[0]);
    }

    // The firm name hidden in the header ([Invoice] FNavn 1) stays in the giro part.
    rvlookup::writeKey(rvlookup::syskey::Invoice_FNavn, "1");
    PrintRun run;
    run.formType = "Uten fortrykk";
    EXPECT_EQ(times(layOutInvoices(run).document.pages[0], "Revisor AS"), 2);
}

// One draft taken through settings that pile up. Rounding, the employee series and the overriding
// amount all stay on to the end, so the order of the steps matters for the values expected.
TEST_F(InvoicePrint, RoundingOverridingSeriesAndFactoring) {
    draft(1, 45, "Faktura", 1, "100.50");
    // Rounding: 125,625 -> 125,63 -> 126,00 with 0,37.
    GLOP.F.KONTOAVR = 7770;
    PrintRun run;
    PrintResult r = layOutInvoices(run);
    EXPECT_EQ(r.drafts.at(0).total.toFixed(2), "126.00");
    EXPECT_TRUE(has(r.document.pages[0], "Øresavr."));
    EXPECT_TRUE(has(r.document.pages[0], "0,37"));
    EXPECT_NE(ocrItem(r.document.pages[0], "126"), nullptr);

    // The employee series: the numbers follow the person's last number.
    GLOP.F.ANSATTSERIE = "1";
    {
        // The row is read by its key before it is written, so that only the last number changes
        // and the person's other fields are kept.
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = 12;
        ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSFNR = 77;
        ASSERT_EQ(ANSKART.put(), 0);
    }
    // 77 + 1 = 78, although the firm's own last number is still 1000.
    EXPECT_EQ(layOutInvoices(run).drafts.at(0).invoice, 78);

    // The overriding amount takes the giro's amount box.
    {
        rvint::TableUse use{HODEKART};
        HOD.ORDRE = 1;
        ASSERT_EQ(HODEKART.get(HODEKART_Fields::KEY_ORDRE), 0);
        // The mark and the amount are set together; 99.90 is then split into 99 and 90 for the OCR
        // line, in place of the rounded 126 and 00.
        HOD.OVRMRK = 1;
        HOD.OVERBELOP = decPrint("99.90");
        HOD.OVERTXT = "Betal innen fristen";
        ASSERT_EQ(HODEKART.put(), 0);
    }
    r = layOutInvoices(run);
    EXPECT_NE(ocrItem(r.document.pages[0], "99"), nullptr);
    EXPECT_NE(ocrItem(r.document.pages[0], "90"), nullptr);
    EXPECT_TRUE(has(r.document.pages[0], "99,90"));
    EXPECT_TRUE(has(r.document.pages[0], "Betal innen fristen"));

    // SG factoring: the payee, the payment information and the KID of the factoring company.
    GLOP.F.FACTOR = "1";
    FAKT.FactCompany = "SG";
    FAKT.FactClientID = "12";
    FAKT.FactInvoiceName = "SG Finans AS";
    FAKT.FactInvoiceAccount = "8888.77.66666";
    run.easyKid = "Ja";
    r = layOutInvoices(run);
    const Page& p = r.document.pages[0];
    EXPECT_TRUE(has(p, "SG Finans AS"));
    EXPECT_NE(ocrItem(p, "8888.77.66666"), nullptr);
    EXPECT_TRUE(has(p, "Leverandørnr: 12 Debitornr:     45"));
    // The invoice is 78, not 1001, because the employee series is still on, and the client number
    // is the FactClientID above.
    EXPECT_EQ(r.drafts.at(0).kid, rvkid::kidFor(rvkid::KidFormat::SgFactoring, {.invoice = "78", .client = 12}).text);
    EXPECT_EQ(r.drafts.at(0).kid.size(), 16u);
}

TEST_F(InvoicePrint, TheEightFormTypesAndAnUnknownOne) {
    // Trailing blanks are ignored, as the fourth value shows, but upper and lower case count:
    // "spesial" names no layout. Only "+1" is known as an ending; "+2" is not.
    const struct {
        const char* formType;
        Layout layout;
    } types[] = {{"Uten fortrykk", Layout::Fortrykk}, {"Uten fortrykk+1", Layout::Fortrykk},
                 {"Med fortrykk", Layout::Fortrykk},  {"Med fortrykk+1  ", Layout::Fortrykk},
                 {"Med logo", Layout::Logo},          {"Med logo+1", Layout::Logo},
                 {"Spesial", Layout::Spesial},        {"Spesial m/logo", Layout::SpesLogo},
                 {"", Layout::None},                  {"Med fortrykk+2", Layout::None},
                 {"spesial", Layout::None}};
    for (const auto& t : types) EXPECT_EQ(layoutFor(t.formType), t.layout) << t.formType;
    EXPECT_TRUE(preprinted("Med fortrykk+1"));
    EXPECT_FALSE(preprinted("Uten fortrykk"));

    // "+1" prints the same pages as the value without it.
    draft(1, 45, "Faktura", 2, "100.00");
    PrintRun plain, plus;
    plain.formType = "Uten fortrykk";
    plus.formType = "Uten fortrykk+1";
    // Compares the texts and their order on the first page, not their positions.
    EXPECT_EQ(layOutInvoices(plain).document.pages[0].texts(), layOutInvoices(plus).document.pages[0].texts());

    // A form type that names no layout is told, and nothing is printed.
    GLOP.F.BLANKETTTYPE = "Ukjent";
    PrintResult r;
    // The empty run takes the form type from GLOP.F. printInvoices tells the user about the
    // refusal, and runProcedure collects what was told; layOutInvoices only returns its refusal in
    // `error`.
    const auto told = runProcedure([&] { r = printInvoices({}); });
    EXPECT_EQ(r.outcome, PrintOutcome::Refused);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Blanketttypen \"Ukjent\" har ingen fakturautskrift.|Ingen faktura er skrevet ut.");
}

TEST_F(InvoicePrint, APayeeCompanyWithoutItsRowRefusesTheRun) {
    draft(1, 45, "Faktura", 2, "100.00");
    PrintRun run;
    // A payee number that must have a row in Factor. Until the row is added below, the run is
    // refused as a whole, with no pages, rather than printed with another payee.
    run.payee = 9;
    const PrintResult r = layOutInvoices(run);
    EXPECT_EQ(r.outcome, PrintOutcome::Refused);
    EXPECT_EQ(r.error, "Betalingsmottaker nr 9 finnes ikke i factoringregisteret.|Ingen faktura er skrevet ut.");
    EXPECT_TRUE(r.document.pages.empty());
    // With the row, its bank account is the giro's.
    addRow(Factor, [] {
        FAC.ID = 9;
        FAC.NAVN = "Factoring AS";
        FAC.ADRESSE1 = "Boks 9";
        FAC.BAKKONTO = "9999.88.77777";
    });
    // The same run object succeeds once the row is there, so the refusal leaves nothing behind
    // that blocks a new try.
    const PrintResult ok = layOutInvoices(run);
    ASSERT_EQ(ok.outcome, PrintOutcome::Printed);
    EXPECT_NE(ocrItem(ok.document.pages[0], "9999.88.77777"), nullptr);
    EXPECT_TRUE(has(ok.document.pages[0], "Boks 9"));
}

TEST_F(InvoicePrint, AKidThatDoesNotFitIsLeftOutAndNamed) {
    // This format has room for six digits of the customer's number, and 1234567 has seven. The
    // invoice is still laid out and numbered; only the KID is dropped, with a warning that names
    // the invoice and the customer.
    GLOP.F.REGNSYST = "Visma";
    draft(1, 1234567, "Faktura", 1, "100.00");
    PrintRun run;
    run.easyKid = "Ja";
    const PrintResult r = layOutInvoices(run);
    ASSERT_EQ(r.drafts.size(), 1u);
    EXPECT_EQ(r.drafts[0].kid, "");
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0],
              "Faktura 1001 til Kunde 1234567: kundenummeret 1234567 har mer enn 6 siffer. Fakturaen har ingen KID.");
}

// The two runs differ in everything checked below: draft, numbers, proof mark and reference. A
// value shared between the threads would turn up on the wrong page.
TEST_F(InvoicePrint, AProofPrintAndAnInvoiceRunOnTwoThreadsKeepTheirOwnValues) {
    for (long d = 1; d <= 3; ++d) draft(d, 40 + d, "Faktura", 3, "100.00");
    PrintRun proof;
    proof.proof = true;
    proof.draft = 2;
    PrintRun invoices;
    // Given explicitly, the first number goes before the firm's series: 501 to 503, not 1001 to
    // 1003.
    invoices.firstNumber = 501;
    invoices.ourRef = "Ola";
    PrintResult a, b;
    // Repeated to give the threads more chances to overlap.
    for (int round = 0; round < 5; ++round) {
        // Each thread writes only its own result, and both are joined before the results are read.
        std::thread t1([&] { a = layOutInvoices(proof); });
        std::thread t2([&] { b = layOutInvoices(invoices); });
        t1.join();
        t2.join();
        ASSERT_EQ(a.drafts.size(), 1u);
        EXPECT_EQ(a.drafts[0].draft, 2);
        // A proof print gets no invoice number; 0 stands for none.
        EXPECT_EQ(a.drafts[0].invoice, 0);
        ASSERT_EQ(a.document.pages.size(), 1u);
        EXPECT_TRUE(has(a.document.pages[0], "KLADD"));
        EXPECT_FALSE(has(a.document.pages[0], "v/Ola"));
        ASSERT_EQ(b.drafts.size(), 3u);
        // Each draft fills one page, so page i belongs to draft i.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.drafts[i].invoice, 501 + i);
            EXPECT_TRUE(has(b.document.pages[i], std::to_string(501 + i)));
            EXPECT_FALSE(has(b.document.pages[i], "KLADD"));
            EXPECT_TRUE(has(b.document.pages[i], "v/Ola"));
        }
    }
}

// The fingerprint must stay the same as long as nothing is changed, be empty for a draft that does
// not exist, and react to a change in either table.
TEST_F(InvoicePrint, TheFingerprintChangesWithTheHeadOrALine) {
    draft(1, 45, "Faktura", 2, "100.00");
    const std::string before = draftFingerprint(1);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(draftFingerprint(1), before);
    EXPECT_EQ(draftFingerprint(7), "");
    {
        rvint::TableUse use{LINJEKAR};
        // The second line of draft 1 (1 * 1000 + 1). A change of 0.01 in its amount is enough.
        LIN.LIN_ID = 1001;
        ASSERT_EQ(LINJEKAR.get(LINJEKAR_Fields::KEY_ID), 0);
        LIN.BELOP = decPrint("100.01");
        ASSERT_EQ(LINJEKAR.put(), 0);
    }
    const std::string changed = draftFingerprint(1);
    EXPECT_NE(changed, before);
    {
        rvint::TableUse use{HODEKART};
        HOD.ORDRE = 1;
        ASSERT_EQ(HODEKART.get(HODEKART_Fields::KEY_ORDRE), 0);
        HOD.MERKET = "Endret";
        ASSERT_EQ(HODEKART.put(), 0);
    }
    // Compared with `changed`, not `before`: the line's change is already in it, so a difference
    // here can only come from the head.
    EXPECT_NE(draftFingerprint(1), changed);
}

}  // namespace
}  // namespace rvfakt::print
