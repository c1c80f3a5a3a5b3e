// The object line file: the export byte for byte against its golden file and read back, the
// standard imports' matches into the register and the draft, the InfoEasy and DNV files, the import
// dialog's choices, a read-only user, failed writes told once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/objects/line_file.h"
#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/base/ini.h"
#include "runtime/base/text.h"

namespace rvobjects::testing {
namespace {

// Binary mode keeps the "\r\n" endings that the byte comparisons depend on. A file that cannot be
// opened reads as an empty string, so a test that must tell a missing file from an empty one also
// asks the file system.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Replaces what the file held. The stream is a temporary and closes at the end of the statement,
// so the bytes are written out before an import opens the file.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A line of a fixed-position file: the texts at their 1-based positions, blank between.
std::string lineOf(std::initializer_list<std::pair<size_t, std::string>> parts) {
    // A part at position p starts at index p - 1, so positions begin at 1. {2, "           10"}
    // fills positions 2 to 14 and {15, "A ny"} follows directly. The line ends with its furthest
    // part; fields beyond that are absent, not blank.
    std::string line;
    for (const auto& [from, text] : parts) {
        // Pads with blanks and does not shorten. An empty text pads too: {15, ""} gives 14 blanks.
        if (line.size() < from - 1 + text.size()) line.resize(from - 1 + text.size(), ' ');
        line.replace(from - 1, text.size(), text);
    }
    return line + "\r\n";
}

// A stored object as objects() shows it: the named fields, the others blank (NR 0).
std::string row(std::initializer_list<std::pair<std::string, std::string>> values) {
    // The order must be that of objects(): the number, the fields eachLineField visits, then URL,
    // KONTONR and PERSON. A name in values that is not listed here is ignored without an error, so
    // a misspelt one shows up as a blank column in the comparison.
    static const char* columns[] = {"NR",  "NAVN", "SORT",  "ADR1",  "ADR2",   "ADR3", "POSTNR", "POSTSTED", "LAN_KODE", "ATT",   "TLF",
                                    "FAX", "MOB",  "EPOST", "ORGNR", "PERSNR", "REF1", "REF2",   "URL",      "KONTONR",  "PERSON"};
    std::string out;
    for (const char* c : columns) {
        std::string value = std::string(c) == "NR" ? "0" : "";
        for (const auto& [name, v] : values)
            if (name == c) value = v;
        // The first column gets no separator, so row({}) is "0" followed by twenty bars.
        out += (out.empty() && std::string(c) == "NR" ? "" : "|") + value;
    }
    return out;
}
// A draft as drafts() shows it.
std::string draftRow(std::initializer_list<std::pair<std::string, std::string>> values) {
    // Same order as the text drafts() builds. VASKET stands for the three cleaned numbers
    // together, "phone/fax/mobile", which is why its blank value is "//". draftRow({}) gives
    // "|0|//|0||0|||||".
    static const char* columns[] = {"NAVN", "NR", "VASKET", "OBJ_ID", "MRK", "GODKJENT_AV", "URL", "POSTNR", "POSTSTED", "LAN_KODE", "PERSON"};
    std::string out;
    for (const char* c : columns) {
        const std::string n = c;
        std::string value = n == "NR" || n == "OBJ_ID" || n == "GODKJENT_AV" ? "0" : n == "VASKET" ? "//" : "";
        for (const auto& [name, v] : values)
            if (name == n) value = v;
        out += (n == "NAVN" ? "" : "|") + value;
    }
    return out;
}

// Values for one stored object. Every member but the id has a default, so a test names what
// matters to it; designated initialisers must follow the order of declaration.
struct ObjLineFile {
    long id, nr = 0;
    std::string name{}, sort{}, adr1{}, adr2{}, adr3{}, postnr{}, place{}, country{}, att{}, phone{}, fax{}, mobile{}, email{},
        orgNo{}, personNo{}, ref1{}, ref2{}, url{}, account{}, person{};
};

// The register the golden file was made from.
const std::vector<ObjLineFile>& fixtureObjects() {
    // Each object covers another case: 101 has nearly every field and a lower case sort name with
    // a Norwegian letter; 102 has no number, a phone of "0" and an address of 48 + 12 = 60
    // characters; 103 has a name of 40 characters, which fills positions 15 to 54; 104 has no
    // number, organisation number, personal number or reference. A change here needs a new golden
    // file.
    static const std::vector<ObjLineFile> objects = {
        {.id = 101, .nr = 1234567, .name = "Ærlig Øvre Ås AS", .sort = "ærlig", .adr1 = "Postboks 12", .adr2 = "Storgata 5",
         .adr3 = "Bakgården", .postnr = "0150", .place = "OSLO", .country = "NOR", .att = "Kari Nordmann", .phone = "22 33 44 55",
         .fax = "22 33 44 56", .mobile = "900 11 222", .email = "post@aerlig.no", .orgNo = "987654321", .ref1 = "M-1", .ref2 = "X-9",
         .url = "www.aerlig.no", .account = "1234.56.78901", .person = "J"},
        {.id = 102, .name = "Per Hansen", .sort = "hansen", .phone = "0", .email = std::string(48, 'p') + "@example.com",
         .personNo = "01017012345", .person = "M"},
        {.id = 103, .nr = 42, .name = "Aksjeselskapet med det lange navnet 4040", .sort = "aksjesel", .ref2 = "R2-42"},
        {.id = 104, .name = "Uten nøkler", .sort = "UTEN"},
    };
    return objects;
}

// Googletest makes a new fixture for each test, so office and robot are not shared between tests.
// The robot is declared last and is therefore destroyed before the office.
class LineFile : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;

