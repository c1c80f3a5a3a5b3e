// Budget lines: the lines of a version, of an employee or of an assignment, with the version chosen
// among those that fit, their total, and the line form.

#include <memory>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/declarations.h"
#include "budget/model.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::storage::Table;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

constexpr const char* kClash = " Aktiv budsjettpost for denne kombinasjonen finnes fra før.";
constexpr const char* kVersionGone = " Budsjettet er slettet av en annen bruker. Budsjettposten er ikke lagret.";
constexpr const char* kVersionChanged = " Budsjettets nivå eller type er endret av en annen bruker. Budsjettposten er ikke lagret.";

// The list's columns whose headings follow the version.
constexpr size_t kEmployeeColumn = 2, kAssignmentColumn = 3, kFigureColumn = 4;

bool sameLevels(const BudVer_Fields& a, const BudVer_Fields& b) {
    return a.USEANS == b.USEANS && a.USEOPP == b.USEOPP && a.USETAS == b.USETAS && a.TYPE == b.TYPE;
}

// Another active line of the line's version, year, period and date with the same level values.
bool activeClash() { return BUL.AKTIV == "1" && clashes(BUL, {.sameDate = true, .activeOnly = true}); }

// ---- the list -----------------------------------------------------------------------------------

// The orders of the list by its context: within an assignment, within an employee, or the version's
// by period.
enum class Order { Assignment, Employee, Period };

struct LineList {
    rv::Dec version;     // BUV_ID
    long employee = 0;   // ANS_ID
    rv::Dec assignment;  // OPP_ID
    Order order = Order::Period;
    BudVer_Fields chosen{};  // the version chosen: its type and levels govern the list
    std::string choice;      // the version list's value: the chosen version's id
    std::string onlyActive;  // "1": only active lines
    rv::Dec total;
    std::string employeeName, customerName, assignmentText;

    std::unique_ptr<rv::ui::Window> w;
    rv::ui::Control* versionPrompt = nullptr;
    rv::ui::DropList* versions = nullptr;
    rv::ui::Button *fetch = nullptr, *reports = nullptr, *copy = nullptr, *massChange = nullptr;
    rv::ui::Check* active = nullptr;
    rv::ui::Control *employeeCaption = nullptr, *customerCaption = nullptr, *assignmentCaption = nullptr;
    std::unique_ptr<BrowseList> list;

    bool onEmployee() const { return employee != 0; }
    bool onAssignment() const { return !assignment.isZero(); }
    HandOver context() const { return {version, rv::Dec(employee), assignment}; }

    // ---- opening ----

