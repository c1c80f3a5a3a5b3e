// The object select list's new object, and the object search window's filters and answer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/tests/stand_in.h"

namespace rvobjects::testing {
namespace {

using rv::testing::StandIn;

class Selection : public ::testing::Test {
protected:
    Selection() {
        place(11, "Solberg AS", "SOLBERG", "5003", "BERGEN");
        place(12, "Bergen Bygg", "BBYGG", "4050", "SOLA");
        place(13, "Tromsø Kai", "TKAI", "9008", "TROMSØ");
        place(14, "Bergheim", "", "5004", "BERGEN");  // no sort name: never listed
    }
    static void place(long id, const char* name, const char* sort, const char* postcode, const char* town) {
        addRow(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = name;
            OBJ.SORT = sort;
            OBJ.POSTNR = postcode;
            OBJ.POSTSTED = town;
        });
    }
    ObjectsOffice o;
    Robot r;
    std::atomic<int> response{-1};
    StandIn quick{"FRMOBJEKT1", FRMOBJEKT1};
};

// Each filter holds its text anywhere in any case ("berg" in a name, "50" inside a postcode);
// "S&øk" reads the list again; "&Velg" answers in GLO:TMP_ID alone, "&Avbryt" leaves it.
TEST_F(Selection, TheSearchFiltersAndAnswersInTheId) {
    GLO.TMP_ID = 0;
    r.start([&] {
        GlobalRequest = 0;
        SEARCHWINOBJ();
        response = GlobalResponse;
    });
    auto w = r.window("Søk objekt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 0), (V{"Bergen Bygg", "Solberg AS", "Tromsø Kai"}));
    struct Step {
        const char *filter, *value;
        V rows;
    };
    const Step steps[] = {
        {"Navn", "berg", {"Bergen Bygg", "Solberg AS"}},
        {"Postnr", "50", {"Bergen Bygg", "Solberg AS"}},
        {"Postnr", "00", {"Solberg AS"}},
        {"Navn", "", {"Solberg AS", "Tromsø Kai"}},
        {"Poststed", "tromsø", {"Tromsø Kai"}},
    };
    for (const Step& s : steps) {
        w.type(s.filter, s.value).press("S&øk");
        EXPECT_EQ(w.cells(list, 0), s.rows) << s.filter << " " << s.value;
    }
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(13));
    EXPECT_EQ(response, 2);

    GLO.TMP_ID = 0;
    r.start([&] {
        SEARCHWINOBJ();
        response = GlobalResponse;
    });
    w = r.window("Søk objekt");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 0), (V{"Bergen Bygg", "Solberg AS", "Tromsø Kai"})) << "the filters start empty";
    w.press("&Avbryt");
    r.settle();
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(0));
    EXPECT_EQ(response, 2);
}

// "&Ny" makes an object through the quick form; the new object is the highlighted row and is
// chosen; a cancelled form changes nothing.
TEST_F(Selection, ANewObjectIsMadeAndHighlighted) {
    rv::Dec chosen;
    r.start([&] {
        Objekt_Vis.clearRecord();
        OBJ2.ID = 12;
        GlobalRequest = 4;
        SELECTOBJEKT2();
        response = GlobalResponse;
        chosen = rv::Dec(OBJ2.ID);
    });
    auto w = r.window("Velg objekt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.selectedCell(list, 0), "Bergen Bygg");
    w.press("&Ny");
    auto form = r.window("Nytt objekt");
    ASSERT_TRUE(form.ok()) << r.lastError();
    form.press("Avbryt");
    r.settle();
    EXPECT_EQ(w.selectedCell(list, 0), "Bergen Bygg") << "cancelled: where it was";
    w.press("&Ny");
    form = r.window("Nytt objekt");
    ASSERT_TRUE(form.ok());
    form.type("Navn:", "Sjøhuset AS").type("Sort/søk:", "SJØHUS").press("OK");
    r.settle();
    EXPECT_EQ(w.cells(list, 0), (V{"Bergen Bygg", "Sjøhuset AS", "Solberg AS", "Tromsø Kai"}));
    EXPECT_EQ(w.selectedCell(list, 0), "Sjøhuset AS");
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(o.objects().back(), chosen.toString() + " Sjøhuset AS");
}

}  // namespace
}  // namespace rvobjects::testing
