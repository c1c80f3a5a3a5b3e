// The document pickers: the mail editor's attachment picker (SELECTDOKWIN) and the journal's
// document picker (SELECTDOKWIN1), both a list of the document register over DOK_Oppslag with four
// orders, their context handed over in [SelectDOK] of the user's hand-over INI.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/lookups/pickers.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/decimal.h"
#include "runtime/base/ini.h"
#include "runtime/base/picture.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// The context of the caller: employee, customer and assignment (0: none).
struct DocumentContext {
    long employee = 0, customer = 0, assignment = 0;
};

long iniNumber(const std::string& text) {
    const auto d = rv::Dec::parse(text);
    return d ? static_cast<long>(d->toInt()) : 0;
}

// [SelectDOK] of the hand-over INI, read once; the file is gone afterwards.
DocumentContext takeSelectDok() {
    DocumentContext c;
    const std::string file = GLO.UserTmpINI.clip();
    if (file.empty()) return c;
    c.employee = iniNumber(rv::getIni("SelectDOK", "ActiveANS", "", file));
    c.customer = iniNumber(rv::getIni("SelectDOK", "ActiveKUN", "", file));
    c.assignment = iniNumber(rv::getIni("SelectDOK", "ActiveOPP", "", file));
    std::remove(rv::iniPath(file).c_str());  // direct write: the hand-over INI is the user's temporary file
    return c;
}

BrowseTab rangedTab(const char* caption, const char* key, const char* field) {
    BrowseTab t(caption, key, Locator::None, Stops::Fixed);
    t.rangeField = field;
    t.rangeValue = [] { return std::string("0"); };
    return t;
}

// The list with the context's ranges and the office's terms on the tabs.
BrowseDecl documentListFor(const DocumentContext& c) {
    BrowseDecl d = documentPickList();
    d.tabs[1].rangeValue = [e = c.employee] { return std::to_string(e); };
    d.tabs[2].rangeValue = [k = c.customer] { return std::to_string(k); };
    d.tabs[3].rangeValue = [o = c.assignment] { return std::to_string(o); };
    d.tabs[2].caption = GLO.Bekunde.clip();
    d.tabs[3].caption = GLO.Beoppdrag.clip();
    d.tabs[2].shown = [k = c.customer] { return k != 0; };
    d.tabs[3].shown = [o = c.assignment] { return o != 0; };
    return d;
}

// Both windows' list: filled when the window opens (the focus on it) and read again when the
// window regains the focus. True when the event was one of these.
bool refreshes(BrowseList& documents, rv::ui::Window& w, const Event& e) {
    if (e.is(EventKind::OpenWindow)) {
        documents.refresh(true);
        w.select(documents.list());
        return true;
    }
    if (!e.is(EventKind::GainFocus)) return false;
    documents.refresh(true);
    return true;
}

// The window's request taken and both globals cleared, as every called list does.
void enter() {
    GlobalRequest = 0;
    GlobalResponse = 0;
}

}  // namespace

const BrowseDecl& documentPickList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DOK_Oppslag, "SELECTDOKWIN", "Velg dokument");
        b.tabs = {BrowseTab("Alle", "DOK1:KeyDato", Locator::None, Stops::Fixed),
                  rangedTab("Egne", "DOK1:KeyAnsatt", "DOK1:ANSATT"), rangedTab("KUNDE", "DOK1:KeyKunde", "DOK1:KUNDE"),
                  rangedTab("OPPDRAG", "DOK1:KeyOppdrag", "DOK1:OPPDRAG")};
        b.columns = {{"DOK1:DATO", "Dato", "@D6", 40}, {"DOK1:BESKRIVELSE", "Beskrivelse", "@s100", 160}};
        b.selectOnly = true;
        b.noSelect = true;
        b.insert = b.change = b.remove = false;
        b.toolbar.inForm = true;
        b.toolbar.insert = b.toolbar.change = b.toolbar.remove = b.toolbar.select = false;
        return b;
    }();
    return d;
}

