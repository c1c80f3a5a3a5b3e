// The assignment groups: the main groups and, beside them, the sub groups of the main group
// selected, with the form of each.

#include <string>

#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// A list of GRPTABELL: no locator entry, a typed digit steps through the numbers that begin with it,
// a fixed thumb; its own pop-up menu without Velg.
BrowseDecl groupList(rv::storage::TableRef table, const char* name, const char* key, const char* number, int numberWidth,
                     const char* text, void (*form)()) {
    BrowseDecl b(table, name, "Grupper oppdrag");
    b.tabs = {{"", key, Locator::FirstChar, Stops::Fixed}};
    b.columns = {{number, "Nr.", "@n_4.0", numberWidth, Align::Right}, {text, "Tekst", "@s35", 140}};
    b.noSelect = true;
    b.mayChange = mayChangeFixed;
    b.form = form;
    return b;
}

}  // namespace

// The main groups drive the frame's record toolbar (there is no Velg to tie).
const BrowseDecl& mainGroupList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = groupList(OPDHGRP, "OPDHGRP", "HGR:HGRPNR_KEY", "HGR:HGRPNR", 21, "HGR:HGRPTEKST", HGRPFORM);
        b.toolbar.inForm = true;
        b.toolbar.select = false;
        return b;
    }();
    return d;
}

// The sub groups of the main group in the OPDHGRP buffer (the one selected in the main list): a new
// one belongs to it.
const BrowseDecl& subGroupList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = groupList(OPDUGRP, "OPDUGRP", "UGR:GRPNR_KEY", "UGR:UGRPNR", 22, "UGR:UGRPTEKST", UGRPFORM);
        b.tabs[0].rangeField = "UGR:HGRPNR";
        b.tabs[0].rangeValue = [] { return rv::Dec(HGR.HGRPNR).toString(); };
        return b;
    }();
    return d;
}

const FormDecl& mainGroupForm() {
    static const FormDecl d = [] {
        FormDecl f(OPDHGRP, "HGRPFORM", "Ny", "Endre");
        // The number stays open on a change: the update routine carries a new one into the courses
        // and CV lines, and refuses it while sub groups or assignments hold the old one.
        f.fields = {{"HGR:HGRPNR", "Hovedgrp.:", "@n_4.0B", "Hovedgruppenummer"},
                    {"HGR:HGRPTEKST", "Hovedgrp. tekst:", "@s35", "Hovedgruppe tekst"}};
        f.keys = {{"HGR:HGRPNR_KEY", "HGR:HGRPNR_KEY"}};
        f.mayChange = mayChangeFixed;
        return f;
    }();
    return d;
}

const FormDecl& subGroupForm() {
    static const FormDecl d = [] {
        FormDecl f(OPDUGRP, "UGRPFORM", "Ny", "Endre");
        // The main group above the sub group's own fields, read again at every refresh.
        f.joins = {{OPDHGRP, "HGR:HGRPNR_KEY", {{0, "UGR:HGRPNR"}}}};
        f.declare = [](FormWindow& fw) {
            rv::ui::Window& w = fw.window();
            w.entry(UGR.HGRPNR, "@n_4.0").setReadOnly();
            w.entry(HGR.HGRPTEKST, "@s35").setReadOnly();
            w.prompt("Undergrp.:");
            fw.entry(w, "UGR:UGRPNR", "@n_4.0B");
            w.prompt("Undergrp. tekst:");
            fw.entry(w, "UGR:UGRPTEKST", "@s35");
        };
        f.prime = [] { UGR.HGRPNR = HGR.HGRPNR; };
        f.keys = {{"UGR:GRPNR_KEY", "UGR:GRPNR_KEY"}};
        f.mayChange = mayChangeFixed;
        return f;
    }();
    return d;
}

void HGRPFORM() { runForm(mainGroupForm()); }
void UGRPFORM() { runForm(subGroupForm()); }

void GRPTABELL() {
    rv::ui::Window w("Grupper oppdrag");
    w.mdiChild();
    // With the right confirmed at a button the caption names the office's term, until the window
    // closes; without it the list has warned and closes the window.
    auto confirmed = [&w] {
        if (!mayChangeFixed()) return false;
        w.setTitle("Grupper " + rv::shownTerm(GLO.Beoppdrag));
        return true;
    };
    BrowseDecl main = mainGroupList(), sub = subGroupList();
    main.mayChange = confirmed;
    sub.mayChange = confirmed;
    rv::ui::Container& sides = w.group("").sideBySide();
    BrowseList mainList(main, w, sides.group("Hovedgruppe"));
    BrowseList subList(sub, w, sides.group("Undergruppe"));
    auto follow = [&](bool force) {
        mainList.refresh(force);
        subList.refresh(force);  // rebuilt from its first row when the main group changed
    };
    w.open();
    for (const Event& e : w.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                follow(false);
                w.select(mainList.list());
                break;
            case EventKind::GainFocus:
            case EventKind::Sized: follow(true); break;
            default:
                if (mainList.handle(e) || subList.handle(e)) follow(false);
                break;
        }
    }
}

}  // namespace rvassignments
