// The document-folder window "Oversikt <term>": the registered folders of an assignment (or of the
// whole office) with the files of the highlighted one, and the assignment's file area with the
// journal entries linked to each file.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/journal_context.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "docsearch/folders/area.h"
#include "docsearch/folders/folders.h"
#include "docsearch/folders/notices.h"
#include "docsearch/folders/links.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfolders {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

const char* const kInstance = "DDOWin";


// State behind the window's lists. Rows and vectors run in parallel: list row n is element n-1 of
// `contents` or `files`. The browse callbacks hold `this`, so the object must outlive the lists;
// DDOWIN declares it before the window for that reason to hold.
struct FolderWindow {
    rv::Dec opp;
    long kun = 0;
    std::string term;
    std::vector<FolderFile> contents;
    std::vector<AreaFile> files;
    std::string selected;  // the highlighted file's link value (SelFilNavn2D)
    std::string note;
    // Set by DDOWIN as each control is made. fillContents uses contentList untested, and fillFiles
    // does the same with fileList, so both must be set before the first row is shown or the area
    // is listed.
    List* contentList = nullptr;
    List* fileList = nullptr;
    BrowseList* folders = nullptr;
    BrowseList* journal = nullptr;

    void fillContents(int rows) {
        // With no rows DDO holds no row of the list, so its folder is not read and the content
        // list is emptied.
        contents = rows > 0 ? folderFiles(root() + DDO.MAPPE.clip()) : std::vector<FolderFile>{};
        std::vector<ListRow> out;
        for (const FolderFile& f : contents) out.push_back({{f.name, f.type, f.subFolder, rv::upperText(f.full)}});
        contentList->setRows(std::move(out));
        if (!contents.empty()) contentList->select(1);
    }
    const FolderFile* content() const {
        // The selection counts from 1, and 0 means none. The pointer is good until the next
        // fillContents replaces the vector.
        const int s = contentList->selected();
        return s > 0 && s <= static_cast<int>(contents.size()) ? &contents[static_cast<size_t>(s - 1)] : nullptr;
    }
    void fillFiles() {
        if (opp.isZero()) return;
        const int was = fileList->selected();
        files = areaFiles(fileArea(opp));
        std::vector<ListRow> out;
        for (const AreaFile& f : files) out.push_back({{f.name, f.type, f.isProtected ? "Beskyttet" : ""}});
        fileList->setRows(std::move(out));
        // Keeps the highlight near its old place: after deleting the last of three files, 3 is
        // clamped to 2. With nothing selected before, 0 becomes 1.
        if (!files.empty()) fileList->select(std::clamp(was, 1, static_cast<int>(files.size())));
        fileChanged();
    }
    AreaFile* file() {
        const int s = fileList ? fileList->selected() : 0;
        return s > 0 && s <= static_cast<int>(files.size()) ? &files[static_cast<size_t>(s - 1)] : nullptr;
    }
    void fileChanged() {
        const AreaFile* f = file();
        const std::string now = f ? f->linkValue() : std::string();
        note.clear();
        // Compares link values and not row numbers, so listing the area again with the same file
        // highlighted costs no requery. `selected` is set before the requery because the journal's
        // filter reads it.
        if (now == selected) return;
        selected = now;
        if (journal) journal->requery();
    }
    std::string filePath(const AreaFile& f) const { return fileArea(opp) + f.relative; }

