// The turnover journal: the window's format rule, the queue (the links of numbered contracts by
// number and item), the printed groups (header, items in item-id order with their group and
// cadastral lines, the note), a landscape PDF read back, and the cadastral text as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "items/tests/contracts_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/metrics.h"
#include "runtime/report/tests/printed.h"

namespace rvitems::testing {
namespace {

using rv::report::testing::Printed;

// Checks the turnover journal at three depths: the queue behind it, the printed lines and the
// positions on the page. The fixture builds one contract that must print, with three items, and
// two that must not, and the tests then drive the report window through the robot. Printed
// captures what the window prints, so a test has to call print before it reads the document, its
// lines or the PDF text. The cadastral text is tested apart from the fixture, straight from the
// record buffers.
class Turnover : public ::testing::Test {
protected:
    void SetUp() override {
        office.mainGroup(ITHGRP, 10, "Eiendom");
        office.subGroup(ITUGRP, 101, 10, 1, "Leilighet");
        // Item 1 alone gets groups here; they must come out as "N-1 - Eiendom, Leilighet".
        office.change(ITEMS, ITEMS_Fields::IDKey, [] { ITM.ID = 1; }, [] {
            ITM.ITH_NR = 10;
            ITM.ITU_NR = 1;
        });
        // The property row has the same id as its item. Municipality 301 has three digits, so the
        // printed "0301" also proves the padding.
        office.add(ITEDOM, [] {
            ITE.ID = 1;
            ITE.GNR = 12;
            ITE.BNR = 3;
            ITE.KOMNR = 301;
        });
        office.contract(1, 7, 1003, 503, 502, kDay, "Overtakelse 1. mai");
        office.change(ITKON, ITKON_Fields::IDKey, [] { ITK.ID = 1; }, [] { ITK.BELOP = rv::Dec(3450000); });
        office.contract(2, 0);  // unnumbered
        office.contract(3, 8);  // without links
        // The arguments are link, contract and item. Contract 1 gets its items as 3, 1, 2, and by
        // link id as 1, 3, 2, so neither order gives the expected 1, 2, 3 without sorting. Link 70
        // belongs to the unnumbered contract and has to drop out.
        office.link(50, 1, 3);
        office.link(40, 1, 1);
        office.link(60, 1, 2);
        office.link(70, 2, 1);
    }
    Robot::WindowRef open() {
        r.start(RAPITKONWIN);
        auto w = r.window("Rapport Kontrakter");
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    ContractsOffice office;
    Printed printed;
    Robot r;
};

TEST_F(Turnover, TheWindowAsksForAFormatAndTheQueueHoldsNumberedContractsLinks) {
    auto w = open();
    // No format has been chosen yet, so OK must answer with the message and leave the window open.
    w.press("&OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), "Rapportformat må velges");
    m.answer(button::Ok);
    r.settle();
    // The queue as the window's run builds it, by number then item.
    std::vector<TurnoverRow> queue;
    // The report window keeps its own state, so this separate run works on the state of its own
    // thread and has to set the format itself; without format 1 the queue stays unsorted. The rows
    // are copied out because that state is not the test's own.
    r.start([&] {
        turnoverState().format = 1;
        CREATEITMRAPQ();
        queue = turnoverState().queue;
    });
    r.settle();
    V rows;
    for (const TurnoverRow& q : queue) rows.push_back(std::to_string(q.number) + ":" + q.item.toString());
    EXPECT_EQ(rows, (V{"7:1", "7:2", "7:3"}));
    w.close();
    r.settle();
}

TEST_F(Turnover, OneGroupPerContractWithItsItemsInIdOrderThenTheNote) {
    auto w = open();
    // Row 1 of the drop list is the journal, which sets the format that OK requires.
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.press("&OK");
    ASSERT_TRUE(printed.print(r));
    ASSERT_EQ(printed.document().orientation, rv::report::Orientation::Landscape);
    const V lines = printed.lines();
    // Gives the index of the first line that contains the text, or -1 when none does.
    auto at = [&](const std::string& text) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    };
    EXPECT_GE(at("Omsetningsjournal"), 0);
    // "Leilighet" also stands in the group line, but the first match still lies within item 1's
    // block. As group is checked to be at least 0, the rising comparisons below also prove that
    // the later texts were found, since a missing one would be -1.
    const int group = at("Kjøper Hansen"), first = at("Leilighet"), second = at("Garasje"), third = at("Bod"),
              note = at("Overtakelse 1. mai");
    EXPECT_GE(group, 0);
    EXPECT_LT(group, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, note);
    EXPECT_GE(at("N-1 - Eiendom, Leilighet"), 0);
    EXPECT_GE(at("Gnr. 12, bnr. 3 i Oslo kommune (0301)"), 0);
    // The seller stands in the contract's header, so the number of lines with the name is the
    // number of printed groups.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Selger Olsen") != std::string::npos; }), 1)
        << "one group: contract 2 is unnumbered, contract 3 has no links";
    const std::string pdf = printed.pdfText();
    // The amount and the dates as a Norwegian reads them.
    const std::string contractDate = "09.01.2020", today = rv::format(rv::Dec(rv::today()), "@d17");
    for (const std::string& text : {std::string("Omsetningsjournal"), std::string("Kontraktsnr."), std::string("Selger/utleier"),
                                    std::string("Leilighet"), std::string("Gnr. 12, bnr. 3 i Oslo kommune (0301)"),
                                    std::string("Overtakelse 1. mai"), std::string("Side 1"), std::string("3.450.000,00"), contractDate,
                                    "Dato: " + today})
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
    // Guards against the same amount appearing with English separators as well.
    EXPECT_EQ(pdf.find("3,450,000.00"), std::string::npos);
    w.close();
    r.settle();
}

// A property's cadastral line lies inside its item's block: it ends above the next item's name.
TEST_F(Turnover, TheCadastralLineEndsAboveTheNextItemsName) {
    auto w = open();
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.press("&OK");
    ASSERT_TRUE(printed.print(r));
    const rv::report::Page& page = printed.document().pages.at(0);
    auto starting = [&](const std::string& text) -> const rv::report::Item* {
        // rfind with start 0 can match only at the beginning, so this is a prefix test and passes
        // over texts that merely contain the words.
        for (const rv::report::Item& i : page.items)
            if (i.kind == rv::report::Item::Kind::Text && i.text.rfind(text, 0) == 0) return &i;
        return nullptr;
    };
    const rv::report::Item* cadastre = starting("Gnr. 12, bnr. 3");
    const rv::report::Item* next = starting("Garasje");
    ASSERT_NE(cadastre, nullptr);
    ASSERT_NE(next, nullptr);
    // The bottom of the line is its top plus the line height of its font. Equality is allowed, as
    // the next block may begin exactly where this one ends.
    EXPECT_LE(cadastre->rect.y + rv::report::detail::lineHeight(cadastre->font), next->rect.y)
        << "cadastral line at " << cadastre->rect.y << ", the next name at " << next->rect.y;
    w.close();
    r.settle();
}

// No office is needed, because the text is built from the ITE and KOM buffers alone. The cases
// cover the optional parts: a zero fnr or snr is left out, a missing gnr leaves just the
// municipality, and an empty name keeps the blanks on both sides of it.
TEST(TurnoverText, TheCadastralText) {
    const struct {
        long gnr, bnr, fnr, snr, municipality;
        const char* name;
        const char* text;
    } cases[] = {{12, 3, 0, 0, 301, "Oslo", "Gnr. 12, bnr. 3 i Oslo kommune (0301)"},
                 {12, 3, 4, 5, 0, "", "Gnr. 12, bnr. 3, fnr. 4, snr. 5"},
                 {0, 0, 0, 0, 4601, "Bergen", "i Bergen kommune (4601)"},
                 {0, 0, 0, 0, 301, "", "i  kommune (0301)"},
                 {0, 0, 0, 0, 0, "", ""}};
    for (const auto& c : cases) {
        // Both buffers are cleared so that nothing from the case before remains.
        ITEDOM.table().clearRecord();
        Kommune.table().clearRecord();
        ITE.GNR = c.gnr;
        ITE.BNR = c.bnr;
        ITE.FNR = c.fnr;
        ITE.SNR = c.snr;
        ITE.KOMNR = c.municipality;
        KOM.NAVN = c.name;
        EXPECT_EQ(cadastralText(), c.text);
    }
}

}  // namespace
}  // namespace rvitems::testing
