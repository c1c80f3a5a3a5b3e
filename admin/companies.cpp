// The companies: the company list with each company's text and numbering counters, the counter
// form, and the company's settings row.

#include <algorithm>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "core/lookups/counters.h"
#include "core/lookups/settings_rows.h"
#include "data/forms/browse.h"
#include "data/forms/declarations.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvadmin {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Icon;
using rvlookup::CounterWrite;
using rvlookup::SettingsRow;

namespace {

// Names the settings row of one company: the row kind for companies, the system-wide owner and the
// company number as text. The company text and the settings form both build their row here, so
// they read and write the same one.
SettingsRow companyRow(long company) { return SettingsRow(rvlookup::rowkind::CCN, rvlookup::kSystemWide, std::to_string(company)); }

// The counter list's text of a type.
std::string typeText(int type) {
    switch (type) {
        case rvlookup::counter::Customer: return rv::shownTerm(values().customerTerm) + " nr";
        case 30: return rv::shownTerm(values().assignmentTerm) + " nr";
        case 31: return rv::shownTerm(values().assignmentTerm) + " arkivnr";
        case rvlookup::counter::Invoice: return "Faktura nr";
        case rvlookup::counter::Journal: return "Journal nr";
        // A type without a text of its own gives an empty cell in the list; the counter is still
        // shown.
        default: return {};
    }
}

// The joined employee record is compared with the counter's own number before its name is used, so
// a name left from another row is not shown. A counter for employee 7 with no such employee reads
// "Ansatt 7 ikke funnet...".
std::string personText() {
    if (SYC.ANS_ID == 0) return "Generell";
    if (ANS.ANSATTNR == SYC.ANS_ID) return ANS.ANSATTNAVN.clip();
    return "Ansatt " + std::to_string(SYC.ANS_ID) + " ikke funnet...";
}

// ---- the counter form ------------------------------------------------------------------------

struct CounterForm {
    rv::ui::DropList* types = nullptr;
    rv::ui::DropList* people = nullptr;
    rv::Dec opened;  // the last number as the form read it
    // Stays 0 while a counter is being added. The question about lowering the number depends on
    // it, since a new counter has no earlier number to fall below.
    int type = 0;
    long company = 0, employee = 0;
};
// The form's steps are plain functions without a shared argument, so they pass their state through
// this single object. It is refilled each time the form starts, and serves one open counter form
// at a time.
CounterForm counterForm;

// Builds the controls and keeps pointers to the two lists, which the opened step and the check use
// later. The pointers are set anew each time the form is declared.
void declareCounter(FormWindow& fw) {
    rv::ui::Window& w = fw.window();
    w.prompt("Type:");
    rv::ui::DropList& types = w.dropList(SYC.CTYPE);
    // The three types that may be added, by their text.
    std::vector<std::pair<std::string, std::string>> offered{{rv::shownTerm(values().customerTerm) + " nr", "20"},
                                                             {"Fakturanr", "50"},
                                                             {"Journalnr", "60"}};
    // Sorted by the shown text, because the customer term comes from the settings and its place in
    // the alphabet can vary.
    std::sort(offered.begin(), offered.end());
    for (const auto& [text, value] : offered) types.row({text}, value);
    counterForm.types = &types;
    fw.own(types);
    rv::ui::Control& personPrompt = w.prompt("Person:");
    rv::ui::DropList& people = w.dropList(SYC.ANS_ID);
    people.row({"Generell"}, "0");
    Tansatt.table().clearRecord();
    Tansatt.table().set(ANSKART_Fields::KORTNVN_KEY);
    while (Tansatt.table().next() == 0)
        if (TAN.ANSATTNR != 0) people.row({TAN.ANSKORTNVN.clip()}, std::to_string(TAN.ANSATTNR));
    // The loop ends on a failed read, and that error must not be taken for one of the form's own.
    rv::clearError();
    counterForm.people = &people;
    personPrompt.hide();  // a counter keeps the person it has
    people.hide();
    w.prompt("Sist brukte nr.:");
    fw.entry(w, "SYC:IDCOUNT", "@n_10");
}

// Lowering the last number may hand numbers out again: asked once more, naming both.
std::string counterCheck() {
    // Answers the name of the field to return to, or an empty string when the record may be saved.
    if (SYC.CTYPE == 0) {
        rv::ui::message(" Type må angis.", "MELDING", Icon::Exclamation);
        counterForm.types->window().select(*counterForm.types);
        return "SYC:CTYPE";
    }
    const rv::Dec now(SYC.IDCOUNT);
    // Only a change to a smaller number is questioned. Opened at 1200, a new value of 1150 asks
    // first, while 1200 or 1300 goes straight on. Any answer but Yes returns to the number field.
    if (counterForm.type != 0 && now < counterForm.opened &&
        rv::ui::message(" Sist brukte nr. senkes fra " + counterForm.opened.toString() + " til " + now.toString() +
                            ".| Numre som er delt ut kan bli gitt på nytt. Vil du senke telleren?",
                        "ADVARSEL", Icon::Question, rv::ui::button::Yes | rv::ui::button::No) != rv::ui::button::Yes)
        return "SYC:IDCOUNT";
    return {};
}

int addCounter() {
    switch (rvlookup::addCounter(SYC.CTYPE, SYC.CCN_ID, SYC.ANS_ID, rv::Dec(SYC.IDCOUNT))) {
        case CounterWrite::Written: return 0;
        case CounterWrite::Exists: return rv::err::DuplicateKey;
        // An unexpected answer must not look like success, so a fixed code stands in when no error
        // code is set.
        default: return rv::errorCode() != 0 ? rv::errorCode() : rv::err::FileSystemError;
    }
}

// Writes with the type, company and employee noted when the form started, and hands over the
// opened number as the one expected to be stored still. The typed number is kept in wanted,
// because the call can leave another number in the record.
int changeCounter() {
    std::string usedBy;
    const rv::Dec wanted(SYC.IDCOUNT);
    switch (rvlookup::setLastNumber(counterForm.type, counterForm.company, counterForm.employee, counterForm.opened, wanted, &usedBy)) {
        case CounterWrite::Written: return 0;
        case CounterWrite::Changed:
            // Another station drew from the series: its number is shown, never overwritten.
            counterForm.opened = rv::Dec(SYC.IDCOUNT);
            rvint::STANDARDWARNING(38);
            return 2;
        case CounterWrite::NumberTaken:
            // Puts the typed number back in the record so that the user can correct it instead of
            // typing it again.
            SYC.IDCOUNT = wanted;
            rv::ui::message(" Neste nummer etter " + wanted.toString() + " er allerede brukt (" + usedBy + ").| Telleren er ikke endret.",
                            "MELDING", Icon::Exclamation);
            return kAddTold;
        default:
            SYC.IDCOUNT = wanted;
            return 1;
    }
}

// The declaration is built on the first call and reused, so anything that varies from one opening
// to the next must be worked out inside its functions and not here. In this form request 1 adds, 2
// changes and 3 is refused.
const FormDecl& counterDecl() {
    static const FormDecl d = [] {
        FormDecl f(SysCount, "UPDSysCount", "Ny", "Endre");
        f.viewTitle = "Vis";
        f.dittoKey = rv::ui::key::CtrlH;  // the last counter saved here
        // declareCounter reads this table to fill the list of people, so it has to be open with
        // the form.
        f.alsoOpens = {Tansatt};
        f.keys = {{"SYC:CounterKey", "SYC:CounterKey"}};
        f.started = [](int request) {
            if (request == 3) {
                rvint::STANDARDWARNING(19);
                return false;
            }
            // Noted before the user can type, as later steps compare the edited number with this
            // one.
            counterForm.opened = rv::Dec(SYC.IDCOUNT);
            counterForm.type = request == 2 ? static_cast<int>(SYC.CTYPE) : 0;
            counterForm.company = SYC.CCN_ID;
            counterForm.employee = SYC.ANS_ID;
            return true;
        };
        f.declare = declareCounter;
        f.opened = [](FormWindow& fw) {
            // Type and person say which series the counter belongs to, so they can be chosen only
            // while adding; a change is limited to the number.
            if (fw.request() != 1) {
                counterForm.types->disable();
                counterForm.people->disable();
            }
        };
        f.check = counterCheck;
        f.add = addCounter;
        f.update = changeCounter;
        return f;
    }();
    return d;
}

// ---- the company window ----------------------------------------------------------------------

std::string shownText;  // the highlighted company's text

// Moving the highlight runs rowShown, which rebuilds the text shown beside the list; an empty list
// clears it. The settings table is opened as well because companyText reads from it.
const BrowseDecl& companyList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(CCNNG);
        b.name = "CCNNG";
        b.tabs = {{"", "CCN:CCN_CNameKey", Locator::Incremental}};
        b.columns = {{"CCN:ID", "Nr", "@n_4", 20, Align::Right}, {"CCN:CNAME", "Firma", "@s40", 160}};
        b.showOnly();
        b.alsoOpens = {CCTTG};
        b.rowShown = [](int rows) { shownText = rows > 0 ? companyText() : std::string(); };
        return b;
    }();
    return d;
}

