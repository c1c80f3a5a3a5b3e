// The VAT correction of one invoice journal: "JA" in any case to "250", only that journal; lines
// already exported only when asked, then logged; a failure changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "admin/jobs.h"
#include "admin/tests/admin_office.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"

namespace rvadmin {
namespace {

using namespace rvdb;

// One invoice line to store; `code` and `exported` go into the record as written, so the letter
// case of the old code is part of the test data.
struct Line {
    long journal, invoice;
    const char* code;
    const char* exported;
};

void addLines(std::initializer_list<Line> lines) {
    // Ids restart at 1 on each call and follow list order, so a second call on the same table
    // would repeat them.
    long id = 1;
    for (const Line& l : lines)
        rvframe::testing::addRow(HistFakt, [&] {
            HIS.ID = rv::Dec(id++);
            HIS.JOURNALNR = l.journal;
            HIS.FAKTURANR = l.invoice;
            HIS.MVAKODE = l.code;
            HIS.OVERFREGN = l.exported;
        });
}

// Reads through the shared HIS buffer in record order, which the expected lists take to be the
// order of adding. The case is kept, so an untouched "Ja" differs from "JA".
std::vector<std::string> codes() {
    std::vector<std::string> out;
    rvframe::testing::eachRecord(HistFakt, rv::storage::kRecordOrder, [&] { out.push_back(HIS.MVAKODE.clip()); });
    return out;
}

void addJournals() {
    addLines({{5, 1, "JA", "Nei"}, {5, 1, "ja", "Nei"}, {5, 2, "Ja", "Ja"}, {5, 2, "NEI", "Nei"}, {5, 3, "250", "Nei"}, {6, 4, "JA", "Nei"}});
}

struct VatFix : ::testing::Test {
    testing::AdminOffice admin;
    void SetUp() override { addJournals(); }
};

// Binary mode keeps the \r\n endings for the comparison. A missing file gives an empty string,
// just as an empty one does.
std::string vatLog(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(VatFix, ChangesTheOldCodeInAnyCaseOfThatJournalAndKeepsExportedLinesUnlessAsked) {
    EXPECT_EQ(countExportedOldLines(5), 1);
    const VatFixOutcome out = fixJournalVat(5, false);
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(out.changed, 2);
    EXPECT_EQ(out.keptExported, 1);
    EXPECT_TRUE(out.log.empty());
    EXPECT_EQ(codes(), (std::vector<std::string>{"250", "250", "Ja", "NEI", "250", "JA"}));
}

TEST_F(VatFix, ExportedLinesChangedOnlyWhenAskedAndLogged) {
    const VatFixOutcome out = fixJournalVat(5, true);
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(out.changed, 3);
    EXPECT_EQ(codes(), (std::vector<std::string>{"250", "250", "250", "NEI", "250", "JA"}));
    ASSERT_FALSE(out.log.empty());
    EXPECT_EQ(vatLog(out.log), "Journal 5, endret etter overføring til regnskap:\r\nFaktura 2, linje 3: JA -> 250\r\n");
}

TEST_F(VatFix, AFailedWriteChangesNothing) {
    int writes = 0;
    // The count rises only at HISTFAKT, so the first write passes and the second fails, leaving
    // one changed line to roll back.
    setJobFault([&](std::string_view at) { return at == "HISTFAKT" && ++writes == 2 ? rv::err::FileSystemError : 0; });
    const VatFixOutcome out = fixJournalVat(5, true);
    // The hook holds a reference to the local `writes`, so it must be gone before the test
    // returns.
    setJobFault(nullptr);
    EXPECT_FALSE(out.committed);
    EXPECT_EQ(out.changed, 0);
    EXPECT_FALSE(out.cause.empty());
    EXPECT_EQ(codes(), (std::vector<std::string>{"JA", "ja", "Ja", "NEI", "250", "JA"}));
    EXPECT_FALSE(std::filesystem::exists(rv::joinPath(rv::workingFolder(), "FaktMva-5.log")));
    testing::expectSoundDataFolder();
}

// The job killed at any point, in a process of its own, with the log of an earlier run there:
// once the next start has run, the lines have the new code and are listed after the earlier run,
// or neither; a rerun then changes and lists them once.
TEST(VatFixKill, TheLinesAndTheirLogAreThereTogetherOrNotAtAll) {
    const struct Point {
        const char* point;
        // Each hit up to this number gets its own run; HISTFAKT has 3, one for each old line of
        // journal 5.
        int hits;
        bool committed;  // whether the kill comes after the commit
    } points[] = {{"job:HISTFAKT", 3, false}, {"export.write", 1, false}, {"export.sync", 1, false},
                  {"export.row", 1, false},    {"job:SAVE", 1, false},     {"storage.committed", 2, true},
                  {"export.install", 1, true}, {"export.carried", 1, true}};
    const std::string earlier = "Journal 5, endret etter overføring til regnskap:\r\nFaktura 1, linje 9: JA -> 250\r\n";
    const std::string logged = earlier + "Journal 5, endret etter overføring til regnskap:\r\nFaktura 2, linje 3: JA -> 250\r\n";
    const std::vector<std::string> unchanged{"JA", "ja", "Ja", "NEI", "250", "JA"}, changed{"250", "250", "250", "NEI", "250", "JA"};
    for (const Point& p : points) {
        for (int hit = 1; hit <= p.hits; ++hit) {
            for (const bool byStart : {true, false}) {
                if (p.committed && !byStart) continue;  // after the commit only the start finishes it
                SCOPED_TRACE(std::string(p.point) + " #" + std::to_string(hit) + (byStart ? ", then the start" : ", then the rerun"));
                // A new office for each combination, as addJournals numbers its lines from 1
                // again.
                testing::AdminOffice admin;
                addJournals();
                const std::string log = rv::joinPath(rv::workingFolder(), "FaktMva-5.log");
                // The temporary stream closes at the end of this statement, so the earlier log is
                // on disk before the job starts.
                std::ofstream(log, std::ios::binary) << earlier;
                EXPECT_TRUE(testing::killedAt(p.point, hit, [] { fixJournalVat(5, true); }));
                const bool committed = codes() == changed;
                EXPECT_EQ(committed, p.committed);
                // Skipped only for an uncommitted kill with byStart false: there the rerun meets
                // what the killed job left, with no start between.
                if (byStart || committed) {
                    testing::startAgain();
                    EXPECT_EQ(codes(), committed ? changed : unchanged);
                    EXPECT_EQ(vatLog(log), committed ? logged : earlier);
                }
                const VatFixOutcome out = fixJournalVat(5, true);
                EXPECT_TRUE(out.committed) << out.cause;
                // After a commit journal 5 has no old code left, so the rerun finds 0 lines and
                // adds no second entry to the log.
                EXPECT_EQ(out.changed, committed ? 0 : 3);
                // One more start must not append the same entry again.
                testing::startAgain();
                EXPECT_EQ(codes(), changed);
                EXPECT_EQ(vatLog(log), logged);
                testing::expectSoundDataFolder();
            }
        }
    }
}

}  // namespace
}  // namespace rvadmin
