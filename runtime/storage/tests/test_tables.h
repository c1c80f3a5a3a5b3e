#pragma once
// Small table definitions and a scratch data folder for the storage tests.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "runtime/base/decimal.h"
#include "runtime/base/faults.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/database.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"

namespace rv::storage::testing {

// Whether the tests' data folders are on the throwaway PostgreSQL server (REVIKON_TEST_ENGINE=postgres):
// what only the SQLite engine has (its query plans, its files) is looked at on SQLite alone.
inline bool onPostgres() {
    const char* server = std::getenv("REVIKON_PG_TEST");
    return server && *server;
}

// The statements the storage layer runs while `act` does its work (on every thread).
template <class Act>
uint64_t statementsOf(Act act) {
    const uint64_t before = statementsRun();
    act();
    return statementsRun() - before;
}

// A customer-like table: number (unique), name (NOCASE, duplicates), amount, a memo.
struct Customer {
    Long number;
    String<20> name;
    Decimal<9, 2> amount;
    Long date;
};

inline TableDef& customerDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("KUNDE", "KUN")
                         .field("NUMMER", FieldType::Long)
                         .string("NAVN", 20)
                         .decimal("BELOP", 9, 2)
                         .field("DATO", FieldType::Long)
                         .key("NR_KEY", {"NUMMER"}, key::Primary)
                         .key("NAVN_KEY", {"NAVN"}, key::Dup | key::NoCase)
                         .key("DATO_KEY", {"-DATO", "NUMMER"}, key::Dup)
                         .memo("NOTAT", 1000)
                         .build();
        return d;
    }();
    registerTable(def);  // the registry keeps this very object
    return def;
}

// The same disk table under another label: its own buffer and position.
inline TableDef& customerAliasDef() {
    static TableDef def = [] {
        TableDef d = customerDef();
        d.label = "KUNDE_OPPSLAG";
        d.prefix = "KUN1";
        d.aliasOf = "KUNDE";
        d.id = -1;
        return d;
    }();
    registerTable(def);
    return def;
}

// A document-like table with a mixed-direction key.
struct Document {
    String<10> category;
    Long date;
    Long counter;
};

inline TableDef& documentDef() {
    static TableDef def = [] {
        TableDef d = TableBuilder("DOKUMENT", "DOK")
                         .string("KATEGORI", 10)
                         .field("DATO", FieldType::Long)
                         .field("TELLER", FieldType::Long)
                         .key("KeyTeller", {"TELLER"}, key::Primary)
                         .key("KeyKategori", {"KATEGORI", "-DATO", "-TELLER"}, key::Dup)
                         .build();
        return d;
    }();
    registerTable(def);
    return def;
}

template <class R>
R& rec(Table& t) {
    static_assert(alignof(R) == 1);
    return *reinterpret_cast<R*>(t.record());
}

// The thread's customer table, made and opened on its first use in the folder.
inline Table& openCustomers() {
    Table& t = threadTable(customerDef());
    if (!t.isOpen()) {
        EXPECT_EQ(t.create(), 0);
        EXPECT_EQ(t.open(), 0);
    }
    return t;
}

// A fresh data folder as the working folder for one test. Its database syncs at checkpoints only,
// as the throwaway server runs without fsync: the tests look at what is written, not at what a
// power cut keeps (the power-cut tests choose the sync of the process they cut).
class DataFolder {
public:
    DataFolder() {
        setCommitSync(CommitSync::Normal);
        char templ[] = "/tmp/rv-storage-XXXXXX";
        path_ = mkdtemp(templ);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~DataFolder() {
        closeThreadStorage();
        std::filesystem::current_path(old_);
        // SQLite may still be removing its side files (of a connection another thread just closed).
        std::error_code ec;
        for (int i = 0; i < 3 && std::filesystem::remove_all(path_, ec) == static_cast<std::uintmax_t>(-1); ++i) ec.clear();
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

// Runs `body` in a child process, on a thread of its own (so it shares no connection or table
// state with this process), or as another station of this process: a thread with its own tables.
// Pipes let the two wait for each other.
class Child {
public:
    enum class Station { Process, Thread };
    explicit Child(std::function<void(Child&)> body, Station station = Station::Process) {
        if (pipe(toParent_) != 0 || pipe(toChild_) != 0) std::abort();
        if (station == Station::Thread) {
            thread_ = std::thread([this, body] { body(*this); });
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            std::thread([&] { body(*this); }).join();
            _exit(0);
        }
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (thread_.joinable()) {
            close(std::exchange(toChild_[1], -1));  // a thread still waiting for the parent goes on
            thread_.join();
        }
        for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
            if (fd >= 0) close(fd);
    }
    // In the child: tell the parent / wait for the parent.
    void signalParent(char c = '.') { (void)!write(toParent_[1], &c, 1); }
    char waitForParent() {
        char c = 0;
        (void)!read(toChild_[0], &c, 1);
        return c;
    }
    // The same for `most` at the longest: 0 when the parent said nothing by then.
    char waitForParent(std::chrono::milliseconds most) {
        pollfd p{toChild_[0], POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(most.count())) == 1 ? waitForParent() : 0;
    }
    // In the parent.
    char waitForChild() {
        char c = 0;
        (void)!read(toParent_[0], &c, 1);
        return c;
    }
    void signalChild(char c = '.') { (void)!write(toChild_[1], &c, 1); }
    void killHard() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int wait() {
        if (thread_.joinable()) {
            thread_.join();
            return 0;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    std::thread thread_;
    int toParent_[2]{-1, -1}, toChild_[2]{-1, -1};
};

// Two stations (processes) that make ready and then wait for the word: each body tells 'p' when
// it is ready, then waits; both are set going at once, and each tells one character of what came
// of it. The two characters, the first station's first ("" when one was not ready).
inline std::string raceOfTwo(const std::function<void(Child&)>& first, const std::function<void(Child&)>& second) {
    Child one(first), two(second);
    const bool ready = one.waitForChild() == 'p';
    if (two.waitForChild() != 'p' || !ready) return {};
    one.signalChild();
    two.signalChild();
    std::string results{one.waitForChild(), two.waitForChild()};
    one.wait();
    two.wait();
    return results;
}

// Another station that holds one record until it lets go (or is destroyed): a thread with tables
// of its own opens the table, arms a hold and reads the record with `read` (a get by key, the key
// set in the table's buffer); held() tells whether it got it.
class HeldElsewhere {
public:
    HeldElsewhere(const TableDef& def, std::function<int(Table&)> read)
        : child_(
              [&def, read](Child& self) {
                  Table& t = threadTable(def);
                  bool held = t.open() == 0;
                  t.hold();
                  held = held && read(t) == 0;
                  self.signalParent(held ? 'h' : 'f');
                  self.waitForParent();
                  t.close();
              },
              Child::Station::Thread) {
        held_ = child_.waitForChild() == 'h';
    }
    ~HeldElsewhere() { letGo(); }
    bool held() const { return held_; }
    void letGo() {
        if (gone_) return;
        gone_ = true;
        child_.signalChild();
        child_.wait();
    }

private:
    Child child_;
    bool held_ = false, gone_ = false;
};

// Runs `work` in a process of its own (closing this thread's tables first, so that the child opens
// its own connections) that the fault point `point` kills at its `hit`-th arrival: whether it was
// killed there.
template <class Work>
bool killedAt(std::string_view point, int hit, Work work) {
    closeThreadStorage();
    Child child([&](Child&) {
        setFault(point, FaultAction::Kill, hit);
        work();
        closeThreadStorage();
    });
    return child.wait() == -1;
}

}  // namespace rv::storage::testing
