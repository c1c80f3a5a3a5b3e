#pragma once
// The office the budget library's tests run in: the login's office (a data folder with the system
// INI and the firm record) with user 12 logged in with both budget rights, three employees, two
// customers with an assignment each (with their responsible employees), stand-ins of the two
// selection lists the line form calls by name (the employee list is the staff register's, the
// assignment list the assignment register's: peers of this library), and the rows of the budget
// tables added and read on the test thread's own connection.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/demo_office.h"
#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvbudget::testing {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;
namespace key = rv::ui::key;
using V = std::vector<std::string>;

inline std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A select-only list of `table` in `key`'s order, run by name as the real one is.
inline rv::Procedure selectionList(rv::storage::TableRef table, const char* key, const char* number, const char* title) {
    return [table, key, number, title] {
        rvforms::BrowseDecl b(table, "", title);
        b.tabs = {{"", key, rvforms::Locator::FirstChar, rvforms::Stops::Number}};
        b.columns = {{number, "Nr", "@n_11"}};
        b.selectOnly = true;
        rvforms::runBrowse(b);
    };
}

// `procedure` on a thread of its own, called with `request` once `prepare` has put its record in
// the cleared buffer of `table` (kept open around the call, as the calling list keeps it), its
// answer into `response`.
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

// A version's levels and type as a text: "A" employee, "O" assignment, "T" task; then "/" and the type.
struct VersionRow {
    long id;
    std::string nr, text;
    std::string levels;  // of "AOT"
    std::string type;
    int year;
    bool active = true;
};

struct LineRow {
    long id;
    long version;
    int year, period;
    long employee = 0;
    long assignment = 0;
    std::string figure = "0";  // the quantity
    bool active = true;
    std::string text = "";
    std::string amount = "0";
};

class BudgetOffice {
public:
    BudgetOffice() {
        rvframe::LOGANS = "12";
        GLO.LogAns = 12;
        GLO.User.BUD_TOTALACCESS = "1";
        GLO.User.BUD_DTIACCESS = "2";
        GLO.Bekunde = "&Kunde";
        GLO.Beoppdrag = "&Oppdrag";
        GLO.ReadOnly = 0;
        GlobalRequest = 0;
        GlobalResponse = 0;
        rvframe::addEmployee(12, "Kari Nordmann");
        rvframe::addEmployee(20, "Ola Hansen");
        rvframe::addEmployee(30, "Per Passiv", false);
        employeeShortName(12, "KARI");
        employeeShortName(20, "OLA");
        employeeShortName(30, "PER");
        customer(100, "Berg AS", 20, 0);
        customer(200, "Dahl AS", 30, 20);
        assignment(5000, 100, "Årsoppgjør Berg", 20, 0);
        assignment(6000, 200, "Revisjon Dahl", 30, 30);
    }
    ~BudgetOffice() {
        GLO.User = {};
        GLO.ReadOnly = 0;
    }

