// The demo office's document folders: the collection's root in the data folder, a registered folder
// of the annual accounts' assignment with its files, and that assignment's file area with a note
// linked to the phone call of the journal.

#include <fstream>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"

namespace rvframe::demo {

using namespace rvdb;

void addFolderRows() {
    const std::string root = rv::joinPath(rv::workingFolder(), "Dokumentsamling");
    const std::string assignment = rv::joinPath(root, "1001");
    const std::string folder = rv::joinPath(assignment, "1001_1");
    const std::string area = rv::joinPath(assignment, "files");
    for (const std::string& f : {root, assignment, folder, rv::joinPath(folder, "BILAG"), area}) rv::makeFolder(f, rv::kOfficeFolderMode);
    const auto file = [](const std::string& path, const char* text) { std::ofstream(path) << text << "\n"; };
    file(rv::joinPath(folder, "ARSREGNSKAP.RTF"), "{\\rtf1 Årsregnskap 2025}");
    file(rv::joinPath(folder, "BILAG/KONTOUTSKRIFT.TXT"), "Kontoutskrift desember");
    file(rv::joinPath(area, "NOTAT.TXT"), "Notat fra telefonsamtale om årsoppgjøret");
    file(rv::joinPath(area, "AVTALE.RTF"), "{\\rtf1 Oppdragsavtale}");
    changeFirm([&] { OPL.DDOMAPPE = root + "/"; });
    const int32_t today = rv::today();
    addRecord(DIRDOC, [&] {
        DDO.ID = 900101;
        DDO.REFNR = "1001_1";
        DDO.DATO = today - 5;
        DDO.TEXT = "Grunnlag for årsoppgjøret 2025";
        DDO.KUNDENR = 1010;
        DDO.OPPDRAGNR = 1001;
        DDO.ANSVNR = 12;
        DDO.MAPPE = "1001\\1001_1\\";
        DDO.FIL = "ARSREGNSKAP.RTF";
        DDO.REG_AV = 12;
        DDO.REG_DATO = today - 5;
    });
    addRecord(JouFil, [] {
        JFI.ID = 900201;
        JFI.OPPDRAGNR = 1001;
        JFI.FIL = "NOTAT.TXT";
        JFI.JOU_ID = 900001;
    });
}

}  // namespace rvframe::demo
