#pragma once
// The office the name register's tests run in: the frame's test office (data folder, system INI,
// firm) with the office's terms, employee 20 logged in, and what the tests add: objects,
// customers, contacts, employees and counterparties.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/headless.h"

namespace rvobjects::testing {

using namespace rvdb;

struct ObjectRow {
    long id = 0;
    std::string name{}, sort{}, phone{}, email{}, orgNo{}, personNo{};
};

class ObjectsOffice {
public:
    ObjectsOffice() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.Bekunde = "&Kunde";
        GLO.Beoppdrag = "Oppdrag";
        GLO.LogAns = 20;
    }
    ~ObjectsOffice() { GLO.ReadOnly = 0; }

    template <class F>
    void add(const rv::storage::TableRef& table, F fill) {
        rvint::TableUse use{table};
        table.table().clearRecord();
        fill();
        EXPECT_EQ(table.table().add(), 0) << table.def().label;
    }
    void object(const ObjectRow& o) {
        add(Objekt, [&] {
            OBJ.ID = o.id;
            OBJ.NAVN = o.name;
            OBJ.SORT = o.sort;
            OBJ.TLF = o.phone;
            OBJ.EPOST = o.email;
            OBJ.ORGNR = o.orgNo;
            OBJ.PERSNR = o.personNo;
        });
    }
    // The stored objects: "<id> <name>", by id.
    std::vector<std::string> objects() {
        std::vector<std::string> out;
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0) out.push_back(rv::Dec(OBJ.ID).toString() + " " + OBJ.NAVN.clip());
        return out;
    }

private:
    rvframe::testing::Office office_;
};

// The messages that follow, each answered in turn: their captions and texts.
inline std::vector<std::pair<std::string, std::string>> answer(rv::ui::Robot& r, std::initializer_list<int> answers) {
    std::vector<std::pair<std::string, std::string>> told;
    for (int a : answers) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        told.push_back({m.caption(), m.text()});
        m.answer(a);
    }
    return told;
}

}  // namespace rvobjects::testing
