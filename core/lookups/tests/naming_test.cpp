// The archive's file names: the prefix kept to letters and digits (no name leaves its folder),
// upper-cased or kept as typed, the half-year folders, the naming mode, a reserved name never given
// twice, a missing folder announced or reported, one that cannot be made told with nothing
// reserved; the filed extension; the three casings, a file's own extension, the reservation's
// options and the free path by suffixes.
#include "core/lookups/naming.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/lookups/filing.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvdocuments::testing {
namespace {

using namespace rvdb;
using rv::ui::Robot;
namespace fs = std::filesystem;

// A data folder with the system INI, customers and documents added on the test thread.
class ArchiveOffice {
public:
    ArchiveOffice() { GLO.SystemINI = path("RVSYSTEM.INI"); }
    std::string path(const std::string& name) const { return rv::joinPath(folder_.path(), name); }
    void customer(long nr, const char* sortName) {
        rvint::TableUse use{KUNKART};
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = nr;
        KUN.KUNDESORT = sortName;
        EXPECT_EQ(KUNKART.table().add(), 0);
    }
    void document(long counter, const std::string& file) {
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().clearRecord();
        DOK.TELLER = counter;
        DOK.FILNAVN = file;
        EXPECT_EQ(DOKFIL.table().add(), 0);
    }

private:
    rv::storage::testing::DataFolder folder_;
};

// What a reservation gave, looked at on the thread that made it (a reservation is its thread's) and
// let go there.
struct Reserved {
    std::string path, shortName;
    bool onDisk = false;
    uintmax_t size = 0;
};
std::optional<Reserved> seen(const std::optional<ArchiveFile>& f) {
    if (!f) return std::nullopt;
    std::error_code ec;
    return Reserved{f->path, f->shortName, fs::exists(f->path), fs::file_size(f->path, ec)};
}

// Answers the next message box and gives its caption and text ("<none>" when none came).
std::string answered(Robot& r) {
    const std::vector<rv::ui::testing::Told> told = rv::ui::testing::answer(r, {rv::ui::button::Ok});
    return told.empty() ? "<none>" : told.front().caption + ": " + told.front().text;
}

TEST(Naming, ThePrefixKeepsLettersAndDigitsOfTheFirstThreeCharacters) {
    const struct {
        const char* sortName;
        const char* prefix;
    } cases[] = {{"bjørn", "BJO"}, {"Øst", "OST"},  {"røø", "ROØ"},   {"Ås", "ÅS"},   {"A/S", "AS"},
                 {"../etc", ""},   {"..\\x", ""},  {"a.b", "AB"},    {"", ""},       {"12 Y", "12"}};
    for (const auto& c : cases) EXPECT_EQ(customerPrefix(c.sortName), c.prefix) << c.sortName;
    EXPECT_EQ(plainExtension("../docx"), "docx");
    EXPECT_EQ(plainExtension("r/t\\f"), "rtf");
}

TEST(Naming, AsTypedThePrefixKeepsItsCaseUnlessAnOIsAmongTheThree) {
    const struct {
        const char* sortName;
        const char* upper;
        const char* asTyped;
    } cases[] = {{"Bra Bygg", "BRA", "Bra"}, {"aBc9", "ABC", "aBc"}, {"a/s", "AS", "as"}, {"12y", "12Y", "12y"},
                 {"ås", "ÅS", "ås"},         {"bjørn", "BJO", "BJO"}, {"xØy", "XOY", "XOY"}, {"røø", "ROØ", "ROØ"},
                 {"østfold", "OST", "OST"}, {"Øst", "OST", "OST"},
                 {"../x", "", ""},          {"", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(customerPrefix(c.sortName, PrefixCase::Upper), c.upper) << c.sortName;
        EXPECT_EQ(customerPrefix(c.sortName, PrefixCase::AsTyped), c.asTyped) << c.sortName;
    }
}

TEST(Naming, HalfYearFolders) {
    EXPECT_EQ(halfYear(rv::makeDate(30, 6, 2004)), "2004_1");
    EXPECT_EQ(halfYear(rv::makeDate(1, 7, 2004)), "2004_2");
    EXPECT_EQ(halfYear(rv::makeDate(1, 1, 2024)), "2024_1");
}

TEST(Naming, TheNamingModeOGivesTheAssignmentNumberElseTheCustomersPrefix) {
    ArchiveOffice office;
    office.customer(5, "../bjørn");
    rvlookup::writeKey(rvlookup::syskey::DOK_DOK_Filename, "O");
    EXPECT_EQ(namePrefix(5, rv::Dec(10234)), "10234_");
    for (const char* off : {"o", ""}) {
        rvlookup::writeKey(rvlookup::syskey::DOK_DOK_Filename, off);
        EXPECT_EQ(namePrefix(5, rv::Dec(10234)), "") << off;  // "../" leaves nothing
    }
    office.customer(6, "Øst");
    EXPECT_EQ(namePrefix(6, rv::Dec(1)), "OST");
}

TEST(Naming, AReservedNameIsNeverOneOnDiskOrInTheRegister) {
    ArchiveOffice office;
    const std::string root = office.path("Dok") + "/";
    fs::create_directories(root);
    const std::string folder = root + halfYear(rv::today());
    fs::create_directories(folder);
    std::ofstream(rv::joinPath(folder, "PREBBBB.rtf")) << "x";
    // AAAA is registered in another letter case (its file is gone), BBBB lies on disk.
    std::vector<std::string> codes = {"AAAA", "BBBB", "CCCC"};
    size_t next = 0;
    Robot r;
    std::optional<Reserved> got;
    office.document(2, rv::joinPath(folder, "PREaaaa.RTF"));
    r.start([&] { got = seen(reserveArchiveFile(root, "PRE", "rtf", NewFolder::Announced, [&] { return codes[next++]; })); });
    r.settle();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->path, rv::joinPath(folder, "PRECCCC.rtf"));
    EXPECT_EQ(got->shortName, "PRECCCC.rtf");
    EXPECT_TRUE(got->onDisk);
    EXPECT_EQ(got->size, 0u);
    EXPECT_EQ(next, 3u);
    EXPECT_FALSE(fs::exists(got->path)) << "let go unregistered";
}

TEST(Naming, AMissingFolderIsAnnouncedAndOneThatCannotBeMadeStopsWithNothingReserved) {
    ArchiveOffice office;
    const std::string root = office.path("Dok") + "/";
    fs::create_directories(root);
    Robot r;
    std::optional<Reserved> got;
    r.start([&] { got = seen(reserveArchiveFile(root, "K", "txt", NewFolder::Announced, [] { return std::string("CODE"); })); });
    EXPECT_EQ(answered(r), "MELDING: Ny mappe/katalog dannes: " + root + halfYear(rv::today()));
    r.settle();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->onDisk);

