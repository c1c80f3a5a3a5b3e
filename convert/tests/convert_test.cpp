// The conversion of an old data folder, on real SQLite folders written through the old layouts:
// the copy against golden version 3 tables, the clean-up and keep rules, the log, and a failure at
// each step leaving the folder as it was; the backup's check, the restore, and the refusals. The
// conversion and the restore killed at every step of their writes, and the swap of the database.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "convert/backup.h"
#include "convert/plan.h"
#include "convert/run.h"
#include "convert/values.h"
#include "data/dictionary/version25.h"
#include "runtime/base/faults.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tablecopy.h"
#include "runtime/storage/testing/stored_rows.h"
#include "runtime/storage/tests/test_tables.h"
#include "rvdb/dictionary.h"
#include "rvdb25/tables.h"

namespace {

namespace fs = std::filesystem;
namespace st = rv::storage;
namespace stt = rv::storage::testing;
using rv::Dec;

// A table of one definition written under a disk name of the folder while this lives.
class Writing {
public:
    Writing(const st::TableRef& ref, const std::string& folder, const std::string& name) : t_(ref.table()) {
        t_.close();
        t_.nameAs(folder + "/" + name);
        EXPECT_EQ(t_.create(), 0) << name;
        EXPECT_EQ(t_.open(), 0) << name;
        t_.clearRecord();
    }
    ~Writing() {
        t_.close();
        t_.nameAs({});
    }
    void add() {
        EXPECT_EQ(t_.add(), 0) << t_.diskName() << " " << rv::errorText();
        t_.clearRecord();
    }
    st::Table& table() { return t_; }

private:
    st::Table& t_;
};

// Every table of the folder with its rows and checksum; the storage's own record of pending file
// steps is not one of the office's tables.
std::map<std::string, st::TableSum> sums(const std::string& folder) {
    std::map<std::string, st::TableSum> out;
    st::Database* db = st::Database::forFolder(folder, false);
    for (const std::string& t : st::storedTables(*db)) {
        if (t == "RV$PENDINGFILES") continue;
        st::TableDef def;
        EXPECT_TRUE(st::storedDefinition(*db, t, def));
        EXPECT_EQ(st::sumTable(*db, t, def, out[t]), 0);
    }
    return out;
}

st::TableSum sumOf(const std::string& folder, const std::string& table) {
    st::Database* db = st::Database::forFolder(folder, false);
    st::TableDef def;
    st::TableSum sum;
    EXPECT_TRUE(st::storedDefinition(*db, table, def)) << table;
    EXPECT_EQ(st::sumTable(*db, table, def, sum), 0);
    return sum;
}

int versionOf(const std::string& folder) {
    int v = 0;
    EXPECT_EQ(st::folderVersion(folder, v), 0);
    return v;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder's INI files by name, with what each holds.
std::map<std::string, std::string> iniFilesOf(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && (e.path().extension() == ".INI" || e.path().extension() == ".ini"))
            out[e.path().filename().string()] = contentsOf(e.path());
    return out;
}

// The files of the folder whose names begin with `prefix` and end with `suffix`.
std::vector<fs::path> filesNamed(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix)) out.push_back(e.path());
    }
    return out;
}

// What no run may leave behind: a replacement's temporary file, a scratch folder of a run, a
// temporary file of libzip's beside an archive.
std::vector<std::string> leftoversIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const bool zipTemporary = name.starts_with("backup25_") && !name.ends_with(".zip");
        if (name.find(".~") != std::string::npos || name.starts_with(".dataconv3-") || zipTemporary) out.push_back(name);
    }
    return out;
}

// An archive that opens, holds the database and reads back with every CRC right.
bool wholeArchive(const fs::path& path) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) return false;
    bool whole = zip_name_locate(z, "revikon.db", 0) >= 0;
    for (zip_int64_t i = 0; whole && i < zip_get_num_entries(z, 0); ++i) {
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        char buffer[1 << 14];
        zip_int64_t n = 0;
        while (f && (n = zip_fread(f, buffer, sizeof buffer)) > 0) {
        }
        whole = f && n == 0;
        if (f) zip_fclose(f);
    }
    zip_discard(z);
    return whole;
}

// SQLite's check of the folder's database file (on the server the folder has none).
bool soundDatabase(const std::string& folder) {
    st::closeThreadStorage();
    if (stt::onPostgres()) return true;
    std::string problem;
    const bool sound = st::checkDatabaseFile(folder + "/revikon.db", problem) == 0;
    EXPECT_TRUE(sound) << problem;
    return sound;
}

using stt::killedAt;

const st::TableDef& workTableDef() {
    static st::TableDef def = [] {
        st::TableDef d = st::TableBuilder("WORKTABLE", "WRK").diskName("WORKTABLE").field("NR", st::FieldType::Long).build();
        st::registerTable(d);
        return d;
    }();
    return def;
}
const st::TableDef& defOfWork() { return workTableDef(); }
constexpr st::TableRef kWork{&defOfWork};

class Convert : public ::testing::Test {
protected:
    void SetUp() override {
        makeOldFolder(data.path());
        std::filesystem::create_directories(golden);
        ASSERT_NE(st::Database::forFolder(golden, true), nullptr);
    }

    // The old folder of the fixture, written into `at` (made when missing), which becomes the folder.
    void makeOldFolder(const std::string& at) {
        folder = at;
        fs::create_directories(folder);
        ASSERT_EQ(st::Database::forFolder(folder, true) != nullptr, true);
        writeOldFolder();
        ASSERT_EQ(rvconvert::markOldFolder(folder), 0);
        std::ofstream(folder + "/RVSYSTEM.INI") << "[Default]\nUseSQL=\n";
    }