namespace {

// A document chosen for the mail.
struct Chosen {
    long date = 0;
    std::string description, file;
    rv::Dec counter;
};

struct AttachmentPicker {
    DocumentContext context = takeSelectDok();
    std::vector<Chosen> chosen;  // newest first; equal dates in the order they were added
    rv::ui::Window w{"Velg dokument"};
    rv::ui::List* chosenList = nullptr;

    void show() {
        std::vector<rv::ui::ListRow> rows;
        for (const Chosen& c : chosen)
            rows.push_back({{rv::format(rv::Dec(c.date), "@d17"), c.description, c.file}});
        chosenList->setRows(std::move(rows));
    }

    // The highlighted document, unless its file is chosen already.
    void add(BrowseList& documents) {
        if (documents.rows() == 0) return;
        documents.current();
        Chosen c{static_cast<long>(rv::Dec(DOK1.DATO).toInt()), DOK1.BESKRIVELSE.clip(), DOK1.FILNAVN.clip(), rv::Dec(DOK1.TELLER)};
        for (const Chosen& have : chosen)
            if (have.file == c.file) {
                rv::ui::message("Vedlegg er allerede angitt", "MELDING", rv::ui::Icon::Information);
                return;
            }
        const auto at = std::upper_bound(chosen.begin(), chosen.end(), c, [](const Chosen& a, const Chosen& b) { return a.date > b.date; });
        chosen.insert(at, c);
        show();
    }

    // The queue of the process, filled on the caller's thread once the window is done.
    void handBack(bool confirmed) const {
        GLO.DirList.clear();
        if (!confirmed) return;
        for (const Chosen& c : chosen) {
            GLO.DirList.entry = {};
            GLO.DirList.entry.FULLNAME = c.description;
            GLO.DirList.entry.FILENAME = c.file;
            GLO.DirList.entry.SUBDIR = c.counter.toString();
            GLO.DirList.add();
        }
    }

    void run() {
        const BrowseDecl d = documentListFor(context);
        rv::ui::Container& lists = w.group("").sideBySide();
        BrowseList documents(d, w, lists);
        auto& addButton = lists.button("");
        addButton.setIcon("adddok.ico");
        chosenList = &lists.list();
        chosenList->column("Dato", "@d17", 40).column("Beskrivelse", "@s100", 120).column("Filnavn", "@s255", 160);
        auto& ok = w.button("OK").setIcon("accept1.ico");
        auto& cancel = w.button("Avbryt").setIcon("cancel1.ico");
        bool confirmed = false;
        w.open();
        for (const Event& e : w.events()) {
            if (refreshes(documents, w, e)) {
                continue;
            } else if (e.accepted(addButton)) {
                add(documents);
            } else if (e.accepted(ok)) {
                confirmed = true;
                break;
            } else if (e.accepted(cancel)) {
                break;
            } else {
                documents.handle(e);
            }
        }
        handBack(confirmed);
    }
};

}  // namespace

void SELECTDOKWIN() {
    enter();
    {
        rvint::TableUse use{DOK_Oppslag};
        if (use.ok()) AttachmentPicker().run();
        else GLO.DirList.clear();
    }
    GlobalResponse = 2;
}

void SELECTDOKWIN1() {
    enter();
    const DocumentContext context = takeSelectDok();
    {
        rvint::TableUse use{DOK_Oppslag};
        if (use.ok()) {
            BrowseDecl d = documentListFor(context);
            rv::ui::Window w("Velg dokument");
            rv::ui::Container& panel = w.group("").sideBySide();
            auto& choose = panel.button("Velg").setIcon("selectx.ico");
            bool done = false;
            d.accept = [&] {
                GLO.TMP_ID = DOK1.TELLER;
                done = true;
            };
            BrowseList documents(d, w, panel);
            w.open();
            for (const Event& e : w.events()) {
                if (refreshes(documents, w, e)) {
                    continue;
                } else if (e.accepted(choose)) {
                    if (documents.rows() == 0) continue;
                    documents.current();
                    d.accept();
                } else {
                    documents.handle(e);
                }
                if (done) break;
            }
        }
    }
    GlobalResponse = 2;
}

}  // namespace rvlookup
