/*
 * Drives Queue through its entry buffer: a test fills q.entry, and add, put, get and remove move
 * data between that buffer and the stored entries while the pointer tells which entry was touched.
 * Positions count from 1. The tests cover ordered adding, work at the pointer, and agreement
 * between the two look-ups by key.
 */
#include "runtime/base/queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rv {
namespace {

struct Line {
    String<20> name;
    Long number;
    Decimal<9, 2> amount;
};

std::vector<std::string> names(const Queue<Line>& q) {
    std::vector<std::string> out;
    for (const Line& l : q) out.push_back(l.name.clip() + ":" + std::to_string(l.number));
    return out;
}

// Without an order the queue's plain add runs. The amount is ten times the number, so sorting on
// either field gives the same sequence.
void add(Queue<Line>& q, const char* name, int number, const QueueOrder<Line>* o = nullptr) {
    q.entry.name = name;
    q.entry.number = number;
    q.entry.amount = Dec(number * 10);
    o ? q.add(*o) : q.add();
}

TEST(Queue, SortedAddKeepsNorwegianOrderAndDescendingFields) {
    Queue<Line> q;
    auto byNameThenNewest = order(asc(&Line::name), desc(&Line::number));
    for (auto [n, k] : std::vector<std::pair<const char*, int>>{
             {"Åse", 1}, {"Zorro", 2}, {"Øystein", 3}, {"Ærlig", 4}, {"Berg", 5}, {"Berg", 9}, {"aksel", 6}}) {
        add(q, n, k, &byNameThenNewest);
    }
    EXPECT_EQ(names(q), (std::vector<std::string>{"aksel:6", "Berg:9", "Berg:5", "Zorro:2", "Ærlig:4", "Øystein:3", "Åse:1"}));
    // The name puts 7 among the Bergs and the descending number puts it between 9 and 5; with
    // aksel first, that is position 3.
    add(q, "Berg", 7, &byNameThenNewest);
    EXPECT_EQ(q.pointer(), 3);

    q.sort(order(desc(&Line::amount)));
    EXPECT_EQ(q.at(1).number, 9);
}

TEST(Queue, GetPutAndRemoveWorkAtThePointer) {
    Queue<Line> q;
    add(q, "A", 1);
    add(q, "B", 2);
    add(q, "C", 3);
    EXPECT_EQ(q.count(), 3);

    ASSERT_TRUE(q.get(2));
    EXPECT_EQ(q.entry.name, "B");
    q.entry.amount = Dec(99);
    ASSERT_TRUE(q.put());
    // Fetching another entry overwrites the buffer, so the 99 read back next must come from the
    // queue.
    ASSERT_TRUE(q.get(1));
    ASSERT_TRUE(q.get(2));
    EXPECT_EQ(q.entry.amount, Dec(99));

    q.entry.name = "C";
    ASSERT_TRUE(q.get(order(asc(&Line::name))));
    EXPECT_EQ(q.pointer(), 3);
    EXPECT_EQ(q.entry.number, 3);
    ASSERT_TRUE(q.remove());
    EXPECT_EQ(names(q), (std::vector<std::string>{"A:1", "B:2"}));

    // Two entries are left after the removal, so position 3 lies past the end.
    EXPECT_FALSE(q.get(3));
    EXPECT_EQ(errorCode(), err::EntryNotFound);
    q.entry.name = "Q";
    EXPECT_FALSE(q.get(order(asc(&Line::name))));
    EXPECT_EQ(errorCode(), err::EntryNotFound);

    q.entry.name = "0";
    q.add(1);
    EXPECT_EQ(q.at(1).name, "0");
    q.clear();
    EXPECT_EQ(q.count(), 0);
    EXPECT_EQ(q.pointer(), 0);
}

// In a queue kept in an order, the look-up by halving finds what the look-up entry by entry finds:
// the first of equal entries, and nothing (error 30) before, between and after them.
TEST(Queue, GetSortedFindsTheFirstEqualEntryOfAQueueKeptInItsOrder) {
    Queue<Line> q;
    auto byName = order(asc(&Line::name));
    for (auto [n, k] : std::vector<std::pair<const char*, int>>{{"Åse", 1}, {"Berg", 2}, {"Ærlig", 3}, {"Berg", 4}, {"aksel", 5}, {"Zorro", 6}})
        add(q, n, k, &byName);
    for (const char* name : {"aksel", "Berg", "Zorro", "Ærlig", "Åse", "Aaa", "Bjørn", "Øystein", "Å"}) {
        SCOPED_TRACE(name);
        // A blank entry keeps the values of the previous look-up from passing for a result of this
        // one.
        q.entry = Line{};
        q.entry.name = name;
        const bool byScan = q.get(byName);
        // Saved now because the second look-up moves the pointer and refills the entry.
        const int at = q.pointer();
        const int number = q.entry.number;
        q.entry = Line{};
        q.entry.name = name;
        EXPECT_EQ(q.getSorted(byName), byScan);
        if (byScan) {
            EXPECT_EQ(q.pointer(), at);
            EXPECT_EQ(q.entry.number, number);
        } else {
            EXPECT_EQ(errorCode(), err::EntryNotFound);
        }
    }
    q.entry.name = "Berg";
    ASSERT_TRUE(q.getSorted(byName));
    EXPECT_EQ(q.entry.number, 2) << "the first Berg added";
}

}  // namespace
}  // namespace rv
