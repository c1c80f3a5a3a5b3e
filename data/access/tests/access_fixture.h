#pragma once
// What the access layer's tests share: records stored on the test's own thread, and a procedure
// thread that sets the layer up, runs a body and answers every message it shows.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/access/layer.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace rvaccess::testing {

using rv::storage::SqlValue;
using rv::storage::Table;
using rv::storage::TableRef;
using rv::storage::testing::DataFolder;
namespace button = rv::ui::button;

inline Table& opened(const TableRef& t) {
    Table& table = t.table();
    if (!table.isOpen()) {
        EXPECT_EQ(table.create(), 0);
        EXPECT_EQ(table.open(), 0);
    }
    return table;
}

// Adds one record on the calling thread; `fill` sets the cleared buffer.
inline void add(const TableRef& t, const std::function<void()>& fill) {
    Table& table = opened(t);
    table.clearRecord();
    fill();
    ASSERT_EQ(table.add(), 0) << t.def().label;
}

// The records meeting an SQL condition over the table's fields (all without one).
inline int count(const TableRef& t, std::string condition = {}, std::vector<SqlValue> params = {}) {
    Table& table = opened(t);
    table.setFilter(std::move(condition), std::move(params));
    table.set();
    int records = 0;
    while (table.next() == 0) ++records;
    table.setFilter({});
    return records;
}

inline int64_t n(int64_t v) { return v; }

struct Shown {
    std::string title;
    std::string text;
    bool operator==(const Shown&) const = default;
};

// Runs `body` on a procedure thread with the program's layer set up (and torn down after it);
// every message is answered with `answer` (OK when it offers OK, else the given button). Each
// message is waited for at most `wait`.
inline std::vector<Shown> runWithLayer(const std::function<void()>& body, Program program = Program::Admin,
                                       int answer = button::Ok, rv::ui::Robot::Timeout wait = rv::ui::Robot::kWait) {
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        AccessLayerInit(program);
        body();
        AccessLayerKill();
        ended = true;
    });
    std::vector<Shown> shown;
    while (!ended) {
        auto m = r.nextMessage(wait);
        if (!m.ok()) break;
        shown.push_back({m.caption(), m.text()});
        m.answer((m.buttons() & button::Ok) ? button::Ok : answer);
    }
    r.settle();
    EXPECT_TRUE(ended);
    return shown;
}

inline std::vector<std::string> texts(const std::vector<Shown>& shown) {
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
}

inline FileManager& fm(const TableRef& t) {
    FileManager* f = fileManager(t);
    if (!f) ADD_FAILURE() << "no file manager for " << t.def().label;
    return *f;
}

inline RelationManager& rm(const TableRef& t) {
    RelationManager* r = relationManager(t);
    if (!r) ADD_FAILURE() << "no relation manager for " << t.def().label;
    return *r;
}

// Reads the record with that key value through the layer (the caller has opened the table).
inline void fetch(const TableRef& t, int key, const std::function<void()>& setKey) {
    setKey();
    ASSERT_EQ(fm(t).fetch(key), 0) << t.def().label;
}

}  // namespace rvaccess::testing
