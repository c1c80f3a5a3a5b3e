// The CV list: the dialog, the report's pages as printed from the preview, and cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/frame/staff/register.h"
#include "core/frame/staff/staff.h"
#include "core/frame/staff/tests/staff_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/ui/headless.h"

namespace rvframe::testing {
namespace {

using rv::makeDate;
using rv::ui::ControlKind;
using rv::ui::Robot;

// Each test gets its own office, recording printer and robot. The robot is declared last, so it is
// destroyed first, while the office and the printer it may still be using exist.
class CvList : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing below runs if the Qt application is missing, because ASSERT leaves SetUp and the
        // test body is skipped.
        ASSERT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        office.employee(12, "Kari Nordmann");
        office.employee(13, "Ola Annen");
        office.cvType(10, "Utdanning");
        office.cvType(20, "Arbeid");
        // The details are added in neither type nor date order, so a sorted printout must come
        // from the report. Detail 4 has type 33, which has no type record, and date 0; detail 5
        // belongs to another employee and must not appear for employee 12.
        office.detail(1, 12, 20, makeDate(1, 8, 2001), "Revisor", "Ansvar for store kunder");
        office.detail(2, 12, 10, makeDate(1, 8, 1995), "Bachelor");
        office.detail(3, 12, 10, makeDate(1, 8, 1990), "Videregående");
        office.detail(4, 12, 33, 0, "Uten type");
        office.detail(5, 13, 10, makeDate(1, 8, 1999), "Annen ansatt");
    }
    // The print service is a plain pointer to this fixture's printer, so it is cleared before that
    // member is destroyed.
    void TearDown() override { rv::report::setPrintService(nullptr); }

    // Opens the dialog for employee 12, limited to `type` ("" for all), and runs the report.
    Robot::WindowRef runFor(const std::string& type) {
        r.start([] { CVLISTEWIN(12); });
        auto w = r.window("CV Liste");
        EXPECT_TRUE(w.ok()) << r.lastError();
        // The type prompt stays hidden until "Velg type" is ticked.
        EXPECT_FALSE(w.visible("Type:"));
        if (!type.empty()) {
            w.tick("Velg type", true);
            rv::ui::Control* list = w.findKind(ControlKind::DropList);
            int row = 0;
            {
                // The window runs on another thread, so its rows are read under the runtime lock.
                // The inner block releases the lock before the robot acts again.
                rv::RuntimeLock::Hold lock;
                const auto& rows = static_cast<rv::ui::DropList*>(list)->rows();
                for (size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].columns[0] == type) row = static_cast<int>(i) + 1;
            }
            // The robot counts rows from 1, so a match at index 0 is row 1. Row 0 means that the
            // type was not found.
            w.chooseRow(list, row);
        }
        w.press("OK");
        // The run is still in progress here. The caller either advances the clock to reach the
        // preview or presses "Avbryt".
        return r.window("Genererer rapport");
    }
    // The texts of the printed pages, in order, without the page header's and footer's.
    std::vector<std::string> printed() {
        std::vector<std::string> out;
        auto jobs = printer.jobs();
        if (jobs.empty()) return out;
        // The pages of the first job are joined into one list, so element 0 is the first text of
        // page one.
        for (const auto& page : jobs[0].pages) out.insert(out.end(), page.begin(), page.end());
        return out;
    }
    // Keeps the detail names in printed order, repeats included, and drops the rest. A leaked
    // "Annen ansatt" would therefore show up in the comparison.
    static std::vector<std::string> names(const std::vector<std::string>& texts) {
        const std::vector<std::string> all{"Revisor", "Bachelor", "Videregående", "Uten type", "Annen ansatt"};
        std::vector<std::string> out;
        for (const std::string& t : texts)
            if (std::find(all.begin(), all.end(), t) != all.end()) out.push_back(t);
        return out;
    }

    StaffOffice office;
    rv::report::RecordingPrintService printer;
    Robot r;
};

TEST_F(CvList, AllTypesPrintByTypeThenDateWithTheirTypesNames) {
    auto progress = runFor("");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    std::vector<std::string> texts = printed();
    // Type 10 comes first with 1990 before 1995, then type 20, and last type 33, which has no name
    // to print.
    EXPECT_EQ(names(texts), (std::vector<std::string>{"Videregående", "Bachelor", "Revisor", "Uten type"}));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "CV for Kari Nordmann");
    for (const char* t : {"Utdanning", "Arbeid", "Ansvar for store kunder", "Dager:", "Side 1", "Ved/hos"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // The type's name is printed with each of its two details, not once as a heading for the
    // group.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Utdanning"), 2);
    EXPECT_TRUE(r.openWindows().empty());
}

TEST_F(CvList, AChosenTypePrintsOnlyItsDetails) {
    auto progress = runFor("Utdanning");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    // Type 20 and the detail with the unknown type 33 are both left out.
    EXPECT_EQ(names(printed()), (std::vector<std::string>{"Videregående", "Bachelor"}));
}

TEST_F(CvList, CancellingTheRunOrLeavingThePreviewPrintsNothing) {
    auto progress = runFor("");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    // The clock has not been advanced yet, so the run is cancelled before a preview can open.
    progress.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty()) << "no preview after Avbryt";

    ASSERT_TRUE(runFor("").ok()) << r.lastError();
    r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Lukk");
    r.settle();
    // Checked once at the end, this covers both the cancelled run and the preview that was closed.
    EXPECT_TRUE(printer.jobs().empty());
    EXPECT_TRUE(r.openWindows().empty());
}

TEST_F(CvList, AnEmployeeWithoutDetailsGetsNoPreview) {
    // SetUp adds no details for employee 99, so the run ends by itself and leaves neither a window
    // nor a print job.
    r.start([] { CVLISTEWIN(99); });
    auto w = r.window("CV Liste");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(printer.jobs().empty());
}

// The employee card's list button reaches the list by name, for the employee in its buffer.
TEST_F(CvList, TheEmployeeCardReachesItByNameForItsEmployee) {
    // The name must be registered before findProcedure can look it up in the started procedure.
    staff::registerProcedures();
    r.start([] {
        // The list is called without arguments, so the number put in the buffer here is how it
        // learns which employee to print.
        ANS.ANSATTNR = 12;
        rv::Procedure list = rv::findProcedure("CVLISTEWIN");
        // A failed ASSERT returns from this lambda only. The test body then stops at its own check
        // that the window opened.
        ASSERT_TRUE(list);
        list();
    });
    auto w = r.window("CV Liste");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("OK");
    ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
    r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    const std::vector<std::string> texts = printed();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "CV for Kari Nordmann");
    EXPECT_EQ(names(texts), (std::vector<std::string>{"Videregående", "Bachelor", "Revisor", "Uten type"}));
}

}  // namespace
}  // namespace rvframe::testing
