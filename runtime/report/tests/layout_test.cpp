/*
 * Checks page layout by running reports and reading back the items placed: their texts, rectangles
 * and fonts. A test fills the variables its controls are bound to, prints a detail for each
 * record, ends the report and only then looks at the document, since the last footers are placed
 * by end(). The larger cases use the shared sales sample, the others a small report with five
 * lines a page or one built on the spot. Item order matters throughout: page header, then the
 * flow, then the page footer.
 */
#include "runtime/report/report.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/base/picture.h"
#include "runtime/report/metrics.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/tests/sample_report.h"

namespace rv::report {
namespace {

using samples::SaleRow;
using samples::SalesReport;

// A failed assertion in SetUp keeps the test body from running, so no test lays out text without
// the Qt application.
class Layout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureQtApplication()); }
};

// The sales report's detail area and its columns on the page.
constexpr int kAreaTop = 1500, kAreaBottom = 10500, kAmountX = 500 + 5768;

// Goes by an item's top edge alone, the bottom excluded, so the page footer's items at 10800 do
// not count as flow.
bool inArea(const Item& i) { return i.rect.y >= kAreaTop && i.rect.y < kAreaBottom; }

// Drops the blanks a picture pads numbers with on the left; a text of blanks only becomes empty,
// because erasing up to npos takes it all.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

std::string money(const Dec& d) { return trimmed(format(d, "@n-12.2")); }

// Two regions of three customers with 15 lines each make 90 details, enough for at least three
// pages. The checks inside the page loop gather sums and footers as they go, and the expected
// values after it are worked out from the sample's rule: line n of customer c in a region has the
// amount n + c / 100.
TEST_F(Layout, TwoGroupLevelsFlowOverPagesWithTotalsAndPageNumbers) {
    SalesReport s;
    const auto rows = samples::saleRows(2, 3, 15);
    for (const SaleRow& row : rows) s.print(row);
    s.report.end();
    const Document& doc = s.report.document();
    ASSERT_GE(doc.pages.size(), 3u);

    // Carried from page to page without a reset, as the report's own total is.
    Dec runningTotal;
    std::vector<std::string> footers;  // "name|count|sum" of each customer footer, in order
    for (const Page& page : doc.pages) {
        SCOPED_TRACE("page " + std::to_string(page.number));
        ASSERT_NE(page.findText("Salg per kunde"), nullptr);
        const Item* number = page.findText("Side " + std::to_string(page.number));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->font.size, 8);
        EXPECT_EQ(number->rect.y, 10800);

        const Item* lastFlow = nullptr;
        for (size_t i = 0; i < page.items.size(); ++i) {
            const Item& item = page.items[i];
            if (!inArea(item)) continue;
            EXPECT_LE(item.rect.y + item.rect.height, kAreaBottom) << item.text;
            lastFlow = &item;
            if (item.kind != Item::Kind::Text) continue;
            // Only plain items in the amount column are added; bold ones there are passed over so
            // that sums do not count twice.
            if (item.rect.x == kAmountX && !item.font.bold) runningTotal += *Dec::parse(trimmed(item.text));
            // Relies on the footer's controls being placed in a fixed order right after its label:
            // name, count, sum.
            if (item.text == "Sum") footers.push_back(page.items[i + 1].text + "|" + trimmed(page.items[i + 2].text) + "|" +
                                                      trimmed(page.items[i + 3].text));
        }
        // A customer's header is never left alone at the foot of a page.
        ASSERT_NE(lastFlow, nullptr);
        // Compares with the x of a customer header's item on the page, 1250; the last item in the
        // area must not stand there.
        EXPECT_NE(lastFlow->rect.x, 500 + 750) << "ends with a customer header: " << lastFlow->text;
        // The page footer carries the total of the details on this page and the ones before.
        const Item* transport = nullptr;
        // Found by position, as its text is the very value under test: the amount column at the
        // height of the page footer.
        for (const Item& item : page.items)
            if (item.rect.y == 10800 && item.rect.x == kAmountX) transport = &item;
        ASSERT_NE(transport, nullptr);
        EXPECT_EQ(trimmed(transport->text), money(runningTotal));
    }

    // Each customer's footer shows that customer's name (the buffers held the next one's when the
    // break was seen), its 15 lines and their sum: 1 + ... + 15 plus 15 times customer / 100.
    std::vector<std::string> expected;
    // Customer 1 of region 1 gives "Kunde 101 AS|15|" and 120.15, customer 3 of region 2 "Kunde
    // 203 AS|15|" and 120.45.
    for (int region = 1; region <= 2; ++region)
        for (int c = 1; c <= 3; ++c)
            expected.push_back("Kunde " + std::to_string(region * 100 + c) + " AS|15|" + money(Dec(120) + Dec::fromUnits(15 * c, 2)));
    EXPECT_EQ(footers, expected);

    const Page& last = doc.pages.back();
    EXPECT_NE(last.findText("Totalt"), nullptr);
    std::vector<std::string> lastTexts;
    for (const std::string& t : last.texts()) lastTexts.push_back(trimmed(t));
    auto has = [&](const std::string& t) { return std::find(lastTexts.begin(), lastTexts.end(), t) != lastTexts.end(); };
    // Three customers make 360 + 0.15 + 0.30 + 0.45 = 360.90; two regions 721.80, and over 90
    // details an average of 8.02.
    EXPECT_TRUE(has(money(Dec::parse("360.90").value()))) << "the region Vestlandet";
    EXPECT_TRUE(has(money(Dec::parse("721.80").value())));               // the report's sum
    EXPECT_TRUE(has(money(Dec::parse("721.80").value() / Dec(90))));     // and average
}

