/*
 * Turns invoice drafts into pages and reports the number, total, KID and fingerprint of the drafts
 * it printed. The settings are read first and copied out of the global table buffers, because the
 * later lookups overwrite those buffers. Then reading and printing alternate: a read steps to the
 * next line, opening and numbering the next draft when the current one is used up, and a print
 * sends that line to the report and recalculates the footer. The page controls are closures over
 * the engine's members, so what a band shows depends on which members are set before the report
 * prints and which after.
 */
#include "invoicing/print/print_run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "invoicing/print/giro.h"
#include "invoicing/print/layouts.h"
#include "invoicing/records/invoice_kid.h"
#include "invoicing/records/invoice_totals.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"

namespace rvfakt::print {

using namespace rvdb;
using rv::report::Control;
using rv::report::Rect;

namespace {

// The result is a view into the caller's characters and lasts no longer than they do. Leading
// blanks stay; a string of nothing but blanks gives an empty view.
std::string_view clipped(std::string_view s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}
// Makes an owned copy, so the result can outlive its argument, which a view from clipped cannot.
std::string clip(std::string_view s) { return std::string(clipped(s)); }
bool blank(std::string_view s) { return clipped(s).empty(); }

struct Fnv {
    // Drafts are compared by this hash, so changing the start value or the multiplier makes every
    // fingerprint stored earlier differ from a new one.
    uint64_t h = 1469598103934665603ull;
    void add(const unsigned char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // The xor comes before the multiplication, so the result depends on the order of the
            // bytes as well as on their values.
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    std::string text(long lines) const {
        // Holds the longest result: 16 hex digits, the dash, up to 20 characters for a 64-bit line
        // count and the closing zero make 38.
        char out[40];
        std::snprintf(out, sizeof out, "%016llx-%ld", static_cast<unsigned long long>(h), lines);
        return out;
    }
};

// A value through its picture, without the blanks it pads with: the layout places it.
std::string shown(const rv::Dec& v, const char* picture) {
    std::string s = rv::format(v, picture);
    // For an all-blank string find_last_not_of returns npos, npos + 1 wraps to 0 and the erase
    // empties the string. That is how a zero through a picture that blanks it ends up as "".
    s.erase(s.find_last_not_of(' ') + 1);
    return s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
}
// Two decimals with a decimal comma and a thousands point, blank when zero.
std::string money(const rv::Dec& v) { return shown(v, "@N-15.`2B"); }
std::string moneyAlways(const rv::Dec& v) { return shown(v, "@N-15.`2"); }
// An item, assignment or customer number: without decimals, blank when zero.
std::string wholeNumber(const rv::Dec& v) { return shown(v, "@n_11B"); }
// Day, month and four-digit year with dots.
std::string dateText(const rv::Dec& day) { return shown(day, "@D17"); }

// The firm's, the person's and the settings' part in a run, read once when it starts.
struct Settings {
    // Stays None only when the form type has no layout, and readSettings then refuses the run.
    Layout layout = Layout::None;
    bool preprinted = false;
    std::string senderName, senderAddress1, senderAddress2, senderPostCode, senderPlace;
    std::string orgNo, phone, fax, logo;
    std::string firmName;
    // The last invoice number used, from the person's own series or from the firm. The run counts
    // on from the number after it unless it is given a first number.
    long lastNumber = 0;
    bool rounding = false;
    bool hideSenderName = false;  // [Invoice] FNavn 1
    std::string customerWord, assignmentWord;  // the office's words as the paper shows them (rv::shownTerm)
    std::string closing[3];
    // The payee passed to the giro calculation; sgPayee goes along with it as a separate input.
    Payee payee;
    bool sgFactoring = false;
    Payee sgPayee;
    std::string clientId;
    OfficeKid kid;
    bool kidOn = false;
    // Corrections to the place of the OCR line, in steps of ten thousandths of an inch: declare
    // multiplies them by 10 to reach the unit of the layouts.
    long shiftKid = 0, shiftControl = 0, shiftKroner = 0, shiftOre = 0, shiftAccount = 0, shiftLine = 0;
};

// What `run` is refused for, or "" with the settings filled in.
std::string readSettings(const PrintRun& run, Settings& s) {
    const Opplysn_Fields& f = GLOP.F;
    // A form type given with the run wins over the firm's own setting.
    const std::string formType = run.formType.empty() ? f.BLANKETTTYPE.clip() : clip(run.formType);
    s.layout = layoutFor(formType);
    if (s.layout == Layout::None)
        return "Blanketttypen \"" + formType + "\" har ingen fakturautskrift.|Ingen faktura er skrevet ut.";
    s.preprinted = preprinted(formType);
    const bool series = f.ANSATTSERIE.clip() == "1";

    // The invoicing person's card.
    ANS.ANSATTNR = static_cast<int32_t>(std::atol(FAKT.FaktPersonNr.clip().c_str()));
    // When the person is not found the buffer would still hold whoever was read before, so it is
    // cleared and the name and series fields below come out blank.
    if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) != 0) ANSKART.clearRecord();
    // The outer clip removes the joining blank when the name is empty.
    s.senderName = FAKT.BrukNavn != 0 ? clip(ANS.ANSATTSTILL.clip() + " " + ANS.ANSATTNAVN.clip()) : f.FIRMA.clip();
    s.firmName = f.FIRMA.clip();
    s.senderAddress1 = f.ADR1.clip();
    s.senderAddress2 = f.ADR2.clip();
    s.senderPostCode = f.PNR.clip();
    s.senderPlace = f.PSTED.clip();
    s.payee = {s.senderName, "", s.senderAddress1, s.senderAddress2, s.senderPostCode, s.senderPlace, clip(run.account)};
    // On preprinted paper the sender and the payee, account included, are emptied. This comes
    // before the payee company is read, so a chosen company still fills in its address and
    // account.
    if (s.preprinted) {
        s.senderName.clear();
        s.senderAddress1.clear();
        s.senderAddress2.clear();
        s.senderPostCode.clear();
        s.payee = {};
    }
    // With the setting for personal series on, numbering follows the person's counter instead of
    // the firm's.
    s.lastNumber = series ? static_cast<long>(ANS.ANSFNR) : static_cast<long>(f.SISTEFAKTNR);
    const std::string orgNo = series ? ANS.ORGNR.clip() : f.FORETAKSNR.clip();
    if (!blank(f.FORETAKSNR.clip()) && !orgNo.empty())
        s.orgNo = clip(rvlookup::keyValue(rvlookup::syskey::Invoice_OrgnrTxt)) + " " + orgNo;
    if (!blank(f.TELEFON.clip())) s.phone = "Telefon : " + f.TELEFON.clip();
    if (!blank(f.TELEFAX.clip())) s.fax = "Telefax : " + f.TELEFAX.clip();
    s.logo = f.LOGO.clip();
    s.rounding = f.KONTOAVR != 0;
    s.hideSenderName = rvlookup::keyOn(rvlookup::syskey::Invoice_FNavn);
    s.customerWord = rv::shownTerm(GLO.Bekunde);
    s.assignmentWord = rv::shownTerm(GLO.Beoppdrag);
    s.closing[0] = FAKT.FLinje1.clip();
    s.closing[1] = FAKT.FLinje2.clip();
    s.closing[2] = FAKT.FLinje3.clip();

