#pragma once
// Rows of a methodology tree for the task tests: a methodology ("Metodikk <id>") and a heading
// ("Overskrift <id>") of any level under its methodology and parent heading.
#include <string>

#include "core/frame/tests/office.h"
#include "data/forms/fieldvalue.h"
#include "rvdb/dictionary.h"

namespace rvtasks::testing {

inline void addMethodology(int id, const char* type, long responsible) {
    using namespace rvdb;
    rvframe::testing::addRow(Metodikk, [&] {
        MET.ID = id;
        MET.MTYPE = type;
        MET.ANSVNR = responsible;
        MET.NAVN = "Metodikk " + std::to_string(id);
    });
}

inline void addHeading(const rv::storage::TableRef& table, int id, int met, int parent) {
    rvframe::testing::addRow(table, [&] {
        auto& t = table.table();
        rvforms::setFieldNumber(t, t.def().fieldIndex("ID"), rv::Dec(id));
        rvforms::setFieldNumber(t, t.def().fieldIndex("MET_ID"), rv::Dec(met));
        rvforms::setFieldText(t, t.def().fieldIndex("NAVN"), "Overskrift " + std::to_string(id));
        if (parent) rvforms::setFieldNumber(t, t.def().fieldIndex(table.def().label == "TaskN2" ? "TN1_ID" : "TN2_ID"), rv::Dec(parent));
    });
}

}  // namespace rvtasks::testing