    void object(const ObjLineFile& x) {
        // Sets every field the struct has, blank ones included, so that the stored row shows
        // exactly what the test gave.
        addRow(Objekt, [&] {
            OBJ.ID = x.id;
            OBJ.NR = x.nr;
            OBJ.NAVN = x.name;
            OBJ.SORT = x.sort;
            OBJ.ADR1 = x.adr1;
            OBJ.ADR2 = x.adr2;
            OBJ.ADR3 = x.adr3;
            OBJ.POSTNR = x.postnr;
            OBJ.POSTSTED = x.place;
            OBJ.LAN_KODE = x.country;
            OBJ.ATT = x.att;
            OBJ.TLF = x.phone;
            OBJ.FAX = x.fax;
            OBJ.MOBTLF = x.mobile;
            OBJ.EPOST = x.email;
            OBJ.ORGNR = x.orgNo;
            OBJ.PERSNR = x.personNo;
            OBJ.REF1 = x.ref1;
            OBJ.REF2 = x.ref2;
            OBJ.URL = x.url;
            OBJ.KONTONR = x.account;
            OBJ.PERSON = x.person;
        });
    }
    // Every stored object as its fields, by id ("|" between; the sort name as stored).
    V objects() {
        V out;
        // The table is in use for the length of this call; the walk starts before the lowest id
        // and ends at the first next() that does not return 0.
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0) {
            std::string row = std::to_string(static_cast<long>(OBJ.NR));
            // The number is put first by hand because eachLineField does not visit it. URL,
            // KONTONR and PERSON are added after it for the same reason: they are not fields of
            // the line format, and the tests use them to see that an import leaves them alone.
            eachLineField(OBJ, [&](size_t, auto& field) { row += "|" + field.clip(); });
            row += "|" + OBJ.URL.clip() + "|" + OBJ.KONTONR.clip() + "|" + OBJ.PERSON.clip();
            out.push_back(row);
        }
        return out;
    }
    long count(rv::storage::TableRef table) {
        rvint::TableUse use{table};
        return table.table().records();
    }
    // Runs the procedure and its progress window to the end.
    void run(std::function<void()> procedure) {
        r.start(std::move(procedure));
        finish();
    }
    void finish() {
        // Settles before looking at the windows, so that a procedure just started has had its
        // chance to open one. It also returns when a message waits, with the procedure still
        // unfinished; the caller must then answer it. The 2000 ticks keep a run that hangs from
        // blocking the suite.
        for (int tick = 0; tick < 2000; ++tick) {
            r.settle();
            if (r.openWindows().empty() || r.messagePending()) return;
            r.advanceClock(1);
        }
        // FAIL returns from this function and not from the test, so the test goes on to its own
        // checks.
        FAIL() << "the run did not end";
    }
    void import(bool (*procedure)(bool), const std::string& file, bool oem = true) {
        // Captured by value because the procedure can outlive this call: when a message stops it,
        // finish() returns while it still waits. The file name reaches the import through
        // GLO.EXT_Filnavn, and its result is dropped here.
        run([=] {
            GLO.EXT_Filnavn = file;
            procedure(oem);
        });
    }
    std::string golden() const { return readFile(std::string(OBJECTS_TEST_DATA) + "/objects_export.txt"); }
};

