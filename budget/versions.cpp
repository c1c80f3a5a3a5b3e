// Budget versions: the list "Budsjetter" with its buttons, and the version form with the copy of a
// version and its lines.

#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/declarations.h"
#include "budget/model.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;
using namespace rvforms;
using rv::storage::Table;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::Event;

namespace {

constexpr int kStack = 25000;
constexpr const char* kHasLines = " Det er angitt budsjettposter. Budsjett kan ikke slettes.";
constexpr const char* kLevelsFixed = " Det er angitt budsjettposter. Nivå kan ikke endres.";
constexpr const char* kTypeFixed = " Det er angitt budsjettposter. Type kan ikke endres.";
constexpr const char* kShiftOutside = " Forskyvningen gir budsjettlinjer utenfor årene 2000-2099. Budsjettet er ikke kopiert.";

// Another version than the one in the form holds the value (exactly, letter case counting): read
// through the versions' second buffer in `key` from the value on.
template <class Value>
bool otherVersionHolds(int key, Value BudVer_Fields::*field) {
    const Value value = BUV.*field;
    Table& t = BUV_Vis.table();
    t.clearRecord();
    BUV1.*field = value;
    t.setFrom(key);
    while (t.next() == 0 && BUV1.*field == value)
        if (rv::Dec(BUV1.ID) != rv::Dec(BUV.ID)) return true;
    return false;
}

// The version in the buffer read again as stored (the list's buttons act on the version as it is
// now); false when it is gone.
bool reread() { return !rv::Dec(BUV.ID).isZero() && BudVer.get(BudVer_Fields::BUV_IDKey) == 0; }

// The list's own controls: the buttons beside Ny, Åpne and Slett, and the active-only choice that
// the view's condition reads.
struct VersionList {
    std::string onlyActive = "0";
    rv::ui::Check* active = nullptr;
    rv::ui::Button *contents = nullptr, *copy = nullptr, *hours = nullptr, *reports = nullptr;

    void declare(Container& where) {
        contents = &where.button("&Innhold");
        copy = &where.button("&Kopier");
        hours = &where.button("");
        hours->setIcon("~distim.ico").setTip("Disponible timer");
        reports = &where.button("");
        reports->setIcon("~rapport.ico").setTip("Budsjettrapporter");
        active = &where.check("Vis bare aktive budsjetter", onlyActive);
        active->values("1", "0");
    }

    // True when the list is read again.
    bool event(const Event& e) {
        if (e.accepted(*active)) return true;
        if (e.accepted(*contents)) return showContents();
        if (e.accepted(*copy)) return copyVersion();
        if (e.accepted(*hours)) {
            rv::ui::startThread(TBLDISTIM, "TBLDISTIM", kStack);
            return false;
        }
        if (e.accepted(*reports)) {
            if (!reread()) return false;
            handOver({rv::Dec(BUV.ID), {}, {}}, [] { rvint::callByName("RAPBULWIN"); });
            return true;
        }
        return false;
    }

    bool showContents() {
        if (!reread()) return false;
        if (onTasks(BUV)) {
            inform(kTaskLevel);
            return false;
        }
        handOver({rv::Dec(BUV.ID), {}, {}}, TBLBUDLIN);
        return true;
    }

    bool copyVersion() {
        if (!reread()) return false;
        GLO.TMP_S5_1 = "Kopi";
        GlobalRequest = 1;
        UPDATEBUDVER();
        return true;
    }
};

// A version with lines is not deleted: told before the form is asked (the delete routine refuses
// it too, in its transaction, for the lines another station adds meanwhile).
void formOfList() {
    if (GlobalRequest == 3 && hasLines(rv::Dec(BUV.ID))) {
        inform(kHasLines);
        GlobalRequest = 0;
        GlobalResponse = 2;
        return;
    }
    UPDATEBUDVER();
}

// The form's state for one call: the version as it opened, the copy's source and year shift, the
// level checks of the task rule.
struct VersionForm {
    bool copy = false;
    rv::Dec source;
    BudVer_Fields atOpening{};
    int shift = 1;
    rv::ui::Field* shiftSpin = nullptr;
    rv::ui::Check *employees = nullptr, *assignments = nullptr, *tasks = nullptr;
    std::vector<BudLin_Fields> lines;  // the copy's lines, read in its transaction

