// The assignment form's drop lists (progress status, responsible, second responsible, main and sub
// group) and the look-ups that fill its fields and display: the customer, the defaults of a new
// assignment's responsibles and sort word, the referring and referred objects.

#include <functional>
#include <string>
#include <vector>

#include "core/assignments/assignment_form.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/view.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using rv::Dec;
using rv::ui::DropRow;

namespace {

// Every record of `table` in `key`'s order that the condition keeps, through `row`; false after a
// read error (message 35 naming the table) or a view that cannot be opened (message 36).
bool eachRow(const rv::storage::TableRef& table, int key, const std::string& condition,
             std::vector<rv::storage::SqlValue> params, const std::function<void()>& row) {
    rvint::TableUse use{table};
    if (!use.ok()) return false;  // told by the open
    rv::storage::View view(table.table());
    view.order(key).where(condition, std::move(params));
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return false;
    }
    int rc;
    while ((rc = view.next()) == 0) row();
    view.close();
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, table.def().label);
    return false;
}

std::string numberText(const Dec& d) { return d.toString(); }

// The row of `value` in the list, or 0.
bool hasRow(const rv::ui::DropList* list, const std::string& value) {
    if (!list) return false;
    for (const DropRow& r : list->rows())
        if (r.value == value) return true;
    return false;
}

}  // namespace

// Once, when the window opens: responsible, main group, sub group, second responsible, status.
bool AssignmentForm::fillLists() {
    if (!readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, kResponsibleRoles, false, responsibles)) return false;
    responsible->fill(employeeRows(responsibles), [](const DropRow& r) { return r; });
    std::vector<DropRow> groups;
    if (!eachRow(OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, "", {},
                 [&] { groups.push_back({{HGR.HGRPTEKST.clip(), numberText(Dec(HGR.HGRPNR))}, numberText(Dec(HGR.HGRPNR))}); }))
        return false;
    mainGroup->fill(groups, [](const DropRow& r) { return r; });
    subGroupsOf = Dec(OPP.OPPHGRPNR);
    fillSubGroups();
    if (!readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, kResponsibleRoles, false, seconds)) return false;
    second->fill(employeeRows(seconds), [](const DropRow& r) { return r; });
    // A blank first row: the progress status can be emptied.
    std::vector<DropRow> statuses{{{""}, ""}};
    if (!eachRow(OPPSTAT, OPPSTAT_Fields::SortKey, "", {},
                 [&] { statuses.push_back({{OST.NAVN.clip()}, std::to_string(static_cast<long>(OST.ID))}); }))
        return false;
    progress->fill(statuses, [](const DropRow& r) { return r; });
    showChoices();
    return true;
}

// The sub groups of the main group in the record.
void AssignmentForm::fillSubGroups() {
    std::vector<DropRow> subs;
    eachRow(OPDUGRP, OPDUGRP_Fields::GRPNR_KEY, "\"HGRPNR\" = ?", {rv::storage::SqlValue{Dec(OPP.OPPHGRPNR).toInt()}},
            [&] { subs.push_back({{UGR.UGRPTEKST.clip(), numberText(Dec(UGR.UGRPNR))}, numberText(Dec(UGR.UGRPNR))}); });
    subGroup->fill(subs, [](const DropRow& r) { return r; });
}

// The shown values follow the record: the row of its number, else blank; a responsible that none
// of the rows is shows the first row (the record keeps its number).
void AssignmentForm::showChoices() {
    auto shown = [](rv::ui::DropList* list, std::string& value, const std::string& number) {
        value = hasRow(list, number) ? number : "";
    };
    shown(progress, OST_NAVN, std::to_string(static_cast<long>(OPP.OST_ID)));
    shown(responsible, ANAVN, std::to_string(static_cast<long>(OPP.OPPANSVAR)));
    if (ANAVN.empty() && !responsible->rows().empty()) ANAVN = responsible->rows().front().value;
    shown(second, SNAVN, std::to_string(static_cast<long>(OPP.OPPSAKBEH)));
    shown(mainGroup, HGRPNAVN, numberText(Dec(OPP.OPPHGRPNR)));
    shown(subGroup, UGRPNAVN, numberText(Dec(OPP.OPPUGRPNR)));
    const Employee* e = employeeOf(responsibles, OPP.OPPANSVAR);
    ANSVNAVN = e ? e->name : "";
}