    // The user may see the lines: the responsible or second responsible of the assignment or of
    // its customer, else whoever has the budget right.
    bool mayOpen() {
        if (onAssignment()) {
            OPP1.OPPDRAGNR = assignment;
            if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) {
                inform("Feil ved angivelse av nr " + assignmentWord() + ".");
                return false;
            }
            if (GLO.LogAns == OPP1.OPPANSVAR || GLO.LogAns == OPP1.OPPSAKBEH) return true;
            KUN1.KUNDENUMMER = OPP1.OPPDRKND;
            if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) != 0) {
                inform("Feil ved angivelse av nr " + customerWord() + ".");
                return false;
            }
            if (GLO.LogAns == KUN1.KUNANSVAR || GLO.LogAns == KUN1.KUNREGNSKAPF) return true;
        }
        if (budgetRight()) return true;
        inform("Du har ikke tilgang til budsjett her.");
        return false;
    }

    // The versions that fit the context, by number: active, with the filter's levels, not on tasks.
    void fillVersions() {
        versions->clearRows();
        Table& t = BUV_Vis.table();
        t.set(BudVer_Fields::BUV_NrKey);
        while (t.next() == 0) {
            if (BUV1.AKTIV != "1" || (onEmployee() && !onEmployees(BUV1)) || (onAssignment() && !onAssignments(BUV1)) || onTasks(BUV1))
                continue;
            versions->row({BUV1.TEKST.clip(), BUV1.NR.clip(), BUV1.AAR == 0 ? "" : std::to_string(BUV1.AAR)}, rv::Dec(BUV1.ID).toString());
        }
    }

    // The version `version` into the BudVer buffer (cleared when there is none), with the title, the
    // captions and the headings it gives.
    void takeVersion() {
        BudVer.table().clearRecord();
        BUV.ID = version;
        if (version.isZero() || BudVer.table().get(BudVer_Fields::BUV_IDKey) != 0) BudVer.table().clearRecord();
        chosen = BUV;
        choice = version.toString();
        w->setTitle(title());
        employeeCaption->setText(onEmployees(chosen) ? "Ansatt:" : "");
        customerCaption->setText(onAssignments(chosen) ? customerWord() + ":" : "");
        assignmentCaption->setText(onAssignments(chosen) ? assignmentWord() + ":" : "");
        rv::ui::List& l = list->list();
        l.setHeading(kEmployeeColumn, onEmployees(chosen) ? "Ansatt" : "");
        l.setHeading(kAssignmentColumn, onAssignments(chosen) ? assignmentWord() : "");
        const std::string type = typeText(chosen);
        l.setHeading(kFigureColumn, type.empty() ? "TALL" : type);
    }

    std::string title() const {
        if (version.isZero()) return "Budsjettposter";
        const BudVer_Fields& v = chosen;
        std::string levels;
        if (v.USEAVD == "1") levels += "Avdeling";
        if (v.USEANS == "1") levels += "/ Ansatt" + (onEmployee() ? " " + std::to_string(employee) : "");
        if (v.USEKUN == "1") levels += "/" + customerWord();
        if (v.USEOPP == "1") levels += "/" + assignmentWord() + (onAssignment() ? " " + assignment.toString() : "");
        if (v.USEART == "1") levels += "/Aktivitet";
        if (v.USETAS == "1") levels += "/Oppgave";
        if (!levels.empty() && levels[0] == '/') levels.erase(0, 1);
        return "Budsjettposter for versjon " + v.NR.clip() + " " + v.TEKST.clip() + " (" + levels + ")";
    }

    // ---- reading ----

    // What the view keeps: the context's lines of the version (with only active ones when asked).
    std::string condition() const {
        std::string sql;
        if (order == Order::Assignment) sql = "\"OPP_ID\" = ? AND \"BUV_ID\" = ?";
        else if (order == Order::Employee) sql = "\"ANS_ID\" = ? AND \"BUV_ID\" = ?";
        else sql = "\"BUV_ID\" = ?";
        if (order == Order::Assignment && onEmployee()) sql += " AND \"ANS_ID\" = ?";
        return sql + " AND (? <> '1' OR \"AKTIV\" = '1')";
    }
    std::vector<SqlValue> params() const {
        std::vector<SqlValue> p;
        if (order == Order::Assignment) p.push_back(assignment.toInt());
        else if (order == Order::Employee) p.push_back(int64_t{employee});
        p.push_back(version.toInt());
        if (order == Order::Assignment && onEmployee()) p.push_back(int64_t{employee});
        p.push_back(onlyActive);
        return p;
    }

    // The total of the figure over every line the list would show; only with an employee or an
    // assignment filter. Read through the lines' second buffer in the context's key, from the
    // filter's values on.
    void sum() {
        total = rv::Dec(0);
        if (!onEmployee() && !onAssignment()) return;
        Table& t = BUL_Vis.table();
        t.clearRecord();
        BUL1.BUV_ID = version;
        if (onAssignment()) BUL1.OPP_ID = assignment;
        else BUL1.ANS_ID = employee;
        t.setFrom(onAssignment() ? BudLin_Fields::BUL_OPPKey : BudLin_Fields::BUL_ANSKey);
        int rc;
        while ((rc = t.next()) == 0) {
            if (rv::Dec(BUL1.BUV_ID) != version) break;
            if (onAssignment() ? rv::Dec(BUL1.OPP_ID) != assignment : BUL1.ANS_ID != employee) break;
            if (onEmployee() && BUL1.ANS_ID != employee) continue;
            if (onlyActive == "1" && BUL1.AKTIV != "1") continue;
            total += figureOf(chosen, BUL1);
        }
        if (rc != 0 && rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "BudLin");
            w->close();
        }
    }

    // The panel: the selected line's employee, assignment and customer, where the version has
    // those levels (the list's joins read them with the line).
    void panel() {
        employeeName = onEmployees(chosen) ? TAN.ANSATTNAVN.clip() : "";
        const bool assignmentFound = onAssignments(chosen) && !rv::Dec(OPP1.OPPDRAGNR).isZero();
        assignmentText = assignmentFound ? OPP1.OPPDRAGTXT.clip() : "";
        customerName = assignmentFound ? KUN1.KUNDENAVN.clip() : "";
    }

    void reread(bool fromStart) {
        if (fromStart) list->restart();
        else list->refresh(true);
        sum();
        panel();
    }

    // ---- the buttons ----

    // Hent, Budsjettrapporter and Endre linjer: windows of their own with the list's context.
    void start(const char* procedure) {
        if (version.isZero()) {
            inform(kNoVersion);
            return;
        }
        handOver(context(), [procedure] { rvint::callByName(procedure); });
        reread(false);
    }

    void copyLine() {
        if (list->rows() == 0 || rv::Dec(BUL.ID).isZero()) return;
        BudLin.table().get(BudLin_Fields::BUL_IDKey);  // as it is stored now
        handOver({version, {}, {}, true}, [] {
            GlobalRequest = 1;
            UPDATEBUDLIN();
        });
        reread(false);
    }

    void chooseVersion() {
        version = rv::Dec::parse(choice).value_or(rv::Dec(0));
        takeVersion();
        reread(true);
    }

    // Ny, Åpne and Slett of the list: a new line needs a version, and gets the list's context.
    void form() {
        if (GlobalRequest != 1) {
            UPDATEBUDLIN();
            return;
        }
        if (version.isZero()) {
            inform(kNoVersion);
            GlobalRequest = 0;
            GlobalResponse = 2;
            return;
        }
        handOver(context(), UPDATEBUDLIN);
    }

    void primeNew() {
        if (order == Order::Assignment) BUL.OPP_ID = assignment;
        else if (order == Order::Employee) BUL.ANS_ID = employee;
        else BUL.BUV_ID = version;
    }

    // ---- the window ----

    void declare(const BrowseDecl& d) {
        w = std::make_unique<rv::ui::Window>("BUDSJETTLINJER");
        w->mdiChild();
        versionPrompt = &w->prompt("Budsjett:");
        versions = &w->dropList(choice);
        Container& buttons = w->group("").sideBySide();
        fetch = &buttons.button("&Hent");
        fetch->setTip("Hent budsjettgrunnlag");
        reports = &buttons.button("");
        reports->setIcon("~rapport.ico").setTip("Budsjettrapporter");
        copy = &buttons.button("&Kopier");
        massChange = &buttons.button("&Endre linjer");
        massChange->setTip("Masseendring budsjettlinjer");
        Container& tab = w->sheet().tab("Etter periode");
        list = std::make_unique<BrowseList>(d, *w, tab);
        active = &tab.check("Vis kun aktive budsjettlinjer", onlyActive);
        active->values("1", "0");
        tab.entry(total, "@n-15`2B").setReadOnly();
        employeeCaption = &tab.prompt("Ansatt:");
        tab.entry(employeeName, "@s40").setReadOnly();
        customerCaption = &tab.prompt("");
        tab.entry(customerName, "@s40").setReadOnly();
        assignmentCaption = &tab.prompt("");
        tab.entry(assignmentText, "@s100").setReadOnly();
    }

    void opened(bool passedIn) {
        // A version handed over that is not active is the list's only one.
        if (passedIn && chosen.AKTIV != "1") {
            versionPrompt->hide();
            versions->hide();
        }
        fillVersions();
        reread(true);
        w->select(list->list());
    }

    void event(const Event& e) {
        if (e.accepted(*fetch)) start("HENT_BULWIN");
        else if (e.accepted(*reports)) start("RAPBULWIN");
        else if (e.accepted(*massChange)) start("ENDRE_BULWIN");
        else if (e.accepted(*copy)) copyLine();
        else if (e.accepted(*active)) reread(true);
        else if (e.accepted(*versions) || e.newSelection(*versions)) {
            if (choice != version.toString()) chooseVersion();
        } else if (list->handle(e)) {
            const bool changed = e.is(EventKind::Accepted) || e.is(EventKind::AlertKey) || e.is(EventKind::RecordPress);
            if (changed) sum();
            panel();
        }
    }
};