    // A root where nothing may be made: its place is taken by a file.
    std::ofstream(office.path("Fil")) << "x";
    const std::string locked = office.path("Fil") + "/";
    got.reset();
    r.start([&] { got = seen(reserveArchiveFile(locked, "K", "txt", NewFolder::Announced, [] { return std::string("CODE"); })); });
    EXPECT_EQ(answered(r), "MELDING: Ny mappe/katalog dannes: " + locked + halfYear(rv::today()));
    EXPECT_EQ(answered(r), "MELDING: Feil ved oppdrettelse av mappe/katalog, kontakt systemkonsulent");
    r.settle();
    EXPECT_FALSE(got);
    EXPECT_EQ(fs::file_size(office.path("Fil")), 1u);
}

TEST(Naming, ThePrefixAsTypedNamesTheFileAndTheFolderMadeIsReported) {
    ArchiveOffice office;
    office.customer(7, "Bra Bygg");
    office.customer(8, "søn");
    rvlookup::writeKey(rvlookup::syskey::DOK_DOK_Filename, "");
    const std::string prefix = namePrefix(7, rv::Dec(1), PrefixCase::AsTyped);
    EXPECT_EQ(prefix, "Bra");
    EXPECT_EQ(namePrefix(7, rv::Dec(1)), "BRA");
    EXPECT_EQ(namePrefix(8, rv::Dec(1), PrefixCase::AsTyped), "SON");
    rvlookup::writeKey(rvlookup::syskey::DOK_DOK_Filename, "O");
    EXPECT_EQ(namePrefix(7, rv::Dec(10234), PrefixCase::AsTyped), "10234_");

    const std::string root = office.path("Dok") + "/";
    fs::create_directories(root);
    const std::string folder = root + halfYear(rv::today());
    Robot r;
    std::optional<Reserved> got;
    r.start([&] { got = seen(reserveArchiveFile(root, prefix, "docx", NewFolder::Reported, [] { return std::string("CODE"); })); });
    EXPECT_EQ(answered(r), "Melding: Dannet katalog " + folder + ".");
    r.settle();
    ASSERT_TRUE(got);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(got->path, rv::joinPath(folder, "BraCODE.docx"));
    EXPECT_EQ(got->shortName, "BraCODE.docx");
}

TEST(Naming, ThousandRefusedNamesStopWithAMessage) {
    ArchiveOffice office;
    const std::string root = office.path("Dok") + "/";
    const std::string folder = root + halfYear(rv::today());
    fs::create_directories(folder);
    std::ofstream(rv::joinPath(folder, "KSAME.txt")) << "x";
    int tries = 0;
    Robot r;
    std::optional<Reserved> got;
    r.start([&] {
        got = seen(reserveArchiveFile(root, "K", "txt", NewFolder::Announced, [&] {
            ++tries;
            return std::string("SAME");
        }));
    });
    EXPECT_EQ(answered(r), "ADVARSEL !:  Fant ikke ledig filnavn for dokumentet i " + folder + "|etter 1000 forsøk.");
    r.settle();
    EXPECT_FALSE(got);
    EXPECT_EQ(tries, 1000);
}

// The three casings of the prefix side by side: "ø" searched before "Ø" (Upper, AsTyped), none
// replaced (UpperOnly); fewer than three characters; nothing but letters and digits.
TEST(Naming, TheThreeCasingsOfThePrefix) {
    const struct {
        const char* sortName;
        const char* upper;
        const char* asTyped;
        const char* upperOnly;
    } cases[] = {{"Bøe", "BOE", "BOE", "BØE"},   {"Abc", "ABC", "Abc", "ABC"},   {"bjørn", "BJO", "BJO", "BJØ"},
                 {"øst", "OST", "OST", "ØST"},   {"Øst", "OST", "OST", "ØST"},   {"aØø", "AØO", "AØO", "AØØ"},
                 {"Øaø", "ØAO", "ØAO", "ØAØ"},   {"xyØ", "XYO", "XYO", "XYØ"},   {"Bø", "BO", "BO", "BØ"},
                 {"ab", "AB", "ab", "AB"},       {"a", "A", "a", "A"},           {"Ø", "O", "O", "Ø"},
                 {"../ø", "", "", ""},           {"ø/a", "OA", "OA", "ØA"},      {"", "", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(customerPrefix(c.sortName, PrefixCase::Upper), c.upper) << c.sortName;
        EXPECT_EQ(customerPrefix(c.sortName, PrefixCase::AsTyped), c.asTyped) << c.sortName;
        EXPECT_EQ(customerPrefix(c.sortName, PrefixCase::UpperOnly), c.upperOnly) << c.sortName;
    }
}

TEST(Naming, AFilesOwnExtensionKeepsItsDotAndAtMostFiveCharacters) {
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {{"Avtale.docx", ".docx"}, {"Kopi.backup", ".back"}, {"brev.PDF", ".PDF"}, {"a.b.txt", ".txt"},
                 {"uten", ""},             {"punkt.", ""},           {"../x", ""},          {"a.d/o", ""},
                 {"x.t-x", ".tx"},         {"r.æøå", ".æøå"}};
    for (const auto& c : cases) EXPECT_EQ(ownExtension(c.name), c.extension) << c.name;
}

// The half-year folder by today (June, July); an extension given with its dot gets no second one;
// the text of the options told when no name is free, after the tries they give (one: one probe).
TEST(Naming, TheOptionsOfTheReservation) {
    ArchiveOffice office;
    const std::string root = office.path("Dok") + "/";
    fs::create_directories(root + "2026_1");
    fs::create_directories(root + "2026_2");
    const struct {
        int32_t date;
        const char* folder;
    } days[] = {{rv::makeDate(30, 6, 2026), "2026_1"}, {rv::makeDate(1, 7, 2026), "2026_2"}};
    Robot r;
    for (const auto& d : days) {
        rv::FixedNow now(d.date);
        std::optional<Reserved> got;
        r.start([&] { got = seen(reserveArchiveFile(root, "Bra", ".docx", NamingOptions{}, [] { return std::string("C1"); })); });
        r.settle();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->path, rv::joinPath(root + d.folder, "BraC1.docx"));
    }

    rv::FixedNow now(rv::makeDate(1, 7, 2026));
    std::ofstream(rv::joinPath(root + "2026_2", "BraC1.docx")) << "x";
    for (int tries : {1000, 1}) {
        SCOPED_TRACE(tries);
        int drawn = 0;
        std::optional<Reserved> got;
        r.start([&] {
            got = seen(reserveArchiveFile(root, "Bra", ".docx", NamingOptions{NewFolder::Reported, tries, "Kan ikke opprette dokumentet"}, [&] {
                ++drawn;
                return std::string("C1");
            }));
        });
        EXPECT_EQ(answered(r), "MELDING: Kan ikke opprette dokumentet");
        r.settle();
        EXPECT_FALSE(got);
        EXPECT_EQ(drawn, tries);
    }
}

// An extension taken as handed keeps its dots ("arkiv.tar.gz" cut to five: ".tar."), never a
// separator; otherwise "." and its letters and digits.
TEST(Naming, AHandedExtensionKeepsItsDots) {
    ArchiveOffice office;
    const std::string root = office.path("Dok") + "/";
    fs::create_directories(root + "2026_2");
    rv::FixedNow now(rv::makeDate(1, 7, 2026));
    const struct {
        const char* extension;
        const char* handed;  // the file's name taken as handed
        const char* plain;   // and by its letters and digits
    } cases[] = {{".tar.", "BraC1.tar.", "BraC1.tar"}, {".pdf", "BraC1.pdf", "BraC1.pdf"}, {"txt", "BraC1.txt", "BraC1.txt"},
                 {"./../x", "BraC1...x", "BraC1.x"},  {".æø", "BraC1.æø", "BraC1.æø"},   {". 2/", "BraC1.2", "BraC1.2"},
                 {"", "BraC1", "BraC1"},              {"/", "BraC1", "BraC1"}};
    Robot r;
    int code = 0;
    for (const auto& c : cases) {
        for (const bool handed : {true, false}) {
            SCOPED_TRACE(std::string(c.extension) + (handed ? " handed" : " plain"));
            NamingOptions options;
            options.handed = handed;
            std::optional<Reserved> got;
            const std::string drawn = "C" + std::to_string(++code);
            r.start([&] { got = seen(reserveArchiveFile(root, "Bra", c.extension, options, [&] { return drawn; })); });
            r.settle();
            ASSERT_TRUE(got);
            std::string name = handed ? c.handed : c.plain;
            name.replace(3, 2, drawn);
            EXPECT_EQ(got->path, rv::joinPath(root + "2026_2", name));
        }
    }
}

// A free path by suffixes: the base, then "_1" on, against the disk only; none after "_4999".
TEST(Naming, TheFreePathBySuffixes) {
    ArchiveOffice office;
    const std::string base = office.path("Svar");
    std::vector<ArchiveFile> held;
    for (const char* suffix : {".msg", "_1.msg", "_2.msg"}) {
        auto f = reserveSuffixedPath(base, ".msg");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->path, base + suffix);
        held.push_back(std::move(*f));
    }
    for (int i = 3; i < 5000; ++i) std::ofstream(base + "_" + std::to_string(i) + ".msg") << "";
    EXPECT_FALSE(reserveSuffixedPath(base, ".msg"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(fs::exists(base + "_5000.msg"));
}

// The registration of a reserved file: rows that fail roll it all back and leave the file the
// caller's to try again; the rows that commit keep it, and so does a registration without rows;
// a reservation let go unregistered is gone, and so is the note of each.
TEST(Naming, AReservedFileIsRegisteredWithItsRowsOrGone) {
    ArchiveOffice office;
    rvint::TableUse use{DOKFIL};
    auto f = reserveSuffixedPath(office.path("brev"), ".txt");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->file.write("innhold"), 0);
    const auto add = [&] {
        DOKFIL.table().clearRecord();
        DOK.TELLER = 7;
        DOK.FILNAVN = f->path;
        return DOKFIL.table().add();
    };
    EXPECT_EQ(registerNewFile(&f->file, {&DOKFIL.table()}, [&] { return add() == 0 ? rv::err::RecordChanged : 1; }),
              rv::err::RecordChanged);
    EXPECT_EQ(DOKFIL.table().records(), 0);
    EXPECT_TRUE(fs::exists(f->path)) << "still the caller's";
    EXPECT_EQ(registerNewFile(&f->file, {&DOKFIL.table(), nullptr}, add), 0);
    const std::string registered = f->path;
    f.reset();
    EXPECT_EQ(DOKFIL.table().records(), 1);
    EXPECT_TRUE(fs::exists(registered));

    auto kept = reserveSuffixedPath(office.path("kopi"), ".txt");
    auto dropped = reserveSuffixedPath(office.path("borte"), ".txt");
    ASSERT_TRUE(kept && dropped);
    EXPECT_EQ(registerNewFile(&kept->file, {}), 0);
    const std::string keptPath = kept->path, droppedPath = dropped->path;
    kept.reset();
    dropped.reset();
    EXPECT_TRUE(fs::exists(keptPath));
    EXPECT_FALSE(fs::exists(droppedPath));
    EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
}

TEST(Filing, TheExtensionIsTheTextAfterTheLastPoint) {
    EXPECT_EQ(filedExtension("/inn/brev.docx"), "docx");
    EXPECT_EQ(filedExtension("C:\\inn\\Brev.2024.pdf"), "pdf");
    EXPECT_EQ(filedExtension("/inn.d/notat"), "");
}

}  // namespace
}  // namespace rvdocuments::testing