// One page with every text in order, so a header, detail or footer that took its values from the
// wrong record shows at once. The three texts of the page header and the two of the page footer
// are cut off first.
TEST_F(Layout, HeadersAndDetailsTakeTheValuesOfTheirOwnRecord) {
    SalesReport s;
    for (const SaleRow& row : samples::saleRows(1, 2, 2)) s.print(row);
    s.report.end();
    ASSERT_EQ(s.report.document().pages.size(), 1u);
    std::vector<std::string> texts;
    for (const std::string& t : s.report.document().pages[0].texts()) texts.push_back(trimmed(t));
    // Page header, then the flow: region, customer, lines, customer footer, ..., region footer, end.
    const std::vector<std::string> flow(texts.begin() + 3, texts.end() - 2);
    // Customer 101 sums 1.01 + 2.01 = 3.02 and 102 sums 1.02 + 2.02 = 3.04; together 6.06, and
    // 6.06 / 4 = 1.515 on average, rounded by the picture. The footer of 101 must name 101
    // although 102 is in the buffers by then.
    const std::vector<std::string> expected = {
        "Østlandet",
        "101", "Kunde 101 AS", "Linje 1 for 101", money(Dec::parse("1.01").value()), "Linje 2 for 101", money(Dec::parse("2.01").value()),
        "Sum", "Kunde 101 AS", "2", money(Dec::parse("3.02").value()),
        "102", "Kunde 102 AS", "Linje 1 for 102", money(Dec::parse("1.02").value()), "Linje 2 for 102", money(Dec::parse("2.02").value()),
        "Sum", "Kunde 102 AS", "2", money(Dec::parse("3.04").value()),
        "Østlandet", money(Dec::parse("6.06").value()),
        "Totalt", money(Dec::parse("1.515").value()), money(Dec::parse("6.06").value()),
    };
    EXPECT_EQ(flow, expected);
}

// A small report: one group, two kinds of detail, fixed heights.
struct Small {
    String<10> key;
    String<40> text;
    Long amount;
    Report report{kA4};
    Group& group;
    Band& line;
    Band& note;
    // Members are set up in the order they are declared, so the report must stand before the group
    // and bands taken from it. The variables stand before the report and so outlive the controls
    // bound to them.
    explicit Small(bool pageBefore = false) : group(report.group(key)), line(report.detail(200)), note(report.detail(300)) {
        report.area({500, 1000, 7000, 1000});  // five lines a page
        group.pageBefore(pageBefore);
        line.field(text, "@s40", {0, 0, 4000, 200});
        line.field(amount, "@n6", {5000, 0, 1000, 200}).right();
        note.field(text, "@s40", {200, 50, 4000, 200}).italic();
    }
    // The variables must hold the whole record before the print, which notices a break by the new
    // key and reads the fields.
    void print(const char* k, const char* t, int a = 0, bool asNote = false) {
        key = k;
        text = t;
        amount = a;
        report.print(asNote ? note : line);
    }
};

