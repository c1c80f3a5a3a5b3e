// The clipboard name list: the lines of an entry, the lists of a customer and of an assignment byte
// for byte as the user ticks them, the boxes shown, and a cancel that copies nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/frame/tests/office.h"
#include "core/objects/clipboard_list.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/ui/headless.h"

namespace rvobjects {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;

// An entry's lines: only those ticked and not blank, the postcode line with its place (a blank
// place leaves the space), each ended by a lone CR, and a CR between entries.
TEST(ClipList, TheLinesOfAnEntry) {
    const ClipEntry full{"Ola", "", "Postboks 1", "", "0150", "", "ola@x.no", "22", "", "90"};
    const ClipEntry second{"Ola", "", "", "Boks 2", "", "OSLO", "", "", "", ""};
    const struct {
        const ClipEntry& entry;
        ClipLines lines;
        std::string text;
    } cases[] = {
        {full, {}, "Ola\rPostboks 1\r0150 \r\r"},
        {full,
         {.name = true, .postal = false, .postal2 = true, .place = false, .email = true, .phone = true, .fax = true,
          .mobile = true, .spacing = false},
         "Ola\rola@x.no\r22\r90\r"},
        {full, {.name = false, .postal = false, .postal2 = false, .place = false, .spacing = true}, "\r"},
        {second, {}, "Ola\rBoks 2\r\r"},  // a blank postcode: no place line
        {second, {.postal = false}, "Ola\rBoks 2\r\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(clipLines(c.entry, c.lines), c.text);
}

class ClipOffice : public ::testing::Test {
protected:
    void SetUp() override {
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1001;
            KUN.KUNDENAVN = "Fjellbakken AS";
            KUN.KUNADR1 = "Postboks 7";
            KUN.KUNPOSTNR = "7010";
            KUN.KUNPOSSTED = "TRONDHEIM";
            KUN.KUNTLF = "73 00 00 00";
        });
        addRow(Kontakt, [] {
            KON.ID = 1;
            KON.KUNDENUMMER = 1001;
            KON.NAVN = "Kari Berg";
            KON.TELEFON = "73 00 00 01";
        });
        addRow(Objekt, [] {
            OBJ.ID = 50;
            OBJ.NAVN = "Revisorhuset";
            OBJ.ADR1 = "Gate 2";
            OBJ.TLF = "22 22 22 22";
        });
        addRow(Objkobl, [] {
            OBK.ID = 9;
            OBK.OBJ_ID = 50;
            OBK.KUN_NR = 1001;
        });
        addRow(Objkobl, [] {  // its object is gone
            OBK.ID = 10;
            OBK.OBJ_ID = 51;
            OBK.KUN_NR = 1001;
        });
        addRow(Objkobl, [] {  // the assignment's
            OBK.ID = 11;
            OBK.OBJ_ID = 50;
            OBK.OPP_NR = 3001;
        });
        addRow(TILKUNDE, [] {
            TIL.ID = 1;
            TIL.OPPDRAGNR = 3001;
            TIL.KUNDENUMMER = 1001;
        });
        addRow(TILKUNDE, [] {  // its customer is gone
            TIL.ID = 2;
            TIL.OPPDRAGNR = 3001;
            TIL.KUNDENUMMER = 1999;
        });
        addRow(MOTPART, [] {
            MOT.NUMMER = 1;
            MOT.OPPDRAG = 3001;
            MOT.NAVN = "Motpart AS";
            MOT.ADRESSE1 = "Veien 1";
            MOT.ADRESSE3 = "Postboks 3";
            MOT.POSTNRMOT = "5003";
            MOT.POSTSTEDMOT = "BERGEN";
            MOT.ADVOKAT = "Adv. Lie";
            MOT.ADVOKATFIRMA = "Lie & Co";
            MOT.ADVADRESSE1 = "Torget 1";
        });
        addRow(MOTPART, [] {  // its lawyer's fields all blank
            MOT.NUMMER = 2;
            MOT.OPPDRAG = 3001;
            MOT.NAVN = "Ola Nordmann";
        });
    }
    rvframe::testing::Office office_;
    rv::ui::Robot r;

    rv::ui::Robot::WindowRef open(const char* mode, long number) {
        r.start([mode, number] {
            GLO.TMP_S2 = mode;
            GLO.TMP_ID = number;
            DANN_CLIPLISTEWIN();
        });
        return r.window("Kopier navneliste til utklippstavle");
    }
};

// Without [KUN] Kontakt only the linked objects are offered and copied; with it the contacts come
// first, with the customer's address; ticking the telephone adds it.
TEST_F(ClipOffice, TheCustomersContactsAndLinkedObjects) {
    auto w = open("KU", 1001);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Kontaktpersoner"));
    EXPECT_FALSE(w.visible("Parter"));
    EXPECT_FALSE(w.visible("Motparter"));
    w.press("OK");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), "Revisorhuset\rGate 2\r\r");

    rv::putIni("KUN", "Kontakt", "1", office_.systemIni());
    w = open("KU", 1001);
    w.tick("Telefon nr", true).press("OK");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), "Kari Berg\rPostboks 7\r7010 TRONDHEIM\r73 00 00 01\r\rRevisorhuset\rGate 2\r22 22 22 22\r\r");
    EXPECT_EQ(GLO.TMP_S2.clip(), "KU") << "the hand-over is left as it was";
}

