#pragma once
// The process window of a run that counts what it has handled, beside the report run's progress:
// "Behandler poster" in bold and "Antall poster behandlet:" with the count, shown again as the run
// calls show(). RV-FAKT's pick table and factoring file use it.

#include <string>

#include "runtime/base/fields.h"
#include "runtime/ui/window.h"

namespace rvforms {

class CountWindow {
public:
    explicit CountWindow(std::string title) : w_(std::move(title)) {
        w_.setSize(188, 46);
        w_.setFont({"Arial", 10});
        w_.prompt("Behandler poster").setFont({"Arial", 10, true});
        w_.field("Antall poster behandlet:", count_, "@n8.").setReadOnly();
        w_.open();
    }
    rv::ui::Window& window() { return w_; }
    // The count the window shows (at its next display).
    rv::Long& counter() { return count_; }
    void show(long n) {
        count_ = static_cast<int32_t>(n);
        w_.display();
    }

private:
    rv::Long count_;
    rv::ui::Window w_;
};

}  // namespace rvforms
