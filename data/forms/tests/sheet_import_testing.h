#pragma once
// What the tests of the spreadsheet imports share: a workbook written by libxlsxwriter (a writer
// of its own, not our reader) from a list of cells, and OK's checks walked in their order.
// The test links PkgConfig::XLSXWRITER.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvforms::testing {

struct SheetCell {
    int row, column;  // 0-based, as libxlsxwriter counts
    std::variant<std::string, double> value;
};

// The workbook `file` with one sheet holding the cells; the file's name.
inline std::string writeWorkbook(const std::string& file, const std::vector<SheetCell>& cells) {
    lxw_workbook* wb = workbook_new(file.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (const SheetCell& c : cells) {
        const auto row = static_cast<lxw_row_t>(c.row);
        const auto column = static_cast<lxw_col_t>(c.column);
        if (const auto* text = std::get_if<std::string>(&c.value)) worksheet_write_string(ws, row, column, text->c_str(), nullptr);
        else worksheet_write_number(ws, row, column, std::get<double>(c.value), nullptr);
    }
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return file;
}

// One step of OK's checks: the entry typed first (none: nullptr), then, when `told` is given, OK
// pressed and that text expected in "MELDING" with the window `title` still open.
struct CheckStep {
    const char *label, *value, *told;
};
inline void expectChecks(rv::ui::Robot& r, rv::ui::Robot::WindowRef& w, const char* title, std::initializer_list<CheckStep> steps) {
    for (const CheckStep& s : steps) {
        if (s.label) w.type(s.label, s.value);
        if (!s.told) continue;
        w.press("OK");
        const auto told = rv::ui::testing::answer(r, {rv::ui::button::Ok});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], (rv::ui::testing::Told{"MELDING", s.told}));
        ASSERT_TRUE(r.window(title).ok());
    }
}

}  // namespace rvforms::testing
