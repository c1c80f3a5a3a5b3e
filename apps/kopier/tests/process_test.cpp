// The built kopier and clonerx as real processes, unattended (Autostart "Ja") and without a display
// or a printer: the export files, the stage log with the autostart stages around the run's, the
// report as a PDF in `dataplass` read back with pdftotext, and the exit code; a folder setting left
// empty fails the run with its reason on standard error and nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "exchange/tests/exchange_office.h"
#include "exchange/ulvaro/ulvaro.h"
#include "mail/programs/tests/program_process.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/report/tests/pdf_text.h"

namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rvframe::testing::addRow;

using rvexchange::testing::readFile;

class Unattended : public ::testing::Test {
protected:
    Unattended() {
        for (const char* f : {"inn", "ut", "data"}) fs::create_directories(office_.path(f));
        setting("fraulva", office_.path("inn"));
        setting("tilulva", office_.path("ut"));
        setting("dataplass", office_.path("data"));
        setting("Autostart", "Ja");
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1001;
            KUN.KUNDENAVN = "Ås Bygg AS";
            KUN.KUNSTATUS = "Vanlig";
            KUN.KUNKATEGORI = "A";
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = rv::Dec(5001);
            OPP.OPPDRKND = 1001;
        });
        addRow(TRAKART, [] {
            TRA.ID = 1;
            TRA.TRAOPPDRAG = rv::Dec(5001);
            TRA.TRAKUNDE = 1001;
            TRA.TRAARBART = 10;
            TRA.TRATIMER = rv::Dec(2);
        });
    }
    void setting(const char* key, const std::string& value) {
        rv::putIni("kopierfra", key, value, rv::joinPath(office_.windowsFolder(), "KOPIER.INI"));
    }
    // The program run without a display or a printer: its exit code; its standard error in `errors`.
    int run(const char* program, std::string& errors) {
        const std::string file = office_.path("errors.txt");
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(v);
        ::setenv("CUPS_SERVER", office_.path("no-cups").c_str(), 1);
        const int code = rvmail::testing::waitProgram(rvmail::testing::startProgram(program, {}, file));
        errors = readFile(file);
        return code;
    }
    std::string data(const char* name) const { return readFile(rv::joinPath(office_.path("data"), name)); }

    rvframe::testing::Office office_;
};

TEST_F(Unattended, KopierRunsOnceAndWritesTheReportAsAPdf) {
    std::string errors;
    EXPECT_EQ(run(KOPIER_PROGRAM, errors), 0) << errors;
    EXPECT_NE(readFile(rv::joinPath(office_.path("ut"), rvexchange::kUlvaTran)).find("5001"), std::string::npos);
    const std::string kun = readFile(rv::joinPath(office_.path("ut"), rvexchange::kUlvaKun));
    EXPECT_EQ(kun.substr(0, 16), "1001  \x8f" "s Bygg AS") << "code page 865";
    EXPECT_NE(data(rvexchange::kUlvaMel).find(rv::ansiToOem(rv::utf8ToAnsi("Øk. info er importert til RevikonKontor"))), std::string::npos)
        << "an unattended run's own remark";
    const std::string log = data(rvexchange::kUlvaFeil);
    std::vector<std::string> stages;
    for (size_t at = 0; at + 65 <= log.size(); at += 67) stages.push_back(log.substr(at + 15, 4));
    EXPECT_EQ(stages, (std::vector<std::string>{" 20 ", " 1 -", " 2 -", " 3 -", " 4 -", " 5 -", " 6 -", " 7 -", " 8 -", " 9 -",
                                                " 10 ", " 21 "}))
        << log;
    std::string pdf;
    for (const std::string& page : rv::report::testing::pdfPages(rv::joinPath(office_.path("data"), rvexchange::kUlvaPdf))) pdf += page;
    for (const char* t : {"Rapport over overføringer", "Klienter er overført", "Timer/utlegg er overført", "Side 1"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf;

    // Again: nothing new to send, and CLONERX sends no hours at all.
    EXPECT_EQ(run(CLONERX_PROGRAM, errors), 0) << errors;
    EXPECT_NE(errors.find("0 timer/utlegg"), std::string::npos) << errors;
}

TEST_F(Unattended, AnEmptyFolderSettingFailsTheRun) {
    setting("dataplass", "");
    std::string errors;
    EXPECT_EQ(run(KOPIER_PROGRAM, errors), 1);
    EXPECT_NE(errors.find("kopier:  Mappen dataplass er ikke satt"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(rv::joinPath(office_.path("ut"), rvexchange::kUlvaKun)));
}

}  // namespace
