#pragma once
// In-memory queues: an ordered list of entries of one struct type with a current entry buffer, as
// the procedures use them for lists, work sets and look-ups.
//
//   Queue<Line> q;
//   q.entry.name = "Berg"; q.entry.amount = 10; q.add();                  // append
//   q.add(order(asc(&Line::name), desc(&Line::amount)));                 // insert in that order
//   q.get(3);                                                            // by position, 1-based
//   q.entry.name = "Berg"; q.get(order(asc(&Line::name)));                // first entry with that name
//   q.getSorted(byName);                               // the same by halving, in a queue kept byName
//   q.entry.amount = 12; q.put();                                        // write back at the pointer
//   q.remove();                                                          // delete at the pointer
// get() that finds nothing returns false and sets error 30 (entry not found). Text fields order
// and match as the Norwegian key order does (collateAnsi, case counts).

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/strings.h"

namespace rv {

namespace detail {
template <class T>
int compareQueueField(const T& a, const T& b) {
    if constexpr (requires { a.ansi(); }) {
        return collateAnsi(a.ansi(), b.ansi(), false);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return collateUtf8(a, b, false);
    } else if constexpr (requires { typename T::value_type; }) {
        auto x = static_cast<typename T::value_type>(a), y = static_cast<typename T::value_type>(b);
        return x < y ? -1 : y < x ? 1 : 0;
    } else {
        return a < b ? -1 : b < a ? 1 : 0;
    }
}
}  // namespace detail

template <class E>
struct QueueKey {
    std::function<int(const E&, const E&)> compare;  // ascending comparison of one field
    bool descending = false;
};

template <class E, class F>
QueueKey<E> asc(F E::*field) {
    return {[field](const E& a, const E& b) { return detail::compareQueueField(a.*field, b.*field); }, false};
}
template <class E, class F>
QueueKey<E> desc(F E::*field) {
    QueueKey<E> k = asc(field);
    k.descending = true;
    return k;
}

template <class E>
class QueueOrder {
public:
    QueueOrder(std::initializer_list<QueueKey<E>> keys) : keys_(keys) {}
    // <0, 0 or >0 in this order.
    int compare(const E& a, const E& b) const {
        for (const auto& k : keys_) {
            int c = k.compare(a, b);
            if (c != 0) return k.descending ? -c : c;
        }
        return 0;
    }

private:
    std::vector<QueueKey<E>> keys_;
};

template <class E, class... Keys>
QueueOrder<E> order(QueueKey<E> first, Keys... rest) {
    return QueueOrder<E>{first, rest...};
}

template <class E>
class Queue {
public:
    E entry{};  // the buffer: what add/put write and get reads into

    int count() const { return static_cast<int>(items_.size()); }
    int pointer() const { return pointer_; }  // position of the entry last added or got (1-based), 0 none

    void add() {
        items_.push_back(entry);
        pointer_ = count();
    }
    // Inserts after the entries that sort before or equal to it.
    void add(const QueueOrder<E>& o) {
        auto it = std::upper_bound(items_.begin(), items_.end(), entry,
                                   [&](const E& a, const E& b) { return o.compare(a, b) < 0; });
        pointer_ = static_cast<int>(it - items_.begin()) + 1;
        items_.insert(it, entry);
    }
    void add(int position) {
        if (position < 1) position = 1;
        if (position > count() + 1) position = count() + 1;
        items_.insert(items_.begin() + (position - 1), entry);
        pointer_ = position;
    }

    bool get(int position) {
        if (position < 1 || position > count()) {
            setError(err::EntryNotFound);
            return false;
        }
        entry = items_[position - 1];
        pointer_ = position;
        clearError();
        return true;
    }
    // The first entry whose fields of the order equal the buffer's.
    bool get(const QueueOrder<E>& o) {
        for (int i = 0; i < count(); ++i) {
            if (o.compare(items_[i], entry) == 0) return get(i + 1);
        }
        setError(err::EntryNotFound);
        return false;
    }

    // The same, by halving, in a queue kept in that order (its entries added with add(o), or sorted
    // by it): a keyed look-up that reads a few entries rather than every one.
    bool getSorted(const QueueOrder<E>& o) {
        auto it = std::lower_bound(items_.begin(), items_.end(), entry, [&](const E& a, const E& b) { return o.compare(a, b) < 0; });
        if (it == items_.end() || o.compare(*it, entry) != 0) {
            setError(err::EntryNotFound);
            return false;
        }
        return get(static_cast<int>(it - items_.begin()) + 1);
    }

    bool put() {
        if (pointer_ < 1 || pointer_ > count()) {
            setError(err::EntryNotFound);
            return false;
        }
        items_[pointer_ - 1] = entry;
        clearError();
        return true;
    }
    // Writes back and moves the entry to its place in the order.
    bool put(const QueueOrder<E>& o) {
        if (!remove()) return false;
        add(o);
        return true;
    }

    bool remove() {
        if (pointer_ < 1 || pointer_ > count()) {
            setError(err::EntryNotFound);
            return false;
        }
        items_.erase(items_.begin() + (pointer_ - 1));
        clearError();
        return true;
    }

    void sort(const QueueOrder<E>& o) {
        std::stable_sort(items_.begin(), items_.end(), [&](const E& a, const E& b) { return o.compare(a, b) < 0; });
    }

    void clear() {
        items_.clear();
        pointer_ = 0;
    }

    const E& at(int position) const { return items_[position - 1]; }  // 1-based, unchecked
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<E> items_;
    int pointer_ = 0;
};

}  // namespace rv
