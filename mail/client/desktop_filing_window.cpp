/*
 * Runs one window that shows a mail folder on the left and the archive on the right, and files
 * messages or attachments from one into the other. The three list declarations are built once and
 * shared; their conditions read the open window's choices through a per-thread pointer, which the
 * window sets before it builds its lists and puts back when it closes. Control runs downwards: the
 * customer decides the assignments, the assignment decides the documents, the files and which
 * buttons work. The event loop turns clicks, keys and drops into calls on the filing object, and
 * afterwards the lists are filled again from its state.
 */
#include <filesystem>

#include "core/lookups/file_rows.h"
#include "core/lookups/files.h"
#include "core/lookups/naming.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/client/desktop_filing.h"
#include "mail/programs/outlook_receive.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/strings.h"
#include "runtime/office/outlook_class.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;

namespace {

// The user's folder of viewing copies (TMP/OL/ in the user's folder), made when missing.
std::string viewingFolder() {
    const std::string folder = GLO.UserTmpDir.clip() + "TMP/OL/";
    // Errors land in `ec` and are not looked at, so the path is returned even when the folder
    // could not be made.
    std::error_code ec;
    std::filesystem::create_directories(rv::nativePath(folder), ec);
    return folder;
}

// The first part of a document file's name of the assignment (its customer's prefix, or the number).
std::string documentPrefix(const rv::Dec& assignment) {
    // Stays 0 when the assignment is not found; namePrefix then gets 0 and the assignment number.
    long customer = 0;
    // The lookup fills OPP1, not the OPP record that the assignment list's filter and
    // followAssignment read.
    OPP1.OPPDRAGNR = assignment;
    if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) customer = OPP1.OPPDRKND;
    return rvdocuments::namePrefix(customer, assignment);
}

// The document form by name; a build without it is told and nothing is added.
bool registerDocument(rv::storage::NewFile& file, const std::string& path, int folder, const std::string& description,
                      const std::string& address, const rv::Dec& assignment) {
    // Found by its registered name, so this code needs only the form's signature. Returning false
    // counts as "not added" for the filing, which then drops the new file.
    auto form = rv::findTyped<DesktopDocumentForm>(kDesktopDocumentForm);
    if (!form) {
        rvint::NOTAVAILABLEMESSAGE();
        return false;
    }
    return form(file, path, folder, description, address, assignment);
}

// What the archive lists' conditions read: the list mode (10 customers and their assignments, 20
// all assignments), the customer and assignment highlighted, and the "Søk:" text.
struct ArchiveChoice {
    int mode = 10;
    long customer = 0;
    rv::Dec assignment;
    std::string search;
};
// The declarations below are static, so their lambdas cannot capture one window's choice and read
// it here instead. Null while no filing window is open on this thread, which is why each lambda
// tests it before use.
thread_local const ArchiveChoice* chosen = nullptr;

// The lists only show; the window's own buttons act.
void showing(rvforms::BrowseDecl& b, int rows) {
    // Shared by the customer and assignment lists. Their hold on the frame's navigation buttons is
    // switched off because the document list takes it.
    b.selectOnly = b.noSelect = true;
    b.insert = b.change = b.remove = false;
    b.toolbar.drives = false;
    b.rows = rows;
}

}  // namespace

const rvforms::BrowseDecl& filingCustomers() {
    using namespace rvforms;
    // Built on the first call and shared from then on; the window copies it before changing a
    // heading.
    static const BrowseDecl d = [] {
        BrowseDecl b(KUNKART, "GETOUTMAILWIN_KUNDER", "");
        b.openable = rvint::AccessOwner::Customer;
        BrowseTab bySort("", "KUN:KUNSORT_KEY", Locator::Entry, Stops::Fixed);
        bySort.locatorField = "KUN:KUNDESORT";
        bySort.locatorPrompt = "Sort:";
        bySort.locatorTip = "Sort./Søkkriterie";
        b.tabs = {bySort};
        // Added to the list's query, so customers of another category do not appear in the list.
        b.where = "\"KUNKATEGORI\" = 'A'";
        b.columns = {{"KUN:KUNDENAVN", "Kunde", "@s40", 120},
                     {"KUN:KUNDESORT", "Sort", "@s10", 40},
                     {"KUN:KUNDENUMMER", "Nr", "@n_6", 24, rv::ui::Align::Right}};
        showing(b, 6);
        return b;
    }();
    return d;
}

