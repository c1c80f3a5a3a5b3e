#pragma once
// The office the name register's tests run in: the frame's test office (data folder, system INI,
// firm) with the office's terms, employee 20 logged in, and what the tests add: objects,
// customers, contacts, employees and counterparties.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/storage/tests/test_tables.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvobjects::testing {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rv::ui::testing::answer;
using V = std::vector<std::string>;
namespace button = rv::ui::button;
using rv::ui::testing::Told;
using rvframe::testing::addRow;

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

    void object(const ObjectRow& o) {
        addRow(Objekt, [&] {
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

    std::string path(const std::string& name) const { return office_.path(name); }
    // Every later add (or, with `updates`, every later change) of the table's file fails with a
    // write error that is no duplicate.
    void refuseWrites(const std::string& file, bool updates = false) {
        rv::storage::Database* db = rv::storage::Database::forFolder(rv::folderOf(path("RVSYSTEM.INI")), false);
        ASSERT_TRUE(db);
        ASSERT_TRUE(rv::storage::testing::refuseWrites(*db, file, updates ? "UPDATE" : "INSERT"));
    }

private:
    rvframe::testing::Office office_;
};

// The nth button of that caption in the window (captions that read alike without their hot keys,
// "&Oppdater" and "Oppdater", or many "<"), or nullptr.
inline rv::ui::Control* buttonOf(const rv::ui::Robot::WindowRef& w, const std::string& caption, int nth = 1) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == rv::ui::ControlKind::Button && c->text() == caption && --nth == 0) return c;
    return nullptr;
}

// The button of that tip (an icon button without a caption), or nullptr.
inline rv::ui::Control* buttonWithTip(const rv::ui::Robot::WindowRef& w, const std::string& tip) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == rv::ui::ControlKind::Button && c->tip() == tip) return c;
    return nullptr;
}

}  // namespace rvobjects::testing
