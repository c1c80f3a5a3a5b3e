// The template import: archives built here; members that would reach outside the work folder, links
// and archives too large refused before anything is unpacked; the kinds N, E and B over new and
// registered templates, the outside types JTP and XFT; list names that are no bare file names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/office/tests/zip_files.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "transfer/program.h"
#include "transfer/template_import.h"

namespace rvtm {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rv::office::testing::ZipEntry;
using rvframe::testing::Office;

// Cuts as well as fills: resize drops whatever lies beyond n, so an overlong value can't shift the
// columns after it.
std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}
// A line of Exmal.txt: name 1-30, description 31-80, order 81-100, type 101-103.
std::string line(const std::string& file, const std::string& description, const std::string& type) {
    // The widths add up to 30 + 50 + 20 = 100, which puts the type at column 101. "brev.doc" thus
    // gets 22 blanks after it. The type is not padded, so callers pass exactly three characters.
    return pad(file, 30) + pad(description, 50) + pad("10", 20) + type + "\r\n";
}

// Reads the bytes unchanged, without newline translation. A file that can't be opened gives an
// empty string, the same as an empty file, so a caller that must tell them apart asks fs::exists
// first.
std::string zipFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own office with a destination folder, an archive path and a private TMPDIR.
// A test writes the archive, lets run() import it on a procedure thread, then compares the
// register through entry() with the files in the destination. registered() puts a row in place
// beforehand. The table is touched only on procedure threads, each with its own ThreadLayer.
class TemplateImports : public ::testing::Test {
protected:
    void SetUp() override {
        destination = office.path("eksterne");
        ASSERT_TRUE(rv::makeFolder(destination));
        archive = office.path("maler.zip");
        // Only the path is set here; the test that unpacks directly makes the folder itself, anew
        // for each archive.
        work = office.path("arbeid");
        temp = office.path("tmp");
        ASSERT_TRUE(rv::makeFolder(temp, 0700));
        // Points temporary files at a folder of this test alone, so that finding it empty
        // afterwards shows that the import cleaned up.
        tmpdir.emplace("TMPDIR", temp);
    }
    // The import blocks on its messages, so it runs on the robot's thread while this one answers
    // OK. The message texts are dropped; what the tests look at is the returned TemplateImport.
    TemplateImport run(char kind) {
        TemplateImport done;
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        r.start([&] {
            ThreadLayer layer;
            done = importTemplates(archive, destination, kind);
            // Set after the result is stored, so a loop that stops on `ended` finds `done`
            // complete.
            ended = true;
        });
        // Each turn either answers one message or moves the clock on by one. The bound turns an
        // import that keeps waiting into a failed expectation below instead of an endless loop.
        for (int i = 0; !ended && i < 20000; ++i) {
            if (r.messagePending()) {
                auto m = r.nextMessage();
                m.answer(rv::ui::button::Ok);
            } else {
                r.advanceClock(1);
            }
        }
        r.settle();
        EXPECT_TRUE(ended);
        return done;
    }
    // Adds a row that can be told from an imported one: PROG is "WORD" and EKSTERN stays blank,
    // whereas an import leaves PROG blank and EKSTERN "1". The name must not be registered already
    // when the caller needs a single fresh row.
    void registered(const std::string& file, const std::string& description) {
        rv::ui::Robot r;
        r.start([&] {
            ThreadLayer layer;
            rvint::TableUse use{MALFIL};
            // Clears the record buffer first, so no field of an earlier row is carried into this
            // one.
            MALFIL.clearRecord();
            MAL.FILNAVN = file;
            MAL.BESKRIVELSE = description;
            MAL.PROG = "WORD";
            MAL.KAT_NR = "A1";
            ASSERT_EQ(MALFIL.add(), 0);
        });
        r.settle();
    }
    // The defaults stand for "no row": found is false and the texts are empty, which the kill test
    // relies on when it joins descriptions.
    struct Entry {
        bool found = false;
        std::string description, prog, ekstern;
    };
    // Looks the row up by file name on a thread of its own and copies the fields out before the
    // table is released. Any result but 0 from get leaves the defaults. The clipped values compare
    // directly with plain literals.
    Entry entry(const std::string& file) {
        Entry e;
        rv::ui::Robot r;
        r.start([&] {
            ThreadLayer layer;
            rvint::TableUse use{MALFIL};
            MALFIL.clearRecord();
            MAL.FILNAVN = file;
            if (MALFIL.get(MAL.KeyFilnavn) == 0) e = {true, MAL.BESKRIVELSE.clip(), MAL.PROG.clip(), MAL.EKSTERN.clip()};
        });
        r.settle();
        return e;
    }
    Office office;
    std::string destination, archive, work, temp;
    // Optional because the folder it needs is known only once SetUp runs, after the members are
    // constructed.
    std::optional<rv::testing::ScopedEnv> tmpdir;
};

TEST_F(TemplateImports, MembersThatLeaveTheWorkFolderLinksAndTooMuchAreRefusedBeforeAnythingIsUnpacked) {
    const struct {
        const char* what;
        std::vector<ZipEntry> entries;
        const char* named;  // the member the refusal names
        // Member count first, then total bytes. With {10, 1000} two members of 600 bytes pass the
        // count but reach 1200, so b.doc is the one named; with {2, 1000} three one-byte members
        // break the count alone.
        UnpackLimits limits = {};
    } cases[] = {
        {"a climbing name", {{"brev.doc", "x"}, {"../evil", "x"}}, "../evil"},
        {"a climbing folder", {{"a/../../evil", "x"}}, "a/../../evil"},
        {"an absolute path", {{"/tmp/evil", "x"}}, "/tmp/evil"},
        {"a drive letter", {{"C:evil", "x"}}, "C:evil"},
        {"a backslash", {{"..\\..\\evil", "x"}}, "..\\..\\evil"},
        {"a symbolic link", {{"lenke", "/etc/passwd", false, S_IFLNK | 0777}}, "lenke"},
        {"a device", {{"enhet", "", false, S_IFCHR | 0600}}, "enhet"},
        {"too many bytes", {{"a.doc", std::string(600, 'a')}, {"b.doc", std::string(600, 'b')}}, "b.doc", {10, 1000}},
        {"too many members", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, "mer enn 2 filer", {2, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty folder, so the emptiness check below speaks for this
        // archive only.
        fs::remove_all(work);
        ASSERT_TRUE(rv::makeFolder(work, 0700));
        ASSERT_TRUE(rv::office::testing::writeZip(archive, c.entries));
        const std::string why = unpackTemplates(archive, work, c.limits);
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(why.rfind("Arkivet er avvist: ", 0), 0u) << why;
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
        // In the first case the harmless brev.doc comes before "../evil"; an unpacker that checked
        // members as it wrote them would leave it here.
        EXPECT_TRUE(fs::is_empty(work)) << "nothing unpacked";
        // The place beside the work folder where "../evil" and "a/../../evil" would land.
        EXPECT_FALSE(fs::exists(office.path("evil")));
    }
    // A sound archive with a folder.
    fs::remove_all(work);
    ASSERT_TRUE(rv::makeFolder(work, 0700));
    ASSERT_TRUE(rv::office::testing::writeZip(archive, {{"brev.doc", "brev"}, {"under/notat.doc", "notat"}}));
    // An empty reason means success. The default limits apply, and the folder "under" has to be
    // made by the unpacking.
    EXPECT_EQ(unpackTemplates(archive, work), "");
    EXPECT_EQ(zipFileText(work + "/brev.doc"), "brev");
    EXPECT_EQ(zipFileText(work + "/under/notat.doc"), "notat");
}

// N takes only unregistered names, E only registered ones, B both. A name that the kind passes
// over is neither copied nor reported. An outside type that is new is copied without a row under N
// and B, but one already registered is rewritten like any other under E and B.
TEST_F(TemplateImports, EachKindAddsRewritesAndCopiesAsTheTableSays) {
    const struct {
        char kind;
        bool registeredBefore;
        const char* type;
        bool entryAfter;  // the register holds it as the import's
        bool copied;
    } cases[] = {
        {'N', false, "DOC", true, true},  {'N', true, "DOC", false, false}, {'N', false, "JTP", false, true},
        {'N', true, "XFT", false, false}, {'E', false, "DOC", false, false}, {'E', true, "DOC", true, true},
        {'E', false, "XFT", false, false}, {'E', true, "JTP", true, true},  {'B', false, "DOC", true, true},
        {'B', true, "DOC", true, true},   {'B', false, "XFT", false, true},  {'B', true, "JTP", true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The cases share one register and one destination, so each gets a name of its own:
        // mal1.DOC, mal2.DOC and so on.
        const std::string file = "mal" + std::to_string(++n) + "." + c.type;
        SCOPED_TRACE(std::string(1, c.kind) + " " + file + (c.registeredBefore ? " registered" : " new"));
        if (c.registeredBefore) registered(file, "Gammel");
        // The second line has a blank name. It must be skipped silently, as the check for no
        // problems shows.
        ASSERT_TRUE(rv::office::testing::writeZip(
            archive, {{"Exmal.txt", line(file, "Ny beskrivelse", c.type) + line("", "blank navn", "DOC")}, {file, "innhold " + file}}));
        const TemplateImport done = run(c.kind);
        // front() is evaluated only when the expectation fails, that is, when there is a problem
        // to show.
        EXPECT_TRUE(done.problems.empty()) << done.problems.front();
        const Entry e = entry(file);
        // A registered row survives even when the import passes it over, while an outside type
        // under N is copied and still not found here.
        EXPECT_EQ(e.found, c.registeredBefore || c.entryAfter);
        if (c.entryAfter) {
            EXPECT_EQ(e.description, "Ny beskrivelse");
            // For a row registered before, this shows that the old "WORD" was overwritten and not
            // just the description.
            EXPECT_EQ(e.prog, "");
            EXPECT_EQ(e.ekstern, "1");
        } else if (c.registeredBefore) {
            EXPECT_EQ(e.description, "Gammel");
        }
        EXPECT_EQ(fs::exists(destination + "/" + file), c.copied);
        if (c.copied) {
            EXPECT_EQ(zipFileText(destination + "/" + file), "innhold " + file);
        }
    }
    EXPECT_TRUE(fs::is_empty(temp)) << "the work folders are removed";
}

TEST_F(TemplateImports, AListNameThatIsNoBareFileNameOrAMissingListIsReportedNotCopied) {
    std::ofstream(office.path("RVSYSTEM.INI.bak")) << "gammel";
    ASSERT_TRUE(rv::office::testing::writeZip(
        archive, {{"Exmal.txt", line("..\\..\\RVSYSTEM.INI", "Ond", "DOC") + line("../x.doc", "Ond", "DOC") +
                                    line("god.doc", "God", "DOC")},
                  {"god.doc", "god"}}));
    const TemplateImport done = run('B');
    // One problem for each bad name, in list order. The bad lines don't stop the import: god.doc,
    // listed last, is still registered and copied.
    ASSERT_EQ(done.problems.size(), 2u);
    EXPECT_EQ(done.problems[0], "Ugyldig filnavn i Exmal.txt: ..\\..\\RVSYSTEM.INI");
    EXPECT_TRUE(entry("god.doc").found);
    EXPECT_EQ(zipFileText(destination + "/god.doc"), "god");
    EXPECT_FALSE(entry("..\\..\\RVSYSTEM.INI").found);

    ASSERT_TRUE(rv::office::testing::writeZip(archive, {{"god.doc", "god"}}));
    const TemplateImport none = run('B');
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_EQ(none.problems[0], "Arkivet har ingen Exmal.txt");

    // This archive lacks Exmal.txt too, yet the only problem is the refusal, so the member check
    // comes before the search for the list.
    ASSERT_TRUE(rv::office::testing::writeZip(archive, {{"../god.doc", "god"}}));
    const TemplateImport refused = run('B');
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_EQ(refused.problems[0].rfind("Arkivet er avvist: ../god.doc", 0), 0u);
}

// The window: without the folder setting told and ended; with it the chosen archive imported and
// the completion told.
TEST_F(TemplateImports, TheWindowImportsTheChosenArchiveAndTellsItsEnd) {
    // The setting is global and read by the window on the robot's thread, so it is set before that
    // thread starts.
    GLOP.F.EXMALMAPPE = "";
    {
        rv::ui::Robot r;
        const rv::ui::Robot::Run run = r.runToEnd([] {
            ThreadLayer layer;
            MalimpWin();
        });
        EXPECT_EQ(run.shown, (std::vector<std::string>{"Mappe for eksterne maler ikke riktig angitt i Systemopplysninger!"}));
    }
    GLOP.F.EXMALMAPPE = destination;
    ASSERT_TRUE(rv::office::testing::writeZip(archive, {{"Exmal.txt", line("ny.doc", "Ny", "DOC")}, {"ny.doc", "ny"}}));
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        ThreadLayer layer;
        MalimpWin();
        ended = true;
    });
    auto w = r.window("Import eksterne maler");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type(w.findKind(rv::ui::ControlKind::Entry, 1), archive);
    w.choose("Begge");
    w.press("OK");
    // MalimpWin returns only after this message is answered, so `ended` is checked after the
    // answer and settle().
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Import av eksterne maler utført");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(entry("ny.doc").found);
    EXPECT_EQ(zipFileText(destination + "/ny.doc"), "ny");
    // Put back to empty, since the global outlives this test.
    GLOP.F.EXMALMAPPE = "";
}

// An import killed at each step of its transaction, then (or not) the start of a program, and the
// import once more: the templates and the register are both as before or both imported (a new
// template, a registered one rewritten, an outside type copied without a row), never a copy
// without its row nor a row without its copy; after the next import all is in once, and no
// temporary file, no pending step is left and the database is sound. A file listed twice is
// copied by its first line and the second named.
TEST_F(TemplateImports, AnImportKilledAtAnyStepCopiesAndRegistersAllOrNothing) {
    ASSERT_TRUE(rv::office::testing::writeZip(
        archive, {{"Exmal.txt", line("ny.doc", "Ny", "DOC") + line("gammel.doc", "Ny gammel", "DOC") +
                                    line("ute.jtp", "Ute", "JTP") + line("ny.doc", "Igjen", "DOC")},
                  {"ny.doc", "ny"}, {"gammel.doc", "ny gammel"}, {"ute.jtp", "ute"}}));
    // Restores the same starting point before each kill: one old file in the destination, no row
    // for ny.doc and a newly added one for gammel.doc. ute.jtp needs no erasing, as it never gets
    // a row.
    auto reset = [&] {
        for (const auto& e : fs::directory_iterator(destination)) fs::remove(e.path());
        std::ofstream(destination + "/gammel.doc") << "gammel";
        rv::ui::Robot r;
        r.start([&] {
            ThreadLayer layer;
            rvint::TableUse use{MALFIL};
            for (const char* f : {"ny.doc", "gammel.doc"}) {
                MALFIL.clearRecord();
                MAL.FILNAVN = f;
                // A row that isn't there is fine; ny.doc has none before the first import.
                if (MALFIL.get(MAL.KeyFilnavn) == 0) {
                    EXPECT_EQ(MALFIL.table().erase(), 0);
                }
            }
        });
        r.settle();
        registered("gammel.doc", "Gammel");  // as a fresh row
    };
    // Sums up the destination in one string, with "-" for a missing file so that it differs from
    // an empty one.
    auto files = [&] {
        std::string out;
        for (const char* f : {"ny.doc", "gammel.doc", "ute.jtp"})
            out += std::string(f) + ":" + (fs::exists(destination + "/" + f) ? zipFileText(destination + "/" + f) : "-") + " ";
        return out;
    };
    auto rows = [&] { return entry("ny.doc").description + "/" + entry("gammel.doc").description + "/" + entry("ute.jtp").description; };
    const std::string filesBefore = "ny.doc:- gammel.doc:gammel ute.jtp:- ", filesAfter = "ny.doc:ny gammel.doc:ny gammel ute.jtp:ute ";
    // The parts are ny.doc, gammel.doc and ute.jtp. The last is empty on both sides because an
    // outside type gets no row, and "Ny" rather than "Igjen" shows that the first of the two
    // ny.doc lines counts.
    const std::string rowsBefore = "/Gammel/", rowsAfter = "Ny/Ny gammel/";
    // In the order the import reaches them; from "storage.committed" on, the transaction is in.
    const char* const points[] = {"export.write",      "export.sync",    "export.row",    "templates.commit",
                                  "storage.committed", "export.install", "export.carried"};
    for (const bool byStart : {false, true}) {
        // Starts over for each pass and then stays true from "storage.committed" on, so
        // "export.install" and "export.carried" expect the new state.
        bool committed = false;
        for (const char* point : points) {
            SCOPED_TRACE(std::string(point) + (byStart ? ", then the start" : ", then the next import"));
            committed = committed || std::string_view(point) == "storage.committed";
            reset();
            // Lets go of this thread's storage before the child process starts, so the two don't
            // share an open connection.
            rv::storage::closeThreadStorage();
            rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
                // Set inside the child only, so the later imports in this process run to their
                // end.
                rv::setFault(point, rv::FaultAction::Kill);
                run('B');
            });
            // Also proves that the point was reached; otherwise the child would have ended
            // normally.
            EXPECT_EQ(child.wait(), -1) << "killed";
            EXPECT_EQ(rows(), committed ? rowsAfter : rowsBefore) << "whole or nothing";
            if (byStart) {
                // Does the file steps that a committed transaction left behind. Before the commit
                // there is nothing to carry out, and the old files must remain.
                EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
                EXPECT_EQ(files(), committed ? filesAfter : filesBefore);
            } else if (!committed) {
                // After a commit without a start the rows are new but the copies may still be
                // waiting, so the files are compared only for the uncommitted points; the next
                // import must bring them in.
                EXPECT_EQ(files(), filesBefore);
            }
            const TemplateImport done = run('B');
            // Exactly one problem, from the second ny.doc line, whether or not the killed import
            // had committed.
            EXPECT_EQ(done.problems, std::vector<std::string>{"Kopiering av ny.doc ikke utført"});
            EXPECT_EQ(rows(), rowsAfter);
            EXPECT_EQ(files(), filesAfter);
            for (const auto& e : fs::directory_iterator(destination))
                EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
            EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
            rv::storage::closeThreadStorage();
            // The check reads a database file, which the tests don't have when they run on
            // Postgres.
            if (!rv::storage::testing::onPostgres()) {
                std::string problem;
                EXPECT_EQ(rv::storage::checkDatabaseFile(rv::storage::kDatabaseFile, problem), 0) << problem;
            }
        }
    }
}

}  // namespace
}  // namespace rvtm
