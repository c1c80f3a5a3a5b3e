// "Hent filer": files picked anywhere, each under a name of its own, copied or moved into one
// folder, never over a file that is there; what could not be handled stays listed for another try.

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "core/lookups/files.h"
#include "core/templates/templates.h"
#include "data/integrity/helpers.h"
#include "rvdb/globals.h"
#include "runtime/base/disk.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/office/files.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using rv::ui::Event;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

constexpr const char* kFilters = "Alle|*.*|Adobe Acrobat|*.PDF|Microsoft Word|*.DOC|Microsoft Excel|*.XLS";

std::string nameOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool yes(const char* question) {
    return rv::ui::message(question, "MELDING", Icon::Exclamation, button::Yes | button::No, button::No) == button::Yes;
}

}  // namespace

int fetchFile(const std::string& source, const std::string& folder, const std::string& newName, bool move) {
    // Taken in any letter case counts, as everywhere the office looks a name up.
    if (rv::fileExists(folder + newName)) return EEXIST;
    const std::string target = rv::joinPath(rv::nativePath(folder), newName);
    if (move) {
        // One step of the file system where it can be: the file is in one place or the other.
        int r = rv::faultAt("fetch.rename");
        if (r == 0) r = rv::disk::renameWithoutReplacing(source, target);
        if (r == 0 || r == EEXIST || r == ENOENT) return r;
    }
    // The copy is whole under its name or not there; only then does a move remove the source.
    if (const int r = rv::office::copyFile(source, target)) return r;
    if (!move) return 0;
    if (const int r = rv::faultAt("fetch.removeSource")) return r;
    return rv::disk::remove(source);
}

namespace {

struct FetchWindow {
    struct Row {
        std::string source, newName;
    };
    std::string folder;
    std::vector<Row> rows;
    rv::ui::List* list = nullptr;

    void show() {
        std::vector<rv::ui::ListRow> out;
        for (const Row& r : rows) out.push_back({{r.source, r.newName}});
        const int at = list->selected();
        list->setRows(std::move(out));
        list->select(rows.empty() ? 0 : std::min<int>(std::max(at, 1), static_cast<int>(rows.size())));
    }

    // "&Hent inn": each picked file once; the working folder is never changed, the dialog only
    // starts in the target folder.
    void pick() {
        rv::ui::FileRequest r;
        r.title = "Velg filer";
        r.filters = kFilters;
        r.folder = rv::nativePath(folder);
        const auto picked = rv::ui::chooseFiles(r);
        if (!picked) return;
        for (const std::string& source : *picked) {
            bool listed = false;
            for (const Row& row : rows) listed = listed || row.source == source;
            if (!listed) rows.push_back({source, nameOf(source)});
        }
        show();
    }

    // "Endre navn": the name without its extension, the extension kept.
    void rename() {
        const int n = list->selected();
        if (n < 1 || n > static_cast<int>(rows.size()) || rows[static_cast<size_t>(n - 1)].newName.empty()) return;
        Row& row = rows[static_cast<size_t>(n - 1)];
        const size_t dot = row.newName.rfind('.');
        std::string FIL_TIL = dot == std::string::npos ? row.newName : row.newName.substr(0, dot);
        std::string EXT_TIL = dot == std::string::npos ? std::string() : row.newName.substr(dot);
        rv::ui::Window w("Endre navn");
        rv::ui::Container& line = w.group("").sideBySide();
        auto& entry = line.entry(FIL_TIL, "@s254");
        line.entry(EXT_TIL, "@s254").setReadOnly();
        auto& change = w.button("Endre").isDefault();
        auto& cancel = w.button("Avbryt");
        w.open();
        for (const Event& e : w.events()) {
            if (e.is(rv::ui::EventKind::OpenWindow)) w.select(entry);
            if (e.accepted(cancel)) break;
            if (!e.accepted(change)) continue;
            std::string name = FIL_TIL, ext = EXT_TIL;
            name.erase(name.find_last_not_of(' ') + 1);
            ext.erase(ext.find_last_not_of(' ') + 1);
            if (const char* why = rvlookup::fileNameRefusal(folder, name, ext)) {
                rv::ui::message(why, "MELDING", Icon::Exclamation);
                w.select(entry);
                continue;
            }
            row.newName = name + ext;
            break;
        }
        show();
    }

    // "&Kopier" and "&Flytt": every row in order, the handled ones removed; the count of the rest
    // told with the window kept, or the window closed when none is left.
    bool handle(bool move) {
        if (rows.empty() || !yes(move ? " Ønsker du å flytte disse filene?" : " Ønsker du å kopiere disse filene?")) return false;
        std::vector<Row> left;
        for (const Row& r : rows)
            if (fetchFile(r.source, folder, r.newName, move) != 0) left.push_back(r);
        rows = std::move(left);
        show();
        if (rows.empty()) return true;
        rv::ui::message(std::to_string(rows.size()) + " fil(er) er ikke behandlet ferdig.| Sjekk om nytt filnavn finnes fra før, om fil er åpnet e.l.",
                        "MELDING", Icon::Information);
        return false;
    }

    void run() {
        rv::ui::Window w("Hent filer");
        list = &w.list();
        list->setVisibleRows(12);
        list->column("Fra fil", "@s255", 200);
        list->column("Nytt navn", "@s255", 120);
        auto& fetch = w.button("&Hent inn");
        auto& renameButton = w.button("&Endre navn");
        auto& empty = w.button("&Tøm");
        auto& moveButton = w.button("&Flytt");
        auto& copyButton = w.button("&Kopier");
        auto& cancel = w.button("Avbryt");
        w.open();
        for (const Event& e : w.events()) {
            if (e.is(rv::ui::EventKind::OpenWindow)) pick();
            else if (e.accepted(fetch)) pick();
            else if (e.accepted(renameButton)) rename();
            else if (e.accepted(empty)) {
                if (!rows.empty() && yes(" Ønsker du å tømme listen?")) {
                    rows.clear();
                    show();
                }
            } else if (e.accepted(moveButton) || e.accepted(copyButton)) {
                if (handle(e.accepted(moveButton))) w.close();
            } else if (e.accepted(cancel)) {
                w.close();
            }
        }
    }
};

}  // namespace

void HENTFILESWIN(std::string_view folder) {
    GlobalRequest = 0;
    struct Done {
        ~Done() { GlobalResponse = 2; }
    } done;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    FetchWindow state;
    state.folder = std::string(folder);
    state.run();
}

}  // namespace rvtemplates
