// The customer's name list on the clipboard: the lines of an entry, the contacts and linked
// objects of a customer as the user ticks them, and a cancel that copies nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/ui/headless.h"

namespace rvtemplates {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;

// An entry's lines: only those ticked and not blank, the postcode line with its place (a blank
// place leaves the space), each ended by a lone CR, and a CR between entries.
TEST(ClipList, TheLinesOfAnEntry) {
    const ClipEntry full{"Ola", "Postboks 1", "", "0150", "", "ola@x.no", "22", "", "90"};
    const struct {
        ClipLines lines;
        std::string text;
    } cases[] = {
        {{}, "Ola\rPostboks 1\r0150 \r\r"},
        {{.name = true, .postal = false, .postal2 = true, .place = false, .email = true, .phone = true, .fax = true,
          .mobile = true, .spacing = false},
         "Ola\rola@x.no\r22\r90\r"},
        {{.name = false, .postal = false, .postal2 = false, .place = false, .spacing = true}, "\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(clipLines(full, c.lines), c.text);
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
    }
    rvframe::testing::Office office_;
    rv::ui::Robot r;

    rv::ui::Robot::WindowRef open() {
        r.start([] {
            GLO.TMP_S2 = "KU";
            GLO.TMP_ID = 1001;
            DANN_CLIPLISTEWIN();
        });
        return r.window("Kopier navneliste til utklippstavle");
    }
};

// Without [KUN] Kontakt only the linked objects are offered and copied; with it the contacts come
// first, with the customer's address; ticking the telephone adds it.
TEST_F(ClipOffice, TheCustomersContactsAndLinkedObjects) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Kontaktpersoner"));
    w.press("OK");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), "Revisorhuset\rGate 2\r\r");

    rv::putIni("KUN", "Kontakt", "1", office_.systemIni());
    w = open();
    w.tick("Telefon nr", true).press("OK");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), "Kari Berg\rPostboks 7\r7010 TRONDHEIM\r73 00 00 01\r\rRevisorhuset\rGate 2\r22 22 22 22\r\r");
    EXPECT_EQ(GLO.TMP_S2.clip(), "KU") << "the hand-over is left as it was";
}

TEST_F(ClipOffice, CancelCopiesNothing) {
    rv::ui::setClipboard("før");
    auto w = open();
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), "før");
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvtemplates
