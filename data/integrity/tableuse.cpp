#include "data/integrity/tableuse.h"

#include "data/integrity/checkopen.h"

namespace rvint {

void useTable(rv::storage::Table& t) {
    if (t.used == 0 && !t.isOpen()) CHECKOPEN(t, 1);
    ++t.used;
}

void releaseTable(rv::storage::Table& t) { t.releaseUse(); }

TableUse::TableUse(std::initializer_list<rv::storage::TableRef> tables) {
    for (const rv::storage::TableRef& t : tables) {
        useTable(t.table());
        tables_.push_back(&t.table());
    }
}

TableUse::TableUse(const std::vector<const rv::storage::TableDef*>& defs) {
    for (const rv::storage::TableDef* d : defs) {
        rv::storage::Table& t = rv::storage::threadTable(*d);
        useTable(t);
        tables_.push_back(&t);
    }
}

TableUse::~TableUse() {
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) releaseTable(**it);
}

}  // namespace rvint
