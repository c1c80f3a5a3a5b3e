#pragma once
// The office the items library's tests run in: the login's office with user 12 logged in, an
// employee, a municipality and a postal place, two countries, item groups, and the item form and
// the lists run on the robot's thread as the register hands them over.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "items/items.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvitems::testing {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;
namespace key = rv::ui::key;
using V = std::vector<std::string>;

class ItemsOffice {
public:
    ItemsOffice() {
        rvframe::LOGANS = "12";
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        GLO.Beoppdrag = "&Oppdrag";
        GlobalRequest = 0;
        GlobalResponse = 0;
        rvframe::testing::addEmployee(12, "Kari Nordmann");
        add(Kommune, [] {
            KOM.NR = 301;
            KOM.NAVN = "Oslo";
        });
        add(POSTSTED, [] {
            POS.NUMMER = "0150";
            POS.STED = "OSLO";
        });
        add(LAND, [] {
            LAN.LANDKODE = "NOR";
            LAN.LANDBESKR = "Norge";
        });
        add(LAND, [] {
            LAN.LANDKODE = "SWE";
            LAN.LANDBESKR = "Sverige";
        });
    }
    ~ItemsOffice() { GLO.ReadOnly = 0; }

    template <class Fill>
    void add(const rv::storage::TableRef& table, Fill fill) {
        rvframe::testing::addRow(table, fill);
    }
    void item(long id, const std::string& nr, const std::string& sort, const std::string& name, int type = 1, long main = 0,
              long sub = 0, int regdate = 0, long regby = 12) {
        add(ITEMS, [&] {
            ITM.ID = id;
            ITM.NR = nr;
            ITM.SORT = sort;
            ITM.NAME = name;
            ITM.TYPE = type;
            ITM.ITH_NR = main;
            ITM.ITU_NR = sub;
            ITM.STATUS = 1;
            ITM.REGDATE = regdate;
            ITM.REGBY = regby;
        });
    }
    void property(long id, long municipality, const std::string& post = "", const std::string& country = "") {
        add(ITEDOM, [&] {
            ITE.ID = id;
            ITE.KOMNR = municipality;
            ITE.POSTNR = post;
            ITE.LAN_KODE = country;
        });
    }
    void mainGroup(const rv::storage::TableRef& table, long nr, const std::string& name) {
        add(table, [&] {
            rv::storage::Table& t = table.table();
            t.clearRecord();
            if (table.def().label == std::string("ITHGRP")) {
                ITH.NR = nr;
                ITH.NAME = name;
            } else {
                JIH.NR = nr;
                JIH.NAME = name;
            }
        });
    }
    void subGroup(const rv::storage::TableRef& table, long id, long main, long nr, const std::string& name) {
        add(table, [&] {
            if (table.def().label == std::string("ITUGRP")) {
                ITU.ID = id;
                ITU.ITH_NR = main;
                ITU.NR = nr;
                ITU.NAME = name;
            } else {
                JIU.ID = id;
                JIU.JIH_NR = main;
                JIU.NR = nr;
                JIU.NAME = name;
            }
        });
    }

    // "id nr type main/sub" of every item, by id.
    V items() const {
        return rvframe::testing::records<std::string>(ITEMS, ITEMS_Fields::IDKey, [] {
            return rv::Dec(ITM.ID).toString() + " " + ITM.NR.clip() + " " + std::to_string(ITM.TYPE) + " " +
                   std::to_string(ITM.ITH_NR) + "/" + std::to_string(ITM.ITU_NR);
        });
    }
    // "id municipality post country" of every property record, by id.
    V properties() const {
        return rvframe::testing::records<std::string>(ITEDOM, ITEDOM_Fields::IDKey, [] {
            return rv::Dec(ITE.ID).toString() + " " + std::to_string(ITE.KOMNR) + " " + ITE.POSTNR.clip() + " " +
                   ITE.LAN_KODE.clip();
        });
    }

private:
    rvframe::testing::Office office_;
};

// A procedure on the robot's thread with the request, once `prepare` has put its record in the
// cleared buffer of `table` (kept open around the call, as the calling list keeps it).
inline void startProcedure(Robot& r, const rv::storage::TableRef& table, std::function<void()> prepare, void (*procedure)(),
                           int request, std::atomic<int>* response = nullptr) {
    r.start([=] {
        rvint::TableUse use{table};
        table.table().clearRecord();
        prepare();
        GlobalRequest = request;
        procedure();
        if (response) *response = GlobalResponse;
    });
}

struct ShownList {
    Robot::WindowRef w;
    rv::ui::List* list = nullptr;
    V column(size_t c) const { return w.cells(list, c); }
    std::string selected(size_t c = 0) const { return w.selectedCell(list, c); }
    V headings() const {
        rv::RuntimeLock::Hold gui;
        V out;
        for (const auto& c : list->columns()) out.push_back(c.heading);
        return out;
    }
};

inline ShownList listOf(const Robot::WindowRef& w, int nth = 1) {
    return ShownList{w, static_cast<rv::ui::List*>(w.findKind(ControlKind::List, nth))};
}

}  // namespace rvitems::testing