const rvforms::BrowseDecl& filingAssignments() {
    using namespace rvforms;
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "GETOUTMAILWIN_OPPDRAG", "");
        b.openable = rvint::AccessOwner::Assignment;
        BrowseTab ofCustomer("", "OPP:OPPDRAG_KEY3", Locator::FirstChar, Stops::Fixed);
        ofCustomer.rangeField = "OPP:OPPDRKND";
        // Read again when the list is queried, so the range follows the highlighted customer.
        // Without a window it is customer 0.
        ofCustomer.rangeValue = [] { return std::to_string(chosen ? chosen->customer : 0); };
        ofCustomer.locatorField = "OPP:OPPDRAGTXT";
        BrowseTab byNumber("", "OPP:OPPDRAG_KEY", Locator::Entry, Stops::Fixed);
        byNumber.locatorField = "OPP:OPPDRAGNR";
        byNumber.locatorPrompt = "Nr :";
        byNumber.locatorTip = "Oppdragsnummer (ID)";
        b.tabs = {ofCustomer, byNumber};
        // Counts the entries of `b.tabs` from 1: mode 20 gives 2, the order by number; mode 10
        // gives 1, one customer's assignments. The two tabs must keep their places in `b.tabs`.
        b.orderChoice = [] { return chosen && chosen->mode == 20 ? 2 : 1; };
        b.locatorsFollowOrder = true;
        b.where = "\"OPPSTATUS\" = 'A'";
        // Judges the row held in OPP. Mode 20 skips the text test because the "Søk:" field is
        // hidden there, and a leftover text would narrow the list unseen. In mode 10, "bygg" lets
        // "Nybygg Oslo" through, as "BYGG" is in "NYBYGG OSLO".
        b.filter = [] { return !chosen || chosen->mode == 20 || assignmentTextMatches(OPP.OPPDRAGTXT.clip(), chosen->search); };
        b.columns = {{"OPP:OPPDRAGTXT", "Oppdrag", "@s40", 120}, {"OPP:OPPDRAGNR", "Nr", "@N_10.0", 40, rv::ui::Align::Right}};
        showing(b, 6);
        return b;
    }();
    return d;
}

const rvforms::BrowseDecl& filingDocuments() {
    using namespace rvforms;
    static const BrowseDecl d = [] {
        BrowseDecl b(DOKFIL, "GETOUTMAILWIN_DOKUMENTER", "");
        BrowseTab ofAssignment("", "DOK:KeyOppdrag", Locator::None, Stops::Fixed);
        ofAssignment.rangeField = "DOK:OPPDRAG";
        ofAssignment.rangeValue = [] { return chosen ? chosen->assignment.toString() : std::string("0"); };
        // No assignment: no documents (not those without one).
        ofAssignment.whereNow = [](std::vector<rv::storage::SqlValue>&) {
            // A condition no row meets empties the list; the empty text leaves the assignment
            // range as the only limit.
            return !chosen || chosen->assignment.isZero() ? std::string("0 = 1") : std::string();
        };
        b.tabs = {ofAssignment};
        b.columns = {{"DOK:DATO", "Dato", "@d17", 40}, {"DOK:BESKRIVELSE", "Beskrivelse dokument", "@s100", 160}};
        b.showOnly();
        b.rows = 8;
        b.accept = [] { rvint::RV_OPENFILE(DOK.FILNAVN.clip()); };
        // The frame's navigation buttons work the document list while the window is active.
        b.toolbar.drives = b.toolbar.inForm = true;
        // The frame's buttons may move through the documents, but not add, change, delete or pick
        // one.
        b.toolbar.insert = b.toolbar.change = b.toolbar.remove = b.toolbar.select = false;
        return b;
    }();
    return d;
}

