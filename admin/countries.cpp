// "Importer land fra Excel": the country register LAND from a workbook's first sheet, one country a
// row, the code from one column (in upper case) and the description from another. A code that
// exists gets the row's description, any other is added; nothing is deleted. The rows are one
// transaction: a write that fails leaves LAND as it was, and the window tells which row and why.
// A code longer than the register's three characters would be cut into another country's code:
// such rows are not imported and are listed when the rest is in.
//
// The import writes one code table inside an ordinary transaction, as a register's save does:
// it does not ask the others out of the system and takes no maintenance lease.

#include <string>
#include <vector>

#include "admin/admin.h"
#include "admin/jobs.h"
#include "data/access/layer.h"
#include "data/forms/sheet_import.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvadmin {

using namespace rvdb;

namespace {

enum Column : size_t { Code, Description };
constexpr size_t kCodeLength = 3;     // LAN:LANDKODE
constexpr size_t kListedAtMost = 20;  // rows named in the list of long codes

struct CountryRun {
    int rc = 0;          // the failure that rolls the run back
    long failedRow = 0;  // the row whose write failed (0: the commit)
    std::vector<std::string> tooLong;  // "Rad 7: NORGE"
};

// Adds or rewrites the country of one row; false after a failed write (kept in `run`).
bool importCountry(rvaccess::FileManager& file, const rvforms::SheetRow& row, CountryRun& run) {
    const std::string code = rv::upperText(rv::clipped(row.cell(Code)));
    if (code.empty()) return true;  // a blank code: the row is skipped
    if (rv::utf8ToAnsi(code).size() > kCodeLength) {
        run.tooLong.push_back("Rad " + std::to_string(row.number()) + ": " + code);
        return true;
    }
    LAND.clearRecord();
    LAN.LANDKODE = code;
    const bool exists = file.fetch(LAND_Fields::Key_Landkode) == 0;  // not found: the record is cleared
    rv::clearError();
    LAN.LANDKODE = code;
    LAN.LANDBESKR = row.cell(Description);
    int rc = jobFaultAt("LAND");
    if (rc != 0) rc = rv::failWith(rc, "LAND");
    else rc = exists ? file.tryUpdate() : file.tryInsert();
    if (rc == 0) return true;
    run.rc = rc;
    run.failedRow = row.number();
    return false;
}

std::string tooLongText(const std::vector<std::string>& rows) {
    std::string text = " Disse radene er ikke importert: koden er lengre enn " + std::to_string(kCodeLength) +
                       " tegn og ville blitt kuttet til en annen kode.";
    for (size_t i = 0; i < rows.size() && i < kListedAtMost; ++i) text += "|" + rows[i];
    if (rows.size() > kListedAtMost) text += "| ... og " + std::to_string(rows.size() - kListedAtMost) + " til";
    return text + "| Øvrige rader er importert.";
}

}  // namespace

void ImpLANExcelWin() {
    rvaccess::RelationManager& land = *rvaccess::relationManager(LAND);
    land.open();
    rvaccess::FileManager& file = land.file();
    CountryRun run;
    rvforms::SheetImportDecl d;
    d.title = "Importer land fra Excel";
    d.columnsGroup = "Kolonner som skal importeres";
    d.columns = {{"Kode:", "A"}, {"Beskrivelse:", "B"}};
    d.required = {{Code, " Kolonne for Sortering må angis"}, {Description, " Kolonne for Navn må angis"}};
    d.countPicture = "@n_7";
    d.startPicture = "@n_4";
    d.cancelText = "Cancel";
    d.begin = [&](const rvforms::SheetSettings&) {
        run = {};
        int rc = file.openOnDisk();
        if (rc == 0) rc = rv::storage::beginTransaction({&file.table()});
        if (rc == 0) return true;
        rv::ui::message(" Landregisteret kan ikke oppdateres nå (feil " + std::to_string(rc) + ": " + rv::errorText() + ").| Ingenting er importert.",
                        "MELDING", rv::ui::Icon::Exclamation);
        rv::clearError();
        return false;
    };
    d.row = [&](const rvforms::SheetRow& row) { return importCountry(file, row, run); };
    d.end = [&](const rvforms::SheetSettings&) {
        if (run.rc == 0 && (run.rc = rv::storage::commitTransaction()) == 0) {
            if (!run.tooLong.empty()) rv::ui::message(tooLongText(run.tooLong), "MELDING", rv::ui::Icon::Exclamation);
            return true;
        }
        const std::string where = run.failedRow ? "rad " + std::to_string(run.failedRow) + " kunne ikke lagres, " : std::string();
        rv::ui::message(" Landene ble ikke importert: " + where + rollBackJob(run.rc) + ".| Ingenting er importert.", "MELDING",
                        rv::ui::Icon::Exclamation);
        return false;
    };
    rvforms::runSheetImport(d);
    land.close();
}

}  // namespace rvadmin
