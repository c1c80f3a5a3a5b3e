#include "runtime/storage/checkpoints.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace rv::storage {
namespace {

// The databases asked for and the one under way. Never destroyed: the thread may still be at work
// while the process ends.
struct Checkpoints {
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::string> asked;
    std::string running;
    bool started = false;

    void ask(const std::string& path) {
        std::lock_guard lock(m);
        if (std::find(asked.begin(), asked.end(), path) != asked.end()) return;
        asked.push_back(path);
        if (!started) {
            started = true;
            std::thread([this] { work(); }).detach();
        }
        changed.notify_all();
    }

    void work() {
        std::unique_lock lock(m);
        for (;;) {
            changed.wait(lock, [&] { return !asked.empty(); });
            running = std::move(asked.front());
            asked.pop_front();
            const std::string path = running;
            lock.unlock();
            checkpoint(path);
            lock.lock();
            running.clear();
            changed.notify_all();
        }
    }

    // A connection of its own for each checkpoint: one kept open would keep every database the
    // process ever wrote open, and a folder removed would keep its files.
    static void checkpoint(const std::string& path) {
        sqlite3* db = nullptr;
        // A connection opened afresh knows the log once it has read the database.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Checkpoints* current = nullptr;
std::once_flag made;

// A fork waits until the thread is outside SQLite and keeps it there (the child's copy of the
// library's locks is then free); the child, which has no such thread, starts afresh.
void beforeFork() {
    std::unique_lock lock(current->m);
    current->changed.wait(lock, [] { return current->running.empty(); });
    lock.release();
}
void afterForkInParent() { current->m.unlock(); }
void afterForkInChild() { current = new Checkpoints; }  // the old one's lock and thread are the parent's

Checkpoints& checkpoints() {
    std::call_once(made, [] {
        current = new Checkpoints;
        pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
    });
    return *current;
}

int onCommit(void*, sqlite3* db, const char* schema, int frames) {
    if (frames >= kCheckpointFrames) {
        const char* path = sqlite3_db_filename(db, schema);
        if (path && *path) checkpoints().ask(path);
    }
    return SQLITE_OK;
}

}  // namespace

void checkpointInTheBackground(sqlite3* db) { sqlite3_wal_hook(db, onCommit, nullptr); }

void forgetCheckpoints(const std::string& path) {
    Checkpoints& c = checkpoints();
    std::unique_lock lock(c.m);
    c.asked.erase(std::remove(c.asked.begin(), c.asked.end(), path), c.asked.end());
    c.changed.wait(lock, [&] { return c.running != path; });
}

void awaitCheckpoints() {
    Checkpoints& c = checkpoints();
    std::unique_lock lock(c.m);
    c.changed.wait(lock, [&] { return c.asked.empty() && c.running.empty(); });
}

}  // namespace rv::storage
