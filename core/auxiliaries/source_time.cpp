// "Ny time": the hours an employee spent on a document, a task or a journal entry, registered
// from the window that shows it as one time line of the assignment it belongs to. The line's rules
// and its store are the assignment register's (core/assignments/rules): the activity's checks, the
// rate, the amount and cost, the period, and the line with its long text written in one
// transaction.

#include <string>
#include <utility>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "core/auxiliaries/auxiliaries.h"
#include "core/frame/session.h"
#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;
using rv::Dec;
namespace tl = rvtimelines;

namespace {

void warn(const std::string& text, const char* caption, bool sound = true) {
    if (sound) beep();
    message(text, caption, Icon::Exclamation);
}

// What the caller handed over: the source's kind and id, the customer and the assignment.
struct Source {
    std::string kind;
    long customer = 0;
    Dec assignment, id;
};

class SourceTime {
public:
    explicit SourceTime(Source s) : source_(std::move(s)) {}
    bool started(int request);
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    std::string check();
    int add();
    int update();
    int remove();
    bool textChanged() const { return text_.clip() != textAtOpening_; }

private:
    void prime();
    void proposeActivity();
    bool activitySteps();
    void proposeRate();
    void compute();
    void periodQuestion();
    void backToActivity() { fw_->focus(*activity_); }
    int told(int rc, tl::Refusal r);

    Source source_;
    FormWindow* fw_ = nullptr;
    int request_ = 0;
    rv::String<250> text_;
    rv::String<15> title_;
    std::string textAtOpening_;
    bool pending_ = false;         // no activity could be proposed: it is entered first
    bool periodDeclined_ = false;  // "Nei" to the period question: not asked again
    bool tooLarge_ = false;        // the amount or cost does not fit the line
    Control *hours_ = nullptr, *rate_ = nullptr, *chooser_ = nullptr, *date_ = nullptr, *activity_ = nullptr;
};

// ---- opening ----------------------------------------------------------------------------------------

// A new line is primed after the form took its copy of the record as the caller left it, so that
// cancelling it always asks.
bool SourceTime::started(int request) {
    request_ = request;
    if (request == 1) {
        prime();
    } else {
        const std::string stored = tl::storedLongText(TRA.ID);
        text_ = stored.empty() ? " " : stored;
    }
    textAtOpening_ = text_.clip();
    return true;
}

void SourceTime::prime() {
    TRAKART.clearRecord();
    TRA.TRADATO = rv::today();
    TRA.TRAOPPDRAG = source_.assignment;
    TRA.TRAKUNDE = source_.customer;
    Kun_oppslag.clearRecord();
    KUN1.KUNDENUMMER = source_.customer;
    if (Kun_oppslag.get(Kun_oppslag_Record::KUNDENR_KEY) != 0) Kun_oppslag.clearRecord();
    Oppdrag_Vis.clearRecord();
    OPP1.OPPDRAGNR = source_.assignment;
    if (Oppdrag_Vis.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) Oppdrag_Vis.clearRecord();
    std::string shortText, longText;
    if (source_.kind == "DO") {
        DOK_Oppslag.clearRecord();
        DOK1.TELLER = source_.id;
        if (DOK_Oppslag.get(DOKFIL_Fields::KeyTeller) == 0) shortText = longText = DOK1.BESKRIVELSE.clip();
        title_ = "Time dokument";
    } else if (source_.kind == "TA") {
        TAS_Oppslag.clearRecord();
        TAS1.ID = source_.id;
        if (TAS_Oppslag.get(Task_Fields::ID_Key) == 0) shortText = longText = TAS1.NAVN.clip();
        title_ = "Time oppgave";
    } else if (source_.kind == "JO") {
        Journal.clearRecord();
        JOU.ID = source_.id;
        if (Journal.get(Journal_Fields::JOU_ID_Key) == 0) {
            shortText = JOU.EMNE.clip();
            longText = Journal_Record::Notat.text();
            TRA.TRADATO = JOU.DATO;
        }
        title_ = "Time journal";
    }
    TRA.TRATXT = shortText;  // its first 15 characters
    text_ = longText;        // its first 250
    TRA.TRAAAR = rv::yearOf(TRA.TRADATO);
    TRA.TRAPERIODE = rv::monthOf(TRA.TRADATO);
    TRA.TRAANSATTNR = static_cast<long>(GLO.LogAns);
    TRA.TRAKAT = tl::newCategory(tl::Kind::Time);
    proposeActivity();
}

// The assignment's own activity; else the first its list allows; else the firm's default for the
// kind of source. None: the activity is entered first.
void SourceTime::proposeActivity() {
    long proposed = OPP1.OPPARTNR;
    if (proposed == 0) {
        OPPART.clearRecord();
        OAR.OPPDRAG = source_.assignment;
        if (OPPART.get(OPPART_Fields::KEY_OPPDRAG) == 0) proposed = OAR.ART;
    }
    if (proposed == 0 && (source_.kind == "DO" || source_.kind == "TA" || source_.kind == "JO")) {
        Opplysn.clearRecord();
        OPL.NR = "1";
        if (Opplysn.get(Opplysn_Fields::Nr_Key) == 0) proposed = source_.kind == "DO" ? OPL.DOKARTNR : OPL.TASARTNR;
    }
    TRA.TRAARBART = proposed;
    pending_ = proposed == 0;
}

void SourceTime::declare(FormWindow& fw) {
    fw_ = &fw;
    Window& w = fw.window();
    w.prompt("Antall");
    hours_ = &fw.entry(w, "TRA:TRATIMER", "@N_10`2");
    w.prompt("Sats");
    rate_ = &fw.entry(w, "TRA:TRASATS", "@N_10`2");
    w.prompt("Tekst");
    fw.entry(w, "TRA:TRATXT", "@s15");
    w.entry(OPP1.OPPDRAGTXT, "@s40").setReadOnly();
    chooser_ = &w.button("...");
    fw.own(w.textBox(text_));
    w.entry(title_, "@s15").setReadOnly().setFont({"", 12, true, false});
    w.entry(KUN1.KUNDENAVN, "@s40").setReadOnly();
    w.prompt("Dato");
    date_ = &fw.entry(w, "TRA:TRADATO", "@d17");
    w.prompt("Aktivitet");
    activity_ = &fw.entry(w, "TRA:TRAARBART", "@N_4.0");
    w.entry(TRA.TRAAAR, "@N_4.0").setReadOnly();
    w.entry(TRA.TRAPERIODE, "@N_2.0").setReadOnly();
    w.entry(ART.ARTSBESKRIV, "@s30").setReadOnly();
    w.field("Beløp", TRA.TRABELOP, "@N_14`2").setReadOnly();
}

void SourceTime::opened(FormWindow& fw) {
    if (request_ != 1) {
        title_ = "";
        Kun_oppslag.clearRecord();
        KUN1.KUNDENUMMER = TRA.TRAKUNDE;
        if (Kun_oppslag.get(Kun_oppslag_Record::KUNDENR_KEY) != 0) Kun_oppslag.clearRecord();
        Oppdrag_Vis.clearRecord();
        OPP1.OPPDRAGNR = TRA.TRAOPPDRAG;
        if (Oppdrag_Vis.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) Oppdrag_Vis.clearRecord();
        if (tl::invoiced(TRA.TRAFANR))
            if (Control* ok = fw.okButton()) ok->disable();
    }
    fw.refresh();
    fw.focus(*hours_);
}

// ---- the fields' events ---------------------------------------------------------------------------

void SourceTime::event(FormWindow& fw, const Event& e) {
    Control* c = e.control();
    if (!c) return;
    if (e.kind() == EventKind::Selected) {
        if (c == hours_) {
            if (pending_) backToActivity();
            else if (TRA.TRAARBART == 0) activitySteps();
        } else if (c == rate_) {
            proposeRate();
            compute();
        } else if (c == activity_ || c == chooser_) {
            pending_ = false;
        }
        return;
    }
    if (e.kind() != EventKind::Accepted) return;
    if (c == hours_ || c == rate_) {
        compute();
    } else if (c == chooser_) {
        TRA.TRAARBART = 0;  // the check opens the list
        activitySteps();
        pending_ = false;
        fw.focus(*hours_);
        fw.window().display();
    } else if (c == activity_) {
        activitySteps();
        pending_ = false;
        fw.window().display();
    } else if (c == date_) {
        periodQuestion();
    }
}

// The activity's checks (the line rules') and, for a new line, the rate, in order: false when one
// sent the focus back to the activity.
bool SourceTime::activitySteps() {
    tl::ActivityDialog dialog;
    dialog.choose = [this](bool listed) {
        if (listed) {
            rvframe::GLO_Oppdrag = Dec(TRA.TRAOPPDRAG);
            rvframe::TMP_S1 = "T";
        }
        const bool chosen = rvint::selectByName(listed ? "TBLOPPART" : "TBLAKT");
        fw_->restoreRequest();
        if (chosen) TRA.TRAARBART = listed ? static_cast<long>(OAR.ART) : static_cast<long>(ART.ARTSNR);
        return chosen;
    };
    dialog.warn = warn;
    const bool passed = tl::checkActivity(tl::Kind::Time, dialog, rv::shownTerm(GLO.Bekunde));
    fw_->refresh();
    if (!passed) {
        backToActivity();
        return false;
    }
    proposeRate();
    fw_->refresh();
    return true;
}

// Only a new line's rate is proposed; the source's rate in the message keeps its leading blanks.
void SourceTime::proposeRate() {
    if (request_ != 1) return;
    const tl::RateSources sources = tl::readRateSources(TRA.TRAOPPDRAG, TRA.TRAANSATTNR, TRA.TRAARBART);
    const tl::Proposal p = tl::proposeRate(tl::Kind::Time, TRA.TRASATS, sources, rv::shownTerm(GLO.Beoppdrag), true);
    TRA.TRASATS = p.rate;
    if (!p.warning.empty()) message(p.warning, tl::kRateCaption, Icon::Exclamation);
    fw_->window().display();
}

void SourceTime::compute() {
    const Dec amount = tl::lineAmount(TRA.TRATIMER, Dec(0), TRA.TRASATS);
    const Dec cost = tl::timeCostOf(TRA.TRATIMER, TRA.TRAKAT.clip(), TRA.TRAANSATTNR);
    tooLarge_ = !tl::fitsAmount(amount) || !tl::fitsAmount(cost);
    if (tooLarge_) {
        TRA.TRABELOP = 0;
        warn(tl::fitsAmount(amount) ? tl::kCostTooLarge : tl::kAmountTooLarge, "ADVARSEL");
    } else {
        TRA.TRABELOP = amount;
        TRA.TRASKOST = cost;
    }
    fw_->window().display();
}

// The date moved to another month or year: asked whether the line follows it (both, or neither).
void SourceTime::periodQuestion() {
    if (periodDeclined_ || TRA.TRADATO == 0) return;
    const std::string text = tl::periodQuestion(TRA.TRAAAR, TRA.TRAPERIODE, TRA.TRADATO, false);
    if (text.empty()) return;
    if (message(text, "MELDING", Icon::Question, button::Yes | button::No) == button::Yes) {
        TRA.TRAPERIODE = rv::monthOf(TRA.TRADATO);
        TRA.TRAAAR = rv::yearOf(TRA.TRADATO);
    } else {
        periodDeclined_ = true;
    }
    fw_->window().display();
}

// ---- saving ----------------------------------------------------------------------------------------

std::string SourceTime::check() {
    TRA.TRABRUDD = static_cast<long>(ART.ARTBRUDD);
    if (!tooLarge_) return {};
    warn(tl::kAmountTooLarge, "ADVARSEL");
    return "TRA:TRATIMER";
}

int SourceTime::told(int rc, tl::Refusal r) {
    if (rc != tl::kRefused) return rc;
    if (r == tl::Refusal::ClosedPeriod) {
        beep();
        message(tl::refusalText(r), "MELDING", Icon::Information);
    } else {
        warn(tl::refusalText(r), "ADVARSEL", false);
    }
    if (fw_ && hours_) fw_->focus(*hours_);
    return kAddTold;
}

int SourceTime::add() {
    tl::Refusal r;
    const int rc = tl::addLine({text_.clip(), std::nullopt}, r);
    return told(rc, r);
}

int SourceTime::update() {
    tl::Refusal r;
    const int rc = tl::updateLine({text_.clip(), std::nullopt}, 0, r, true);
    if (rc == 2) text_ = tl::storedLongText(TRA.ID);  // the other station's line, with its text
    return told(rc, r);
}

int SourceTime::remove() {
    tl::Refusal r;
    const int rc = tl::deleteLine(r);
    return told(rc, r);
}

}  // namespace