    // The payee company chosen in the print window: its row must be there, or the giro would
    // carry the firm's own account under the company's name.
    if (run.payee > 0) {
        // The key goes into the buffer before the lookup, and a result other than 0 stops the run
        // before anything is numbered.
        FAC.ID = static_cast<int32_t>(run.payee);
        if (Factor.get(Factor_Fields::Key_ID) != 0)
            return "Betalingsmottaker nr " + std::to_string(run.payee) +
                   " finnes ikke i factoringregisteret.|Ingen faktura er skrevet ut.";
        // The company's address replaces the sender's and the payee's, but both names stay as set
        // above.
        s.senderAddress1 = FAC.ADRESSE1.clip();
        s.senderAddress2 = FAC.ADRESSE2.clip();
        s.senderPostCode = FAC.POSTNR.clip();
        s.senderPlace = FAC.POSTSTED.clip();
        s.payee.address1 = s.senderAddress1;
        s.payee.address2 = s.senderAddress2;
        s.payee.postCode = s.senderPostCode;
        s.payee.place = s.senderPlace;
        // A company without an account keeps the account already in place. The phone and fax below
        // follow the same pattern: a blank field leaves the earlier text.
        if (!blank(FAC.BAKKONTO.clip())) s.payee.account = FAC.BAKKONTO.clip();
        if (!blank(FAC.FRIFELT1.clip())) s.phone = "Telefon : " + FAC.FRIFELT1.clip();
        if (!blank(FAC.FRIFELT2.clip())) s.fax = "Telefax : " + FAC.FRIFELT2.clip();
    }