void desktopFilingWindow() {
    namespace ui = rv::ui;
    using rvforms::BrowseList;
    GlobalResponse = 0;
    rvint::TableUse use{DOKFIL, Oppdrag_Vis, Kun_oppslag, KUNKART, OPPDRAG};
    const std::string view = viewingFolder();
    // Also clears copies left behind by a session that ended before its own clean-up.
    emptyViewFolder(view);
    rv::office::OutlookClass ol;
    DesktopMailFiling filing(ol);
    const std::string store = desktopStoreRoot();
    ArchiveChoice choice;
    // Kept so that a window opened while another is up on the same thread gives the first one its
    // choice back on closing.
    const ArchiveChoice* outer = chosen;
    chosen = &choice;
    // Copies, because the headings come from the terms in GLO and the shared declarations must
    // stay as built. They are declared before the lists made from them and so outlive them.
    rvforms::BrowseDecl customersDecl = filingCustomers(), assignmentsDecl = filingAssignments();
    customersDecl.columns[0].heading = rv::shownTerm(GLO.Bekunde);
    assignmentsDecl.columns[0].heading = rv::shownTerm(GLO.Beoppdrag);

    ui::Window w("HENT E-POST FRA OUTLOOK");
    // Makes F9 reach the loop as an AlertKey event.
    w.alertKey(ui::key::F(9));
    ui::Container& body = w.group("").sideBySide();
    ui::Container& left = body.group("");
    auto& chooseFolder = left.button("Velg &mappe").setIcon("outlook2.ico");
    auto& refresh = left.button("&Oppdater").setIcon("refresh.ico");
    auto& messages = left.list();
    messages.column("Fra", "", 60).column("Emne", "", 100).column("Sendt", "", 40).setIcons({"~attach.ico"});
    auto& show = left.button("&Vis").setIcon("goto2.ico");
    auto& remove = left.button("&Slett").setIcon("cancel1.ico");
    auto& copy = left.button("&Kopier").setIcon("copy2.ico");
    auto& move = left.button("Fl&ytt").setIcon("cut2.ico");
    auto& attachments = left.list();
    attachments.column("Vedlegg", "", 60);
    auto& showAttachment = left.button("Vis").setIcon("goto2.ico");
    auto& copyAttachment = left.button("K&opier").setIcon("copy2.ico");
    ui::Container& right = body.group("");
    auto& chooseList = right.button("Velg &liste").setIcon("list1.ico");
    ui::Container& customerSide = right.group("");
    BrowseList customers(customersDecl, w, customerSide);
    ui::Control& searchPrompt = customerSide.prompt("Søk:");
    auto& search = customerSide.entry(choice.search, "@s40");
    BrowseList assignments(assignmentsDecl, w, right);
    auto& sheet = right.sheet();
    auto& documentsTab = sheet.tab("Dokumenter");
    BrowseList documents(filingDocuments(), w, documentsTab);
    auto& filesTab = sheet.tab("Filer");
    auto& files = filesTab.list();
    rvlookup::declareFileList(files, "Filnavn");
    // Either kind of row can land on either tab's list; the loop asks the event which list it came
    // from.
    for (ui::List* target : {&documents.list(), &files}) target->acceptDropsFrom(messages).acceptDropsFrom(attachments);

    // The highlighted message (0-based) and its attachments.
    std::vector<DesktopMailFiling::Attachment> shown;
    // The list counts from 1 and messages() from 0: selected row 3 gives 2. No selection also
    // gives 0, so an empty message list must be ruled out before the result is used as an index.
    auto row = [&] { return size_t(messages.selected() > 0 ? messages.selected() - 1 : 0); };
    auto showButtons = [&] {
        // Viewing and deleting need only a message; copying and moving also need a usable tab
        // sheet, since that is where the file goes.
        const bool any = !filing.messages().empty(), attached = !shown.empty(), sheetOn = sheet.enabled();
        for (ui::Control* c : {static_cast<ui::Control*>(&show), static_cast<ui::Control*>(&remove)}) c->enable(any);
        copy.enable(any && sheetOn);
        move.enable(any && sheetOn);
        showAttachment.enable(attached);
        copyAttachment.enable(attached && sheetOn);
    };
    // The tabs usable with an assignment once a folder is chosen (before that they stay as they are).
    auto showSheet = [&] {
        if (choice.assignment.isZero()) sheet.enable(false);
        else if (filing.folder() != 0) sheet.enable(true);
        // Comes last because the buttons are set from the sheet's enabled state.
        showButtons();
    };
    // The mail folder of the assignment and the folder chosen: its files (none while either is missing).
    std::string filesFolder;
    std::vector<rvlookup::FileRow> fileRows;
    auto updateFiles = [&] {
        fileRows.clear();
        filesFolder.clear();
        if (!choice.assignment.isZero() && filing.folder() != 0) {
            const rvlookup::AssignmentFolders f = rvlookup::assignmentFolders(GLOP.F.FILMAPPE.clip(), choice.assignment);
            // Folder 2, sent items, shows outmail; the inbox shows inmail. The folder is only
            // looked at here: one that does not exist gives an empty list and is made when
            // something is filed.
            filesFolder = filing.folder() == 2 ? f.outmail : f.inmail;
            if (rv::folderExists(filesFolder)) fileRows = rvlookup::folderFiles(filesFolder);
        }
        // Set even when empty, so the former assignment's files disappear. List row n stays
        // fileRows[n - 1], which the double click relies on.
        files.setRows(rvlookup::fileListRows(fileRows));
        if (!fileRows.empty()) files.select(1);
    };
    // The highlighted assignment (0 with none): the tabs, the documents and the files follow it.
    auto followAssignment = [&](bool force) {
        // Stays zero when the list is empty or has no current row; that disables the tabs and
        // empties both archive lists.
        rv::Dec now;
        if (assignments.rows() > 0 && assignments.current()) now = OPP.OPPDRAGNR;
        const bool changed = now != choice.assignment;
        // Must be stored before the refresh below, because the document list takes its range from
        // `choice`.
        choice.assignment = now;
        documents.refresh(force);
        // The disk folder is read again only for another assignment or a forced refresh, not for
        // each event the list handles.
        if (changed || force) updateFiles();
        showSheet();
    };
    // The highlighted customer (0 in mode 20): another one clears the "Søk:" text.
    auto followCustomer = [&](bool force) {
        long now = 0;
        if (choice.mode == 10 && customers.rows() > 0 && customers.current()) now = KUN.KUNDENUMMER;
        // The text belonged to the former customer's assignments. It is cleared before the
        // assignments are refreshed, since their filter reads it, and display() shows the emptied
        // field.
        if (now != choice.customer) {
            choice.customer = now;
            choice.search.clear();
            w.display();
        }
        // The order matters: the assignments need the customer just stored, and followAssignment
        // needs the row they then highlight.
        assignments.refresh(force);
        followAssignment(force);
    };
    auto refreshLists = [&](bool force) {
        customers.refresh(force);
        followCustomer(force);
    };
    // The list mode applied: mode 10 the customer list with "Sort:" and "Søk:", mode 20 all
    // assignments with "Nr :".
    auto setSelectedList = [&] {
        // The caller sets `choice.mode` first; the assignment list's order and filter depend on
        // it.
        const bool all = choice.mode == 20;
        customers.hide(all);
        searchPrompt.hide(all);
        search.hide(all);
        // followCustomer also arrives at 0 in mode 20, so it sees no change here and leaves the
        // "Søk:" text alone.
        if (all) choice.customer = 0;
        assignments.restart();
        refreshLists(true);
        w.select(all ? assignments.list() : customers.list());
    };
    auto showAttachments = [&] {
        // `shown` is kept in step with the list on screen, and the buttons are set last because
        // they depend on whether it is empty.
        shown.clear();
        if (!filing.messages().empty()) shown = filing.attachments(filing.messages()[row()].entryId);
        std::vector<ui::ListRow> rows;
        for (const auto& a : shown) rows.push_back({{a.name}});
        attachments.setRows(std::move(rows));
        if (!shown.empty()) attachments.select(1);
        showButtons();
    };
    auto showMessages = [&] {
        std::vector<ui::ListRow> rows;
        for (const auto& m : filing.messages()) {
            ui::ListRow r{{m.from, m.subject, m.sentOn}};
            r.icon = m.hasAttachments ? 1 : 0;
            rows.push_back(std::move(r));
        }
        // Read before setRows, to hold the highlight in place after a message is gone: with the
        // last of 5 deleted, min(5, 4) selects row 4. With nothing selected before, the first row
        // is taken, and an empty list selects 0.
        const int keep = std::min<int>(messages.selected(), int(rows.size()));
        messages.setRows(std::move(rows));
        messages.select(keep > 0 ? keep : filing.messages().empty() ? 0 : 1);
        showAttachments();
    };
    auto readFolder = [&](int folder) {
        ui::BusyCursor busy;
        // Replaces the filing object's messages and attachments, so the lists on screen must be
        // filled again straight after.
        filing.read(folder, store, "");
        showMessages();
    };
    const std::string root = GLOP.F.FILMAPPE.clip();
    auto tab = [&] { return sheet.selected() == 2 ? FilingTab::Files : FilingTab::Documents; };
    // Adds the folder and the assignment, which the filing object does not pass on but the
    // document form needs.
    auto registration = [&](rv::storage::NewFile& file, const std::string& path, const std::string& description, const std::string& address) {
        return registerDocument(file, path, filing.folder(), description, address, choice.assignment);
    };
    // After a filing the tab's list shows what is filed, from its top.
    auto filed = [&](FilingTab on) {
        if (on == FilingTab::Documents) {
            documents.restart();
            w.select(documents.list());
        } else {
            updateFiles();
            w.select(files);
        }
    };
    auto fileMessage = [&](bool moving) {
        if (filing.messages().empty()) return;
        const FilingTab on = tab();
        const rv::Dec assignment = choice.assignment;
        // The prefix costs a lookup and is used only in document names, so the files tab passes an
        // empty one. A result without a path means nothing was filed, and the archive lists are
        // left as they are.
        if (filing.fileMessage(row(), on, root, assignment, on == FilingTab::Documents ? documentPrefix(assignment) : "", moving, registration))
            filed(on);
        // Runs after a failure too; after a move the message is no longer in the filing object's
        // list and must leave the screen.
        showMessages();
    };
    auto fileAttachment = [&] {
        // The selected row counts from 1, as fileAttachment expects its attachment number.
        if (shown.empty() || attachments.selected() < 1) return;
        const FilingTab on = tab();
        const rv::Dec assignment = choice.assignment;
        if (filing.fileAttachment(row(), attachments.selected(), on, root, assignment,
                                  on == FilingTab::Documents ? documentPrefix(assignment) : "", registration))
            filed(on);
    };
    auto showMessage = [&] {
        if (filing.messages().empty()) return;
        // Makes this the current message of `ol`; displayMessage below is given only a path.
        ol.search(filing.messages()[row()].entryId);
        const auto name = filedMessageName(filing.messages()[row()].subject);
        // A viewing copy, kept once it is whole, then opened.
        auto copy = rvdocuments::reserveSuffixedPath(rv::joinPath(view, name), ".eml");
        if (!copy) return;
        // The reservation holds the new file open; it is closed so that displayMessage can write
        // to it by path.
        copy->file.closeFile();
        // The order keeps half-written copies away: only a successful write is registered, and
        // only a registered file is opened. Otherwise the reserved file goes when `copy` is
        // destroyed.
        if (ol.displayMessage(copy->path, {}) == 0 && rvdocuments::registerNewFile(&copy->file, {}) == 0)
            rvint::RV_OPENFILE(copy->path);
    };

    for (const ui::Event& e : w.events()) {
        if (e.is(ui::EventKind::OpenWindow)) {
            w.setTitle("Hent e-post fra Outlook til " + rv::shownTerm(GLO.Beoppdrag));
            setSelectedList();
            continue;
        }
        // The archive or the mail folders may have changed while another window was in front, so
        // everything is read again, the files on disk included.
        if (e.is(ui::EventKind::GainFocus) || e.is(ui::EventKind::Sized)) {
            refreshLists(true);
            continue;
        }
        // A list that cannot read its table ends the window; the clean-up after the loop still
        // runs.
        if (customers.failed() || assignments.failed() || documents.failed()) break;
        if (e.is(ui::EventKind::Dropped) && (e.control() == &documents.list() || e.control() == &files)) {
            if (e.dropped(*e.control(), messages)) {
                // The row dragged need not be the highlighted one. Selecting it first makes row()
                // and the attachment list refer to the message dropped.
                messages.select(e.number());
                showAttachments();
                // Told before the question, so a read-only user is not asked to choose between
                // copying and moving.
                if (rvdb::GLO.ReadOnly == 1) {
                    rvint::READONLYMESSAGE();
                    continue;
                }
                const DropAction action = askDropAction();
                if (action != DropAction::None) fileMessage(action == DropAction::Move);
            } else if (e.dropped(*e.control(), attachments)) {
                attachments.select(e.number());
                fileAttachment();
            }
            continue;
        }
        if (e.accepted(chooseFolder)) {
            const int picked = ui::popup("&Innboks|&Sendte elementer");
            // The popup's positions are also the folder numbers: 1 the inbox, 2 sent items. Any
            // other result, such as a dismissed menu, changes nothing.
            if (picked == 1 || picked == 2) {
                chooseFolder.setText(picked == 1 ? "&Innboks" : "&Sendte elementer");
                chooseFolder.setIcon(picked == 1 ? "olinbox2.ico" : "olsentmail2.ico");
                filesTab.setText(picked == 1 ? "Filer e-post inn" : "Filer e-post ut");
                // Comes before showSheet and updateFiles, as both ask the filing object which
                // folder is chosen.
                readFolder(picked);
                showSheet();
                updateFiles();
                w.select(messages);
            }
        } else if (e.accepted(refresh)) {
            readFolder(filing.folder());
        } else if (e.accepted(chooseList)) {
            const int picked = ui::popup("&KUNDER, alle|&OPPDRAG, alle");
            if (picked == 1 || picked == 2) {
                choice.mode = picked == 1 ? 10 : 20;
                setSelectedList();
            }
        } else if (e.is(ui::EventKind::AlertKey) && e.number() == ui::key::F(9)) {
            // Mode 10: the list on customer number 99999.
            if (choice.mode != 10) continue;
            // Cleared so that only the number set next is in the record when it is looked up by
            // key. When that customer is not found, the list stays where it was.
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = 99999;
            if (KUNKART.table().get(KUNKART_Record::KUNDENR_KEY) == 0) {
                customers.locate();
                followCustomer(false);
            }
        } else if (e.accepted(search)) {
            // The filter's answer depends on the text just entered, so the rows are fetched again;
            // the highlight may then be on another assignment, which the documents and files must
            // follow.
            assignments.requery();
            followAssignment(false);
        } else if (e.is(ui::EventKind::NewSelection, messages)) {
            showAttachments();
        } else if (e.accepted(show) || (e.is(ui::EventKind::AlertKey, messages) && e.number() == ui::key::DoubleClick)) {
            showMessage();
        } else if (e.accepted(remove)) {
            if (!filing.messages().empty()) filing.removeMessage(row());
            showMessages();
        } else if (e.accepted(copy)) {
            fileMessage(false);
        } else if (e.accepted(move)) {
            fileMessage(true);
        } else if (e.accepted(showAttachment) || (e.is(ui::EventKind::AlertKey, attachments) && e.number() == ui::key::DoubleClick)) {
            if (!shown.empty() && attachments.selected() > 0) filing.viewAttachment(row(), attachments.selected(), view);
        } else if (e.is(ui::EventKind::AlertKey, files) && e.number() == ui::key::DoubleClick) {
            // The file by its own name (one without a "." too).
            const int n = files.selected();
            // The row is checked against fileRows because a double click can come with nothing
            // selected.
            if (n >= 1 && n <= int(fileRows.size())) rvint::RV_OPENFILE(rvlookup::filePath(filesFolder, fileRows[size_t(n - 1)]));
        } else if (e.accepted(copyAttachment)) {
            fileAttachment();
        } else if (e.control() == &sheet && e.is(ui::EventKind::NewSelection)) {
            // A change of tab reads both lists again, so the one coming into view is up to date.
            documents.refresh(true);
            updateFiles();
        } else if (customers.handle(e)) {
            followCustomer(false);
        } else if (assignments.handle(e)) {
            followAssignment(false);
        } else {
            documents.handle(e);
        }
    }
    // `choice` is a local of this function, so the pointer must not keep its address after the
    // return.
    chosen = outer;
    emptyViewFolder(view);
    std::error_code ec;
    // Removes a directory only when it is empty; if a copy is still there, the folder stays and
    // the error is ignored.
    std::filesystem::remove(rv::nativePath(view), ec);
    // Set to 0 on entry; a value given meanwhile is kept, and otherwise the window answers 2.
    if (GlobalResponse == 0) GlobalResponse = 2;
}

void GETOUTMAILWIN() { desktopFilingWindow(); }

}  // namespace rvmail
