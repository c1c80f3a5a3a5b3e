#pragma once
// The office the auxiliaries' tests run in: the frame's test office (data folder, system INI, firm)
// with the office's term "Kunde", employees 20 (Ola, logged in) and 12 (Kari), what the tests add
// to it; and the fixture of the tests of windows on it, with the robot that works them.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"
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
        for (auto row : {std::pair{20L, "Ola Hansen"}, std::pair{12L, "Kari Nordmann"}})
            addRow(ANSKART, [&] {
                const auto& [number, name] = row;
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
    // Every box the procedure shows from here until it waits for the user, each answered OK.
    std::vector<Told> told() {
        std::vector<Told> out;
        r.settle();
        while (r.messagePending()) {
            auto m = r.nextMessage();
            out.push_back({m.caption(), m.text()});
            m.answer(button::Ok);
            r.settle();
        }
        return out;
    }
    // The firm record as `change` leaves it.
    static void firm(const std::function<void()>& change) {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(Opplysn_Fields::Nr_Key), 0);
        change();
        ASSERT_EQ(Opplysn.put(), 0);
    }
    // The control after the prompt or check box of that text (the entry or list it names).
    static rv::ui::Control* after(const Robot::WindowRef& w, const std::string& text) {
        rv::RuntimeLock::Hold lock;
        const auto& all = w.get()->allControls();
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if ((all[i]->kind() == ControlKind::Prompt || all[i]->kind() == ControlKind::Check) && all[i]->text() == text)
                return all[i + 1];
        return nullptr;
    }
    // A text without its leading and trailing blanks (a field shown through its picture).
    static std::string trimmed(std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // The control that has the window's focus.
    static rv::ui::Control* focused(const Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        return w.get()->focus();
    }
    // The cells of a column of the window's nth list, and the selected row's.
    static V column(const Robot::WindowRef& w, size_t c, int nth = 1) { return w.cells(w.findKind(ControlKind::List, nth), c); }
    static std::string selected(const Robot::WindowRef& w, size_t c = 0) { return w.selectedCell(w.findKind(ControlKind::List), c); }
};

}  // namespace rvauxiliaries::testing