    void prime() {
        if (copy) {
            source = rv::Dec(BUV.ID);
        } else {
            BUV.TYPE = "B";
            for (auto* flag : {&BUV.USEAVD, &BUV.USEANS, &BUV.USEKUN, &BUV.USEOPP, &BUV.USEART, &BUV.USETAS}) *flag = "0";
        }
        // The copy is another version than its source from the start (the uniqueness checks see
        // the source as another); the id it is stored with is drawn when it is saved.
        BUV.ID = newGuid();
        BUV.AKTIV = "0";
    }

    void declare(FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        Container& levels = w.group("Nivå");
        employees = &levels.check("Bruk ansatt", BUV.USEANS);
        assignments = &levels.check("Bruk " + assignmentWord(), BUV.USEOPP);
        tasks = &levels.check("Bruk oppgave", BUV.USETAS);
        for (rv::ui::Check* c : {employees, assignments, tasks}) fw.own(c->values("1", "0"));
        tasks->hide();
        for (auto* hidden : {&BUV.USEAVD, &BUV.USEKUN, &BUV.USEART}) levels.check("", *hidden).values("1", "0").hide();
        rv::ui::Option& type = w.option("Type", BUV.TYPE);
        type.choice("Antall", "A");
        type.choice("Beløp", "B");
        type.setMessage("Antall eller beløp");
        fw.own(type);
        fw.own(w.check("Aktiv", BUV.AKTIV).values("1", "0"));
        rv::ui::Control& shiftPrompt = w.prompt("Forskyv år i budsjettlinjer med ");
        shiftSpin = &w.spin(shift, "@n-3", rv::Dec(-99), rv::Dec(99));
        if (!copy) {
            shiftPrompt.hide();
            shiftSpin->hide();
        }
    }

    void opened(FormWindow&) {
        atOpening = BUV;
        taskRule();
    }

    // A task-level version keeps no employee or assignment level.
    void taskRule() {
        const bool onTask = onTasks(BUV);
        if (onTask) BUV.USEANS = BUV.USEOPP = "0";
        employees->enable(!onTask);
        assignments->enable(!onTask);
    }

    void event(FormWindow&, const Event& e) {
        if (e.accepted(*tasks)) taskRule();
    }

    // Levels and type are fixed once the version has a line: the first of them changed since the
    // form opened is put back.
    WriteRefusal fixedLevels() {
        struct Level {
            rv::String<1> BudVer_Fields::*flag;
            const char* field;
            const char* text;
        };
        const Level order[] = {{&BudVer_Fields::USEANS, "BUV:USEANS", kLevelsFixed},
                               {&BudVer_Fields::USEOPP, "BUV:USEOPP", kLevelsFixed},
                               {&BudVer_Fields::USETAS, "BUV:USETAS", kLevelsFixed},
                               {&BudVer_Fields::TYPE, "BUV:TYPE", kTypeFixed}};
        const BudVer_Fields& now = BUV;
        for (const Level& l : order) {
            if (now.*l.flag == atOpening.*l.flag) continue;
            if (!hasLines(rv::Dec(BUV.ID))) return {};
            BUV.*l.flag = atOpening.*l.flag;
            return {l.text, l.field};
        }
        return {};
    }

    std::string check(int request) {
        auto refuse = [](const char* text, const char* field) {
            inform(text);
            return std::string(field);
        };
        if (BUV.NR.blank()) return refuse(" Nr må angis", "BUV:NR");
        if (BUV.TEKST.blank()) return refuse(" Tekst må angis", "BUV:TEKST");
        if (BUV.AAR < kFirstYear || BUV.AAR > kLastYear) return refuse(" Angi gyldig årstall (mellom 2000 og 2099)", "BUV:AAR");
        if (!onEmployees(BUV) && !onAssignments(BUV) && !onTasks(BUV)) return refuse(" Minst ett nivå må angis", "BUV:USEANS");
        if (request == 2) {
            const WriteRefusal fixed = fixedLevels();
            if (!fixed.text.empty()) return refuse(fixed.text.c_str(), fixed.field.c_str());
        }
        if (otherVersionHolds(BudVer_Fields::BUV_TekstKey, &BudVer_Fields::TEKST)) return refuse(" Tekst finnes fra før", "BUV:TEKST");
        if (otherVersionHolds(BudVer_Fields::BUV_NrKey, &BudVer_Fields::NR)) return refuse(" Nr finnes fra før", "BUV:NR");
        if (onTasks(BUV)) inform(kTaskLevel);
        return {};
    }

