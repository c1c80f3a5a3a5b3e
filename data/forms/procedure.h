#pragma once
// What every browse and form procedure does alike: open a table on its first use in the thread
// (CHECKOPEN, creating it when missing) and count the use; release it, closing at the last.

#include "runtime/storage/table.h"

namespace rvforms {

void openCounted(rv::storage::Table& t);
void releaseCounted(rv::storage::Table& t);

}  // namespace rvforms
