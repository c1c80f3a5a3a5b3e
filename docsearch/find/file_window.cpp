// The file search FindFileWin and "Til kladd".

#include <cerrno>

#include "core/lookups/ini_keys.h"
#include "data/integrity/helpers.h"
#include "data/integrity/new_files.h"
#include "docsearch/find/program.h"
#include "docsearch/find/search.h"
#include "docsearch/find/windows.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfind {

using rv::ui::EventKind;
using rv::ui::Icon;

void copyToDraft(const std::string& source) {
    const std::string folder = rv::clipped(rvlookup::keyValueFor(rvlookup::empkey::Dokimp_Folder, start().user));
    if (folder.empty() || !rv::folderExists(folder)) {
        rv::ui::message(" Mappe for importkladd dokumenter er ikke angitt riktig.", "MELDING", Icon::Exclamation);
        return;
    }
    const std::string name = source.substr(source.find_last_of('/') + 1);
    // A new file beside the other drafts, never over one, whole or gone after the next start.
    const int rc = rvint::copyToNewFile(source, rv::joinPath(rv::nativePath(folder), name));
    if (rc == 0) rv::ui::message(" Fil kopiert til mappe for importkladd dokumenter.", "MELDING", Icon::Information);
    else if (rc == EEXIST) rv::ui::message(" Filen finnes allerede i mappe for importkladd dokumenter.", "MELDING", Icon::Exclamation);
    else rv::ui::message(" Kunne ikke kopiere filen", "MELDING", Icon::Exclamation);
}

void FindFileWin() {
    ThreadLayer layer;
    std::string folder = start().startFolder, patterns = "*.*", count = "0";
    rv::office::Finder finder;
    std::vector<rv::office::FoundFile> rows;

    rv::ui::Window w("Filsøk");
    const SearchPanel panel = searchPanel(w, "FindFileWin", "Til &kladd");
    auto& list = w.list();
    list.column("Navn", "@s255", 100)
        .column("Endret dato", "@d6.B", 45)
        .column("Endret tid", "@t1B", 30)
        .column("Type", "@s3", 20)
        .column("Mappe", "@s255", 150);
    w.textBox(count).setReadOnly();
    w.prompt("filer funnet");
    auto& folderEntry = w.field("Mappe:", folder, "@s255");
    auto& choose = w.button("...");
    w.field("Filtype:", patterns, "@s200")
        .setTip("F.eks.: *.txt, viktig.txt, brev*.doc|Flere filtyper skilles med komma");
    SearchEntries entries(w);

    auto shownRows = [&] {
        std::vector<rv::ui::ListRow> out;
        for (const rv::office::FoundFile& f : rows)
            out.push_back({{f.name, rv::format(rv::Dec(f.date), "@d6.B"), rv::format(rv::Dec(f.clock), "@t1B"), f.type, f.folder}});
        list.setRows(std::move(out));
        count = foundCount(rows.size(), finder);
        w.display();
    };
    auto selected = [&]() -> const rv::office::FoundFile* {
        return list.selected() ? &rows[static_cast<size_t>(list.selected() - 1)] : nullptr;
    };
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::User) && e.number() == kActivate) w.toFront();
        else if (entries.handle(e)) continue;
        else if (entries.startPressed(e)) {
            const rv::office::FindSettings s = entries.settings(rv::clipped(folder), rv::clipped(patterns));
            if (s.folder.empty() || !rv::folderExists(s.folder)) {
                rv::ui::message(" Ugyldig mappe angitt. Velg annen mappe.", "MELDING", Icon::Exclamation);
                w.select(folderEntry);
                continue;
            }
            if (entries.same() && !rows.empty()) finder.setRows(rows);
            rv::office::FindSettings native = s;
            native.folder = rv::nativePath(s.folder);
            runFinder(finder, native, "Trykk en tast for å avbryte");
            rows = finder.rows();
            shownRows();
        } else if (e.accepted(choose)) {
            finder.clear();
            rows.clear();
            shownRows();
            rv::ui::FileRequest r;
            r.title = "Velg en mappe";
            r.folderOnly = true;
            r.folder = folder;
            if (auto chosen = rv::ui::chooseFile(r)) {
                folder = *chosen;
                w.display();
            }
        } else if (e.accepted(panel.show)) {
            if (const auto* f = selected()) rvint::RV_OPENFILE(f->path());
        } else if (e.accepted(panel.own)) {
            if (rows.empty()) rv::ui::message(" Ingen fil å kopiere", "MELDING", Icon::Exclamation);
            else if (const auto* f = selected()) copyToDraft(f->path());
        } else if (e.accepted(panel.clear)) {
            entries.untickSame();
            finder.clear();
            rows.clear();
            shownRows();
        } else if (e.accepted(panel.tips)) {
            TipsWin();
            w.display();
        }
    }
    windowClosed("FindFileWin");
}

}  // namespace rvfind
