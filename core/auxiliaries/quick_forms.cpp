/*
 * Keeps the row a drop list shows apart from the one last stored, so that a form can tell a real
 * pick from a mere accept, and turns code tables into rows for such lists.
 */
#include "core/auxiliaries/quick_forms.h"

#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries::detail {

void Choice::show(const std::string& number, bool firstWhenNone) {
    chosen.clear();
    for (const rv::ui::DropRow& r : drop->rows())
        if (r.value == number) chosen = r.value;
    // With rows 10 and 20, number 7 shows 10 or, without `firstWhenNone`, nothing.
    if (chosen.empty() && firstWhenNone && !drop->rows().empty()) chosen = drop->rows().front().value;
    stored = chosen;
}

void Choice::hide(bool on) {
    prompt->hide(on);
    drop->hide(on);
}

void Choice::declare(rvforms::FormWindow& fw, const char* promptText) {
    rv::ui::Window& w = fw.window();
    prompt = &w.prompt(promptText);
    drop = &static_cast<rv::ui::DropList&>(fw.own(w.dropList(chosen)));
}

bool Choice::picked() {
    if (chosen.empty() || chosen == stored) return false;
    stored = chosen;
    return true;
}

bool codeRows(const rv::storage::TableRef& table, int key, const char* name, std::vector<rv::ui::DropRow>& rows,
              rv::ui::DropRow (*row)(), bool (*keep)()) {
    rv::storage::Table& t = table.table();
    t.set(key);
    int rc;
    while ((rc = t.next()) == 0)
        if (!keep || keep()) rows.push_back(row());
    // Running out of records is the normal end. After another code the rows read so far stay in
    // `rows`.
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, name);
    return false;
}

}  // namespace rvauxiliaries::detail
