// The entry form of one time or expense line of an assignment: the defaults of a new line, the
// activity's checks, the proposed rate, the amount and cost, the period question, the refusals of
// invoiced, transferred and closed-period lines, and the save of the line with its long text and
// adjustment through the store (rules/line_store.h).

#include <string>
#include <utility>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/assignments/lines.h"
#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "core/frame/session.h"
#include "data/forms/form.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Icon;
namespace tl = rvtimelines;

namespace {

constexpr int kRed = 0xFF0000;


void warn(const std::string& text, const char* caption, bool beep = true) {
    if (beep) rv::ui::beep();
    rv::ui::message(text, caption, Icon::Exclamation);
}

class LineForm {
public:
    explicit LineForm(const LineContext& c) : ctx(c) {}

    bool started(int request);
    void declare(FormWindow& f);
    void opened();
    void event(const Event& e);
    std::string okChecks();
    std::string check();
    int add();
    int update();
    int remove();
    bool extrasChanged() const { return UTVIDET_TEKST.clip() != textAtOpening || Dec(UTJ_ANTALL) != adjustmentAtOpening; }

private:
    const LineContext ctx;
    FormWindow* fw = nullptr;
    int request = 0;
    tl::Kind kind = tl::Kind::Time;

    rv::Decimal<11, 2> UTJ_ANTALL, UTJ_FAKT;
    rv::String<250> UTVIDET_TEKST;
    rv::String<10> TYPE_TEKST;
    std::string textAtOpening;
    Dec adjustmentAtOpening;
    bool periodDeclined = false;  // "Nei" to the period question: not asked again
    bool activityFirst = false;   // a new line without an activity: the activity is entered first
    bool tooLarge = false;        // the last computation gave an amount or cost the line cannot hold
    // The field a refused computation sent the focus back to: entering it then is not the user's,
    // and does not run its steps again (the rate's would compute and refuse once more).
    Control* refocused = nullptr;

    Control *hours = nullptr, *adjustment = nullptr, *rate = nullptr, *cost = nullptr, *chooser = nullptr,
            *invoice = nullptr, *date = nullptr, *activity = nullptr;
    std::vector<Control*> timeOnly, expenseOnly, invoiceNumber;

    bool switchOn() const { return rvframe::INVOICENUMBERSWITCH == "1"; }
    void defaultActivity();
    void readExtras();
    tl::LineExtras extras() const {
        return {UTVIDET_TEKST.clip(), Dec(UTJ_ANTALL)};
    }
    void backToActivity() { fw->focus(*activity); }
    bool activitySteps();
    void proposeRate();
    bool compute(Control* from);
    void periodQuestion();
    void tell(tl::Refusal r);
};

// ---- opening ----------------------------------------------------------------------------------------

// The defaults of a new line are set after the form took its copy of the record as handed over:
// a new line always counts as changed.
bool LineForm::started(int req) {
    request = req;
    if (req == 1) {
        kind = ctx.kind == 'K' ? tl::Kind::Expense : tl::Kind::Time;
        const int32_t today = rv::today();
        TRA.TRAAAR = rv::yearOf(today);
        TRA.TRAPERIODE = rv::monthOf(today);
        TRA.TRADATO = today;
        TRA.TRAOPPDRAG = ctx.assignment;
        TRA.TRAKUNDE = ctx.customer;
        TRA.TRAANSATTNR = static_cast<long>(GLO.LogAns);
        TRA.TRAKAT = tl::newCategory(kind);
        defaultActivity();
    } else {
        kind = tl::kindOfCategory(TRA.TRAKAT.clip());
        if (req != 3) readExtras();
    }
    textAtOpening = UTVIDET_TEKST.clip();
    adjustmentAtOpening = UTJ_ANTALL;
    return true;
}

// The assignment's own activity when it fits the kind; else, without one, the first activity its
// list allows; without a list the activity is entered first.
void LineForm::defaultActivity() {
    if (ctx.defaultActivity != 0) {
        ARTKART.clearRecord();
        ART.ARTSNR = ctx.defaultActivity;
        const char* fits = kind == tl::Kind::Time ? "T" : "M";
        if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) == 0 && ART.ARTSTYPE.clip() == fits) TRA.TRAARBART = ctx.defaultActivity;
        return;
    }
    OPPART.clearRecord();
    OAR.OPPDRAG = ctx.assignment;
    if (OPPART.get(OPPART_Fields::KEY_OPPDRAG) == 0) TRA.TRAARBART = static_cast<long>(OAR.ART);
    else activityFirst = true;
}

