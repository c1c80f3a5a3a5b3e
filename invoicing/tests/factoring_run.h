#pragma once
// The factoring file's export run as the user runs it, for the tests that read the file it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "invoicing/factoring/factoring_file.h"
#include "runtime/base/dates.h"
#include "runtime/ui/headless.h"

namespace rvfakt::testing {

// Runs the export of FACTORING on 17.12.2026 with the preview of its report closed ("preview" among
// the texts); the messages shown, each answered OK but the overwrite question (No).
inline std::vector<std::string> runExport() {
    rv::FixedNow now(rv::makeDate(17, 12, 2026), rv::makeClock(9, 41));
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        DANN_FACTFIL();
        ended = true;
    });
    std::vector<std::string> shown;
    while (!ended) {
        r.settle();
        if (r.messagePending()) {
            auto m = r.nextMessage();
            shown.push_back(m.text());
            m.answer(m.text().find("finnes fra før") != std::string::npos ? rv::ui::button::No : rv::ui::button::Ok);
            continue;
        }
        const auto open = r.openWindows();
        if (std::find(open.begin(), open.end(), "Forhåndsvisning") != open.end()) {
            shown.push_back("preview");
            r.window("Forhåndsvisning").close();
        }
    }
    r.settle();
    EXPECT_TRUE(ended);
    return shown;
}

}  // namespace rvfakt::testing