    void writeOldFolder() {
        using namespace rvdb25;
        {
            Writing t(TRAKART25, folder, "TRAKART");
            TRA25.ID = 5, TRA25.TRAOPPDRAG = " 1001", TRA25.TRAANSATTNR = 12, TRA25.TRADATO = Dec(80123);
            TRA25.TRATIMER = 1.255, TRA25.TRASATS = 950.0, TRA25.TRATXT = "Revisjon", TRA25.TRAKLAR = "J";
            t.add();
            TRA25.ID = 6, TRA25.TRAOPPDRAG = "1002", TRA25.TRAANSATTNR = 12, TRA25.TRADATO = Dec(80124);
            TRA25.TRATIMER = 2.5, TRA25.TRASATS = 950.125;
            t.add();
        }
        {
            Writing t(HistFakt25, folder, "HISTFAKT");
            for (int i = 0; i < 3; ++i) {
                HIS25.JOURNALNR = Dec(7), HIS25.FAKTURANR = Dec(100 + i), HIS25.KUNDENAVN = "Berg AS";
                t.add();
            }
        }
        {
            Writing t(KUNKART25, folder, "KUNKART");
            KUN25.KUNDENUMMER = 0, KUN25.KUNDENAVN = "Uten nummer";
            t.add();
            KUN25.KUNDENUMMER = 1, KUN25.KUNDENAVN = "Berg AS", KUN25.WEB = "www.berg.no", KUN25.OBJ_ID = 44;
            KUN25.KUNKOMM.set("God kunde   ");
            t.add();
        }
        {
            Writing t(Kaku25, folder, "KAKU");
            for (const char* k : {"Revisjon", "REVISJON", "Regnskap"}) {
                KAK25.KATEGORI = k;
                t.add();
            }
        }
        {
            Writing t(BRUDDTXT25, folder, "BRUDDTXT");
            BRU25.BRNR = 0, BRU25.BRUTEKST = "Uten nummer";
            t.add();
            BRU25.BRNR = 3, BRU25.BRUTEKST = "Revisjon";
            t.add();
        }
        {
            Writing t(TRANTEXT25, folder, "TRANTEXT");
            TTX25.TRAID = 5, TTX25.TEKST = "Første";
            t.add();
            TTX25.TRAID = 5, TTX25.TEKST = "Andre";
            t.add();
        }
        {
            Writing t(DOKFIL25, folder, "DOKFIL");
            DOK25.TELLER = 17, DOK25.MAL = "brev.dot", DOK25.FILNAVN = "brev1.doc", DOK25.M_OBJ_ID = 9;
            t.add();
        }
        {
            Writing t(Kontakt25, folder, "KONTAKT");
            KON25.ID = 4, KON25.KUNDENUMMER = 1, KON25.NAVN = "Kari", KON25.STILLKODE = 2;
            t.add();
        }
        {
            Writing t(AKONTO25, folder, "AKONTO");
            AKO25.ORDRE = Dec::fromUnits(1250, 2), AKO25.KUNDE = 1;
            t.add();
        }
        // Work tables of the removal's prefixes, and a table outside the conversion.
        for (const char* name : {"MQ12", "HODE5", "XREF", "KONTAKT2", "WPUB"}) {
            Writing t(kWork, folder, name);
            if (std::string(name) == "MQ12" || std::string(name) == "HODE5") t.add();
        }
        {
            Writing t(rvdb::LAND, folder, "LAND");
            rvdb::LAN.LANDKODE = "NO", rvdb::LAN.LANDBESKR = "Norge";
            t.add();
        }
    }

    // The golden version 3 tables the fixture converts to.
    void writeGolden() {
        using namespace rvdb;
        {
            Writing t(TRAKART, golden, "TRAKART");
            TRA.ID = 5, TRA.TRAOPPDRAG = Dec(1001), TRA.TRAANSATTNR = 12, TRA.TRADATO = 80123;
            TRA.TRATIMER = Dec::fromUnits(126, 2), TRA.TRASATS = Dec(950), TRA.TRATXT = "Revisjon";
            t.add();
            TRA.ID = 6, TRA.TRAOPPDRAG = Dec(1002), TRA.TRAANSATTNR = 12, TRA.TRADATO = 80124;
            TRA.TRATIMER = Dec::fromUnits(250, 2), TRA.TRASATS = Dec::fromUnits(95013, 2);
            t.add();
        }
        {
            Writing t(HistFakt, golden, "HISTFAKT");
            for (int i = 0; i < 3; ++i) {
                HIS.ID = Dec(i + 1), HIS.JOURNALNR = 7, HIS.FAKTURANR = 100 + i, HIS.KUNDENAVN = "Berg AS";
                t.add();
            }
        }
        {
            Writing t(KUNKART, golden, "KUNKART");
            KUN.KUNDENUMMER = 1, KUN.KUNDENAVN = "Berg AS", KUN.OBJ_ID = Dec(44);
            KUN.KUNKOMM.set("God kunde");
            t.add();
        }
        {
            Writing t(Kaku, golden, "KAKU");
            for (const char* k : {"Revisjon", "Regnskap"}) {
                KAK.KATEGORI = k;
                t.add();
            }
        }
        {
            Writing t(BRUDDTXT, golden, "BRUDDTXT");
            BRU.BRNR = 3, BRU.BRUTEKST = "Revisjon";
            t.add();
        }
        {
            Writing t(TRANTEXT, golden, "TRANTEXT");
            TTX.TRAID = 5, TTX.TEKST = "Første";
            t.add();
        }
        {
            Writing t(DOKFIL, golden, "DOKFIL");
            DOK.TELLER = Dec(17), DOK.FILNAVN = "brev1.doc", DOK.M_OBJ_ID = Dec(9);
            t.add();
        }
        {
            Writing t(Kontakt, golden, "KONTAKT");
            KON.ID = Dec(4), KON.KUNDENUMMER = 1, KON.NAVN = "Kari", KON.STILLKODE = 2;
            t.add();
        }
        {
            Writing t(AKONTO, golden, "AKONTO");
            AKO.ID = Dec(1), AKO.ORDRE = 13, AKO.KUNDE = 1;
            t.add();
        }
    }

    std::string log(const rvconvert::Outcome& out) { return contentsOf(out.log); }

    // The folder's files kept as they are now (its database, INI files, archives and logs), and
    // the folder put back to them: the start of each case of a kill.
    void keep() {
        st::closeThreadStorage();
        fs::create_directories(kept);
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) fs::copy_file(e.path(), kept / e.path().filename());
    }
    void putBack() {
        st::closeThreadStorage();
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path() != kept && e.path() != fs::path(golden)) fs::remove_all(e.path());
        for (const auto& e : fs::directory_iterator(kept)) fs::copy_file(e.path(), fs::path(folder) / e.path().filename());
    }

    stt::DataFolder data;
    std::string folder, golden = data.path() + "/golden";
    fs::path kept = data.path() + "/kept";
};

