// The log of openings (SET_DOKOPEN) on a real data folder: one record per document and user with
// the latest opening on it, GLO:TMP_ID cleared by every call, and two processes of one user opening
// one document at once leaving one record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/documents/new_document.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvdocuments {
namespace {

using namespace rvdb;
using V = std::vector<std::string>;

// "<document> <user> <date> <clock>" per record, in the order of the unique key.
V openings() {
    V out;
    rvint::TableUse use{DOKOPEN};
    DOKOPEN.table().set(DOKOPEN_Fields::Teller_AvKey_Unik);
    while (DOKOPEN.table().next() == 0)
        out.push_back(rv::Dec(DOP.DOKTELLER).toString() + " " + std::to_string(long(DOP.ENDRETAV)) + " " +
                      std::to_string(long(DOP.ENDRETDATO)) + " " + std::to_string(long(DOP.ENDRETKL)));
    return out;
}

std::string at(long document, long user, int32_t date, int32_t clock) {
    return std::to_string(document) + " " + std::to_string(user) + " " + std::to_string(date) + " " + std::to_string(clock);
}

TEST(OpenLog, OneRecordPerDocumentAndUserWithTheLatestOpening) {
    rv::storage::testing::DataFolder folder;
    GLO = {};
    GLO.LogAns = 12;
    const int32_t first = rv::makeDate(1, 8, 2026), later = rv::makeDate(14, 8, 2026);
    {
        rv::FixedNow now(first, 100);
        SET_DOKOPEN(rv::Dec(500));
    }
    rv::FixedNow now(later, 360000);
    GLO.TMP_ID = 9;
    SET_DOKOPEN(rv::Dec(500));
    EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero());
    EXPECT_EQ(openings(), V{at(500, 12, later, 360000)}) << "the same user again moves the opening";
    GLO.LogAns = 14;
    SET_DOKOPEN(rv::Dec(500));
    EXPECT_EQ(openings(), (V{at(500, 12, later, 360000), at(500, 14, later, 360000)}));
    GLO.TMP_ID = 9;
    SET_DOKOPEN(rv::Dec(0));
    EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero()) << "also for no document";
    EXPECT_EQ(openings().size(), 2u);
}

// Two processes of user 20, each opening document 600 many times once both are ready.
TEST(OpenLog, TwoProcessesOfOneUserOpeningOneDocumentAtOnceLeaveOneRecord) {
    rv::storage::testing::DataFolder folder;
    GLO = {};
    {
        rvint::TableUse use{DOKOPEN};  // made before the processes, so that both see one table
    }
    rv::storage::closeThreadStorage();
    rv::FixedNow now(rv::makeDate(14, 8, 2026), 360000);
    std::vector<std::unique_ptr<rv::storage::testing::Child>> stations;
    for (int i = 0; i < 2; ++i)
        stations.push_back(std::make_unique<rv::storage::testing::Child>([](rv::storage::testing::Child& self) {
            GLO.LogAns = 20;
            self.signalParent('r');
            self.waitForParent();
            for (int n = 0; n < 20; ++n) SET_DOKOPEN(rv::Dec(600));
            self.signalParent('d');
        }));
    for (auto& s : stations) ASSERT_EQ(s->waitForChild(), 'r');
    for (auto& s : stations) s->signalChild();
    for (auto& s : stations) {
        EXPECT_EQ(s->waitForChild(), 'd');
        EXPECT_EQ(s->wait(), 0);
    }
    EXPECT_EQ(openings(), V{at(600, 20, rv::makeDate(14, 8, 2026), 360000)});
}

}  // namespace
}  // namespace rvdocuments
