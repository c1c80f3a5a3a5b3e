#pragma once
// A procedure's use of its tables: opened through CHECKOPEN (created when missing) when the thread
// does not hold them open yet, counted, and closed again when the thread's last user lets go.
//
//   TableUse use{ANSKART, CCFFG, Opplysn};

#include <initializer_list>
#include <vector>

#include "data/integrity/checkopen.h"
#include "runtime/storage/tableref.h"

namespace rvint {

class TableUse {
public:
    TableUse(std::initializer_list<rv::storage::TableRef> tables) : tables_(tables) {
        for (const rv::storage::TableRef& t : tables_) {
            if (t.used() == 0) CHECKOPEN(t, 1);
            ++t.used();
        }
    }
    ~TableUse() {
        for (auto it = tables_.rbegin(); it != tables_.rend(); ++it)
            if (--it->used() <= 0) {
                it->used() = 0;
                it->close();
            }
    }
    TableUse(const TableUse&) = delete;
    TableUse& operator=(const TableUse&) = delete;

private:
    std::vector<rv::storage::TableRef> tables_;
};

}  // namespace rvint
