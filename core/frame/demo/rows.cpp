#include "core/frame/demo/rows.h"

namespace rvframe::demo {

void openCreating(const rv::storage::TableRef& t) {
    if (t.open() != 0) {
        t.create();
        t.open();
    }
}

void addRecord(const rv::storage::TableRef& t, const std::function<void()>& fill) {
    openCreating(t);
    t.clearRecord();
    fill();
    t.add();
    t.close();
}

}  // namespace rvframe::demo