TEST_F(Convert, TheOldFolderBecomesTheGoldenTablesRowForRowAndKeyForKey) {
    writeGolden();
    std::vector<rvconvert::Removal> asked, unfinished;
    rvconvert::Steps steps;
    steps.confirmRemovals = [&](const std::vector<rvconvert::Removal>& r) { return asked = r, true; };
    steps.confirmUnfinished = [&](const std::vector<rvconvert::Removal>& r) { return unfinished = r, true; };
    const rvconvert::Outcome out = rvconvert::convertFolder(folder, steps);
    ASSERT_EQ(out.code, 0) << out.cause;
    EXPECT_EQ(versionOf(folder), st::kCurrentFolderVersion);
    for (const char* table : {"TRAKART", "HISTFAKT", "KUNKART", "KAKU", "BRUDDTXT", "TRANTEXT", "DOKFIL", "KONTAKT", "AKONTO"})
        EXPECT_EQ(sumOf(folder, table), sumOf(golden, table)) << table;
    // The removals were listed with their rows, the unfinished work asked for again.
    std::vector<std::string> names, again;
    for (const auto& r : asked) names.push_back(r.table + "=" + std::to_string(r.rows));
    for (const auto& r : unfinished) again.push_back(r.table);
    EXPECT_EQ(names, (std::vector<std::string>{"HODE5=1", "KONTAKT2=0", "MQ12=1", "WPUB=0", "XREF=0"}));
    EXPECT_EQ(again, (std::vector<std::string>{"HODE5", "MQ12"}));
    const auto after = sums(folder);
    EXPECT_FALSE(after.count("MQ12"));
    EXPECT_FALSE(after.count("TRAKART.25"));
    EXPECT_EQ(after.at("LAND").rows, 1);  // outside the conversion: as it was
    EXPECT_TRUE(after.count("ANSKART"));  // a missing old table gives an empty new one
    EXPECT_EQ(after.at("ANSKART").rows, 0);
    // The log: counts per table, every drop and loss.
    const std::string text = log(out);
    for (const char* line : {"TRAKART: lest 2, skrevet 2, utelatt 0", "TRAKART rad 1 felt TRATIMER: 1.255 ble 1.26",
                             "TRAKART rad 2 felt TRASATS: 950.125 ble 950.13", "KUNKART rad 1 utelatt: kundenummer 0",
                             "KAKU rad 2 utelatt: kategorien finnes fra før", "BRUDDTXT rad 1 utelatt: aktivitetsområde 0",
                             "TRANTEXT rad 2 utelatt: transaksjonen har tekst fra før", "AKONTO rad 1 felt ORDRE: 12.5 ble 13",
                             "Slettet MQ12 (1 rader)", "KAKU: lest 3, skrevet 2, utelatt 1"})
        EXPECT_NE(text.find(rv::utf8ToAnsi(line)), std::string::npos) << line << "\n" << text;
    EXPECT_TRUE(std::filesystem::exists(out.archive));
    EXPECT_EQ(std::filesystem::path(out.log).filename().string().rfind("dataconv3-", 0), 0u);
}

// A table the conversion does not touch comes into the converted database as it was: its columns,
// indexes and signature, its rows with their ids and versions, and the highest id it has given
// (a row deleted after it counts, so that no id is given again).
TEST_F(Convert, ATableOutsideTheConversionKeepsItsColumnsIndexesRowsAndIds) {
    {
        Writing t(rvdb::LAND, folder, "LAND");
        rvdb::LAN.LANDKODE = "SE", rvdb::LAN.LANDBESKR = "Sverige";
        t.add();
        rvdb::LAN.LANDKODE = "SE";
        ASSERT_EQ(t.table().get(0), 0);
        ASSERT_EQ(t.table().erase(), 0);
    }
    struct Shape {
        std::vector<std::string> columns, indexes;
        std::string layout, keys;
        int64_t lastId = 0;
        st::TableSum sum;
    };
    auto shapeOf = [&](const std::string& table) {
        st::closeThreadStorage();
        st::Database* db = st::Database::forFolder(folder, false);
        Shape s{db->columnsOf(table), db->indexesOf(table), {}, {}, db->lastRowId(table), sumOf(folder, table)};
        std::sort(s.indexes.begin(), s.indexes.end());
        st::TableDef def;
        EXPECT_TRUE(st::storedDefinition(*db, table, def));
        s.layout = def.layoutSignature(), s.keys = def.keySignature();
        return s;
    };
    const Shape before = shapeOf("LAND");
    EXPECT_EQ(before.lastId, 2);
    EXPECT_EQ(before.sum.rows, 1);
    EXPECT_FALSE(before.indexes.empty());
    const rvconvert::Outcome out = rvconvert::convertFolder(folder);
    ASSERT_EQ(out.code, 0) << out.cause;
    const Shape after = shapeOf("LAND");
    EXPECT_EQ(after.columns, before.columns);
    EXPECT_EQ(after.indexes, before.indexes);
    EXPECT_EQ(after.layout, before.layout);
    EXPECT_EQ(after.keys, before.keys);
    EXPECT_EQ(after.lastId, before.lastId);
    EXPECT_EQ(after.sum, before.sum);
}