    s.kid = officeKid(f.REGNSYST.clip());
    s.sgFactoring = s.kid.system.sgFactoring;
    s.clientId = FAKT.FactClientID.clip();
    // Name, post code and account are cut to 40, 6 and 13 characters; a shorter value passes
    // unchanged.
    s.sgPayee = {FAKT.FactInvoiceName.clip().substr(0, 40), FAKT.FactInvoiceAttention.clip(),
                 FAKT.FactInvoiceAddress1.clip(), FAKT.FactInvoiceAddress2.clip(),
                 FAKT.FactInvoicePCode.clip().substr(0, 6), FAKT.FactInvoicePOffice.clip(),
                 FAKT.FactInvoiceAccount.clip().substr(0, 13)};
    // The special logo layout has the KID on whatever the switch says; the others need exactly
    // "Ja" once trailing blanks are removed.
    s.kidOn = s.layout == Layout::SpesLogo || clip(run.easyKid) == "Ja";
    // Must follow officeKid, whose result would otherwise overwrite the person's firm and group.
    if (series) {
        s.kid.easyFirm = ANS.ANSEAFIRM;
        s.kid.easyGroup = ANS.ANSEAGRP;
    }
    s.shiftKid = FAKT.PosKid;
    s.shiftControl = FAKT.PosKtr;
    s.shiftKroner = FAKT.PosKr;
    s.shiftOre = FAKT.PosOre;
    s.shiftAccount = FAKT.PosKonto;
    s.shiftLine = FAKT.PosLinje;
    // The empty string means accepted; the caller tests for it before using the settings.
    return {};
}

// One draft as read: its head, its lines, and the fingerprint of both.
struct Draft {
    // A copy, since the shared head buffer moves on to the next draft while this one may still be
    // on the page.
    HODEKART_Fields head{};
    std::vector<LINJEKAR_Fields> lines;
    std::string fingerprint;
};

// The lines of the draft whose head is in the buffer, with the fingerprint; the head table's
// record is the head as read.
void readLines(Draft& d) {
    // The caller must have fetched the head already: it is taken from the buffer, and its order
    // number selects the lines.
    d.head = HOD;
    d.lines.clear();
    Fnv f;
    rv::storage::Table& heads = HODEKART.table();
    // The whole raw record is hashed, so a change in a field that is not printed also changes the
    // fingerprint.
    f.add(heads.record(), heads.def().recordSize);
    rv::storage::Table& lines = LINJEKAR.table();
    LIN.ORDRE = d.head.ORDRE;
    if (lines.setFrom(LINJEKAR_Fields::KEY_ORDRE) == 0) {
        lines.readAhead(50);
        // The lines come in key order from the draft's first one, so the first line with another
        // order number ends the draft, as does any read result other than 0.
        while (lines.next() == 0 && LIN.ORDRE == d.head.ORDRE) {
            f.add(lines.record(), lines.def().recordSize);
            d.lines.push_back(LIN);
        }
    }
    // The line count is added as text, so a draft without lines gets a fingerprint ending in "-0".
    d.fingerprint = f.text(static_cast<long>(d.lines.size()));
}

// The drafts of a run in draft-number order (or the one asked for).
class DraftWalk {
public:
    // Zero means every draft; any other value is the number of the one draft wanted.
    explicit DraftWalk(long only) : only_(only) {}
    // The next draft with lines into `d`; heads without lines go to `skipped`. False at the end.
    bool next(Draft& d, std::vector<long>& skipped) {
        for (;;) {
            if (only_ != 0) {
                // Without this flag a single draft would be returned again on each call. It also
                // ends the loop when that draft has no lines: it goes to skipped, and the second
                // round returns false.
                if (done_) return false;
                done_ = true;
                HOD.ORDRE = static_cast<int32_t>(only_);
                if (HODEKART.get(HODEKART_Fields::KEY_ORDRE) != 0) return false;
            } else {
                if (!started_) {
                    started_ = true;
                    if (HODEKART.set(HODEKART_Fields::KEY_ORDRE) != 0) return false;
                }
                // The position of the walk is the table's own, kept between calls. Code that runs
                // between two drafts must therefore not move HODEKART; readLines reads only from
                // the line table.
                if (HODEKART.next() != 0) return false;
            }
            readLines(d);
            // Run::read relies on this: a draft it receives has at least one line.
            if (!d.lines.empty()) return true;
            skipped.push_back(d.head.ORDRE);
        }
    }

private:
    long only_;
    bool started_ = false, done_ = false;
};

// What a control shows on the pages it is on.
enum class Shown { Always, LastPage, OtherPages, LastTotal, LastOverriding, LastRounding };

// The layout engine: the report of one layout declared from the table of parts, and the values
// its controls show.
class Engine {
public:
    // Settings and run are kept by reference and must outlive the engine. The closures made by
    // declare capture this, so an engine must stay at the address where it was built.
    Engine(const Settings& s, const PrintRun& run) : s_(s), run_(run), spec_(layoutSpec(s.layout)) { declare(); }

    rv::report::Report& report() { return report_; }

    // Prints line `index` of draft `d` (the draft's invoice number in `number`).
    void print(const Draft& d, size_t index, const std::string& number) {
        const LINJEKAR_Fields& line = d.lines[index];
        // The head has to be switched before the line is printed, because the group on the draft
        // number is what starts the new page.
        if (index == 0) startInvoice(d, number);
        line_ = &line;
        // Cleared for every line, so a line without an assignment, or with one not found, does not
        // show the texts of the line before it.
        assignmentText_.clear();
        responsibleTitle_.clear();
        responsibleName_.clear();
        // The lookup is made only when something uses it: a layout with an assignment heading, or
        // a run that names the person responsible. An assignment number of zero means the line has
        // none.
        if ((spec_.headingHeight > 0 || run_.responsible) && line.OPPDRAG.value().sign() != 0) {
            OPP.OPPDRAGNR = line.OPPDRAG.value();
            if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0) {
                assignmentText_ = OPP.OPPDRAGTXT.clip();
                if (run_.responsible) {
                    // Overwrites the shared person buffer, which is possible here because the
                    // settings already hold copies of what they took from it.
                    ANS.ANSATTNR = OPP.OPPANSVAR;
                    if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0) {
                        responsibleTitle_ = ANS.ANSATTSTILL.clip();
                        responsibleName_ = ANS.ANSATTNAVN.clip();
                    }
                }
            }
        }
        // Three sources in rising priority: the sender's own address, the person responsible, then
        // the run's reference. The value is rebuilt from the first for every line, so nothing
        // carries over.
        senderAddress1_ = s_.senderAddress1;
        if (run_.responsible) senderAddress1_ = "v/" + clip(responsibleTitle_ + " " + responsibleName_);
        const std::string ourRef = clip(run_.ourRef);
        // The reference is left out when the sender's name already contains it, so the same name
        // does not stand twice in the heading.
        if (!ourRef.empty() && s_.senderName.find(ourRef) == std::string::npos) senderAddress1_ = "v/" + ourRef;
        remarkLabel_->hide(blank(d.head.MERKET.clip()));

        // Printing this line may first close the page before it. That footer must still show the
        // values of the line printed last, so everything the footer uses is updated after this
        // call.
        report_.print(*detail_);