const BrowseDecl& counterList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(SysCount);
        b.name = "SysCount";
        BrowseTab tab("", "SYC:CounterKey", Locator::None, Stops::Number);
        tab.rangeField = "SYC:CCN_ID";
        // Worked out when the list needs it and not when the declaration is built, so the counters
        // follow the company that is current at that moment.
        tab.rangeValue = [] { return std::to_string(CCN.ID); };
        b.tabs = {tab};
        // Counters stored under company 0 are left out of the list.
        b.filter = [] { return SYC.CCN_ID != 0; };
        // Fetches the employee record that personText compares with the counter's number.
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "SYC:ANS_ID"}}, false}};
        b.columns = {{"", "Type", "@s20", 80, Align::Left, [] { return typeText(SYC.CTYPE); }},
                     {"", "Person", "@s40", 140, Align::Left, personText},
                     {"SYC:IDCOUNT", "Sist brukte nr", "@n_10", 50, Align::Right}};
        b.noSelect = true;
        b.deleteHidden = true;
        b.remove = false;  // counters are not deleted here
        b.form = UPDSysCount;
        return b;
    }();
    return d;
}

}  // namespace

// Works on the company record currently in memory, so the caller must have the right row loaded.
// Two helpers shape the text: line always adds a line, while some drops the label together with an
// empty value, so a company without a fax number gets no "Faks: " line.
std::string companyText() {
    SettingsRow row = companyRow(CCN.ID);
    row.read();  // none: every setting blank
    rv::clearError();
    std::string t;
    auto line = [&](const std::string& s) { t += s + "\r\n"; };
    auto some = [&](const std::string& label, const std::string& value) {
        if (!value.empty()) line(label + value);
    };
    line(CCN.CNAME.clip());
    some("", CCN.STREET.clip());
    some("", CCN.POSTAL1.clip());
    some("", CCN.POSTAL2.clip());
    // The postal line depends on the postal code alone: a place name without a code is not shown.
    if (!CCN.POS_ID.blank()) line(CCN.POS_ID.clip() + " " + CCN.PONAME.clip());
    if (!CCN.ORGNO.blank()) {
        line("");
        line("Org.nr.: " + CCN.ORGNO.clip());
    }
    line("");
    some("Tlf.: ", CCN.PHONENUMBER.clip());
    some("Faks: ", CCN.FAXNUMBER.clip());
    line("");
    const std::string logo = row.text("logo"), giro = row.text("giro"), client = row.text("giroClient");
    if (!logo.empty()) {
        line("Filnavn logo: " + logo);
        line("");
    }
    some("Gironr.: ", giro);
    if (!client.empty()) {
        line("Gironr. klientmidler: " + client);
        line("");
    }
    some("Firmanr. øk.system: ", row.text("number"));
    some("Gruppenr. øk.system: ", row.text("group"));
    some("Eksportfil øk.system: ", row.text("exportFile"));
    return t;
}