// Each detail shows the values its record has: the same again, another, and through a picture
// changed between two details; a text beyond ASCII, and one cut to its picture's width.
TEST_F(Layout, EachDetailShowsItsOwnValuesAlsoWhereTheyRepeat) {
    Small s;
    s.report.area({500, 1000, 7000, 2000});  // ten lines a page
    // Controls are listed in the order they were added to the band: the text, then the amount.
    Control& text = *s.line.controls()[0];
    Control& amount = *s.line.controls()[1];
    s.print("A", "Samme", 5);
    s.print("A", "Samme", 5);
    s.print("A", "Annen", -7);
    // The value stays at -7 over the change, so text kept from the old picture would still show "
    // -7" where "   -7.00" is expected.
    amount.setPicture("@n-8.2");
    s.print("A", "Annen", -7);
    s.print("A", "Samme", 5);
    s.print("A", "Blåbær", 5);
    s.print("A", "Blåbær", 5);
    // The width counts characters, not bytes: "Blåbær" gives "Blåb" although å takes two bytes in
    // UTF-8. "Ab  cd" is cut to "Ab" and two blanks, and the blanks at the end are dropped.
    text.setPicture("@s4");
    s.print("A", "Blåbær", 5);
    s.print("A", "Ab  cd", 5);
    s.print("A", "Blåbær", 5);
    s.report.end();
    const auto& pages = s.report.document().pages;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].texts(), (std::vector<std::string>{"Samme", "     5", "Samme", "     5", "Annen", "    -7", "Annen", "   -7.00",
                                                          "Samme", "    5.00", "Blåbær", "    5.00", "Blåbær", "    5.00",
                                                          "Blåb", "    5.00", "Ab", "    5.00", "Blåb", "    5.00"}));
}

TEST_F(Layout, AGroupMayStartEachBreakOnANewPage) {
    Small s(true);
    s.print("A", "a1");
    s.print("A", "a2");
    s.print("B", "b1");
    s.print("C", "c1");
    s.report.end();
    const auto& pages = s.report.document().pages;
    // Three pages for three groups: the first group must not leave an empty page before it.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].texts(), (std::vector<std::string>{"a1", "     0", "a2", "     0"}));
    EXPECT_EQ(pages[1].texts().front(), "b1");
    EXPECT_EQ(pages[2].texts().front(), "c1");
    // With no group header the first detail of the new page stands right at the top of the area.
    EXPECT_EQ(pages[1].items.front().rect.y, 1000);
}

// A header asked at each break whether to print: a break it answers no to prints no header and
// takes no room, the details follow at once.
TEST_F(Layout, AGroupHeaderPrintsOnlyWhereItIsWanted) {
    // The key goes from blank to "A" and back, so there is a break on each side of the one header
    // that prints. Going back to blank is a break like the others, only without a header.
    Small s;
    s.group.header(200).computed([&] { return "Gruppe " + s.key.clip(); }, {0, 0, 2000, 200});
    s.group.headerWhen([&] { return !s.key.blank(); });
    s.print("", "x1");
    s.print("A", "a1");
    s.print("", "x2");
    s.report.end();
    const Page& page = s.report.document().pages.at(0);
    EXPECT_EQ(page.texts(), (std::vector<std::string>{"x1", "     0", "Gruppe A", "a1", "     0", "x2", "     0"}));
    EXPECT_EQ(page.findText("x1")->rect.y, 1000);
    // Below x1 (200) and the header (200); x2 follows after another 200 for a1, with no gap for a
    // header.
    EXPECT_EQ(page.findText("a1")->rect.y, 1000 + 200 + 200);
    EXPECT_EQ(page.findText("x2")->rect.y, 1000 + 600);
}