// The export through its dialog: the proposed name, the file byte for byte, a second export
// appended to it; read back by the direct import, every field of the format is as it was and the
// others keep their values; the object without a key to find it by comes in again.
TEST_F(LineFile, TheExportIsTheGoldenFileAndReadsBackUnchanged) {
    for (const ObjLineFile& x : fixtureObjects()) object(x);
    GLOP.F.USER_KAT = o.path("ut") + "/";
    std::filesystem::create_directories(o.path("ut"));
    // Taken before the export, as the blanking further down changes the register.
    const V before = objects();
    // Holds the clock still for the rest of the test, since the proposed file name ends in the
    // time: 3600001 gives "objekt3600001.txt".
    rv::FixedNow now(rv::today(), 3600001);

    r.start(EKSPORTOBJWIN);
    auto w = r.window("Eksport objekter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Filnavn: "), o.path("ut") + "/objekt3600001.txt");
    const std::string file = o.path("objekter.txt");
    w.type("Filnavn: ", file).press("OK");
    // Seen before finish(), which would also return at once if no run had started.
    ASSERT_TRUE(r.window("Processing Records").ok()) << r.lastError();
    finish();
    EXPECT_TRUE(r.openWindows().empty()) << "no message after the export";
    EXPECT_EQ(readFile(file), golden());

    r.start(EKSPORTOBJWIN);
    r.window("Eksport objekter").type("Filnavn: ", file).press("OK");
    finish();
    EXPECT_EQ(readFile(file), golden() + golden()) << "the second export is appended";

    // Every field of the format blanked in the register, the others left.
    {
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0) {
            const long nr = OBJ.NR;
            // Copied into strings before the clear, which wipes these four fields along with the
            // rest. ansi() and setAnsi() carry the stored bytes across as they are.
            const std::string org(OBJ.ORGNR.ansi()), pers(OBJ.PERSNR.ansi()), ref1(OBJ.REF1.ansi()), ref2(OBJ.REF2.ansi());
            eachLineField(OBJ, [](size_t, auto& field) { field.clear(); });
            OBJ.NR = nr;  // the keys the import finds them by
            OBJ.ORGNR.setAnsi(org), OBJ.PERSNR.setAnsi(pers), OBJ.REF1.setAnsi(ref1), OBJ.REF2.setAnsi(ref2);
            // The walk goes by id and the id is not changed, so writing the row back does not
            // disturb the order of the walk.
            ASSERT_EQ(Objekt.table().put(), 0);
        }
    }
    // Back to one copy, since the two exports left the lines there twice. With both copies the
    // object without a key would be added twice and the count below would be 6.
    writeFile(file, golden());
    import(IMP_STD_OBJ, file);
    EXPECT_TRUE(r.openWindows().empty());
    V after = objects();
    // The four objects of the fixture and the one that came in again.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[4], row({{"NAVN", "Uten nøkler"}, {"SORT", "UTEN"}})) << "no key found it: a new object";
    after.pop_back();
    V expected = before;  // the sort names come back in capitals
    // The bars on both sides make the search hit the whole sort field and not part of a name.
    // Object 104 is not listed because its sort name is in capitals already.
    for (auto [i, from, to] : {std::tuple{0, "|ærlig|", "|ÆRLIG|"}, {1, "|hansen|", "|HANSEN|"}, {2, "|aksjesel|", "|AKSJESEL|"}})
        expected[i].replace(expected[i].find(from), std::string(from).size(), to);
    expected[3] = row({});  // as blanked: not found
    EXPECT_EQ(after, expected);
}

// With no objects the export still creates its file, at zero bytes, and appends nothing to one
// that is there. The first name carries three trailing blanks, which must not become part of the
// file name.
TEST_F(LineFile, AnEmptyRegisterMakesAnEmptyFileAndLeavesAnExistingOneAlone) {
    const std::string file = o.path("tom.txt");
    run([&] { EKSPOBJSTANDARD({.format = "", .fileName = file + "   "}); });
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(readFile(file), "");
    writeFile(file, "x\r\n");
    run([&] { EKSPOBJSTANDARD({.format = "", .fileName = file}); });
    EXPECT_EQ(readFile(file), "x\r\n");
}

// A path longer than 150 characters is cut to 150 before the file is opened.
TEST_F(LineFile, TheExportPathIsCutTo150Characters) {
    object({.id = 1, .nr = 7, .name = "Kort", .sort = "KORT"});
    // The trailing slashes go so that the length of the path can be counted exactly.
    std::string folder = o.path("");
    while (folder.back() == '/') folder.pop_back();
    // Folder, slash and 150 - folder - 1 letters make exactly 150 characters, so the "ekstra.txt"
    // added below starts at character 151 and must vanish. The test folder's own path has to be
    // shorter than 149 characters.
    const std::string full = folder + "/" + std::string(150 - folder.size() - 1, 'f');
    run([&] { EKSPOBJSTANDARD({.format = "", .fileName = full + "ekstra.txt"}); });
    ASSERT_EQ(full.size(), 150u);
    // Position 1 is blank and the number stands right-aligned in positions 2 to 14, hence 13
    // blanks before the 7; the name starts at 15.
    EXPECT_EQ(readFile(full).substr(0, 18), "             7Kort");
}