void UPDSysCount() { runForm(counterDecl()); }

void FRMCCT_CCN(long company) {
    rvint::TableUse use{CCTTG};
    if (!use.ok()) return;
    SettingsRow row = companyRow(company);
    // A missing row is saved at once, before the window opens. If that fails, the user is warned
    // and the form does not open.
    if (!row.read() && row.save() != 0) {  // a row of its own from the first time
        rvint::STANDARDWARNING(14, "CCTTG");
        return;
    }
    rv::String<20> number, group, giroClient;
    rv::String<13> giro;
    rv::String<255> exportFile, logo;
    number = row.text("number");
    group = row.text("group");
    giro = row.text("giro");
    giroClient = row.text("giroClient");
    exportFile = row.text("exportFile");
    logo = row.text("logo");
    rv::Long id;
    id = static_cast<int32_t>(company);

    rv::ui::Window w("Endre firmainfo");
    w.prompt("ID:");
    w.entry(id, "@n_4").setReadOnly();
    w.prompt("Firmanr. øk.system:");
    w.entry(number, "@s20");
    w.prompt("Gruppenr. øk.system:");
    w.entry(group, "@s20");
    w.prompt("Gironr.:");
    w.entry(giro, "@s13").setTip("Account Number Invoice");
    w.prompt("Gironr. klientmidler:");
    w.entry(giroClient, "@s13").setTip("Account Number 2 (Klientmidler)");
    w.prompt("Eksportfil øk.system:");
    w.entry(exportFile, "@s255");
    auto& chooseExport = w.button("...");
    w.prompt("Filnavn logo:");
    w.entry(logo, "@s255");
    auto& chooseLogo = w.button("...");
    auto& ok = w.button("&OK").isDefault();
    auto& cancel = w.button("&Cancel");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(chooseExport) || e.accepted(chooseLogo)) {
            // One branch serves both "..." buttons; the button pressed decides which field
            // receives the path. If nothing is chosen, the field keeps its text.
            rv::String<255>& into = e.accepted(chooseExport) ? exportFile : logo;
            if (auto chosen = chooseFileOrFolder(into.clip(), "Alle filer|*.*", false, "Velg fil")) into = *chosen;
            w.display();
        } else if (e.accepted(ok)) {
            // The row is read again just before the save, and the six fields of this window are
            // then set on that copy, not on the one read at opening.
            SettingsRow again = companyRow(company);
            again.read();
            again.set("number", number.clip());
            again.set("group", group.clip());
            again.set("giro", giro.clip());
            again.set("giroClient", giroClient.clip());
            again.set("exportFile", exportFile.clip());
            again.set("logo", logo.clip());
            if (again.save() != 0) {
                rvint::STANDARDWARNING(15, "CCTTG");
                // A failed save keeps the window open with the typed values, so OK can be tried
                // again.
                continue;
            }
            break;
        } else if (e.accepted(cancel)) {
            break;
        }
    }
}

