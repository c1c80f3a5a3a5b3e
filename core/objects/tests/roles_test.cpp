// The roles and their gate, and the link form's owner, object and role.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "data/forms/shared.h"
#include "runtime/base/dates.h"
#include "runtime/base/tests/stand_in.h"

namespace rvobjects::testing {
namespace {

using rv::testing::StandIn;

class Roles : public ::testing::Test {
protected:
    Roles() {
        rvframe::TILGFASTE = 1;
        role(1, "Advokat");
        role(2, "Daglig leder");
        role(3, "Styreleder");
        addRow(Kontakt, [] {
            KON.ID = 41;
            KON.NAVN = "Per Fjell";
            KON.STILLKODE = 2;
        });
        addRow(Objkobl, [] {
            OBK.ID = 1;
            OBK.OBJ_ID = 31;
            OBK.ROL_ID = 2;
        });
        addRow(Objkobl, [] {
            OBK.ID = 2;
            OBK.OBJ_ID = 31;
            OBK.ROL_ID = 3;
        });
        o.object({.id = 31, .name = "Nordlys AS", .sort = "NORDLYS"});
        o.object({.id = 32, .name = "Per Fjell", .sort = "FJELL"});
    }
    ~Roles() override { rvframe::TILGFASTE = 0; }
    static void role(long id, const char* name) {
        addRow(Rolle, [&] {
            ROL.ID = id;
            ROL.NAVN = name;
        });
    }
    V roles() {
        V out;
        rvint::TableUse use{Rolle};
        Rolle.table().set(Rolle_Fields::NavnKey);
        while (Rolle.table().next() == 0) out.push_back(ROL.NAVN.clip());
        return out;
    }
    // Each link: owner customer, assignment, object, then the object and the role.
    V links() {
        V out;
        rvint::TableUse use{Objkobl};
        Objkobl.table().set(Objkobl_Fields::OBK_IDKey);
        while (Objkobl.table().next() == 0)
            out.push_back(std::to_string(static_cast<long>(OBK.KUN_NR)) + " " + rv::Dec(OBK.OPP_NR).toString() + " " +
                          rv::Dec(OBK.OBJ1_ID).toString() + " -> " + rv::Dec(OBK.OBJ_ID).toString() + " " +
                          std::to_string(static_cast<long>(OBK.ROL_ID)));
        return out;
    }
    Robot::WindowRef openRoles() {
        r.start(TBLROLLE);
        return r.window("Roller");
    }

    ObjectsOffice o;
    Robot r;
    StandIn select{"SELECTOBJEKT2", SELECTOBJEKT2};
};

// A description another role has in other letters is a duplicate of the name's key: told, nothing
// added, the form stays open; a new one gets an id of its own.
TEST_F(Roles, ADescriptionIsUniqueInAnyCase) {
    auto w = openRoles();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 0), (V{"Advokat", "Daglig leder", "Styreleder"}));
    w.press("&Ny");
    auto f = r.window("Ny rolle");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Beskrivelse:", "ADVOKAT").press("OK");
    const std::vector<Told> told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("ROL:NavnKey"), std::string::npos) << told[0].text;
    EXPECT_EQ(r.openWindows(), (V{"Roller", "Ny rolle"}));
    f.type("Beskrivelse:", "Revisor").press("OK");
    r.settle();
    EXPECT_EQ(roles(), (V{"Advokat", "Daglig leder", "Revisor", "Styreleder"}));
    rvint::TableUse use{Rolle};
    ROL.NAVN = "Revisor";
    ASSERT_EQ(Rolle.table().get(Rolle_Fields::NavnKey), 0);
    EXPECT_GT(ROL.ID, 3);
    w.close();
    r.settle();
}