// The five searches: all that find something find one object (updated), different ones (the line
// is passed over), none (a new object with the line's number).
TEST_F(LineFile, TheStandardImportsMatchCases) {
    object({.id = 1, .nr = 10, .name = "A", .sort = "A", .url = "a.no"});
    object({.id = 2, .nr = 20, .name = "B", .sort = "B", .orgNo = "999888777"});
    object({.id = 3, .name = "C", .sort = "C", .ref2 = "ref-c"});
    const std::string file = o.path("linjer.txt");
    // The number is in positions 2 to 14, the name from 15, the sort name from 55, the
    // organisation number from 393, the personal number from 402 and reference 2 from 489. The
    // organisation number has nine digits, so 393 + 9 = 402 leaves no gap before the personal
    // number.
    writeFile(file, lineOf({{2, "           10"}, {15, "A ny"}, {55, "any"}}) +                          // A by number
                        lineOf({{2, "           10"}, {15, "Konflikt"}, {393, "999888777"}}) +           // A and B
                        lineOf({{14, "0"}, {15, "C ny"}, {489, "REF-C"}}) +                             // C, any case
                        lineOf({{2, "           20"}, {15, "B ny"}, {393, "999888777"}, {402, "1"}}) +  // B twice
                        lineOf({{2, "           77"}, {15, "Ny"}, {393, "123123123"}}) +                 // nothing
                        lineOf({{15, "Ny uten nummer"}}));
    import(IMP_STD_OBJ, file);
    const V stored = objects();
    // Three objects from the start and two added; the second line, which points at both A and B,
    // adds nothing and leaves its name nowhere.
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0], row({{"NR", "10"}, {"NAVN", "A ny"}, {"SORT", "ANY"}, {"URL", "a.no"}}));
    // A field that is blank in the line blanks the stored one: B loses its sort name, while A
    // above keeps its URL because the format does not carry it.
    EXPECT_EQ(stored[1], row({{"NR", "20"}, {"NAVN", "B ny"}, {"ORGNR", "999888777"}, {"PERSNR", "1"}}));
    EXPECT_EQ(stored[2], row({{"NAVN", "C ny"}, {"REF2", "REF-C"}}));
    const V added = {stored[3], stored[4]};
    const std::string numbered = row({{"NR", "77"}, {"NAVN", "Ny"}, {"ORGNR", "123123123"}}), unnumbered = row({{"NAVN", "Ny uten nummer"}});
    // The walk is by id and the test does not depend on which of the two new objects got the lower
    // one.
    EXPECT_TRUE(added == (V{numbered, unnumbered}) || added == (V{unnumbered, numbered})) << stored[3] << "\n" << stored[4];
}

// An import killed in the middle of a batch, or as it commits one: what it committed is whole, the
// rest not there; run again, it changes each numbered object once and adds each new number once.
TEST_F(LineFile, AnImportKilledInABatchIsDoneOnceByTheNextRun) {
    // Both rounds use the same fixture, so each starts by emptying the register of the 300 objects
    // the round before may have left.
    for (const char* point : {"integrity.batch.written", "integrity.batch.commit"}) {
        SCOPED_TRACE(point);
        {
            rvint::TableUse use{Objekt};
            Objekt.table().empty();
        }
        std::string lines;
        for (long i = 1; i <= 250; ++i) {
            object({.id = i, .nr = i, .name = "Gammel " + std::to_string(i), .sort = "G"});
            // The number is right-aligned to 13 characters: 7 gets 12 blanks, 250 gets 10.
            lines += lineOf({{2, std::string(13 - std::to_string(i).size(), ' ') + std::to_string(i)}, {15, "Ny " + std::to_string(i)}});
        }
        for (long i = 1001; i <= 1050; ++i)
            lines += lineOf({{2, std::string(13 - std::to_string(i).size(), ' ') + std::to_string(i)}, {15, "Ny " + std::to_string(i)}});
        const std::string file = o.path("linjer.txt");
        writeFile(file, lines);
        // The first point is counted to 150 and the second to 2. Both kills must come after one
        // batch has been committed and before the last, or the checks on done and kept below fail.
        const int hit = std::string(point) == "integrity.batch.written" ? 150 : 2;  // in the second batch
        // Comes before the child is started, so that the child does not begin with storage this
        // thread still has open. The block around the emptying above has already released its use
        // of the table.
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            rv::setFault(point, rv::FaultAction::Kill, hit);
            // The child drives the import with a robot of its own; the fixture's robot belongs to
            // the parent.
            Robot own;
            own.start([&] {
                GLO.EXT_Filnavn = file;
                IMP_STD_OBJ(true);
            });
            // No look at the windows here, since the kill is meant to end the loop. If the fault
            // were not reached, the loop would run out after 2000 ticks instead.
            for (int tick = 0; tick < 2000; ++tick) {
                own.settle();
                own.advanceClock(1);
            }
        });
        ASSERT_EQ(child.wait(), -1) << "killed";
        // Whole or nothing: every object old or new, no new number half there.
        V after = objects();
        // None of the 250 old objects may be lost; new numbers may or may not have been reached.
        ASSERT_GE(after.size(), 250u);
        int kept = 0, done = 0;
        for (const std::string& a : after) {
            const std::string n = a.substr(0, a.find('|'));
            // The bars make the name match whole, so that "|Ny 7|" is not found in the object
            // named "Ny 77".
            const bool old = a.find("|Gammel " + n + "|") != std::string::npos, changed = a.find("|Ny " + n + "|") != std::string::npos;
            // Exactly one of the two must hold: neither would be a half-written object, and a
            // number above 250 has no old form, so the next check asks for the new one.
            EXPECT_TRUE(old != changed) << a;
            EXPECT_TRUE(std::stol(n) <= 250 || changed) << a;
            kept += old, done += changed;
        }
        EXPECT_GT(kept, 0) << "killed before the end";
        EXPECT_GT(done, 0) << "the first batch committed";
        import(IMP_STD_OBJ, file);
        after = objects();
        // 250 updated and 50 added. Lines the killed run had already committed are found by their
        // number and updated again, not added.
        ASSERT_EQ(after.size(), 300u);
        std::vector<long> numbers;
        for (const std::string& a : after) {
            numbers.push_back(std::stol(a.substr(0, a.find('|'))));
            EXPECT_NE(a.find("|Ny " + std::to_string(numbers.back()) + "|"), std::string::npos) << a;
        }
        // adjacent_find sees equal numbers only when they stand next to each other.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "a number added twice";
    }
}

