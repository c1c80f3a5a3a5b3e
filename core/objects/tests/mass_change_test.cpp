// The mass change of the name register: the counter rules, the customers made from objects, the
// country swap, the firm record held elsewhere, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/frame/session.h"
#include "core/objects/bulk_links.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/ini.h"

namespace rvobjects::testing {
namespace {

TEST(CustomerCounter, TheTwoRules) {
    static const std::vector<int32_t>* takenNow = nullptr;
    auto taken = [](int32_t n) {
        for (int32_t t : *takenNow)
            if (t == n) return true;
        return false;
    };
    const struct {
        int32_t counter;
        bool easyRegn;
        std::vector<int32_t> taken;
        int32_t number, counterAfter;
    } cases[] = {
        {41, true, {420, 430}, 440, 44},
        {100, false, {101, 102}, 103, 103},
        {0, true, {}, 10, 1},
        {7, false, {}, 8, 8},
    };
    for (const auto& c : cases) {
        takenNow = &c.taken;
        int32_t counter = c.counter;
        EXPECT_EQ(nextCustomerNumber(counter, c.easyRegn, taken), c.number);
        EXPECT_EQ(counter, c.counterAfter);
    }
}

class MassChange : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.Bekunde = "Kunde";
        rvframe::TILGSYST = 1;
        addRow(ANSKART, [] {
            ANS.ANSATTNR = 12;
            ANS.ANSATTNAVN = "Kari Nordmann";
            ANS.ANSKORTNVN = "KN";
            ANS.ANSAKTIV = "A";
            ANS.ANSVROLLE = "K";
        });
        addRow(ANSKART, [] {  // passive: not offered
            ANS.ANSATTNR = 13;
            ANS.ANSATTNAVN = "Ola Passiv";
            ANS.ANSKORTNVN = "OP";
            ANS.ANSAKTIV = "P";
        });
        addRow(LAND, [] {
            LAN.LANDKODE = "SWE";
            LAN.LANDBESKR = "Sverige";
        });
        firm(100, "", 300);
        object(1, 0, "NOR");
        object(2, 2001, "nor");
        object(3, 3001, "Nor");
        object(4, 0, "DK");
        addRow(KUNKART, [] {  // has the reference number of object 2
            KUN.KUNDENUMMER = 2001;
            KUN.KUNDENAVN = "Finnes";
        });
        addRow(KUNKART, [] {  // is object 4's customer
            KUN.KUNDENUMMER = 101;
            KUN.KUNDENAVN = "Objekt 4";
            KUN.OBJ_ID = 4;
        });
    }
    void TearDown() override { rvframe::TILGSYST = 0; }

    static void firm(int32_t counter, const char* system, int32_t days) {
        rvint::TableUse use{Opplysn};
        Opplysn.table().clearRecord();
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.table().get(Opplysn_Fields::Nr_Key), 0);
        OPL.SISTEKUNDE = counter;
        OPL.REGNSYST = system;
        OPL.FORFALLSDG = days;
        ASSERT_EQ(Opplysn.table().put(), 0);
    }
    static int32_t counter() {
        rvint::TableUse use{Opplysn};
        Opplysn.table().clearRecord();
        OPL.NR = "1";
        Opplysn.table().get(Opplysn_Fields::Nr_Key);
        return OPL.SISTEKUNDE;
    }
    static void object(long id, long reference, const char* country) {
        addRow(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NR = reference;
            OBJ.NAVN = "Objekt " + std::to_string(id);
            OBJ.SORT = "OBJ" + std::to_string(id);
            OBJ.LAN_KODE = country;
        });
    }
    // "<number> <name> <object> <country> <days> <responsible>" for every customer, by number.
    static V customers() {
        V out;
        rvint::TableUse use{KUNKART};
        KUNKART.table().set(KUNKART_Fields::KUNDENR_KEY);
        while (KUNKART.table().next() == 0)
            out.push_back(std::to_string(int32_t(KUN.KUNDENUMMER)) + " " + KUN.KUNDENAVN.clip() + " " + rv::Dec(KUN.OBJ_ID).toString() +
                          " " + KUN.KUNLAND.clip() + " " + std::to_string(int(KUN.KUNFDAGER)) + " " +
                          std::to_string(int32_t(KUN.KUNANSVAR)));
        return out;
    }
    static V countries() {
        V out;
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0) out.push_back(OBJ.LAN_KODE.clip());
        return out;
    }
    // Shown: the control and every group it stands in.
    static bool shown(const Robot::WindowRef& w, const char* label) {
        rv::RuntimeLock::Hold lock;
        for (const Control* c = w.find(label); c; c = c->parent())
            if (c->hidden()) return false;
        return w.find(label) != nullptr;
    }
    Robot::WindowRef open() {
        r.start([] { ENDREOBJWIN(); });
        return r.window("Denne prosessen vil endre alle poster permanent.");
    }
    // OK and "Ja" to the question.
    void confirm(Robot::WindowRef& w) {
        w.press("OK");
        auto q = r.nextMessage();
        ASSERT_TRUE(q.ok());
        EXPECT_EQ(q.text(), " Denne prosessen kan ikke reverseres.| Skal alle poster endres permanent?");
        EXPECT_EQ(q.caption(), "ADVARSEL");
        q.answer(button::Yes);
    }

    ObjectsOffice o;
    Robot r;
};

