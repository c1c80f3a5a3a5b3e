#include "data/forms/group_editor.h"

#include <string>

#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/window.h"

namespace rvforms {


namespace {

std::string name(const std::string& prefix, const char* field) { return prefix + ":" + field; }

// The selected main group's number, as the sub list's range and a new sub group's main group.
rv::Dec mainNumber(const GroupPair& p) {
    rv::storage::Table& t = p.main.table();
    return fieldNumber(t, fieldIndex(t.def(), "NR"));
}

// Both lists: the number and the text, the buttons with their icons, the pop-up menu.
BrowseDecl groupList(const GroupPair& p, rv::storage::TableRef table, const std::string& prefix, std::string key,
                     const std::string& textHeading, int textWidth, const std::string& form) {
    BrowseDecl b(table, p.window, p.title);
    b.tabs = {{"", std::move(key), Locator::FirstChar, Stops::Number}};
    b.columns = {{name(prefix, "NR"), "Nr", "@n4", 20, rv::ui::Align::Right}, {name(prefix, "NAME"), textHeading, "@s40", textWidth}};
    b.noSelect = true;
    b.newIcon = "newx.ico";
    b.openIcon = "openx.ico";
    b.deleteIcon = "deletex.ico";
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
    b.form = [form] { rvint::callByName(form); };
    return b;
}

// Both forms: "Nr:" before "Tekst:", each required with its own text, Ctrl+H recalling the last
// group that passed the checks, the cancel question after a change.
FormDecl groupForm(rv::storage::TableRef table, const std::string& prefix, const std::string& formName,
                   const char* nrMessage) {
    FormDecl f(table, formName, "Ny", "Endre");
    f.fields = {{name(prefix, "NR"), "Nr:", "@n4"}, {name(prefix, "NAME"), "Tekst:", "@s40"}};
    f.fields[0].message = nrMessage;
    f.fields[0].required = true;
    f.fields[0].requiredText = " Nr er ikke angitt.";
    f.fields[1].message = "Navn/beskrivelse";
    f.fields[1].required = true;
    f.fields[1].requiredText = " Tekst er ikke angitt.";
    f.okTip = "Accept data and close the window";
    f.cancelTip = "Cancel operation";
    f.askCancel = true;
    f.dittoKey = rv::ui::key::CtrlH;
    return f;
}

}  // namespace

BrowseDecl mainList(const GroupPair& p) {
    return groupList(p, p.main, p.mainPrefix, name(p.mainPrefix, "NrKey"), p.mainTextHeading, p.mainTextWidth, p.mainForm);
}

BrowseDecl subList(const GroupPair& p) {
    BrowseDecl b = groupList(p, p.sub, p.subPrefix, p.subPrefix + ":" + p.mainPrefix + "_NrKey", "Tekst", 140, p.subForm);
    b.tabs[0].stops = Stops::Fixed;
    b.tabs[0].rangeField = p.subPrefix + ":" + p.mainPrefix + "_NR";
    b.tabs[0].rangeValue = [&p] { return mainNumber(p).toString(); };
    return b;
}

FormDecl mainForm(const GroupPair& p) {
    FormDecl f = groupForm(p.main, p.mainPrefix, p.mainForm, "Nr");
    f.keys = {{name(p.mainPrefix, "NrKey"), name(p.mainPrefix, "NrKey")}, {name(p.mainPrefix, "NameKey"), name(p.mainPrefix, "NameKey")}};
    return f;
}

FormDecl subForm(const GroupPair& p) {
    FormDecl f = groupForm(p.sub, p.subPrefix, p.subForm, "Gruppenr undergruppe");
    f.fields[0].tip = "Gruppenr undergruppe";
    const std::string uniqueKey = p.subPrefix + ":" + p.mainPrefix + "Key";
    f.keys = {{name(p.subPrefix, "IDKey"), name(p.subPrefix, "IDKey")}, {uniqueKey, uniqueKey}};
    // The id of the SET_SECID form, drawn again while another sub group holds it (two made within
    // one second draw the same).
    f.freshId = {name(p.subPrefix, "ID"), name(p.subPrefix, "IDKey"), newSecId};
    // A new sub group needs its main group: without one (the main list is empty) Ny does nothing.
    const std::string parentField = p.subPrefix + ":" + p.mainPrefix + "_NR";
    f.started = [table = p.sub, parentField](int request) {
        if (request != 1) return true;
        rv::storage::Table& t = table.table();
        return !fieldNumber(t, fieldIndex(t.def(), parentField)).isZero();
    };
    return f;
}

const GroupPair& itemGroups() {
    static const GroupPair p{rvdb::ITHGRP, rvdb::ITUGRP, "ITH", "ITU", "BROWSEITEMSGROUP", "Grupper Gjenstander", "UPDATEITHGRP",
                             "UPDATEITUGRP", "Tekst", 140};
    return p;
}

const GroupPair& inquiryGroups() {
    static const GroupPair p{rvdb::JIHGRP, rvdb::JIUGRP, "JIH", "JIU", "BROWSEJOUINCGROUP", "Grupper Henvendelser", "UPDATEJIHGRP",
                             "UPDATEJIUGRP", "Name", 160};
    return p;
}

void runMainForm(const GroupPair& p) { runForm(mainForm(p)); }
void runSubForm(const GroupPair& p) { runForm(subForm(p)); }

void runGroupWindow(const GroupPair& p) {
    const BrowseDecl mains = mainList(p);
    const BrowseDecl subs = subList(p);
    rv::ui::Window w(p.title);
    w.mdiChild();
    w.setSize(361, 270);
    rv::ui::Container& sides = w.group("").sideBySide();
    rv::ui::Container& left = sides.group("Hovedgruppe");
    rv::ui::Container& right = sides.group("Undergruppe");
    BrowseList mainRows(mains, w, left);
    BrowseList subRows(subs, w, right);
    runLists(w, {&mainRows, &subRows});
}

}  // namespace rvforms