// A file that does not exist is told and imports nothing; no empty file is made in its place.
TEST_F(LineFile, AMissingFileIsToldAndNotMade) {
    const std::string file = o.path("ny.txt");
    // Starts as true so that the false expected below can come only from the import.
    bool imported = true;
    r.start([&] {
        GLO.EXT_Filnavn = file;
        imported = IMP_STD_OBJ(true);
    });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", "Filen finnes ikke: " + file}}));
    // Lets the procedure return after the OK, so that imported is set before it is read.
    r.settle();
    EXPECT_FALSE(imported);
    EXPECT_TRUE(r.openWindows().empty()) << "no progress window";
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(count(Objekt), 0);
}

// The dialogs: a name that cannot be used is told, the dialog stays on the name, nothing is written
// and the program runs on; a good name then runs the export or the import.
TEST_F(LineFile, ADialogToldANameItCannotUseStaysForAnother) {
    namespace fs = std::filesystem;
    object({.id = 1, .nr = 7, .name = "Kort", .sort = "KORT"});
    // The imports read from the same folder the exports write to; the missing folder must not come
    // into being at any point.
    const std::string out = o.path("ut"), missing = o.path("mangler"), exported = out + "/objekter.txt", in = out + "/inn.txt";
    fs::create_directories(out);
    writeFile(in, lineOf({{2, "            7"}, {15, "Lest inn"}, {55, "LEST"}}));
    // One bad name and what follows: the dialog to open, its title and name field, the name typed,
    // the message expected, and a good name that ends the case.
    struct Case {
        const char* what;
        void (*window)();
        const char *title, *field;
        std::string name, told, good;
    };
    // The field labels differ: the export's ends in a blank and the import's does not. The first
    // case separates folder and file with a backslash, and the message must still name the folder
    // alone.
    const Case cases[] = {
        {"an export into a missing folder", EKSPORTOBJWIN, "Eksport objekter", "Filnavn: ", missing + "\\objekter.txt",
         "Mappen finnes ikke: " + missing, exported},
        {"an export onto a folder", EKSPORTOBJWIN, "Eksport objekter", "Filnavn: ", out, "Filnavnet er en mappe, ikke en fil: " + out,
         exported},
        {"an import of a missing file", IMPORTOBJWIN, "Import objekter", "Filnavn:", out + "/ny.txt", "Filen finnes ikke: " + out + "/ny.txt", in},
        {"an import of a folder", IMPORTOBJWIN, "Import objekter", "Filnavn:", out, "Filnavnet er en mappe, ikke en fil: " + out, in},
        {"an import from a missing folder", IMPORTOBJWIN, "Import objekter", "Filnavn:", missing + "/inn.txt",
         "Mappen finnes ikke: " + missing, in},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, because the good name that ended the case before has changed
        // the file or the register.
        const V stored = objects();
        const std::string before = readFile(exported);
        r.start(c.window);
        auto w = r.window(c.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type(c.field, c.name).press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", c.told}}));
        r.settle();
        ASSERT_TRUE(r.window(c.title).ok()) << "the dialog stays";
        EXPECT_EQ(w.get()->focus(), w.find(c.field)) << "on the name";
        EXPECT_FALSE(r.haltCode().has_value());
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_FALSE(fs::exists(out + "/ny.txt"));
        EXPECT_EQ(readFile(exported), before);
        EXPECT_EQ(objects(), stored);

        // The same window is used again, which proves that it was not closed and reopened; the
        // good name replaces the refused one.
        w.type(c.field, c.good).press("OK");
        finish();
        EXPECT_TRUE(r.openWindows().empty()) << "no message after the run";
    }
    const std::string written = readFile(exported);
    EXPECT_EQ(written.substr(0, 18), "             7Kort") << "the exports ran";
    // One object and two exports give two lines. Both exports come before the first import, so the
    // line still has the old name.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2);
    // Twelve characters: "7|" is two, "Lest inn" eight, and "|L" is the start of the sort name
    // LEST.
    EXPECT_EQ(objects()[0].substr(0, 12), "7|Lest inn|L") << "the imports ran";
}

// Values for one stored draft. object is the id of the register object it is linked to, 0 when it
// has no link.
struct DraftLineFile {
    long id, object = 0, nr = 0;
    std::string name{}, orgNo{}, personNo{}, ref1{}, approvedMark{}, url{};
};

// Adds the draft table to the register helpers, as the draft imports also look objects up in the
// register.
class DraftImport : public LineFile {
protected:
    void draft(const DraftLineFile& d) {
        addRow(Objkladd, [&] {
            OIK.ID = d.id;
            OIK.OBJ_ID = d.object;
            OIK.NR = d.nr;
            OIK.NAVN = d.name;
            OIK.SORT = d.name.substr(0, 3);
            OIK.ORGNR = d.orgNo;
            OIK.PERSNR = d.personNo;
            OIK.REF1 = d.ref1;
            OIK.MRK = d.approvedMark;
            // Mark and approver go together: a draft with a mark gets approver 20, one without
            // gets 0, which drafts() then shows.
            OIK.GODKJENT_AV = d.approvedMark.empty() ? 0 : 20;
            OIK.URL = d.url;
        });
    }
    // Every draft: "<name>|<nr>|<phone>/<fax>/<mobile> cleaned|<link>|<mark>|<approved by>|<url>|<postal>|<place>|<country>|<person>", by name.
    V drafts() {
        V out;
        rvint::TableUse use{Objkladd};
        // By name, so a draft with a blank name comes first. The id is left out of the text
        // because an import gives a matched draft a new one; draftIds() reads the ids instead.
        Objkladd.table().set(Objkladd_Fields::NavnKey);
        while (Objkladd.table().next() == 0)
            out.push_back(OIK.NAVN.clip() + "|" + std::to_string(static_cast<long>(OIK.NR)) + "|" + OIK.TLF_VASKET.clip() + "/" +
                          OIK.FAX_VASKET.clip() + "/" + OIK.MOBTLF_VASKET.clip() + "|" + rv::Dec(OIK.OBJ_ID).toString() + "|" +
                          OIK.MRK.clip() + "|" + std::to_string(static_cast<long>(OIK.GODKJENT_AV)) + "|" + OIK.URL.clip() + "|" +
                          OIK.POSTNR.clip() + "|" + OIK.POSTSTED.clip() + "|" + OIK.LAN_KODE.clip() + "|" + OIK.PERSON.clip());
        return out;
    }
    std::vector<long> draftIds() {
        std::vector<long> out;
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::IDKey);
        while (Objkladd.table().next() == 0) out.push_back(static_cast<long>(rv::Dec(OIK.ID).toInt()));
        return out;
    }
};

