// Activities and expense kinds: the two lists of one register, the form of one record, and the
// selection of an active activity.

#include <string>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::Option;

namespace {

constexpr int kPassiveColor = 0xFF0000;  // red

// The view of the lists and of the selection: the activities with their area (blank when none has
// its number) by description, number and area, with the captions and pictures each names.
struct ViewNames {
    const char *numberTab, *areaTab, *numberHeading, *areaPicture;
};
void activityView(BrowseDecl& b, const ViewNames& n) {
    b.joins = {{BRUDDTXT, "BRU:BRUDD_KEY", {{0, "ART:ARTBRUDD"}}, false}};
    b.tabs = {{"Sort. pr. beskrivelse", "ART:ARTSNVN_KEY", Locator::Entry, Stops::Text},
              {n.numberTab, "ART:ARTNR_KEY", Locator::Entry, Stops::Fixed},
              // Located on an area, the activity number is cleared: the list starts at the area's first.
              {n.areaTab, "ART:ARTBR_KEY2", Locator::Entry, Stops::Fixed}};
    b.columns = {{"ART:ARTSNR", n.numberHeading, "@n_4", 0, Align::Right},
                 {"ART:ARTSBESKRIV", "Beskrivelse", "@s30"},
                 {"ART:ARTBRUDD", "Akt.Område", n.areaPicture, 0, Align::Right},
                 {"BRU:BRUTEKST", "Tekst", "@s30"}};
}

// What the lists of one kind keep: the kind, and passive records only when "Vis" says "Alle" ("A").
constexpr const char* kKindCondition = "\"ARTSTYPE\" = ? AND (\"ARTPASSIV\" = 0 OR ? = 'A')";
std::vector<SqlValue> kindParams(char kind, const std::string& show) { return {std::string(1, kind), show}; }

BrowseDecl kindList(char kind) {
    const bool time = kind == 'T';
    BrowseDecl b(ARTKART, time ? "TBLAKT" : "TBLUTLAKT", time ? "Aktiviteter" : "Utleggsarter");
    activityView(b, {"Sort. pr. nr.", "Sort. pr. aktivitetsområde", "Nr", "@n_4"});
    b.where = kKindCondition;
    b.whereParams = [kind] { return kindParams(kind, "K"); };
    b.rowStyle = [](rv::ui::ListRow& row) {
        if (ART.ARTPASSIV == 0) return;
        row.colourCells(kPassiveColor, {0});  // the number
    };
    b.mayChange = mayChangeFixed;
    // The list's own kind goes with every call of the form.
    b.form = [kind] { UPDART(kind); };
    return b;
}

struct Choice {
    const char* caption;
    const char* value;
};

// Runs a list with an option group of its own below it (`value` starting as `start`), whose value
// the view's condition reads through `params`: a new choice reads the page again.
void runChoosing(BrowseDecl b, const char* caption, std::initializer_list<Choice> choices, std::string start,
                 std::vector<SqlValue> (*params)(char kind, const std::string& value), char kind) {
    std::string value = std::move(start);
    Option* option = nullptr;
    b.whereParams = [&] { return params(kind, value); };
    b.declare = [&](Container& where) {
        option = &where.option(caption, value);
        for (const Choice& c : choices) option->choice(c.caption, c.value);
    };
    b.event = [&](const Event& e) { return option && e.accepted(*option); };
    runBrowse(b);
}

// The selection offers active activities of the kind its "Vis aktivitetstype" names.
constexpr const char* kSelectionCondition = "\"ARTSTYPE\" = ? AND \"ARTPASSIV\" = 0";
std::vector<SqlValue> selectionParams(char, const std::string& kind) { return {kind}; }

// The firm's EasyLønn switch: a digit other than 0.
bool easyLonn() {
    const std::string s = GLOP.F.BRUK_EASYLONN.clip();
    return !s.empty() && s[0] >= '1' && s[0] <= '9';
}

void blankField() {
    rv::ui::beep();
    rv::ui::message("Felt kan ikke være blankt");
}

// The layout after the fields that the declaration names: the cost price (expense kinds only),
// billability, the EasyLønn wage types (time activities, when the firm uses EasyLønn), active or
// passive, and the valuation, which is kept but never shown.
void declareActivity(FormWindow& fw, char kind) {
    rv::ui::Window& w = fw.window();
    rv::ui::Control& costPrompt = w.prompt("Kostpris:");
    rv::ui::Field& cost = fw.entry(w, "ART:ARTKOST", "@n-10`2B");
    if (kind != 'M') {
        costPrompt.hide();
        cost.hide();
    }
    // A stored value other than "J" or "N" ticks neither: the record is saved once one is chosen.
    Option& billable = w.option("Fakturerbar", ART.ARTSFAKTBAR);
    billable.choice("Ja", "J");
    billable.choice("Nei", "N");
    fw.own(billable);
    Container& easy = w.group("EasyLønn");
    easy.prompt("Lønnsart (Easy) :");
    fw.entry(easy, "ART:ARTLART", "@n_3B").setTip("Lønnsart EasyLønn");
    easy.prompt("Lønnsart Overtid (Easy):");
    fw.entry(easy, "ART:ARTOLART", "@n_3B").setTip("Lønnsart overtid (EasyLønn)");
    if (kind == 'M' || !easyLonn()) easy.hide();
    Option& passive = w.option("", ART.ARTPASSIV);
    passive.choice("Aktiv", "0");
    passive.choice("Passiv", "1");
    passive.setMessage("Om aktivitet er passiv (tidl. ARTMVKOD)");
    fw.own(passive);
    Option& valuation = w.option("Vurdering", ART.ARTVURD);
    valuation.choice("Vanlig", "V");
    valuation.choice("Nedvurdering", "N");
    valuation.choice("Oppvurdering", "O");
    valuation.hide();
}

}  // namespace

