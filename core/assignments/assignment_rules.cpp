#include "core/assignments/assignment_rules.h"

#include <algorithm>

#include "data/forms/fieldvalue.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/storage/view.h"

namespace rvassignments {

using namespace rvdb;

namespace {
constexpr int kUrgentColour = 0xFF0000;       // red
constexpr int kUrgentSelectedBg = 0xC0C0C0;   // silver
constexpr int kUrgentDays = 2;
}  // namespace

rv::ui::Option& addChoices(rv::ui::Option& option, std::initializer_list<std::pair<const char*, const char*>> choices) {
    for (const auto& [caption, value] : choices) option.choice(caption, value);
    return option;
}

bool urgent() {
    const rv::Dec deadline(OPP.OPPFRIST);
    return !deadline.isZero() && OPP.OPPUTF == 0 && deadline <= rv::Dec(rv::today() + kUrgentDays);
}

void markUrgent(rv::ui::ListRow& row, std::initializer_list<int> cells) {
    if (!urgent()) return;
    row.colourCells(kUrgentColour, cells);
    row.selectedBg = kUrgentSelectedBg;
}

bool readEmployees(const rv::storage::TableRef& table, int key, const char* condition, bool byName,
                   std::vector<Employee>& out) {
    out.clear();
    rvint::TableUse use{table};
    if (!use.ok()) return false;  // told by the open
    rv::storage::Table& t = table.table();
    const auto& def = t.def();
    const int number = rvforms::fieldIndex(def, "ANSATTNR"), name = rvforms::fieldIndex(def, "ANSATTNAVN"),
              shortName = rvforms::fieldIndex(def, "ANSKORTNVN"), active = rvforms::fieldIndex(def, "ANSAKTIV");
    rv::storage::View view(t);
    view.order(key).where(condition ? condition : "");
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return false;
    }
    int rc;
    while ((rc = view.next()) == 0)
        out.push_back({static_cast<long>(rvforms::fieldNumber(t, number).toInt()), rvforms::fieldText(t, name),
                       rvforms::fieldText(t, shortName), rvforms::fieldText(t, active) == "A"});
    view.close();
    if (rc != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, def.label);
        return false;
    }
    if (byName)
        std::stable_sort(out.begin(), out.end(),
                         [](const Employee& a, const Employee& b) { return rv::collateUtf8(a.name, b.name, true) < 0; });
    return true;
}

std::vector<rv::ui::DropRow> employeeRows(const std::vector<Employee>& employees) {
    std::vector<rv::ui::DropRow> rows;
    for (const Employee& e : employees)
        rows.push_back({{e.name}, std::to_string(e.number), e.active ? rv::ui::kNoColor : kPassiveColour});
    return rows;
}

const Employee* employeeOf(const std::vector<Employee>& employees, long number) {
    for (const Employee& e : employees)
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace rvassignments