void LineForm::readExtras() {
    const std::string text = tl::storedLongText(TRA.ID);
    UTVIDET_TEKST = text.empty() ? " " : text;
    UTJ_ANTALL = tl::storedAdjustment(TRA.ID);
    UTJ_FAKT = tl::hoursToInvoice(TRA.TRATIMER, UTJ_ANTALL);
}

void LineForm::declare(FormWindow& f) {
    fw = &f;
    rv::ui::Window& w = f.window();
    w.entry(TYPE_TEKST, "@s10").setReadOnly().setFont({"", 12, true, false});
    rv::ui::Container& quantity = w.group("").sideBySide();
    quantity.prompt("Antall");
    hours = &f.entry(quantity, "TRA:TRATIMER", "@N_8`2");
    timeOnly.push_back(&quantity.prompt("Utj:"));
    adjustment = &f.own(quantity.entry(UTJ_ANTALL, "@N-10`2").setTip("Utjevningstimer"));
    timeOnly.push_back(adjustment);
    timeOnly.push_back(&quantity.entry(UTJ_FAKT, "@N-10`2").setReadOnly());
    rv::ui::Container& price = w.group("").sideBySide();
    price.prompt("Sats");
    rate = &f.entry(price, "TRA:TRASATS", "@N_10`2");
    expenseOnly.push_back(&price.prompt("Kostpris:"));
    cost = &f.entry(price, "TRA:TRASKOST", "@N_10`2");
    expenseOnly.push_back(cost);
    rv::ui::Container& shortText = w.group("").sideBySide();
    shortText.prompt("Tekst");
    f.entry(shortText, "TRA:TRATXT", "@s15");
    chooser = &shortText.button("...");
    f.own(w.textBox(UTVIDET_TEKST));
    invoiceNumber.push_back(&w.prompt("Fakturanr.:"));
    invoice = &f.entry(w, "TRA:TRAFANR", "@N_6.0");
    invoice->setMessage("Fakt nr tildeles ved utskrift/oppdaterin");
    invoiceNumber.push_back(invoice);
    rv::ui::Container& when = w.group("").sideBySide();
    when.prompt("Dato");
    date = &f.entry(when, "TRA:TRADATO", "@d17");
    when.prompt("Aktivitet");
    activity = &f.entry(when, "TRA:TRAARBART", "@N_4.0");
    rv::ui::Container& shown = w.group("").sideBySide();
    shown.field("År:", TRA.TRAAAR, "@N_4.0").setReadOnly().setColors(kRed);
    shown.field("Periode:", TRA.TRAPERIODE, "@N_2.0").setReadOnly().setColors(kRed);
    w.field("Aktivitet:", ART.ARTSBESKRIV, "@s40").setReadOnly().setColors(kRed);
    w.field("Beløp", TRA.TRABELOP, "@N_13`2").setReadOnly();
}

void LineForm::opened() {
    rv::ui::Window& w = fw->window();
    w.setTitle("Oppdaterer");
    // On a saved line the adjustment is the line's employee's, or the customer's or assignment's
    // responsibles'.
    if (request != 1) {
        const long me = GLO.LogAns;
        const bool mine = me == TRA.TRAANSATTNR || me == ctx.customerResponsible || me == ctx.customerAccountant ||
                          me == ctx.responsible || me == ctx.second;
        adjustment->enable(mine);
    }
    for (Control* c : invoiceNumber) c->hide(!switchOn());
    if (!switchOn() && (tl::invoiced(TRA.TRAFANR) || tl::transferred(TRA.TRAOVERDATO)))
        if (rv::ui::Button* ok = w.defaultButton()) ok->disable();
    const bool expense = kind == tl::Kind::Expense;
    TYPE_TEKST = expense ? "Utlegg" : "Time";
    for (Control* c : timeOnly) c->hide(expense);
    for (Control* c : expenseOnly) c->hide(!expense);
    UTJ_FAKT = tl::hoursToInvoice(TRA.TRATIMER, UTJ_ANTALL);
}

