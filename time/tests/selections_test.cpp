// RV-TIME's selection lists: what each lists, the typed search of the assignments, the key-press
// search of the activities, a tab change keeping the row, an empty list and the answer.

#include "time/selections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/event.h"
#include "time/values.h"

namespace rvtime {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using rv::ui::Robot;
using V = std::vector<std::string>;

class Lists : public ::testing::Test {
protected:
    Lists() {
        TIME = {};
        TIME.BEKUNDE = "Klient";
        TIME.BEOPPDRAG = "Sak";
        for (auto row : {std::tuple{1010L, "Fjellbakken AS", "FJELL", "A"}, {17L, "Sytten AS", "ALFA", "A"},
                                          {1020L, "Liten a", "BETA", "a"}, {1030L, "Blank", "CETA", ""}})
            addRow(KUNKART, [&] {
                const auto& [n, name, sort, cat] = row;
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
                KUN.KUNKATEGORI = cat;
            });
        for (auto row : {std::tuple{9L, 1010L, "Ni", "A"}, {10L, 1010L, "Ti", "A"}, {12L, 1010L, "Tolv", "A"},
                                                 {13L, 1010L, "Passiv", "P"}, {14L, 1020L, "Annen", "A"}, {30L, 1010L, "Tretti", "A"}})
            addRow(OPPDRAG, [&] {
                const auto& [n, customer, text, status] = row;
                OPP.OPPDRAGNR = n;
                OPP.OPPDRKND = customer;
                OPP.OPPDRAGTXT = text;
                OPP.OPPSTATUS = status;
            });
        for (auto row : {std::pair{5, "Regnskap"}, {6, "Revisjon"}})
            addRow(BRUDDTXT, [&] {
                const auto& [n, text] = row;
                BRU.BRNR = static_cast<uint8_t>(n);
                BRU.BRUTEKST = text;
            });
        // number, text, type, area, passive
        for (auto row :
             {std::tuple{1L, "Rådgivning", "T", 5, 0}, {2L, "Bilag", "T", 6, 0}, {12L, "Kontroll", "T", 5, 0}, {25L, "Reise", "M", 99, 0},
              {31L, "Annet", "T", 6, 0}, {7L, "Gammel", "T", 5, 1}, {8L, "Kilometer", "M", 5, 0}})
            addRow(ARTKART, [&] {
                const auto& [n, text, type, area, passive] = row;
                ART.ARTSNR = n;
                ART.ARTSBESKRIV = text;
                ART.ARTSTYPE = type;
                ART.ARTBRUDD = static_cast<int16_t>(area);
                ART.ARTPASSIV = static_cast<uint8_t>(passive);
            });
        long id = 1;
        for (long art : {1L, 2L, 12L, 25L, 31L, 7L, 40L})  // 7 passive, 40 has no card
            addRow(OPPART, [&] {
                OAR.ID = id++;
                OAR.OPPDRAG = 12;
                OAR.ART = art;
            });
    }
    // Starts a list in select mode after `prime` (on the list's thread); its answer lands in response_.
    Robot::WindowRef start(void (*list)(), const std::string& title, std::function<void()> prime = {}) {
        r_.start([this, list, prime] {
            KUNKART.table().clearRecord();
            ARTKART.table().clearRecord();
            OPPDRAG.table().clearRecord();
            OPPART.table().clearRecord();
            if (prime) prime();
            GlobalRequest = 4;
            list();
            response_ = GlobalResponse;
            // The buffers were cleared: the chosen record's number is the one left that is not 0.
            chosen_ = static_cast<long>(KUN.KUNDENUMMER) + static_cast<long>(ART.ARTSNR) + static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt());
        });
        auto w = r_.window(title);
        EXPECT_TRUE(w.ok()) << r_.lastError();
        return w;
    }
    static rv::ui::Control* list(Robot::WindowRef& w) { return w.findKind(rv::ui::ControlKind::List); }
    V column(Robot::WindowRef& w, size_t c) { return w.cells(list(w), c); }
    Office office;
    Robot r_;
    std::atomic<int> response_{-1};
    std::atomic<long> chosen_{-1};
};

