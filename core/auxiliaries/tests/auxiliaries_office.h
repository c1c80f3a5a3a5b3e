#pragma once
// The office the auxiliaries' tests run in: the frame's test office (data folder, system INI, firm)
// with the office's term "Kunde", employees 20 (Ola, logged in) and 12 (Kari), what the tests add
// to it; and the fixture of the tests of windows on it, with the robot that works them.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvauxiliaries::testing {

using namespace rvdb;

using rv::testing::StandIn;
using rv::ui::ControlKind;
using rv::ui::Robot;
using V = std::vector<std::string>;
namespace button = rv::ui::button;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using rvframe::testing::records;

class AuxiliariesOffice {
public:
    AuxiliariesOffice() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.Bekunde = "&Kunde";
        GLO.LogAns = 20;
        rvframe::TILGFASTE = 1;
        for (auto [number, name] : {std::pair{20L, "Ola Hansen"}, std::pair{12L, "Kari Nordmann"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = number;
                ANS.ANSATTNAVN = name;
                ANS.ANSAKTIV = "A";
            });
    }
    ~AuxiliariesOffice() {
        rvframe::TILGFASTE = 0;
        GLO.ReadOnly = 0;
    }

private:
    rvframe::testing::Office office_;
};

class AuxiliariesTest : public ::testing::Test {
protected:
    AuxiliariesOffice o;
    Robot r;
    std::atomic<int> response{-1};

    // Runs the list (or form) on a thread of its own with the request; its window once it takes
    // input. `response` gets what it answers.
    Robot::WindowRef open(void (*procedure)(), const std::string& title, int request = 0) {
        r.start([=, this] {
            GlobalRequest = request;
            procedure();
            response = GlobalResponse;
        });
        return r.window(title);
    }
    // The cells of a column of the window's nth list, and the selected row's.
    static V column(const Robot::WindowRef& w, size_t c, int nth = 1) { return w.cells(w.findKind(ControlKind::List, nth), c); }
    static std::string selected(const Robot::WindowRef& w, size_t c = 0) { return w.selectedCell(w.findKind(ControlKind::List), c); }
};

}  // namespace rvauxiliaries::testing