// The id a new role draws is drawn again when another role holds it already: the role is stored
// with the next id, the other one kept.
TEST_F(Roles, AnIdAnotherRoleHoldsIsDrawnAgain) {
    const rv::FixedNow now(rv::makeDate(3, 3, 2031), 4321001);
    const long drawn = static_cast<long>(rvforms::newSecId().toInt());  // the next draw is one above
    role(drawn + 1, "Tatt");
    auto w = openRoles();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Ny");
    auto f = r.window("Ny rolle");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Beskrivelse:", "Revisor").press("OK");
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Roller"}));
    EXPECT_EQ(roles(), (V{"Advokat", "Daglig leder", "Revisor", "Styreleder", "Tatt"}));
    rvint::TableUse use{Rolle};
    for (const auto& [name, id] : {std::pair<const char*, long>{"Tatt", drawn + 1}, {"Revisor", drawn + 2}}) {
        ROL.NAVN = name;
        ASSERT_EQ(Rolle.table().get(Rolle_Fields::NavnKey), 0) << name;
        EXPECT_EQ(static_cast<long>(ROL.ID), id) << name;
    }
    w.close();
    r.settle();
}

// A role a contact uses is refused naming "Kontakt" although links use it too; one only links use,
// naming "Objkobl"; a free one goes.
TEST_F(Roles, ARoleInUseIsNotDeleted) {
    auto w = openRoles();
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    struct Case {
        int row;
        const char* refusedBy;
    };
    for (const Case& c : {Case{2, "Kontakt"}, Case{3, "Objkobl"}}) {
        w.chooseRow(list, c.row).press("&Slett");
        const std::vector<Told> told = answer(r, {button::Ok, button::Ok, button::No});  // confirmed, refused, not again
        ASSERT_EQ(told.size(), 3u);
        EXPECT_EQ(told[1].text, std::string("Denne posten har en referanse fra filen ") + c.refusedBy +
                                    ".  Denne posten kan ikke slettes så lenge denne referansen finnes.");
        r.settle();
    }
    w.chooseRow(list, 1).press("&Slett");
    answer(r, {button::Ok});
    r.settle();
    EXPECT_EQ(roles(), (V{"Daglig leder", "Styreleder"}));
    w.close();
    r.settle();
}

// Without the right to change fixed data, Å&pne is told so and the roles window closes.
TEST_F(Roles, TheFixedDataGate) {
    rvframe::TILGFASTE = 0;
    auto w = openRoles();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Å&pne");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"ADVARSEL", "Du har ikke tilgang til å endre faste opplysninger"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// A new link is owned by what its caller set (a customer, an assignment of a customer, an object);
// OK waits for both an object (chosen through "...") and a role.
TEST_F(Roles, ANewLinkIsOwnedByItsCaller) {
    struct Caller {
        long customer, assignment, object;
        const char* stored;
    };
    const Caller callers[] = {{200, 0, 0, "200 0 0 -> 32 1"}, {200, 600, 0, "200 600 0 -> 32 1"}, {0, 0, 31, "0 0 31 -> 32 1"}};
    for (const Caller& c : callers) {
        r.start([c] {
            rvframe::GLO_NyKunde = c.customer;
            rvframe::GLO_NyOppdrag = c.assignment;
            GLO.TMP_ID = c.object;
            Objkobl.clearRecord();
            GlobalRequest = 1;
            UPDOBJKOBL();
        });
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_FALSE(f.enabled("OK")) << "no object, no role";
        f.press("...");
        auto s = r.window("Velg objekt");
        ASSERT_TRUE(s.ok()) << r.lastError();
        s.chooseRow(s.findKind(ControlKind::List), 1).press("&Velg");  // FJELL before NORDLYS
        r.settle();
        EXPECT_EQ(f.shown("Objekt:"), "Per Fjell");
        EXPECT_FALSE(f.enabled("OK")) << "an object, no role";
        f.chooseRow(f.findKind(ControlKind::DropList), 1);
        EXPECT_TRUE(f.enabled("OK"));
        const V before = links();
        f.press("OK");
        r.settle();
        // Fresh ids are not drawn in order: the new link is the one that was not there before.
        V added;
        for (const std::string& l : links())
            if (std::find(before.begin(), before.end(), l) == before.end()) added.push_back(l);
        EXPECT_EQ(added, V{c.stored});
    }
}

}  // namespace
}  // namespace rvobjects::testing
