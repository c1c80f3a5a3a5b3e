// The draft record form: the object's values taken over, the case of the name, the save.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"

namespace rvobjects::testing {
namespace {

class DraftForm : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;
    std::atomic<int> response{-1};

    void draft(long id, long object, const std::function<void()>& more = {}) {
        addRow(Objkladd, [&] {
            OIK.ID = id;
            OIK.OBJ_ID = object;
            if (more) more();
        });
    }
    Robot::WindowRef open(long id) {
        r.start([this, id] {
            rvint::TableUse use{Objkladd};
            Objkladd.table().clearRecord();
            OIK.ID = id;
            Objkladd.table().get(Objkladd_Fields::IDKey);
            GlobalRequest = 2;
            UPDATEOBJKLADD();
            response = GlobalResponse;
        });
        return r.window("Endre kladd");
    }
    // The nth "<" of the form, from the top.
    static Control* take(const Robot::WindowRef& w, int nth) { return buttonOf(w, "<", nth); }
    // The stored draft's fields that the tests look at: name, telephone and its cleaned form, postal
    // address, number, postal code and place.
    V stored(long id) {
        rvint::TableUse use{Objkladd};
        Objkladd.table().clearRecord();
        OIK.ID = id;
        if (Objkladd.table().get(Objkladd_Fields::IDKey) != 0) return {};
        return {OIK.NAVN.clip(), OIK.TLF.clip(), OIK.TLF_VASKET.clip(), OIK.ADR1.clip(), std::to_string(OIK.NR.get()),
                OIK.POSTNR.clip(), OIK.POSTSTED.clip()};
    }
};

// "<" takes the object's value, a blank one (or a number 0) takes nothing; the corrected telephone
// keeps the cleaned number as imported; the case button turns the name back and forth.
TEST_F(DraftForm, TheObjectsValuesAreTakenOverWhenTheyAreNotBlank) {
    o.object({.id = 11, .name = "Havbris Eiendom AS", .sort = "HAVBRIS", .phone = "55 10 20 30"});
    draft(1, 11, [] {
        OIK.NAVN = "HAVBRIS EIENDOM";
        OIK.TLF = "5510";
        OIK.TLF_VASKET = "5510";
        OIK.ADR1 = "Postboks 88";
        OIK.NR = 1234;
        OIK.POSTNR = "5003";
    });
    auto w = open(1);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_NE(w.find("&Kundenr/ref.nr.:"), nullptr) << "the number's prompt is the office's customer term";
    w.press(take(w, 9));   // Tlf
    w.press(take(w, 4));   // Postadr.: blank on the object
    w.press(take(w, 18));  // Nr: 0 on the object
    w.press(take(w, 6));   // Postnr/-sted: both blank on the object

    Control* toggle = buttonOf(w, "");  // the case button has only its icon
    ASSERT_NE(toggle, nullptr);
    const char* names[] = {"Havbris Eiendom", "HAVBRIS EIENDOM", "Havbris Eiendom"};
    for (const char* name : names) {
        w.press(toggle);
        EXPECT_EQ(w.shown("Navn:"), name);
    }
    w.type("Navn:", "havbris Eiendom");
    w.press(toggle);
    EXPECT_EQ(w.shown("Navn:"), "HAVBRIS EIENDOM") << "a lower-case letter: capitals at once";
    w.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(stored(1), (V{"HAVBRIS EIENDOM", "55 10 20 30", "5510", "Postboks 88", "1234", "5003", ""}));
}

// The linked object is read again whenever the form regains the focus: another station's change of
// the object shows then, and "<" takes the changed value.
TEST_F(DraftForm, TheLinkedObjectIsReadAgainWhenTheFormRegainsTheFocus) {
    o.object({.id = 12, .name = "Fjordlys AS", .sort = "FJORDLYS", .phone = "55 00 11 22"});
    draft(3, 12, [] { OIK.NAVN = "FJORDLYS"; });
    auto w = open(3);
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* objectName = w.findKind(ControlKind::Entry, 2);
    ASSERT_NE(objectName, nullptr);
    EXPECT_EQ(w.shown(objectName), "Fjordlys AS");
    {
        rvint::TableUse use{Objekt};
        Objekt.table().clearRecord();
        OBJ.ID = 12;
        ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
        OBJ.NAVN = "Fjordlys Eiendom AS";
        ASSERT_EQ(Objekt.table().put(), 0);
    }
    // The user works in another window and comes back.
    w.get()->postFocus(false);
    r.settle();
    EXPECT_EQ(w.shown(objectName), "Fjordlys AS");
    w.activate();
    EXPECT_EQ(w.shown(objectName), "Fjordlys Eiendom AS");
    w.press(take(w, 1));
    EXPECT_EQ(w.shown("Navn:"), "Fjordlys Eiendom AS");
    w.press("OK");
    r.settle();
    EXPECT_EQ(stored(3).at(0), "Fjordlys Eiendom AS");
}

// A draft without an object: every "<" takes nothing.
TEST_F(DraftForm, AnUnlinkedDraftTakesNothing) {
    draft(2, 0, [] {
        OIK.NAVN = "Per Fjell";
        OIK.TLF = "900 11 222";
        OIK.NR = 7;
    });
    auto w = open(2);
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (int nth = 1; nth <= 18; ++nth) {
        ASSERT_NE(take(w, nth), nullptr) << nth;
        w.press(take(w, nth));
    }
    w.press("OK");
    r.settle();
    EXPECT_EQ(stored(2), (V{"Per Fjell", "900 11 222", "", "", "7", "", ""}));
}

}  // namespace
}  // namespace rvobjects::testing
