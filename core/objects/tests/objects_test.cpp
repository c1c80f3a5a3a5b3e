// The object selection, the quick new object and the conflict and duplicate search.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"

namespace rvobjects::testing {
namespace {

using rv::ui::ControlKind;
using rv::ui::Robot;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

class Objects : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;
    std::atomic<int> response{-1};
};

// ---- the selection ------------------------------------------------------------------------------

// Opened with an object's id it stands on that object; an object without a sort name is not
// listed; Velg leaves the object whole in the buffer.
TEST_F(Objects, TheSelectionOpensAtTheCallersObject) {
    o.object({.id = 11, .name = "Alfa", .sort = "ALFA"});
    o.object({.id = 12, .name = "Uten sortering"});
    o.object({.id = 13, .name = "Gamma", .sort = "GAMMA", .phone = "22 00 00 13"});
    o.object({.id = 14, .name = "Omega", .sort = "OMEGA"});
    std::string phone;
    r.start([&] {
        Objekt_Vis.table().clearRecord();
        OBJ2.ID = 13;
        GlobalRequest = 4;
        SELECTOBJEKT2();
        response = GlobalResponse;
        phone = OBJ2.TLF.clip();
    });
    auto w = r.window("Velg objekt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 0), (V{"Alfa", "Gamma", "Omega"}));
    EXPECT_EQ(w.selectedCell(list, 0), "Gamma");
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(phone, "22 00 00 13");
}

// ---- the quick new object -----------------------------------------------------------------------

// The name, the sort name, and numbers no other object has, in that order; saved, "OK" and the new
// id; cancelled, neither.
TEST_F(Objects, ANewObjectNeedsItsNameAndItsOwnNumbers) {
    o.object({.id = 21, .name = "Havbris Eiendom AS", .sort = "HAVBRIS", .orgNo = "987654321"});
    o.object({.id = 22, .name = "Per Fjell", .sort = "FJELL", .personNo = "01017012345"});
    GLO.TMP_S2 = "XX";
    GLO.TMP_ID = 5;
    r.start(FRMOBJEKT1);
    auto w = r.window("Nytt objekt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    struct Step {
        const char *label, *value, *told;
    };
    const Step steps[] = {
        {"Org.nr:", "987654321", " Navn må fylles ut."},
        {"Navn:", "Ny AS", " Sort/søk må fylles ut."},
        {"Sort/søk:", "NY", " Organisasjonsnr finnes fra før på| Havbris Eiendom AS"},
        {"Org.nr:", "111111111", nullptr},
        {"Personnr:", "01017012345", " Personnr finnes fra før på| Per Fjell"},
    };
    for (const Step& s : steps) {
        w.type(s.label, s.value);
        if (!s.told) continue;
        w.press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", s.told}})) << s.label;
        EXPECT_EQ(r.openWindows(), V{"Nytt objekt"});
    }
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(GLO.TMP_S2.clip(), "XX") << "cancelled: as it was";
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(5));

    r.start(FRMOBJEKT1);
    w = r.window("Nytt objekt");
    w.type("Navn:", "Ny AS").type("Sort/søk:", "NY").type("Org.nr:", "111111111").press("OK");
    r.settle();
    EXPECT_EQ(GLO.TMP_S2.clip(), "OK");
    EXPECT_FALSE(rv::Dec(GLO.TMP_ID).isZero());
    EXPECT_EQ(o.objects().back(), rv::Dec(GLO.TMP_ID).toString() + " Ny AS");

    GLO.ReadOnly = 1;
    GLO.TMP_S2 = "XX";
    r.start(FRMOBJEKT1);
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_EQ(GLO.TMP_S2.clip(), "XX");
}

// ---- the conflict search -------------------------------------------------------------------------

struct Found {
    std::string same, name, on, ref, customer, assignment, responsible;
    bool operator==(const Found&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << "[" << f.same << "|" << f.name << "|" << f.on << "|" << f.ref << "|" << f.customer << "|" << f.assignment << "|"
              << f.responsible << "]";
}

class Conflicts : public Objects {
protected:
    Conflicts() {
        addRow(ANSKART, [] {
            ANS.ANSATTNR = 12;
            ANS.ANSATTNAVN = "Kari Nordmann";
            ANS.ANSKORTNVN = "KARI";
            ANS.ANSTLF = "22 33 44 55";
        });
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1010;
            KUN.KUNDENAVN = "Nordlys Bygg AS";
            KUN.KUNDESORT = "NORDLYS";
            KUN.KUNANSVAR = 12;
            KUN.OBJ_ID = 31;
        });
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1020;
            KUN.KUNDENAVN = "Nordlys";
            KUN.KUNDESORT = "NORD";
            KUN.KUNTLF = "(22) 33-44-55";
        });
        addRow(Kontakt, [] {
            KON.ID = 41;
            KON.KUNDENUMMER = 1010;
            KON.NAVN = "Per Fjell";
            KON.OBJ_ID = 32;
        });
        addRow(MOTPART, [] {
            MOT.NUMMER = 51;
            MOT.OPPDRAG = 900;
            MOT.NAVN = "Nordlys Eiendom";
            MOT.ORGNR = "987 654 321";
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = 900;
            OPP.OPPDRAGTXT = "Tvist om leie";
            OPP.OPPDRKND = 1020;
            OPP.OPPANSVAR = 12;
        });
        o.object({.id = 31, .name = "Nordlys Bygg AS", .sort = "NORDLYS"});
        o.object({.id = 32, .name = "Per Fjell", .sort = "FJELL", .email = "per@fjell.no"});
    }
    // The search with these hand-overs, its rows; the window closed again.
    std::vector<Found> search(const std::function<void()>& handOver) {
        std::vector<Found> rows;
        r.start([&] {
            GLO.TMP_S2.clear();
            GLO.TMP_ID = 0;
            GLO.TMP_ID_2 = 0;
            GLO.TMP_S10.clear();
            GLO.TMP_S20.clear();
            GLO.TMP_S20_1.clear();
            GLO.TMP_S20_2.clear();
            GLO.TMP_S20_3.clear();
            GLO.TMP_S20_4.clear();
            GLO.TMP_S40.clear();
            GLO.TMP_S60.clear();
            handOver();
            KONFLIKT_SOK_VIS();
            response = GlobalResponse;
        });
        if (r.messagePending()) return rows;
        auto w = r.window("Mulige konflikter/duplikater for " + GLO.TMP_S40.clip());
        if (!w.ok()) return rows;
        auto* list = w.findKind(ControlKind::List);
        const std::vector<V> cells = {w.cells(list, 0), w.cells(list, 1), w.cells(list, 2), w.cells(list, 3),
                                      w.cells(list, 4), w.cells(list, 5), w.cells(list, 6)};
        for (size_t i = 0; i < cells[0].size(); ++i)
            rows.push_back({cells[0][i], cells[1][i], cells[2][i], cells[3][i], cells[4][i], cells[5][i], cells[6][i]});
        w.close();
        r.settle();
        return rows;
    }
};

