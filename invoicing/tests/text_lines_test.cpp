// The text-line register of the invoicing program: TBL_VARE from the frame and as the item lookup
// (double click, "&Velg", a cancel, an empty register), its two orders and searches, and the form:
// the number fixed once the line exists, a number in use refused, the delete refused while an
// on-account type, an on-account line or an activity names the line.

#include "invoicing/registers/text_lines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/start/frame.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/event.h"
#include "runtime/ui/tests/answers.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using V = std::vector<std::string>;
namespace button = rv::ui::button;
namespace key = rv::ui::key;

constexpr const char* kTitle = "Poster i tekstlinjekartoteket";

void addItem(long nr, const std::string& text, const char* price, const char* vat = "Ja") {
    addRow(VAREKART, [&] {
        VAR.VARENR = nr;
        VAR.VARENAVN = text;
        VAR.PRIS = *Dec::parse(price);
        VAR.MVAKODE = vat;
        VAR.KTO = 3000;
    });
}

// The stored item's text and unit, "-" when there is none.
std::string storedTextLines(long nr) {
    rvint::TableUse use{VAREKART};
    VAREKART.clearRecord();
    VAR.VARENR = nr;
    if (VAREKART.get(VAREKART_Fields::KEY_VARENR) != 0) return "-";
    return VAR.VARENAVN.clip() + "|" + VAR.BENEVN.clip() + "|" + VAR.MVAKODE.clip() + "|" + std::to_string(VAR.OVERSTYR);
}

std::string popupText(const std::vector<rv::ui::PopupItem>& items) {
    std::string text;
    for (const auto& i : items) text += (text.empty() ? "" : "|") + (i.separator ? "-" : (i.enabled ? "" : "~") + i.text);
    return text;
}

