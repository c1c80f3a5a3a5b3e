// The course form: its own check of the course number, and a participant added from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/staff/staff.h"
#include "core/frame/staff/tests/staff_office.h"
#include "data/integrity/by_name.h"
#include "runtime/ui/headless.h"

namespace rvframe::testing {
namespace {

using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;

// The course form on its own thread, for a new course or for the stored course `id`.
void startCourseForm(Robot& r, int request, long id = 0) {
    r.start([request, id] {
        rvint::TableUse use{Kurs};
        Kurs.table().clearRecord();
        if (id) {
            KUR.ID = id;
            Kurs.table().get(Kurs_Fields::IDKey);
        }
        GlobalRequest = request;
        UPDKURS();
    });
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::vector<std::string> courseNumbers(StaffOffice& office) {
    std::vector<std::string> out;
    office.each(Kurs, Kurs_Fields::IDKey, [&] { out.push_back(KUR.NR.clip()); });
    return out;
}

TEST(Courses, ANumberThatAnotherCourseCarriesInAnyLetterCaseIsRefused) {
    StaffOffice office;
    office.course(101, "AB-1", "Skatterett");
    office.course(102, "", "Uten nummer");
    Robot r;
    struct Case {
        int request;
        long id;
        std::string nr;
        bool refused;
    };
    const Case cases[] = {
        {1, 0, "ab-1", true},   // another course's number in other letters
        {2, 101, "", false},    // the course itself, its number untouched
        {1, 0, "", false},      // no number: never checked, also beside another without
        {2, 102, "Ab-1", true},
    };
    for (const Case& c : cases) {
        startCourseForm(r, c.request, c.id);
        auto f = r.window(c.request == 1 ? "Nytt kurs" : "Endre kurs");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (!c.nr.empty()) f.type("Nr:", c.nr);
        f.type("Navn:", "Kurs " + c.nr).press("OK");
        if (c.refused) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok()) << c.nr;
            EXPECT_EQ(m.text(), " Nr finnes fra før");
            EXPECT_EQ(m.caption(), "MELDING");
            EXPECT_EQ(m.icon(), rv::ui::Icon::Information) << "the course form's own icon, not the forms' exclamation";
            m.answer(button::Ok);
            EXPECT_EQ(f.get()->focus(), f.find("Nr:")) << "the focus goes to the number";
            f.press("Avbryt");
        } else {
            EXPECT_FALSE(r.messagePending()) << c.id;
        }
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    std::vector<std::string> numbers = courseNumbers(office);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"", "", "AB-1"}));
}