std::string figureCell(const BudVer_Fields& chosen) {
    const rv::Dec figure = figureOf(chosen, BUL);
    return figure.isZero() ? std::string() : rv::format(figure, "@n-14`2");
}

}  // namespace

const BrowseDecl& lineList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(BudLin, "TBLBUDLIN", "BUDSJETTLINJER");
        b.tabs = {{"", "BUL:BUL_DatoKey", Locator::None, Stops::Fixed}};
        // The employee, the assignment and its customer of each line, for the panel.
        b.joins = {{Tansatt, "TAN:ANSATT_KEY", {{0, "BUL:ANS_ID"}}, false},
                   {Oppdrag_Vis, "OPP1:OPPDRAG_KEY", {{0, "BUL:OPP_ID"}}, false},
                   {Kun_oppslag, "KUN1:KUNDENR_KEY", {{0, "OPP1:OPPDRKND"}}, false}};
        b.keepJoined = true;  // the employee's lines meet few assignments and customers
        b.columns = {{"BUL:AAR", "År", "@N_4B", 24, Align::Right},
                     {"BUL:PERIODE", "Periode", "@N_2B", 30, Align::Right},
                     {"BUL:ANS_ID", "Ansatt", "@N_6B", 30, Align::Right},
                     {"BUL:OPP_ID", "Oppdrag", "@N_11B", 50, Align::Right},
                     {"", "TALL", "@n-14`2B", 60, Align::Right, [] { return std::string(); }},
                     {"BUL:TEKST", "Tekst", "@s20", 80}};
        b.icons = {"~huk_ja.ico", "~huk_nei.ico"};
        b.rowStyle = [](rv::ui::ListRow& row) { row.icon = BUL.AKTIV == "1" ? 1 : 2; };
        b.noSelect = true;
        b.alsoOpens = {BudVer, BUV_Vis, BUL_Vis};
        b.toolbar.inForm = true;
        return b;
    }();
    return d;
}

