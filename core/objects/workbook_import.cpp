// "Importer objekter fra Excel": a range of rows of a workbook's first sheet into the draft, one
// draft a row, each field from the column the user maps it to. A row matched to a draft by its
// numbers replaces that draft and keeps its id; the map, the rows and the workbook are kept in
// [ImpOBJXL] of the system INI after every run and brought back by "Forrige oppsett".

#include <optional>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "core/objects/line_file.h"
#include "core/objects/objects.h"
#include "data/forms/shared.h"
#include "data/forms/sheet_import.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/text.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"

namespace rvobjects {

using namespace rvdb;
namespace syskey = rvlookup::syskey;

namespace {

constexpr int kRowsPerBatch = 50;

using rv::clipped;

// A column setting: its prompt, its INI key, and where its cell goes in the draft.
struct Column {
    const char* prompt;
    const rvlookup::IniKey* key;
    void (*store)(const std::string& utf8);
};

template <int N>
void setText(rv::String<N>& field, const std::string& utf8) {
    field = utf8;
}

const std::vector<Column>& columns() {
    static const std::vector<Column> list = {
        {"Navn:", &syskey::ImpOBJXL_Col_Navn, [](const std::string& v) { setText(OIK.NAVN, v); }},
        {"Sort:", &syskey::ImpOBJXL_Col_Sort,
         [](const std::string& v) {
             setText(OIK.SORT, v);
             rv::upperAnsiInPlace(OIK.SORT.data(), OIK.SORT.size());
         }},
        {"Besøksadr.:", &syskey::ImpOBJXL_Col_Adr2, [](const std::string& v) { setText(OIK.ADR2, v); }},
        {"Postadr.:", &syskey::ImpOBJXL_Col_Adr1, [](const std::string& v) { setText(OIK.ADR1, v); }},
        {"Postadr.2:", &syskey::ImpOBJXL_Col_Adr3, [](const std::string& v) { setText(OIK.ADR3, v); }},
        {"Postnr:", &syskey::ImpOBJXL_Col_Postnr,
         [](const std::string& v) {
             // A code the sheet holds as a number lost its leading zeros.
             const size_t n = rv::utf8ToAnsi(v).size();
             setText(OIK.POSTNR, n == 2 ? "00" + v : n == 3 ? "0" + v : v);
         }},
        {"Poststed:", &syskey::ImpOBJXL_Col_Poststed, [](const std::string& v) { setText(OIK.POSTSTED, v); }},
        {"Landkode:", &syskey::ImpOBJXL_Col_LAN_Kode, [](const std::string& v) { setText(OIK.LAN_KODE, v); }},
        {"Attention:", &syskey::ImpOBJXL_Col_Att, [](const std::string& v) { setText(OIK.ATT, v); }},
        {"Tlf:", &syskey::ImpOBJXL_Col_Tlf, [](const std::string& v) { setText(OIK.TLF, v); }},
        {"Fax:", &syskey::ImpOBJXL_Col_Fax, [](const std::string& v) { setText(OIK.FAX, v); }},
        {"Mobtlf:", &syskey::ImpOBJXL_Col_Mobtlf, [](const std::string& v) { setText(OIK.MOBTLF, v); }},
        {"E-post:", &syskey::ImpOBJXL_Col_Epost, [](const std::string& v) { setText(OIK.EPOST, v); }},
        {"Org.nr.:", &syskey::ImpOBJXL_Col_OrgNr, [](const std::string& v) { setText(OIK.ORGNR, v); }},
        {"Pers.nr.:", &syskey::ImpOBJXL_Col_PersNr, [](const std::string& v) { setText(OIK.PERSNR, v); }},
        {"Ekstern ref.1:", &syskey::ImpOBJXL_Col_Ref1, [](const std::string& v) { setText(OIK.REF1, v); }},
        {"Ekstern ref.2:", &syskey::ImpOBJXL_Col_Ref2, [](const std::string& v) { setText(OIK.REF2, v); }},
        {"Person (J/M/K):", &syskey::ImpOBJXL_Col_Person, [](const std::string& v) { setText(OIK.PERSON, v); }},
        {"KUNDE/Refnr:", &syskey::ImpOBJXL_Col_Nr, [](const std::string& v) { OIK.NR = wholeNumber(v); }},
    };
    return list;
}

enum Col { Navn, Sort, Adr2, Adr1, Adr3, Postnr, Poststed, LanKode, Att, Tlf, Fax, Mobtlf, Epost, OrgNr, PersNr, Ref1, Ref2, Person, Nr };

void recall(rvforms::SheetSettings& s) {
    for (size_t i = 0; i < columns().size(); ++i) s.letters[i] = rvlookup::keyValue(*columns()[i].key);
    s.startRow = rvlookup::keyNumber(syskey::ImpOBJXL_Start_Row);
    s.count = rvlookup::keyNumber(syskey::ImpOBJXL_Antall_Excel);
    s.file = rvlookup::keyValue(syskey::ImpOBJXL_XL_Filnavn);
}

void remember(const rvforms::SheetSettings& s) {
    for (size_t i = 0; i < columns().size(); ++i) rvlookup::writeKey(*columns()[i].key, clipped(s.letters[i]));
    rvlookup::writeKey(syskey::ImpOBJXL_Start_Row, std::to_string(s.startRow));
    rvlookup::writeKey(syskey::ImpOBJXL_Antall_Excel, std::to_string(s.count));
    rvlookup::writeKey(syskey::ImpOBJXL_XL_Filnavn, s.file);
}

void importRow(const rvforms::SheetRow& row, rvint::BatchedWrites& writes) {
    rv::storage::Table& t = Objkladd.table();
    auto cell = [&](int column) { return row.cell(static_cast<size_t>(column)); };
    // New or existing: the first draft one of the row's numbers finds.
    MatchValues v;
    v.orgNr = rv::utf8ToAnsi(cell(OrgNr));
    v.persNr = rv::utf8ToAnsi(cell(PersNr));
    v.ref1 = rv::utf8ToAnsi(cell(Ref1));
    v.ref2 = rv::utf8ToAnsi(cell(Ref2));
    v.nr = row.mapped(Nr) ? wholeNumber(cell(Nr)) : 0;
    std::optional<rv::Dec> existing;
    for (MatchKey k : {MatchKey::OrgNr, MatchKey::PersNr, MatchKey::Ref1, MatchKey::Ref2, MatchKey::Nr})
        if ((existing = firstHolding(t, OIK, k, v))) break;

    t.clearRecord();
    for (size_t i = 0; i < columns().size(); ++i)
        if (row.mapped(i)) columns()[i].store(cell(static_cast<int>(i)));
    cleanDraftPhones();
    lookUpDraftLink({MatchKey::OrgNr, MatchKey::PersNr, MatchKey::Ref1, MatchKey::Ref2, MatchKey::Nr});
    if (OIK.SORT.blank()) return;
    if (!existing) return writes.add(Objkladd_Fields::IDKey, [] { OIK.ID = rvforms::newGuid(); });
    // The row's record replaces the draft it matched, under that draft's id.
    const Objkladd_Record built = OIK;
    if (!readAgain(t, OIK, existing)) return writes.lost();
    OIK = built;
    OIK.ID = *existing;
    writes.put();
}

}  // namespace

void IMPOBJEXCELWIN() {
    if (!mayImport()) return;
    rvint::TableUse use{Objkladd, Objekt_Vis};
    if (!use.ok()) return;
    rvforms::SheetImportDecl d;
    d.title = "Importer objekter fra Excel";
    for (const Column& c : columns()) d.columns.push_back({c.prompt});
    d.columns[Navn].letters = "B";
    d.columns[Sort].letters = "C";
    d.required = {{Sort, " Kolonne for Sortering må angis"}, {Navn, " Kolonne for Navn må angis"}};
    d.recall = recall;
    std::optional<rvint::BatchedWrites> writes;
    d.begin = [&](const rvforms::SheetSettings&) {
        writes.emplace(Objkladd.table(), kRowsPerBatch);
        return true;
    };
    d.row = [&](const rvforms::SheetRow& row) {
        importRow(row, *writes);
        return true;
    };
    d.end = [&](const rvforms::SheetSettings& s) {
        writes->flush();
        remember(s);
        tellFailedWrites(writes->failed());
        return true;
    };
    rvforms::runSheetImport(d);
}

}  // namespace rvobjects
