#include <filesystem>

#include "core/lookups/naming.h"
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
    std::error_code ec;
    std::filesystem::create_directories(rv::nativePath(folder), ec);
    return folder;
}

// The first part of a document file's name of the assignment (its customer's prefix, or the number).
std::string documentPrefix(const rv::Dec& assignment) {
    long customer = 0;
    OPP1.OPPDRAGNR = assignment;
    if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) customer = OPP1.OPPDRKND;
    return rvdocuments::namePrefix(customer, assignment);
}

// The document form by name; a build without it is told and nothing is added.
bool registerDocument(const std::string& path, int folder, const std::string& description, const std::string& address,
                      const rv::Dec& assignment) {
    auto form = rv::findTyped<DesktopDocumentForm>(kDesktopDocumentForm);
    if (!form) {
        rvint::NOTAVAILABLEMESSAGE();
        return false;
    }
    return form(path, folder, description, address, assignment);
}

}  // namespace

void desktopFilingWindow(const rv::Dec& assignment) {
    namespace ui = rv::ui;
    GlobalResponse = 0;
    rvint::TableUse use{DOKFIL, Oppdrag_Vis, Kun_oppslag};
    const std::string view = viewingFolder();
    emptyViewFolder(view);
    rv::office::OutlookClass ol;
    DesktopMailFiling filing(ol);
    const std::string store = desktopStoreRoot();

    ui::Window w("HENT E-POST FRA OUTLOOK");
    auto& chooseFolder = w.button("Velg &mappe").setIcon("outlook2.ico");
    auto& refresh = w.button("&Oppdater").setIcon("refresh.ico");
    auto& messages = w.list();
    messages.column("Fra", "", 60).column("Emne", "", 100).column("Sendt", "", 40).setIcons({"~attach.ico"});
    auto& show = w.button("&Vis").setIcon("goto2.ico");
    auto& remove = w.button("&Slett").setIcon("cancel1.ico");
    auto& copy = w.button("&Kopier").setIcon("copy2.ico");
    auto& move = w.button("Fl&ytt").setIcon("cut2.ico");
    auto& attachments = w.list();
    attachments.column("Vedlegg", "", 60);
    auto& showAttachment = w.button("Vis").setIcon("goto2.ico");
    auto& copyAttachment = w.button("K&opier").setIcon("copy2.ico");
    auto& sheet = w.sheet();
    auto& documentsTab = sheet.tab("Dokumenter");
    auto& documents = documentsTab.list();
    documents.column("Dokument", "", 80);
    auto& filesTab = sheet.tab("Filer");
    auto& files = filesTab.list();
    files.column("Filnavn", "", 80);
    for (ui::List* target : {&documents, &files}) target->acceptDropsFrom(messages).acceptDropsFrom(attachments);

    // The highlighted message (0-based) and its attachments.
    std::vector<DesktopMailFiling::Attachment> shown;
    auto row = [&] { return size_t(messages.selected() > 0 ? messages.selected() - 1 : 0); };
    auto showButtons = [&] {
        const bool any = !filing.messages().empty(), attached = !shown.empty(), sheetOn = sheet.enabled();
        for (ui::Control* c : {static_cast<ui::Control*>(&show), static_cast<ui::Control*>(&remove)}) c->enable(any);
        copy.enable(any && sheetOn);
        move.enable(any && sheetOn);
        showAttachment.enable(attached);
        copyAttachment.enable(attached && sheetOn);
    };
    auto showAttachments = [&] {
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
        const int keep = std::min<int>(messages.selected(), int(rows.size()));
        messages.setRows(std::move(rows));
        messages.select(keep > 0 ? keep : filing.messages().empty() ? 0 : 1);
        showAttachments();
    };
    auto readFolder = [&](int folder) {
        ui::BusyCursor busy;
        filing.read(folder, store, "");
        showMessages();
    };
    const std::string root = GLOP.F.FILMAPPE.clip();
    auto tab = [&] { return sheet.selected() == 2 ? FilingTab::Files : FilingTab::Documents; };
    auto registration = [&](const std::string& path, const std::string& description, const std::string& address) {
        return registerDocument(path, filing.folder(), description, address, assignment);
    };
    auto fileMessage = [&](bool moving) {
        if (filing.messages().empty()) return;
        filing.fileMessage(row(), tab(), root, assignment, tab() == FilingTab::Documents ? documentPrefix(assignment) : "", moving, registration);
        showMessages();
    };
    auto fileAttachment = [&] {
        if (shown.empty() || attachments.selected() < 1) return;
        filing.fileAttachment(row(), attachments.selected(), tab(), root, assignment,
                              tab() == FilingTab::Documents ? documentPrefix(assignment) : "", registration);
    };
    auto showMessage = [&] {
        if (filing.messages().empty()) return;
        ol.search(filing.messages()[row()].entryId);
        const auto name = filedMessageName(filing.messages()[row()].subject);
        const auto path = rvdocuments::reserveSuffixedPath(rv::joinPath(view, name), ".eml");
        if (path) ol.displayMessage(*path, [](std::string_view p) { return rvint::RV_OPENFILE(p); });
    };

    for (const ui::Event& e : w.events()) {
        if (e.is(ui::EventKind::OpenWindow)) {
            w.setTitle("Hent e-post fra Outlook til " + rv::shownTerm(GLO.Beoppdrag));
            sheet.enable(!assignment.isZero());
            showButtons();
        } else if (e.accepted(chooseFolder)) {
            const int chosen = ui::popup("&Innboks|&Sendte elementer");
            if (chosen == 1 || chosen == 2) {
                chooseFolder.setText(chosen == 1 ? "&Innboks" : "&Sendte elementer");
                chooseFolder.setIcon(chosen == 1 ? "olinbox2.ico" : "olsentmail2.ico");
                filesTab.setText(chosen == 1 ? "Filer e-post inn" : "Filer e-post ut");
                sheet.enable(!assignment.isZero());
                readFolder(chosen);
                w.select(messages);
            }
        } else if (e.accepted(refresh)) {
            readFolder(filing.folder());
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
        } else if (e.accepted(copyAttachment)) {
            fileAttachment();
        } else if (e.is(ui::EventKind::Dropped) && (e.control() == &documents || e.control() == &files)) {
            if (e.dropped(*e.control(), messages)) {
                messages.select(e.number());
                showAttachments();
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
        }
    }
    emptyViewFolder(view);
    std::error_code ec;
    std::filesystem::remove(rv::nativePath(view), ec);
    if (GlobalResponse == 0) GlobalResponse = 2;
}

void GETOUTMAILWIN() { desktopFilingWindow(rv::Dec(0)); }

}  // namespace rvmail