// A name matches when it holds the searched one or stands inside it; numbers match by their
// digits; the label is the last test that matched; the customer searched from is not listed, and
// the records of its object are, as "Samme", the object itself not; rows by their kind.
TEST_F(Conflicts, TheMatchesOfACustomer) {
    const std::vector<Found> rows = search([] {
        GLO.TMP_S2 = "KU";
        GLO.TMP_ID = 31;
        GLO.TMP_ID_2 = 1010;
        GLO.TMP_S40 = "Nordlys Bygg AS";
        GLO.TMP_S10 = "NORDLYS";
        GLO.TMP_S20 = "22 33 44 55";
        GLO.TMP_S20_3 = "987654321";
    });
    EXPECT_EQ(rows, (std::vector<Found>{
                        {"", "Kari Nordmann", "Telefon", "Ansatt", "", "", ""},
                        {"", "Nordlys", "Telefon", "Kunde", "NORD", "", ""},
                        {"", "Nordlys Eiendom", "Org.nr", "Motpart", "NORD", "Tvist om leie", "KARI"},
                    }))
        << "Nordlys Eiendom by its number only: its name holds neither";
    EXPECT_EQ(response, 1) << "every table read to its end";
}

// A contact searched from: the contact itself is left out, others linked to its object are
// "Samme" even when nothing else matches; an object searched from lists who uses it.
TEST_F(Conflicts, TheSameObjectIsAHit) {
    EXPECT_EQ(search([] {
                  GLO.TMP_S2 = "OB";
                  GLO.TMP_ID = 31;
                  GLO.TMP_S40 = "Ingen slik";
              }),
              (std::vector<Found>{{"Samme", "Nordlys Bygg AS", "", "Kunde", "NORDLYS", "", "KARI"}}));
    EXPECT_EQ(search([] {
                  GLO.TMP_S2 = "KO";
                  GLO.TMP_ID = 32;
                  GLO.TMP_ID_2 = 41;
                  GLO.TMP_S60 = "PER@FJELL.NO";
              }),
              (std::vector<Found>{}));
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", " Ingen treff på søk"}}))
        << "the contact and its object are what was searched from";
    r.settle();
}

// Nothing found: " Ingen treff på søk" and no window; a read-only user is told so and nothing is
// searched.
TEST_F(Conflicts, NothingFoundIsTold) {
    r.start([] {
        GLO.TMP_S2 = "OB";
        GLO.TMP_ID = 0;
        GLO.TMP_S40 = "Ingen slik";
        KONFLIKT_SOK_VIS();
    });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", " Ingen treff på søk"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    GLO.ReadOnly = 1;
    r.start(KONFLIKT_SOK_VIS);
    EXPECT_EQ(answer(r, {button::Ok}).front().text, " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    r.settle();
}

}  // namespace
}  // namespace rvobjects::testing