    template <class Fill>
    void add(const rv::storage::TableRef& table, Fill fill) {
        rvframe::testing::addRow(table, fill);
    }
    void employeeShortName(long nr, const std::string& shortName) {
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = nr;
        ASSERT_EQ(ANSKART.table().get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSKORTNVN = shortName;
        ASSERT_EQ(ANSKART.table().put(), 0);
    }
    void customer(long nr, const std::string& name, long responsible, long second) {
        add(KUNKART, [&] {
            KUN.KUNDENUMMER = nr;
            KUN.KUNDENAVN = name;
            KUN.KUNANSVAR = responsible;
            KUN.KUNREGNSKAPF = second;
        });
    }
    void assignment(long nr, long customer, const std::string& text, long responsible, long caseHandler,
                    const std::string& status = "A") {
        add(OPPDRAG, [&] {
            OPP.OPPSTATUS = status;
            OPP.OPPDRAGNR = nr;
            OPP.OPPDRKND = customer;
            OPP.OPPDRAGTXT = text;
            OPP.OPPANSVAR = responsible;
            OPP.OPPSAKBEH = caseHandler;
        });
    }
    void version(const VersionRow& v) {
        add(BudVer, [&] {
            BUV.ID = v.id;
            BUV.NR = v.nr;
            BUV.TEKST = v.text;
            for (auto* flag : {&BUV.USEAVD, &BUV.USEANS, &BUV.USEKUN, &BUV.USEOPP, &BUV.USEART, &BUV.USETAS}) *flag = "0";
            if (v.levels.find('A') != std::string::npos) BUV.USEANS = "1";
            if (v.levels.find('O') != std::string::npos) BUV.USEOPP = "1";
            if (v.levels.find('T') != std::string::npos) BUV.USETAS = "1";
            BUV.TYPE = v.type;
            BUV.AAR = v.year;
            BUV.AKTIV = v.active ? "1" : "0";
        });
    }
    void line(const LineRow& l) {
        add(BudLin, [&] {
            BUL.ID = l.id;
            BUL.BUV_ID = l.version;
            BUL.AAR = l.year;
            BUL.PERIODE = l.period;
            BUL.ANS_ID = l.employee;
            BUL.OPP_ID = l.assignment;
            BUL.ANTALL = *rv::Dec::parse(l.figure);
            BUL.BELOP = *rv::Dec::parse(l.amount);
            BUL.AKTIV = l.active ? "1" : "0";
            BUL.TEKST = l.text;
        });
    }
    // A line as the line form stores it, with its assignment's customer (and a date and a
    // registration date when given).
    void line(const LineRow& l, long customer, int32_t date = 0, int32_t registered = 0) {
        line(l);
        rvint::TableUse use{BudLin};
        BUL.ID = l.id;
        ASSERT_EQ(BudLin.table().get(BudLin_Fields::BUL_IDKey), 0);
        BUL.KUN_ID = customer;
        BUL.DATO = date;
        BUL.REGDATO = registered;
        ASSERT_EQ(BudLin.table().put(), 0);
    }
    // A time transaction on the 10th of its period, its amount the hours at `rate`.
    void transaction(long id, int year, int period, long employee, long customer, long assignment, const char* kind,
                     const char* hours, int rate = 100, int activity = 1) {
        add(TRAKART, [&] {
            TRA.ID = id;
            TRA.TRAAAR = year;
            TRA.TRAPERIODE = period;
            TRA.TRAANSATTNR = employee;
            TRA.TRAKUNDE = customer;
            TRA.TRAOPPDRAG = assignment;
            TRA.TRAKAT = kind;
            TRA.TRAARBART = activity;
            TRA.TRADATO = rv::makeDate(10, period, year);
            TRA.TRATIMER = *rv::Dec::parse(hours);
            TRA.TRABELOP = *rv::Dec::parse(hours) * rate;
        });
    }
    // A row of available hours: the months' figures from January on.
    void hours(long id, long employee, int year, int category, const std::vector<std::string>& months) {
        add(DisTim, [&] {
            DTI.ID = id;
            DTI.ANS = employee;
            DTI.AAR = year;
            DTI.KAT = category;
            rv::Decimal<9, 2>* fields[] = {&DTI.ANT1, &DTI.ANT2, &DTI.ANT3, &DTI.ANT4,  &DTI.ANT5,  &DTI.ANT6, &DTI.ANT7,
                                           &DTI.ANT8, &DTI.ANT9, &DTI.ANT10, &DTI.ANT11, &DTI.ANT12, &DTI.ANT13};
            for (size_t m = 0; m < months.size() && m < 13; ++m) *fields[m] = *rv::Dec::parse(months[m]);
        });
    }

    // The stored versions ("nr text levels type year active") and lines ("version year/period
    // employee assignment figure active"), in id order.
    V versions() {
        V out;
        rvframe::testing::eachRecord(BudVer, BudVer_Fields::BUV_NrKey, [&] {
            out.push_back(BUV.NR.clip() + " " + BUV.TEKST.clip() + " " + BUV.USEANS.clip() + BUV.USEOPP.clip() + BUV.USETAS.clip() +
                          " " + BUV.TYPE.clip() + " " + std::to_string(BUV.AAR) + " " + BUV.AKTIV.clip());
        });
        return out;
    }
    V lines(long version) {
        V out;
        rvframe::testing::eachRecord(BudLin, BudLin_Fields::BUL_DatoKey, [&] {
            if (rv::Dec(BUL.BUV_ID) != rv::Dec(version)) return;
            out.push_back(std::to_string(BUL.AAR) + "/" + std::to_string(BUL.PERIODE) + " " + std::to_string(BUL.ANS_ID) + " " +
                          rv::Dec(BUL.OPP_ID).toString() + " " + rv::Dec(BUL.ANTALL).toString() + " " + BUL.AKTIV.clip());
        });
        return out;
    }
    int count(const rv::storage::TableRef& table) {
        int n = 0;
        rvframe::testing::eachRecord(table, 0, [&] { ++n; });
        return n;
    }
    // The id of the stored version with that number (0: none).
    long versionId(const std::string& nr) {
        long id = 0;
        rvframe::testing::eachRecord(BudVer, BudVer_Fields::BUV_NrKey, [&] {
            if (BUV.NR.clip() == nr) id = static_cast<long>(rv::Dec(BUV.ID).toInt());
        });
        return id;
    }
    // The stored rows of available hours: "employee year category id m1..m13".
    V hoursRows() {
        V out;
        rvframe::testing::eachRecord(DisTim, DisTim_Fields::Unik_Key, [&] {
            std::string r = std::to_string(DTI.ANS) + " " + std::to_string(DTI.AAR) + " " + std::to_string(DTI.KAT) + " #" +
                            std::to_string(DTI.ID);
            for (const auto* f : {&DTI.ANT1, &DTI.ANT2, &DTI.ANT3, &DTI.ANT4, &DTI.ANT5, &DTI.ANT6, &DTI.ANT7, &DTI.ANT8, &DTI.ANT9,
                                  &DTI.ANT10, &DTI.ANT11, &DTI.ANT12, &DTI.ANT13})
                r += " " + rv::Dec(*f).toString();
            out.push_back(r);
        });
        return out;
    }

    const rvframe::testing::Office& office() const { return office_; }

private:
    rvframe::testing::Office office_;
    rv::testing::StandIn employees_{"VELGANSATT1", selectionList(ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", "Velg person")};
    rv::testing::StandIn assignments_{"VELGOPPDRAG3",
                                      selectionList(OPPDRAG, "OPP:OPPDRAG_KEY", "OPP:OPPDRAGNR", "Oppdragsoversikt....")};
};

// A list of a window seen from the test: its cells (through the robot), headings and icons.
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
    std::vector<int> icons() const {
        rv::RuntimeLock::Hold gui;
        std::vector<int> out;
        for (const auto& r : list->rows()) out.push_back(r.icon);
        return out;
    }
};

inline ShownList listOf(const Robot::WindowRef& w, int nth = 1) {
    return ShownList{w, static_cast<rv::ui::List*>(w.findKind(ControlKind::List, nth))};
}

inline std::string shownOf(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c ? c->shown() : "<none>";
}

// The control that has the focus in the window.
inline rv::ui::Control* focused(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    return w.get() ? w.get()->focus() : nullptr;
}

// The button of the window with that tip (the tool buttons show no caption).
inline rv::ui::Control* withTip(const Robot::WindowRef& w, const std::string& tip) {
    rv::RuntimeLock::Hold lock;
    if (!w.get()) return nullptr;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == ControlKind::Button && c->tip() == tip) return c;
    return nullptr;
}

// The texts of the messages the procedures show now, each answered with `answer`.
inline V messages(Robot& r, int answer = button::Ok) {
    V out;
    r.settle();
    while (r.messagePending()) {
        auto m = r.nextMessage();
        out.push_back(m.text());
        m.answer(answer);
        r.settle();
    }
    return out;
}

}  // namespace rvbudget::testing