// Into the draft: a matched draft keeps its approval, mark and URL and gets a new id, also from a
// line with a blank name; a new draft needs a name; the numbers cleaned, a lone "0" blank; an
// unlinked draft is linked by organisation number before personal number.
TEST_F(DraftImport, TheStandardFormatIntoTheDraft) {
    // Two objects that the line "Ny" points at, one by organisation number and one by personal
    // number. Only the link to 500 shows that the organisation number goes first.
    object({.id = 500, .name = "Org", .sort = "ORG", .orgNo = "111222333"});
    object({.id = 600, .name = "Pers", .sort = "PERS", .personNo = "01017012345"});
    draft({.id = 1, .nr = 5, .name = "Gammel", .approvedMark = "X", .url = "g.no"});
    draft({.id = 2, .name = "Blir blank", .ref1 = "R-2"});
    draft({.id = 3, .object = 900, .name = "Koblet", .orgNo = "444555666"});
    const std::string file = o.path("kladd.txt");
    // "+47 (22) 33-44" is cleaned to 47223344, " 0 " to blank and "0047" stays as it is, since
    // only a lone zero is dropped. Together they read "47223344//0047".
    writeFile(file, lineOf({{2, "            5"}, {15, "Oppdatert"}, {273, "+47 (22) 33-44"}, {293, " 0 "}, {313, "0047"}}) +
                        lineOf({{469, "r-2"}}) +  // blank name over a matched draft
                        lineOf({{15, "Ny"}, {393, "111222333"}, {402, "01017012345"}}) +
                        lineOf({{15, ""}, {402, "99"}}) +  // no name: no new draft
                        lineOf({{15, "Koblet"}, {393, "444555666"}, {402, "22222222222"}}));  // linked: not looked up
    import(IMP_KLADD_OBJ, file);
    // Four drafts from five lines. The first is the one found by "r-2" in any case: its name is
    // now blank, so it sorts ahead of the others.
    EXPECT_EQ(drafts(), (V{draftRow({}), draftRow({{"NAVN", "Koblet"}, {"OBJ_ID", "900"}}), draftRow({{"NAVN", "Ny"}, {"OBJ_ID", "500"}}),
                           draftRow({{"NAVN", "Oppdatert"}, {"NR", "5"}, {"VASKET", "47223344//0047"}, {"MRK", "X"},
                                     {"GODKJENT_AV", "20"}, {"URL", "g.no"}})}));
    const auto ids = draftIds();
    EXPECT_EQ(ids.size(), 4u);
    for (long id : {1L, 2L, 3L}) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << "a matched draft gets a new id";
}

TEST_F(DraftImport, TheInfoEasyFileUpdatesByOrganisationNumberAndSetsTheCountry) {
    object({.id = 1, .nr = 33, .name = "Gammelt navn", .sort = "GAMMEL", .adr3 = "Tredje", .country = "SWE", .orgNo = "912345678"});
    object({.id = 2, .name = "Uten orgnr", .sort = "UTEN", .country = "DNK"});
    const std::string file = o.path("easy.txt");
    // The format has no object number and no third address line. The nine digits from 345 end at
    // 353, and the text at 354 checks that nothing after them is taken in.
    const auto easyLine = [](const std::string& sort, const std::string& name, const std::string& orgNo) {
        return lineOf({{7, sort}, {22, name}, {52, "Att"}, {82, "Adr 1"}, {112, "Adr 2"}, {142, "0150"}, {148, "Oslo"},
                       {194, "22334455"}, {220, "22334456"}, {233, "90011222"}, {246, "a@b.no"}, {345, orgNo}, {354, "slutt"}});
    };
    writeFile(file, easyLine("nytt", "Nytt navn", "912345678") + easyLine("blank", "Uten orgnr", ""));
    import(IMP_EASY_OBJ, file);
    V stored = objects();
    ASSERT_EQ(stored.size(), 3u);
    const auto easy = [](const std::string& nr, const std::string& name, const std::string& sort, const std::string& adr3,
                         const std::string& country, const std::string& orgNo) {
        return row({{"NR", nr}, {"NAVN", name}, {"SORT", sort}, {"ADR1", "Adr 1"}, {"ADR2", "Adr 2"}, {"ADR3", adr3}, {"POSTNR", "0150"},
                    {"POSTSTED", "Oslo"}, {"LAN_KODE", country}, {"ATT", "Att"}, {"TLF", "22334455"}, {"FAX", "22334456"},
                    {"MOB", "90011222"}, {"EPOST", "a@b.no"}, {"ORGNR", orgNo}});
    };
    // Number, third address line and country are kept from the stored object, because the line
    // does not carry them and no country is set up yet.
    EXPECT_EQ(stored[0], easy("33", "Nytt navn", "NYTT", "Tredje", "SWE", "912345678"));
    EXPECT_EQ(stored[1], row({{"NAVN", "Uten orgnr"}, {"SORT", "UTEN"}, {"LAN_KODE", "DNK"}})) << "a blank organisation number finds nothing";
    // The same name as object 2 and yet a new object: the name is not used to find anything.
    EXPECT_EQ(stored[2], easy("0", "Uten orgnr", "BLANK", "", "", ""));

    // With a country set up, the import writes it over the stored one: SWE becomes NOR, the first
    // three letters of NORGE.
    rv::putIni("Default", "OBJ_Landkode", "NORGE", GLO.SystemINI.str());
    writeFile(file, easyLine("nytt", "Nytt navn", "912345678"));
    import(IMP_EASY_OBJ, file);
    EXPECT_EQ(objects()[0], easy("33", "Nytt navn", "NYTT", "Tredje", "NOR", "912345678"));
}

// The DNV file's type "2" lines into the draft; a second run of the same file updates the drafts
// of the first (matched by reference 1) and keeps what the line does not carry.
TEST_F(DraftImport, TheDnvFileReadTwiceUpdatesItsDrafts) {
    object({.id = 700, .name = "Kjent", .sort = "KJENT", .ref1 = "DNV-2"});
    const std::string file = o.path("dnv.txt");
    const auto dnvLine = [](const std::string& name, const std::string& country, const std::string& postal, const std::string& ref,
                            const std::string& sex) {
        return lineOf({{1, "2"}, {23, name}, {64, "sort"}, {75, "Adr1"}, {198, postal}, {209, "oslo"}, {245, country},
                       {295, "22 33"}, {441, ref}, {483, sex}});
    };
    // The first and last lines have another type at position 1 and must leave no draft behind.
    writeFile(file, lineOf({{1, "1HEADER"}}) + dnvLine("Norsk", "NO", "0150", "DNV-1", "F") +
                        dnvLine("Svensk", "SE", "123", "DNV-2", "M") + dnvLine("Ukjent land", "", "4567", "DNV-3", " ") +
                        lineOf({{1, "9"}, {23, "Slutt"}}));
    import(IMP_DNV_OBJ, file, false);
    const auto dnv = [](const std::string& name, const std::string& link, const std::string& postal, const std::string& country,
                        const std::string& person) {
        return draftRow({{"NAVN", name}, {"VASKET", "2233//"}, {"OBJ_ID", link}, {"POSTNR", postal}, {"POSTSTED", "OSLO"},
                         {"LAN_KODE", country}, {"PERSON", person}});
    };
    // F becomes K, M stays and a blank stays blank. A Norwegian postal number is kept as it is, a
    // Swedish one becomes "SE-123", and a missing country leaves its two places blank: "  -4567".
    // Svensk is linked to object 700 through reference 1.
    const V first = {dnv("Norsk", "0", "0150", "NO", "K"), dnv("Svensk", "700", "SE-123", "SE", "M"), dnv("Ukjent land", "0", "  -4567", "", "")};
    EXPECT_EQ(drafts(), first);
    {
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::NavnKey);
        // The first draft by name is Norsk. It gets a mark and a URL, neither of which the file
        // carries, so the second run has something to keep.
        ASSERT_EQ(Objkladd.table().next(), 0);
        OIK.MRK = "X";
        OIK.URL = "norsk.no";
        ASSERT_EQ(Objkladd.table().put(), 0);
    }
    import(IMP_DNV_OBJ, file, false);
    V second = first;
    second[0] = draftRow({{"NAVN", "Norsk"}, {"VASKET", "2233//"}, {"MRK", "X"}, {"URL", "norsk.no"}, {"POSTNR", "0150"},
                          {"POSTSTED", "OSLO"}, {"LAN_KODE", "NO"}, {"PERSON", "K"}});
    // Still three drafts: a second run that did not find those of the first would give six.
    EXPECT_EQ(drafts(), second);
}

// The dialog: the formats each caller may choose, DNV proposing ANSI, the import run on OK.
TEST_F(DraftImport, TheDialogOffersTheFormatsOfItsCaller) {
    struct Case {
        const char *caller, *title, *format;
        V enabled;
    };
    const Case cases[] = {{"KL", "Import objekter til kladd", "Standard til kladd", {"Standard til kladd", "DNV til kladd"}},
                          {"DI", "Import objekter", "Standard", {"Standard", "InfoEasy navn"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        // The caller is handed over in GLO.TMP_S2. The dialog must blank it once read, or the next
        // one opened would take this caller for its own; that is checked below.
        GLO.TMP_S2 = c.caller;
        r.start(IMPORTOBJWIN);
        auto w = r.window(c.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(GLO.TMP_S2.clip(), "");
        EXPECT_EQ(w.shown("Format"), c.format);
        // Goes through all four formats, so a choice that should be closed to this caller is
        // checked as well as the open ones.
        for (const char* choice : {"Standard", "Standard til kladd", "InfoEasy navn", "DNV til kladd"})
            EXPECT_EQ(w.enabled(choice), std::find(c.enabled.begin(), c.enabled.end(), choice) != c.enabled.end()) << choice;
        EXPECT_EQ(w.shown("Tegnsett fil"), "ASCII (DOS)");
        w.press("OK");
        ASSERT_TRUE(r.window(c.title).ok()) << "a blank file name keeps the dialog";
        w.press("Avbryt");
        r.settle();
    }

    // Set again, since the dialogs opened above have blanked it.
    GLO.TMP_S2 = "KL";
    r.start(IMPORTOBJWIN);
    auto w = r.window("Import objekter til kladd");
    w.choose("DNV til kladd");
    EXPECT_EQ(w.shown("Tegnsett fil"), "ANSI (Windows)");
    const std::string file = o.path("dnv.txt");
    // Converted so that å and æ are one byte each, as in a Windows file. Read as DOS text these
    // bytes would come out as other characters and the name below would not match.
    writeFile(file, lineOf({{1, "2"}, {23, rv::utf8ToAnsi("Blåbær")}, {64, "BLAB"}, {245, "NO"}}));
    w.type("Filnavn:", file).press("OK");
    finish();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(drafts(), V{draftRow({{"NAVN", "Blåbær"}, {"LAN_KODE", "NO"}})}) << "read as Windows-1252";
}

// A read-only user is told so by the dialog and by every import, which writes nothing.
TEST_F(DraftImport, AReadOnlyUserImportsNothing) {
    const std::string file = o.path("x.txt");
    writeFile(file, lineOf({{15, "Ny"}}));
    GLO.ReadOnly = 1;
    r.start(IMPORTOBJWIN);
    // One message and then no dialog, as the empty window list shows.
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    // Started directly and not through the dialog, because each import has to refuse by itself.
    for (auto procedure : {IMP_STD_OBJ, IMP_KLADD_OBJ, IMP_EASY_OBJ, IMP_DNV_OBJ}) {
        r.start([=] {
            GLO.EXT_Filnavn = file;
            procedure(true);
        });
        EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
        r.settle();
    }
    EXPECT_EQ(count(Objekt), 0);
    EXPECT_EQ(count(Objkladd), 0);
}

// Writes the table refuses are counted over the run and told once at its end.
TEST_F(DraftImport, FailedWritesAreToldOnceAtTheEnd) {
    const std::string file = o.path("x.txt");
    std::string lines;
    // The lines have a name and no key, so each becomes a new object and each is one refused
    // write: 120 in all.
    for (int i = 0; i < 120; ++i) lines += lineOf({{15, "Ny " + std::to_string(i)}});
    writeFile(file, lines);
    count(Objekt);
    o.refuseWrites("OBJEKT");
    import(IMP_STD_OBJ, file);
    // The import stopped at this message, so finish() returned with it still open and it has to be
    // answered here.
    const auto told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (Told{"MELDING", " 120 poster kunne ikke lagres."}));
    r.settle();
    // Nothing more is told once the one message is answered.
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(count(Objekt), 0);
}

}  // namespace
}  // namespace rvobjects::testing
