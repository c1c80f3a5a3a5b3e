// The selection register: the heads by description, the user's own or everyone's, opened, made and
// deleted through the editor, and handed to their outputs. One is open at a time (the frame keeps
// it in its single-instance list, which the list leaves when it closes).

#include <cstdint>
#include <string>

#include "core/frame/single_instance.h"
#include "core/lookups/selection_heads.h"
#include "core/lookups/selection_lines.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

constexpr const char* kRegistryName = "TBL_Utvalgshode";  // its name in the frame's single-instance list
constexpr int kOutputStack = 25000;

// An output of the highlighted selection: the tip of its button, its icon, the procedure it starts
// or calls, and whether it gets a thread of its own (hand-over Utvalgshodenr) or runs here (the
// two printed ones take GLO:TMP_ID).
struct Output {
    const char* tip;
    const char* icon;
    const char* procedure;
    enum { Thread, Here, Printed } how;
};
constexpr Output kOutputs[] = {
    {"Kopier utvalg til utklippstavle", "copy.ico", "UTVALG_CLIPBOARDW", Output::Thread},
    {"Dann flettefil av utvalg", "~felter.ico", "UTV_FLETTW", Output::Thread},
    {"Kopier e-post adresser til utklippstavle", "email.ico", "UTVALG_CLIPBOARDMAIL", Output::Here},
    {"Skriv ut etiketter", "konvolutt.ico", "KUNRAP6A", Output::Printed},
    {"Sk&riv ut", "printx.ico", "UTVLISTE1", Output::Printed},
};
constexpr int kOutputCount = static_cast<int>(sizeof kOutputs / sizeof kOutputs[0]);

// The list's state on its thread: the "Vis" choice ("Egne" at every opening) and the output buttons.
struct SelectionList {
    rv::String<1> choice{"E"};
    Option* shown = nullptr;
    Button* outputs[kOutputCount] = {};
    long highlighted = 0;  // the highlighted head's id, 0 on an empty page

    void declare(Container& w) {
        shown = &rvlookup::ownOrAllChoice(w, choice);
        Container& buttons = w.group("").sideBySide();
        for (int i = 0; i < kOutputCount; ++i) {
            const Output& o = kOutputs[i];
            // The printed list has its caption; the others are icons with their tips.
            Button& b = buttons.button(o.how == Output::Printed && o.procedure == std::string("UTVLISTE1") ? o.tip : "");
            b.setIcon(o.icon).setTip(o.tip);
            outputs[i] = &b;
        }
    }

    // Each output hands over the highlighted selection (0 when the page is empty); the list is read
    // again after each.
    bool event(const Event& e) {
        for (int i = 0; i < kOutputCount; ++i) {
            if (!outputs[i] || !e.accepted(*outputs[i])) continue;
            start(kOutputs[i], highlighted);
            return true;
        }
        return shown && e.accepted(*shown);
    }

    static void start(const Output& o, long selection) {
        switch (o.how) {
            case Output::Thread:
                rvint::startByName(o.procedure, [selection] { GLO.Utvalgshodenr = selection; }, kOutputStack);
                break;
            case Output::Here:
                GLO.Utvalgshodenr = selection;
                rvint::callByName(o.procedure);
                break;
            case Output::Printed:
                GLO.TMP_ID = selection;
                rvint::callByName(o.procedure);
                break;
        }
    }
};

thread_local SelectionList* shownList = nullptr;
thread_local Window* listWindow = nullptr;

// Åpne and Slett only for whoever may change the selection; Ny for everyone (the editor stops a
// read-only user).
void formFromList() {
    const int request = GlobalRequest;
    if (request == 2 || request == 3) {
        if (!rvlookup::ownerAllows(UTH.ANSATTNR, request == 3 ? rvlookup::SelectionStep::Delete : rvlookup::SelectionStep::Open)) {
            GlobalRequest = 0;
            GlobalResponse = 2;
            return;
        }
    }
    FRMUTVALG();
}

}  // namespace

const BrowseDecl& selectionBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(UTVHODE, "TBL_UTVALGSHODE", "Utvalg");
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "UTH:ANSATTNR"}}, false}};
        b.tabs = {BrowseTab("", "UTH:KEY_NAVN")};
        b.columns = {{"UTH:NAVN", "Beskrivelse", "@s40", 159}, {"ANS:ANSATTNAVN", "Tilhører", "@s30", 120}};
        b.noSelect = true;
        b.form = formFromList;
        b.alsoOpens = {UTVLINJE};
        b.declare = [](Container& w) {
            listWindow = &w.window();
            if (shownList) shownList->declare(w);
        };
        b.rowShown = [](int rows) {
            if (shownList) shownList->highlighted = rows == 0 ? 0 : static_cast<long>(UTH.UTH_ID);
        };
        b.event = [](const Event& e) {
            if (e.user(rvframe::kBringToFront) && listWindow) {
                listWindow->toFront();
                return false;
            }
            return shownList && shownList->event(e);
        };
        return b;
    }();
    return d;
}

// The condition reads this opening's choice, so the declaration is made per opening.
void TBL_UTVALGSHODE() {
    SelectionList list;
    SelectionList* outer = shownList;
    Window* outerWindow = listWindow;
    shownList = &list;
    BrowseDecl d = selectionBrowse();
    rvlookup::ownOrAllCondition(d, list.choice);
    GlobalRequest = 0;
    runBrowse(d);
    shownList = outer;
    listWindow = outerWindow;
    // Out of the frame's single-instance list, so that the menu opens it anew.
    rvframe::removeInstance(kRegistryName);
}

}  // namespace rvtemplates