    BrowseDecl folderList() {
        BrowseDecl b(DIRDOC, "DDOWIN", "");
        // Adds the access condition for the row's assignment, so folders of assignments closed to
        // the user stay out of both forms of the list. The parameters are appended in the order
        // the condition gives them.
        const auto openable = [](std::vector<rv::storage::SqlValue>& params) {
            const rv::storage::Table& t = DIRDOC.table();
            rvint::Condition c = rvint::openableByUser(rvint::AccessOwner::Assignment, t, t.def().fieldIndex("OPPDRAGNR"));
            params.insert(params.end(), c.params.begin(), c.params.end());
            return c.sql;
        };
        if (opp.isZero()) {
            BrowseTab tab("", "DDO:DDO_IDKey", Locator::FirstChar, Stops::Number);
            tab.locatorField = "DDO:ID";
            tab.whereNow = openable;
            b.tabs = {tab};
        } else {
            // The range covers all folders of the client, and recordCheck narrows them to the
            // assignment. For a client with assignments 1234 and 1240, a window on 1234 reads the
            // rows of both and skips those of 1240.
            BrowseTab tab("", "DDO:DDO_KUNOPPKey", Locator::FirstChar, Stops::Fixed);
            tab.rangeField = "DDO:KUNDENR";
            const long k = kun;
            tab.rangeValue = [k] { return std::to_string(k); };
            tab.locatorField = "DDO:OPPDRAGNR";
            tab.whereNow = openable;
            b.tabs = {tab};
            const rv::Dec n = opp;
            b.recordCheck = [n] { return rv::Dec(DDO.OPPDRAGNR) == n ? RecordCheck::Accept : RecordCheck::Skip; };
        }
        b.rows = 8;
        b.columns = {{"DDO:REFNR", "Ref.nr.", "@s20", 60},
                     {"DDO:DATO", "Dato", "@d6.", 40},
                     {"DDO:TEXT", "Beskrivelse", "@s100", 120},
                     {"DDO:KUNDENR", rv::shownTerm(GLO.Bekunde), "@n_6", 30, Align::Right},
                     {"DDO:OPPDRAGNR", rv::shownTerm(GLO.Beoppdrag), "@n_10", 40, Align::Right},
                     {"DDO:ANSVNR", "Ansv.", "@n_6", 24, Align::Right},
                     {"DDO:MAPPE", "Mappe", "@s249", 80},
                     {"DDO:FIL", "Hovedfil", "@s99", 60}};
        b.noSelect = true;
        // No insert from the list itself; a new folder comes through the "Hent ny" button and
        // FRMDDO.
        b.insert = false;
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "Å&pne|&Slett" : "~Å&pne|~&Slett"); };
        b.form = UPDATEDDO;
        b.rowShown = [this](int rows) { fillContents(rows); };
        return b;
    }

    BrowseDecl journalList() {
        BrowseDecl b(JouFil);
        b.name = "DDOWIN journal";
        b.rows = 5;
        // The range takes in every link of the assignment; the filter below then keeps those of
        // the highlighted file. As the filter reads `selected` at each call, a requery is enough
        // when the highlight moves.
        BrowseTab tab("", "JFI:JFI_OPP_FILKey", Locator::None, Stops::Fixed);
        tab.rangeField = "JFI:OPPDRAGNR";
        const rv::Dec n = opp;
        tab.rangeValue = [n] { return n.toString(); };
        b.tabs = {tab};
        b.joins = {{Journal, "JOU:JOU_ID_Key", {{0, "JFI:JOU_ID"}}, false}};
        // The file's links, and of the entries only those the user may see: never another user's
        // private one.
        b.filter = [this] {
            return !selected.empty() && rv::sameNameIgnoringCase(JFI.FIL.clip(), selected) &&
                   (JOU.PRIVAT.clip() != "1" || JOU.REGAV == GLO.LogAns);
        };
        b.columns = {{"JOU:DATO", "Dato", "@d6.b", 40}, {"JOU:TID", "Tid", "@t1", 24}, {"JOU:EMNE", "Emne", "@s50", 120}};
        b.rowFields = {"JFI:ID", "JFI:OPPDRAGNR", "JFI:FIL", "JFI:JOU_ID"};
        b.noSelect = true;
        b.remove = false;
        b.openCaption = "Åpn&e";
        b.popupText = [](bool, bool) { return std::string(); };
        b.rowShown = [this](int rows) {
            note = rows > 0 ? Journal_Record::Notat.text() : std::string();
            // For a note of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole text is erased.
            note.erase(note.find_last_not_of(' ') + 1);
        };
        b.form = [this] { journalForm(); };
        return b;
    }

    // The journal list's form. Request 1 creates an entry and links it to the highlighted file;
    // request 2 opens the entry of the current row. The response starts as 2, so each early return
    // counts as nothing done.
    void journalForm() {
        const int request = GlobalRequest;
        GlobalResponse = 2;
        if (request == 1) {
            const AreaFile* f = file();
            if (!f) {
                tell("Fil ikke valgt");
                return;
            }
            // Taken before the entry form opens, so the link goes to the file that was highlighted
            // when the entry was asked for.
            const std::string link = f->linkValue();
            GLO.TMP_ID = 0;
            GLO.TMP_ID_1 = kun;
            GLO.TMP_ID_2 = opp;
            GLO.TMP_S5_1 = "";
            // The id the form answers: not a global another thread may have set meanwhile.
            const rv::Dec id = rvlookup::newJournalEntry("", "", "");
            GLO.TMP_ID = 0;
            if (id.isZero()) return;
            // The entry exists by now, so a link that fails is told to the user and the response
            // still becomes 1.
            if (const int rc = addLink(opp, link, id); rc != 0) tell(" Koblingen til journalføringen ble ikke lagret (feil " + std::to_string(rc) + ").");
            GlobalResponse = 1;
            return;
        }
        if (request != 2) return;
        // Reads the entry again by its id before the form gets it; one that is gone, or a row
        // without an entry, is told instead.
        if (JOU.ID == rv::Dec(0) || Journal.table().get(Journal_Record::JOU_ID_Key) != 0) {
            tell(" Ingen journalføring");
            return;
        }
        GlobalRequest = 2;
        if (auto upd = rv::findProcedure("UPDJOURNAL")) upd();
    }
};

}  // namespace