// A group that starts each break on a page numbered 1 again, and a footer at a fixed place at the
// foot of its group's last page (also when the group's lines run over a page).
TEST_F(Layout, PageNumbersStartAgainPerGroupAndAFooterSitsAtTheFootOfItsLastPage) {
    struct Case {
        bool fixedFooter;
        std::vector<int> numbers;        // the printed page numbers
        std::vector<int> footerPages;    // the pages with a footer
    };
    // Both cases expect the same numbers and the same footer pages; only the height of the footer
    // differs.
    for (const Case& c : std::vector<Case>{{false, {1, 2, 1, 1}, {1, 2, 3}}, {true, {1, 2, 1, 1}, {1, 2, 3}}}) {
        SCOPED_TRACE(c.fixedFooter);
        Small s(true);
        s.group.restartPageNumbers();
        s.group.footer(200).computed([&] { return "Sum " + s.key.clip(); }, {0, 0, 2000, 200});
        // The area ends at 2000, so a footer 200 high at 1800 just fits. On A's second page a6
        // ends at 1200, which leaves the footer a gap above it.
        if (c.fixedFooter) s.group.footerAt(1800);
        s.report.pageFooter({500, 2200, 7000, 200}).pageNumber({0, 0, 1000, 200}, "@N_3.0");
        for (const char* t : {"a1", "a2", "a3", "a4", "a5", "a6"}) s.print("A", t);  // five a page: A takes two pages
        s.print("B", "b1");
        s.print("C", "c1");
        s.report.end();
        const auto& pages = s.report.document().pages;
        ASSERT_EQ(pages.size(), 4u);
        std::vector<int> numbers, footers;
        for (size_t p = 0; p < pages.size(); ++p) {
            // The page footer is placed last, so its number is the page's last text; stoi skips
            // the blanks the picture puts before it.
            numbers.push_back(std::stoi(pages[p].texts().back()));
            for (const auto& item : pages[p].items)
                if (item.text.rfind("Sum ", 0) == 0) {
                    footers.push_back(static_cast<int>(p));
                    if (c.fixedFooter) {
                        EXPECT_EQ(item.rect.y, 1800) << item.text;
                    }
                }
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(footers, c.footerPages);
    }
}

TEST_F(Layout, DetailKindsTotalsOnlyOnAKindAndPageOverflow) {
    Small s;
    auto& lines = s.report.count().onlyOn(s.line);
    auto& sum = s.report.sum(s.amount).onlyOn(s.line);
    auto& all = s.report.count();
    auto& end = s.report.reportFooter(200);
    end.total(lines, "", {0, 0, 500, 200});
    end.total(sum, "", {1000, 0, 500, 200});
    end.total(all, "", {2000, 0, 500, 200});
    for (int i = 1; i <= 6; ++i) s.print("A", ("linje " + std::to_string(i)).c_str(), i * 10, i % 3 == 0);
    s.report.end();
    const auto& pages = s.report.document().pages;
    ASSERT_EQ(pages.size(), 2u);
    // 200 + 200 + 350 + 200 = 950 on page 1; the fifth (200) does not fit in 1000.
    EXPECT_EQ(pages[0].texts(), (std::vector<std::string>{"linje 1", "    10", "linje 2", "    20", "linje 3", "linje 4", "    40"}));
    const Item* third = pages[0].findText("linje 3");
    ASSERT_NE(third, nullptr);
    // The area's corner plus the two lines above plus the control's own offset: x 500 + 200, y
    // 1000 + 400 + 50.
    EXPECT_EQ(third->rect, (Rect{700, 1450, 4000, 200}));
    EXPECT_TRUE(third->font.italic);
    EXPECT_EQ(pages[1].texts(), (std::vector<std::string>{"linje 5", "    50", "linje 6", "4", "120", "6"}));
}

TEST_F(Layout, ControlsHiddenWhenTheirBandIsPlacedAreLeftOut) {
    // The footer tells pages that continue from the last one, as an invoice does.
    Small s;
    s.report.form({0, 0, 0, 0}).box({300, 300, 7668, 11093}).color(0x808080).lineWidth(30);
    auto& forts = s.report.pageFooter({500, 10000, 7000, 200}).label("Forts.....", {6000, 0, 1000, 200});
    for (int i = 1; i <= 7; ++i) {
        // Set before the print because the page footer is read when its page ends. Printing record
        // 6 overflows and ends page 1 with the label still shown; record 7 hides it, and end()
        // then places the footer of page 2 without it.
        forts.hide(i == 7);
        s.print("A", "x", i);
    }
    s.report.end();
    const auto& pages = s.report.document().pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].findText("Forts....."), nullptr);
    EXPECT_EQ(pages[1].findText("Forts....."), nullptr);
    for (const Page& p : pages) {  // the form lies under everything else on every page
        const Item& form = p.items.front();
        EXPECT_EQ(form.kind, Item::Kind::Box);
        EXPECT_EQ(form.rect, (Rect{300, 300, 7668, 11093}));
        EXPECT_EQ(form.color, 0x808080);
    }
}

