// "Økonomitransaksjoner": the economy of one assignment. Above, one row per account type with its
// claim, payment and rest and their totals (the claim of type 1, in grey, is the invoiced amount),
// and what is not invoiced yet; below, the assignment's transactions, all of them or those of the
// account type highlighted above, with the form of one (UPD_OKO_TRANS), the invoices and the two
// reports.
//
// The figures are economyFigures' (economy.h), the ones both reports print. After each use of the
// form the sums per account type are read again; the invoiced and the not-invoiced amounts stay as
// they were when the window opened.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/economy.h"
#include "data/forms/browse.h"
#include "data/integrity/access.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/picture.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

constexpr int kLightGrey = 0xC0C0C0;
constexpr int kBlack = 0x000000;
const char* const kAmount = "@n-_18`2B";  // no thousands separator

std::string amount(const rv::Dec& d) { return rv::format(d, kAmount); }

// The summary: the account types in sort order; the amounts are the figures', looked up by number.
BrowseDecl summaryList(const std::map<rv::Dec, AccountLine>* lines) {
    BrowseDecl b(OK_Konto, "TBL_OKO_OPPDRAG", "Økonomitransaksjoner");
    b.tabs = {{"", "OKK:SortKey", Locator::FirstChar, Stops::Number}};
    auto of = [lines](rv::Dec AccountLine::*part) {
        return [lines, part]() -> std::string {
            if (!lines) return {};
            const auto it = lines->find(rv::Dec(OKK.NR));
            return it == lines->end() ? std::string() : amount(it->second.*part);
        };
    };
    b.columns = {{"OKK:NAVN", "Type", "@s40", 90},
                 {"", "Krav", kAmount, 0, Align::Right, of(&AccountLine::claim)},
                 {"", "Betaling", kAmount, 0, Align::Right, of(&AccountLine::payment)},
                 {"", "Restbeløp", kAmount, 0, Align::Right, of(&AccountLine::rest)}};
    // The claim of type 1 comes from the invoices, not from transactions: its cell in grey.
    b.rowStyle = [](rv::ui::ListRow& row) {
        if (OKK.NR != rv::Dec(1)) return;
        row.cellBg = {rv::ui::kNoColor, kLightGrey};
        row.cellFg = {rv::ui::kNoColor, kBlack};
        row.selectedBg = kLightGrey;
    };
    b.selectOnly = true;
    b.popupText = [](bool, bool) { return std::string(); };
    b.rows = 8;
    return b;
}

// The transactions of the assignment with their type's name, by date, claim before payment.
BrowseDecl transactionList() {
    BrowseDecl b(OK_Trans, "TBL_OKO_OPPDRAG", "Økonomitransaksjoner");
    BrowseTab tab{"", "OKT:OPPVis2Key", Locator::FirstChar, Stops::Fixed};
    tab.rangeField = "OKT:OPP_NR";
    tab.locatorField = "OKT:DATO";
    b.tabs = {tab};
    b.joins = {{OK_Konto, "OKK:NrKey", {{0, "OKT:OKK_NR"}}, false}};
    b.columns = {{"OKK:NAVN", "Type", "@s40", 110},
                 {"", "Krav", kAmount, 0, Align::Right, [] { return OKT.POST == "D" ? amount(rv::Dec(OKT.BELOP)) : std::string(); }},
                 {"", "Betaling", kAmount, 0, Align::Right, [] { return OKT.POST == "K" ? amount(rv::Dec(OKT.BELOP)) : std::string(); }},
                 {"OKT:DATO", "Dato", "@d6.B", 0, Align::Right},
                 {"OKT:TEKST", "Tekst", "@s30"}};
    b.noSelect = true;
    b.openIsDefault = true;
    b.rows = 8;
    b.toolbar.inForm = true;
    b.toolbar.select = false;
    b.form = UPD_OKO_TRANS;
    return b;
}

class EconomyWindow {
public:
    EconomyWindow(const rv::Dec& assignment, EconomyFigures figures) : n_(assignment), f_(std::move(figures)), w_("Økonomitransaksjoner") {}
    void run();

private:
    void declare();
    void takeFigures();
    void afterForm();
    void follow();
    void call(void (*procedure)());

    rv::Dec n_;
    EconomyFigures f_;
    std::map<rv::Dec, AccountLine> lines_;
    rv::ui::Window w_;
    std::string show_ = "A";  // VIS_TRANS: "A" every transaction, "K" those of the highlighted type
    rv::Dec type_, shownType_ = rv::Dec(-1);  // the highlighted account type; the one the list follows
    rv::Dec totalClaim_, totalPayment_, totalRest_;
    bool formCalled_ = false;
    BrowseDecl summaryDecl_{summaryList(&lines_)}, transDecl_{transactionList()};
    std::unique_ptr<BrowseList> summary_, trans_;
    rv::ui::Option* showChoice_ = nullptr;
    rv::ui::Button *overview_ = nullptr, *invoices_ = nullptr, *movements_ = nullptr;
};

void EconomyWindow::takeFigures() {
    lines_.clear();
    for (const AccountLine& l : f_.lines) lines_.emplace(l.nr, l);
    totalClaim_ = f_.total.claim;
    totalPayment_ = f_.total.payment;
    totalRest_ = f_.total.rest;
}

void EconomyWindow::declare() {
    w_.mdiChild();
    rv::ui::Container& top = w_.group("").sideBySide();
    rv::ui::Container& left = top.group("");
    summaryDecl_.rowShown = [this](int rows) { type_ = rows > 0 ? rv::Dec(OKK.NR) : rv::Dec(0); };
    summary_ = std::make_unique<BrowseList>(summaryDecl_, w_, left);
    summary_->list().setSize(420, 0);  // room for the name and the three amounts
    rv::ui::Container& sums = left.group("").sideBySide();
    sums.prompt("Sum:");
    sums.entry(totalClaim_, kAmount).setReadOnly();
    sums.entry(totalPayment_, kAmount).setReadOnly();
    sums.entry(totalRest_, kAmount).setReadOnly();

    rv::ui::Container& right = top.group("");
    rv::ui::Container& notInvoiced = right.group("Ikke fakturert, eks. mva");
    notInvoiced.field("Timer:", f_.hours, kAmount).setReadOnly();
    notInvoiced.field("Utlegg:", f_.expenses, kAmount).setReadOnly();
    notInvoiced.field("Sum:", f_.notInvoiced, kAmount).setReadOnly();
    overview_ = &right.button("&Oversikt");
    overview_->setIcon("printx.ico");
    invoices_ = &right.button("Vis &fakturaer");
    invoices_->setIcon("viewdokx.ico");

    const std::string number = n_.toString();
    transDecl_.tabs[0].rangeValue = [number] { return number; };
    transDecl_.filter = [this] { return show_ != "K" || rv::Dec(OKT.OKK_NR) == type_; };
    // The form presets the highlighted type in the "Type" mode.
    transDecl_.form = [this] {
        GLO.TMP_ID = show_ == "K" ? type_ : rv::Dec(0);
        UPD_OKO_TRANS();
        formCalled_ = true;
    };
    trans_ = std::make_unique<BrowseList>(transDecl_, w_, w_);
    rv::ui::Container& below = w_.group("").sideBySide();
    showChoice_ = &below.option("Vis bevegelser", show_);
    showChoice_->choice("Alle", "A");
    showChoice_->choice("Type", "K");
    movements_ = &below.button("&Bevegelser");
    movements_->setIcon("printx.ico");
}

// The transaction list follows the highlighted account type (emptied and read again).
void EconomyWindow::follow() {
    if (type_ == shownType_) return;
    shownType_ = type_;
    trans_->restart();
}

// After the form, whatever it answered: the sums per account type read again into the summary and
// its totals (the invoiced and not-invoiced amounts as they were).
void EconomyWindow::afterForm() {
    summary_->pause();
    trans_->pause();
    recomputeSums(f_);
    takeFigures();
    summary_->refresh(true);
    trans_->refresh(true);
    w_.select(trans_->list());
    w_.display();
}

// A button's procedure, with the highlighted rows read again first; both lists read again after.
void EconomyWindow::call(void (*procedure)()) {
    const int request = GlobalRequest;
    summary_->current();
    trans_->current();
    summary_->pause();
    trans_->pause();
    procedure();
    GlobalRequest = request;
    summary_->refresh(true);
    trans_->refresh(true);
    w_.display();
}

void EconomyWindow::run() {
    takeFigures();
    declare();
    w_.open();
    for (const Event& e : w_.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                summary_->refresh();
                follow();
                trans_->refresh();
                w_.select(summary_->list());
                break;
            case EventKind::GainFocus:
            case EventKind::Sized:
                summary_->refresh(true);
                trans_->refresh(true);
                break;
            default:
                if (e.accepted(*showChoice_)) {
                    trans_->restart();
                } else if (e.accepted(*overview_)) {
                    GLO.TMP_ID = n_;
                    call(OKO_OVERSIKT);
                } else if (e.accepted(*movements_)) {
                    GLO.TMP_ID = n_;
                    GLO.TMP_ID_2 = type_;
                    GLO.TMP_S2 = show_;
                    call(OKO_BEVEGELSER);
                } else if (e.accepted(*invoices_)) {
                    GLO.TMP_ID_1 = n_;
                    call(TBL_HIS_OVERSIKT);
                } else if (summary_->handle(e)) {
                    follow();
                } else {
                    formCalled_ = false;
                    if (trans_->handle(e) && formCalled_) afterForm();
                }
                break;
        }
    }
}

}  // namespace

const BrowseDecl& economySummaryList() {
    static const BrowseDecl d = summaryList(nullptr);
    return d;
}
const BrowseDecl& economyTransactionList() {
    static const BrowseDecl d = transactionList();
    return d;
}

void TBL_OKO_OPPDRAG() {
    const rv::Dec assignment = rv::Dec(GLO.TMP_ID);  // left as it is: the caller's
    long responsible = 0;
    if (rvint::storedResponsible(rvint::AccessOwner::Assignment, assignment, responsible) &&
        !rvint::openOrTell(rvint::AccessOwner::Assignment, assignment, responsible))
        return;
    rvint::TableUse use{HistFakt, OK_Konto, OK_Trans, TRAKART};
    if (!use.ok()) return;
    ensureInvoicedAccount();
    EconomyFigures figures;
    {
        rv::ui::BusyCursor busy;
        figures = economyFigures(assignment);
    }
    EconomyWindow window(assignment, std::move(figures));
    window.run();
}

}  // namespace rvauxiliaries