TEST_F(Lists, EachListsOnlyWhatMayBePicked) {
    const struct Case {
        void (*list)();
        const char* title;
        std::function<void()> prime;
        size_t column;
        V shown;
    } cases[] = {
        {VELGKUNDE, "Velg Klient (kun aktive vises)...", {}, 0, {"17", "1010"}},  // "a" and blank never
        {VELGKUNOPPDRAG, "Velg Sak", [] { TIME.GLO_Kunde = 1010; }, 1, {"Ni", "Ti", "Tolv", "Tretti"}},
        {VELGKUNOPPDRAG, "Velg Sak", [] { TIME.GLO_Kunde = 0; }, 0, {}},
        {VELGTIMEART, "Oversikt timeaktiviteter....", {}, 1, {"Annet", "Bilag", "Kontroll", "Rådgivning"}},
        {VELGUTLART, "Oversikt utleggsarter.....", {}, 3, {"Regnskap", ""}},  // Kilometer, Reise (no such area)
        {VELGOPPART, "Velg aktivitet....", [] { TIME.GLO_Oppdrag = 12; }, 0, {"1", "2", "12", "25", "31", "40"}},
        {VELGOPPART, "Velg aktivitet....", [] { TIME.GLO_Oppdrag = 9; }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto w = start(c.list, c.title, c.prime);
        EXPECT_EQ(column(w, c.column), c.shown);
        if (c.shown.empty()) {  // an empty list: Velg and Enter do nothing, closing cancels
            w.press("&Velg");
            w.pressDefault();
            EXPECT_TRUE(r_.window(c.title).ok());
        }
        w.close();
        r_.settle();
        EXPECT_EQ(response_, 2);
    }
}

// The office's terms as the frame's menus keep them ("&Klient", "&Sak": the '&' marks the hot key)
// read without the mark in the lists' titles and prompts.
TEST_F(Lists, TheTitlesAndPromptsShowTheTermsWithoutTheirHotKeyMark) {
    TIME.BEKUNDE = "&Klient";
    TIME.BEOPPDRAG = "&Sak";
    const struct Case {
        void (*list)();
        const char* title;
        std::function<void()> prime;
        const char* prompt;  // among the window's prompts (none: the title alone carries a term)
    } cases[] = {
        {VELGKUNDE, "Velg Klient (kun aktive vises)...", {}, nullptr},
        {VELGKUNOPPDRAG, "Velg Sak", [] { TIME.GLO_Kunde = 1010; }, "Viser aktive for valgt Klient"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto w = start(c.list, c.title, c.prime);
        ASSERT_TRUE(w.ok());
        V prompts;
        {
            rv::RuntimeLock::Hold lock;
            for (rv::ui::Control* p : w.get()->allControls())
                if (p->kind() == rv::ui::ControlKind::Prompt) prompts.push_back(p->text());
        }
        for (const std::string& p : prompts) EXPECT_EQ(p.find('&'), std::string::npos) << p;
        if (c.prompt) {
            EXPECT_NE(std::find(prompts.begin(), prompts.end(), c.prompt), prompts.end()) << c.prompt;
        }
        w.close();
        r_.settle();
    }
}

TEST_F(Lists, TheAssignmentsAreFoundByTypingWithinTheCustomer) {
    auto w = start(VELGKUNOPPDRAG, "Velg Sak", [] { TIME.GLO_Kunde = 1010; });
    w.chooseTab("Etter nr");
    EXPECT_EQ(column(w, 0), (V{"9", "10", "12", "30"}));  // 10 after 9: numbers in number order
    for (int ch : {'1', '2'}) w.key(list(w), ch);
    EXPECT_EQ(w.selectedCell(list(w)), "12");
    w.key(list(w), rv::ui::key::Backspace);
    w.key(list(w), rv::ui::key::Backspace);
    w.key(list(w), '2');
    w.key(list(w), '0');
    EXPECT_EQ(w.selectedCell(list(w)), "30");  // 20, or the next higher one
    w.chooseTab("Etter beskrivelse");
    const std::string typed = "Tolv" + std::string(27, 'x');  // 31 characters
    for (char ch : typed) w.key(list(w), ch);
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Entry, 1)), typed.substr(0, 30));
    w.key(list(w), rv::ui::key::Backspace);
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Entry, 1)), typed.substr(0, 29));
    w.pressDefault();
    r_.settle();
    EXPECT_EQ(response_, 1);
    EXPECT_EQ(chosen_, 30);  // past "Tolv": "Tolvxx..." comes after it, so "Tretti"
}

TEST_F(Lists, AKeyPressFindsTheActivityByItsFirstDigit) {
    auto w = start(VELGOPPART, "Velg aktivitet....", [] {
        TIME.GLO_Oppdrag = 12;
        OAR.OPPDRAG = 12;
        OAR.ART = 12;
    });
    EXPECT_EQ(w.selectedCell(list(w)), "12");
    w.key(list(w), '3');
    EXPECT_EQ(w.selectedCell(list(w)), "12");  // the first numbered 3 or higher
    w.key(list(w), '1');
    EXPECT_EQ(w.selectedCell(list(w)), "1");  // past 12 to 25, which does not begin with 1: at 1 again
    w.pressDefault();
    r_.settle();
    EXPECT_EQ(response_, 1);
    EXPECT_EQ(chosen_, 1);
}

TEST_F(Lists, ATabChangeKeepsTheCustomer) {
    auto w = start(VELGKUNDE, "Velg Klient (kun aktive vises)...", [] { KUN.KUNDESORT = "ALFA"; KUN.KUNDENUMMER = 17; });
    EXPECT_EQ(w.selectedCell(list(w)), "17");
    w.chooseTab("Sort. nummer");
    EXPECT_EQ(column(w, 0), (V{"17", "1010"}));
    EXPECT_EQ(w.selectedCell(list(w)), "17");
    w.press("&Velg");
    r_.settle();
    EXPECT_EQ(response_, 1);
    EXPECT_EQ(chosen_, 17);
}

}  // namespace
}  // namespace rvtime
