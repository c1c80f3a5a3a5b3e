// Every way to a customer or an assignment, under an access list: the pickers and lists of the
// registers, the time entry and invoicing offer a closed one only to the persons on its list (and
// its responsible), never to one off it, whatever his level.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/assignments/register.h"
#include "core/auxiliaries/register.h"
#include "core/customers/register.h"
#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/lookups/register.h"
#include "core/objects/register.h"
#include "invoicing/register.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "data/integrity/by_name.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "time/parties.h"
#include "time/register.h"
#include "time/values.h"

namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using rvtime::TIME;

constexpr const char* kClosedCustomer = "Lukket Kunde AS";
constexpr const char* kClosedAssignment = "Lukket oppdrag";

// Customer 500 and assignment 5001 (of the open customer 100) list employee 14 only; 13 is
// responsible for both.
class AccessWays : public ::testing::Test {
protected:
    AccessWays() {
        rvlookup::registerProcedures();
        rvcustomers::registerProcedures();
        rvassignments::registerProcedures();
        rvobjects::registerProcedures();
        rvauxiliaries::registerProcedures();
        rvtime::registerProcedures();
        rvfakt::registerProcedures();
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        TIME.BEKUNDE = "Kunde";
        for (auto row : {std::pair{100L, "Åpen Kunde AS"}, {500L, kClosedCustomer}})
            addRow(KUNKART, [&] {
                const auto& [n, name] = row;
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = name;
                KUN.KUNKATEGORI = "A";
                KUN.KUNANSVAR = 13;
            });
        for (auto row : {std::pair{1001L, "Åpent oppdrag"}, {5001L, kClosedAssignment}})
            addRow(OPPDRAG, [&] {
                const auto& [n, text] = row;
                OPP.OPPDRAGNR = n;
                OPP.OPPDRKND = 100;
                OPP.OPPDRAGTXT = text;
                OPP.OPPKORT = text;
                OPP.OPPSTATUS = "A";
                OPP.OPPANSVAR = 13;
            });
        // Object 900 is counterparty on both assignments, and customer 500 a party of both.
        addRow(Objekt, [] {
            OBJ.ID = 900;
            OBJ.NAVN = "Per Hansen";
        });
        long id = 0;
        for (long n : {1001L, 5001L}) {
            ++id;
            addRow(MOTPART, [&] {
                MOT.NUMMER = id;
                MOT.OPPDRAG = n;
                MOT.OBJ_ID_MO = 900;
            });
            addRow(TILKUNDE, [&] {
                TIL.ID = id;
                TIL.KUNDENUMMER = 500;
                TIL.OPPDRAGNR = n;
            });
        }
        addRow(KunUser, [] {
            KUD.ID = 1;
            KUD.KUNDE = 500;
            KUD.PERSON = 14;
        });
        addRow(OpdUser, [] {
            OPD.ID = 1;
            OPD.OPPDRAG = 5001;
            OPD.PERSON = 14;
        });
    }
    // Every cell of the lists in the window that opened last (all, or list `only`), joined, with
    // every option group that offers "Alle" (rather than the user's own) set to it, after `show`.
    static std::string shown(Robot& r, const std::function<void(Robot::WindowRef&)>& show, int only) {
        const std::vector<std::string> open = r.openWindows();
        if (open.empty()) return {};
        auto w = r.window(open.back());
        for (int i = 1; rv::ui::Control* option = w.findKind(ControlKind::Option, i); ++i) {
            bool all = false;
            {
                rv::RuntimeLock::Hold lock;
                for (rv::ui::Control* c : static_cast<rv::ui::Option*>(option)->children()) all = all || c->text() == "Alle";
            }
            if (all) w.choose(option, "Alle");
        }
        show(w);
        std::string text;
        for (int i = only > 0 ? only : 1; only <= 0 || i == only; ++i) {
            auto* list = static_cast<rv::ui::List*>(w.findKind(ControlKind::List, i));
            if (!list) break;
            rv::RuntimeLock::Hold lock;
            for (const auto& row : list->rows())
                for (const std::string& cell : row.cells) text += cell + "|";
        }
        return text;
    }
    static void closeAll(Robot& r) {
        for (auto open = r.openWindows(); !open.empty(); open = r.openWindows()) r.window(open.back()).close();
        r.settle();
    }
    rvframe::testing::Office office;
};

