#include "data/integrity/tableuse.h"

#include "data/integrity/checkopen.h"

namespace rvint {

int useTable(rv::storage::Table& t) {
    if (t.used == 0 && !t.isOpen() && CHECKOPEN(t, 1) != 0) return 1;
    ++t.used;
    return 0;
}

void releaseTable(rv::storage::Table& t) { t.releaseUse(); }

TableUse::TableUse(std::initializer_list<rv::storage::TableRef> tables) {
    for (const rv::storage::TableRef& t : tables)
        if (!take(t.table())) return;
}

TableUse::TableUse(const std::vector<const rv::storage::TableDef*>& defs) {
    for (const rv::storage::TableDef* d : defs)
        if (!take(rv::storage::threadTable(*d))) return;
}

// The first table that cannot be opened ends the use: the user has been told once.
bool TableUse::take(rv::storage::Table& t) {
    if (useTable(t) != 0) return ok_ = false;
    tables_.push_back(&t);
    return true;
}

TableUse::~TableUse() {
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) releaseTable(**it);
}

}  // namespace rvint
