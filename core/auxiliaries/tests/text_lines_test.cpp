// The invoice text lines: where the selection opens, what Velg leaves in the buffer, the number
// locator and stops, and the form: the number entered only on insert, the VAT radios, the unit's
// three characters, the titles per request, no save question, the delete refused by a reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/ui/event.h"

namespace rvauxiliaries::testing {
namespace {

namespace key = rv::ui::key;
using rv::ui::EventKind;

void addLine(long nr, const std::string& text, const char* price = "0") {
    addRow(VAREKART, [&] {
        VAR.VARENR = nr;
        VAR.VARENAVN = text;
        VAR.PRIS = *rv::Dec::parse(price);
    });
}

struct Stored {
    std::string text, vat, unit;
    int overrides = -1;
    bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Stored& s) {
    return o << s.text << "|" << s.vat << "|" << s.unit << "|" << s.overrides;
}

// The stored line of that number; text "-" when there is none.
Stored stored(long nr) {
    rvint::TableUse use{VAREKART};
    VAREKART.clearRecord();
    VAR.VARENR = nr;
    if (VAREKART.get(VAREKART_Fields::KEY_VARENR) != 0) return {"-", "", "", -1};
    return {VAR.VARENAVN.clip(), VAR.MVAKODE.clip(), VAR.BENEVN.clip(), VAR.OVERSTYR};
}

// A pop-up menu as its text: "-" a separator, "~" a disabled item.
std::string popupText(const std::vector<rv::ui::PopupItem>& items) {
    std::string text;
    for (const auto& i : items) text += (text.empty() ? "" : "|") + (i.separator ? "-" : (i.enabled ? "" : "~") + i.text);
    return text;
}

class TextLines : public AuxiliariesTest {
protected:
    TextLines() {
        for (long nr : {5L, 80L, 120L}) addLine(nr, "Linje " + std::to_string(nr), std::to_string(nr * 10).c_str());
    }
    // The list with the caller's number in the buffer; what it left: the number and price.
    Robot::WindowRef selection(int request, long start) {
        r.start([=, this] {
            VAREKART.clearRecord();
            VAR.VARENR = start;
            GlobalRequest = request;
            SELECT_VARE();
            response = GlobalResponse;
            chosen = rv::Dec(VAR.VARENR).toInt();
            price = rv::Dec(VAR.PRIS).toInt();
        });
        return r.window("Velg tekstlinje");
    }
    // The form over line `nr` (0: a cleared buffer) with the request.
    Robot::WindowRef form(int request, long nr, const std::string& title) {
        r.start([=, this] {
            rvint::TableUse use{VAREKART};
            VAREKART.clearRecord();
            if (nr) {
                VAR.VARENR = nr;
                VAREKART.get(VAREKART_Fields::KEY_VARENR);
            }
            GlobalRequest = request;
            UPDVARE();
            response = GlobalResponse;
        });
        return r.window(title);
    }
    std::atomic<int64_t> chosen{-1}, price{-1};
};

// To choose, the list opens at the first line at or above the caller's number (the last one when
// none lies above), and Velg, the default button, leaves the chosen line whole in the buffer.
TEST_F(TextLines, ToChooseTheListOpensAtTheCallersNumberAndVelgLeavesTheLine) {
    const struct {
        long start;
        const char* selected;
    } cases[] = {{0, "5"}, {77, "80"}, {80, "80"}, {500, "120"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto w = selection(4, c.start);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(selected(w), c.selected);
        w.pressDefault();
        r.settle();
        EXPECT_EQ(response, 1);
        EXPECT_EQ(std::to_string(chosen.load()), c.selected);
        EXPECT_EQ(price, chosen * 10) << "the line whole";
    }
    auto w = selection(4, 80);
    ASSERT_TRUE(w.ok());
    w.close();
    r.settle();
    EXPECT_EQ(response, 2);
}

// A digit typed on the list goes to the first line at or above its value (any other character
// counts 0), or to the next line beginning with it from one that does; the thumb stands on 100
// numbers from the lowest to the highest, not on the count of lines.
TEST_F(TextLines, TheLocatorTakesADigitAsANumberAndTheThumbStepsOverNumbers) {
    addLine(1000, "Linje 1000");
    auto w = selection(4, 0);
    ASSERT_TRUE(w.ok());
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.key(list, '8');
    EXPECT_EQ(selected(w), "80");
    w.key(list, 'x');
    EXPECT_EQ(selected(w), "5");
    w.chooseRow(list, 3);  // 120
    for (const char* next : {"1000", "1000"}) {  // the last line beginning with 1 stays
        w.key(list, '1');
        EXPECT_EQ(selected(w), next);
    }
    w.scroll(list, EventKind::ScrollDrag, 50);
    EXPECT_EQ(selected(w), "1000") << "half-way from 5 to 1000 lies above 120";
    w.scroll(list, EventKind::ScrollDrag, 1);
    EXPECT_EQ(selected(w), "5");
    w.close();
    r.settle();
}

// Outside the choice Velg is hidden and a double click opens the line; Ny, Åpne and Slett call the
// form with their requests, its titles telling which.
TEST_F(TextLines, WithoutTheChoiceTheListKeepsTheLinesThroughTheForm) {
    auto w = selection(0, 0);
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.visible("&Velg"));
    w.key(w.findKind(ControlKind::List), key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    EXPECT_EQ(popupText(menu.items()), "&Ny|Å&pne|&Slett|-|~&Velg") << "Velg only to choose";
    menu.answer(0);
    w.key(w.findKind(ControlKind::List), key::DoubleClick);
    auto f = r.window("Post blir endret");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Tekstlinjenr:")), "5");
    f.press("Avbryt");
    r.settle();
    w.press("&Ny");
    f = r.window("Post blir lagt til");
    ASSERT_TRUE(f.ok());
    f.type("Tekstlinjenr:", "60").type("Tekst:", "Ny linje").press("OK");
    r.settle();
    EXPECT_EQ(selected(w), "60") << "the saved line selected";
    EXPECT_EQ(stored(60).text, "Ny linje");
    w.close();
    r.settle();
}

// The form: a new line is given its number, a VAT choice stored as the radio's own text and three
// characters of unit; the box is the account override; an existing line keeps its number; view
// shows it; closing with changes does not ask.
TEST_F(TextLines, TheFormTakesTheNumberOnlyOnInsertAndStoresTheRadiosText) {
    auto f = form(1, 0, "Post blir lagt til");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(focused(f), f.find("Tekstlinjenr:"));
    EXPECT_NE(f.find("Mulig å overstyre kontonummer"), nullptr);
    f.type("Tekstlinjenr:", "200").type("Tekst:", "Reise").type("Benevnelse:", "kmxx");
    EXPECT_EQ(f.shown("Benevnelse:"), "kmx") << "three characters";
    f.choose("Ja").tick("Mulig å overstyre kontonummer", true).press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(stored(200), (Stored{"Reise", "Ja", "kmx", 1}));

    f = form(1, 0, "Post blir lagt til");
    f.type("Tekstlinjenr:", "201").press("OK");  // nothing but the number: no VAT choice
    r.settle();
    EXPECT_EQ(stored(201), (Stored{"", "", "", 0}));

    f = form(2, 200, "Post blir endret");
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(f.enabled("Tekstlinjenr:"));
    EXPECT_EQ(focused(f), f.find("Tekst:"));
    f.choose("Nei").press("OK");
    r.settle();
    EXPECT_EQ(stored(200), (Stored{"Reise", "Nei", "kmx", 1}));

    f = form(6, 200, "View Record");
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(f.enabled("Tekstlinjenr:"));
    f.close();
    r.settle();

    f = form(2, 200, "Post blir endret");
    f.type("Tekst:", "Endret");
    f.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "no save question";
    EXPECT_EQ(response, 2);
    EXPECT_EQ(stored(200).text, "Reise");
}

// A number in use is refused (message 24), the form open with the focus on the number.
TEST_F(TextLines, ANewLineWithANumberInUseIsRefused) {
    auto f = form(1, 0, "Post blir lagt til");
    ASSERT_TRUE(f.ok());
    f.type("Tekstlinjenr:", "80").type("Tekst:", "Dobbel").press("OK");
    EXPECT_EQ(told(), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:VAR:KEY_VARENR"}}));
    ASSERT_TRUE(r.window("Post blir lagt til").ok());
    EXPECT_EQ(focused(f), f.find("Tekstlinjenr:"));
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(stored(80).text, "Linje 80");
}

// A line that an on-account type names stays (the reference message naming AkntoTyp); one that
// nothing names goes.
TEST_F(TextLines, TheDeleteIsRefusedWhileAnOnAccountTypeNamesTheLine) {
    addRow(AkntoTyp, [] {
        AKN.TYPENR = 1;
        AKN.VARENR = 80;
    });
    for (long nr : {80L, 120L}) {
        SCOPED_TRACE(nr);
        r.start([=, this] {
            rvint::TableUse use{VAREKART};
            VAR.VARENR = nr;
            VAREKART.get(VAREKART_Fields::KEY_VARENR);
            GlobalRequest = 3;
            UPDVARE();
            response = GlobalResponse;
        });
        std::vector<Told> shown = answer(r, {button::Ok});
        if (nr == 80) {
            for (const Told& t : answer(r, {button::Ok, button::No})) shown.push_back(t);
            EXPECT_EQ(shown.at(1).text, "Denne posten har en referanse fra filen AkntoTyp.  Denne posten kan ikke slettes så "
                                        "lenge denne referansen finnes.");
            EXPECT_EQ(shown.at(2).caption, "Feil ved oppdatering");
        }
        r.settle();
        EXPECT_EQ(shown.at(0).caption, "Bekreft sletting");
        EXPECT_EQ(response, nr == 80 ? 2 : 1);
        EXPECT_EQ(stored(nr).text, nr == 80 ? "Linje 80" : "-");
    }
}

}  // namespace
}  // namespace rvauxiliaries::testing