// ---- the fields' events -------------------------------------------------------------------------------

void LineForm::event(const Event& e) {
    Control* c = e.control();
    if (!c) return;
    if (e.kind() == EventKind::Selected) {
        if (c == std::exchange(refocused, nullptr)) return;
        if (c == hours) {
            if (activityFirst) backToActivity();
            else if (TRA.TRAARBART == 0) activitySteps();
        } else if (c == rate) {
            proposeRate();
            compute(rate);
        } else if (c == activity) {
            activityFirst = false;
        }
        return;
    }
    if (e.kind() != EventKind::Accepted) return;
    if (c == hours) {
        if (Dec(TRA.TRASATS).isZero()) proposeRate();
        compute(hours);
    } else if (c == adjustment || c == rate) {
        compute(c);
    } else if (c == chooser) {
        TRA.TRAARBART = 0;  // the check opens the choice
        const bool chosen = activitySteps();
        activityFirst = false;
        if (chosen) fw->focus(*hours);
    } else if (c == activity) {
        activitySteps();
        activityFirst = false;
    } else if (c == date) {
        periodQuestion();
    }
}

// The activity's checks (the line rules') and the rate proposal, in order: false when one sent the
// focus back to the activity.
bool LineForm::activitySteps() {
    const bool time = kind == tl::Kind::Time;
    tl::ActivityDialog dialog;
    dialog.choose = [&](bool listed) {
        GlobalRequest = 4;
        if (!listed) time ? TBLAKT() : TBLUTLAKT();
        else allowedActivities(Dec(TRA.TRAOPPDRAG), time ? 'T' : 'M');
        const bool chosen = GlobalResponse == 1;
        GlobalRequest = 0;
        fw->restoreRequest();
        if (chosen) TRA.TRAARBART = listed ? static_cast<long>(OAR.ART) : static_cast<long>(ART.ARTSNR);
        return chosen;
    };
    dialog.warn = warn;
    const bool passed = tl::checkActivity(kind, dialog, rv::shownTerm(GLO.Bekunde));
    fw->refresh();
    if (!passed) {
        backToActivity();
        return false;
    }
    proposeRate();
    fw->refresh();
    return true;
}

// Only a new line's rate is proposed.
void LineForm::proposeRate() {
    if (request != 1) return;
    const tl::RateSources sources = tl::readRateSources(TRA.TRAOPPDRAG, TRA.TRAANSATTNR, TRA.TRAARBART);
    const tl::Proposal p = tl::proposeRate(kind, TRA.TRASATS, sources, rv::shownTerm(GLO.Beoppdrag));
    TRA.TRASATS = p.rate;
    if (!p.warning.empty()) rv::ui::message(p.warning, tl::kRateCaption, Icon::Exclamation);
    fw->window().display();
}

// The hours to invoice, the amount and the cost; an amount or a cost the line cannot hold is
// refused (the focus back where it was computed from).
bool LineForm::compute(Control* from) {
    UTJ_FAKT = tl::hoursToInvoice(TRA.TRATIMER, UTJ_ANTALL);
    const Dec amount = tl::lineAmount(TRA.TRATIMER, UTJ_ANTALL, TRA.TRASATS);
    Dec costs = TRA.TRASKOST;
    if (kind == tl::Kind::Time) costs = tl::timeCostOf(TRA.TRATIMER, TRA.TRAKAT.clip(), TRA.TRAANSATTNR);
    else if (costs.isZero()) costs = tl::expenseCostOf(TRA.TRATIMER, TRA.TRAARBART);
    const char* refused = !tl::fitsAmount(amount) ? tl::kAmountTooLarge : !tl::fitsAmount(costs) ? tl::kCostTooLarge : nullptr;
    tooLarge = refused != nullptr;
    if (tooLarge) {
        TRA.TRABELOP = 0;
        warn(refused, "ADVARSEL");
        refocused = from ? from : hours;
        fw->focus(*refocused);
        fw->window().display();
        return false;
    }
    TRA.TRABELOP = amount;
    TRA.TRASKOST = costs;
    fw->window().display();
    return true;
}