void TBLBUDLIN() {
    LineList state;
    const HandOver h = takeHandOver();
    GlobalResponse = 2;
    state.version = h.version;
    state.employee = static_cast<long>(h.employee.toInt());
    state.assignment = h.assignment;
    state.order = state.onAssignment() ? Order::Assignment : state.onEmployee() ? Order::Employee : Order::Period;

    BrowseDecl b = lineList();
    static const char* const keys[] = {"BUL:BUL_OPPKey", "BUL:BUL_ANSKey", "BUL:BUL_DatoKey"};
    b.tabs[0].key = keys[static_cast<int>(state.order)];
    b.where = state.condition();
    b.whereParams = [&] { return state.params(); };
    b.columns[kFigureColumn].value = [&] { return figureCell(state.chosen); };
    b.form = [&] { state.form(); };
    b.primeNew = [&] { state.primeNew(); };

    rvint::TableUse use{BudLin, BudVer, Kun_oppslag, Oppdrag_Vis, Tansatt, BUV_Vis, BUL_Vis};
    if (!use.ok() || !state.mayOpen()) return;
    state.declare(b);
    state.takeVersion();
    state.w->open();
    for (const Event& e : state.w->events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow: state.opened(!h.version.isZero()); break;
            case EventKind::GainFocus:
            case EventKind::Sized: state.reread(false); break;
            default: state.event(e); break;
        }
    }
    state.list.reset();
    GlobalResponse = 2;
}

// ---- the line form ----------------------------------------------------------------------------

namespace {

// The form's state for one call: the version the line belongs to, as the form found it.
struct LineForm {
    int request = 0;
    HandOver context;
    BudVer_Fields version{};
    bool versionFound = false;

    void prime() {
        if (!context.copy) {
            BUL.BUV_ID = context.version;
            BUL.AAR = version.AAR;
            BUL.AKTIV = "1";
            BUL.REGAV = GLO.LogAns;
            BUL.REGDATO = rv::today();
            if (onEmployees(version)) BUL.ANS_ID = static_cast<long>(context.employee.toInt());
            if (onAssignments(version)) BUL.OPP_ID = context.assignment;
        }
        // A new line (a copy too) is another line than any stored one from the start, so that the
        // uniqueness check sees its source; it is stored with an id drawn when it is saved.
        BUL.ID = newGuid();
    }

    void declare(FormWindow& fw) { fw.own(fw.window().check("Aktiv", BUL.AKTIV).values("1", "0")); }