// Customers from objects by their reference: one without a reference is passed over with "only with
// reference"; a reference already a customer's number is not added; the object with a customer none;
// the days held at 255. Then by the counter, with the country changed first, ignoring case.
TEST_F(MassChange, CustomersFromObjectsAndTheCountrySwap) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(shown(w, "Ansvarlig:"));
    EXPECT_FALSE(shown(w, "fra:"));
    w.tick("Opprette alle objekter som Kunde", true);
    EXPECT_TRUE(shown(w, "Ansvarlig:"));
    EXPECT_FALSE(shown(w, "Ansvarlig 2:"));
    EXPECT_EQ(w.shown("Opprett kun objekter med referansenr"), "1");
    Control* responsible = w.findKind(ControlKind::DropList);
    confirm(w);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Ansvarlig er ikke valgt"}}));
    w.chooseRow(responsible, 1);
    confirm(w);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", " Alle poster er ferdig endret."}}));
    r.settle();
    EXPECT_EQ(customers(), (V{"101 Objekt 4 4  0 0", "2001 Finnes 0  0 0", "3001 Objekt 3 3 Nor 255 12"}));
    EXPECT_EQ(counter(), 100) << "the counter did not move";

    w = open();
    w.tick("Opprette alle objekter som Kunde", true).tick("Bruk objektets referansenr. som Kundenr.", false);
    EXPECT_FALSE(w.enabled("Opprett kun objekter med referansenr"));
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.tick("Endre landkode", true);
    EXPECT_TRUE(shown(w, "fra:"));
    w.type("fra:", "nor").type("til:", "swe");
    confirm(w);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Land Til er ikke opprettet"}}));
    w.type("til:", "SWE");
    confirm(w);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", " Alle poster er ferdig endret."}}));
    r.settle();
    EXPECT_EQ(countries(), (V{"SWE", "SWE", "SWE", "DK"}));
    // Counter 100: 101 is taken, so object 1 gets 102 and object 2 gets 103; object 3 is a customer.
    EXPECT_EQ(customers(), (V{"101 Objekt 4 4  0 0", "102 Objekt 1 1 SWE 255 12", "103 Objekt 2 2 SWE 255 12",
                              "2001 Finnes 0  0 0", "3001 Objekt 3 3 Nor 255 12"}));
    EXPECT_EQ(counter(), 103);
}

// With customers' second responsible in use ([KUN] Ansv2 "1") the second list is shown and
// required, and the customers made take it.
TEST_F(MassChange, TheSecondResponsible) {
    ASSERT_TRUE(rv::putIni("KUN", "Ansv2", "1", GLO.SystemINI.clip()));
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.tick("Opprette alle objekter som Kunde", true);
    EXPECT_TRUE(shown(w, "Ansvarlig 2:"));
    w.chooseRow(w.findKind(ControlKind::DropList, 1), 1);
    confirm(w);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Ansvarlig 2 er ikke valgt"}}));
    w.chooseRow(w.findKind(ControlKind::DropList, 2), 1);
    confirm(w);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", " Alle poster er ferdig endret."}}));
    r.settle();
    rvint::TableUse use{KUNKART};
    KUN.KUNDENUMMER = 3001;
    ASSERT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
    EXPECT_EQ(int32_t(KUN.KUNANSVAR), 12);
    EXPECT_EQ(int32_t(KUN.KUNREGNSKAPF), 12);
    rv::putIni("KUN", "Ansv2", "", GLO.SystemINI.clip());
}

// "Nei" to the question changes nothing and closes.
TEST_F(MassChange, NoChangesNothing) {
    auto w = open();
    w.tick("Endre landkode", true).type("fra:", "NOR").type("til:", "SWE");
    w.press("OK");
    auto q = r.nextMessage();
    ASSERT_TRUE(q.ok());
    q.answer(button::No);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(countries(), (V{"NOR", "nor", "Nor", "DK"}));
}

// The firm record held at another station: after the wait, the message, and nothing changed.
TEST_F(MassChange, TheFirmRecordHeldElsewhere) {
    rvint::TableUse use{Opplysn};
    Opplysn.table().clearRecord();
    OPL.NR = "1";
    Opplysn.table().hold();
    ASSERT_EQ(Opplysn.table().get(Opplysn_Fields::Nr_Key), 0);
    auto w = open();
    w.tick("Endre landkode", true).type("fra:", "NOR").type("til:", "SWE");
    confirm(w);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"FEILMELDING", "Kan ikke kjøre prosess. Sjekk mulige feilkilder."}}));
    r.settle();
    Opplysn.table().release();
    EXPECT_EQ(countries(), (V{"NOR", "nor", "Nor", "DK"}));
}

// A read-only user and one without the right to system data are refused before anything opens.
TEST_F(MassChange, TheRefusals) {
    for (int readOnly : {1, 0}) {
        GLO.ReadOnly = readOnly;
        rvframe::TILGSYST = readOnly ? 1 : 0;
        r.start([] { ENDREOBJWIN(); });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        if (!readOnly) {
            EXPECT_EQ(m.text(), "Du har ikke tilgang til å endre systemopplysninger");
        }
        m.answer(button::Ok);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    GLO.ReadOnly = 0;
    EXPECT_EQ(countries(), (V{"NOR", "nor", "Nor", "DK"}));
}

}  // namespace
}  // namespace rvobjects::testing
