// The document search FindDocWin, its folder list and "Sett aktivt".

#include <algorithm>
#include <filesystem>

#include "data/access/layer.h"
#include "data/integrity/helpers.h"
#include "docsearch/find/program.h"
#include "docsearch/find/search.h"
#include "docsearch/find/windows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfind {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::Icon;
namespace fs = std::filesystem;

std::vector<Subfolder> ListSubfolders(const std::string& folder) {
    std::vector<Subfolder> out;
    std::error_code ec;
    const std::string native = rv::nativePath(folder);
    for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find('.') != std::string::npos || it->is_symlink(ec) || !it->is_directory(ec)) continue;
        out.push_back({rv::upperText(it->path().string()), rv::upperText(name), rv::upperText(native), it->path().string()});
    }
    return out;
}

std::vector<FolderRow> documentFolders(const std::string& root) {
    std::vector<FolderRow> rows{{" Alle dokumentmapper", root}};
    if (rv::clipped(root).empty()) return rows;
    std::vector<Subfolder> subfolders = ListSubfolders(root);
    std::sort(subfolders.begin(), subfolders.end(), [](const Subfolder& a, const Subfolder& b) { return a.fullName < b.fullName; });
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
        // Only the subfolder's own name counts: a root below /srv/files/ still offers its folders.
        if (it->name == "FILES") continue;
        const std::string folder = it->path + "/";
        if (std::any_of(rows.begin(), rows.end(), [&](const FolderRow& r) { return r.folder == folder; })) continue;
        const std::string tail = folder.size() > 7 ? folder.substr(folder.size() - 7) : folder;
        const std::string half = tail.size() > 5 ? tail.substr(5, 1) : "";
        rows.push_back({"Dokumenter for " + half + ". halvår " + tail.substr(0, 4), folder});
    }
    return rows;
}

const std::vector<TypeRow>& documentTypes() {
    static const std::vector<TypeRow> rows = [] {
        std::vector<TypeRow> r{{" Alle dokumenter (*.*)", "*.*"},
                               {"Adobe Acrobat dokument (*.pdf)", "*.PDF"},
                               {"Excel regneark (*.xls)", "*.XLS"},
                               {"HTML-dokument (*.htm)", "*.HTM"},
                               {"HTML-dokument (*.html)", "*.HTML"},
                               {"Internett e-post melding (*.eml)", "*.EML"},
                               {"Outlook e-post melding (*.msg)", "*.MSG"},
                               {"PowerPoint lysbildefremvisning (*.pps)", "*.PPS"},
                               {"PowerPoint presentasjon (*.ppt)", "*.PPT"},
                               {"Publisher-dokument (*.pub)", "*.PUB"},
                               {"Rikt tekstformat (*.rtf)", "*.RTF"},
                               {"Tekstdokument (*.txt)", "*.TXT"},
                               {"Word dokument (*.doc)", "*.DOC"},
                               {"Word-mal (*.dot)", "*.DOT"},
                               {"Works-dokument (*.wps)", "*.WPS"},
                               {"XML-dokument (*.xml)", "*.XML"}};
        std::sort(r.begin(), r.end(), [](const TypeRow& a, const TypeRow& b) { return a.description < b.description; });
        return r;
    }();
    return rows;
}

namespace {

// A found file's register row, read by its name (letter case ignored); false: not registered.
bool readDocument(rvaccess::FileManager& documents, const std::string& file) {
    DOKFIL.clearRecord();
    DOK.FILNAVN = file;
    return documents.fetch(DOK.KeyFil) == 0;
}

std::string employeeName(long employee) {
    rvaccess::FileManager& people = *rvaccess::fileManager(ANSKART);
    ANSKART.clearRecord();
    ANS.ANSATTNR = employee;
    return people.fetch(ANS.ANSATT_KEY) == 0 ? ANS.ANSATTNAVN.clip() : std::string();
}

struct DocumentRow {
    std::string file, description;
    int32_t date = 0;
    std::string customer, assignment, person;
};

}  // namespace

void setActive(const std::string& file) {
    if (start().readOnly) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvaccess::FileManager& documents = *rvaccess::fileManager(DOKFIL);
    const long me = start().user;
    // The record is read again inside the write, so that two stations never both take it.
    if (rv::storage::beginTransaction({&DOKFIL.table()}) != 0) {
        rv::ui::message(" Dokumentet kunne ikke oppdateres nå. Prøv igjen.", "MELDING", Icon::Exclamation);
        return;
    }
    if (!readDocument(documents, file)) {
        rv::storage::rollbackTransaction();
        return;
    }
    const long active = DOK.AKTIV_ANSATT;
    if (active == 0) {
        DOK.AKTIV_ANSATT = me;
        const int rc = documents.update();
        if (rc != 0 || rv::storage::commitTransaction() != 0) {
            rv::storage::rollbackTransaction();
            rv::ui::message(" Dokumentet kunne ikke settes aktivt: " + rv::errorText(), "MELDING", Icon::Exclamation);
            return;
        }
        rv::ui::message("Dokument satt aktivt for " + employeeName(me), "MELDING", Icon::Information);
        return;
    }
    rv::storage::rollbackTransaction();
    rv::ui::message("Dokument allerede aktivt for " + employeeName(active), "MELDING", active == me ? Icon::Information : Icon::Exclamation);
}

