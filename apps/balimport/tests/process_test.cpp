// The built balimport as a real process, unattended (Mode 1) and without a display: the log's rows
// and its PDF read back with pdftotext; a negative expense logged with its case number and not
// counted; a case that does not exist counted but not summed; a second run without files logs
// the three missing files and the two total rows with 0; a bad line fails the run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/assignments/rules/line_store.h"
#include "core/frame/tests/office.h"
#include "exchange/imports/balimport.h"
#include "mail/programs/tests/program_process.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"

namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rvframe::testing::addRow;

std::string command(const std::string& cmd) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(cmd.c_str(), "r"), ::pclose);
    char buf[4096];
    for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p.get())) > 0;) out.append(buf, n);
    return out;
}

// The text with each run of blanks made one (as pdftotext lays a line out).
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// A line of the client-funds and client-balance files: 10 unread, the case (10), the amount (15).
std::string caseLine(const char* number, const char* amount) {
    char line[64];
    std::snprintf(line, sizeof line, "%10s%-10s%15s", "", number, amount);
    return line;
}

class Balimport : public ::testing::Test {
protected:
    Balimport() {
        const std::string ini = rv::joinPath(office_.windowsFolder(), "BALIMPORT.ini");
        rv::putIni("Parametre", "Mode", "1", ini);
        rv::putIni("Parametre", "Klimid", office_.path("klimid.txt"), ini);
        rv::putIni("Parametre", "Klisal", office_.path("klisal.txt"), ini);
        rv::putIni("Parametre", "Utlegg", office_.path("utlegg.txt"), ini);
        rv::putIni("Parametre", "ArtNr", "95", ini);
        addRow(ARTKART, [] {
            ART.ARTSNR = 95;
            ART.ARTBRUDD = 5;
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = rv::Dec(5001);
            OPP.OPPDRKND = 1001;
            OPP.OPPANSVAR = 12;
        });
    }
    // The program run without a display: its exit code; its standard error in `errors`.
    int run(std::string& errors) {
        const std::string file = office_.path("errors.txt");
        const char* saved[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        for (const char* v : saved) ::unsetenv(v);
        const int code = rvmail::testing::waitProgram(rvmail::testing::startProgram(BALIMPORT_PROGRAM, {}, file));
        std::ifstream in(file);
        errors.assign(std::istreambuf_iterator<char>(in), {});
        return code;
    }
    void write(const char* name, const std::vector<std::string>& lines) {
        std::ofstream out(office_.path(name), std::ios::binary);
        for (const std::string& l : lines) out << l << "\r\n";
    }
    static std::vector<std::string> logRows() {
        std::vector<std::string> rows;
        rvint::TableUse use{rvexchange::ConFeil};
        rvexchange::ConFeil.table().set(rvexchange::ConFeil_Record::NrKey);
        while (rvexchange::ConFeil.table().next() == 0) rows.push_back(rvexchange::CON4.FEIL.clip());
        return rows;
    }
    std::string pdfText() { return command("pdftotext -layout '" + office_.path(rvexchange::kConcordeLogPdf) + "' - 2>/dev/null"); }
    static std::string assignment() {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = rv::Dec(5001);
        EXPECT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        return rv::format(rv::Dec(OPP.OPPIMPBEL5), "@n-_10.2") + "/" + rv::format(rv::Dec(OPP.OPPIMPBEL2), "@n-_10.2");
    }

    rvframe::testing::Office office_;
};

TEST_F(Balimport, UnattendedRunLogsItsRemarksAndWritesThePdf) {
    write("klimid.txt", {caseLine("5001", "1200.50"), caseLine("5999", "10.00")});
    write("klisal.txt", {caseLine("5001", "-75.25")});
    write("utlegg.txt", {"202403155001             100.00Reise          ", "202403165001             -40.00Retur          ",
                         "202403175999              60.00Borte          ", "202403185001              25.50Porto          "});
    std::string errors;
    EXPECT_EQ(run(errors), 0) << errors;
    const std::vector<std::string> expected{
        "Advarsel, importfil klientmidler inneholder sak nr 5999 .Denne finnes ikk i RevikonKontor",
        "NB negativt beløp på utlegg på saknr 5001.  Denne overføres ikke",
        "Advarsel, importfil utlegg inneholdt sak nr 5999. Denne finnes ikke",
        "Totalt antall utlegg : 3",
        "Totalt beløp utlegg  : 125,50",
    };
    EXPECT_EQ(logRows(), expected);
    EXPECT_EQ(assignment(), "   1200.50/    -75.25");
    for (const char* f : {"klimid.txt", "klisal.txt", "utlegg.txt"}) EXPECT_FALSE(fs::exists(office_.path(f))) << f;
    const std::string pdf = pdfText();
    EXPECT_NE(pdf.find("Logg av import til RevikonKontor fra Concorde"), std::string::npos) << pdf;
    for (const std::string& row : expected) EXPECT_NE(squeezed(pdf).find(squeezed(row)), std::string::npos) << row << "\n" << pdf;
    EXPECT_NE(squeezed(pdf).find("Side 1"), std::string::npos);
    {
        rvint::TableUse use{TRAKART};
        EXPECT_EQ(TRAKART.records(), 2);
    }

    // Again, without files: the three messages on standard error and in the log, and the totals 0.
    EXPECT_EQ(run(errors), 0) << errors;
    EXPECT_EQ(logRows(), (std::vector<std::string>{" Finner ikke importfilen for klientmidler",
                                                   " Finner ikke importfilen for klientsaldo",
                                                   " Finner ikke importfilen for utlegg", "Totalt antall utlegg : 0",
                                                   "Totalt beløp utlegg  : 0,00"}));
    EXPECT_NE(errors.find("balimport: Finner ikke importfilen for utlegg"), std::string::npos) << errors;
}

TEST_F(Balimport, ABadLineFailsTheRunAndKeepsItsFile) {
    write("utlegg.txt", {"202403155001             1O0.00Reise          "});
    std::string errors;
    EXPECT_EQ(run(errors), 1) << errors;
    EXPECT_TRUE(fs::exists(office_.path("utlegg.txt")));
    EXPECT_NE(errors.find("Linje 1: beløpet er ikke et tall"), std::string::npos) << errors;
    rvint::TableUse use{TRAKART};
    EXPECT_EQ(TRAKART.records(), 0);
}

}  // namespace
