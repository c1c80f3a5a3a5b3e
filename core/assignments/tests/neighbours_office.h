#pragma once
// The office the tests of the assignment's neighbours run in: customer 1010 (object 4711, with an
// e-mail address unless told otherwise) and its assignment 7 of the user, the firm's standard
// assignment 900, a recording launcher, and recording stand-ins under the names the buttons reach,
// which note their thread and every value handed over.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/assignments/tests/register_office.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "runtime/base/launcher.h"
#include "runtime/ui/threads.h"

namespace rvassignments::testing {

// What a stand-in saw as it started: its thread and the values handed over.
struct Reached {
    std::string name;
    int thread = 0;
    std::string values;
};

inline std::string handedOver() {
    const auto& t = rvframe::TASKHANDOVER;
    return "TMP_ID=" + rv::Dec(GLO.TMP_ID).toString() + " TMP_ID_1=" + rv::Dec(GLO.TMP_ID_1).toString() +
           " TMP_S2=" + GLO.TMP_S2.clip() + " OpenFileName=" + GLO.OpenFileName.clip() +
           " GLO_Oppdrag=" + rv::Dec(rvframe::GLO_Oppdrag).toString() + " new=" + rv::Dec(t.document).toString() + "/" +
           rv::Dec(t.assignment).toString() + "/" + std::to_string(static_cast<long>(t.customer)) + "/" +
           std::to_string(static_cast<long>(t.employee)) + " marks=" + t.taskOrigin.clip() + t.methodologyMark.clip();
}

// The values the open postings take.
inline std::string postingsHandedOver() {
    return "TMP_ID=" + rv::Dec(GLO.TMP_ID).toString() + " TMP_ID_1=" + rv::Dec(GLO.TMP_ID_1).toString() +
           " TMP_ID_2=" + rv::Dec(GLO.TMP_ID_2).toString() + " TMP_ID_3=" + rv::Dec(GLO.TMP_ID_3).toString() +
           " TMP_S40=" + GLO.TMP_S40.clip() + " BinFil1Navn=" + GLO.BinFil1Navn.clip();
}

// Recording stand-ins under every name the list's buttons reach.
struct Neighbours {
    std::mutex m;
    std::vector<Reached> reached;
    std::vector<std::unique_ptr<rv::testing::StandIn>> standIns;
    explicit Neighbours(std::initializer_list<const char*> names) {
        for (const char* n : names)
            standIns.push_back(std::make_unique<rv::testing::StandIn>(n, [this, name = std::string(n)] {
                std::lock_guard<std::mutex> lock(m);
                reached.push_back({name, rv::ui::thisThread(), handedOver()});
            }));
    }
    std::vector<Reached> taken() {
        std::lock_guard<std::mutex> lock(m);
        return std::exchange(reached, {});
    }
};

inline void clearHandOver() {
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    GLO.TMP_S2 = "";
    GLO.OpenFileName = "";
    rvframe::GLO_Oppdrag = 0;
    rvframe::TASKHANDOVER = {};
}

// A control of the window by its tip.
inline rv::ui::Control* byTip(const Robot::WindowRef& w, const std::string& tip) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->tip() == tip) return c;
    return nullptr;
}

// One button of a table of neighbours: what it reaches, on the window's thread or not, with which
// values.
struct NeighbourCase {
    const char* tip;
    const char* target;
    bool here;
    std::string values;
};

// Each button pressed twice (two quick presses hand over the same values): its target reached by
// name, on the window's thread (the window waiting) or another, with the values; then, with no
// target registered, the last button told "not available".
inline void expectEachReached(Robot& r, Robot::WindowRef& w, Neighbours& n, int windowThread,
                              const std::vector<NeighbourCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        for (int press = 0; press < 2; ++press) {
            {
                rv::RuntimeLock::Hold gui;
                clearHandOver();
            }
            w.press(byTip(w, c.tip));
            r.settle();
        }
        const std::vector<Reached> got = n.taken();
        ASSERT_EQ(got.size(), 2u);
        for (const Reached& g : got) {
            EXPECT_EQ(g.name, c.target);
            EXPECT_EQ(g.thread == windowThread, c.here) << "on the window's thread, the window waiting";
            EXPECT_EQ(g.values, c.values);
        }
    }
    n.standIns.clear();
    w.press(byTip(w, cases.back().tip));
    expectMessage(r, rvint::kNotAvailable, "MELDING");
    r.settle();
    EXPECT_TRUE(n.taken().empty());
}

class ActionsOffice : public RegisterOffice {
public:
    explicit ActionsOffice(bool address = true) {
        add(KUNKART, [address] {
            KUN.KUNDENUMMER = 1010;
            KUN.KUNDENAVN = "Fjellbakken AS";
            KUN.KUNDESORT = "FJELL";
            KUN.OBJ_ID = 4711;
            KUN.KUNDLEM = address ? "post@fjell.no" : "";
            KUN.KUNANSVAR = 20;
        });
        assignment({.number = 7, .customer = 1010, .text = "Revisjon", .responsible = 12, .deadline = 2});
        GLOP.F.STD_OPPNR = 900;
        GLOP.F.FILMAPPE = "";
        GLO.UserTmpINI = ini("TMP12.INI");
        clearHandOver();
        rv::setLauncher(&launched);
    }
    ~ActionsOffice() {
        rv::setLauncher(nullptr);
        rvint::resetShellPrograms();
    }
    // The stored record of `table` that `set` names, changed by `change` on the test thread's own
    // connection.
    template <class Set, class Change>
    void change(const rv::storage::TableRef& table, int key, Set set, Change change) {
        rvint::TableUse use{table};
        table.table().clearRecord();
        set();
        ASSERT_EQ(table.table().get(key), 0);
        change();
        ASSERT_EQ(table.table().put(), 0);
    }
    rv::RecordingLauncher launched;
};

}  // namespace rvassignments::testing
