#pragma once
// A run's look-ups of related records it only reads (an activity, a text line, an employee for
// every transaction of an import): each key value read from the database once, then served from
// memory into the table's buffer, record and memos, as the read left them. A run over many rows
// of few related records pays a read per related record, not per row.
//
//   rvint::RunLookup activities(ARTKART, ARTKART_Fields::ARTNR_KEY);
//   ARTKART.clearRecord();
//   ART.ARTSNR = ...;
//   if (activities.get() != 0) ...   // as ARTKART.get(ARTKART_Fields::ARTNR_KEY)
//
// get() answers as Table::get does: 0 with the record in the buffer, or the read's code with the
// buffer as the read left it (35 not found: the key value the caller set), the thread's error
// state set alike. Only 0 and 35 are kept; any other code reads again the next time. What a hit
// does not give is the table's current record: a put or erase after it needs a get of its own.
// The lookup is for a run that does not write the table (forget() after a write of it), on the
// thread that made it.

#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/storage/tableref.h"

namespace rvint {

class RunLookup {
public:
    RunLookup(rv::storage::TableRef table, int key) : table_(table), key_(key) {}
    RunLookup(const RunLookup&) = delete;
    RunLookup& operator=(const RunLookup&) = delete;

    int get();
    void forget() { kept_.clear(); }
    size_t reads() const { return reads_; }  // the reads of the database so far

private:
    struct Kept {
        int rc = 0;
        std::string image;
        std::vector<std::string> memos;
    };
    rv::storage::TableRef table_;
    int key_;
    std::unordered_map<std::string, Kept> kept_;  // by the key's encoded value
    std::string value_;
    size_t reads_ = 0;
};

}  // namespace rvint
