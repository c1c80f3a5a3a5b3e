// The files of an assignment's folders on the form's "Filer" tab.

#include "core/assignments/file_tab.h"

#include <string>

#include "core/assignments/assignment_form.h"
#include "core/assignments/neighbours.h"
#include "core/lookups/files.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Event;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

Button& iconButton(rv::ui::Container& where, const char* icon, const char* tip) {
    Button& b = where.button("");
    b.setIcon(icon);
    b.setTip(tip);
    return b;
}

// Tells a read-only user so and answers true, which makes event() skip the copy, protect and
// remove actions.
bool readOnlyUser() {
    if (GLO.ReadOnly != 1) return false;
    rvint::READONLYMESSAGE();
    return true;
}

}  // namespace

// Builds the tab's controls and keeps pointers to them, which event() compares with the control of
// an event. Without extended mail `folders` stays null, and folder() then answers the files folder
// whatever FILEFOLDER holds.
void FormTabs::Files::declare(rv::ui::Container& where) {
    tab = &where;
    if (rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1")
        folders = &rvforms::addChoices(where.option("", FILEFOLDER), {{"Filer", "F"}, {"E-post inn", "I"}, {"E-post ut", "O"}});
    list = &where.list();
    list->setVisibleRows(10);
    rvlookup::declareFileList(*list, "Navn");
    show = &where.button("&Vis fil");
    show->setTip("Åpne fil");
    search = &iconButton(where, "~sok.ico", "Fritekstsøk");
    openFolder = &iconButton(where, "~mappe.ico", "Åpne filmappe");
    copy = &where.button("&Kopier");
    copy->setTip("Kopier fil");
    update = &where.button("Oppd&ater");
    asDocument = &iconButton(where, "~nydok.ico", "Opprett som nytt dokument");
    rename = &where.button("&Endre navn");
    rename->setTip("Endre filnavn");
    fetch = &where.button("&Hent filer");
    fetch->setTip("Hent filer");
    protect = &where.button("&Beskytt");
    remove = &where.button("&Slett");
    remove->setTip("Slett fil");
}

// Empties the list without reading the disk; the folder is read by rebuild(), which event() calls
// when the tab is chosen.
void FormTabs::Files::opened(bool) {
    FILEFOLDER = "F";
    rows.clear();
    list->setRows({});
}

std::string FormTabs::Files::folder() const {
    const rvlookup::AssignmentFolders f = rvlookup::assignmentFolders(OPL.FILMAPPE.clip(), form.AktivtOppNr);
    if (folders && FILEFOLDER == "I") return f.inmail;
    if (folders && FILEFOLDER == "O") return f.outmail;
    return f.files;
}

// The list counts its rows from 1 and `rows` from 0, so selection 3 is rows[2]; a selection of 0
// or past the end gives null. The pointer goes into `rows` and must not be used after rebuild() or
// an erase.
const FileRow* FormTabs::Files::selectedRow() const {
    const int n = list->selected();
    return n >= 1 && n <= static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(n - 1)] : nullptr;
}

// The rows as the list shows them; the remembered name selected.
void FormTabs::Files::shown() {
    // 0 selects no row. The names carry no type, so with brev.doc and brev.pdf in the list the
    // first one shown is selected.
    int at = 0;
    for (size_t i = 0; i < rows.size() && !at; ++i)
        if (!remembered.empty() && rows[i].name == remembered) at = static_cast<int>(i) + 1;
    list->setRows(rvlookup::fileListRows(rows));
    list->select(at);
}

bool FormTabs::Files::rebuild() {
    // Kept for event(), which lists the folder again on regained focus only when it was available;
    // otherwise closing the message below would bring the same message back.
    available = ensureAssignmentFolders(OPL.FILMAPPE.clip(), form.AktivtOppNr);
    if (!available) {
        rv::ui::message(" Mapper for filer ikke tilgjengelig. Sjekk systemopplysninger.", "MELDING", Icon::Exclamation);
        return false;
    }
    rows = rvlookup::folderFiles(folder());
    shown();
    return true;
}

