#pragma once
// The office the login and frame tests run in: a data folder with the system INI, a firm record
// and employees, a workstation folder of its own, and cheap password hashing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/frame/demo_office.h"
#include "core/frame/frame.h"
#include "core/frame/passwords.h"
#include "core/frame/session.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvframe::testing {

// Every record of a table in a key's order, through `row` (the record in the calling thread's buffer).
template <class Row>
void eachRecord(const rv::storage::TableRef& table, int key, Row row) {
    rvint::TableUse use{table};
    table.table().set(key);
    while (table.table().next() == 0) row();
}

// Every record of a table in a key's order, as `row` makes a value of it.
template <class T, class Row>
std::vector<T> records(const rv::storage::TableRef& table, int key, Row row) {
    std::vector<T> out;
    eachRecord(table, key, [&] { out.push_back(row()); });
    return out;
}

// Adds the table's buffer, cleared and then filled by `fill`, as a record.
template <class Fill>
void addRow(const rv::storage::TableRef& table, Fill fill) {
    rvint::TableUse use{table};
    table.table().clearRecord();
    fill();
    EXPECT_EQ(table.table().add(), 0) << table.def().label;
}

// Adds an employee of that number, the name as his full and short name, active ("A") or not ("P").
inline void addEmployee(long nr, const std::string& name, const char* status = "A") {
    addRow(rvdb::ANSKART, [&] {
        rvdb::ANS.ANSATTNR = nr;
        rvdb::ANS.ANSATTNAVN = name;
        rvdb::ANS.ANSKORTNVN = name;
        rvdb::ANS.ANSAKTIV = status;
    });
}

// The stored record of `table` by `key` from the values `set` puts in the buffer; false when there
// is none (the record stays in the buffer).
template <class Set>
bool storedRecord(const rv::storage::TableRef& table, int key, Set set) {
    rvint::TableUse use{table};
    table.table().clearRecord();
    set();
    return table.table().get(key) == 0;
}

// A control of the window by its tip (the icon buttons, the buttons that show "...").
inline rv::ui::Control* byTip(const rv::ui::Robot::WindowRef& w, const std::string& tip) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->tip() == tip) return c;
    return nullptr;
}

class Office {
public:
    explicit Office(const std::string& firm = "Testkontoret AS") {
        using namespace rvdb;
        windows_ = rv::joinPath(folder_.path(), "windows");
        rv::makeFolder(windows_);
        windir_.emplace("REVIKON_WINDIR", windows_);
        useCheapHashing(true);
        GLO = {};
        GLOP = {};
        GLAN = {};
        GLO.SystemINI = systemIni();
        GLO.Use_OBJ = 1;
        LOGANS.clear();
        LOGNIVA = 0;
        TILGSYST = 0;
        rv::ui::setTipsOff(false);
        if (!firm.empty()) writeFirmRecord(firm);
    }
    std::string systemIni() const { return rv::joinPath(folder_.path(), "RVSYSTEM.INI"); }
    std::string path(const std::string& name) const { return rv::joinPath(folder_.path(), name); }
    const std::string& windowsFolder() const { return windows_; }

private:
    rv::storage::testing::DataFolder folder_;
    std::string windows_;
    std::optional<rv::testing::ScopedEnv> windir_;
};

// A stand-in for the frame's thread: a window "Ramme" whose thread is GLO:MainThreadNo while it
// lives, keeping the numbers of the events posted to it.
class FrameEvents {
public:
    explicit FrameEvents(rv::ui::Robot& r) : r_(r), thread_(startFrame()), window_(r.window("Ramme")) {
        EXPECT_TRUE(window_.ok());
        rvdb::GLO.MainThreadNo = thread_;
    }
    ~FrameEvents() {
        window_.close();
        r_.settle();
        rvdb::GLO.MainThreadNo = 0;
    }
    std::vector<int> told() {
        r_.settle();
        std::lock_guard lk(m_);
        return told_;
    }

private:
    int startFrame() {
        return r_.start([this] {
            rv::ui::Window w("Ramme");
            for (const auto& e : w.events())
                if (e.kind() == rv::ui::EventKind::User) {
                    std::lock_guard lk(m_);
                    told_.push_back(e.number());
                }
        });
    }

    rv::ui::Robot& r_;
    std::mutex m_;
    std::vector<int> told_;
    int thread_;
    rv::ui::Robot::WindowRef window_;
};

// Starts the program's frame on the robot and logs employee `number` in with a login record of
// `password` (added here); the frame's window once it takes input.
inline rv::ui::Robot::WindowRef loggedInFrame(rv::ui::Robot& r, long number, const std::string& password,
                                              const std::string& firm = "Testkontoret AS") {
    addLoginRecord(number, "", password);
    r.start(MAIN);
    r.window("Revikon").type(LOGANS, std::to_string(number)).type(PASSORD, password).press("OK");
    return r.window("Revikon - " + firm);
}

// The frame's menu item of that id, or nullptr.
inline rv::ui::Control* menuItem(const rv::ui::Robot::WindowRef& frame, int id) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : frame.get()->allControls())
        if (c->kind() == rv::ui::ControlKind::MenuItem && static_cast<rv::ui::MenuItem*>(c)->menuId() == id) return c;
    return nullptr;
}

}  // namespace rvframe::testing
