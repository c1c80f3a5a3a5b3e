#pragma once
// A procedure's use of its tables: opened through CHECKOPEN (created when missing) when the thread
// does not hold them open yet, counted, and closed again when the thread's last user lets go.
// When another station's lock keeps a table from being opened (CHECKOPEN has told the user), the
// use stops there and the procedure returns without its tables:
//
//   TableUse use{ANSKART, CCFFG, Opplysn};
//   if (!use.ok()) return;

#include <initializer_list>
#include <vector>

#include "runtime/storage/tableref.h"

namespace rvint {

struct TransactionFrame;  // checkopen.h

// The two steps, for a use that does not follow a scope. useTable gives 0 when the table is open
// and counted, 1 when it could not be opened (nothing counted); with a frame, the table is one of
// that transaction's (CHECKOPEN(table, frame)).
int useTable(rv::storage::Table& table, const TransactionFrame* frame = nullptr);
void releaseTable(rv::storage::Table& table);

class TableUse {
public:
    TableUse(std::initializer_list<rv::storage::TableRef> tables);
    explicit TableUse(const std::vector<const rv::storage::TableDef*>& tables, const TransactionFrame* frame = nullptr);
    ~TableUse();
    TableUse(const TableUse&) = delete;
    TableUse& operator=(const TableUse&) = delete;
    const std::vector<rv::storage::Table*>& tables() const { return tables_; }
    bool ok() const { return ok_; }  // every table is open

private:
    bool take(rv::storage::Table& table, const TransactionFrame* frame = nullptr);
    std::vector<rv::storage::Table*> tables_;
    bool ok_ = true;
};

}  // namespace rvint