class TextLines : public ::testing::Test {
protected:
    TextLines() {
        addItem(5, "Abonnement", "10");
        addItem(1050, "Honorar", "950.50");
        addItem(2000, "Utlegg", "0", "Nei");
        addItem(3000, "abc-avgift", "12");
    }
    // TBL_VARE on a thread of its own with the request, the caller's draft line holding item 77
    // and `start` left in the VAREKART buffer; what it leaves is noted.
    Robot::WindowRef list(int request, long start = 0) {
        r.start([=, this] {
            LINJEKAR.clearRecord();
            LIN.VARENR = 77;
            VAREKART.clearRecord();
            VAR.VARENR = start;
            GlobalRequest = request;
            TBL_VARE();
            response = GlobalResponse;
            line = Dec(LIN.VARENR).toInt();
            item = Dec(VAR.VARENR).toInt();
            price = Dec(VAR.PRIS).toString();
        });
        auto w = r.window(kTitle);
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    static rv::ui::Control* rows(Robot::WindowRef& w) { return w.findKind(ControlKind::List); }
    static std::string trimmed(std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    static rv::ui::Control* focused(Robot::WindowRef& w) {
        rv::RuntimeLock::Hold gui;
        return w.get()->focus();
    }
    std::string popup(Robot::WindowRef& w) {
        w.key(rows(w), key::RightClick);
        auto menu = r.nextPopup();
        if (!menu.ok()) return "(none)";
        const std::string text = popupText(menu.items());
        menu.answer(0);
        return text;
    }

    testing::FaktOffice office;
    Robot r;
    std::atomic<int> response{-1};
    std::atomic<int64_t> line{-1}, item{-1};
    std::string price;
};

// Started from the frame's menu the register maintains the lines: "&Velg" hidden and greyed in the
// pop-up menu, a double click opening the line in the form.
TEST_F(TextLines, FromTheFrameTheListMaintainsTheLines) {
    testing::addPerson(12, "Kari Nordmann", "NORDMANN");
    rv::registerProcedure("TBL_VARE", TBL_VARE);
    r.start([] { FAKTMAIN(); });
    testing::acceptPerson(r);
    auto frame = r.window("Revikon Fakturering");
    ASSERT_TRUE(frame.ok());
    frame.menu("Fil|Kartotek|Tekstlinjer");
    auto w = r.window(kTitle);
    ASSERT_TRUE(w.ok()) << r.lastError() << " open: " << ::testing::PrintToString(r.openWindows())
                        << (r.messagePending() ? r.nextMessage().text() : "");
    EXPECT_FALSE(w.visible("&Velg"));
    EXPECT_EQ(w.cells(rows(w), 0), (V{"5", "1050", "2000", "3000"}));
    EXPECT_EQ(w.cells(rows(w), 2), (V{"10.00", "950.50", "0.00", "12.00"}));
    EXPECT_EQ(popup(w), "&Ny|Å&pne|&Slett|-|~&Velg");
    w.chooseRow(rows(w), 2);
    w.key(rows(w), key::DoubleClick);
    auto f = r.window("Post blir endret");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Tekstlinjenr:")), "1050");
    EXPECT_FALSE(f.enabled("Tekstlinjenr:")) << "the number is fixed once the line exists";
    EXPECT_EQ(focused(f), f.find("Tekst:"));
    f.press("Avbryt");
    r.settle();
    w.close();
    r.settle();
    frame.close();
    r.settle();
    rv::unregisterProcedure("TBL_VARE");
}

// As the lookup, a double click or "&Velg" takes the line: the item whole in the buffer and its
// number in the caller's draft line; a close leaves the line's item as it was; Ctrl+Enter opens the
// line in the form instead. The list opens at the caller's number or the next one.
TEST_F(TextLines, TheLookupLeavesTheChosenItemInTheCallersLine) {
    auto w = list(4, 1000);
    EXPECT_TRUE(w.visible("&Velg"));
    EXPECT_EQ(w.selectedCell(rows(w)), "1050");
    EXPECT_EQ(popup(w), "&Ny|Å&pne|&Slett|-|&Velg");
    w.key(rows(w), key::CtrlEnter);
    auto f = r.window("Post blir endret");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press("Avbryt");
    r.settle();
    w.key(rows(w), key::DoubleClick);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(line, 1050);
    EXPECT_EQ(item, 1050);
    EXPECT_EQ(price, "950.5") << "the item whole";

    w = list(4);
    w.chooseRow(rows(w), 3);
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(line, 2000);

    w = list(4, 5);
    w.close();
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(line, 77) << "the line's item unchanged";
}

// With an empty register "&Velg" still completes, the buffer cleared and the line's item 0; the
// search entry, "Å&pne" and "&Slett" are disabled, "&Ny" works.
TEST_F(TextLines, AnEmptyRegisterCompletesWithItemZero) {
    {
        rvint::TableUse use{VAREKART};
        VAREKART.table().empty();
    }
    auto w = list(4, 5);
    EXPECT_FALSE(w.enabled("Å&pne"));
    EXPECT_FALSE(w.enabled("&Slett"));
    EXPECT_FALSE(w.enabled("Søk nr :"));
    EXPECT_TRUE(w.enabled("&Ny"));
    EXPECT_EQ(popup(w), "&Ny|~Å&pne|~&Slett|-|~&Velg");
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(item, 0);
    EXPECT_EQ(price, "0");

    w = list(0);
    w.press("&Ny");
    auto f = r.window("Post blir lagt til");
    ASSERT_TRUE(f.ok());
    f.type("Tekstlinjenr:", "7").type("Tekst:", "Første").press("OK");
    r.settle();
    EXPECT_EQ(w.cells(rows(w), 0), V{"7"});
    w.close();
    r.settle();
}

// By number a search goes to the first item at or after the number; by name to the first text not
// below the typed one, whatever its case; a character typed on the list goes into the search, which
// is empty again after the list is read.
TEST_F(TextLines, EachOrderHasItsSearch) {
    auto w = list(0);
    w.type("Søk nr :", "1100");
    EXPECT_EQ(w.selectedCell(rows(w)), "2000");
    EXPECT_EQ(focused(w), rows(w));
    EXPECT_EQ(trimmed(w.shown("Søk nr :")), "");
    w.chooseTab("Sort.pr navn");
    EXPECT_EQ(w.cells(rows(w), 1), (V{"abc-avgift", "Abonnement", "Honorar", "Utlegg"}));
    w.type("Søk navn :", "ab");
    EXPECT_EQ(w.selectedCell(rows(w), 1), "abc-avgift");
    w.type("Søk navn :", "ABO");
    EXPECT_EQ(w.selectedCell(rows(w), 1), "Abonnement");
    w.key(rows(w), 'u');
    EXPECT_EQ(w.shown("Søk navn :").substr(0, 1), "u");
    EXPECT_EQ(focused(w), rows(w)) << "the list follows what is typed on it";
    EXPECT_EQ(w.selectedCell(rows(w), 1), "Utlegg");
    w.close();
    r.settle();
}

// The form: a number in use is refused (message 24, the focus on the number), a new line saved
// with five characters of unit, the VAT radio's text and the override box; a change keeps the
// number.
TEST_F(TextLines, TheFormRefusesANumberInUseAndKeepsTheNumberOnChange) {
    auto w = list(0);
    w.press("&Ny");
    auto f = r.window("Post blir lagt til");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(focused(f), f.find("Tekstlinjenr:"));
    f.type("Tekstlinjenr:", "1050").type("Tekst:", "Dobbel").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:VAR:KEY_VARENR"}}));
    r.settle();
    ASSERT_TRUE(r.window("Post blir lagt til").ok());
    EXPECT_EQ(focused(f), f.find("Tekstlinjenr:"));
    f.type("Tekstlinjenr:", "1060").type("Benevnelse:", "stykker");
    EXPECT_EQ(f.shown("Benevnelse:"), "stykk") << "five characters";
    f.choose("Nei").tick("Mulig å fordele fakturert beløp automatisk/overstyre manuelt,", true).press("OK");
    r.settle();
    EXPECT_EQ(storedTextLines(1060), "Dobbel|stykk|Nei|1");
    EXPECT_EQ(w.selectedCell(rows(w)), "1060");

    w.press("Å&pne");
    f = r.window("Post blir endret");
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(f.enabled("Tekstlinjenr:"));
    f.type("Tekst:", "Endret").choose("Ja").press("OK");
    r.settle();
    EXPECT_EQ(storedTextLines(1060), "Endret|stykk|Ja|1");
    w.close();
    r.settle();
}

// A line named by an on-account type, an on-account line or an activity is not deleted (the
// reference message naming the table, then the retry question); a line nothing names is.
TEST_F(TextLines, TheDeleteIsRefusedForEachReferenceAndAllowedOtherwise) {
    addRow(AkntoTyp, [] {
        AKN.TYPENR = 1;
        AKN.VARENR = 5;
    });
    addRow(AKONTO, [] {
        AKO.ID = 1;
        AKO.VARENR = 2000;
    });
    addRow(ARTKART, [] {
        ART.ARTSNR = 10;
        ART.ARTHBKTO = 3000;
    });
    const struct {
        int row;
        long nr;
        const char* table;  // nullptr: deleted
    } cases[] = {{1, 5, "AkntoTyp"}, {3, 2000, "AKONTO"}, {4, 3000, "ARTKART"}, {2, 1050, nullptr}};
    auto w = list(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        w.chooseRow(rows(w), c.row);
        w.press("&Slett");
        std::vector<Told> told = answer(r, {button::Ok});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].caption, "Bekreft sletting");
        if (c.table) {
            told = answer(r, {button::Ok, button::No});
            ASSERT_EQ(told.size(), 2u);
            EXPECT_EQ(told[0].text, std::string("Denne posten har en referanse fra filen ") + c.table +
                                        ".  Denne posten kan ikke slettes så lenge denne referansen finnes.");
            EXPECT_EQ(told[1].caption, "Feil ved oppdatering");
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(storedTextLines(c.nr) == "-", c.table == nullptr);
    }
    EXPECT_EQ(w.cells(rows(w), 0), (V{"5", "2000", "3000"}));
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvfakt
