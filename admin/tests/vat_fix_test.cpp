// The VAT correction of one invoice journal: "JA" in any case to "250", only that journal; lines
// already exported only when asked, then logged; a failure changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "admin/jobs.h"
#include "admin/tests/admin_office.h"
#include "runtime/base/errors.h"

namespace rvadmin {
namespace {

using namespace rvdb;

struct Line {
    long journal, invoice;
    const char* code;
    const char* exported;
};

void addLines(std::initializer_list<Line> lines) {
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

std::vector<std::string> codes() {
    std::vector<std::string> out;
    rvframe::testing::eachRecord(HistFakt, rv::storage::kRecordOrder, [&] { out.push_back(HIS.MVAKODE.clip()); });
    return out;
}

struct VatFix : ::testing::Test {
    testing::AdminOffice admin;
    void SetUp() override {
        addLines({{5, 1, "JA", "Nei"}, {5, 1, "ja", "Nei"}, {5, 2, "Ja", "Ja"}, {5, 2, "NEI", "Nei"}, {5, 3, "250", "Nei"}, {6, 4, "JA", "Nei"}});
    }
};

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
    std::ifstream in(out.log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Faktura 2, linje 3"), std::string::npos) << text.str();
}

TEST_F(VatFix, AFailedWriteChangesNothing) {
    int writes = 0;
    setJobFault([&](std::string_view at) { return at == "HISTFAKT" && ++writes == 2 ? rv::err::FileSystemError : 0; });
    const VatFixOutcome out = fixJournalVat(5, true);
    setJobFault(nullptr);
    EXPECT_FALSE(out.committed);
    EXPECT_EQ(out.changed, 0);
    EXPECT_FALSE(out.cause.empty());
    EXPECT_EQ(codes(), (std::vector<std::string>{"JA", "ja", "Ja", "NEI", "250", "JA"}));
}

}  // namespace
}  // namespace rvadmin
