#pragma once
// Rows of a methodology tree for the task tests: a methodology ("Metodikk <id>"), a heading
// ("Overskrift <id>") of any level under its methodology and parent heading, a task's links, and
// the customers and assignments tasks are of.
#include <string>

#include "core/frame/tests/office.h"
#include "data/forms/fieldvalue.h"
#include "rvdb/dictionary.h"

namespace rvtasks::testing {

inline void addMethodology(int id, const char* type, long responsible, const char* active = "") {
    using namespace rvdb;
    rvframe::testing::addRow(Metodikk, [&] {
        MET.ID = id;
        MET.MTYPE = type;
        MET.ANSVNR = responsible;
        MET.AKTIV = active;
        MET.NAVN = "Metodikk " + std::to_string(id);
    });
}

// A customer, and an assignment of a customer, by number with their name and text.
inline void addCustomer(long number, const char* name) {
    using namespace rvdb;
    rvframe::testing::addRow(KUNKART, [&] {
        KUN.KUNDENUMMER = number;
        KUN.KUNDENAVN = name;
    });
}
inline void addAssignment(long number, long customer, const char* text) {
    using namespace rvdb;
    rvframe::testing::addRow(OPPDRAG, [&] {
        OPP.OPPDRAGNR = number;
        OPP.OPPDRKND = customer;
        OPP.OPPDRAGTXT = text;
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

// A task's template link ("brev.dot") and document link (document 5), both of row id `id`.
inline void addTaskLinks(int task, int id) {
    using namespace rvdb;
    rvframe::testing::addRow(TaskMal, [&] {
        TMA.ID = id;
        TMA.TAS_ID = task;
        TMA.FILNAVN = "brev.dot";
    });
    rvframe::testing::addRow(TaskDok, [&] {
        TDO.ID = id;
        TDO.TAS_ID = task;
        TDO.DOKNR = 5;
    });
}

}  // namespace rvtasks::testing
