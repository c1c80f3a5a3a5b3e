#pragma once
// Reports as the tests read them: run from their window to the print preview and printed there to
// a recording print service; each page's texts as lines (the texts of one height, left to right,
// trimmed, blank ones left out), and the document as a PDF read back with pdftotext.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/tests/page_rows.h"
#include "runtime/ui/headless.h"

namespace rv::report::testing {

class Printed {
public:
    Printed() {
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer_);
    }
    ~Printed() { rv::report::setPrintService(nullptr); }

    // After the window's OK: the run to its preview and "Skriv ut" there; false when no report came.
    bool print(rv::ui::Robot& r) {
        const size_t before = printer_.jobs().size();
        auto progress = r.window("Genererer rapport", std::chrono::milliseconds(300));
        if (!progress.ok()) return false;
        r.advanceClock(100000);
        auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(1000));
        if (!preview.ok()) return false;
        preview.press("Skriv ut");
        r.settle();
        return printer_.jobs().size() > before;
    }
    const rv::report::Document& document() const {
        static rv::report::Document none;
        jobs_ = printer_.jobs();
        return jobs_.empty() ? none : jobs_.back().document;
    }
    // The lines of every page between `top` and `bottom` (thousandths of an inch), in order.
    std::vector<std::string> lines(int top = 0, int bottom = 1 << 30) const { return rv::report::testing::pageRows(document(), top, bottom); }
    // The document as a PDF, as `pdftotext -layout` reads it.
    std::string pdfText() const {
        const auto pdf = std::filesystem::temp_directory_path() / ("rv-report-" + std::to_string(::getpid()) + ".pdf");
        EXPECT_TRUE(rv::report::writePdf(document(), pdf.string()));
        std::string out;
        if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -").c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            EXPECT_EQ(pclose(p), 0);
        }
        std::filesystem::remove(pdf);
        return out;
    }
    size_t jobs() const { return printer_.jobs().size(); }

private:
    rv::report::RecordingPrintService printer_;
    mutable std::vector<rv::report::RecordingPrintService::Job> jobs_;
};

}  // namespace rv::report::testing