// The first note wraps over several lines and pushes the next detail down; the second and third
// have an empty note, which gives no lines and leaves the band at its set height of 300.
TEST_F(Layout, AMultilineTextWrapsInItsBoxAndTheBandGrowsWithIt) {
    String<200> note;
    Long nr;
    Report r(kA4);
    r.area({500, 1000, 7000, 9000});
    auto& d = r.detail(300);
    d.field(nr, "@n3", {0, 0, 400, 200});
    d.field(note, "@s200", {500, 250, 2000, 2865}).multiline().font("Arial", 8).italic();
    nr = 1;
    note = "Kurset ga en grundig innføring i revisjon av små og mellomstore foretak, med vekt på risiko og dokumentasjon.";
    r.print(d);
    nr = 2;
    note = "";
    r.print(d);
    nr = 3;
    r.print(d);
    r.end();
    const Page& page = r.document().pages.at(0);
    std::vector<const Item*> lines;
    // The area's x of 500 plus the control's 500: only the wrapped lines of the first note stand
    // there.
    for (const Item& i : page.items)
        if (i.rect.x == 1000) lines.push_back(&i);
    ASSERT_GE(lines.size(), 3u);
    const int lh = detail::lineHeight(lines[0]->font);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->rect.y, 1000 + 250 + static_cast<int>(i) * lh);
        EXPECT_LE(lines[i]->rect.width, 2000);
        // Each break takes the place of one blank, so joining the lines with blanks must give back
        // the note unchanged.
        joined += (i ? " " : "") + lines[i]->text;
    }
    EXPECT_EQ(joined, "Kurset ga en grundig innføring i revisjon av små og mellomstore foretak, med vekt på risiko og dokumentasjon.");
    // The second detail starts below the note's last line; the third 300 below the second.
    const Item* second = page.findText("  2");
    const Item* third = page.findText("  3");
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->rect.y, 1000 + 250 + static_cast<int>(lines.size()) * lh);
    EXPECT_EQ(third->rect.y, second->rect.y + 300);
}

// A newline ends a line even where there is room, an empty text gives no line at all, and a word
// wider than the box is broken inside.
TEST_F(Layout, WrappingBreaksAtWordsAndInsideWordsTooLong) {
    const Font f{"Arial", 10};
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Kort", 3000, {"Kort"}},
        {"en to\ntre", 3000, {"en to", "tre"}},
        {"", 3000, {}},
        {"Dokumentasjonskravene", 600, {}},  // checked below: every line fits
    };
    for (const Case& c : cases) {
        auto lines = detail::wrapText(f, c.width, c.text);
        // An empty list of lines asks for the looser check below, except for the empty text, where
        // no lines is the answer itself.
        if (!c.lines.empty() || c.text.empty()) EXPECT_EQ(lines, c.lines) << c.text;
        else {
            EXPECT_GT(lines.size(), 1u);
            std::string joined;
            for (const auto& l : lines) joined += l;
            // Joined without blanks, since the breaks fall inside a word: no letter may be lost or
            // doubled.
            EXPECT_EQ(joined, c.text);
        }
    }
}

