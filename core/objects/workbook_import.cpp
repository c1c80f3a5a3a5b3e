// "Importer objekter fra Excel": a range of rows of a workbook's first sheet into the draft, one
// draft a row, each field from the column the user maps it to. A row matched to a draft by its
// numbers replaces that draft and keeps its id; the map, the rows and the workbook are kept in
// [ImpOBJXL] of the system INI after every run and brought back by "Forrige oppsett".

#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "core/objects/line_file.h"
#include "core/objects/objects.h"
#include "data/forms/shared.h"
#include "data/integrity/tableuse.h"
#include "data/integrity/user_files.h"
#include "runtime/base/text.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/office/workbook.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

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

class WorkbookImport {
public:
    void run();

private:
    void declare();
    void recall();
    void remember();
    bool checked();
    // Imports the rows; false when the workbook could not be read (told).
    bool import();
    void importRow(rv::office::Workbook& book, long row, rvint::BatchedWrites& writes);

    rv::ui::Window w_{"Importer objekter fra Excel"};
    long count_ = 0, startRow_ = 1, counter_ = 0;
    std::string file_, importText_;
    std::vector<std::string> columns_ = std::vector<std::string>(columns().size());
    rv::ui::Control *fileEntry_ = nullptr, *ok_ = nullptr;
    std::vector<rv::ui::Control*> columnEntries_;
};

void WorkbookImport::declare() {
    columns_[Navn] = "B";
    columns_[Sort] = "C";
    auto& top = w_.group("");
    top.field("Antall rader som skal importeres:", count_, "@n7");
    top.field("Start i rad:", startRow_, "@n4");
    fileEntry_ = &top.field("Filnavn:", file_, "@s254");
    auto& map = w_.group("Kolonner");
    for (size_t i = 0; i < columns().size(); ++i) {
        auto& entry = map.field(columns()[i].prompt, columns_[i], "@s2");
        columnEntries_.push_back(&entry);
    }
    auto& progress = w_.group("").sideBySide();
    progress.textBox(importText_).disable();
    progress.entry(counter_, "@n_7b").disable();
}

void WorkbookImport::recall() {
    for (size_t i = 0; i < columns().size(); ++i) columns_[i] = rvlookup::keyValue(*columns()[i].key);
    startRow_ = rvlookup::keyNumber(syskey::ImpOBJXL_Start_Row);
    count_ = rvlookup::keyNumber(syskey::ImpOBJXL_Antall_Excel);
    file_ = rvlookup::keyValue(syskey::ImpOBJXL_XL_Filnavn);
}

void WorkbookImport::remember() {
    for (size_t i = 0; i < columns().size(); ++i) rvlookup::writeKey(*columns()[i].key, clipped(columns_[i]));
    rvlookup::writeKey(syskey::ImpOBJXL_Start_Row, std::to_string(startRow_));
    rvlookup::writeKey(syskey::ImpOBJXL_Antall_Excel, std::to_string(count_));
    rvlookup::writeKey(syskey::ImpOBJXL_XL_Filnavn, file_);
}

bool WorkbookImport::checked() {
    auto refuse = [&](const char* text, rv::ui::Control& focus) {
        rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation);
        w_.select(focus);
        return false;
    };
    if (clipped(file_).empty()) return refuse(" Filnavn må angis", *fileEntry_);
    if (clipped(columns_[Sort]).empty()) return refuse(" Kolonne for Sortering må angis", *columnEntries_[Sort]);
    if (clipped(columns_[Navn]).empty()) return refuse(" Kolonne for Navn må angis", *columnEntries_[Navn]);
    if (const std::string why = rvint::fileRefusal(file_, rvint::FileUse::Read); !why.empty()) return refuse(why.c_str(), *fileEntry_);
    return true;
}

void WorkbookImport::importRow(rv::office::Workbook& book, long row, rvint::BatchedWrites& writes) {
    rv::storage::Table& t = Objkladd.table();
    auto cell = [&](int column) {
        const std::string letters = clipped(columns_[static_cast<size_t>(column)]);
        return letters.empty() ? std::string() : book.cell(letters, row);
    };
    // New or existing: the first draft one of the row's numbers finds.
    MatchValues v;
    v.orgNr = rv::utf8ToAnsi(cell(OrgNr));
    v.persNr = rv::utf8ToAnsi(cell(PersNr));
    v.ref1 = rv::utf8ToAnsi(cell(Ref1));
    v.ref2 = rv::utf8ToAnsi(cell(Ref2));
    v.nr = clipped(columns_[Nr]).empty() ? 0 : wholeNumber(cell(Nr));
    std::optional<rv::Dec> existing;
    for (MatchKey k : {MatchKey::OrgNr, MatchKey::PersNr, MatchKey::Ref1, MatchKey::Ref2, MatchKey::Nr})
        if ((existing = firstHolding(t, OIK, k, v))) break;

    t.clearRecord();
    for (size_t i = 0; i < columns().size(); ++i)
        if (!clipped(columns_[i]).empty()) columns()[i].store(cell(static_cast<int>(i)));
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

bool WorkbookImport::import() {
    rv::office::Workbook book;
    if (!book.open(file_)) {
        if (book.error() == rv::office::WorkbookError::OldFormat)
            rv::ui::message(" Arbeidsboken er lagret i det gamle Excel-formatet (.xls).| Lagre den som Excel-arbeidsbok (.xlsx) og velg den på nytt.",
                            "MELDING", rv::ui::Icon::Exclamation);
        else
            rv::ui::message(" Arbeidsboken kan ikke leses:| " + file_, "MELDING", rv::ui::Icon::Exclamation);
        w_.select(*fileEntry_);
        return false;
    }
    ok_->disable();
    importText_ = "Importerer rad:";
    rvint::BatchedWrites writes(Objkladd.table(), kRowsPerBatch);
    for (long row = startRow_; row < startRow_ + count_; ++row) {
        counter_ = row;
        w_.display();
        importRow(book, row, writes);
    }
    writes.flush();
    remember();
    tellFailedWrites(writes.failed());
    return true;
}

void WorkbookImport::run() {
    if (!mayImport()) return;
    rvint::TableUse use{Objkladd, Objekt_Vis};
    if (!use.ok()) return;
    declare();
    auto& buttons = w_.group("").sideBySide();
    auto& previous = buttons.button("Forrige &oppsett");
    auto& browse = buttons.button("...");
    ok_ = &buttons.button("OK").isDefault();
    auto& cancel = buttons.button("Avbryt");
    w_.open();
    for (const rv::ui::Event& e : w_.events()) {
        if (e.accepted(previous)) {
            recall();
        } else if (e.accepted(browse)) {
            if (auto chosen = rvforms::chooseFileOrFolder(file_, "Excelfiler|*.XLSX", false, "Velg mappe")) file_ = *chosen;
        } else if (e.accepted(*ok_)) {
            if (checked() && import()) w_.close();
        } else if (e.accepted(cancel)) {
            w_.close();
        }
    }
}

}  // namespace

void IMPOBJEXCELWIN() {
    WorkbookImport w;
    w.run();
}

}  // namespace rvobjects
