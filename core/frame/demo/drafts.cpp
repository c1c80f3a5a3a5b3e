// The demo office's document drafts: Kari's import folder (kept in her settings) with a scanned
// letter and a saved mail, each drafted for the first customer's assignment.

#include <fstream>
#include <string>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe::demo {

using namespace rvdb;

// Points employee 12's import settings at a folder it creates, then puts two files there and adds
// a draft record for each. The settings and the records repeat the same category 10 and assignment
// 1001, so a change to one needs the other. The section name "12" is likewise the number stored in
// the records as importer and employee.
void addDraftRows(const std::string& systemIni) {
    const std::string folder = rv::joinPath(rv::workingFolder(), "Import");
    rv::makeFolder(folder, rv::kOfficeFolderMode);
    rv::putIni("12", "Dokimp_Folder", folder + "/", systemIni);
    rv::putIni("12", "Dokimp_Kategori", "10", systemIni);
    rv::putIni("12", "Dokimp_OPP", "1001", systemIni);
    struct Draft {
        long id;
        const char *file, *text, *kind, *sender;
        long date;
    };
    for (const Draft& d : {Draft{1, "Skannet brev.pdf", "Brev fra Skatteetaten", "X", "Skatteetaten", 82540},
                           Draft{2, "Regnskapstall.eml", "E-post: regnskapstall for fjoråret", "M", "Fjellbakken Regnskap AS", 82541}}) {
        // The same path names the file on disk and goes into the record, so the two cannot drift
        // apart.
        const std::string path = rv::joinPath(folder, d.file);
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before the record that names the file is added.
        std::ofstream(path) << d.text << "\n";
        addRecord(DokKladd, [&] {
            DIK.ID = d.id;
            DIK.IMPFILNAVN = path;
            DIK.IMPAV = 12;
            DIK.IMPDATO = d.date;
            DIK.IMPTID = rv::makeClock(8, 30);
            DIK.SLETT_KILDE = "1";
            DIK.DATO = d.date;
            DIK.BESKRIVELSE = d.text;
            DIK.KUNDE = 1010;
            DIK.OPPDRAG = 1001;
            DIK.ANSATT = 12;
            DIK.KATEGORI = "10";
            DIK.AVSENDER = d.sender;
            DIK.DOKUMENT_KODE = "I";
            DIK.DOK_TYPE = d.kind;
            DIK.AKTIV_ANSATT = 12;
        });
    }
}

}  // namespace rvframe::demo