        // The footer that prints this invoice's values: totals and giro on its last line only.
        ++printed_;
        // The sums run through the invoice, so they are complete only after its last line.
        sums_.add(line.BELOP, line.MVAPROS, clip(line.MVA.clip()) == "Ja");
        computeGiro(d);
        // With three lines this is false after the first two and true after the third. A page that
        // fills up in between therefore gets "Forts....." and no totals.
        const bool last = printed_ == d.lines.size();
        for (auto& [control, shown] : shown_) {
            bool on = true;
            switch (shown) {
                case Shown::Always: break;
                case Shown::LastPage: on = last; break;
                case Shown::OtherPages: on = !last; break;
                // This case and the next exclude each other, so the last page shows either the
                // total or the overriding amount in the giro, not both.
                case Shown::LastTotal: on = last && !giro_.showOverriding; break;
                case Shown::LastOverriding: on = last && giro_.showOverriding; break;
                case Shown::LastRounding: on = last && s_.rounding; break;
            }
            control->hide(!on);
        }
    }

    // Belongs to the line printed last, so the total is a partial one until the draft's last line
    // has been printed.
    const Giro& giro() const { return giro_; }

private:
    void startInvoice(const Draft& d, const std::string& number) {
        // Points into the draft itself, which Run keeps alive. The footer members are left alone
        // here, since the previous invoice's last page may not be closed yet.
        head_ = &d.head;
        number_ = number;
        sums_ = {};
        printed_ = 0;
    }

    void computeGiro(const Draft& d) {
        const HODEKART_Fields& h = d.head;
        GiroInput in;
        in.title = h.KREFAKT.clip();
        // The running total after the line just printed. The giro is worked out again for every
        // line, and the last calculation is the one that reaches the paper.
        in.total = sums_.total;
        in.rounding = s_.rounding;
        in.customer = h.KUNDE;
        in.name = h.KUNDENVN.clip();
        in.address1 = h.ADRESSE1.clip();
        in.address2 = h.ADRESSE2.clip();
        in.postCode = h.POSTNR.clip();
        in.place = h.POSTSTED.clip();
        in.overriding = h.OVRMRK == 1;
        in.overridingAmount = h.OVERBELOP;
        in.payee = s_.payee;
        in.sgFactoring = s_.sgFactoring;
        in.sgPayee = s_.sgPayee;
        in.responsible = run_.responsible;
        in.responsibleName = responsibleName_;
        in.ourRef = run_.ourRef;
        in.kidOn = s_.kidOn;
        in.kidSystem = s_.kid.system;
        in.kidNumbers = s_.kid.numbers(number_, h.KUNDE);
        giro_ = giroValues(in);
        if (s_.sgFactoring) {
            char debtor[16];
            // Right-aligns the customer number in six places: 1234 becomes two blanks and 1234.
            std::snprintf(debtor, sizeof debtor, "%6ld", static_cast<long>(h.KUNDE));
            info1_ = "Leverandørnr: " + s_.clientId + " Debitornr: " + debtor;
            info2_ = s_.firmName;
        } else {
            info1_ = h.OVERTXT.clip();
            info2_ = h.OVERTXT2.clip();
        }
        // Copies, not reads through head_, because head_ already points to the next draft when
        // this invoice's last footer is printed.
        footDue_ = dateText(h.FORFALL);
        footDate_ = dateText(h.DATO);
        footNumber_ = number_.substr(0, 6);
        footSums_ = sums_;
    }

    // The numbers follow the order of the four cells in a PartRow and must change together with
    // it.
    int column() const {
        return s_.layout == Layout::Logo ? 1 : s_.layout == Layout::Spesial ? 2 : s_.layout == Layout::SpesLogo ? 3 : 0;
    }

    // Adds the part to the band as the table places it; nullptr when this layout has none.
    Control* add(rv::report::Band& band, Part part, std::function<std::string()> text, Shown shown = Shown::Always,
                 int dx = 0, int dy = 0, bool right = false) {
        const PartRow* row = nullptr;
        // Every part passed to this method needs a row in the table. The search does not stop at a
        // match, so of two rows for one part the last would count.
        for (const PartRow& r : partRows())
            if (r.part == part) row = &r;
        const Cell c = row->at[column()];
        // The test comes before the shift is added, so a negative dx moves a control but cannot
        // switch it off.
        if (!c.on()) return nullptr;
        Control& control = band.computed(std::move(text), Rect{c.x + dx, c.y + dy, c.width, c.height});
        style(control, *row, c);
        // A width in the table means right-aligned text, except for two giro parts that have a
        // width and still start at the left.
        if (right || (c.width > 0 && part != Part::GiroSender && part != Part::GiroKidSmall)) control.right();
        // A raw pointer to the report's control is kept and used after every line. Controls shown
        // on all pages are not listed, so print does not touch their visibility.
        if (shown != Shown::Always) shown_.emplace_back(&control, shown);
        return &control;
    }
    Control* label(rv::report::Band& band, Part part, const std::string& text, Shown shown = Shown::Always) {
        // The closure holds its own copy of the text, because the argument may be a temporary that
        // is gone when the page is printed.
        return add(band, part, [text] { return text; }, shown);
    }
    static void style(Control& control, const PartRow& row, const Cell& c) {
        // Bit 1 is bold and bit 2 is italic. A cell with -1 in a row whose font is bold and italic
        // gives 1 | 2 = 3; a cell with 0 makes the same control plain.
        const int style = c.style >= 0 ? c.style : (row.font.bold ? 1 : 0) | (row.font.italic ? 2 : 0);
        control.font(row.font.name, c.size > 0 ? c.size : row.font.size).bold(style & 1).italic((style & 2) != 0);
    }

    void declare() {
        const LayoutSpec& sp = spec_;
        report_.title("Faktura").font({"Arial", 10});
        report_.area(Rect{sp.header.x, sp.detailTop, sp.detailWidth, sp.detailAreaHeight});

        // Page header.
        auto& h = report_.pageHeader(sp.header);
        h.bold();
        // The picture needs both a layout with room for it and a file name in the settings.
        if (sp.logo && !s_.logo.empty()) {
            const Cell c = cellOf(Part::Logo, s_.layout);
            h.image(s_.logo, Rect{c.x, c.y, c.width, c.height});
        }
        const Cell box = cellOf(Part::DataBox, s_.layout);
        h.box(Rect{box.x, box.y, box.width, box.height});
        const Cell heads = cellOf(Part::HeadingBox, s_.layout);
        h.box(Rect{heads.x, heads.y, heads.width, heads.height});
        // head_ is null until the first line is printed, hence the test here and in the other
        // closures that read the head.
        add(h, Part::Title, [this] { return head_ ? title(*head_) : std::string(); });
        if (Control* name = add(h, Part::SenderName, [this] { return s_.senderName; }); name && s_.hideSenderName)
            name->hide();
        add(h, Part::SenderAddress1, [this] { return senderAddress1_; });
        add(h, Part::SenderAddress2, [this] { return s_.senderAddress2; });
        // Hidden as well as emptied, since a chosen payee company can fill the post code in again
        // on preprinted paper.
        if (Control* pnr = add(h, Part::SenderPostCode, [this] { return s_.senderPostCode; }); pnr && s_.preprinted)
            pnr->hide();
        add(h, Part::SenderPlace, [this] { return s_.senderPlace; });
        add(h, Part::OrgNo, [this] { return s_.orgNo; });
        add(h, Part::Phone, [this] { return s_.phone; });
        add(h, Part::Fax, [this] { return s_.fax; });
        label(h, Part::InvoiceNoLabel, "Faktura nr");
        add(h, Part::InvoiceNo, [this] { return number_.substr(0, 6); });
        label(h, Part::CustomerNoLabel, s_.customerWord + " nr");
        add(h, Part::CustomerNo, [this] { return head_ ? wholeNumber(rv::Dec(head_->KUNDE)) : std::string(); });
        label(h, Part::DateLabel, "Dato");
        add(h, Part::Date, [this] { return head_ ? dateText(head_->DATO) : std::string(); });
        label(h, Part::DueLabel, "Forfallsdato");
        add(h, Part::Due, [this] { return head_ ? dateText(head_->FORFALL) : std::string(); });
        add(h, Part::CustomerName, [this] { return head_ ? head_->KUNDENVN.clip() : std::string(); });
        add(h, Part::CustomerAddress1, [this] { return head_ ? head_->ADRESSE1.clip() : std::string(); });
        add(h, Part::CustomerAddress2, [this] { return head_ ? head_->ADRESSE2.clip() : std::string(); });
        add(h, Part::CustomerPost,
            [this] { return head_ ? clip(head_->POSTNR.clip() + " " + head_->POSTSTED.clip()) : std::string(); });
        add(h, Part::AttnLabel, [this] { return head_ && !blank(head_->ATTN.clip()) ? "Attn" : ""; });
        add(h, Part::Attn, [this] { return head_ ? head_->ATTN.clip().substr(0, 25) : std::string(); });
        add(h, Part::Reference, [this] {
            // Zero means there is no invoice to refer to, and the control stays empty.
            return head_ && head_->AVREGNPOSTNR != 0 ? "Faktura ref : " + wholeNumber(rv::Dec(head_->AVREGNPOSTNR))
                                                     : std::string();
        });
        remarkLabel_ = label(h, Part::RemarkLabel, "Merknad :");
        add(h, Part::Remark, [this] { return head_ ? head_->MERKET.clip() : std::string(); });
        add(h, Part::Remark2, [this] { return head_ ? head_->MERKET2.clip() : std::string(); });
        label(h, Part::HeadAssignment, s_.assignmentWord);
        label(h, Part::HeadLineNo, "Lnr");
        label(h, Part::HeadText, s_.layout == Layout::Fortrykk || s_.layout == Layout::Logo ? "Tekst" : "Beskrivelse");
        label(h, Part::HeadVat, "Mva %");
        label(h, Part::HeadAmount, "Beløp");

        // A new page per draft; the assignment heading of the special layouts.
        auto& draft = report_.group([this] { return head_ ? std::to_string(head_->ORDRE) : std::string(); });
        draft.pageBefore();
        if (sp.headingHeight > 0) {
            // Grouped inside the draft: the heading comes when the assignment number changes from
            // one line to the next.
            auto& assignment = report_.group([this] { return line_ ? line_->OPPDRAG.value().toFixed(0) : std::string(); });
            auto& g = assignment.header(sp.headingHeight);
            add(g, Part::GroupAssignment, [this] { return line_ ? wholeNumber(line_->OPPDRAG) : std::string(); });
            add(g, Part::GroupText, [this] { return assignmentText_; });
        }

        // Detail.
        detail_ = &report_.detail(sp.detailHeight);
        auto& d = *detail_;
        // line_ is used without a test in this band, because the band is printed only from print,
        // which sets the pointer first.
        add(d, Part::LineAssignment, [this] { return wholeNumber(line_->OPPDRAG); });
        add(d, Part::LineItem, [this] { return wholeNumber(line_->VARENR); });
        add(d, Part::LineText, [this] { return line_->BESKRIVELSE.clip(); });
        add(d, Part::LineUnit, [this] { return line_->BENEVN.clip(); });
        add(d, Part::LineQuantity, [this] { return money(line_->ANTALL); });
        add(d, Part::LineRate, [this] { return money(line_->SATS); });
        add(d, Part::LineDiscount, [this] { return money(line_->RABATT); });
        add(d, Part::LineVat, [this] { return money(line_->MVAPROS); });
        add(d, Part::LineAmount, [this] { return money(line_->BELOP); });

        // Footer: closing lines, totals, "Forts.....".
        auto& f = report_.pageFooter(Rect{sp.header.x, sp.footerTop, sp.footerWidth, rv::report::kA4.height - sp.footerTop});
        add(f, Part::Closing1, [this] { return s_.closing[0]; });
        add(f, Part::Closing2, [this] { return s_.closing[1]; });
        add(f, Part::Closing3, [this] { return s_.closing[2]; });
        const Cell rule = cellOf(Part::TotalsRule, s_.layout);
        // The rule is not made through add, so it has to be put on the visibility list by hand.
        shown_.emplace_back(&f.line(Rect{rule.x, rule.y, rule.width, 0}), Shown::LastPage);
        label(f, Part::FreeLabel, "Avg.fritt", Shown::LastPage);
        label(f, Part::BaseLabel, "Avg.pliktig", Shown::LastPage);
        label(f, Part::VatLabel, "Mva", Shown::LastPage);
        label(f, Part::RoundingLabel, "Øresavr.", Shown::LastRounding);
        label(f, Part::TotalLabel, "Totalt", Shown::LastPage);
        add(f, Part::Free, [this] { return moneyAlways(footSums_.vatFree); }, Shown::LastPage);
        add(f, Part::Base, [this] { return moneyAlways(footSums_.vatBase); }, Shown::LastPage);
        add(f, Part::Vat, [this] { return moneyAlways(footSums_.vat); }, Shown::LastPage);
        add(f, Part::Rounding, [this] { return moneyAlways(giro_.rounding); }, Shown::LastRounding);
        // Taken from the same giro result as the amount in the giro part and the total reported
        // for the draft, so the three agree.
        add(f, Part::Total, [this] { return moneyAlways(giro_.total); }, Shown::LastPage);
        label(f, Part::Forts, "Forts.....", Shown::OtherPages);

        // The giro part.
        add(f, Part::GiroSender, [this] { return s_.senderName; }, Shown::LastPage);
        add(f, Part::GiroAccount, [this] { return giro_.payee.account; }, Shown::LastPage);
        add(f, Part::GiroTotal, [this] { return moneyAlways(giro_.total); }, Shown::LastTotal);
        add(f, Part::GiroOverriding, [this] { return moneyAlways(giro_.overridingAmount); }, Shown::LastOverriding);
        add(f, Part::GiroKidSmall, [this] { return giro_.kid; }, Shown::LastPage);
        add(f, Part::GiroDue, [this] { return footDue_; }, Shown::LastPage);
        add(f, Part::GiroNota, [this] { return giro_.nota; }, Shown::LastPage);
        add(f, Part::GiroInvoiceNo, [this] { return footNumber_; }, Shown::LastPage);
        label(f, Part::GiroOf, "av", Shown::LastPage);
        add(f, Part::GiroDate, [this] { return footDate_; }, Shown::LastPage);
        // This control and the two payment lines have no page condition and therefore appear on
        // continued pages too.
        add(f, Part::ClientMark, [this] { return clip(run_.clientMark); });
        add(f, Part::PaymentInfo1, [this] { return info1_; });
        add(f, Part::PaymentInfo2, [this] { return info2_; });
        add(f, Part::PayerNo, [this] { return giro_.payerNumber; }, Shown::LastPage);
        add(f, Part::PayerName, [this] { return giro_.payerName; }, Shown::LastPage);
        add(f, Part::PayerAddress1, [this] { return giro_.payerAddress1; }, Shown::LastPage);
        add(f, Part::PayerAddress2, [this] { return giro_.payerAddress2; }, Shown::LastPage);
        add(f, Part::PayerPostCode, [this] { return giro_.payerPostCode; }, Shown::LastPage);
        add(f, Part::PayerPlace, [this] { return giro_.payerPlace; }, Shown::LastPage);
        add(f, Part::PayeeName, [this] { return giro_.payee.name; }, Shown::LastPage);
        add(f, Part::PayeeAttention, [this] { return giro_.payee.attention; }, Shown::LastPage);
        add(f, Part::PayeeAddress1, [this] { return giro_.payee.address1; }, Shown::LastPage);
        add(f, Part::PayeeAddress2, [this] { return giro_.payee.address2; }, Shown::LastPage);
        // Left out on preprinted paper, in line with the sender's post code above.
        if (!s_.preprinted) add(f, Part::PayeePostCode, [this] { return giro_.payee.postCode; }, Shown::LastPage);
        add(f, Part::PayeePlace, [this] { return giro_.payee.place; }, Shown::LastPage);

        // The OCR line, moved by the position settings.
        const int dy = 10 * static_cast<int>(s_.shiftLine);
        // A setting of 3 moves the control 30 thousandths of an inch to the right and -3 as far to
        // the left; the line setting moves all five parts of the OCR line together.
        add(f, Part::OcrKid, [this] { return giro_.kid; }, Shown::LastPage, 10 * static_cast<int>(s_.shiftKid), dy);
        // Collected so that their font can be changed below; the KID keeps the font of the table.
        // A part the layout lacks is null here.
        Control* ocr[] = {
            add(f, Part::OcrKroner, [this] { return giro_.kroner; }, Shown::LastPage, 10 * static_cast<int>(s_.shiftKroner), dy),
            add(f, Part::OcrOre, [this] { return giro_.ore; }, Shown::LastPage, 10 * static_cast<int>(s_.shiftOre), dy),
            add(f, Part::OcrControl, [this] { return std::string(1, giro_.control); }, Shown::LastPage,
                10 * static_cast<int>(s_.shiftControl), dy),
            add(f, Part::OcrAccount, [this] { return giro_.payee.account; }, Shown::LastPage,
                10 * static_cast<int>(s_.shiftAccount), dy),
        };
        // Without the KID switch the logo layout writes the amount and account in Arial.
        if (s_.layout == Layout::Logo && !s_.kidOn)
            for (Control* c : ocr)
                if (c) c->font("Arial", 10);
        // Before the first line: nothing of the giro.
        for (auto& [control, shown] : shown_) control->hide(shown != Shown::Always && shown != Shown::OtherPages);
    }

    // Anything other than exactly "Faktura" is titled as a credit note, a blank type included.
    static std::string title(const HODEKART_Fields& h) { return h.KREFAKT.clip() == "Faktura" ? "Faktura" : "Kreditnota"; }

    const Settings& s_;
    const PrintRun& run_;
    const LayoutSpec& spec_;
    rv::report::Report report_;
    rv::report::Band* detail_ = nullptr;
    Control* remarkLabel_ = nullptr;
    std::vector<std::pair<Control*, Shown>> shown_;

    // Null until the first invoice starts; after that it points into a draft owned by Run.
    const HODEKART_Fields* head_ = nullptr;
    const LINJEKAR_Fields* line_ = nullptr;
    std::string number_;
    std::string senderAddress1_, assignmentText_, responsibleTitle_, responsibleName_;
    // The sums of the invoice being printed, reset when a new one starts. footSums_ is the copy
    // the footer reads, which still holds the previous invoice at that moment.
    InvoiceSums sums_;
    size_t printed_ = 0;
    // What the page footer shows: the invoice of the line printed last.
    Giro giro_;
    InvoiceSums footSums_;
    std::string info1_, info2_, footDue_, footDate_, footNumber_;
};

// One run over the tables: the drafts read, numbered and printed.
class Run {
public:
    Run(const PrintRun& run, const Settings& s) : run_(run), s_(s), engine_(s, run), walk_(run.draft) {
        // A first number above zero overrides the series; otherwise a last number of 1041 makes
        // the first invoice 1042.
        next_ = run.firstNumber > 0 ? run.firstNumber : s.lastNumber + 1;
    }

    // The next line into place: 0, or 33 at the end.
    int read() {
        while (!draft_ || index_ + 1 >= draft_->lines.size()) {
            // The draft is closed here, on the read after its last line, because only then does
            // the engine hold its final giro. A caller must go on reading until the end code, or
            // the last draft is missing from the result.
            if (draft_) finishDraft();
            auto d = std::make_unique<Draft>();
            if (!walk_.next(*d, result.skipped)) {
                draft_ = nullptr;
                return 33;
            }
            // Each draft has its own allocation, so the engine's pointers to heads and lines stay
            // valid when the vector grows.
            drafts_.push_back(std::move(d));
            draft_ = drafts_.back().get();
            // The largest size_t, so that the increment below wraps round to 0, the first line.
            index_ = static_cast<size_t>(-1);
            // The number is taken after the walk has returned a draft with lines, so skipped heads
            // leave no gaps in the series. A proof does not advance the counter.
            number_ = run_.proof ? std::string("KLADD") : std::to_string(next_++);
            if (!draft_->lines.empty()) break;
        }
        ++index_;
        return 0;
    }
    // Needs a read that returned 0 just before it; at the end draft_ is null.
    void print() { engine_.print(*draft_, index_, number_); }
    rv::report::Report& report() { return engine_.report(); }