// A table's counter counts every record it reads, one that the clean-up drops too, and is shown at
// every 11th record and once more at the end, so that it reaches the table's total; each dropped
// row is named in the log by its row number and its key.
TEST_F(Convert, TheCounterShowsEveryEleventhRecordAndTheLastAndADroppedRowNamesItsKey) {
    {
        Writing t(rvdb25::Stikart25, folder, "STIKART");
        for (int i = 1; i <= 25; ++i) {
            // Every fifth a keyword of the one before it in other letters: dropped.
            rvdb25::STK25.STIKKORD = i % 5 == 0 ? "ORD" + std::to_string(i - 1) : "ord" + std::to_string(i);
            t.add();
        }
    }
    std::vector<int64_t> shown;
    rvconvert::Steps steps;
    steps.progress = [&](const std::string& text, int64_t done, int64_t total) {
        if (text != "Konverterer STIKART") return;
        shown.push_back(done);
        EXPECT_EQ(total, 25);
    };
    const rvconvert::Outcome out = rvconvert::convertFolder(folder, steps);
    ASSERT_EQ(out.code, 0) << out.cause;
    EXPECT_EQ(shown, (std::vector<int64_t>{0, 11, 22, 25}));
    const std::string text = log(out);
    for (const char* line : {"STIKART rad 5 utelatt: stikkordet finnes fra før (STIKKORD \"ORD4\")",
                             "STIKART rad 25 utelatt: stikkordet finnes fra før (STIKKORD \"ORD24\")",
                             "KAKU rad 2 utelatt: kategorien finnes fra før (KATEGORI \"REVISJON\")",
                             "STIKART: lest 25, skrevet 20, utelatt 5"})
        EXPECT_NE(text.find(rv::utf8ToAnsi(line)), std::string::npos) << line << "\n" << text;
}

TEST_F(Convert, AFailureAtAnyStepLeavesEveryTableAsBefore) {
    struct Case {
        const char* point;
        int hit;
    };
    // An SQLite folder's database is built beside it ("storage.carry": its copy of a table outside
    // the conversion; "convert.part": a part's tables built on its thread, before their commit;
    // "storage.transfer": a part's table taken into the build; "storage.replace": the built
    // database synced, before its rename), a folder on a server converted in place, its old tables
    // renamed X.25 first ("convert.rename").
    for (const Case c : {Case{"convert.copy", 40}, Case{"convert.rename", 3}, Case{"convert.keys", 5}, Case{"convert.commit", 1},
                         Case{"convert.remove", 2}, Case{"storage.carry", 2}, Case{"convert.part", 2}, Case{"storage.transfer", 3},
                         Case{"storage.replace", 1}}) {
        SCOPED_TRACE(c.point);
        const std::string point = c.point;
        const bool inPlace = point == "convert.rename",
                   built = point == "storage.carry" || point == "convert.part" || point == "storage.transfer" || point == "storage.replace";
        if (stt::onPostgres() ? built : inPlace) continue;
        const auto before = sums(folder);
        rv::setFault(c.point, rv::FaultAction::Fail, c.hit);
        const rvconvert::Outcome out = rvconvert::convertFolder(folder);
        rv::clearFaults();
        EXPECT_NE(out.code, 0);
        EXPECT_FALSE(out.cause.empty());
        auto after = sums(folder);
        EXPECT_EQ(after, before);
        EXPECT_EQ(versionOf(folder), rvconvert::kOldVersion);
    }
    // And the folder still converts afterwards.
    EXPECT_EQ(rvconvert::convertFolder(folder).code, 0);
}

TEST_F(Convert, AProcessKilledInsideTheRunLeavesEveryTableAsBefore) {
    for (const char* point : {"convert.copy", "convert.commit"}) {
        SCOPED_TRACE(point);
        const auto before = sums(folder);
        const std::string where = folder;
        stt::Child child([where, point](stt::Child&) {
            rv::setFault(point, rv::FaultAction::Kill, std::string(point) == "convert.copy" ? 40 : 1);
            (void)rvconvert::convertFolder(where);
        });
        EXPECT_NE(child.wait(), 0);
        EXPECT_EQ(sums(folder), before);
        EXPECT_EQ(versionOf(folder), rvconvert::kOldVersion);
    }
    // The lease went with the process, and nothing it left stands in the way.
    EXPECT_EQ(rvconvert::convertFolder(folder).code, 0);
}

TEST_F(Convert, ACorruptedArchiveStopsTheRunBeforeAnyChange) {
    const auto before = sums(folder);
    rvconvert::Steps steps;
    steps.backup = [&](const std::string& file, int percent) {
        if (!file.empty() || percent != 100) return;
        // The archive is written: damage the snapshot's bytes before it is read back.
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".zip") {
                std::fstream f(e.path(), std::ios::in | std::ios::out | std::ios::binary);
                f.seekp(200);
                f.write("XXXXXXXXXXXXXXXX", 16);
            }
    };
    bool asked = false;
    steps.confirmRemovals = [&](const auto&) { return asked = true; };
    const rvconvert::Outcome out = rvconvert::convertFolder(folder, steps);
    EXPECT_NE(out.code, 0);
    EXPECT_NE(out.cause.find("Sikkerhetskopien"), std::string::npos) << out.cause;
    EXPECT_FALSE(asked);
    EXPECT_EQ(sums(folder), before);
}

TEST_F(Convert, TheRestorePutsTheFolderBackAndAConvertedFolderIsRefused) {
    const auto before = sums(folder);
    const rvconvert::Outcome out = rvconvert::convertFolder(folder);
    ASSERT_EQ(out.code, 0) << out.cause;
    const rvconvert::Outcome again = rvconvert::convertFolder(folder);
    EXPECT_NE(again.code, 0);
    EXPECT_EQ(again.cause, "Datamappen " + folder + " er allerede konvertert til versjon 3");
    if (stt::onPostgres()) GTEST_SKIP() << "the restore puts the archive's SQLite database in place of the folder's file";
    std::string why;
    ASSERT_EQ(rvconvert::restoreFolder(folder, out.archive, why), 0) << why;
    EXPECT_EQ(versionOf(folder), rvconvert::kOldVersion);
    EXPECT_EQ(sums(folder), before);
}

