// "Import objekter": the dialog that reads a line file in one of four formats, and the four
// imports: the register's own format straight into the register or into the draft, the InfoEasy
// name file into the register, the DNV file into the draft. Each runs over the file under the
// progress window (runLineImport); new records get ids no record holds (addWithFreshId), and the
// writes that still fail are told once at the end.

#include <string>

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
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;

namespace {

constexpr int kLinesPerBatch = 100;

MatchValues valuesOfLine(std::string_view line) {
    return {lineNumber(linePart(line, 2, 13)), std::string(linePart(line, 393, 9)), std::string(linePart(line, 402, 11)),
            std::string(linePart(line, 469, 20)), std::string(linePart(line, 489, 20))};
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

using rv::clipped;

template <int N>
void upper(rv::String<N>& field) {
    rv::upperAnsiInPlace(field.data(), N);
}

}  // namespace

bool IMP_STD_OBJ(bool oem) {
    if (!mayImport()) return true;
    if (!rvint::openUserFile(EXTFil.table(), rvint::FileUse::Read)) return false;
    rvint::TableUse use{EXTFil, Objekt};
    if (!use.ok()) return true;
    rv::storage::Table& t = Objekt.table();
    rvint::BatchedWrites writes(t, kLinesPerBatch);
    runLineImport(writes, oem, [&](std::string_view line) {
        const Matched m = matchAll(t, OBJ, {MatchKey::Nr, MatchKey::OrgNr, MatchKey::PersNr, MatchKey::Ref1, MatchKey::Ref2},
                                   valuesOfLine(line));
        if (m.conflicting) return;  // the line's numbers belong to different objects
        if (!readFound(t, OBJ, m.id)) return writes.lost();  // gone meanwhile
        const Objekt_Fields before = OBJ;  // as stored: only what the line changes is written
        fromObjectLine(OBJ, line);
        if (m.id) writes.putChanged(&before);
        else writes.add(Objekt_Fields::IDKey, [] { OBJ.ID = rvforms::newGuid(); });
    });
    return true;
}

bool IMP_KLADD_OBJ(bool oem) {
    if (!mayImport()) return true;
    if (!rvint::openUserFile(EXTFil.table(), rvint::FileUse::Read)) return false;
    rvint::TableUse use{EXTFil, Objkladd, Objekt_Vis};
    if (!use.ok()) return true;
    rv::storage::Table& t = Objkladd.table();
    rvint::BatchedWrites writes(t, kLinesPerBatch);
    runLineImport(writes, oem, [&](std::string_view line) {
        const Matched m = matchAll(t, OIK, {MatchKey::Nr, MatchKey::OrgNr, MatchKey::PersNr, MatchKey::Ref1, MatchKey::Ref2},
                                   valuesOfLine(line));
        if (m.conflicting) return;
        if (!readFound(t, OIK, m.id)) return writes.lost();
        fromObjectLine(OIK, line);
        cleanDraftPhones();
        lookUpDraftLink({MatchKey::OrgNr, MatchKey::PersNr, MatchKey::Nr, MatchKey::Ref1, MatchKey::Ref2});
        if (m.id) writes.putWithFreshId(Objkladd_Fields::IDKey, [] { OIK.ID = rvforms::newGuid(); });
        else if (!OIK.NAVN.blank()) writes.add(Objkladd_Fields::IDKey, [] { OIK.ID = rvforms::newGuid(); });
    });
    return true;
}

bool IMP_EASY_OBJ(bool oem) {
    if (!mayImport()) return true;
    if (!rvint::openUserFile(EXTFil.table(), rvint::FileUse::Read)) return false;
    rvint::TableUse use{EXTFil, Objekt};
    if (!use.ok()) return true;
    rv::storage::Table& t = Objekt.table();
    rvint::BatchedWrites writes(t, kLinesPerBatch);
    runLineImport(writes, oem, [&](std::string_view line) {
        MatchValues v;
        v.orgNr = std::string(linePart(line, 345, 9));
        const auto id = firstHolding(t, OBJ, MatchKey::OrgNr, v);
        if (!readFound(t, OBJ, id)) return writes.lost();
        const Objekt_Fields before = OBJ;
        OBJ.SORT.setAnsi(linePart(line, 7, 10));
        OBJ.NAVN.setAnsi(linePart(line, 22, 30));
        OBJ.ATT.setAnsi(linePart(line, 52, 30));
        OBJ.ADR1.setAnsi(linePart(line, 82, 30));
        OBJ.ADR2.setAnsi(linePart(line, 112, 30));
        OBJ.POSTNR.setAnsi(linePart(line, 142, 6));
        OBJ.POSTSTED.setAnsi(linePart(line, 148, 23));
        OBJ.TLF.setAnsi(linePart(line, 194, 13));
        OBJ.FAX.setAnsi(linePart(line, 220, 13));
        OBJ.MOBTLF.setAnsi(linePart(line, 233, 13));
        OBJ.EPOST.setAnsi(linePart(line, 246, 50));
        OBJ.ORGNR.setAnsi(v.orgNr);
        upper(OBJ.SORT);
        const std::string country = clipped(rvlookup::keyValue(rvlookup::syskey::Default_OBJ_Landkode));
        if (!country.empty()) OBJ.LAN_KODE = country.substr(0, 3);
        if (id) writes.putChanged(&before);
        else writes.add(Objekt_Fields::IDKey, [] { OBJ.ID = rvforms::newGuid(); });
    });
    return true;
}

bool IMP_DNV_OBJ(bool oem) {
    if (!mayImport()) return true;
    if (!rvint::openUserFile(EXTFil.table(), rvint::FileUse::Read)) return false;
    rvint::TableUse use{EXTFil, Objkladd, Objekt_Vis};
    if (!use.ok()) return true;
    rv::storage::Table& t = Objkladd.table();
    rvint::BatchedWrites writes(t, kLinesPerBatch);
    runLineImport(writes, oem, [&](std::string_view line) {
        if (line.empty() || line[0] != '2') return;
        MatchValues v;
        v.ref1 = clipped(linePart(line, 441, 20));
        const auto id = firstHolding(t, OIK, MatchKey::Ref1, v);
        if (!readFound(t, OIK, id)) return writes.lost();
        const Objkladd_Fields before = OIK;
        OIK.REF1.setAnsi(v.ref1);
        OIK.NAVN.setAnsi(linePart(line, 23, 40));
        OIK.SORT.setAnsi(linePart(line, 64, 10));
        upper(OIK.SORT);
        OIK.ADR1.setAnsi(linePart(line, 75, 40));
        OIK.ADR2.setAnsi(linePart(line, 116, 40));
        OIK.ADR3.setAnsi(linePart(line, 157, 40));
        OIK.POSTSTED.setAnsi(linePart(line, 209, 35));
        upper(OIK.POSTSTED);
        OIK.LAN_KODE.setAnsi(linePart(line, 245, 3));
        OIK.ATT.setAnsi(linePart(line, 254, 40));
        OIK.TLF.setAnsi(linePart(line, 295, 20));
        OIK.FAX.setAnsi(linePart(line, 316, 20));
        OIK.MOBTLF.setAnsi(linePart(line, 337, 20));
        OIK.EPOST.setAnsi(linePart(line, 358, 60));
        const std::string country = clipped(OIK.LAN_KODE.ansi());
        const std::string code(linePart(line, 198, 10));
        if (country == "NO" || country == "NOR") OIK.POSTNR.setAnsi(code);
        else OIK.POSTNR.setAnsi((std::string(linePart(line, 245, 2)) + "-" + code).substr(0, 10));
        const std::string_view sex = linePart(line, 483, 1);
        if (sex == "F") OIK.PERSON = "K";
        else if (sex == "M") OIK.PERSON = "M";
        cleanDraftPhones();
        lookUpDraftLink({MatchKey::Ref1, MatchKey::OrgNr, MatchKey::PersNr, MatchKey::Nr, MatchKey::Ref2});
        if (id) writes.putChanged(&before);
        else writes.add(Objkladd_Fields::IDKey, [] { OIK.ID = rvforms::newGuid(); });
    });
    return true;
}

void IMPORTOBJWIN() {
    const std::string caller = GLO.TMP_S2.clip();
    GLO.TMP_S2 = "";
    if (!mayImport()) return;
    const bool toDraft = caller == "KL";
    std::string format = toDraft ? "K" : "S", oem = "1", file;
    rv::ui::Window w("Import objekter");
    if (toDraft) w.setTitle("Import objekter til kladd");
    auto& formats = w.option("Format", format);
    auto& standard = formats.choice("Standard", "S");
    auto& standardDraft = formats.choice("Standard til kladd", "K");
    auto& easy = formats.choice("InfoEasy navn", "E");
    auto& dnv = formats.choice("DNV til kladd", "D");
    if (toDraft) standard.disable(), easy.disable();
    else dnv.disable(), standardDraft.disable();
    auto& charset = w.option("Tegnsett fil", oem);
    charset.choice("ASCII (DOS)", "1");
    charset.choice("ANSI (Windows)", "0");
    auto& entry = w.field("Filnavn:", file, "@s150");
    auto& browse = w.button("...");
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(formats)) {
            // A character: gcc 12 at -O2 takes a literal's assignment here for an overlapping copy.
            if (format == "D") oem = '0';
        } else if (e.accepted(browse)) {
            if (auto chosen = rvforms::chooseFileOrFolder(file, "Alle|*.*|Tekstfiler|*.TXT", false, "Velg mappe")) file = *chosen;
        } else if (e.accepted(ok)) {
            // A blank name would leave the line file without a name to open.
            if (blank(file)) {
                w.select(entry);
                continue;
            }
            GLO.EXT_Filnavn = file;
            const bool fromOem = oem != "0";
            auto import = format == "K" ? IMP_KLADD_OBJ : format == "E" ? IMP_EASY_OBJ : format == "D" ? IMP_DNV_OBJ : IMP_STD_OBJ;
            if (!import(fromOem)) {  // told why: another name
                w.select(entry);
                continue;
            }
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvobjects
