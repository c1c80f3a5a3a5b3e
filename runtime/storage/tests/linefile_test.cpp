// Line files (driver Ascii) and binary files (driver Dos) through the Table API.

#include "runtime/storage/linefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/storage/bytes.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

using testing::DataFolder;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A field of the buffer, as UTF-8 text (set: converted, cut and blank padded).
void setField(Table& t, std::string_view name, std::string_view utf8) {
    const FieldDef& f = t.def().fields[t.def().fieldIndex(name)];
    std::string ansi = utf8ToAnsi(utf8);
    ansi.resize(f.size, ' ');
    std::memcpy(t.record() + f.offset, ansi.data(), f.size);
}

std::string field(const Table& t, std::string_view name) {
    const FieldDef& f = t.def().fields[t.def().fieldIndex(name)];
    return ansiToUtf8(std::string_view(reinterpret_cast<const char*>(t.record()) + f.offset, f.size));
}

// An export line: text, a count and an amount formatted by their pictures, a date pattern.
TableDef exportDef(const std::string& label, const std::string& prefix, const std::string& disk) {
    return TableBuilder(label, prefix)
        .driver(Driver::Ascii)
        .diskName(disk)
        .string("TYPE", 1)
        .string("NAVN", 12)
        .string("ANTALL", 4, "@N_4.0")
        .string("BELOP", 10, "@N-_10.2")
        .string("DATO", 8, "@P########P")
        .build();
}

TableDef singleFieldDef(Driver driver, int length, const std::string& disk) {
    return TableBuilder("FIL", "FIL").driver(driver).diskName(disk).string("F", length).build();
}

// A field as the record struct declares it (PictureString<N, picture>), and a number assigned to it
// at its place in a record buffer.
struct PictureField {
    std::string_view picture;
    int width;
    void (*assign)(unsigned char* at, const Dec& value);
};

template <int N, PictureText P>
PictureField pictured() {
    return {PictureString<N, P>::picture(), N, [](unsigned char* at, const Dec& v) { *reinterpret_cast<PictureString<N, P>*>(at) = v; }};
}

class LineFileTest : public ::testing::Test {
protected:
    DataFolder folder;
};

TEST_F(LineFileTest, ALineWrittenThroughOneDefinitionReadsBackThroughAnother) {
    TableDef writerDef = exportDef("ComExpTest", "CX", "export.txt");
    TableDef readerDef = exportDef("EasyExpTest", "EX", "EXPORT.TXT");  // found without regard to case
    struct Row {
        const char *type, *name, *count, *amount, *date;
    };
    const std::vector<Row> rows = {
        {"K", "Søren Ås", "42", "-1234.5", "20240131"},
        {"L", "Blåbær AS", "7", "0.05", "19991231"},
        {" ", "", "0", "99999.99", "00000000"},
    };
    Table writer(writerDef);
    ASSERT_EQ(writer.create(), 0);
    ASSERT_EQ(writer.open(), 0);
    for (const Row& r : rows) {
        writer.clearRecord();
        setField(writer, "TYPE", r.type);
        setField(writer, "NAVN", r.name);
        setField(writer, "ANTALL", format(Dec::parse(r.count).value(), "@N_4.0"));
        setField(writer, "BELOP", format(Dec::parse(r.amount).value(), "@N-_10.2"));
        setField(writer, "DATO", format(Dec::parse(r.date).value(), "@P########P"));
        ASSERT_EQ(writer.add(), 0);
    }
    EXPECT_EQ(writer.records(), 3);
    ASSERT_EQ(writer.close(), 0);

    Table reader(readerDef);
    ASSERT_EQ(reader.open(), 0);
    ASSERT_EQ(reader.set(kRecordOrder), 0);
    for (const Row& r : rows) {
        ASSERT_EQ(reader.next(), 0);
        EXPECT_EQ(reader.lastReadBytes(), readerDef.recordSize);
        EXPECT_FALSE(reader.lastLineCut());
        EXPECT_EQ(field(reader, "TYPE"), r.type);
        EXPECT_EQ(field(reader, "NAVN").substr(0, std::strlen(r.name)), r.name);
        for (auto [name, value, picture] : {std::tuple{"ANTALL", r.count, "@N_4.0"}, std::tuple{"BELOP", r.amount, "@N-_10.2"}}) {
            Deformatted d = deformat(field(reader, name), picture);
            EXPECT_TRUE(d.ok) << name;
            EXPECT_EQ(d.number, Dec::parse(value).value()) << name;
        }
        EXPECT_EQ(field(reader, "DATO"), r.date);
    }
    EXPECT_EQ(reader.next(), err::RecordNotAvailable);
}

TEST_F(LineFileTest, PictureFieldsGiveByteExactLinesInBothEncodings) {
    struct Case {
        LineEncoding encoding;
        std::string oslash;  // how "ø" is stored
    };
    for (const Case& c : {Case{LineEncoding::Ansi, "\xF8"}, Case{LineEncoding::Oem, "\x9B"}}) {
        SCOPED_TRACE(c.encoding == LineEncoding::Oem ? "OEM" : "ANSI");
        TableDef def = TableBuilder("Linjer", "LIN")
                           .driver(Driver::Ascii)
                           .diskName("linjer.txt")
                           .string("NAVN", 6)
                           .string("ANTALL", 4, "@N_4.0")
                           .string("BELOP", 10, "@N-_10.2")
                           .build();
        Table t(def);
        t.setLineEncoding(c.encoding);
        EXPECT_EQ(t.lineEncoding(), c.encoding);
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        ASSERT_EQ(t.empty(), 0);
        for (auto [name, count, amount] : {std::tuple{"Bø", "12", "-1234.5"}, std::tuple{"Lø ø", "0", "7"}}) {
            t.clearRecord();
            setField(t, "NAVN", name);
            setField(t, "ANTALL", format(Dec::parse(count).value(), "@N_4.0"));
            setField(t, "BELOP", format(Dec::parse(amount).value(), "@N-_10.2"));
            ASSERT_EQ(t.add(), 0);
        }
        ASSERT_EQ(t.close(), 0);  // the file emptied and written anew is in place once closed
        const std::string o = c.oslash;
        EXPECT_EQ(readFile("linjer.txt"), "B" + o + "      12  -1234.50\r\n" +  //
                                              "L" + o + " " + o + "     0      7.00\r\n");
        ASSERT_EQ(t.open(), 0);
        ASSERT_EQ(t.set(), 0);
        ASSERT_EQ(t.next(), 0);
        EXPECT_EQ(field(t, "NAVN"), "Bø    ");  // back in Windows-1252 in the buffer
        ASSERT_EQ(t.next(), 0);
        EXPECT_EQ(field(t, "NAVN"), "Lø ø  ");
    }
}

// A number stored into a field declared by a picture, through the record struct's field or by
// definition, is held and written as the picture shows it, at the field's position and length, and
// reads back as the same number; text beside it keeps its code page.
TEST_F(LineFileTest, PictureFieldsAreWrittenAsThePictureShowsTheirNumber) {
    struct Case {
        PictureField field;
        Dec value;
        const char* shown;           // the field's text in the line, exactly
        std::optional<Dec> readBack;  // none: the text shows no number
    };
    const Dec date = makeDate(31, 1, 2024);
    const std::vector<Case> cases = {
        {pictured<14, "@N-_14.2">(), Dec::parse("-1234.5").value(), "      -1234.50", Dec::parse("-1234.5")},
        {pictured<14, "@N-_14.2">(), Dec(0), "          0.00", Dec(0)},
        {pictured<14, "@N-_14.2">(), Dec::parse("99999999999.99").value(), "99999999999.99", Dec::parse("99999999999.99")},
        {pictured<14, "@N-_14.2">(), Dec::parse("123456789012.5").value(), "##############", std::nullopt},  // too wide
        {pictured<12, "@n-12.2">(), Dec::parse("-1234.5").value(), "   -1,234.50", Dec::parse("-1234.5")},
        {pictured<12, "@n_12.2">(), Dec::parse("0.05").value(), "        0.05", Dec::parse("0.05")},
        {pictured<8, "@N_8.3">(), Dec::parse("10.5").value(), "  10.500", Dec::parse("10.5")},
        {pictured<4, "@N_4.0">(), Dec(42), "  42", Dec(42)},
        {pictured<4, "@N_4.0">(), Dec(-5), "  -5", Dec(-5)},  // the minus is shown although the picture has no sign
        {pictured<4, "@N_4.0">(), Dec(12345), "####", std::nullopt},
        {pictured<4, "@n_4">(), Dec(1234), "1234", Dec(1234)},
        {pictured<6, "@N_6v2">(), Dec::parse("1234.5").value(), "123450", Dec::parse("1234.5")},  // implied decimal point
        {pictured<8, "@P########P">(), Dec(20240131), "20240131", Dec(20240131)},
        {pictured<8, "@P########P">(), Dec(0), "00000000", Dec(0)},
        {pictured<10, "@d6">(), Dec(date), "31/01/2024", Dec(date)},
        {pictured<10, "@d06.">(), Dec(date), "31.01.2024", Dec(date)},
        {pictured<8, "@d12">(), Dec(date), "20240131", Dec(date)},  // all digits, yet a date, not the number 20240131
        {pictured<10, "@d6">(), Dec(0), "          ", std::nullopt},  // no date: blanks
        {pictured<8, "@t4">(), Dec(makeClock(13, 45, 30)), "13:45:30", Dec(makeClock(13, 45, 30))},
    };
    // How a number gets into the field: assigned to the record struct's field, stored by
    // definition, or formatted by the program itself.
    enum class Path { AssignedToField, StoredByDefinition, AlreadyShown };
    struct Encoding {
        LineEncoding encoding;
        std::string lower, upper;  // "æøå" and "ÆØÅ" in the file
    };
    for (const Encoding& e : {Encoding{LineEncoding::Ansi, "\xE6\xF8\xE5", "\xC6\xD8\xC5"},
                              Encoding{LineEncoding::Oem, "\x91\x9B\x86", "\x92\x9D\x8F"}}) {
        for (const Case& c : cases) {
            for (Path path : {Path::AssignedToField, Path::StoredByDefinition, Path::AlreadyShown}) {
                const std::string picture(c.field.picture);
                SCOPED_TRACE(std::string(e.encoding == LineEncoding::Oem ? "OEM " : "ANSI ") + picture + " " +
                             c.value.toString() + " path " + std::to_string(static_cast<int>(path)));
                TableDef def = TableBuilder("Eksport", "EKS")
                                   .driver(Driver::Ascii)
                                   .diskName("eksport.txt")
                                   .string("NAVN", 5)
                                   .string("VERDI", c.field.width, picture)
                                   .string("SLUTT", 3)
                                   .build();
                const FieldDef& verdi = def.fields[1];
                ASSERT_TRUE(isPictureField(verdi));
                ASSERT_EQ(pictureWidth(picture), c.field.width);
                Table t(def);
                t.setLineEncoding(e.encoding);
                ASSERT_EQ(t.create(), 0);
                ASSERT_EQ(t.open(), 0);
                ASSERT_EQ(t.empty(), 0);
                t.clearRecord();
                setField(t, "NAVN", "æøå");
                setField(t, "SLUTT", "ÆØÅ");
                unsigned char* at = t.record() + verdi.offset;
                switch (path) {
                case Path::AssignedToField: c.field.assign(at, c.value); break;
                case Path::StoredByDefinition: storeNumber(verdi, at, c.value); break;
                case Path::AlreadyShown: setField(t, "VERDI", c.shown); break;
                }
                EXPECT_EQ(field(t, "VERDI"), c.shown);  // stored as the picture shows it
                ASSERT_EQ(t.add(), 0);
                ASSERT_EQ(t.set(), 0);
                ASSERT_EQ(t.next(), 0);
                EXPECT_EQ(field(t, "NAVN"), "æøå  ");
                EXPECT_EQ(field(t, "VERDI"), c.shown);  // the line's text in the buffer
                EXPECT_EQ(field(t, "SLUTT"), "ÆØÅ");
                EXPECT_EQ(pictureNumber(verdi, at), c.readBack);
                EXPECT_EQ(numberAt(verdi, at), c.readBack.value_or(Dec(0)));
                ASSERT_EQ(t.add(), 0);  // a line read and added again is written unchanged
                ASSERT_EQ(t.close(), 0);
                const std::string line = e.lower + "  " + c.shown + e.upper + "\r\n";
                EXPECT_EQ(readFile("eksport.txt"), line + line);
            }
        }
    }
}

// Some outside formats need every line exactly as long as its layout: with fixed-length lines the
// trailing blanks stay, in both code pages, and the lines read back as written.
TEST_F(LineFileTest, FixedLengthLinesKeepTheirTrailingBlanks) {
    for (auto [encoding, oslash] : {std::pair{LineEncoding::Ansi, "\xF8"}, std::pair{LineEncoding::Oem, "\x9B"}}) {
        SCOPED_TRACE(encoding == LineEncoding::Oem ? "OEM" : "ANSI");
        TableDef def = TableBuilder("Fast", "FAS")
                           .driver(Driver::Ascii)
                           .diskName("fast.txt")
                           .string("NAVN", 6)
                           .string("BELOP", 8, "@N-_8.2")
                           .string("FYLL", 4)
                           .build();
        Table t(def);
        t.setLineEncoding(encoding);
        EXPECT_FALSE(t.fixedLineLength());
        t.setFixedLineLength(true);
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        ASSERT_EQ(t.empty(), 0);
        t.clearRecord();
        setField(t, "NAVN", "Bø");
        storeNumber(def.fields[1], t.record() + def.fields[1].offset, Dec::parse("12.5").value());
        ASSERT_EQ(t.add(), 0);   // the whole record: 18 characters
        ASSERT_EQ(t.add(4), 0);  // exactly four
        t.clearRecord();
        ASSERT_EQ(t.add(), 0);  // a blank line of the record's length
        ASSERT_EQ(t.close(), 0);
        EXPECT_TRUE(t.fixedLineLength());  // kept across close and open
        const std::string o = oslash;
        EXPECT_EQ(readFile("fast.txt"), "B" + o + "       12.50    \r\n" + "B" + o + "  \r\n" + std::string(18, ' ') + "\r\n");

        ASSERT_EQ(t.open(), 0);
        ASSERT_EQ(t.set(), 0);
        for (size_t bytes : {18u, 4u, 18u}) {
            ASSERT_EQ(t.next(), 0);
            EXPECT_EQ(t.lastReadBytes(), bytes);
        }
        t.setFixedLineLength(false);
        t.clearRecord();
        setField(t, "NAVN", "Bø");
        ASSERT_EQ(t.add(), 0);  // without the option: no trailing blanks
        ASSERT_EQ(t.close(), 0);
        const std::string bytes = readFile("fast.txt");
        EXPECT_EQ(bytes.substr(bytes.size() - 4), "B" + o + "\r\n");
    }
}

// empty() begins the file anew: the lines go into a temporary file that close() renames over it,
// so that others read the old file until then and a program ending before it leaves the old file.
// A file opened and added to without empty() is appended to at once, as logs are.
TEST_F(LineFileTest, AFileWrittenAsAWholeReplacesTheOldOneWhenClosed) {
    TableDef def = singleFieldDef(Driver::Ascii, 10, "eksport.txt");
    writeFile("eksport.txt", "gammel\r\n");
    ASSERT_EQ(::chmod("eksport.txt", 0640), 0);
    auto entries = [] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();

    // A process that ends before it closes the file leaves the old one.
    if (pid_t child = ::fork(); child == 0) {
        Table t(def);
        if (t.open() != 0 || t.empty() != 0) ::_exit(1);
        setField(t, "F", "halv");
        ::_exit(t.add() == 0 ? 0 : 1);
    } else {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(readFile("eksport.txt"), "gammel\r\n");
    for (const auto& name : entries())  // its temporary file is the only trace
        if (std::find(before.begin(), before.end(), name) == before.end()) std::filesystem::remove(name);

    Table t(def);
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.empty(), 0);
    for (const char* text : {"en", "to"}) {
        setField(t, "F", text);
        ASSERT_EQ(t.add(), 0);
    }
    EXPECT_EQ(readFile("eksport.txt"), "gammel\r\n");  // others still read the old file
    EXPECT_EQ(t.records(), 2);                       // this table reads the new one
    ASSERT_EQ(t.set(), 0);
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(field(t, "F"), "en        ");
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(readFile("eksport.txt"), "en\r\nto\r\n");
    EXPECT_EQ(entries(), before);  // no temporary file left
    struct stat st {};
    ASSERT_EQ(::stat("eksport.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A log: each line is in the file as soon as it is added.
    ASSERT_EQ(t.open(), 0);
    setField(t, "F", "tre");
    ASSERT_EQ(t.add(), 0);
    EXPECT_EQ(readFile("eksport.txt"), "en\r\nto\r\ntre\r\n");
    ASSERT_EQ(t.close(), 0);

    // In a folder where no file may be made, the file itself is emptied and written.
    if (::geteuid() != 0) {
        ASSERT_EQ(::mkdir("Lukket", 0700), 0);
        writeFile("Lukket/eksport.txt", "gammel\r\n");
        ASSERT_EQ(::chmod("Lukket", 0500), 0);
        TableDef closed = singleFieldDef(Driver::Ascii, 10, "lukket\\eksport.txt");
        Table c(closed);
        ASSERT_EQ(c.open(), 0);
        ASSERT_EQ(c.empty(), 0);
        setField(c, "F", "ny");
        ASSERT_EQ(c.add(), 0);
        EXPECT_EQ(readFile("Lukket/eksport.txt"), "ny\r\n");
        ASSERT_EQ(c.close(), 0);
        ASSERT_EQ(::chmod("Lukket", 0700), 0);
    }
}

TEST_F(LineFileTest, ShortLinesReadWithBlanksAndLongOnesAreCut) {
    writeFile("lines.txt", std::string("abc\n") + "abcdefghijXYZ\r\n" + "\r\n" + "0123456789\r\n" + "01234567890\n" + "tail");
    struct Expect {
        const char* text;
        size_t bytes;
        bool cut;
    };
    const std::vector<Expect> expected = {
        {"abc       ", 3, false},   {"abcdefghij", 10, true}, {"          ", 0, false},
        {"0123456789", 10, false},  {"0123456789", 10, true}, {"tail      ", 4, false},
    };
    TableDef def = singleFieldDef(Driver::Ascii, 10, "lines.txt");
    Table t(def);
    ASSERT_EQ(t.open(), 0);
    EXPECT_EQ(t.records(), 6);
    EXPECT_EQ(t.next(), err::RecordNotAvailable);  // no set() yet
    ASSERT_EQ(t.set(kRecordOrder), 0);
    for (const Expect& e : expected) {
        ASSERT_EQ(t.next(), 0) << e.text;
        EXPECT_EQ(field(t, "F"), e.text);
        EXPECT_EQ(t.lastReadBytes(), e.bytes) << e.text;
        EXPECT_EQ(t.lastLineCut(), e.cut) << e.text;
    }
    EXPECT_EQ(t.next(), err::RecordNotAvailable);

    // An add after a last line without a line end ends that line; the walk goes on with the new one.
    setField(t, "F", "ny");
    ASSERT_EQ(t.add(3), 0);  // only the first three bytes
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(field(t, "F"), "ny        ");
    EXPECT_EQ(t.next(), err::RecordNotAvailable);
    EXPECT_EQ(t.records(), 7);
    std::string bytes = readFile("lines.txt");
    EXPECT_EQ(bytes.substr(bytes.size() - 10), "tail\r\nny\r\n");  // written without trailing blanks
}

TEST_F(LineFileTest, FilesAreOpenedCreatedEmptiedAndRemovedWithTheKeyedCodes) {
    std::string name = "logg.txt";
    TableDef def = TableBuilder("Logg", "LOG").driver(Driver::Ascii).diskNameFrom([&] { return name + "   "; }).string("S", 5).build();
    Table t(def);
    EXPECT_EQ(t.open(), err::FileNotFound);
    EXPECT_EQ(t.removeFile(), err::FileNotFound);
    EXPECT_EQ(t.next(), err::FileNotOpen);
    EXPECT_EQ(t.add(), err::FileNotOpen);
    EXPECT_EQ(t.records(), -1);
    ASSERT_EQ(t.create(), 0);
    EXPECT_EQ(readFile("logg.txt"), "");
    ASSERT_EQ(t.open(), 0);
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.openName(), "logg.txt");
    EXPECT_EQ(t.open(), err::FileAlreadyOpen);
    EXPECT_EQ(t.records(), 0);
    setField(t, "S", "en");
    ASSERT_EQ(t.add(), 0);
    EXPECT_EQ(t.removeFile(), err::FileAlreadyOpen);
    ASSERT_EQ(t.close(), 0);
    ASSERT_EQ(t.create(), 0);  // an existing file stays
    EXPECT_EQ(readFile("logg.txt"), "en\r\n");

    ASSERT_EQ(t.open(0x40), 0);  // read only
    EXPECT_EQ(t.add(), err::AccessDenied);
    EXPECT_EQ(t.empty(), err::AccessDenied);
    ASSERT_EQ(t.close(), 0);
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.empty(), 0);
    EXPECT_EQ(t.records(), 0);
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(readFile("logg.txt"), "");
    ASSERT_EQ(t.removeFile(), 0);
    EXPECT_FALSE(fileExists("logg.txt"));

    name = "  ";
    EXPECT_EQ(t.open(), err::InvalidFilespec);
    name = "nowhere\\logg.txt";
    EXPECT_EQ(t.create(), err::FileNotFound);
    ASSERT_EQ(::mkdir("Fil", 0700), 0);
    ASSERT_EQ(::chmod("Fil", 0500), 0);
    name = "fil\\logg.txt";
    if (::geteuid() != 0) {
        EXPECT_EQ(t.create(), err::AccessDenied);
    }
    name = "Fil";
    EXPECT_EQ(t.open(), err::FileSystemError);  // a folder
    EXPECT_EQ(fileErrorCode(), EISDIR);
}

TEST_F(LineFileTest, OperationsTheDriversLackGive80) {
    TableDef def = singleFieldDef(Driver::Ascii, 10, "f.txt");
    Table t(def);
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    std::string pos = t.position(kRecordOrder);
    const std::vector<std::pair<const char*, std::function<int()>>> operations = {
        {"get", [&] { return t.get(0); }},
        {"put", [&] { return t.put(); }},
        {"erase", [&] { return t.erase(); }},
        {"previous", [&] { return t.previous(); }},
        {"set by key", [&] { return t.set(0); }},
        {"setFrom", [&] { return t.setFrom(0); }},
        {"setFilter", [&] { return t.setFilter("F = ?", {std::string("x")}); }},
        {"reset", [&] { return t.reset(pos); }},
        {"reget", [&] { return t.reget(pos); }},
        {"reread", [&] { return t.reread(); }},
        {"readStored", [&] { return t.readStored(pos); }},
        {"buildKeys", [&] { return t.buildKeys(); }},
        {"renameTo", [&] { return t.renameTo("g.txt"); }},
        {"copyTo", [&] { return t.copyTo("g.txt"); }},
    };
    for (const auto& [name, op] : operations) {
        EXPECT_EQ(op(), err::UnsupportedDriverFunction) << name;
        EXPECT_EQ(errorText(), "Unsupported File Driver Function") << name;
    }
    Table keyed(testing::customerDef());
    EXPECT_EQ(keyed.add(4), err::UnsupportedDriverFunction);
}