// The restore killed at every step of its INI writes, its swap and their carrying out, then the
// start and the restore again, or the restore again at once: the converted database with the
// converted folder's INI files, or the archive's database with the archive's INI files (one the
// archive lacks removed), never a mix and never a part of an INI file; after the start that follows
// the swap, and after the restore again, nothing of the killed run is left.
TEST_F(Convert, ARestoreKilledAnywhereLeavesTheConvertedFolderOrTheArchiveWhole) {
    if (stt::onPostgres()) GTEST_SKIP() << "the restore puts the archive's SQLite database in place of the folder's file";
    std::ofstream(folder + "/RV12.INI", std::ios::binary) << "[Bruker]\r\nNavn=Kari\r\n";
    std::ofstream(folder + "/KOPIER.INI", std::ios::binary) << "[overfor]\r\nXPosit=10\r\n";
    const auto archivedSums = sums(folder);
    const auto archivedInis = iniFilesOf(folder);
    const rvconvert::Outcome out = rvconvert::convertFolder(folder);
    ASSERT_EQ(out.code, 0) << out.cause;
    // Since the backup one INI file changed, one went and one came.
    std::ofstream(folder + "/RV12.INI", std::ios::binary) << "[Bruker]\r\nNavn=Kari Nordmann\r\nSist=20240101\r\n";
    fs::remove(folder + "/KOPIER.INI");
    std::ofstream(folder + "/RV30.INI", std::ios::binary) << "[Bruker]\r\nNavn=Ola\r\n";
    const auto convertedSums = sums(folder);
    const auto convertedInis = iniFilesOf(folder);
    keep();
    // The folder as one or the other, whole: true when it is the archive's.
    auto restored = [&] {
        st::closeThreadStorage();
        const bool back = versionOf(folder) == rvconvert::kOldVersion;
        EXPECT_EQ(sums(folder), back ? archivedSums : convertedSums);
        EXPECT_EQ(iniFilesOf(folder), back ? archivedInis : convertedInis);
        soundDatabase(folder);
        return back;
    };
    struct Point {
        const char* name;
        int hits;
    };
    // The archive holds three INI files: three writes, then two removals (RV30.INI and the scratch
    // folder); the second commit is the first step's carrying out.
    const Point points[] = {{"export.write", 3},   {"export.sync", 3},     {"export.row", 3},      {"steps.row", 2},
                            {"restore.commit", 1}, {"storage.committed", 2}, {"restore.swap", 1}, {"storage.replace", 1},
                            {"restore.swapped", 1}, {"export.install", 3}, {"steps.remove", 2},   {"export.carried", 5}};
    for (const Point& p : points) {
        for (int hit = 1; hit <= p.hits; ++hit) {
            for (const bool byStart : {true, false}) {
                SCOPED_TRACE(std::string(p.name) + " #" + std::to_string(hit) + (byStart ? ", then the start" : ", then the restore"));
                putBack();
                ASSERT_TRUE(killedAt(p.name, hit, [&] {
                    std::string why;
                    (void)rvconvert::restoreFolder(folder, out.archive, why);
                }));
                if (byStart) {
                    EXPECT_EQ(st::finishPendingWrites(folder), 0);
                    if (restored()) {
                        EXPECT_EQ(leftoversIn(folder), std::vector<std::string>{});
                    }
                    EXPECT_EQ(st::pendingFileSteps(folder), 0);
                }
                std::string why;
                ASSERT_EQ(rvconvert::restoreFolder(folder, out.archive, why), 0) << why;
                EXPECT_TRUE(restored());
                EXPECT_EQ(st::pendingFileSteps(folder), 0);
                EXPECT_EQ(leftoversIn(folder), std::vector<std::string>{});
            }
        }
    }
}

// The conversion killed at every step from its archive to its log, then the start and, when it had
// not converted, the run again: the old folder as it was without a log, or the converted one with
// its whole log; every archive left is whole, and nothing of the killed run stays.
TEST_F(Convert, AConversionKilledAnywhereLeavesTheOldFolderOrTheConvertedOneWithItsLog) {
    const auto before = sums(folder);
    // A clean run's log, but for the line that names its archive.
    auto withoutArchive = [](std::string log) { return log.substr(log.find('\n') + 1); };
    const rvconvert::Outcome clean = rvconvert::convertFolder(folder);
    ASSERT_EQ(clean.code, 0) << clean.cause;
    const std::string cleanLog = withoutArchive(log(clean));
    auto converted = [&] {
        st::closeThreadStorage();
        const bool done = versionOf(folder) == st::kCurrentFolderVersion;
        if (!done) {
            EXPECT_EQ(sums(folder), before);
        }
        const auto logs = filesNamed(folder, "dataconv3-", ".log");
        EXPECT_EQ(logs.size(), done ? 1u : 0u);
        if (done && logs.size() == 1) {
            EXPECT_EQ(withoutArchive(contentsOf(logs[0])), cleanLog);
        }
        for (const fs::path& a : filesNamed(folder, "backup25_", ".zip")) EXPECT_TRUE(wholeArchive(a)) << a;
        soundDatabase(folder);
        return done;
    };
    struct Point {
        const char* name;
        int hit;
        bool built = false;  // a step of an SQLite folder's built database and its rename
    };
    // "zip": inside libzip's writing of the archive, as its progress is told (on the backup's
    // thread, beside the build of an SQLite folder's database). "storage.carry": the build's copy of
    // a table outside the conversion; "convert.copy": inside the build or a part;
    // "convert.part": a part's tables built, before their commit; "storage.transfer": a part's
    // table taken into the build; "storage.committed": a commit done; "storage.replace": the built file synced, before its
    // rename; "convert.replaced": right after the rename, the log not yet in place.
    const Point points[] = {{"zip", 1},         {"convert.archive", 1}, {"storage.carry", 2, true}, {"convert.copy", 40},
                            {"convert.part", 2, true}, {"storage.transfer", 3, true}, {"export.write", 1},
                            {"export.sync", 1}, {"export.row", 1},      {"convert.commit", 1},    {"storage.committed", 1},
                            {"storage.replace", 1, true}, {"convert.replaced", 1, true}, {"export.install", 1}, {"export.carried", 1}};
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        if (p.built && stt::onPostgres()) continue;
        // Each kill on an old folder of its own (on the server a schema of its own, which no copy
        // of the folder's files would bring back).
        makeOldFolder(data.path() + "/" + p.name);
        const bool inZip = std::string(p.name) == "zip";
        ASSERT_TRUE(killedAt(p.name, p.hit, [&] {
            rvconvert::Steps steps;
            steps.backup = [&](const std::string&, int percent) {
                if (inZip && percent > 0 && percent < 100) ::kill(::getpid(), SIGKILL);
            };
            (void)rvconvert::convertFolder(folder, steps);
        }));
        EXPECT_EQ(st::finishPendingWrites(folder), 0);
        if (!converted()) {
            const rvconvert::Outcome again = rvconvert::convertFolder(folder);
            ASSERT_EQ(again.code, 0) << again.cause;
            EXPECT_TRUE(converted());
        }
        EXPECT_EQ(st::pendingFileSteps(folder), 0);
        EXPECT_EQ(leftoversIn(folder), std::vector<std::string>{});
    }
}