void LineForm::periodQuestion() {
    if (periodDeclined || TRA.TRADATO == 0) return;
    const std::string text = tl::periodQuestion(TRA.TRAAAR, TRA.TRAPERIODE, TRA.TRADATO, true);
    if (text.empty()) return;
    const int answer = rv::ui::message(text, "MELDING", Icon::Question, rv::ui::button::Yes | rv::ui::button::No);
    if (answer == rv::ui::button::Yes) {
        TRA.TRAPERIODE = rv::monthOf(TRA.TRADATO);
        TRA.TRAAAR = rv::yearOf(TRA.TRADATO);
    } else {
        periodDeclined = true;
    }
    fw->window().display();
}

// ---- saving ----------------------------------------------------------------------------------------

std::string LineForm::okChecks() {
    TRA.TRABRUDD = static_cast<long>(ART.ARTBRUDD);
    return {};
}

// Invoiced lines are changed only by a user who has opened invoice numbers for change; transferred
// lines never.
std::string LineForm::check() {
    // Told when the computation found it (also in OK's round): the line is not saved.
    if (tooLarge) return "TRA:TRATIMER";
    const char* refusal = nullptr;
    if (!switchOn() && tl::invoiced(TRA.TRAFANR)) refusal = "Transaksjonen er fakturert, og kan ikke endres.";
    else if (tl::transferred(TRA.TRAOVERDATO)) refusal = "Transaksjonen er overført regnskap, og kan ikke endres.";
    if (!refusal) return {};
    rv::ui::message(refusal, "Melding", Icon::Exclamation);
    return "TRA:TRATIMER";
}

void LineForm::tell(tl::Refusal r) {
    if (r == tl::Refusal::ClosedPeriod) warn(tl::refusalText(r), "MELDING");
    else warn(tl::refusalText(r), "ADVARSEL", false);
    if (fw) fw->focus(*hours);
}

int LineForm::add() {
    tl::Refusal refused;
    const int rc = tl::addLine(extras(), refused);
    if (rc != tl::kRefused) return rc;
    tell(refused);
    return kAddTold;
}

int LineForm::update() {
    tl::Refusal refused;
    const int rc = tl::updateLine(extras(), 0, refused);
    if (rc == 2) readExtras();  // the other station's line is shown, with its text and adjustment
    if (rc != tl::kRefused) return rc;
    tell(refused);
    return kAddTold;
}

int LineForm::remove() {
    tl::Refusal refused;
    const int rc = tl::deleteLine(refused);
    if (rc != tl::kRefused) return rc;
    tell(refused);
    return kAddTold;
}

}  // namespace

const FormDecl& lineFormDecl() {
    static const FormDecl d = [] {
        FormDecl f(TRAKART, "FRMOPPTIM", "Oppdaterer", "Oppdaterer");
        f.keys = {{"TRA:KEY_ID", "Etter ID"}};
        // The activity's description, read again at every refresh (cleared when there is none).
        f.joins = {{ARTKART, "ART:ARTNR_KEY", {{0, "TRA:TRAARBART"}}}};
        f.askSave = true;
        f.addFailFocus = "TRA:TRATIMER";
        // With what the store reads and writes (the firm record, the kept number), open once.
        f.alsoOpens = {OPPART, TRANTEXT, TRA_Oppslag, Utjevn, ANSKART, OAMATRIS, Opplysn, tl::TRASERIE};
        return f;
    }();
    return d;
}

void lineForm(const LineContext& c) {
    LineForm st(c);
    FormDecl f = lineFormDecl();
    f.started = [&st](int request) { return st.started(request); };
    f.declare = [&st](FormWindow& w) { st.declare(w); };
    f.opened = [&st](FormWindow&) { st.opened(); };
    f.event = [&st](FormWindow&, const Event& e) { st.event(e); };
    f.okChecks = [&st] { return st.okChecks(); };
    f.check = [&st] { return st.check(); };
    f.add = [&st] { return st.add(); };
    f.update = [&st] { return st.update(); };
    f.remove = [&st] { return st.remove(); };
    f.alsoChanged = [&st] { return st.extrasChanged(); };
    runForm(f);
}

void FRMOPPTIM() { lineForm(handedOverContext()); }

}  // namespace rvassignments