// GLO.TMP_ID carries the assignment number in; zero means the folders of the whole office. It is
// copied and cleared at the start, so a later opening does not inherit it.
void DDOWIN() {
    GlobalRequest = 0;
    GlobalResponse = 0;
    const int thread = thisThread();
    // Declared before the window and the lists, so it is destroyed after them. It runs on every
    // return, the early ones included; without it the instance would stay noted after a window
    // that never opened.
    struct Leave {
        int thread;
        ~Leave() {
            rvframe::removeInstance(kInstance, thread);
            GlobalResponse = 2;
        }
    } leave{thread};
    FolderWindow s;
    s.opp = rv::Dec(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    s.term = rvlookup::keyValue(rvlookup::syskey::DOK_BeDokSam);
    if (s.term.empty()) s.term = "Dokumentsamling";
    // Comes before the lists so that it outlives them.
    rvint::TableUse use{DIRDOC, JouFil, Journal, Oppdrag_Vis};
    if (!use.ok()) return;
    std::string oppText;
    if (!s.opp.isZero()) {
        OPP1.OPPDRAGNR = s.opp;
        // If the assignment cannot be read, the client stays 0 and the text empty, and the window
        // opens all the same.
        if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) {
            s.kun = OPP1.OPPDRKND;
            oppText = OPP1.OPPDRAGTXT.clip();
        }
    }
    // Tested before any folder is made, since a blank root would turn the assignment's paths into
    // relative ones.
    if (root().empty()) {
        tell("Mappe for " + s.term + " er ikke |angitt under Systemopplysninger");
        return;
    }
    if (!s.opp.isZero()) {
        std::string failed;
        // A failure is told but does not stop the window; the registered folders can still be
        // seen.
        if (const int e = makeAssignmentFolders(s.opp, &failed); e != 0)
            tell(" Kan ikke opprette mappen " + failed + ": " + rv::norwegianReason(e));
    }
    const std::string caption = s.opp.isZero() ? "Oversikt " + s.term + " - alle"
                                                : "Oversikt " + s.term + " for " + rv::shownTerm(GLO.Beoppdrag) + " " +
                                                      number(s.opp) + " " + oppText;
    Window w(caption);
    w.mdiChild();
    Button& show = w.button("V&is");
    show.setTip("Åpne hovedfil");
    Sheet& sheet = w.sheet();
    Container& folderTab = sheet.tab("Mapper");
    Container& fbuttons = folderTab.group("").sideBySide();
    Button& fetchNew = fbuttons.button("&Hent ny");
    fetchNew.setTip("Hent ny mappestruktur");
    Button& copyFolder = fbuttons.button("&Kopier");
    BrowseDecl folderDecl = s.folderList();
    BrowseList folders(folderDecl, w, folderTab.group(""));
    s.folders = &folders;
    Container& cbuttons = folderTab.group("").sideBySide();
    Button& showFile = cbuttons.button("&Vis");
    showFile.setTip("Åpne hovedfil");
    Button& deleteFile = cbuttons.button("S&lett");
    List& contentList = folderTab.list();
    contentList.column("Filnavn", "@s60").column("Filtype", "@s10").column("Undermappe", "@s60").column("Fullt navn", "@s120");
    s.contentList = &contentList;

    Container& fileTab = sheet.tab("Filer");
    Container& abuttons = fileTab.group("").sideBySide();
    Button& fetch = abuttons.button("&Hent");
    Button& openArea = abuttons.button("Å&pne");
    Button& deleteArea = abuttons.button("&Slett");
    Button& copyArea = abuttons.button("&Kopier");
    Button& protect = abuttons.button("&Beskytt");
    List& fileList = fileTab.list();
    fileList.column("Filnavn", "@s60").column("Filtype", "@s10").column("", "@s10");
    s.fileList = &fileList;
    fileTab.prompt("Journal");
    BrowseDecl journalDecl = s.journalList();
    BrowseList journal(journalDecl, w, fileTab.group(""));
    s.journal = &journal;
    fileTab.textBox(s.note).setReadOnly();
    // Without an assignment there is no file area to show. With one, this first listing waits
    // until fileList and journal are set, since it also sets off the journal's requery.
    if (s.opp.isZero()) fileTab.hide();
    else s.fillFiles();

    // Returns true after the branches that run or start another form or delete links, and false
    // after the others.
    runLists(w, {&folders, &journal}, [&](const Event& e) {
        if (e.is(EventKind::User) && e.number() == rvframe::kBringToFront) {
            w.toFront();
            return false;
        }
        if (e.is(EventKind::NewSelection) && e.control() == &fileList) {
            s.fileChanged();
            return false;
        }
        if (!e.is(EventKind::Accepted)) return false;
        const Control* c = e.control();
        // The main-file and copy buttons read DDO's fields only when this is true.
        const bool hasFolder = folders.current();
        if (c == &show) {
            // A plain joining of three parts, so DDO.MAPPE must end with its separator, as
            // Claim::folder does: "1234\1234_3\".
            if (hasFolder) GLO.RetVal = rvint::RV_OPENFILE(root() + DDO.MAPPE.clip() + DDO.FIL.clip());
            return false;
        }
        if (c == &fetchNew || c == &copyFolder) {
            // Cleared first so that nothing left from an earlier hand-over reaches FRMDDO. The
            // order here is client, assignment and responsible person, unlike DDOWIN's own start,
            // where GLO.TMP_ID is the assignment. "Hent ny" leaves the source path blank; "Kopier"
            // fills it with the current folder.
            GLO.BinFil1Navn = "";
            GLO.TMP_ID = 0;
            GLO.TMP_ID_1 = 0;
            GLO.TMP_ID_2 = 0;
            if (c == &copyFolder) {
                if (!hasFolder || rv::Dec(DDO.ID).isZero()) {
                    tell(" Ingen mappe angitt", "Melding");
                    return false;
                }
                GLO.BinFil1Navn = root() + DDO.MAPPE.clip();
                GLO.TMP_ID = DDO.KUNDENR;
                GLO.TMP_ID_1 = DDO.OPPDRAGNR;
                GLO.TMP_ID_2 = DDO.ANSVNR;
            } else if (!s.opp.isZero()) {
                GLO.TMP_ID = s.kun;
                GLO.TMP_ID_1 = s.opp;
            }
            startThread(FRMDDO, "FRMDDO");
            return true;
        }
        if (c == &showFile) {
            if (const FolderFile* f = s.content()) GLO.RetVal = rvint::RV_OPENFILE(f->full);
            else tell(" Ingen fil angitt", "Melding");
            return false;
        }
        if (c == &deleteFile) {
            if (GLO.ReadOnly == 1) {
                rvint::READONLYMESSAGE();
                return false;
            }
            const FolderFile* f = s.content();
            if (!f) {
                tell(" Ingen fil angitt", "Melding");
                return false;
            }
            if (!ask("Vil du slette filen?", "MELDING")) return false;
            // direct write: a file of the folder that no row names, removed in one step at the user's word
            if (::unlink(rv::nativePath(f->full).c_str()) != 0) tell(" Kan ikke slette filen", "Melding");
            // Reads the folder again, which replaces the vector `f` points into; `f` must not be
            // used after this.
            s.fillContents(folders.rows());
            return false;
        }
        if (c == &fetch) {
            // HENTJFI gets the assignment in TMP_ID_1. The area is listed again afterwards,
            // whatever came of the fetch.
            GLO.TMP_ID_1 = s.opp;
            HENTJFI();
            s.fillFiles();
            return true;
        }
        // Points into s.files, so each branch below has to finish with it before it calls
        // fillFiles.
        AreaFile* f = s.file();
        if (c == &openArea) {
            if (f) GLO.RetVal = rvint::RV_OPENFILE(s.filePath(*f));
            return false;
        }
        if (c == &copyArea) {
            if (!f) return false;
            GLO.BinFil1Navn = s.filePath(*f);
            GLO.TMP_ID = s.kun;
            GLO.TMP_ID_1 = s.opp;
            FRMJFI();
            s.fillFiles();
            // The form took the focus; this puts it back on the file list.
            w.select(fileList);
            return true;
        }
        if (c == &deleteArea || c == &protect) {
            // Shared by delete and protect, so neither can change the disk in read-only use.
            if (GLO.ReadOnly == 1) {
                rvint::READONLYMESSAGE();
                return false;
            }
            if (!f) return false;
            if (c == &protect) {
                if (f->isProtected) {
                    tell(" Filen er allerede beskyttet.");
                    return false;
                }
                if (!ask(" Vil du skrivebeskytte denne filen?", "Advarsel")) return false;
                const std::string native = rv::nativePath(s.filePath(*f));
                struct stat st {};
                // Clears the write bits of owner, group and others and keeps the rest of the mode:
                // 0664 becomes 0444. That is why the current mode is read first.
                const bool done = ::stat(native.c_str(), &st) == 0 && ::chmod(native.c_str(), st.st_mode & ~0222u) == 0;
                GLO.RetVal = done ? 1 : 0;
                if (!done) tell(" Kan ikke skrivebeskytte filen: " + rv::norwegianReason(errno));
                // Lists the area again so that the "Beskyttet" mark comes from the disk and not
                // from an assumption.
                s.fillFiles();
                return false;
            }
            if (f->isProtected) {
                tell(" Filen er beskyttet, og kan ikke slettes.");
                return false;
            }
            if (!ask(" Vil du slette denne filen?", "Advarsel")) return false;
            // The file goes with its journal links: both or neither. One that cannot be removed (its
            // folder closed to the user) is refused before anything is deleted.
            const std::string file = rv::nativePath(s.filePath(*f));
            // Removing a file takes write and search rights on its folder, not on the file, so the
            // folder is what is tested. A file that has already gone is refused here too.
            if (::access(rv::folderOf(file).c_str(), W_OK | X_OK) != 0 || ::access(file.c_str(), F_OK) != 0) {
                tell(" Kan ikke slette filen", "Melding");
                return false;
            }
            // The journal list shows rows of JouFil, the very links about to be deleted, so it is
            // paused first.
            journal.pause();
            std::string unfinished;
            // Uses the same link value that journalForm stored through addLink, so the file's own
            // links are the ones found. A result of 0 can still come with a text in `unfinished`,
            // which is shown before the area is listed again.
            if (deleteLinks(s.opp, f->linkValue(), file, &unfinished) != 0) {
                tell(" Kan ikke slette filen", "Melding");
                return false;
            }
            if (!unfinished.empty()) tell(" " + unfinished);
            s.fillFiles();
            return true;
        }
        return false;
    });
}

}  // namespace rvfolders
