// The fetch without windows on a real tree: the scan folder's files moved into the import folder
// under new names (the scanner's own files left, by their real extension; two scans of one
// hundredth both kept; sub-folders emptied removed, the scan folder kept); the folder pass, one
// draft per file by its name as on disk and the date rule, a rerun drafting only new files; the
// import folder's check; and the road of a scan from a sub-folder of the scan folder to its
// document in the archive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "core/templates/fetch.h"
#include "core/templates/tests/drafts_office.h"

namespace rvtemplates::testing {
namespace {

constexpr int32_t kClock = 4000001;

// The names of a folder's entries, sorted ("/" after a folder's).
V entries(const std::string& folder) {
    V out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string() + (e.is_directory() ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

// A file's last change set to noon of a day (local time).
void changedOn(const std::string& file, int day, int month, int year) {
    struct tm tm {};
    tm.tm_mday = day;
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

FetchChoice choiceFor(const DraftOffice& office) {
    FetchChoice c;
    c.importFolder = office.imports();
    c.scan = true;
    c.scanFolder = office.scans();
    c.values = DraftOffice::completed();
    return c;
}

class Fetch : public ::testing::Test {
protected:
    void SetUp() override { setScanDraw([] { return 7; }); }
    void TearDown() override { setScanDraw(nullptr); }
    FetchChoice choice() const { return choiceFor(office); }
    DraftOffice office;
    rv::FixedNow now{kJuly3, kClock};
    const std::string wanted = std::to_string(kJuly3 - 73500) + std::to_string(kClock) + "7";
};

// The scanner's own files (by their real extension, any case) stay, nothing else does: "MYDAT"
// and "X.DATA" are scans. Two scans whose names meet in one hundredth are both kept; the
// extension is the scan's own; an emptied sub-folder goes, a hidden file and the scan folder stay.
TEST_F(Fetch, ScansMoveUnderNewNamesAndTheScannersOwnFilesStay) {
    const std::string s = office.scans() + "/";
    DraftOffice::file(s + "Side.pdf", "en");
    DraftOffice::file(s + "Under/Side.pdf", "to");
    DraftOffice::file(s + "Under/Dypere/Side3.Tif", "tre");
    DraftOffice::file(s + "MYDAT", "myd");
    DraftOffice::file(s + "X.DATA", "data");
    for (const char* own : {"skanner.ini", "KATALOG.Dat", "jobb.XST", "oppsett.xsw"}) DraftOffice::file(s + own);
    DraftOffice::file(s + ".skjult");
    fetchScans(choice());

    EXPECT_EQ(entries(office.scans()), (V{".skjult", "KATALOG.Dat", "jobb.XST", "oppsett.xsw", "skanner.ini"}));
    const V moved = entries(office.imports());
    EXPECT_EQ(moved, (V{wanted, wanted + " (2).pdf", wanted + ".DATA", wanted + ".Tif", wanted + ".pdf"}));
    EXPECT_EQ(fileText(office.imports() + wanted), "myd");
    EXPECT_EQ(fileText(office.imports() + wanted + ".Tif"), "tre");
    // Taken from the last path to the first: the sub-folder's scan first.
    EXPECT_EQ(fileText(office.imports() + wanted + ".pdf") + fileText(office.imports() + wanted + " (2).pdf"), "toen");

    // Without a scan folder the step does nothing.
    FetchChoice none = choice();
    none.scanFolder.clear();
    DraftOffice::file(s + "Ny.pdf");
    fetchScans(none);
    EXPECT_TRUE(fs::exists(s + "Ny.pdf"));
}

// A scan that cannot be moved (the import folder is gone) is told and stays.
TEST_F(Fetch, AScanThatCannotBeMovedIsToldAndStays) {
    const std::string scan = DraftOffice::file(office.scans() + "/Side.pdf");
    FetchChoice c = choice();
    c.importFolder = office.path("Borte") + "/";
    Robot r;
    r.start([c] { fetchScans(c); });
    const std::vector<Told> told = rv::ui::testing::answer(r, {rv::ui::button::Ok});
    r.settle();
    EXPECT_EQ(told, (std::vector<Told>{{"Advarsel", "Et dokument lar seg ikke overføre til kladdemappe. Sjekk dette."}}));
    EXPECT_TRUE(fs::exists(scan));
}

// One draft per file of the import folder (its name as on disk, sub-folders and hidden files not),
// described by its name or by the wizard's text, dated by the rule; a rerun drafts the new file only.
TEST(FetchFolder, TheFolderPassDraftsEachFileOnceByItsNameAndTheDateRule) {
    struct Case {
        char rule;
        bool fromName;
        int32_t date;
        const char* description;
    };
    for (const Case& c : {Case{'F', true, rv::makeDate(2, 3, 2026), "Årsbrev Kunde.Docx"}, Case{'D', false, kJuly3, "Fra wizard"},
                          Case{'A', true, rv::makeDate(1, 1, 2026), "Årsbrev Kunde.Docx"}}) {
        SCOPED_TRACE(c.rule);
        DraftOffice tree;
        rv::FixedNow now{kJuly3, kClock};
        const std::string file = DraftOffice::file(tree.imports() + "Årsbrev Kunde.Docx");
        changedOn(file, 2, 3, 2026);
        DraftOffice::file(tree.imports() + ".skjult");
        fs::create_directories(tree.imports() + "Mappe");
        DraftOffice::file(tree.imports() + "Mappe/inni.pdf");
        FetchChoice ch = choiceFor(tree);
        ch.dateRule = c.rule;
        ch.fixedDate = rv::makeDate(1, 1, 2026);
        ch.descriptionFromName = c.fromName;
        ch.values.description = "Fra wizard";
        ch.values.documentCode = "U";
        ch.values.kind = "M";
        fetchFolder(ch);
        ASSERT_EQ(DraftOffice::drafts(), (V{"12|" + file}));
        ASSERT_TRUE(rvframe::testing::storedRecord(DokKladd, DokKladd_Fields::ImpFilNavnKey, [&] { DIK.IMPFILNAVN = file; }));
        EXPECT_EQ(rv::Dec(DIK.DATO), rv::Dec(c.date));
        EXPECT_EQ(DIK.BESKRIVELSE.clip(), c.description);
        EXPECT_EQ(DIK.DOKUMENT_KODE.clip(), "U");
        EXPECT_EQ(DIK.DOK_TYPE.clip(), "M");
        EXPECT_EQ(DIK.SLETT_KILDE.clip(), "1");

        const std::string later = DraftOffice::file(tree.imports() + "b.pdf");
        ch.values.description = "Andre gang";
        fetchFolder(ch);
        EXPECT_EQ(DraftOffice::drafts(), (V{"12|" + file, "12|" + later}));
        ASSERT_TRUE(rvframe::testing::storedRecord(DokKladd, DokKladd_Fields::ImpFilNavnKey, [&] { DIK.IMPFILNAVN = file; }));
        EXPECT_EQ(DIK.BESKRIVELSE.clip(), c.description) << "the first draft untouched";
    }
}

TEST_F(Fetch, TheImportFolderIsUsableWhenItCanBeReadAndHoldsFilesUnlessScanOrMailFillIt) {
    const std::string empty = office.path("Tom"), subs = office.path("Mapper"), hidden = office.path("Skjult"),
                      one = office.path("En"), closed = office.path("Stengt");
    for (const std::string& f : {empty, subs + "/a", subs + "/b", hidden, one, closed}) fs::create_directories(f);
    DraftOffice::file(hidden + "/.x");
    DraftOffice::file(one + "/brev.pdf");
    DraftOffice::file(subs + "/a/inni.pdf");
    ::chmod(closed.c_str(), 0);
    struct Case {
        std::string folder;
        FolderCheck alone, withScanOrMail;
    };
    std::vector<Case> cases = {{office.path("Finnes ikke") + "/", FolderCheck::Unusable, FolderCheck::Unusable},
                               {"", FolderCheck::Unusable, FolderCheck::Unusable},
                               {empty + "/", FolderCheck::Empty, FolderCheck::Ok},
                               {subs + "/", FolderCheck::Empty, FolderCheck::Ok},
                               {hidden + "/", FolderCheck::Empty, FolderCheck::Ok},
                               {one + "/", FolderCheck::Ok, FolderCheck::Ok},
                               {one, FolderCheck::Ok, FolderCheck::Ok},
                               {one + "/brev.pdf/", FolderCheck::Unusable, FolderCheck::Unusable}};  // a file, no folder
    if (::geteuid() != 0) cases.push_back({closed + "/", FolderCheck::Unusable, FolderCheck::Unusable});  // root reads all
    for (const Case& c : cases) {
        EXPECT_EQ(checkImportFolder(c.folder, false), c.alone) << c.folder;
        EXPECT_EQ(checkImportFolder(c.folder, true), c.withScanOrMail) << c.folder;
    }
    ::chmod(closed.c_str(), 0700);
}

// A scan in a sub-folder of the scan folder, fetched, drafted, completed in its draft and
// registered: its copy in the archive, its document incoming and of its date, the scan, the file
// of the import folder and the emptied sub-folder gone.
TEST_F(Fetch, AScanFromASubFolderIsDraftedCompletedAndRegistered) {
    DraftOffice::file(office.scans() + "/Post/brev.pdf", "skannet brev");
    FetchChoice c = choice();
    c.dateRule = 'D';
    c.values = DraftValues{};
    c.values.documentCode = "I";
    c.values.kind = "X";
    c.values.deleteSource = true;
    fetchScans(c);
    fetchFolder(c);
    const std::string imported = office.imports() + wanted + ".pdf";
    ASSERT_EQ(DraftOffice::drafts(), (V{"12|" + imported}));
    EXPECT_EQ(entries(office.scans()), V{}) << "the emptied sub-folder removed, the scan folder kept";

    // The user completes the draft.
    {
        rvint::TableUse use{DokKladd};
        DokKladd.table().clearRecord();
        DIK.IMPFILNAVN = imported;
        ASSERT_EQ(DokKladd.table().get(DokKladd_Fields::ImpFilNavnKey), 0);
        DIK.KUNDE = 100;
        DIK.OPPDRAG = rv::Dec(4711);
        DIK.ANSATT = 12;
        DIK.KATEGORI = "10";
        DIK.BESKRIVELSE = "Brev fra banken";
        ASSERT_EQ(DokKladd.table().put(), 0);
    }
    const RunResult run = registerDrafts();
    EXPECT_EQ(run.result.registered, 1);
    const V docs = DraftOffice::documents();
    ASSERT_EQ(docs.size(), 1u);
    const std::string file = docs[0].substr(0, docs[0].find('|'));
    EXPECT_EQ(fileText(file), "skannet brev");
    EXPECT_TRUE(std::regex_search(docs[0], std::regex("^[^|]*\\|" + std::to_string(kJuly3) + "\\|Brev fra banken\\|100\\|12\\|4711\\|10\\|"
                                                       "0\\|0\\|\\|0\\|\\|\\|I\\|\\|12\\|")))
        << docs[0];
    EXPECT_FALSE(fs::exists(imported));
    EXPECT_TRUE(DraftOffice::drafts().empty());
}

}  // namespace
}  // namespace rvtemplates::testing