TEST(Courses, ANewCourseShowsNeitherParticipantsNorKeywords) {
    StaffOffice office;
    Robot r;
    startCourseForm(r, 1);
    auto f = r.window("Nytt kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.visible("Deltakende ansatte"));
    EXPECT_FALSE(f.visible(f.findKind(ControlKind::List)));
    f.close();
}

// A participant added from the course's list opens the CV detail form in course mode; saved with
// "Hent stikkord fra kurs" ticked, the detail gets its own copy of each of the course's keywords.
TEST(Courses, AParticipantIsACvDetailInCourseModeWithTheCoursesKeywords) {
    StaffOffice office;
    office.employee(12, "Kari Nordmann");
    office.employee(13, "Per Passiv", false);
    office.cvType(10, "Utdanning");
    office.cvType(40, "Kurs");
    office.course(500, "K-9", "Revisjon");
    office.keyword(1, 0, 500, "Revisjon");
    office.keyword(2, 0, 500, "Skatt");
    Robot r;
    startCourseForm(r, 2, 500);
    auto f = r.window("Endre kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(shownOf(f.findKind(ControlKind::List, 1))), "Revisjon") << "the course's keywords";
    f.chooseTab("Deltakende ansatte").press("&Ny");
    auto d = r.window("Ny post");
    ASSERT_TRUE(d.ok()) << r.lastError();
    EXPECT_EQ(d.shown("Type:"), "Kurs");
    EXPECT_FALSE(d.enabled("Type:"));
    EXPECT_EQ(d.shown("Navn/tekst:"), "Revisjon");
    EXPECT_EQ(d.shown("Sted:"), "Oslo");
    EXPECT_EQ(d.shown("Hent stikkord fra kurs"), "1");
    rv::ui::Control* employees = d.find("Ansatt:");
    {
        rv::RuntimeLock::Hold lock;
        ASSERT_EQ(static_cast<rv::ui::DropList*>(employees)->rows().size(), 1u) << "active employees only";
    }
    d.chooseRow(employees, 1).press("OK");
    EXPECT_FALSE(r.messagePending());
    f = r.window("Endre kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    auto* participants = f.findKind(ControlKind::List, 2);
    EXPECT_EQ(trimmed(shownOf(participants)), "12") << "the new row is selected";
    f.press("Avbryt");
    r.settle();

    long detail = 0;
    int details = 0;
    office.each(CVDet, CVDet_Fields::IDKey, [&] {
        ++details;
        detail = static_cast<long>(rv::Dec(CVD.ID).toInt());
        EXPECT_EQ(CVD.ANSATTNR, 12);
        EXPECT_EQ(CVD.CVT_ID, 40);
        EXPECT_EQ(rv::Dec(CVD.KUR_ID).toInt(), 500);
        EXPECT_EQ(CVD.NAVN.clip(), "Revisjon");
        EXPECT_EQ(CVD.DAGER, 2);
        EXPECT_EQ(CVD.GODKJENT.clip(), "G");
    });
    EXPECT_EQ(details, 1);
    std::vector<std::string> own, ofCourse;
    office.each(STICV, STICV_Fields::STC_IDKey, [&] {
        if (rv::Dec(STC.CVD_ID).toInt() == detail) {
            EXPECT_TRUE(rv::Dec(STC.KUR_ID).isZero());
            own.push_back(STC.STIKKORD.clip());
        } else {
            ofCourse.push_back(STC.STIKKORD.clip());
        }
    });
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, (std::vector<std::string>{"Revisjon", "Skatt"}));
    EXPECT_EQ(ofCourse.size(), 2u) << "the course keeps its own keywords";
    EXPECT_TRUE(GLO.TMP_S2.blank());
}

// The selection lists these forms call by name belong to registers this build does not have: the
// organiser's and the keyword's "..." buttons, and a keyword not in the register on OK, tell the
// user so, and the form stays open with nothing saved.
TEST(Courses, ASelectionListThisBuildLacksIsTold) {
    StaffOffice office;
    office.cvType(10, "Utdanning");
    office.course(500, "K-9", "Revisjon");
    Robot r;
    const struct Case {
        const char* what;
        void (*start)();
        const char* title;
        const char* field;  // typed first, when given
        int button;         // the nth button, or 0 for OK
    } cases[] = {
        {"course organiser", [] { GlobalRequest = 1; UPDKURS(); }, "Nytt kurs", nullptr, 1},
        {"CV detail organiser", [] { GlobalRequest = 1; UPDCVDET(); }, "Ny post", nullptr, 2},  // the first is the course's
        {"keyword button", [] { STICV.table().clearRecord(); STC.KUR_ID = 500; GlobalRequest = 1; UPD_STC(); }, "Nytt stikkord", nullptr, 1},
        {"keyword not in the register", [] { STICV.table().clearRecord(); STC.KUR_ID = 500; GlobalRequest = 1; UPD_STC(); }, "Nytt stikkord",
         "Skatt", 0},
    };
    auto told = [&r] {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), rvint::kNotAvailable);
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        EXPECT_FALSE(r.messagePending());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.start(c.start);
        auto f = r.window(c.title);
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (c.field) {
            f.type("Stikkord:", c.field);  // leaving the field looks the keyword up
            told();
        }
        if (c.button) {
            rv::ui::Control* b = f.findKind(ControlKind::Button, c.button);
            ASSERT_EQ(shownOf(b), "...");
            f.press(b);
        } else {
            f.press("OK");
        }
        told();
        ASSERT_TRUE(r.window(c.title).ok()) << "the form stays open";
        f.press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    int keywords = 0;
    office.each(STICV, STICV_Fields::STC_IDKey, [&] { ++keywords; });
    EXPECT_EQ(keywords, 0);
}

}  // namespace
}  // namespace rvframe::testing
