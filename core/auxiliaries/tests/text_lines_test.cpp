// The selection of an invoice text line: where it opens, what Velg leaves in the buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvauxiliaries::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace key = rv::ui::key;

// The data folder with the text lines 5, 80 and 120.
class TextLines {
public:
    TextLines() {
        rvint::TableUse use{VAREKART};
        for (long nr : {5L, 80L, 120L}) {
            VAREKART.table().clearRecord();
            VAR.VARENR = nr;
            VAR.VARENAVN = "Linje " + std::to_string(nr);
            VAR.PRIS = nr * 10;
            EXPECT_EQ(VAREKART.table().add(), 0);
        }
    }

private:
    rv::storage::testing::DataFolder folder_;
};

struct Answer {
    std::atomic<int> response{-1};
    std::atomic<long> chosen{-1};
    std::atomic<long> price{-1};
};

void startSelection(Robot& r, Answer& a, int request, long start) {
    r.start([&a, request, start] {
        VAREKART.table().clearRecord();
        VAR.VARENR = start;
        GlobalRequest = request;
        SELECT_VARE();
        a.response = GlobalResponse;
        a.chosen = static_cast<long>(rv::Dec(VAR.VARENR).toInt());
        a.price = static_cast<long>(rv::Dec(VAR.PRIS).toInt());
    });
}

std::string selectedNumber(const Robot::WindowRef& w) {
    auto* list = static_cast<rv::ui::List*>(w.findKind(ControlKind::List));
    rv::RuntimeLock::Hold gui;
    const int s = list->selected();
    if (s < 1 || s > static_cast<int>(list->rows().size())) return {};
    std::string cell = list->rows()[s - 1].cells[0];
    cell.erase(0, cell.find_first_not_of(' '));
    return cell;
}

// To choose, the list opens at the first line at or above the caller's number (the last one when
// none lies above), and Velg, the default button, leaves the chosen line whole in the buffer.
TEST(TextLines, ToChooseTheListOpensAtTheCallersNumberAndVelgLeavesTheLine) {
    TextLines lines;
    Robot r;
    const struct {
        long start;
        const char* selected;
    } cases[] = {{0, "5"}, {77, "80"}, {80, "80"}, {500, "120"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Answer a;
        startSelection(r, a, 4, c.start);
        auto w = r.window("Velg tekstlinje");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(selectedNumber(w), c.selected);
        w.pressDefault();
        r.settle();
        EXPECT_EQ(a.response, 1);
        EXPECT_EQ(std::to_string(a.chosen.load()), c.selected);
        EXPECT_EQ(a.price, a.chosen * 10) << "the line whole";
    }
    Answer a;
    startSelection(r, a, 4, 80);
    auto w = r.window("Velg tekstlinje");
    ASSERT_TRUE(w.ok());
    w.key(w.findKind(ControlKind::List), '1');  // the first line at or above 1
    EXPECT_EQ(selectedNumber(w), "5");
    w.close();
    r.settle();
    EXPECT_NE(a.response, 1);

    startSelection(r, a, 0, 0);
    w = r.window("Velg tekstlinje");
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.visible("Velg")) << "only to choose";
    w.close();
}

}  // namespace
}  // namespace rvauxiliaries::testing