TEST_F(Layout, PageNumbersPaperAndFonts) {
    struct Case {
        std::string picture;
        std::string page3;
    } cases[] = {{"", "Side 3"}, {"@N_4.0", "   3"}, {"@pSide <<<#p", format(Dec(3), "@pSide <<<#p")}};
    for (const Case& c : cases) {
        Long n;
        Report r(kLetter, Orientation::Landscape);
        r.font({"Times New Roman", 12, true});
        // As high as one detail, so three records make three pages and the last prints number 3.
        r.area({500, 500, 9000, 400});
        auto& d = r.detail(400);
        d.field(n, "@n3", {0, 0, 500, 200});
        r.pageFooter({500, 7000, 9000, 200}).italic().pageNumber({0, 0, 1000, 200}, c.picture).bold(false).size(8);
        for (int i = 1; i <= 3; ++i) {
            n = i;
            r.print(d);
        }
        r.end();
        const Document& doc = r.document();
        // Landscape swaps the sides of the letter sheet: 11 inches wide and 8.5 high.
        EXPECT_EQ(doc.pageWidth(), 11000);
        EXPECT_EQ(doc.pageHeight(), 8500);
        ASSERT_EQ(doc.pages.size(), 3u);
        const Item* number = doc.pages[2].findText(c.page3);
        ASSERT_NE(number, nullptr) << c.picture;
        // Put together from three levels: the name from the report, italic from the band, size 8
        // and no bold from the control. The detail's field below keeps the report's font whole.
        EXPECT_EQ(number->font, (Font{"Times New Roman", 8, false, true}));
        ASSERT_NE(doc.pages[2].findText("  3"), nullptr);
        EXPECT_EQ(doc.pages[2].findText("  3")->font, (Font{"Times New Roman", 12, true}));
    }
}

// A font changed while the report runs, on the report, a band or a control, shows from the next
// band placed on, in the controls it reaches and no others.
TEST_F(Layout, FontsChangedWhileTheReportRunsShowFromTheNextBand) {
    // The resolved fonts are kept between bands, so each change here must make them be worked out
    // again. Each print places a number and the label "x", one reached by the control's own
    // changes and one not.
    Long n;
    Report r;
    r.font({"Arial", 10});
    auto& d = r.detail(300);
    auto& number = d.field(n, "@n3", {0, 0, 500, 200});
    d.label("x", {1000, 0, 500, 200});
    auto print = [&](int value) {
        n = value;
        r.print(d);
    };
    print(1);
    d.bold();
    print(2);
    number.size(14).italic();
    print(3);
    // Replaces only what lies underneath: the band's bold and the number's size 14 and italic stay
    // on top, so the number becomes Courier New 14 bold italic and the label Courier New 9 bold.
    r.font({"Courier New", 9});
    print(4);
    number.strikeOut();
    print(5);
    r.end();
    const Page& page = r.document().pages.at(0);
    // Finds the nth item with this text, counted from 0; `seen` goes up only on a match. A miss
    // records a failure and returns a default font, so the remaining checks still run.
    auto fontOf = [&](const std::string& text, size_t nth) {
        size_t seen = 0;
        for (const Item& i : page.items)
            if (i.text == text && seen++ == nth) return i.font;
        ADD_FAILURE() << text << " " << nth;
        return Font{};
    };
    Font plain{"Arial", 10}, bold{"Arial", 10, true}, big{"Arial", 14, true, true};
    Font courier{"Courier New", 9, true}, courierBig{"Courier New", 14, true, true}, struck = courierBig;
    struck.strikeOut = true;
    EXPECT_EQ(fontOf("  1", 0), plain);
    EXPECT_EQ(fontOf("x", 0), plain);
    EXPECT_EQ(fontOf("  2", 0), bold);
    EXPECT_EQ(fontOf("x", 1), bold);
    EXPECT_EQ(fontOf("  3", 0), big);
    EXPECT_EQ(fontOf("x", 2), bold);
    EXPECT_EQ(fontOf("  4", 0), courierBig);
    EXPECT_EQ(fontOf("x", 3), courier);
    EXPECT_EQ(fontOf("  5", 0), struck);
    EXPECT_EQ(fontOf("x", 4), courier);
}

}  // namespace
}  // namespace rv::report
