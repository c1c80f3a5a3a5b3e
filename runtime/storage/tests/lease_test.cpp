// The lease on a name of a data folder: one process at a time, shared by that process's threads,
// gone with its holder however it ends. The other holder is a real process.

#include "runtime/storage/lease.h"

#include <gtest/gtest.h>
#include <thread>

#include "runtime/base/errors.h"
#include "runtime/storage/tests/lease_holder.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

using testing::DataFolder;

// Another program that takes the lease and keeps it until it is killed.
class OtherProcess : public testing::LeaseHolder {
public:
    OtherProcess(const std::string& folder, const char* name) : LeaseHolder(RV_LEASE_HOLDER, folder, name) {}
};

TEST(Lease, AnotherProcessIsRefusedWhileTheThreadsOfTheHolderShareIt) {
    DataFolder folder;
    ASSERT_EQ(takeLease(folder.path(), "FAKT0012"), 0);
    int other = -1;
    std::thread([&] { other = takeLease(folder.path(), "FAKT0012"); }).join();
    EXPECT_EQ(other, 0);  // a thread of the holder shares it
    {
        OtherProcess second(folder.path(), "FAKT0012");
        EXPECT_EQ(second.took(), err::RecordHeld);
        OtherProcess otherPerson(folder.path(), "FAKT0013");
        EXPECT_EQ(otherPerson.took(), 0);
    }
    giveLeaseBack(folder.path(), "FAKT0012");
    EXPECT_TRUE(holdsLease(folder.path(), "FAKT0012"));  // one take is left
    {
        OtherProcess second(folder.path(), "FAKT0012");
        EXPECT_EQ(second.took(), err::RecordHeld);
    }
    giveLeaseBack(folder.path(), "FAKT0012");
    EXPECT_FALSE(holdsLease(folder.path(), "FAKT0012"));
    OtherProcess second(folder.path(), "FAKT0012");
    EXPECT_EQ(second.took(), 0);
}

TEST(Lease, IsFreeAgainOnceItsHolderIsKilled) {
    DataFolder folder;
    OtherProcess first(folder.path(), "FAKT0007");
    ASSERT_EQ(first.took(), 0);
    EXPECT_EQ(takeLease(folder.path(), "FAKT0007"), err::RecordHeld);
    EXPECT_EQ(errorCode(), err::RecordHeld);
    EXPECT_FALSE(holdsLease(folder.path(), "FAKT0007"));
    first.kill();
    EXPECT_EQ(takeLease(folder.path(), "FAKT0007"), 0);
    EXPECT_TRUE(holdsLease(folder.path(), "FAKT0007"));
    giveLeaseBack(folder.path(), "FAKT0007");
}

}  // namespace
}  // namespace rv::storage
