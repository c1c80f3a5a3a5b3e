#pragma once
// The office the auxiliaries' tests run in: the frame's test office (data folder, system INI, firm)
// with the office's term "Kunde", employees 20 (Ola, logged in) and 12 (Kari), what the tests add
// to it, and stand-ins for the procedures of other libraries called by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/headless.h"

namespace rvauxiliaries::testing {

using namespace rvdb;

// A procedure of another library, stood in for by name while it lives.
class StandIn {
public:
    StandIn(std::string name, rv::Procedure p) : name_(std::move(name)) { rv::registerProcedure(name_, std::move(p)); }
    ~StandIn() { rv::unregisterProcedure(name_); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    std::string name_;
};

class AuxiliariesOffice {
public:
    AuxiliariesOffice() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.Bekunde = "&Kunde";
        GLO.LogAns = 20;
        rvframe::TILGFASTE = 1;
        for (auto [number, name] : {std::pair{20L, "Ola Hansen"}, std::pair{12L, "Kari Nordmann"}})
            add(ANSKART, [&] {
                ANS.ANSATTNR = number;
                ANS.ANSATTNAVN = name;
                ANS.ANSAKTIV = "A";
            });
    }
    ~AuxiliariesOffice() {
        rvframe::TILGFASTE = 0;
        GLO.ReadOnly = 0;
    }

    template <class F>
    void add(const rv::storage::TableRef& table, F fill) {
        rvint::TableUse use{table};
        table.table().clearRecord();
        fill();
        EXPECT_EQ(table.table().add(), 0) << table.def().label;
    }
    // Every record of a table in a key's order, as `row` reads it.
    template <class T, class F>
    std::vector<T> each(const rv::storage::TableRef& table, int key, F row) {
        std::vector<T> out;
        rvint::TableUse use{table};
        table.table().set(key);
        while (table.table().next() == 0) out.push_back(row());
        return out;
    }

private:
    rvframe::testing::Office office_;
};

// The messages that follow, each answered in turn: their texts.
inline std::vector<std::string> answer(rv::ui::Robot& r, std::initializer_list<int> answers) {
    std::vector<std::string> told;
    for (int a : answers) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        told.push_back(m.text());
        m.answer(a);
    }
    return told;
}

}  // namespace rvauxiliaries::testing