    PrintResult result;

private:
    void finishDraft() {
        PrintedDraft p;
        p.draft = draft_->head.ORDRE;
        // A proof has the text KLADD in place of a number and is reported as invoice 0.
        p.invoice = run_.proof ? 0 : std::atol(number_.c_str());
        p.fingerprint = draft_->fingerprint;
        p.total = engine_.giro().total;
        p.kid = engine_.giro().kid;
        // The invoice is still printed and reported when its KID does not fit; the user gets a
        // warning that names the invoice and the customer.
        if (!engine_.giro().kidOverflow.empty())
            result.warnings.push_back("Faktura " + (run_.proof ? "kladd " + std::to_string(p.draft) : number_) + " til " +
                                      s_.customerWord + " " + std::to_string(draft_->head.KUNDE) + ": " +
                                      engine_.giro().kidOverflow + ". Fakturaen har ingen KID.");
        result.drafts.push_back(std::move(p));
    }

    const PrintRun& run_;
    const Settings& s_;
    Engine engine_;
    DraftWalk walk_;
    // The drafts read stay while the report may still show them (the footer of the last page).
    std::vector<std::unique_ptr<Draft>> drafts_;
    Draft* draft_ = nullptr;
    size_t index_ = 0;
    long next_ = 0;
    std::string number_;
};

