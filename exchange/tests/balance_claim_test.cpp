// RVEASY's wait for the balance file against a held file, a file still growing, a missing one, on a
// clock the test steps: the file stays where it is (the import claims it).

#include "exchange/balance_claim.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvexchange {
namespace {

namespace fs = std::filesystem;

// One row of the table: the state of the file, the replies to give, and the code, number of
// questions and message expected. Giving up a wait ends in 52, while a missing file or folder ends
// at once in 2 or 3 with no question.
struct Case {
    const char* what;
    enum { Free, Held, Growing, Missing, NoFolder } file;
    std::vector<bool> answers;  // to the 30-second question, in turn
    int code;
    int questions;
    const char* told;  // "" none
};

TEST(BalanceClaim, TheFileIsReadyOnceItIsFreeAndTheQuestionComesEveryThirtySeconds) {
    const Case cases[] = {
        {"a free file", Case::Free, {}, 0, 0, ""},
        {"a held file, given up", Case::Held, {false}, 52, 1, ""},
        {"a held file, asked twice", Case::Held, {true, false}, 52, 2, ""},
        {"a file still growing", Case::Growing, {false}, 52, 1, ""},
        {"no file", Case::Missing, {}, 2, 0, "Feil ved fil. Fil/path finnes ikke. Koden er : 2"},
        {"no folder", Case::NoFolder, {}, 3, 0, "Feil ved fil. Fil/path finnes ikke. Koden er : 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rv::storage::testing::DataFolder folder;
        const std::string file = folder.path() + "/Oki12.txt";
        if (c.file != Case::Missing && c.file != Case::NoFolder) std::ofstream(file) << "1;100.00\n";
        int fd = -1;
        if (c.file == Case::Held) {
            fd = ::open(file.c_str(), O_RDONLY);
            // A flock lock belongs to the open file description, so it also conflicts with a lock
            // tried through another open in this same process.
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        int32_t now = 100000;
        // No real time passes: a requested wait only moves now forward, so thirty seconds are 3000
        // units. In the growing case the wait also appends a line, so the file has a new size at
        // each look.
        ClaimClock clock{[&] { return now; }, [&](int hundredths) {
                             now += hundredths;
                             if (c.file == Case::Growing) std::ofstream(file, std::ios::app) << "2;1.00\n";
                         }};
        int asked = 0;
        size_t answer = 0;
        BalanceFile got;
        std::vector<std::string> told;
        {
            rv::ui::Robot r;
            std::atomic<bool> ended = false;
            r.start([&] {
                got = waitForBalanceFile(c.file == Case::NoFolder ? folder.path() + "/nei/Oki12.txt" : file, clock, [&] {
                    ++asked;
                    // The bounds check comes first, so when the answers run out the reply is false
                    // and the wait is given up rather than going on forever.
                    return answer < c.answers.size() && c.answers[answer++];
                });
                ended = true;
            });
            // The call runs on the robot's procedure thread and stops at a message until it is
            // answered, so this thread must keep answering until ended is set.
            while (!ended)
                if (r.messagePending()) {
                    auto m = r.nextMessage();
                    told.push_back(m.text());
                    m.answer(rv::ui::button::Ok);
                }
            r.settle();
        }
        // Closing the descriptor releases the lock, so it waits until the call has ended; any
        // earlier and the held file would become free.
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(told, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        if (c.file != Case::NoFolder) {
            EXPECT_EQ(got.path, file);
        }
        if (c.file != Case::Missing && c.file != Case::NoFolder) {
            EXPECT_TRUE(fs::exists(file));  // left where it was
            // Exactly one entry means that no renamed file, copy or lock file was left beside the
            // original.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
        }
    }
}

}  // namespace
}  // namespace rvexchange