void FindDocWin() {
    ThreadLayer layer;
    rvaccess::FileManager& documents = *rvaccess::fileManager(DOKFIL);
    rvaccess::FileManager& customers = *rvaccess::fileManager(KUNKART);
    rvaccess::FileManager& assignments = *rvaccess::fileManager(OPPDRAG);
    rvaccess::FileManager& people = *rvaccess::fileManager(ANSKART);
    documents.open();
    customers.open();
    assignments.open();
    people.open();

    const std::vector<FolderRow> folders = documentFolders(start().documentRoot);
    std::string folderLabel = folders.front().label, typeLabel = documentTypes().front().description;
    std::string count = "0";
    rv::office::Finder finder;
    std::vector<rv::office::FoundFile> kept;  // the registered documents' rows of the last search
    std::vector<DocumentRow> rows;

    rv::ui::Window w("Dokumentsøk");
    const SearchPanel panel = searchPanel(w, "FindDocWin", "Sett &aktivt");
    auto& list = w.list();
    list.column("Dok.info", "@s100", 120)
        .column("Fildato", "@d6.B", 45)
        .column(start().bekunde, "@s40", 80)
        .column(start().beoppdrag, "@s40", 80)
        .column("Dok.ansvarlig", "@s40", 70);
    w.prompt("Dokumenter funnet");
    w.textBox(count).setReadOnly();
    w.prompt("Mappe:");
    auto& folderDrop = w.dropList(folderLabel).setDropRows(10);
    for (const FolderRow& f : folders) folderDrop.row(f.label);
    w.prompt("Dokumenttype:");
    auto& typeDrop = w.dropList(typeLabel).setDropRows(9);
    for (const TypeRow& t : documentTypes()) typeDrop.row(t.description);
    SearchEntries entries(w);

    auto shownRows = [&] {
        std::vector<rv::ui::ListRow> out;
        for (const DocumentRow& r : rows)
            out.push_back({{r.description, rv::format(rv::Dec(r.date), "@d6.B"), r.customer, r.assignment, r.person}});
        list.setRows(std::move(out));
        count = foundCount(rows.size(), finder);
        w.display();
    };
    auto search = [&] {
        auto folder = std::find_if(folders.begin(), folders.end(), [&](const FolderRow& f) { return f.label == folderLabel; });
        auto type = std::find_if(documentTypes().begin(), documentTypes().end(), [&](const TypeRow& t) { return t.description == typeLabel; });
        const rv::office::FindSettings s = entries.settings(folder == folders.end() ? std::string() : folder->folder,
                                                            type == documentTypes().end() ? std::string("*.*") : type->pattern);
        // A blank document folder would search the whole file system.
        if (rv::clipped(s.folder).empty()) {
            rv::ui::message(" Dokumentmappe er ikke angitt i firmaopplysningene.", "MELDING", Icon::Exclamation);
            return;
        }
        if (entries.same() && !kept.empty()) finder.setRows(kept);
        kept.clear();
        rv::office::FindSettings native = s;
        native.folder = rv::nativePath(s.folder);
        runFinder(finder, native, "Press any key to cancel");
        rows.clear();
        for (const rv::office::FoundFile& f : finder.rows()) {
            if (!readDocument(documents, f.path())) continue;
            DocumentRow r;
            r.file = f.path();
            r.description = DOK.BESKRIVELSE.clip();
            r.date = f.date;
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = DOK.KUNDE;
            if (customers.fetch(KUN.KUNDENR_KEY) == 0) r.customer = KUN.KUNDENAVN.clip();
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = DOK.OPPDRAG;
            if (assignments.fetch(OPP.OPPDRAG_KEY) == 0) r.assignment = OPP.OPPDRAGTXT.clip();
            r.person = employeeName(DOK.ANSATT);
            rows.push_back(std::move(r));
            kept.push_back(f);
        }
        shownRows();
    };
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::User) && e.number() == kActivate) w.toFront();
        else if (entries.handle(e)) continue;
        else if (entries.startPressed(e)) search();
        else if (e.accepted(panel.show)) {
            if (list.selected()) rvint::RV_OPENFILE(rows[static_cast<size_t>(list.selected() - 1)].file);
        } else if (e.accepted(panel.own)) {
            if (list.selected()) setActive(rows[static_cast<size_t>(list.selected() - 1)].file);
        } else if (e.accepted(panel.clear)) {
            entries.untickSame();
            finder.clear();
            kept.clear();
            rows.clear();
            shownRows();
        } else if (e.accepted(panel.tips)) {
            TipsWin();
            w.display();
        }
    }
    documents.close();
    customers.close();
    assignments.close();
    people.close();
    windowClosed("FindDocWin");
}

}  // namespace rvfind