// The two lists share the current company record: the highlighted company decides both the text
// under its list and the range of counters on the right. The change button is handled here, while
// runLists handles the events this function answers with false.
void CCNWin() {
    Get_Opplysn();
    rvint::TableUse use{CCNNG, CCTTG, SysCount, ANSKART};
    if (!use.ok()) return;
    rv::ui::Window w("Flerfirmaopplysninger");
    rv::ui::Container& left = w.group("");
    BrowseList companies(companyList(), w, left);
    left.textBox(shownText).setReadOnly();
    auto& change = left.button("&Endre");
    rv::ui::Container& right = w.group("");
    BrowseList counters(counterList(), w, right);
    runLists(w, {&companies, &counters}, [&](const rv::ui::Event& e) {
        if (!e.accepted(change)) return false;
        // The highlighted row must be loaded before its number is used, since the next lines take
        // the company from the record in memory.
        if (companies.rows() == 0 || !companies.current()) return false;  // an empty list: nothing
        FRMCCT_CCN(CCN.ID);
        // The highlight has not moved, so the text is rebuilt here to show the settings just
        // saved.
        shownText = companyText();
        return true;
    });
}

}  // namespace rvadmin

namespace rvadmin {

// The names registered are the ones the declarations carry themselves, so renaming a form or list
// means changing both places.
void registerCompanyDeclarations() {
    rvforms::registerDeclaration("UPDSysCount", counterDecl);
    rvforms::registerDeclaration("CCNNG", companyList);
    rvforms::registerDeclaration("SysCount", counterList);
}

}  // namespace rvadmin