    // Inside the copy's transaction: the source's lines as they are now, none shifted out of the
    // years a line may have.
    WriteRefusal readLines() {
        lines.clear();
        Table& t = BUL_Vis.table();
        t.clearRecord();
        BUL1.BUV_ID = source;
        t.setFrom(BudLin_Fields::BUL_BUV_IDKey);
        int rc;
        while ((rc = t.next()) == 0 && rv::Dec(BUL1.BUV_ID) == source) {
            const int year = BUL1.AAR + shift;
            if (year < kFirstYear || year > kLastYear) return {kShiftOutside, {}, shiftSpin};
            lines.push_back(BUL1);
        }
        if (rc != 0 && rc != rv::err::RecordNotAvailable) return {" Budsjettlinjene kunne ikke leses. Budsjettet er ikke kopiert.", {}, shiftSpin};
        return {};
    }

    // The copied lines, added with the new version in its transaction: new ids, the new version,
    // the shifted year, registered now by the user; every other field as the source's.
    int addLines() {
        Table& t = BudLin.table();
        for (const BudLin_Fields& l : lines) {
            t.clearRecord();
            static_cast<BudLin_Fields&>(BUL) = l;
            BUL.BUV_ID = BUV.ID;
            BUL.AAR = l.AAR + shift;
            BUL.REGAV = GLO.LogAns;
            BUL.REGDATO = rv::today();
            if (int rc = addCopied(t, BudLin_Fields::BUL_IDKey, [] { BUL.ID = newGuid(); })) return rc;
        }
        return 0;
    }
};

}  // namespace

const BrowseDecl& versionBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(BudVer, "TBLBUDVER", "Budsjetter");
        b.tabs = {{"År", "BUV:BUV_AarKey", Locator::FirstChar, Stops::Number},
                  {"Nr", "BUV:BUV_NrKey", Locator::FirstChar, Stops::Text},
                  {"Tekst", "BUV:BUV_TekstKey", Locator::FirstChar, Stops::Text}};
        b.columns = {{"BUV:NR", "Nr", "@s10", 40},
                     {"BUV:TEKST", "Tekst", "@s40", 120},
                     {"", "Nivå", "@s70", 120, Align::Left, [] { return levelText(BUV); }},
                     {"", "Type", "@s6", 30, Align::Left, [] { return typeText(BUV); }},
                     {"BUV:AAR", "År", "@N_4B", 24, Align::Right}};
        b.icons = {"~huk_ja.ico", "~huk_nei.ico"};
        b.rowStyle = [](rv::ui::ListRow& row) { row.icon = BUV.AKTIV == "1" ? 1 : 2; };
        b.where = "(? = '0' OR \"AKTIV\" = '1')";
        b.noSelect = true;
        b.alsoOpens = {BUL_Vis};
        b.form = formOfList;
        return b;
    }();
    return d;
}

const FormDecl& versionForm() {
    static const FormDecl d = [] {
        FormDecl f(BudVer, "UPDATEBUDVER", "Nytt budsjett", "Endre budsjett");
        f.fields = {{"BUV:NR", "Nr:", "@s10"}, {"BUV:TEKST", "Tekst:", "@s40"}, {"BUV:AAR", "År:", "@N_4B"}};
        f.keys = {{"BUV:BUV_NrKey", "BUV:BUV_NrKey"}};
        f.freshId = {"BUV:ID", "BUV:BUV_IDKey", {}};
        f.ditto = DittoScope::Thread;
        f.alsoOpens = {BudLin, BUL_Vis, BUV_Vis};
        return f;
    }();
    return d;
}

void TBLBUDVER() {
    VersionList state;
    BrowseDecl b = versionBrowse();
    b.whereParams = [&] { return std::vector<rv::storage::SqlValue>{state.onlyActive}; };
    b.declare = [&](Container& where) { state.declare(where); };
    b.event = [&](const Event& e) { return state.event(e); };
    runBrowse(b);
}

void UPDATEBUDVER() {
    VersionForm state;
    // The hand-over is taken before anything else, also when the form is refused at once.
    state.copy = takeHandOver().copy;
    const int request = GlobalRequest;
    FormDecl f = versionForm();
    f.prime = [&] { state.prime(); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&, request] { return state.check(request); };
    if (request == 2) {
        f.saveTransaction.check = [&] { return state.fixedLevels(); };
    } else if (request == 1 && state.copy) {
        f.saveTransaction.tables = {BudLin};
        f.saveTransaction.check = [&] { return state.readLines(); };
        f.saveTransaction.alsoAdds = [&] { return state.addLines(); };
    }
    runForm(f);
}

}  // namespace rvbudget
