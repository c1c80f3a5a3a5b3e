/*
 * Runs the window where the user picks a report type and its limits, and starts the report. One
 * object keeps the choices in a Selection; the drop lists are bound to strings beside it, which
 * the event loop in run() copies over when a row is picked. Choosing an area goes back to the
 * defaults, loading a setup overwrites part of them from its record, and typeRules() fits the
 * controls to the report type. Printing builds a basis and hands it, with a copy of the selection,
 * to a new thread, so later changes in the window do not reach a running report.
 */
#include "reports/rapp/selection_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/access/layer.h"
#include "data/integrity/by_name.h"
#include "reports/rapp/basis.h"
#include "reports/rapp/program.h"
#include "reports/rapp/run.h"
#include "reports/rapp/setups.h"
#include "rvdb/dictionary.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rapp {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::EventKind;

// The letter is both the radio button's value and the end of the procedure's name, so it must be
// unique. The two flags are `archive` and `columns`, in that order: 1-4 have the first, M, N, P, Q
// and U the second, R and S both. Static, because typeOf() hands out pointers into the table.
const std::vector<ReportType>& reportTypes() {
    using T = ReportType;
    static const std::vector<ReportType> types{
        {'A', "Etter nr. ", T::Assignment, false, false},
        {'B', "Antall pr. år pr. gruppe", T::None, false, false},
        {'C', "Antall pr. år pr. distrikt", T::None, false, false},
        {'D', "Antall pr. år pr. ", T::Customer, false, false},
        {'E', "Antall pr. status fremdrift", T::None, false, false},
        {'F', "Antall pr. ", T::Customer, false, false},
        {'1', "Beløp pr. ansvarlig pr. periode", T::None, true, false},
        {'2', "Beløp pr. ansvarlig", T::None, true, false},
        {'3', "Beløp pr. periode pr. ansvarlig", T::None, true, false},
        {'4', "Beløp pr. periode", T::None, true, false},
        {'M', "Pr. ansvarlig pr. periode", T::None, false, true},
        {'N', "Pr. ansvarlig", T::None, false, true},
        {'P', "Pr. periode pr. ansvarlig", T::None, false, true},
        {'Q', "Pr. periode", T::None, false, true},
        {'R', "Pr. ansvarlig pr. periode, arkivert", T::None, true, true},
        {'S', "Pr. ansvarlig pr. år, arkivert", T::None, true, true},
        {'U', "Pr. ", T::Customer, false, true},
    };
    return types;
}

// Adds the office's own term where the type asks for one: with BEKUNDE "Kunde", type 'F' reads
// "Antall pr. Kunde". The start values must be in place before this is called.
std::string typeText(const ReportType& t) {
    const Start& s = start();
    return std::string(t.text) + (t.term == ReportType::Assignment ? s.BEOPPDRAG : t.term == ReportType::Customer ? s.BEKUNDE : "");
}

namespace {

// Null for anything but exactly one known letter; an empty string is how "no type chosen" reaches
// typeRules() and print().
const ReportType* typeOf(const std::string& letter) {
    for (const ReportType& t : reportTypes())
        if (letter.size() == 1 && t.letter == letter[0]) return &t;
    return nullptr;
}

// Gives `none` for text that is empty, does not begin with a number or is too large for 64 bits.
// stoll stops at the first character that is no digit, so "12a" gives 12.
int64_t numberOf(const std::string& value, int64_t none) {
    try {
        return value.empty() ? none : std::stoll(value);
    } catch (...) {
        return none;
    }
}

// The controls are bound to the members by reference, so the object must stay in place while its
// window is open. Assigning a whole new Selection to s_, as defaults() does, keeps the addresses
// and therefore the bindings.
class SelectionWindow {
public:
    SelectionWindow() : w_("Rapporter") {}
    void run();

private:
    void build();
    void fillLists();
    void fillSubGroups();
    void fillSetups();
    void defaults();
    void lookUpCodes();
    void periodVisibility();
    void typeRules();
    void groupTexts();
    void chooseArea();
    void loadSetup();
    void resetSetup();
    void print();
    void saveSetup();