// An assignment: its parties and counterparties only when the firm uses them; the lawyer's two
// name lines; "Begge" of a counterparty without lawyer gives its entry and two empty lines.
TEST_F(ClipOffice, TheAssignmentsPartiesCounterpartiesAndObjects) {
    const std::string party = "Fjellbakken AS\rPostboks 7\r7010 TRONDHEIM\r\r";
    const std::string counterparty = "Motpart AS\rVeien 1\rPostboks 3\r5003 BERGEN\r\r";
    const std::string lawyer = "Adv. Lie\rLie & Co\rTorget 1\r\r";
    const std::string second = "Ola Nordmann\r\r";
    const std::string object = "Revisorhuset\rGate 2\r\r";
    struct Case {
        const char* name;
        bool parties, counterparties;
        const char* choice;  // nullptr: "Begge" as it opens
        std::string text;
    };
    const Case cases[] = {
        {"firm uses neither", false, false, nullptr, object},
        {"both, Begge", true, true, nullptr, party + counterparty + lawyer + second + "\r" + object},
        {"Motpart", true, true, "Motpart", party + counterparty + second + object},
        {"Motparts advokat", false, true, "Motparts advokat", lawyer + "\r" + object},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLOP.F.BRUKPART = c.parties ? "1" : "";
        GLOP.F.BRUKMOTPART = c.counterparties ? "1" : "";
        auto w = open("OP", 3001);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.visible("Parter"), c.parties);
        EXPECT_EQ(w.visible("Motparter"), c.counterparties);
        EXPECT_FALSE(w.visible("Kontaktpersoner"));
        if (c.choice) w.choose(c.choice);
        w.press("OK");
        r.settle();
        // The text without trailing blanks: the carriage returns stay.
        EXPECT_EQ(r.backend().clipboard(), c.text);
    }
}

// "Inkluder fra motpart" is shown only while "Motparter" is ticked; "Postadresse 2" without
// "Postadresse" gives the second postal line alone.
TEST_F(ClipOffice, TheCounterpartyChoiceFollowsItsBox) {
    GLOP.F.BRUKPART = "";
    GLOP.F.BRUKMOTPART = "1";
    auto w = open("OP", 3001);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.visible("Inkluder fra motpart"));
    w.tick("Motparter", false);
    EXPECT_FALSE(w.visible("Inkluder fra motpart"));
    w.tick("Motparter", true);
    EXPECT_TRUE(w.visible("Inkluder fra motpart"));
    w.choose("Motpart").tick("Postadresse", false).tick("Avstand mellom postene", false);
    w.press("OK");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), "Motpart AS\rPostboks 3\r5003 BERGEN\rOla Nordmann\rRevisorhuset\r");
}

TEST_F(ClipOffice, CancelCopiesNothing) {
    rv::ui::setClipboard("før");
    auto w = open("KU", 1001);
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), "før");
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvobjects
