// The lease on a name of a data folder: one process at a time, shared by that process's threads,
// gone with its holder however it ends. The other holder is a real process.

#include "runtime/storage/lease.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/base/errors.h"
#include "runtime/storage/pgengine.h"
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

// On a server a killed program's lock outlives its registration until the server has seen its
// session end: a job that finds no live holder waits that moment, and is refused when it lasts.
TEST(MaintenanceLease, OnAServerAJobWaitsForTheSessionOfAHolderThatEnded) {
    if (!testing::onPostgres()) GTEST_SKIP() << "the server's sessions";
    DataFolder folder;
    PgSettings settings;
    ASSERT_TRUE(readPgSettings(folder.path(), settings));
    const std::string key = "lease:" + settings.schema + "." + std::string(kMaintenanceLease);
    const char* values[] = {key.c_str()};
    auto holdOnServer = [&] {
        PGconn* c = pgConnect(settings);
        EXPECT_NE(c, nullptr);
        PGresult* r = PQexecParams(c, "SELECT pg_advisory_lock_shared(hashtext($1)::bigint)", 1, nullptr, values, nullptr, nullptr, 0);
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
        PQclear(r);
        return c;
    };
    std::vector<LeaseHolder> holders;
    PGconn* ending = holdOnServer();
    std::thread end([ending] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PQfinish(ending);
    });
    EXPECT_EQ(takeMaintenanceExclusive(folder.path(), holders), 0);
    end.join();
    endMaintenanceExclusive(folder.path());
    PGconn* staying = holdOnServer();
    EXPECT_EQ(takeMaintenanceExclusive(folder.path(), holders), err::RecordHeld);
    EXPECT_TRUE(holders.empty());
    PQfinish(staying);
}

}  // namespace
}  // namespace rv::storage

namespace rv::storage {
namespace {

// The maintenance lease: programs share it, a job has it alone; a refused job learns who holds it.
class MaintenanceHolder : public testing::LeaseHolder {
public:
    MaintenanceHolder(const std::string& folder, const char* user)
        : LeaseHolder(RV_LEASE_HOLDER, folder, std::string(kMaintenanceLease), user) {}
};

TEST(MaintenanceLease, SharedByProgramsRefusedToAJobWhileAnotherHoldsItFreeOnceItIsKilled) {
    DataFolder folder;
    ASSERT_EQ(takeMaintenanceShared(folder.path(), "admin", "7"), 0);
    auto other = std::make_unique<MaintenanceHolder>(folder.path(), "kari");
    ASSERT_EQ(other->took(), 0);  // programs share it
    std::vector<LeaseHolder> holders;
    EXPECT_EQ(takeMaintenanceExclusive(folder.path(), holders), err::RecordHeld);
    ASSERT_EQ(holders.size(), 1u);  // this process is not named
    EXPECT_EQ(holders[0].program, "rv-lease-holder");
    EXPECT_EQ(holders[0].user, "kari");
    EXPECT_FALSE(holders[0].host.empty());
    other->kill();
    EXPECT_TRUE(maintenanceHolders(folder.path()).empty());  // gone with its holder
    ASSERT_EQ(takeMaintenanceExclusive(folder.path(), holders), 0);  // this process's shared hold given up for it
    {
        MaintenanceHolder late(folder.path(), "ola");
        EXPECT_EQ(late.took(), err::RecordHeld);  // no program starts while the job runs
    }
    endMaintenanceExclusive(folder.path());
    MaintenanceHolder after(folder.path(), "ola");
    EXPECT_EQ(after.took(), 0);  // back to shared
    giveMaintenanceBack(folder.path());
}

TEST(MaintenanceLease, AJobOfAProcessWithoutASharedHoldGivesItUpAtItsEnd) {
    DataFolder folder;
    std::vector<LeaseHolder> holders;
    ASSERT_EQ(takeMaintenanceExclusive(folder.path(), holders), 0);
    {
        MaintenanceHolder late(folder.path(), "ola");
        EXPECT_EQ(late.took(), err::RecordHeld);
    }
    endMaintenanceExclusive(folder.path());
    MaintenanceHolder after(folder.path(), "ola");
    EXPECT_EQ(after.took(), 0);
    EXPECT_EQ(takeMaintenanceExclusive(folder.path(), holders), err::RecordHeld);
    EXPECT_EQ(holders.size(), 1u);
}

}  // namespace
}  // namespace rv::storage