    std::string check() {
        auto refuse = [](const std::string& text, const char* field) {
            inform(text);
            return std::string(field);
        };
        if (!versionFound) return refuse(kNoVersion, "BUL:AAR");
        if (onTasks(version)) return refuse(kTaskLevel, "BUL:AAR");
        if (BUL.AAR < kFirstYear || BUL.AAR > kLastYear) return refuse(" Angi gyldig årstall (mellom 2000 og 2099)", "BUL:AAR");
        if (BUL.PERIODE < 1 || BUL.PERIODE > 13) return refuse(" Angi gyldig periode (mellom 1 og 13)", "BUL:PERIODE");
        if (onEmployees(version) && BUL.ANS_ID == 0) return refuse(" Ansatt må angis", "BUL:ANS_ID");
        if (onAssignments(version) && rv::Dec(BUL.OPP_ID).isZero()) return refuse(assignmentWord() + " må angis", "BUL:OPP_ID");
        if (version.TYPE == "A" && rv::Dec(BUL.ANTALL).isZero()) return refuse(" Antall må angis", "BUL:ANTALL");
        if (version.TYPE == "B" && rv::Dec(BUL.BELOP).isZero()) return refuse(" Beløp må angis", "BUL:BELOP");
        if (!rv::Dec(BUL.OPP_ID).isZero()) {
            OPP.OPPDRAGNR = BUL.OPP_ID;
            BUL.KUN_ID = OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 ? static_cast<long>(OPP.OPPDRKND) : 0;
        }
        if (request == 2) {
            BUL.ENDRETAV = GLO.LogAns;
            BUL.ENDRETDATO = rv::today();
        }
        if (activeClash()) return refuse(kClash, "BUL:AKTIV");
        return {};
    }

    // Inside the write's transaction: the version is still there with the levels and type the form
    // laid itself out by, and no other station saved the same active combination meanwhile.
    WriteRefusal stillFits() {
        BudVer_Fields now{};
        if (!readVersion(rv::Dec(BUL.BUV_ID), now)) return {kVersionGone, "BUL:PERIODE"};
        if (!sameLevels(now, version)) return {kVersionChanged, "BUL:PERIODE"};
        if (activeClash()) return {kClash, "BUL:AKTIV"};
        return {};
    }
};

}  // namespace

const FormDecl& lineForm() {
    static const FormDecl d = [] {
        FormDecl f(BudLin, "UPDATEBUDLIN", "Ny budsjettpost", "Endre budsjettpost");
        f.fields = {{"BUL:AAR", "År:", "@N_4B"},
                    {"BUL:PERIODE", "Periode:", "@N_2B"},
                    {"BUL:ANS_ID", "Ansatt:", "@N_6B"},
                    {"BUL:OPP_ID", "Oppdrag:", "@N_11B"},
                    {"BUL:ANTALL", "Antall:", "@n-14`2", "Transakasjonsbeløp"},
                    {"BUL:BELOP", "Beløp:", "@n-14`2", "Transakasjonsbeløp"},
                    {"BUL:TEKST", "Tekst:", "@s20"}};
        FormLookup employee{"BUL:ANS_ID", ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", [] { rvint::selectByName("VELGANSATT1"); }, {}};
        FormLookup assignment{"BUL:OPP_ID", OPPDRAG, "OPP:OPPDRAG_KEY", "OPP:OPPDRAGNR", [] { rvint::selectByName("VELGOPPDRAG3"); }, {}};
        f.lookups = {employee, assignment};
        f.freshId = {"BUL:ID", "BUL:BUL_IDKey", {}};
        f.addFailFocus = "BUL:PERIODE";
        f.ditto = DittoScope::Thread;
        f.alsoOpens = {BudVer, BUV_Vis, BUL_Vis};
        return f;
    }();
    return d;
}

void UPDATEBUDLIN() {
    LineForm state;
    state.request = GlobalRequest;
    // The hand-over is taken before anything else, also when the form is refused at once.
    state.context = takeHandOver();
    state.versionFound = readVersion(state.request == 1 ? state.context.version : rv::Dec(BUL.BUV_ID), state.version);

    FormDecl f = lineForm();
    // The fields of the version's levels and type.
    std::vector<FormField> fields;
    for (FormField field : f.fields) {
        if (field.field == "BUL:ANS_ID" && !onEmployees(state.version)) continue;
        if (field.field == "BUL:OPP_ID") {
            if (!onAssignments(state.version)) continue;
            field.prompt = assignmentWord() + ":";
        }
        if (field.field == "BUL:ANTALL" && state.version.TYPE != "A") continue;
        if (field.field == "BUL:BELOP" && state.version.TYPE != "B") continue;
        fields.push_back(field);
    }
    f.fields = fields;
    f.prime = [&] { state.prime(); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.check = [&] { return state.check(); };
    f.saveTransaction.check = [&] { return state.stillFits(); };
    runForm(f);
}

}  // namespace rvbudget