PrintResult refused(std::string error) {
    PrintResult r;
    r.outcome = PrintOutcome::Refused;
    r.error = std::move(error);
    return r;
}

// The run, with `present` making the pages (with or without the progress window and preview).
PrintResult runWith(const PrintRun& values, bool interactive) {
    // Declared before the run so that it is released after it, and opened before the settings
    // because readSettings already looks up in two of these tables.
    rvint::TableUse use{ANSKART, Factor, HODEKART, LINJEKAR, OPPDRAG};
    if (!use.ok()) return refused("Fakturakladdene kan ikke åpnes.");
    Settings s;
    if (std::string why = readSettings(values, s); !why.empty()) {
        if (interactive) rv::ui::message(why, "ADVARSEL", rv::ui::Icon::Exclamation);
        return refused(why);
    }
    Run run(values, s);
    // A reference into the run, so the counts and warnings added while printing show up here; the
    // return at the end copies it out.
    PrintResult& r = run.result;
    if (interactive) {
        rv::report::RecordFeed feed;
        feed.read = [&] { return run.read(); };
        feed.print = [&] { run.print(); };
        rv::report::RunOptions options;
        options.total = [] { return static_cast<int64_t>(HODEKART.records()); };
        const rv::report::RunResult shown = rv::report::runPreviewed(run.report(), feed, options);
        r.outcome = shown.outcome == rv::report::RunOutcome::Nothing     ? PrintOutcome::Nothing
                    : shown.outcome == rv::report::RunOutcome::Cancelled ? PrintOutcome::Cancelled
                                                                          : PrintOutcome::Printed;
        r.sentToPrinter = shown.printed;
    } else {
        bool any = false;
        // The same alternation the report runner is given above, ended by the 33 that read returns
        // after the last draft.
        while (run.read() == 0) {
            run.print();
            any = true;
        }
        // Closes the last page, whose footer has the final totals. With no line printed there is
        // no page to close.
        if (any) run.report().end();
        r.outcome = any ? PrintOutcome::Printed : PrintOutcome::Nothing;
    }
    // A cancelled or empty run reports no drafts, so its caller has nothing to book as printed.
    // The skipped heads and the warnings are kept.
    if (r.outcome != PrintOutcome::Printed) r.drafts.clear();
    r.document = run.report().document();
    if (interactive && !r.warnings.empty()) {
        std::string text;
        // The first warning gets no separator, the later ones a bar in front.
        for (const std::string& w : r.warnings) text += (text.empty() ? "" : "|") + w;
        rv::ui::message(text, "ADVARSEL", rv::ui::Icon::Exclamation);
    }
    return r;
}

}  // namespace

