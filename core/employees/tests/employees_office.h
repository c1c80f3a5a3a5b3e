#pragma once
// The office the employee register's tests run in: the frame's test office (a data folder with the
// system INI and the firm record) with employees, objects, customers, assignments, documents and
// CV entries added on the test thread, employee 20 logged in with the system right, and stand-ins
// of the procedures of other libraries that the register calls by name.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/headless.h"

namespace rvemployees::testing {

using namespace rvdb;
using rv::testing::StandIn;
using rv::ui::Robot;
using rvframe::testing::byTip;
using V = std::vector<std::string>;

class EmployeesOffice {
public:
    EmployeesOffice() {
        GLO.LogAns = 20;
        GLO.UserINI = path("RV20.INI");
        GLO.UserTmpINI = path("RV20TMP.INI");
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        GLO.Bearkiv = "Arkiv";
        GLO.Use_OBJ = 1;
        GLOP.F = {};
        rvframe::LOGNIVA = 2;
        rvframe::TILGSYST = 1;
        GlobalRequest = 0;
        GlobalResponse = 0;
        employee(20, "Ola Hansen", "OLA");
        employee(12, "Kari Nordmann", "KARI");
    }
    ~EmployeesOffice() {
        rvframe::LOGNIVA = 0;
        rvframe::TILGSYST = 0;
    }

    void employee(long n, const std::string& name, const std::string& sort, const std::string& status = "A",
                  const std::function<void()>& more = {}) {
        rvframe::testing::addRow(ANSKART, [&] {
            ANS.ANSATTNR = n;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = sort;
            ANS.ANSAKTIV = status;
            if (more) more();
        });
    }
    // The stored employee in the test thread's buffer; false when there is none.
    bool stored(long n) {
        return rvframe::testing::storedRecord(ANSKART, ANSKART_Fields::ANSATT_KEY, [n] { ANS.ANSATTNR = n; });
    }
    void change(long n, const std::function<void()>& set) {
        rvint::TableUse use{ANSKART};
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = n;
        ASSERT_EQ(ANSKART.table().get(ANSKART_Fields::ANSATT_KEY), 0);
        set();
        ASSERT_EQ(ANSKART.table().put(), 0);
    }
    void object(long id, const std::string& name, const std::string& personNo = "") {
        rvframe::testing::addRow(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = name;
            OBJ.SORT = name;
            OBJ.PERSNR = personNo;
        });
    }
    void customer(long n, long responsible) {
        rvframe::testing::addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = n;
            KUN.KUNDENAVN = "Kunde " + std::to_string(n);
            KUN.KUNANSVAR = responsible;
        });
    }
    void assignment(long n, long responsible) {
        rvframe::testing::addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = n;
            OPP.OPPANSVAR = responsible;
        });
    }
    void option(const std::string& section, const std::string& key, const std::string& value) {
        rv::putIni(section, key, value, office_.systemIni());
    }
    std::string systemIni() const { return office_.systemIni(); }
    std::string path(const std::string& name) const { return office_.path(name); }

    rvframe::testing::Office office_;
};

inline Robot::WindowRef window(Robot& r, const std::string& title) {
    auto w = r.window(title);
    EXPECT_TRUE(w.ok()) << r.lastError();
    return w;
}
inline rv::ui::Control* listOf(const Robot::WindowRef& w, int nth = 1) { return w.findKind(rv::ui::ControlKind::List, nth); }

// Answers the next message box with `button` and gives its text ("" when none came).
inline std::string answerNext(Robot& r, int button) {
    auto m = r.nextMessage();
    if (!m.ok()) return {};
    const std::string text = m.text();
    m.answer(button);
    r.settle();
    return text;
}

}  // namespace rvemployees::testing