    rv::ui::Window w_;
    Selection s_;
    // The area's code, the chosen setup's ID as text, and the letter of the report type.
    std::string area_, setup_, type_;
    // The lists' bound values: each row's own number or code.
    std::string employee_, status_, progress_, category_, mainGroup_, subGroup_;
    // These pointers are null until build() sets them, so a method that touches a control cannot
    // run before it; defaults() touches none.
    Control *print_ = nullptr, *save_ = nullptr, *setupPrompt_ = nullptr, *reset_ = nullptr, *columns_ = nullptr,
            *columnK_ = nullptr, *progressPrompt_ = nullptr, *categoryPrompt_ = nullptr, *showCheck_ = nullptr;
    rv::ui::DropList *areaList_ = nullptr, *setups_ = nullptr, *employees_ = nullptr, *statuses_ = nullptr,
                     *progresses_ = nullptr, *categories_ = nullptr, *mains_ = nullptr, *subs_ = nullptr;
    // First index: 0 the registration period, 1 the archive period. Second index of the parts: 0
    // the headings, 1 "Fra:", 2 the from entries, 3 "Til:", 4 the to entries.
    rv::ui::Container *period_[2] = {}, *periodParts_[2][8] = {};
    rv::ui::Option *periodChoice_[2] = {}, *types_ = nullptr;
    rv::ui::Sheet* sheet_ = nullptr;
    rv::ui::Container *startTab_ = nullptr, *oppTab_ = nullptr;
    std::vector<std::pair<Control*, const ReportType*>> radios_;
    // 0 while no setup is chosen.
    int64_t setupId_ = 0;
};

// Creates the controls and binds them to the members, which defaults() has filled by then.
// fillLists() comes last because it writes into lists created here.
void SelectionWindow::build() {
    w_.keepPlace(kIni, "RappVindu");
    w_.setFont({"MS Sans Serif", 8});
    const Start& st = start();
    auto& top = w_.group("").sideBySide();
    auto& panel = top.group("");
    print_ = &panel.button("&Skriv").setIcon("print.ico");
    save_ = &panel.button("Lagre oppsett").setIcon("save.ico");
    auto& choices = top.group("");
    choices.prompt("Velg:");
    areaList_ = &choices.dropList(area_);
    setupPrompt_ = &choices.prompt("Oppsett:");
    setups_ = &choices.dropList(setup_);
    reset_ = &choices.button("");
    reset_->setTip("Nullstill oppsett");
    static_cast<rv::ui::Button*>(reset_)->setIcon("undo.ico");
    for (int g = 0; g < 2; ++g) {
        int& choice = g == 0 ? s_.PERIODE_VALG : s_.PERIODE_VALGA;
        // In the order from period, from year, to period, to year; the entries below pick their
        // field by this index.
        int64_t* v[4] = {g == 0 ? &s_.PERIODE_FRA : &s_.PERIODE_FRAA, g == 0 ? &s_.AAR_FRA : &s_.AAR_FRAA,
                         g == 0 ? &s_.PERIODE_TIL : &s_.PERIODE_TILA, g == 0 ? &s_.AAR_TIL : &s_.AAR_TILA};
        period_[g] = &top.group("");
        periodChoice_[g] = &period_[g]->option("", choice);
        periodChoice_[g]->sideBySide();
        // The values are the codes of PERIODE_VALG as text, and periodVisibility() tests the same
        // numbers.
        periodChoice_[g]->choice("Alle", "3");
        periodChoice_[g]->choice("En", "1");
        periodChoice_[g]->choice("Fler", "2");
        auto& heads = period_[g]->group("").sideBySide();
        periodParts_[g][0] = &heads;  // "Periode", "År"
        heads.prompt("Periode");
        heads.prompt("År");
        auto& from = period_[g]->group("").sideBySide();
        periodParts_[g][1] = &from.group("");
        periodParts_[g][1]->prompt("Fra:");
        periodParts_[g][2] = &from.group("");
        periodParts_[g][2]->entry(*v[0], "@n_2B");
        periodParts_[g][2]->entry(*v[1], "@n_4B");
        auto& to = period_[g]->group("").sideBySide();
        periodParts_[g][3] = &to.group("");
        periodParts_[g][3]->prompt("Til:");
        periodParts_[g][4] = &to.group("");
        periodParts_[g][4]->entry(*v[2], "@n_2B");
        periodParts_[g][4]->entry(*v[3], "@n_4B");
    }
    sheet_ = &w_.sheet();
    startTab_ = &sheet_->tab("Start");
    oppTab_ = &sheet_->tab("OPP");
    auto& opp = *oppTab_;
    auto& range = opp.group("").sideBySide();
    range.prompt(st.BEOPPDRAG);
    range.entry(s_.OPP_NRFRA, "@n_10").setFont({"", 0, false, false});
    range.entry(s_.OPP_NRTIL, "@n_10");
    auto& lists = opp.group("").sideBySide();
    auto& left = lists.group("");
    left.prompt("Ansvarlig:");
    employees_ = &left.dropList(employee_);
    left.prompt("Status:");
    statuses_ = &left.dropList(status_);
    left.prompt("Hovedgruppe:");
    mains_ = &left.dropList(mainGroup_);
    left.prompt("Undergruppe:");
    subs_ = &left.dropList(subGroup_);
    auto& right = lists.group("");
    progressPrompt_ = &right.prompt("Fremdrift:");
    progresses_ = &right.dropList(progress_);
    categoryPrompt_ = &right.prompt("Kategori:");
    categories_ = &right.dropList(category_);
    auto& cols = right.option("Vis i kolonner", s_.KOLONNE_VIS);
    columns_ = &cols;
    cols.choice("Grupper", "G");
    columnK_ = &cols.choice("Kategorier", "K");
    // LetteredRun::showsAssignments() compares with exactly "1"; any other value prints without
    // the assignment lines.
    showCheck_ = &right.check("Vis " + st.BEOPPDRAG, s_.VIS_OPPDRAG).values("1", "");
    types_ = &opp.option("Type rapport", type_);
    for (const ReportType& t : reportTypes()) radios_.push_back({&types_->choice(typeText(t), std::string(1, t.letter)), &t});
    fillLists();
}

// Fills the lists that do not depend on the area; fillSetups() takes the setups. Each list begins
// with a row for "all" whose value equals the one defaults() sets ("X", "999999999", "9999",
// "999999", "0"), so the two places must change together. The tables must already be open; one
// that cannot be read leaves its list with that first row.
void SelectionWindow::fillLists() {
    areaList_->clearRows().row({start().BEOPPDRAG}, "OPP");
    statuses_->clearRows();
    for (auto [text, code] : std::vector<std::pair<const char*, const char*>>{
             {"Alle", "X"}, {"Aktiv", "A"}, {"Passiv", "P"}, {"Aktiv eller passiv", "B"}, {"Arkivert", "F"}})
        statuses_->row({text}, code);
    struct Person {
        std::string name, sort;
        long number;
    };
    // Gathered in KORTNVN_KEY order, which becomes the order of the list. Employee number 0 is
    // passed over, since 0 in O_ANSNR means all.
    std::vector<Person> people;
    rvaccess::FileManager& ans = *rvaccess::fileManager(ANSKART);
    if (ans.set(ANS.KORTNVN_KEY) == 0)
        while (ans.next() == 0)
            if (ANS.ANSATTNR != 0) people.push_back({ANS.ANSATTNAVN.clip(), ANS.ANSKORTNVN.clip(), ANS.ANSATTNR});
    employees_->clearRows().row({"<Alle>", ""}, "999999999");
    for (const Person& p : people) employees_->row({p.name, p.sort}, std::to_string(p.number));
    progresses_->clearRows().row({"Alle"}, "9999");
    rvaccess::FileManager& ost = *rvaccess::fileManager(OPPSTAT);
    if (ost.set(OST.SortKey) == 0)
        while (ost.next() == 0) progresses_->row({OST.NAVN.clip()}, std::to_string(OST.ID));
    categories_->clearRows().row({"Alle"}, "999999");
    rvaccess::FileManager& oka = *rvaccess::fileManager(OppKat);
    if (oka.set(OKA.NrKey) == 0)
        while (oka.next() == 0) categories_->row({OKA.NAVN.clip()}, OKA.NR.clip());
    mains_->clearRows().row({""}, "0");
    rvaccess::FileManager& hgr = *rvaccess::fileManager(OPDHGRP);
    if (hgr.set(HGR.HGRPNR_KEY) == 0)
        while (hgr.next() == 0) mains_->row({HGR.HGRPTEKST.clip()}, HGR.HGRPNR.value().toString());
    fillSubGroups();
}

// Reads one main group's part of the key: for main group 5 it starts at 5/0, takes 5/1 and 5/2,
// and stops at the first row of another main group. With main group 0 the list keeps only the row
// of value "0".
void SelectionWindow::fillSubGroups() {
    subs_->clearRows().row({""}, "0");
    if (s_.O_HGRPNR == 0) return;
    rvaccess::FileManager& ugr = *rvaccess::fileManager(OPDUGRP);
    // setFrom() starts from the key fields in the record buffer, so both are set first; a value
    // left by an earlier read would start the walk elsewhere.
    UGR.HGRPNR = s_.O_HGRPNR;
    UGR.UGRPNR = 0;
    if (ugr.setFrom(UGR.GRPNR_KEY) == 0)
        while (ugr.next() == 0 && UGR.HGRPNR.value().toInt() == s_.O_HGRPNR)
            subs_->row({UGR.UGRPTEKST.clip()}, UGR.UGRPNR.value().toString());
}

// Walks the key from the start of the chosen area and stops at the first setup of another one. The
// row's value is the ID, which loadSetup() turns back into a number.
void SelectionWindow::fillSetups() {
    setups_->clearRows();
    rvaccess::FileManager& rop = *rvaccess::fileManager(Roppsett);
    ROP.RAPP_VALG = area_;
    ROP.NAVN = "";
    if (rop.setFrom(ROP.VisKey) == 0)
        while (rop.next() == 0 && ROP.RAPP_VALG.clip() == area_) setups_->row({ROP.NAVN.clip()}, std::to_string(ROP.ID));
}

// Everything but the column choice goes back to its default. The lists' strings are reset together
// with s_ because nothing else ties the two; the caller then has to bring the controls in line.
void SelectionWindow::defaults() {
    const std::string keepColumns = s_.KOLONNE_VIS;
    s_ = Selection{};
    s_.KOLONNE_VIS = keepColumns.empty() ? "G" : keepColumns;
    type_.clear();
    employee_ = "999999999";
    status_ = "X";
    progress_ = "9999";
    category_ = "999999";
    mainGroup_ = subGroup_ = "0";
}

// Carries the lists' strings into s_, with an empty one read as "all". The groups are not among
// them: groupTexts() takes those the other way, from s_ to the lists.
void SelectionWindow::lookUpCodes() {
    s_.O_STATUS = status_.empty() ? "X" : status_;
    s_.O_FREMNR = numberOf(progress_, 9999);
    s_.O_KATNR = category_.empty() ? "999999" : category_;
    s_.O_ANSNR = numberOf(employee_, 0);
}

// Choice 3 (all) hides every part, 1 shows the headings and the first pair of entries, and 2 adds
// "Fra:", "Til:" and the second pair.
void SelectionWindow::periodVisibility() {
    for (int g = 0; g < 2; ++g) {
        const int choice = g == 0 ? s_.PERIODE_VALG : s_.PERIODE_VALGA;
        periodParts_[g][0]->hide(choice == 3);
        periodParts_[g][2]->hide(choice == 3);
        for (int part : {1, 3, 4}) periodParts_[g][part]->hide(choice != 2);
    }
}

void SelectionWindow::typeRules() {
    const ReportType* t = typeOf(type_);
    if (t && t->archive) {
        // The list's string and the selection are both set, since the loop in run() copies one to
        // the other only when the user picks a row. An archive type reports on archived
        // assignments, so the list is locked as well.
        status_ = "F";
        s_.O_STATUS = "F";
        statuses_->disable();
        s_.O_ARKIV = "1";
    } else {
        statuses_->enable();
        s_.O_ARKIV = "0";
    }
    // Without a type there is no procedure name to start, so the button stays off until one is
    // picked.
    print_->enable(t != nullptr);
    columns_->hide(!t || !t->columns);
    if (area_ == "OPP") {
        period_[0]->setText("Periode registreringsdato");
        period_[1]->setText("Periode arkiveringsdato");
    }
}

// Brings the group lists in line with s_. A subgroup has meaning only within its main group, so
// without one it is set to 0. The rows are filled before subGroup_ is set, so that its value has a
// row to match.
void SelectionWindow::groupTexts() {
    if (s_.O_HGRPNR == 0) {
        s_.O_UGRPNR = 0;
    }
    mainGroup_ = std::to_string(s_.O_HGRPNR);
    fillSubGroups();
    subGroup_ = std::to_string(s_.O_UGRPNR);
}

// The order matters: defaults() comes first, because the calls after it read what it sets, and
// fillSetups() needs the new area_. The button that clears a setup stays hidden until one is
// loaded.
void SelectionWindow::chooseArea() {
    if (area_.empty()) return;
    sheet_->select(*oppTab_);
    if (area_ == "OPP") {
        period_[0]->setText("Periode registreringsdato");
        period_[1]->setText("Periode arkiveringsdato");
    }
    setupPrompt_->unhide();
    setups_->unhide();
    save_->unhide();
    reset_->hide();
    setup_.clear();
    setupId_ = 0;
    defaults();
    lookUpCodes();
    periodVisibility();
    groupTexts();
    fillSetups();
}

// The record covers only part of the selection: employee, progress status, category and the
// archive period keep what the window had. typeRules() must follow the copying, because an archive
// type replaces the stored status with "F".
void SelectionWindow::loadSetup() {
    setupId_ = numberOf(setup_, 0);
    rvaccess::FileManager& rop = *rvaccess::fileManager(Roppsett);
    ROP.ID = static_cast<int32_t>(setupId_);
    if (rop.fetch(ROP.IDKey) != 0) return;  // gone meanwhile: the choices stay
    s_.PERIODE_VALG = ROP.PERIODE_VALG;
    s_.PERIODE_FRA = ROP.PERIODE_FRA;
    s_.PERIODE_TIL = ROP.PERIODE_TIL;
    s_.AAR_FRA = ROP.AAR_FRA;
    s_.AAR_TIL = ROP.AAR_TIL;
    s_.O_STATUS = ROP.OPP_STATUS.clip();
    status_ = s_.O_STATUS;
    s_.OPP_NRFRA = ROP.OPP_NRFRA.value().toInt();
    s_.OPP_NRTIL = ROP.OPP_NRTIL.value().toInt();
    s_.VIS_OPPDRAG = ROP.VIS_OPPDRAG.clip();
    s_.O_HGRPNR = ROP.HGRPNR.value().toInt();
    s_.O_UGRPNR = ROP.UGRPNR.value().toInt();
    // Only the first character is the report type; an empty field leaves no type chosen, and
    // typeRules() then turns the print button off.
    type_ = ROP.PARAMETER.clip().substr(0, 1);
    reset_->unhide();
    periodVisibility();
    groupTexts();
    typeRules();
}

// Differs from chooseArea() in that the area and its list of setups stay. Since defaults() clears
// the type, typeRules() turns the print button off and opens the status list again.
void SelectionWindow::resetSetup() {
    setup_.clear();
    setupId_ = 0;
    defaults();
    lookUpCodes();
    periodVisibility();
    reset_->hide();
    groupTexts();
    typeRules();
}

// The quick checks come before the basis is built: a type, the area, and a registered procedure,
// such as Rap_OPP1_B for type 'B'. A null basis ends the attempt with no thread started.
void SelectionWindow::print() {
    const ReportType* t = typeOf(type_);
    if (!t) {
        rv::ui::message("Type rapport er ikke valgt", "MELDING");
        return;
    }
    if (area_ != "OPP") return;
    const std::string name = std::string("Rap_OPP1_") + t->letter;
    setCurrentSelection(s_);
    if (!rv::findProcedure(name)) {  // a report this build does not have: told, nothing built
        rvint::procedureOrTell(name);
        return;
    }
    BasisPtr basis = DannRappGrunnlag(s_);
    if (!basis) return;
    RunStart start{s_, basis};
    // handRunStart() writes to a thread-local slot, so it has to run on the report's own thread,
    // hence the lambda; called directly here it would leave the start with the window's thread.
    rvint::startByName(name, [start]() mutable { handRunStart(std::move(start)); }, kStack);  // the run holds the basis alone
}

void SelectionWindow::saveSetup() {
    // The setup form takes the choices and the setup on show; a setup it added is shown.
    setCurrentSelection(s_);
    // A shared object, filled before the form is called and read after it returns. O_OPPSETTID
    // works both ways: in goes the setup on show, out comes the ID to show next.
    SetupHandOver& h = setupHandOver();
    h.O_OPPSETTID = setupId_;
    h.O_RAPPVALG = area_;
    h.O_PARAMETER = type_;
    rvint::callByName("FRMRop");
    const int64_t added = h.O_OPPSETTID;
    // Emptied only after the ID is read out, so that these choices do not linger until the next
    // call.
    h = SetupHandOver{};
    // The rows are read again before setup_ is set, so that a newly added setup is already in the
    // list.
    fillSetups();
    if (added != 0) {
        setupId_ = added;
        setup_ = std::to_string(added);
        reset_->unhide();
    }
}

// The layer and the open tables come first because build() fills its lists from them, and
// defaults() precedes build() so that the controls are bound to valid values. The setup controls
// stay hidden until an area is chosen.
void SelectionWindow::run() {
    ThreadLayer layer;
    const rv::storage::TableRef tables[] = {Roppsett, OPDHGRP, OPDUGRP, ANSKART, OPPSTAT, OppKat};
    for (const auto& t : tables) rvaccess::fileManager(t)->open();
    defaults();
    build();
    w_.open();
    const Start& st = start();
    if (st.VIS_FREMDRIFT != "1") {
        progressPrompt_->hide();
        progresses_->hide();
    }
    if (st.VIS_KATEGORI != "1") {
        categoryPrompt_->hide();
        categories_->hide();
        columnK_->hide();
    }
    periodVisibility();
    lookUpCodes();
    typeRules();
    setupPrompt_->hide();
    setups_->hide();
    save_->hide();
    reset_->hide();
    // The number entries and the check box write straight into s_ and need no branch; a control
    // that matches none of the branches is passed over.
    for (const rv::ui::Event& e : w_.events()) {
        if (!e.is(EventKind::Accepted)) continue;
        Control* c = e.control();
        if (c == areaList_) chooseArea();
        else if (c == types_) typeRules();
        else if (c == periodChoice_[0] || c == periodChoice_[1]) periodVisibility();
        else if (c == employees_) s_.O_ANSNR = numberOf(employee_, 0);
        else if (c == statuses_) s_.O_STATUS = status_;
        else if (c == progresses_) s_.O_FREMNR = numberOf(progress_, 9999);
        else if (c == categories_) s_.O_KATNR = category_;
        else if (c == mains_) {
            // A new main group drops the subgroup, whose number belongs to the old one; the list
            // is refilled before its value is set.
            s_.O_HGRPNR = numberOf(mainGroup_, 0);
            s_.O_UGRPNR = 0;
            fillSubGroups();
            subGroup_ = "0";
        } else if (c == subs_) s_.O_UGRPNR = numberOf(subGroup_, 0);
        else if (c == setups_) loadSetup();
        else if (c == reset_) resetSetup();
        else if (c == print_) print();
        else if (c == save_) saveSetup();
    }
    for (const auto& t : tables) rvaccess::fileManager(t)->close();
    // Has to come before the halt, which ends the whole program from this thread, the frame
    // included.
    removeLeftBases();
    rv::ui::halt(0);
}

}  // namespace

void RappVindu() { SelectionWindow().run(); }

}  // namespace rapp
