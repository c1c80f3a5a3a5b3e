// The demo office's document drafts: Kari's import folder with a scanned letter and a spreadsheet
// that reached her outside the templates, each held as her draft waiting to be completed and
// registered, and her scan folder with one scan still to be fetched. The folders are kept in her
// settings, with their closing separator.

#include <fstream>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe::demo {

using namespace rvdb;

void addDraftRows(const std::string& systemIni) {
    const std::string imports = rv::joinPath(rv::workingFolder(), "Import");
    const std::string scans = rv::joinPath(rv::workingFolder(), "Skann");
    rv::makeFolder(imports, rv::kOfficeFolderMode);
    rv::makeFolder(scans, rv::kOfficeFolderMode);
    rv::putIni("12", "Dokimp_Folder", imports + "/", systemIni);
    rv::putIni("12", "Scan_Folder", scans + "/", systemIni);
    std::ofstream(rv::joinPath(scans, "Skann0001.pdf"), std::ios::binary) << "%PDF-1.4\n% skannet side\n%%EOF\n";

    struct Draft {
        long id;
        const char* file;
        const char* content;
        const char* text;
        const char* code;
        const char* kind;
        long customer, assignment;
    };
    const int32_t today = rv::today();
    for (const Draft& d : {Draft{1, "Brev fra Skatteetaten.pdf", "%PDF-1.4\n% brev\n%%EOF\n", "Brev fra Skatteetaten", "I", "X", 1010, 1001},
                           Draft{2, "Bilag mars.csv", "Dato;Tekst;Beløp\n01.03;Husleie;12000\n", "Bilag mars", "I", "X", 0, 0}}) {
        const std::string path = rv::joinPath(imports, d.file);
        std::ofstream(path, std::ios::binary) << d.content;
        addRecord(DokKladd, [&] {
            DIK.ID = d.id;
            DIK.IMPFILNAVN = path;
            DIK.IMPAV = 12;
            DIK.IMPDATO = today;
            DIK.IMPTID = rv::makeClock(8, 30) + 1;
            DIK.SLETT_KILDE = "1";
            DIK.DATO = today;
            DIK.BESKRIVELSE = d.text;
            DIK.KUNDE = d.customer;
            DIK.OPPDRAG = d.assignment;
            DIK.ANSATT = 12;
            DIK.KATEGORI = d.customer ? "10" : "";
            DIK.DOKUMENT_KODE = d.code;
            DIK.DOK_TYPE = d.kind;
            DIK.AKTIV_ANSATT = 12;
        });
    }
}

}  // namespace rvframe::demo
