#pragma once
// The office the staff tests run in: a data folder with employees, CV types, courses and keywords
// added on the test thread's own connection, and the process's globals clean.

#include <gtest/gtest.h>

#include <string>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvframe::testing {

using namespace rvdb;

class StaffOffice {
public:
    StaffOffice() {
        GLO = {};
        GlobalRequest = 0;
        GlobalResponse = 0;
    }

    void employee(long nr, const std::string& name, bool active = true) {
        rvint::TableUse use{ANSKART};
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = nr;
        ANS.ANSATTNAVN = name;
        ANS.ANSKORTNVN = name;
        ANS.ANSAKTIV = active ? "A" : "P";
        EXPECT_EQ(ANSKART.table().add(), 0);
    }
    void cvType(int id, const std::string& name) {
        rvint::TableUse use{CVType};
        CVType.table().clearRecord();
        CVT.ID = id;
        CVT.NAVN = name;
        EXPECT_EQ(CVType.table().add(), 0);
    }
    void course(long id, const std::string& nr, const std::string& name) {
        rvint::TableUse use{Kurs};
        Kurs.table().clearRecord();
        KUR.ID = id;
        KUR.NR = nr;
        KUR.NAVN = name;
        KUR.STED = "Oslo";
        KUR.DAGER = 2;
        KUR.TIMER = 14;
        KUR.ASTATUS = "G";
        EXPECT_EQ(Kurs.table().add(), 0);
    }
    // A keyword of a course (cvd 0) or of a CV detail (course 0).
    void keyword(long id, long cvd, long course, const std::string& word) {
        rvint::TableUse use{STICV};
        STICV.table().clearRecord();
        STC.ID = id;
        STC.CVD_ID = cvd;
        STC.KUR_ID = course;
        STC.STIKKORD = word;
        EXPECT_EQ(STICV.table().add(), 0);
    }
    void detail(long id, long employee, int type, int32_t from, const std::string& name, const std::string& note = {}) {
        rvint::TableUse use{CVDet};
        CVDet.table().clearRecord();
        CVD.ID = id;
        CVD.ANSATTNR = employee;
        CVD.CVT_ID = type;
        CVD.DATOFRA = from;
        CVD.NAVN = name;
        CVDet_Record::Notat = note;
        EXPECT_EQ(CVDet.table().add(), 0);
    }
    // Every record of a table, through `row` (called with the record in the test thread's buffer).
    template <class Row>
    void each(const rv::storage::TableRef& table, int key, Row row) {
        eachRecord(table, key, row);
    }

private:
    rv::storage::testing::DataFolder folder_;
};

// What a control shows, read under the runtime lock.
inline std::string shownOf(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c ? c->shown() : "<none>";
}

}  // namespace rvframe::testing