bool AssignmentForm::listEvent(const rv::ui::Event& e) {
    if (e.kind() != rv::ui::EventKind::Accepted || e.fromAcceptAll()) return false;
    const rv::ui::Control* c = e.control();
    auto number = [](const std::string& v) { return Dec::parse(v).value_or(Dec(0)); };
    if (c == progress) {
        OPP.OST_ID = number(OST_NAVN).toInt();  // the blank row: none
    } else if (c == responsible || c == second) {
        responsibleDefaultsPending = false;  // chosen by hand
        const std::string& v = c == responsible ? ANAVN : SNAVN;
        if (!v.empty()) (c == responsible ? OPP.OPPANSVAR : OPP.OPPSAKBEH) = number(v).toInt();
    } else if (c == mainGroup) {
        if (!HGRPNAVN.empty()) OPP.OPPHGRPNR = number(HGRPNAVN);
        if (Dec(OPP.OPPHGRPNR) != subGroupsOf) {
            OPP.OPPUGRPNR = 0;
            subGroupsOf = Dec(OPP.OPPHGRPNR);
            fillSubGroups();
        }
    } else if (c == subGroup) {
        if (!UGRPNAVN.empty()) OPP.OPPUGRPNR = number(UGRPNAVN);
    } else {
        return false;
    }
    fw->refresh();
    return true;
}

// A new assignment's responsibles: the logged-in employee (a copy keeps its source's), or the
// customer's when the user's settings say so; a second responsible of 0 takes the first of its
// list (none while the lists are not filled yet).
void AssignmentForm::responsibleDefaults() {
    if (!copying) OPP.OPPANSVAR = OPP.OPPSAKBEH = GLO.LogAns;
    if (OPP.OPPDRKND != 0 && rvlookup::keyOn(rvlookup::empkey::FRMOpp_Ansv)) {
        OPP.OPPANSVAR = KUN.KUNANSVAR;
        OPP.OPPSAKBEH = static_cast<int>(KUN.KUNREGNSKAPF);
    }
    if (OPP.OPPSAKBEH == 0 && !seconds.empty()) OPP.OPPSAKBEH = seconds.front().number;
    if (responsible) showChoices();
}

// The assignment's customer shown; the customer's district becomes the assignment's.
void AssignmentForm::customerDisplay() {
    rvint::TableUse use{KUNKART};
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = OPP.OPPDRKND;
    if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
    KNAVN = KUN.KUNDENAVN.clip();
    KPOSTNR_STED = KUN.KUNPOSTNR.clip() + " " + KUN.KUNPOSSTED.clip();
    if (!KUN.DIS_NR.blank()) OPP.DIS_NR = KUN.DIS_NR;
}

// A new assignment's sort word, while it has none, is the customer's (cut to its nine characters).
void AssignmentForm::sortDefault() {
    if (request != 1 || !OPP.OPPKORT.blank()) return;
    OPP.OPPKORT = KUN.KUNDESORT.clip();
}

// The names of the referring and the referred object (an id of 0 leaves its name as it is).
void AssignmentForm::referralNames() {
    rvint::TableUse use{Objekt_H};
    auto name = [](const rv::Decimal<15, 0>& id, std::string& shown) {
        if (id == 0) return;
        Objekt_H.clearRecord();
        OBJH.ID = id;
        if (Objekt_H.get(Objekt_Fields::IDKey) != 0) Objekt_H.clearRecord();
        shown = OBJH.NAVN.clip();
    };
    name(OPP.OBJ_ID_HFRA, HFRANAVN);
    name(OPP.OBJ_ID_HTIL, HTILNAVN);
}

// On insert: the customer shown, and for a customer chosen the sort word's default and the
// responsibles' defaults again, by the "..." every time, by the entry the first time unless a
// responsible was chosen by hand.
void AssignmentForm::customerChosen(bool fromButton) {
    if (request != 1) return;
    customerDisplay();
    if (OPP.OPPDRKND == 0) return;  // none chosen (left empty)
    sortDefault();
    if (fromButton || responsibleDefaultsPending) {
        responsibleDefaults();
        responsibleDefaultsPending = false;
    }
    fw->refresh();
}

}  // namespace rvassignments