// Run after a window called by name: the form gets its own request back, then its display is
// refreshed.
void FormTabs::Files::afterCall() {
    form.fw->restoreRequest();
    form.fw->refresh();
}

// Remembers the row after the selected one, so that the selection moves down when the selected row
// goes. The selection counts from 1, so with row 2 selected rows[2] is the third row. On the last
// row, or with none selected, the name is emptied.
void FormTabs::Files::rememberBelow() {
    const int n = list->selected();
    remembered = n >= 1 && n < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(n)].name : std::string();
}

void FormTabs::Files::copySelected() {
    const FileRow* r = selectedRow();
    if (!r) return;
    const std::string f = folder();
    // The list may be older than the folder: a file that has gone since the last listing is passed
    // over without a message.
    if (!rv::fileExists(filePath(f, *r))) return;
    bool allTaken = false;
    if (auto name = copyFile(f, *r, allTaken)) {
        GLO.RetVal = 1;
        // The copy's name is remembered before the rebuild, which then selects the new row. `r` is
        // dead after that call, since rebuild() replaces `rows`.
        remembered = *name;
        rebuild();
        return;
    }
    GLO.RetVal = 0;
    if (allTaken) rv::ui::message(" Alle navn for kopier av filen er i bruk. Kopiering ikke utført.", "Advarsel", Icon::Exclamation);
    else rv::ui::message("Feil ved kopiering. Kopiering ikke utført.", "Advarsel", Icon::Exclamation);
}

void FormTabs::Files::protectSelected() {
    const int n = list->selected();
    const FileRow* r = selectedRow();
    if (!r) return;
    if (r->isProtected) {
        rv::ui::message(" Filen er allerede beskyttet.", "MELDING", Icon::Information);
        return;
    }
    if (rv::ui::message(" Vil du skrivebeskytte denne filen?", "Advarsel", Icon::Question, button::Yes | button::No, button::No) !=
        button::Yes)
        return;
    if (!protectFile(filePath(folder(), *r))) return;
    // The row is marked in memory and the list redrawn from it, without reading the folder again.
    rows[static_cast<size_t>(n - 1)].isProtected = true;
    remembered = r->name;
    shown();
    // shown() selects by name and could land on an earlier file of the same name but another type;
    // the row number puts the selection back on this file.
    list->select(n);
}

void FormTabs::Files::removeSelected() {
    const int n = list->selected();
    const FileRow* r = selectedRow();
    if (!r) return;
    // Must come before the erase, while the selection and `rows` still match and the row below can
    // be found.
    rememberBelow();
    if (r->isProtected) {
        rv::ui::message(" Filen er beskyttet, og kan ikke slettes.", "MELDING", Icon::Exclamation);
        return;
    }
    if (rv::ui::message(" Vil du slette denne filen?", "Advarsel", Icon::Question, button::Yes | button::No, button::No) != button::Yes)
        return;
    if (!removeFile(filePath(folder(), *r))) {
        rv::ui::message(" Kan ikke slette filen", "Melding", Icon::Exclamation);
        return;
    }
    // `r` points into `rows` and is not valid after this; the row is found by its number, counted
    // from 1.
    rows.erase(rows.begin() + (n - 1));
    shown();
}

void FormTabs::Files::renameSelected() {
    const FileRow* r = selectedRow();
    if (!r) return;
    // The window takes the path through this global. It is set before the re-read step, from the
    // row selected at the click, and emptied when the window has closed.
    GLO.TMP_CS255 = filePath(folder(), *r);
    form.rereadStep();
    rvint::callByName("FILERENAMEWIN");
    afterCall();
    GLO.TMP_CS255 = "";
    // Runs whether or not a new name was given, so the list shows what the folder holds now.
    rebuild();
}

