/*
 * Counts the uses of a table and opens it when the count is zero and it is not open yet. A
 * TableUse remembers just the tables it has counted, and its destructor releases them in reverse
 * order.
 */
#include "data/integrity/tableuse.h"

#include "data/integrity/checkopen.h"

namespace rvint {

int useTable(rv::storage::Table& t, const TransactionFrame* frame) {
    // An open that gives anything but 0 leaves the count alone, so a failed call must not be
    // paired with releaseTable.
    if (t.used == 0 && !t.isOpen() && (frame ? CHECKOPEN(t, *frame) : CHECKOPEN(t, 1)) != 0) return 1;
    ++t.used;
    return 0;
}

void releaseTable(rv::storage::Table& t) { t.releaseUse(); }

TableUse::TableUse(std::initializer_list<rv::storage::TableRef> tables) {
    for (const rv::storage::TableRef& t : tables)
        if (!take(t.table())) return;
}

TableUse::TableUse(const std::vector<const rv::storage::TableDef*>& defs, const TransactionFrame* frame) {
    for (const rv::storage::TableDef* d : defs)
        if (!take(rv::storage::threadTable(*d), frame)) return;
}

// The first table that cannot be opened ends the use: the user has been told once.
bool TableUse::take(rv::storage::Table& t, const TransactionFrame* frame) {
    if (useTable(t, frame) != 0) return ok_ = false;
    tables_.push_back(&t);
    return true;
}

TableUse::~TableUse() {
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) releaseTable(**it);
}

}  // namespace rvint