// The archive holds an SQLite database: a folder whose RVSYSTEM.INI names a server is refused with
// nothing changed.
TEST_F(Convert, TheRestoreRefusesAFolderOnAServer) {
    const rvconvert::Outcome out = rvconvert::convertFolder(folder);
    ASSERT_EQ(out.code, 0) << out.cause;
    const std::string server = "[Revikon Database]\nEngine=PostgreSQL\nHost=db.kontor\n";
    std::ofstream(folder + "/RVSYSTEM.INI", std::ios::binary) << server;
    std::string why;
    EXPECT_EQ(rvconvert::restoreBackup(folder, out.archive, why), rv::err::UnsupportedDriverFunction);
    EXPECT_EQ(why, "Sikkerhetskopien kan bare legges tilbake i en datamappe med SQLite-database");
    EXPECT_EQ(contentsOf(folder + "/RVSYSTEM.INI"), server);
    std::ofstream(folder + "/RVSYSTEM.INI") << "[Default]\nUseSQL=\n";
    EXPECT_EQ(versionOf(folder), st::kCurrentFolderVersion);
    EXPECT_EQ(leftoversIn(folder), std::vector<std::string>{});
}

TEST_F(Convert, ASecondProcessHoldingTheLeaseRefusesTheRun) {
    const std::string where = folder;
    stt::Child child([where](stt::Child& c) {
        c.signalParent(st::takeLease(where, rvconvert::kLease) == 0 ? 'y' : 'n');
        c.waitForParent();
    });
    ASSERT_EQ(child.waitForChild(), 'y');
    const auto before = sums(folder);
    const rvconvert::Outcome out = rvconvert::convertFolder(folder);
    EXPECT_EQ(out.code, rv::err::RecordHeld);
    EXPECT_EQ(out.cause, "Datamappen er i bruk av et annet program; all bruk av Revikon må være avsluttet");
    EXPECT_EQ(sums(folder), before);
    child.signalChild();
}

TEST_F(Convert, ATableInTheCurrentLayoutIsRefusedByName) {
    struct Case {
        const st::TableRef* current;
        const char* name;
        int code;
    };
    // ARTKART's fields differ between the versions, OPPTYPE's keys alone.
    for (const Case c : {Case{&rvdb::ARTKART, "ARTKART", rv::err::InvalidRecordDeclaration}, Case{&rvdb::OPPTYPE, "OPPTYPE", rv::err::RebuildKeys}}) {
        SCOPED_TRACE(c.name);
        {
            Writing t(*c.current, folder, c.name);
            t.add();
        }
        const rvconvert::Outcome out = rvconvert::convertFolder(folder);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.cause, std::string("Tabellen ") + c.name + " er ikke lagret med oppsettet fra versjon 2.5");
        EXPECT_EQ(versionOf(folder), rvconvert::kOldVersion);
        c.current->table().nameAs(folder + "/" + c.name);
        EXPECT_EQ(c.current->table().removeFile(), 0);
        c.current->table().nameAs({});
    }
}