const FormDecl& sourceTimeForm() {
    static const FormDecl d = [] {
        FormDecl f(TRAKART, "FRMDOKTIM", "Ny time", "Ny time");
        f.keys = {{"TRA:KEY_ID", "Etter ID"}};
        f.joins = {{ARTKART, "ART:ARTNR_KEY", {{0, "TRA:TRAARBART"}}}};
        f.askSave = true;
        f.ditto = DittoScope::None;
        f.addFailFocus = "TRA:TRATIMER";
        f.alsoOpens = {Kun_oppslag, Oppdrag_Vis, DOK_Oppslag, TAS_Oppslag, Journal, OPPART, OAMATRIS, ANSKART,
                       TRA_Oppslag, TRANTEXT, Opplysn, tl::TRASERIE};
        return f;
    }();
    return d;
}

void FRMDOKTIM() {
    const int request = GlobalRequest;
    Source source;
    if (request == 1) {
        source = {GLO.TMP_S2.clip(), static_cast<long>(Dec(GLO.TMP_ID).toInt()), Dec(GLO.TMP_ID_1), Dec(GLO.TMP_ID_2)};
        GLO.TMP_S2 = "";
        GLO.TMP_ID = GLO.TMP_ID_1 = GLO.TMP_ID_2 = 0;
    } else {
        source.assignment = Dec(TRA.TRAOPPDRAG);
    }
    // The assignment must be open to the user before anything of it is read.
    long responsible = 0;
    rvint::storedResponsible(rvint::AccessOwner::Assignment, source.assignment, responsible);
    if (!rvint::openOrTell(rvint::AccessOwner::Assignment, source.assignment, responsible)) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        return;
    }
    SourceTime form(source);
    FormDecl f = sourceTimeForm();
    FormWindow* window = nullptr;
    f.started = [&](int req) { return form.started(req); };
    f.declare = [&](FormWindow& fw) {
        window = &fw;
        form.declare(fw);
    };
    f.opened = [&](FormWindow& fw) { form.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { form.event(fw, e); };
    f.check = [&] { return form.check(); };
    f.add = [&] { return form.add(); };
    f.update = [&] { return form.update(); };
    f.remove = [&] { return form.remove(); };
    f.alsoChanged = [&] { return form.textChanged(); };
    runForm(f);
}

}  // namespace rvauxiliaries
