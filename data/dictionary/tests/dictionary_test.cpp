/*
 * Checks the generated dictionary from four sides: the counts and properties of its definitions,
 * the bytes of its type descriptors, the behaviour of tables, globals and record buffers at run
 * time, and the messages of the generator. The tables are exercised by writing a record and
 * reading it back through the storage layer, and one line file is also read as plain bytes. The
 * globals and record buffers outlive a single test, so values set in one can be seen by the next
 * in the same process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/storage/bytes.h"
#include "runtime/storage/database.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvdb {
namespace {

using rv::storage::Driver;
using rv::storage::FieldType;
using rv::storage::TableDef;

// Puts the lowest byte first: 0xAA 0x02 0x00 0x00 gives 682. The cast to unsigned char keeps a
// byte above 0x7F from being sign-extended into the higher bits. The caller must ensure that four
// bytes follow at, since the index is not checked.
uint32_t le32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Totals over the whole dictionary, so adding or dropping a table, memo or alias means changing
// the numbers here too.
TEST(Dictionary, HoldsEveryDefinitionWithItsDriverOwnerNameAndMemos) {
    ASSERT_EQ(definitionCount(), 206);
    std::map<Driver, int> drivers;
    int encrypted = 0, namedByGlobal = 0, memos = 0, withMemos = 0;
    std::set<std::string> aliasGroups;
    for (int i = 0; i < definitionCount(); ++i) {
        const TableDef& d = definition(i);
        ++drivers[d.driver];
        // An encrypted flag on a table of another driver is left out of the total.
        if (d.driver == Driver::TopSpeed && d.encrypted) ++encrypted;
        // Tests only whether a global is attached; its value is not read here.
        if (d.diskNameGlobal) ++namedByGlobal;
        memos += static_cast<int>(d.memos.size());
        withMemos += d.memos.empty() ? 0 : 1;
        if (!d.aliasOf.empty()) aliasGroups.insert(d.aliasOf);
        // The size built up from the fields must equal the length stated in the spec row of the
        // same index.
        EXPECT_EQ(d.recordSize, tableSpecs()[i].length) << d.label;
    }
    // The five driver counts add up to the 206 definitions: 181 + 19 + 2 + 3 + 1. A driver with no
    // table would read as 0 from the map and fail.
    EXPECT_EQ(drivers[Driver::TopSpeed], 181);
    EXPECT_EQ(drivers[Driver::Ascii], 19);
    EXPECT_EQ(drivers[Driver::Dos], 2);
    EXPECT_EQ(drivers[Driver::MsSql], 3);
    EXPECT_EQ(drivers[Driver::Odbc], 1);
    EXPECT_EQ(encrypted, 98);
    EXPECT_EQ(namedByGlobal, 55);
    EXPECT_EQ(memos, 56);
    EXPECT_EQ(withMemos, 34);
    EXPECT_EQ(aliasGroups.size(), 29u);

    const TableDef* ccn = findDefinition("CCNNG");
    ASSERT_NE(ccn, nullptr);
    EXPECT_EQ(ccn->owner, "company");
    // The path leads to no INI file, so the built-in defaults must come back.
    EXPECT_EQ(ownerPassword(ccn->owner, "/nonexistent/RVSYSTEM.INI"), "vbxw30418");
    EXPECT_EQ(ownerPassword(findDefinition("KUNKART")->owner, "/nonexistent/RVSYSTEM.INI"), "vbxw");
    EXPECT_EQ(findDefinition("Dummy")->owner, "GLO:DS_SQL");
    GLO.DSN_DBO = "Kunderegister";
    ASSERT_TRUE(findDefinition("DBOBJ")->ownerGlobal);
    EXPECT_EQ(findDefinition("DBOBJ")->ownerGlobal(), "Kunderegister");  // read when the table opens
    // Put back to blank so that the name does not linger for later tests in the process.
    GLO.DSN_DBO = "";
    // An index found in one of the two definitions can serve for the other only while their keys
    // stand in the same order.
    EXPECT_EQ(findDefinition("KopiHist")->keyIndex("Keu_FaktNr"), findDefinition("HistFakt")->keyIndex("Key_FaktNr"));
    EXPECT_EQ(findDefinition("EasyExp")->layoutSignature(), findDefinition("ComExp")->layoutSignature());
}

// A descriptor opens with 14 bytes: a two-byte mark, then the record size, the number of entries
// and the total length as 32-bit numbers. The entries follow, each ending in a zero-terminated
// name.
TEST(Dictionary, TypeDescriptorsHaveThePublishedForm) {
    std::string_view kun = typeDescriptor("KUNKART$TYPE$KUN:RECORD");
    ASSERT_GE(kun.size(), 14u);
    // The length is given because the literal holds a zero byte, where a plain conversion would
    // stop.
    EXPECT_EQ(kun.substr(0, 2), std::string_view("\x16\x00", 2));
    EXPECT_EQ(le32(kun, 2), 682u);
    EXPECT_EQ(le32(kun, 6), 46u);
    EXPECT_EQ(le32(kun, 10), 783u);
    EXPECT_EQ(kun.size(), 783u);
    EXPECT_EQ(kun.substr(14, 18), std::string_view("\x06\x02KUN:KUNDENUMMER\0", 18));
    // The second entry starts at 14 + 18 = 32. Its length bytes 0x20 0x28 mean (0x20 - 0x20) * 256
    // + 0x28 = 40 bytes.
    EXPECT_EQ(kun.substr(32, 18), std::string_view("\x12\x02\x20\x28KUN:KUNDENAVN\0", 18));
    // Three length bytes for a long string: 0xFD * 256 + 0xE8 = 65000.
    EXPECT_EQ(typeDescriptor("BinFil1$TYPE$BIN1:RECORD").substr(14, 5), std::string_view("\x12\x02\x40\xFD\xE8", 5));
    EXPECT_FALSE(typeDescriptor("TYPE$GLO:User").empty());
    EXPECT_FALSE(typeDescriptor("TYPE$GLO:Thread_QUE").empty());
    EXPECT_TRUE(typeDescriptor("NOSUCH$TYPE$X:RECORD").empty());

    // Every descriptor is consistent: entry sizes add up to the size, entries to the count.
    for (const Published& p : typeDescriptors()) {
        std::string_view b = p.bytes;
        size_t at = 14;
        uint32_t size = 0, count = 0;
        while (at < b.size()) {
            int type = static_cast<unsigned char>(b[at]), flags = static_cast<unsigned char>(b[at + 1]);
            at += 2;
            // Type codes whose size follows from the code alone, so no length bytes come after the
            // flags.
            static const std::map<int, int> fixed = {{1, 1}, {2, 2}, {3, 2}, {6, 4}, {7, 4}, {9, 8}};
            if (fixed.count(type)) {
                size += fixed.at(type);
            } else if (type == 10) {
                // The first of the two bytes is the packed size and counts towards the record; the
                // second is stepped over.
                size += static_cast<unsigned char>(b[at]);
                at += 2;
            } else {
                // The first byte tells how many bytes hold the length: below 0x20 it is the length
                // itself, below 0x40 one more byte follows, otherwise two more.
                unsigned c = static_cast<unsigned char>(b[at]);
                // The comma joins the sum and the step under one condition. The step comes last,
                // since the sum still reads bytes relative to the old position.
                if (c < 0x20) size += c, at += 1;
                else if (c < 0x40) size += (c - 0x20) * 256 + static_cast<unsigned char>(b[at + 1]), at += 2;
                else size += (c - 0x40) * 65536 + static_cast<unsigned char>(b[at + 1]) * 256 + static_cast<unsigned char>(b[at + 2]), at += 3;
            }
            // With this flag set, one more zero-terminated text stands before the name and has to
            // be skipped first.
            if (flags & 0x04) at = b.find('\0', at) + 1;
            at = b.find('\0', at) + 1;
            ++count;
        }
        // Landing exactly on the end shows that no entry was misread as longer or shorter than it
        // is.
        EXPECT_EQ(at, b.size()) << p.name;
        EXPECT_EQ(size, le32(b, 2)) << p.name;
        EXPECT_EQ(count, le32(b, 6)) << p.name;
        EXPECT_EQ(le32(b, 10), b.size()) << p.name;
    }
}

// The first half relies on earlier tests having left these globals blank.
TEST(Dictionary, GlobalsStartBlankAndRequestsArePerThread) {
    EXPECT_TRUE(GLO.Bekunde.blank());
    EXPECT_EQ(GLO.Bekunde.ansi(), std::string(10, ' '));
    EXPECT_EQ(GLO.SystemINI.length(), 0);
    EXPECT_EQ(GLO.LogAns, 0);
    EXPECT_TRUE(GLAN.F.ANSATTNAVN.blank());
    EXPECT_EQ(GLO.Thread_QUE.count(), 0);
    EXPECT_TRUE(GLO.User.BUD_TOTALACCESS.blank());

    GlobalRequest = 2;
    // The thread is joined at once, so the checks after it see its finished work and do not race
    // with it.
    std::thread([] {
        EXPECT_EQ(GlobalRequest, 0);
        GlobalRequest = 1;
        GLO.Thread_QUE.entry.TQUE_PROCEDURE = "MAILBOXWIN";
        GLO.Thread_QUE.add();
    }).join();
    EXPECT_EQ(GlobalRequest, 2);
    EXPECT_EQ(GLO.Thread_QUE.count(), 1);  // process-wide
    // The entry would otherwise stay in the process-wide queue after this test.
    GLO.Thread_QUE.clear();

    // Checked when the test is compiled: a changed field or stray padding in these groups stops
    // the build.
    static_assert(sizeof(GLAN.F) == 611);
    static_assert(sizeof(GLOP.F) == 2066);
}

using rv::storage::testing::DataFolder;

// Sets every field of a record to a value derived from `seed`, so that every key gets a value.
void fill(const TableDef& d, unsigned char* rec, int seed) {
    for (size_t i = 0; i < d.fields.size(); ++i) {
        const auto& f = d.fields[i];
        unsigned char* p = rec + f.offset;
        // Neighbouring fields get neighbouring values: seed 3 and field 2 give 23. A byte field
        // keeps only the low eight bits, so 1435 is stored as 155.
        int v = seed * 7 + static_cast<int>(i);
        switch (f.type) {
            case FieldType::Byte: *p = static_cast<unsigned char>(v); break;
            case FieldType::Short: *reinterpret_cast<rv::Short*>(p) = static_cast<int16_t>(v); break;
            case FieldType::UShort: *reinterpret_cast<rv::UShort*>(p) = static_cast<uint16_t>(v); break;
            case FieldType::Long: *reinterpret_cast<rv::Long*>(p) = v; break;
            case FieldType::ULong: *reinterpret_cast<rv::ULong*>(p) = static_cast<uint32_t>(v); break;
            // A half is exact in binary, so the value can be compared byte for byte after reading,
            // and a lost fraction would show.
            case FieldType::Real: *reinterpret_cast<rv::Real*>(p) = v + 0.5; break;
            case FieldType::Decimal:
                // The remainder is a single digit from 0 to 8, which keeps the value small for
                // fields with few digits.
                rv::detail::packDecimal(p, static_cast<int>(f.size), f.digits, f.places, rv::Dec(v % 9));
                break;
            case FieldType::String: {
                // A letter outside ASCII, so the keys are also tried with a byte above 0x7F.
                std::string s = "Ø" + std::to_string(v);
                std::string ansi = rv::utf8ToAnsi(s);
                // Blanks fill the rest of the field, and a text that is too long is cut: 23 in a
                // two-byte field leaves "Ø2".
                std::memset(p, ' ', f.size);
                std::memcpy(p, ansi.data(), std::min<size_t>(ansi.size(), f.size));
                break;
            }
            case FieldType::CString: {
                std::string ansi = rv::utf8ToAnsi("c" + std::to_string(v));
                std::memset(p, 0, f.size);
                // One byte less than the field is copied, so the last one stays zero and ends the
                // text.
                std::memcpy(p, ansi.data(), std::min<size_t>(ansi.size(), f.size - 1));
                break;
            }
        }
    }
}

// Takes the tables in dictionary order. An alias is expected to find a record already there, so
// its base has to come before it, and creating the alias must leave that record in place.
TEST(Dictionary, EveryKeyedTableCanBeCreatedWrittenReadAndWalked) {
    DataFolder folder;
    // The tables named by a global get a name first.
    GLO.MQ_Filename = "MQ12";
    GLO.AQ_Filename = "AQ12";
    GLO.CCN_Filename = "CCNNG";
    for (auto* g : {&GLO.HOD_Filename, &GLO.KONT_Filename, &GLO.IMP_Filename, &GLO.HJP_Filename, &GLO.HJP1_Filename,
                    &GLO.HJP2_Filename, &GLO.HJP3_Filename, &GLO.HJP4_Filename, &GLO.HJP5_Filename, &GLO.HJP6_Filename})
        *g = "";
    GLO.HOD_Filename = "HODE0007";
    GLO.LIN_Filename = "LIN0007";
    GLO.KONT_Filename = "KONT0007";
    GLO.TRD_Filename = "REF0007";
    GLO.TRJ_Filename = "TRJ0007";
    GLO.IMP_Filename = "IMP0007";
    GLO.HJP_Filename = "HJP0007";
    GLO.HJP1_Filename = "HJP10007";
    GLO.HJP2_Filename = "HJP20012";
    GLO.HJP3_Filename = "HJP30007";
    GLO.HJP4_Filename = "ImpK0007";
    GLO.HJP5_Filename = "HJP50012";
    GLO.HJP6_Filename = "HJP60012";
    GLO.HUT_Filename = "HUT12";
    GLO.TmpTilNavn = "TTIL121234.TMP";

    int keyed = 0;
    std::vector<unsigned char> expected;
    for (int i = 0; i < definitionCount(); ++i) {
        const TableDef& d = definition(i);
        if (d.driver != Driver::TopSpeed) continue;
        ++keyed;
        // The temporary tables that share these two globals have layouts of their own.
        GLO.OpenFileName = "OPEN_" + d.label;
        // A name made from the label gives each of them a file of its own.
        GLO.BinFil1Navn = "BIN_" + d.label;
        rv::storage::Table& t = rv::storage::threadTable(d);
        ASSERT_EQ(t.create(), 0) << d.label << ": " << rv::errorText();
        ASSERT_EQ(t.open(), 0) << d.label << ": " << rv::errorText();
        // A table whose shared file was already filled through another definition takes the other
        // branch, so no second record is added.
        if (d.aliasOf.empty() && t.records() == 0) {
            // Tables that share a name global share a disk table only when their layouts agree,
            // which the open above has checked.
            t.clearRecord();
            fill(d, t.record(), i);
            for (size_t m = 0; m < d.memos.size(); ++m) t.memo(static_cast<int>(m)) = "memo " + std::to_string(m);
            // Copied before the key loop, which clears and overwrites the record buffer.
            expected.assign(t.record(), t.record() + d.recordSize);
            ASSERT_EQ(t.add(), 0) << d.label << ": " << rv::errorText();
            // Walks the single record in the order of each key, then fetches it directly by the
            // same key.
            for (size_t k = 0; k < d.keys.size(); ++k) {
                t.clearRecord();
                ASSERT_EQ(t.set(static_cast<int>(k)), 0);
                ASSERT_EQ(t.next(), 0) << d.label << " key " << d.keys[k].name;
                EXPECT_EQ(std::memcmp(t.record(), expected.data(), d.recordSize), 0) << d.label << " key " << d.keys[k].name;
                // The table holds one record, so a second step must report the end.
                EXPECT_EQ(t.next(), rv::err::RecordNotAvailable);
                // The fetch searches by the key values in the buffer, so they are restored after
                // the step past the end.
                std::memcpy(t.record(), expected.data(), d.recordSize);
                EXPECT_EQ(t.get(static_cast<int>(k)), 0) << d.label << " key " << d.keys[k].name;
            }
        } else {
            ASSERT_EQ(t.set(), 0);
            EXPECT_EQ(t.next(), 0) << d.label;  // an alias reads its base table's record
        }
        t.close();
    }
    EXPECT_EQ(keyed, 181);
}

// The number fields of the export layouts are as long as their pictures, and a number assigned
// to the record's field is written as the picture shows it.
TEST(Dictionary, LineFileNumbersAreWrittenByTheirPictures) {
    int pictured = 0;
    for (int i = 0; i < definitionCount(); ++i) {
        const TableDef& d = definition(i);
        for (const auto& f : d.fields) {
            if (f.picture.empty()) continue;
            EXPECT_EQ(d.driver, Driver::Ascii) << d.label << ":" << f.name;
            EXPECT_TRUE(rv::storage::isPictureField(f)) << d.label << ":" << f.name;
            // A shorter or longer picture would not fill its column exactly and would break the
            // fixed offsets of the line.
            EXPECT_EQ(rv::pictureWidth(f.picture), static_cast<int>(f.size)) << d.label << ":" << f.name << " " << f.picture;
            ++pictured;
        }
    }
    // 43 fields in all.
    EXPECT_EQ(pictured, 2 * 16 + 2 + 4 + 5);  // ComExp1, EasyExp1, ulvasak, ulvatran, ulvaimp

    DataFolder folder;
    // Names the file on disk, so it must be set before the create.
    GLO.EKSPFILE = "eksport.txt";
    ASSERT_EQ(ComExp1.create(), 0);
    ASSERT_EQ(ComExp1.open(), 0);
    ASSERT_EQ(ComExp1.empty(), 0);
    ComExp1.clearRecord();
    COX2.SYV = "1";
    COX2.BUNKE = 12;
    COX2.DATO = rv::Dec(20240131);
    COX2.BELOP = rv::Dec::parse("-1234.5").value();
    // One decimal more than the picture shows, so the written 9.877 proves rounding; cutting off
    // would give 9.876.
    COX2.VALKURS = rv::Dec::parse("9.8765").value();
    COX2.TEKST = "Bøker";
    ASSERT_EQ(ComExp1.add(), 0);
    // Closed before the file is read as bytes, so that the line has reached the disk.
    ASSERT_EQ(ComExp1.close(), 0);

    // Binary mode keeps the carriage return that is checked below.
    std::ifstream in("eksport.txt", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TableDef& d = *findDefinition("ComExp1");
    // Slices by the record's offsets, which works because the file holds one line starting at byte
    // 0.
    auto at = [&](const char* name) {
        const auto& f = d.fields[d.fieldIndex(name)];
        return file.substr(f.offset, f.size);
    };
    EXPECT_EQ(at("SYV"), "1");
    EXPECT_EQ(at("BUNKE"), "   12");
    EXPECT_EQ(at("DATO"), "20240131");
    // Eight characters set to the right in a column of 14, with the second decimal filled in.
    EXPECT_EQ(at("BELOP"), "      -1234.50");
    EXPECT_EQ(at("VALKURS"), "   9.877");
    EXPECT_EQ(at("VALBELOP"), std::string(14, ' '));  // never assigned: blank
    const auto& tekst = d.fields[d.fieldIndex("TEKST")];
    EXPECT_EQ(file.substr(tekst.offset), "B\xF8ker\r\n");  // the last field set ends the line

    // Reads the line back: the text of each number must turn into the value assigned. VALKURS is
    // left out, as it was rounded when written.
    ASSERT_EQ(ComExp1.open(), 0);
    ASSERT_EQ(ComExp1.set(), 0);
    ASSERT_EQ(ComExp1.next(), 0);
    EXPECT_EQ(COX2.BELOP.number(), rv::Dec::parse("-1234.5").value());
    EXPECT_EQ(COX2.BUNKE.number(), rv::Dec(12));
    const auto& belop = d.fields[d.fieldIndex("BELOP")];
    // The same number taken straight from the record's bytes, without the named field.
    EXPECT_EQ(rv::storage::numberAt(belop, ComExp1->record() + belop.offset), rv::Dec::parse("-1234.5").value());
    ASSERT_EQ(ComExp1.close(), 0);
}

// The main thread's buffer must survive both another thread's reading and a change made through
// the alias.
TEST(Dictionary, BuffersAreNamedByPrefixAndKeptPerThread) {
    DataFolder folder;
    ASSERT_EQ(KUNKART.create(), 0);
    ASSERT_EQ(KUNKART.open(), 0);
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = 7;
    KUN.KUNDENAVN = "Bø Regnskap";
    KUN.KUNKOMM = "Fast kunde";
    ASSERT_EQ(KUNKART.add(), 0);

    std::thread([] {
        EXPECT_EQ(KUN.KUNDENUMMER, 0);  // this thread's own buffer
        // The thread opens the table for itself; the open in the main thread does not stand in for
        // it.
        ASSERT_EQ(KUNKART.open(), 0);
        KUN.KUNDENUMMER = 7;
        ASSERT_EQ(KUNKART.get(KUN.KUNDENR_KEY), 0);
        EXPECT_EQ(KUN.KUNDENAVN, "Bø Regnskap");
        EXPECT_EQ(std::string(KUN.KUNKOMM), "Fast kunde");
        // Releases this thread's storage before it ends.
        rv::storage::closeThreadStorage();
    }).join();

    ASSERT_EQ(Kun_oppslag.open(), 0);
    KUN1.KUNDENUMMER = 7;
    ASSERT_EQ(Kun_oppslag.get(KUN1.KUNDENR_KEY), 0);
    // Changes the buffer only; nothing is written to the table.
    KUN1.KUNDENAVN = "Endret";
    EXPECT_EQ(KUN.KUNDENAVN, "Bø Regnskap");  // the alias has its own buffer
    KUN = KUN1;                                 // same layout: whole records copy
    EXPECT_EQ(KUN.KUNDENAVN, "Endret");
    GLAN.F.ANSATTNR = 12;
    EXPECT_EQ(GLAN.F.ANSATTNR, 12);
}

TEST(DictionaryGenerator, ReportsAMalformedLineWithFileAndLine) {
    // a folder of this run's own: runs of other build trees go on at the same time
    std::string dir = std::filesystem::temp_directory_path() / ("rvdb-gen-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Errors in a single line are reported at that line, while checks on the whole table, such as
    // 4 bytes of fields against a length of 5, point to the line where the table starts.
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"table T T\n  file \"T\"\n  field A LONGG\nend\n", "bad.rvd:3: unknown type \"LONGG\""},
        {"table T T\n  file \"T\"\n  length 5\n  field A LONG\nend\n", "bad.rvd:1: T: the fields add up to 4 bytes, not 5"},
        {"table T T\n  file \"T\"\n  field A LONG\n  key K PRIMARY = B\nend\n", "bad.rvd:1: T: key K names no field B"},
        {"table T T\n  file \"T\"\n  flield A LONG\nend\n", "bad.rvd:3: unknown line \"flield\" in table T"},
        {"table T T\n  file \"T\"\n", "bad.rvd:2: the file ends before \"end\""},
    };
    for (const auto& c : cases) {
        std::string src = dir + "/bad.rvd";
        // The stream is a temporary, closed at the end of the statement, so the source is complete
        // before the generator runs.
        std::ofstream(src) << c.source;
        std::string cmd = std::string(RVDB_GEN) + " " + dir + "/out " + src + " 2>" + dir + "/err.txt";
        EXPECT_NE(std::system(cmd.c_str()), 0) << c.source;
        std::ifstream err(dir + "/err.txt");
        std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        // Searched for within the output, because the folder's path stands before the file name in
        // the message.
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rvdb
