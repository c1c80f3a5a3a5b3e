#pragma once
// A procedure's use of its tables: opened through CHECKOPEN (created when missing) when the thread
// does not hold them open yet, counted, and closed again when the thread's last user lets go.
//
//   TableUse use{ANSKART, CCFFG, Opplysn};

#include <initializer_list>
#include <vector>

#include "runtime/storage/tableref.h"

namespace rvint {

// The two steps, for a use that does not follow a scope.
void useTable(rv::storage::Table& table);
void releaseTable(rv::storage::Table& table);

class TableUse {
public:
    TableUse(std::initializer_list<rv::storage::TableRef> tables);
    explicit TableUse(const std::vector<const rv::storage::TableDef*>& tables);
    ~TableUse();
    TableUse(const TableUse&) = delete;
    TableUse& operator=(const TableUse&) = delete;
    const std::vector<rv::storage::Table*>& tables() const { return tables_; }

private:
    std::vector<rv::storage::Table*> tables_;
};

}  // namespace rvint
