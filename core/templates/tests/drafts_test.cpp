// Document drafts on a real tree: the add (the user and the stamp, one draft per path whoever
// made it, a path the record cannot hold); the registration (the document's fields, the archive
// name by the prefix as typed and the real extension, the source deleted or kept as the draft
// asks, other users' drafts untouched, the half-year of the day); a failure at the copy, the add or
// the commit, and a source gone meanwhile, keeping draft and source with no copy left and the
// counts told; a process killed at every step of the copy, its registration and the source's
// removal leaving all or nothing once the next start is done, and the next run registering the
// draft once; another run's copy not yet registered left alone while that run lives, the draft
// registered once; the emptying, which removes the user's drafts only and no file.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/lookups/tests/new_files_check.h"
#include "core/templates/drafts.h"
#include "core/templates/tests/drafts_office.h"
#include "runtime/base/faults.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvtemplates::testing {
namespace {

using rvdocuments::testing::expectNoTemporaryFiles;
using rvdocuments::testing::expectSoundDatabase;


TEST(Drafts, ADraftIsTheUsersWithItsStampAndOnePathHasOneDraftWhoeverMadeIt) {
    DraftOffice office;
    rv::FixedNow now(kJuly3, 4000001);
    const std::string source = office.file(office.imports() + "Brev fra Banken.PDF");
    ASSERT_EQ(office.draft(source), DraftAdd::Added);
    ASSERT_TRUE(rvframe::testing::storedRecord(DokKladd, DokKladd_Fields::ImpFilNavnKey, [&] { DIK.IMPFILNAVN = source; }));
    EXPECT_GT(rv::Dec(DIK.ID), rv::Dec(0));
    EXPECT_EQ(long(DIK.IMPAV), 12);
    EXPECT_EQ(long(DIK.IMPDATO), kJuly3);
    EXPECT_EQ(long(DIK.IMPTID), 4000001);
    EXPECT_EQ(DIK.SLETT_KILDE.clip(), "1");
    EXPECT_EQ(DIK.BESKRIVELSE.clip(), "Brev fra banken");
    EXPECT_EQ(DIK.AVSENDER.clip(), "Banken");
    EXPECT_EQ(rv::Dec(DIK.OPPDRAG), rv::Dec(4711));

    // The same path again, by the user or by another: refused, nothing written. Another letter
    // case is another path.
    EXPECT_EQ(office.draft(source), DraftAdd::PathTaken);
    EXPECT_EQ(office.draft(source, DraftOffice::completed(), 14), DraftAdd::PathTaken);
    const std::string other = office.imports() + "brev fra banken.pdf";
    EXPECT_EQ(office.draft(other, DraftOffice::completed(), 14), DraftAdd::Added);
    // A path the record would cut is no draft.
    EXPECT_EQ(office.draft(office.imports() + std::string(300, 'x') + ".pdf"), DraftAdd::Failed);
    EXPECT_EQ(DraftOffice::drafts(), (V{"12|" + source, "14|" + other}));
}

// Two drafts of the user and one of another: the user's become documents with their fields, the
// copies named by the customer's prefix as typed ("Bra"; "østfold" gives OST) and the source's own
// extension (none for a name without a point), the source deleted only when the draft asks; the
// half-year folder made is reported once.
TEST(Drafts, TheUsersDraftsBecomeDocumentsWithTheirCopiesInTheHalfYearFolder) {
    DraftOffice office;
    rv::FixedNow now(kJuly3, 4000001);
    const std::string letter = office.file(office.imports() + "Brev.docx", "brevet");
    const std::string note = office.file(office.imports() + "notat", "notatet");
    const std::string others = office.file(office.imports() + "Pers.pdf");
    ASSERT_EQ(office.draft(letter), DraftAdd::Added);
    DraftValues mail = DraftOffice::completed(false);
    mail.customer = 200;
    mail.kind = "M";
    mail.documentCode = "U";
    ASSERT_EQ(office.draft(note, mail), DraftAdd::Added);
    ASSERT_EQ(office.draft(others, DraftOffice::completed(), 14), DraftAdd::Added);

    const RunResult run = registerDrafts();
    EXPECT_EQ(run.result.registered, 2);
    EXPECT_EQ(run.result.kept, 0);
    EXPECT_TRUE(run.result.why.empty());
    EXPECT_EQ(run.told, (std::vector<Told>{{"Melding", "Dannet katalog " + office.folder() + "."}}));

    const V docs = DraftOffice::documents();
    ASSERT_EQ(docs.size(), 2u);
    const std::string fields = "|" + std::to_string(kJuly3) + "|Brev fra banken|{C}|12|4711|10|" +
                               std::to_string(rv::makeDate(1, 8, 2026)) + "|9|Kari|8|Banken|Svar|{K}|{T}|12|" +
                               std::to_string(kJuly3) + "|12||0";
    const auto expected = [&](const std::string& customer, const std::string& code, const std::string& kind) {
        return std::regex_replace(std::regex_replace(std::regex_replace(fields, std::regex("\\{C\\}"), customer), std::regex("\\{K\\}"), code),
                                  std::regex("\\{T\\}"), kind);
    };
    const std::string folder = office.folder() + "/";
    std::vector<std::string> names;
    for (const std::string& d : docs) {
        const std::string file = d.substr(0, d.find('|'));
        ASSERT_EQ(file.rfind(folder, 0), 0u) << file;
        names.push_back(file.substr(folder.size()));
        const bool isLetter = names.back().rfind("Bra", 0) == 0;
        EXPECT_EQ(d.substr(file.size()), isLetter ? expected("100", "I", "") : expected("200", "U", "M")) << d;
        EXPECT_EQ(fileText(file), isLetter ? "brevet" : "notatet");
    }
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(std::regex_match(names[0], std::regex("Bra[A-Z0-9]{8}\\.docx"))) << names[0];
    EXPECT_TRUE(std::regex_match(names[1], std::regex("OST[A-Z0-9]{8}"))) << names[1];
    EXPECT_EQ(office.archived(), (V{"2026_2/" + names[0], "2026_2/" + names[1]})) << "no note left behind";

    EXPECT_FALSE(fs::exists(letter)) << "asked to be deleted";
    EXPECT_TRUE(fs::exists(note)) << "asked to be kept";
    EXPECT_EQ(DraftOffice::drafts(), (V{"14|" + others}));

    // A run with no drafts of the user does nothing and tells nothing.
    GLO.LogAns = 13;
    const RunResult none = registerDrafts();
    GLO.LogAns = 12;
    EXPECT_EQ(none.result.registered + none.result.kept, 0);
    EXPECT_TRUE(none.told.empty());
}

TEST(Drafts, AJuneAndAJulyRegistrationLandInTheirHalfYears) {
    DraftOffice office;
    for (auto [day, month, half] : {std::tuple{30, 6, "2026_1"}, std::tuple{1, 7, "2026_2"}}) {
        rv::FixedNow now(rv::makeDate(day, month, 2026), 4000001);
        const std::string source = office.file(office.imports() + "skann" + std::to_string(month) + ".pdf");
        ASSERT_EQ(office.draft(source), DraftAdd::Added);
        const RunResult run = registerDrafts();
        EXPECT_EQ(run.result.registered, 1);
        EXPECT_TRUE(fs::exists(office.archive() + half)) << half;
        const V archived = office.archived();
        EXPECT_EQ(std::count_if(archived.begin(), archived.end(), [&](const std::string& a) { return a.rfind(half, 0) == 0; }), 1)
            << half;
    }
}

// One draft of Kari's, of a source in the import folder, the half-year folder made (so that nothing
// is told of it).
struct OneDraft {
    DraftOffice office;
    rv::FixedNow now{kJuly3, 4000001};
    std::string source;
    V before;
    OneDraft() {
        fs::create_directories(office.folder());
        source = office.file(office.imports() + "Brev.pdf");
        EXPECT_EQ(office.draft(source), DraftAdd::Added);
        before = DraftOffice::drafts();
    }
};

// A failure at each step of a registration, and a source deleted since it was drafted: the draft
// and its source stay as they were, no copy and no document is left, the failure is told with the
// source's path and counted with its reason; the next run, the failure gone, registers it once.
TEST(Drafts, AFailedCopyAddOrCommitKeepsDraftAndSourceAndLeavesNoCopy) {
    for (const char* fault : {kDraftCopyFault, kDraftAddFault, kDraftCommitFault, ""}) {
        SCOPED_TRACE(*fault ? fault : "source gone");
        OneDraft d;
        const std::string& source = d.source;
        if (*fault) rv::setFault(fault, rv::FaultAction::Fail);
        else fs::rename(source, source + ".bort");

        const RunResult run = registerDrafts();
        rv::clearFaults();
        EXPECT_EQ(run.result.registered, 0);
        EXPECT_EQ(run.result.kept, 1);
        ASSERT_EQ(run.result.why.size(), 1u);
        EXPECT_EQ(run.result.why[0].rfind(source + ": ", 0), 0u) << run.result.why[0];
        EXPECT_EQ(run.told, (std::vector<Told>{{"Advarsel", "Feil ved kopiering.| Kopiering av " + source + " ikke utført."}}));
        EXPECT_EQ(DraftOffice::drafts(), d.before);
        EXPECT_TRUE(DraftOffice::documents().empty());
        EXPECT_TRUE(d.office.archived().empty());

        if (!*fault) fs::rename(source + ".bort", source);
        EXPECT_TRUE(fs::exists(source));
        const RunResult again = registerDrafts();
        EXPECT_EQ(again.result.registered, 1);
        EXPECT_EQ(DraftOffice::documents().size(), 1u);
        EXPECT_EQ(d.office.archived().size(), 1u);
        EXPECT_TRUE(DraftOffice::drafts().empty());
        EXPECT_FALSE(fs::exists(source));
    }
}

// A process killed at every step: the copy (its note, the file, its bytes, their sync), the add,
// the removal of the source staged, the copy's registration, the commit and after it, the source's
// removal carried out. After the next start the draft is a document with its copy and its source
// gone, or still the draft with its source and no copy; a rerun then registers it once.
TEST(DraftStations, ARunKilledAtAnyStepLeavesAllOrNothingAndTheNextRegistersOnce) {
    const char* const points[] = {"newfile.note", "newfile.make", kDraftCopyFault,   "newfile.write",     "newfile.sync",
                                  kDraftAddFault, "steps.row",    "newfile.confirm", kDraftCommitFault, "storage.committed",
                                  "steps.remove", "export.carried"};
    for (const char* point : points) {
        SCOPED_TRACE(point);
        OneDraft d;
        const std::string root = d.office.archive();
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([point, root](rv::storage::testing::Child& self) {
            GLO.LogAns = 12;
            GLOP.F.FILMAPPE = root;
            rv::setFault(point, rv::FaultAction::Kill);
            self.signalParent('p');
            OPPDATER_DOKKLADD();
            self.signalParent('d');
        });
        ASSERT_EQ(child.waitForChild(), 'p');
        EXPECT_EQ(child.wait(), -1) << "killed";

        EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
        EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
        const bool done = DraftOffice::drafts().empty();
        const V docs = DraftOffice::documents();
        ASSERT_EQ(docs.size(), done ? 1u : 0u);
        EXPECT_EQ(fs::exists(d.source), !done);
        if (done) {
            const std::string file = docs[0].substr(0, docs[0].find('|'));
            EXPECT_EQ(d.office.archived(), (V{fs::relative(file, root).string()}));
            EXPECT_EQ(fileText(file), "innhold");
        } else {
            EXPECT_EQ(DraftOffice::drafts(), d.before);
            EXPECT_TRUE(d.office.archived().empty()) << "the killed run's copy removed";
            const RunResult again = registerDrafts();
            EXPECT_EQ(again.result.registered, 1);
        }
        const V after = DraftOffice::documents();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(d.office.archived(), (V{fs::relative(after[0].substr(0, after[0].find('|')), root).string()}));
        EXPECT_TRUE(DraftOffice::drafts().empty());
        EXPECT_FALSE(fs::exists(d.source));
        expectNoTemporaryFiles(d.office.path(""));
        expectSoundDatabase();
    }
}

// Another run (another station of the user) has copied the draft and not yet registered it: its
// copy is that run's while it lives, and this run registers the draft itself; the other run then
// finds the draft gone and its copy goes, or, when it ends first, the next start removes it.
TEST(DraftStations, AnotherRunsUnregisteredCopyIsLeftToItAndTheDraftIsRegisteredOnce) {
    OneDraft d;
    const std::string copy = d.office.folder() + "/BraABCDEFGH.pdf";
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child other([&](rv::storage::testing::Child& self) {
        rv::storage::NewFile file;
        const bool made = file.makeIn("", copy) == 0 && file.write("halvveis") == 0;
        self.signalParent(made ? 'p' : 'f');
        self.waitForParent();
    });
    ASSERT_EQ(other.waitForChild(), 'p');

    EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
    const RunResult run = registerDrafts();
    EXPECT_EQ(run.result.registered, 1);
    EXPECT_TRUE(run.told.empty());
    EXPECT_EQ(fileText(copy), "halvveis") << "the living run's copy";
    other.killHard();

    EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
    EXPECT_FALSE(fs::exists(copy));
    const V docs = DraftOffice::documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(d.office.archived(), (V{fs::relative(docs[0].substr(0, docs[0].find('|')), d.office.archive()).string()}));
    EXPECT_TRUE(DraftOffice::drafts().empty());
}

TEST(Drafts, EmptyingRemovesTheUsersDraftsOnlyAndNoFile) {
    DraftOffice office;
    const V sources = {office.file(office.imports() + "a.pdf"), office.file(office.imports() + "b.pdf"),
                       office.file(office.imports() + "c.pdf")};
    ASSERT_EQ(office.draft(sources[0]), DraftAdd::Added);
    ASSERT_EQ(office.draft(sources[1], DraftOffice::completed(), 14), DraftAdd::Added);
    ASSERT_EQ(office.draft(sources[2]), DraftAdd::Added);
    TOM_DOKKLADD();
    EXPECT_EQ(DraftOffice::drafts(), (V{"14|" + sources[1]}));
    for (const std::string& s : sources) EXPECT_TRUE(fs::exists(s)) << s;
    EXPECT_TRUE(office.archived().empty());
}

}  // namespace
}  // namespace rvtemplates::testing
