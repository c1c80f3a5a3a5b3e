/*
 * A table already open at count zero is only counted, without going through CHECKOPEN again.
 */
#include "data/forms/procedure.h"

#include "data/integrity/checkopen.h"

namespace rvforms {

void openCounted(rv::storage::Table& t) {
    if (t.used == 0 && !t.isOpen()) rvint::CHECKOPEN(t, 1);
    ++t.used;
}

void releaseCounted(rv::storage::Table& t) { t.releaseUse(); }

}  // namespace rvforms