TEST_F(LineFileTest, BinaryFilesCopyBlockByBlock) {
    std::string source(150 * 1024, '\0');
    uint32_t x = 12345;
    for (char& c : source) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    writeFile("kilde.bin", source);
    ASSERT_EQ(::mkdir("Kopier", 0700), 0);

    std::string copyName = "kopier\\KOPI.BIN";
    TableDef from = TableBuilder("BinFil1", "BIN1").driver(Driver::Dos).diskName("kilde.bin").string("F1", 65000).build();
    TableDef to = TableBuilder("BinFil2", "BIN2").driver(Driver::Dos).diskNameFrom([&] { return copyName; }).string("F1", 65000).build();
    Table in(from), out(to);
    ASSERT_EQ(out.create(), 0);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(out.open(), 0);
    EXPECT_EQ(in.records(), 3);
    ASSERT_EQ(in.set(), 0);
    std::vector<size_t> blocks;
    while (in.next() == 0) {
        blocks.push_back(in.lastReadBytes());
        std::memcpy(out.record(), in.record(), in.lastReadBytes());  // BIN2:F1 = BIN1:F1
        ASSERT_EQ(out.add(in.lastReadBytes()), 0);
    }
    EXPECT_EQ(errorCode(), err::RecordNotAvailable);
    EXPECT_EQ(blocks, (std::vector<size_t>{65000, 65000, 150 * 1024 - 130000}));
    EXPECT_EQ(in.record()[blocks.back()], ' ');  // after a short block: blanks
    EXPECT_EQ(out.records(), 3);
    ASSERT_EQ(out.close(), 0);
    EXPECT_TRUE(readFile("Kopier/KOPI.BIN") == source);  // the folder found, the new name as written
}

// An appended piece that must not stay: the file's length before it, a flush, and the cut back;
// the next append goes on from the cut. Keyed tables and files opened to read refuse.
TEST_F(LineFileTest, AFileIsCutBackToALengthItHad) {
    writeFile("eksport.txt", "linje 1\r\n");
    TableDef def = TableBuilder("BinFil1", "BIN1").driver(Driver::Dos).diskName("eksport.txt").string("F1", 100).build();
    Table t(def);
    ASSERT_EQ(t.open(), 0);
    const int64_t before = t.fileSize();
    EXPECT_EQ(before, 9);
    std::memcpy(t.record(), "linje 2\r\n", 9);
    ASSERT_EQ(t.add(9), 0);
    EXPECT_EQ(t.flushFile(), 0);
    EXPECT_EQ(t.fileSize(), 18);
    EXPECT_EQ(t.cutFile(before), 0);
    EXPECT_EQ(readFile("eksport.txt"), "linje 1\r\n");
    std::memcpy(t.record(), "linje 3\r\n", 9);
    ASSERT_EQ(t.add(9), 0);
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(readFile("eksport.txt"), "linje 1\r\nlinje 3\r\n");
    EXPECT_EQ(t.fileSize(), -1);
    EXPECT_EQ(errorCode(), err::FileNotOpen);
    ASSERT_EQ(t.open(0x40), 0);  // read only
    EXPECT_EQ(t.cutFile(0), err::AccessDenied);
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(readFile("eksport.txt"), "linje 1\r\nlinje 3\r\n");
}

}  // namespace
}  // namespace rv::storage