// A picker or list: the procedure started by name to choose one, and which of the closed owners
// it lists.
struct Way {
    const char* name;
    bool customers, assignments;
    std::function<void()> handOver = [] {};
    bool ownAtLevelOne = false;  // a user of level 1 is shown only his own (not the closed ones)
    std::function<void(Robot::WindowRef&)> show = [](Robot::WindowRef&) {};
    int list = 0;  // the list read, 0 for all
};

TEST_F(AccessWays, EveryWayOffersAClosedOwnerOnlyToThePersonsOnItsList) {
    const Way ways[] = {
        {"SELECTOPPWIN", true, true,
         [] {  // the open customer, whose assignments the list shows
             Kun_oppslag.table().clearRecord();
             KUN1.KUNDESORT = "Åpen Kunde AS";
             Oppdrag_Vis.table().clearRecord();
         }}, {"SELECTKUNDE", true, false}, {"VELGOPPDRAG", false, true, [] { rvframe::GLO_VelgKunde = 100; }},
        {"VELGOPPDRAG3", false, true}, {"VELGKUNOPPDRAG", false, true, [] { TIME.GLO_Kunde = 100; }}, {"VELGKUNDE", true, false},
        {"VELGOPPDRAG1", false, true},
        {"VELGOPPDRAG1", false, true, rvtime::newPartyTable, false,  // its parties, built anew for the run's user
         [](Robot::WindowRef& w) { w.chooseTab("Sort. pr. partsnavn"); }, 2},
        {"TBLOPPDRAG_OBJEKT", false, true, [] {  // the object's own customer's and counterparty's
             GLO.TMP_ID = 900;
             GLO.TMP_ID_1 = 100;
         }}, {"OPPDRAGVALG", false, true}, {"TBLKUNDE", true, false, [] {}, true},
        {"TBLOPPDRAG", false, true},
    };
    const struct {
        const char* who;
        long user;
        int level;
        bool opens;
    } users[] = {{"on the list", 14, 1, true},
                 {"on the list, level 2", 14, 2, true},
                 {"off the list", 12, 1, false},
                 {"off the list, level 2", 12, 2, false}};
    for (const Way& way : ways)
        for (const auto& u : users) {
            SCOPED_TRACE(std::string(way.name) + (way.list ? " list " + std::to_string(way.list) : "") + ", " + u.who);
            GLO.LogAns = TIME.LogAns = u.user;
            rvframe::LOGNIVA = u.level;
            rvframe::LOGANS = std::to_string(u.user);
            TIME.GLO_Niva = u.level;
            Robot r;
            r.start([&] {
                way.handOver();
                GlobalRequest = 4;
                rvint::callByName(way.name);
            });
            const std::string text = shown(r, way.show, way.list);
            const bool opens = u.opens && !(way.ownAtLevelOne && u.level == 1);
            if (opens || !way.ownAtLevelOne) {
                EXPECT_FALSE(text.empty()) << "the way lists nothing at all: " << (r.openWindows().empty() ? "" : r.openWindows().back());
            }
            if (way.customers) {
                EXPECT_EQ(text.find(kClosedCustomer) != std::string::npos, opens) << text;
            }
            if (way.assignments) {
                EXPECT_EQ(text.find(kClosedAssignment) != std::string::npos, opens) << text;
            }
            closeAll(r);
        }
    rvframe::LOGNIVA = 0;
    rvframe::LOGANS.clear();
}

}  // namespace