void FormTabs::Files::documentFromSelected() {
    const FileRow* r = selectedRow();
    if (!r) return;
    const std::string path = filePath(folder(), *r);
    rememberBelow();
    GLO.TMP_S10 = "HentFilX";
    GLO.BinFil1Navn = path;
    GlobalRequest = 1;
    // UPDDOK is asked for a new record, with the file's path in BinFil1Navn. If it cannot be
    // called, the response is set to 2, so that an older response of 1 is not taken for a
    // completed form.
    if (!rvint::callByName("UPDDOK")) GlobalResponse = 2;
    // Read at once, before the calls below can change the global response.
    const bool completed = GlobalResponse == 1;
    form.fw->restoreRequest();
    if (completed) rebuild();
    form.rereadStep();
    form.fw->refresh();
}

// Handles the tab's events. True means the event is used up; the focus and tab changes answer
// false, so that others still get them.
bool FormTabs::Files::event(const Event& e) {
    // selected() counts the tabs from 1 and tabs() from 0, hence the lower bound and the - 1.
    // `current` is true only while this tab is in front.
    const bool current = form.tabs && tab && form.tabs->selected() >= 1 &&
                         form.tabs->tabs()[static_cast<size_t>(form.tabs->selected() - 1)] == tab;
    if (e.kind() == rv::ui::EventKind::NewSelection && e.control() == form.tabs) {
        if (current) rebuild();
        return false;
    }
    if (e.kind() == rv::ui::EventKind::LoseFocus && current) {
        // The name is kept as the focus leaves, so the rebuild on return selects the same file
        // even when its place in the list has changed.
        if (const FileRow* r = selectedRow()) remembered = r->name;
        return false;
    }
    // Back from another window: the list as the folder is now (not when the folders were missing,
    // whose message took the focus itself).
    if (e.kind() == rv::ui::EventKind::GainFocus && current && available) {
        form.rereadStep();
        rebuild();
        return false;
    }
    if (e.kind() == rv::ui::EventKind::AlertKey && e.control() == list && e.number() == rv::ui::key::DoubleClick) {
        form.rereadStep();
        if (const FileRow* r = selectedRow()) GLO.RetVal = rvint::RV_OPENFILE(filePath(folder(), *r));
        return true;
    }
    // From here on only a control the user accepted counts; an accept-all pass over the form must
    // not start a button's action.
    if (!e.is(rv::ui::EventKind::Accepted) || !e.control() || e.fromAcceptAll()) return false;
    const rv::ui::Control* c = e.control();
    if (c == folders) {
        form.rereadStep();
        rebuild();
    } else if (c == show) {
        form.rereadStep();
        if (const FileRow* r = selectedRow()) GLO.RetVal = rvint::RV_OPENFILE(filePath(folder(), *r));
    } else if (c == search) {
        form.rereadStep();
        if (!rows.empty()) startFileSearch(folder());
    } else if (c == openFolder) {
        form.rereadStep();
        // folder() ends in "\", so the added "." makes a path that names the folder itself.
        GLO.TMP_CS255 = folder() + ".";
        GLO.RetVal = rvint::RV_OPENFILE(GLO.TMP_CS255.clip());
        GLO.TMP_CS255 = "";
        form.tabs->select(*tab);
    } else if (c == copy) {
        form.rereadStep();
        if (!readOnlyUser()) copySelected();
    } else if (c == update) {
        form.rereadStep();
        rebuild();
    } else if (c == asDocument) {
        documentFromSelected();
    } else if (c == rename) {
        renameSelected();
    } else if (c == fetch) {
        form.rereadStep();
        // Tells the called window which folder is meant; the list is rebuilt afterwards to show
        // what was fetched.
        GLO.TMP_CS255 = folder();
        rvint::callByName("HENTFILESWIN");
        afterCall();
        rebuild();
    } else if (c == protect) {
        form.rereadStep();
        if (!readOnlyUser()) protectSelected();
    } else if (c == remove) {
        form.rereadStep();
        if (!readOnlyUser()) removeSelected();
    } else {
        return false;
    }
    return true;
}

}  // namespace rvassignments