const BrowseDecl& activityBrowse() {
    static const BrowseDecl d = kindList('T');
    return d;
}

const BrowseDecl& expenseBrowse() {
    static const BrowseDecl d = kindList('M');
    return d;
}

const FormDecl& activityForm() {
    static const FormDecl d = [] {
        FormDecl f(ARTKART, "UPDART", "Ny aktivitet/utlegg", "Endre aktivitet/utlegg");
        f.fields = {{"ART:ARTSNR", "Nr:", "@n_4B", {}, true},
                    {"ART:ARTSBESKRIV", "Beskrivelse:", "@s30"},
                    {"ART:ARTBRUDD", "Akt.område:", "@n_6B"},
                    {"ART:ARTSPRIS", "Enhetspris:", "@n-10`2B"},
                    {"ART:ARTHBKTO", "Tekstlinjenr fakt.:", "@n_10B"}};
        f.lockKeyOnChange = true;
        f.keys = {{"ART:ARTNR_KEY", "ART:ARTNR_KEY"}};
        // An area that none has opens the area list; cancelling it keeps the number as typed, and
        // saving refuses only an area of 0.
        FormLookup area{"ART:ARTBRUDD", BRUDDTXT, "BRU:BRUDD_KEY", "BRU:BRNR", TBLBRUDD, {{"BRU:BRUTEKST", "@s30"}}, true, false};
        area.cancelKeeps = true;
        // A text line number that names no line can be saved only once a line is chosen.
        FormLookup textLine{"ART:ARTHBKTO", VAREKART, "VAR:KEY_VARENR", "VAR:VARENR", [] { rvint::selectByName("SELECT_VARE"); }, {}};
        f.lookups = {area, textLine};
        f.okChecks = []() -> std::string {
            const char* blank = ART.ARTSNR == 0 ? "ART:ARTSNR" : ART.ARTSBESKRIV.blank() ? "ART:ARTSBESKRIV" : nullptr;
            if (!blank) return {};
            blankField();
            return blank;
        };
        f.check = []() -> std::string {
            if (ART.ARTBRUDD == 0) {
                rv::ui::message("Aktivitetsområde er ikke angitt!", "MELDING", rv::ui::Icon::Exclamation);
                return "ART:ARTBRUDD";
            }
            const std::string billable = ART.ARTSFAKTBAR.clip();
            if (billable != "J" && billable != "N") {
                rv::ui::message("Angi om aktiviteten er fakturerbar!", "MELDING", rv::ui::Icon::Exclamation);
                return "ART:ARTSFAKTBAR";
            }
            return {};
        };
        f.mayChange = mayChangeFixed;
        return f;
    }();
    return d;
}

const BrowseDecl& activitySelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(ARTKART, "SELECTARTKART", "Aktiviteter");
        activityView(b, {"Sort. pr. nr", "Sort pr. aktivitetsområde", "Nr.", "@n_6"});
        b.where = kSelectionCondition;
        b.whereParams = [] { return selectionParams('T', "T"); };
        b.selectOnly = true;
        return b;
    }();
    return d;
}

void TBLAKT() { runChoosing(activityBrowse(), "Vis", {{"Aktive", "K"}, {"Alle", "A"}}, "K", kindParams, 'T'); }
void TBLUTLAKT() { runChoosing(expenseBrowse(), "Vis", {{"Aktive", "K"}, {"Alle", "A"}}, "K", kindParams, 'M'); }

// Every call starts on time activities.
void SELECTARTKART() {
    runChoosing(activitySelection(), "Vis aktivitetstype", {{"Time", "T"}, {"Utlegg", "M"}}, "T", selectionParams, 'T');
}

void UPDART(char kind) {
    FormDecl f = activityForm();
    f.prime = [kind] {
        ART.ARTSFAKTBAR = "J";
        ART.ARTVURD = "V";
        ART.ARTSTYPE = std::string(1, kind);
    };
    f.declare = [kind](FormWindow& fw) { declareActivity(fw, kind); };
    runForm(f);
}

}  // namespace rvassignments