TEST_F(Convert, AValueWithoutAPlaceStopsTheRunNamingTableRowAndField) {
    struct Case {
        std::function<void()> write;
        std::string cause;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {[&] {
             Writing t(rvdb25::TRAKART25, folder, "TRAKART");
             t.table().set();
             ASSERT_EQ(t.table().next(), 0);
             rvdb25::TRA25.TRAOPPDRAG = "12A";
             ASSERT_EQ(t.table().put(), 0);
         },
         "TRAKART rad 1 felt TRAOPPDRAG: \"12A\" er ikke et tall",
         [&] {
             Writing t(rvdb25::TRAKART25, folder, "TRAKART");
             t.table().set();
             ASSERT_EQ(t.table().next(), 0);
             rvdb25::TRA25.TRAOPPDRAG = "1001";
             ASSERT_EQ(t.table().put(), 0);
         }},
        {[&] {
             Writing t(rvdb25::TRANTEXT25, folder, "TRANTEXT");
             rvdb25::TTX25.TRAID = 3000000000u, rvdb25::TTX25.TEKST = "Stor";
             t.add();
         },
         "TRANTEXT rad 3 felt TRAID: 3000000000 har ikke plass i feltet",
         [&] {
             Writing t(rvdb25::TRANTEXT25, folder, "TRANTEXT");
             rvdb25::TTX25.TRAID = 3000000000u;
             ASSERT_EQ(t.table().get(rvdb25::TRANTEXT25_Fields::TRAID_KEY), 0);
             ASSERT_EQ(t.table().erase(), 0);
         }},
        {[&] {
             Writing t(rvdb25::Opplysn25, folder, "OPPLYSN");
             rvdb25::OPL25.NR = "1";
             t.add();
             rvdb25::OPL25.NR = "1";
             t.add();
         },
         "OPPLYSN rad 2: nøkkelen OPL:Nr_Key har verdien fra før", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        c.write();
        const auto before = sums(folder);
        const rvconvert::Outcome out = rvconvert::convertFolder(folder);
        EXPECT_NE(out.code, 0);
        EXPECT_EQ(out.cause, c.cause);
        EXPECT_EQ(sums(folder), before);
        EXPECT_NE(log(out).find(rv::utf8ToAnsi(c.cause)), std::string::npos);
        c.undo();
    }
}

// The copy of a table in one statement (Table::addCarried) against the same rows carried one by
// one (carryField, add) as the conversion's row path does: every column of every row the same,
// with the type the engine keeps it as, the keys too; and a row that would not carry exactly
// leaves the rows to the caller with nothing written.
class BulkCopy : public ::testing::Test {
protected:
    void SetUp() override {
        for (const rvdb25::PairSpec& p : rvdb25::pairSpecs())
            if (std::string(p.current) == "TRAKART")
                for (int i = 0; i < p.matchCount; ++i) matches.push_back(rvdb25::fieldMatches()[p.firstMatch + i]);
        ASSERT_FALSE(matches.empty());
        ASSERT_NE(st::Database::forFolder(data.path(), true), nullptr);
    }
    void TearDown() override {
        for (const st::TableRef* t : {&rvdb25::TRAKART25, &rvdb::TRAKART}) {
            t->table().close();
            t->table().nameAs({});
        }
    }

    // The old table's rows: `last` after the rows every carry takes.
    void writeOld(const std::function<void()>& last = {}) {
        using rvdb25::TRA25;
        Writing t(rvdb25::TRAKART25, data.path(), "TRAKART.25");
        struct Row {
            uint32_t id;
            const char *assignment, *text;
            int16_t employee;
            int64_t date, invoice;
            double hours, rate;
        };
        const Row rows[] = {
            {0, "", "", 0, 0, 0, 0.0, -0.0},
            {2147483647, "  0000123 ", "Ærlig øl på å é", 32767, 999999999, 9999999, 9999999.99, -1234567.5},
            {7, "9999999999", "  blanks first", -32768, -999999999, -9999999, 0.1, 950.13},
            {8, " 1001", "Revisjon    ", 12, 80123, 0, -7.25, 1e6},
            {9, "42", "Revisjon", 12, 80123, 5, 1.5, 0.01},  // the same keys as the row before
        };
        for (const Row& r : rows) {
            TRA25.ID = r.id, TRA25.TRAOPPDRAG = r.assignment, TRA25.TRATXT = r.text, TRA25.TRAANSATTNR = r.employee;
            TRA25.TRADATO = Dec(r.date), TRA25.TRAFANR = Dec(r.invoice), TRA25.TRATIMER = r.hours, TRA25.TRASATS = r.rate;
            TRA25.TRAKLAR = "J", TRA25.TRABELOP = Dec::fromUnits(-123456789, 2), TRA25.TRAKAT = "V";
            t.add();
        }
        if (last) {
            last();
            t.add();
        }
    }

    // The new table `name` made, its rows from the old table one by one or in one statement; the
    // rows as stored, or nothing when the copy in one statement left them to the caller.
    std::vector<std::string> copied(const std::string& name, bool bulk) {
        st::Table& old = rvdb25::TRAKART25.table();
        old.close();
        old.nameAs(data.path() + "/TRAKART.25");
        EXPECT_EQ(old.open(), 0);
        st::Table& to = rvdb::TRAKART.table();
        to.close();
        to.nameAs(data.path() + "/" + name);
        EXPECT_EQ(to.create(), 0);
        EXPECT_EQ(to.open(), 0);
        if (bulk) {
            std::vector<st::Table::CarriedField> fields;
            for (const rvdb25::FieldMatch& m : matches) fields.push_back({m.currentField, m.oldField});
            bool carried = false;
            EXPECT_EQ(to.addCarried(old, fields, -1, carried), 0) << rv::errorText();
            if (!carried) EXPECT_EQ(to.records(), 0);
        } else {
            old.set();
            std::string note;
            while (old.next() == 0) {
                to.clearRecord();
                for (const rvdb25::FieldMatch& m : matches)
                    EXPECT_EQ(rvconvert::carryField(old.def().fields[m.oldField], old.record(), to.def().fields[m.currentField], to.record(), note),
                              rvconvert::Carried::Same);
                EXPECT_EQ(to.add(), 0) << rv::errorText();
            }
        }
        old.close();
        to.close();
        return stt::storedRows(*st::Database::forFolder(data.path(), false), name);
    }

    stt::DataFolder data;
    std::vector<rvdb25::FieldMatch> matches;
};

TEST_F(BulkCopy, TheRowsInOneStatementAreTheRowsOneByOne) {
    writeOld();
    const std::vector<std::string> one = copied("TRAKART.ROWS", false), bulk = copied("TRAKART.BULK", true);
    ASSERT_EQ(bulk.size(), 5u);
    for (size_t i = 0; i < one.size() && i < bulk.size(); ++i) EXPECT_EQ(bulk[i], one[i]) << "row " << i + 1;
    // The keys are the table's own, its indexes made: a walk by a key finds the rows in its order.
    st::Table& to = rvdb::TRAKART.table();
    to.nameAs(data.path() + "/TRAKART.BULK");
    ASSERT_EQ(to.open(), 0);
    ASSERT_EQ(to.set(rvdb::TRAKART_Fields::DATO_KEY), 0);
    std::vector<int64_t> dates;
    while (to.next() == 0) dates.push_back(rvdb::TRA.TRADATO);
    EXPECT_EQ(dates, (std::vector<int64_t>{-999999999, 0, 80123, 80123, 999999999}));
}

// A source in another database is read only inside the transaction of a build it was attached to
// before (attachFolderToBuild), the rows then as in its own database; else refused, nothing written.
TEST_F(BulkCopy, ASourceOfAnotherDatabaseIsCarriedOnlyInsideABuildItIsAttachedTo) {
    if (stt::onPostgres()) GTEST_SKIP() << "a build is an SQLite database beside an SQLite folder's";
    writeOld();
    const std::vector<std::string> one = copied("TRAKART.ROWS", false);
    struct Case {
        const char* folder;
        bool build, inTransaction;
        int code;
    };
    for (const Case c : {Case{"plain", false, true, rv::err::TransactionRefused}, Case{"attached", true, false, rv::err::TransactionRefused},
                         Case{"built", true, true, 0}}) {
        SCOPED_TRACE(c.folder);
        const std::string folder = data.path() + "/" + c.folder;
        fs::create_directories(folder);
        st::setBuildFolder(folder, c.build);
        ASSERT_NE(st::Database::forFolder(folder, true), nullptr);
        if (c.build) {
            ASSERT_EQ(st::attachFolderToBuild(folder, data.path()), 0);
        }
        st::Table& old = rvdb25::TRAKART25.table();
        old.nameAs(data.path() + "/TRAKART.25");
        ASSERT_EQ(old.open(), 0);
        st::Table& to = rvdb::TRAKART.table();
        to.nameAs(folder + "/TRAKART");
        ASSERT_EQ(to.create(), 0);
        ASSERT_EQ(to.open(), 0);
        if (c.inTransaction) {
            ASSERT_EQ(st::beginFolderTransaction(folder, 1000, true), 0);
        }
        std::vector<st::Table::CarriedField> fields;
        for (const rvdb25::FieldMatch& m : matches) fields.push_back({m.currentField, m.oldField});
        bool carried = false;
        EXPECT_EQ(to.addCarried(old, fields, -1, carried), c.code);
        EXPECT_EQ(carried, c.code == 0);
        if (c.inTransaction) {
            ASSERT_EQ(st::commitTransaction(), 0);
        }
        old.close();
        to.close();
        const std::vector<std::string> rows = stt::storedRows(*st::Database::forFolder(folder, false), "TRAKART");
        EXPECT_EQ(rows, c.code == 0 ? one : std::vector<std::string>{});
        st::Database::closeFolder(folder);
        st::setBuildFolder(folder, false);
    }
}

TEST_F(BulkCopy, ARowThatDoesNotCarryExactlyLeavesTheRowsToTheCaller) {
    using rvdb25::TRA25;
    struct Case {
        const char* what;
        std::function<void()> last;
        const char* tooLong = nullptr;  // a kind of hours longer than its field, written afterwards by another program
    };
    const std::vector<Case> cases = {
        {"hours rounded", [] { TRA25.TRATIMER = 1.255; }},
        {"a REAL beside its decimal", [] { TRA25.TRASATS = std::nextafter(950.13, 1e9); }},
        {"no number", [] { TRA25.TRAOPPDRAG = "12A"; }},
        {"digits apart", [] { TRA25.TRAOPPDRAG = "1 2"; }},
        {"beyond the field", [] { TRA25.ID = 3000000000u; }},
        {"hours beyond the field", [] { TRA25.TRATIMER = 10000000.0; }},
        {"a text longer than its field", [] {}, "VV"},
    };
    for (const auto& [what, last, tooLong] : cases) {
        SCOPED_TRACE(what);
        writeOld([&] {
            TRA25.ID = 99, TRA25.TRAOPPDRAG = "1", TRA25.TRATIMER = 1.0, TRA25.TRASATS = 1.0;
            last();
        });
        if (tooLong) {
            rvdb25::TRAKART25.table().close();
            ASSERT_TRUE(stt::writtenByAnother(*st::Database::forFolder(data.path(), false), "TRAKART.25", "TRAKAT", tooLong, "ID", 99));
        }
        EXPECT_EQ(copied("TRAKART.BULK", true), std::vector<std::string>{});
        for (const std::string name : {"TRAKART.25", "TRAKART.BULK"}) {
            st::Table& t = name == "TRAKART.25" ? rvdb25::TRAKART25.table() : rvdb::TRAKART.table();
            t.close();
            t.nameAs(data.path() + "/" + name);
            EXPECT_EQ(t.removeFile(), 0);
            t.nameAs({});
        }
    }
}

// The swap of a database keeps every commit of the old one up to its rename: failed or killed just
// before it, with the last commits still in the old database's WAL (another connection holds the
// database open, so that no close checkpoints them), the folder has its database with all of them.
TEST(ReplaceDatabase, TheOldDatabaseKeepsEveryCommitUpToTheRename) {
    if (stt::onPostgres()) GTEST_SKIP() << "the swap renames an SQLite file over the folder's database file";
    stt::DataFolder data;
    const std::string folder = data.path(), other = data.path() + "/ny", snapshot = other + "/revikon.db";
    fs::create_directories(other);
    ASSERT_NE(st::Database::forFolder(other, true), nullptr);
    st::closeThreadStorage();
    int rows = 0;
    for (const rv::FaultAction action : {rv::FaultAction::Fail, rv::FaultAction::Kill}) {
        SCOPED_TRACE(action == rv::FaultAction::Kill ? "killed" : "failed");
        ++rows;
        stt::Child child([&](stt::Child&) {
            st::Table& t = st::threadTable(stt::customerDef());
            if (t.open() != 0 && (t.create() != 0 || t.open() != 0)) _exit(4);
            t.clearRecord();
            stt::rec<stt::Customer>(t).number = rows;
            if (t.add() != 0) _exit(4);
            t.close();
            auto reader = st::Database::openFile(folder, false);
            if (!reader || st::storedTables(*reader).empty()) _exit(4);
            rv::setFault("storage.replace", action);
            _exit(st::replaceDatabase(folder, snapshot) == 0 ? 0 : 3);
        });
        EXPECT_EQ(child.wait(), action == rv::FaultAction::Kill ? -1 : 3);
        EXPECT_TRUE(soundDatabase(folder));
        st::Table& t = st::threadTable(stt::customerDef());
        ASSERT_EQ(t.open(), 0);
        EXPECT_EQ(t.records(), rows);
        t.close();
        st::closeThreadStorage();
        EXPECT_TRUE(fs::exists(snapshot));
    }
    // Let through, the snapshot is the database.
    ASSERT_EQ(st::replaceDatabase(folder, snapshot), 0);
    EXPECT_FALSE(st::tableExists("KUNDE"));
    EXPECT_TRUE(soundDatabase(folder));
    EXPECT_FALSE(fs::exists(snapshot));
}

TEST(Plan, TheRemovalRuleGoesByPrefixNameAndTheThreeExceptions) {
    struct Case {
        const char* table;
        bool removed, unfinished;
    };
    for (const Case c : {Case{"KONTAKT", false, false}, Case{"UTVHODE", false, false}, Case{"UTVLINJE", false, false},
                         Case{"KONTAKT2", true, true}, Case{"XREF", true, false}, Case{"MQ12", true, true}, Case{"aq12", true, true},
                         Case{"MALFIL", false, false}, Case{"wpub", true, false}, Case{"HODE3", true, true}, Case{"LIN3", true, true},
                         Case{"KOPIHODE", true, false}, Case{"UTKAST", true, false}, Case{"ABCTMP", true, false},
                         Case{"JOURNAL_NET", true, false}, Case{"TRAKART", false, false}}) {
        EXPECT_EQ(rvconvert::removedByName(c.table), c.removed) << c.table;
        EXPECT_EQ(rvconvert::holdsUnfinishedWork(c.table), c.unfinished) << c.table;
    }
}

}  // namespace