Layout layoutFor(std::string_view formType) {
    // Trailing blanks are ignored, but case and spelling must match exactly; any other text gives
    // None, and the run is refused.
    const std::string_view t = clipped(formType);
    if (t == "Uten fortrykk" || t == "Uten fortrykk+1" || t == "Med fortrykk" || t == "Med fortrykk+1")
        return Layout::Fortrykk;
    if (t == "Med logo" || t == "Med logo+1") return Layout::Logo;
    if (t == "Spesial") return Layout::Spesial;
    if (t == "Spesial m/logo") return Layout::SpesLogo;
    return Layout::None;
}

const char* layoutName(Layout layout) {
    switch (layout) {
        case Layout::Fortrykk: return "FAKTURA_FORTRYKK";
        case Layout::Logo: return "FAKTURA_LOGO";
        case Layout::Spesial: return "FAKTURA_SPESIAL";
        case Layout::SpesLogo: return "FAKTURA_SPESLOGO";
        case Layout::None: break;
    }
    return "";
}

bool preprinted(std::string_view formType) {
    const std::string_view t = clipped(formType);
    // "Uten fortrykk" uses the same layout but is not preprinted, so the layout alone cannot
    // answer this question.
    return t == "Med fortrykk" || t == "Med fortrykk+1";
}

std::string draftFingerprint(long draft) {
    rvint::TableUse use{HODEKART, LINJEKAR};
    if (!use.ok()) return {};
    HOD.ORDRE = static_cast<int32_t>(draft);
    if (HODEKART.get(HODEKART_Fields::KEY_ORDRE) != 0) return {};
    Draft d;
    // The same reading as in a print run, so the result equals the fingerprint reported for a
    // printed draft as long as neither the head nor its lines have changed. The empty string means
    // the tables or the draft could not be read. The call moves the shared head and line buffers.
    readLines(d);
    return d.fingerprint;
}

std::string kidSwitch() {
    const Opplysn_Fields& f = GLOP.F;
    if (f.ANSATTSERIE.clip() == "1") {
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = static_cast<int32_t>(std::atol(FAKT.FaktPersonNr.clip().c_str()));
        // The person's card stores "Ja" and the firm's setting "1"; both are turned into the "Ja"
        // or "Nei" that readSettings compares with. A person who cannot be read counts as "Nei".
        if (use.ok() && ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0) return ANS.ANSEAKID.clip() == "Ja" ? "Ja" : "Nei";
        return "Nei";
    }
    return f.EASYKID.clip() == "1" ? "Ja" : "Nei";
}

PrintResult proofPrint(long draft) {
    PrintRun run;
    // Zero would select every draft, because the walk takes it as no particular one.
    run.draft = draft;
    run.proof = true;
    run.easyKid = kidSwitch();
    return printInvoices(run);
}

// Makes the same pages without the progress window, preview or message boxes; refusals and
// warnings are found only in the result.
PrintResult layOutInvoices(const PrintRun& run) { return runWith(run, false); }

PrintResult printInvoices(const PrintRun& run) { return runWith(run, true); }

}  // namespace rvfakt::print
