// The hand-over of a document to the legal library program: the INI file's bytes against a golden
// file written by hand (Windows-1252, the keys in their order), a stand-in program (a script, a real
// second process) named in the workstation's programs.ini started with "/insert" and the path as one
// argument though it holds blanks, the same file rewritten by the next hand-over; without the
// program, or with a document or an employee not found, a message and neither file nor start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/office/handlers.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rvframe::testing::addRow;
namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// User 12 logged in, his temporary folder with a blank in its name; two employees and two documents;
// a stand-in for BibJure that records its arguments, one a line after their count.
class LibraryOffice : public rvframe::testing::Office {
public:
    LibraryOffice() {
        rvframe::LOGANS = "12";
        GLO.LogAns = 12;
        userFolder = path("systmp/Bruker 12") + "/";
        fs::create_directories(userFolder);
        GLO.UserTmpDir = userFolder;
        fs::remove(rv::iniPath(rv::office::kProgramsIni));
        rvframe::testing::addEmployee(12, "Kari Nordmann");
        rvframe::testing::addEmployee(20, "Ola Hansen");
        document(5, rv::makeDate(14, 3, 2005), "Avtale om rådgivning   ", "/arkiv/2005_1/FJO123.doc", 20);
        document(6, rv::makeDate(2, 1, 2011), "Prosesskriv", "/arkiv/2011_1/FJO200.odt", 12);
        document(7, rv::makeDate(2, 1, 2011), "Uten ansvarlig", "/arkiv/2011_1/FJO201.odt", 99);
        stand = path("bibjure");
        record = path("started.txt");
        std::ofstream(stand) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << record << ".part'\nmv '"
                             << record << ".part' '" << record << "'\n";
        ::chmod(stand.c_str(), 0755);
    }
    ~LibraryOffice() { fs::remove(rv::iniPath(rv::office::kProgramsIni)); }

    void document(long counter, int32_t date, const char* text, const char* file, long responsible) {
        addRow(DOKFIL, [&] {
            DOK.TELLER = rv::Dec(counter);
            DOK.DATO = date;
            DOK.BESKRIVELSE = text;
            DOK.FILNAVN = file;
            DOK.ANSATT = responsible;
        });
    }
    void registerBibJure() { ASSERT_TRUE(rv::putIni("Programs", "BibJure", stand, rv::office::kProgramsIni)); }
    std::string handOverFile() const { return userFolder + "BJ12.INI"; }

    // The hand-over of document `counter`; the messages it showed.
    std::vector<rv::ui::testing::Told> handOver(long counter) {
        Robot r;
        r.start([counter] {
            GLO.TMP_ID = rv::Dec(counter);
            DOK_TIL_ERFA();
        });
        std::vector<rv::ui::testing::Told> told;
        while (r.settle() && r.messagePending())
            for (const rv::ui::testing::Told& t : rv::ui::testing::answer(r, {rv::ui::button::Ok})) told.push_back(t);
        return told;
    }
    // What the stand-in recorded once it has run (it is not waited for).
    std::vector<std::string> started() {
        for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        fs::remove(record);
        return lines;
    }

    std::string userFolder, stand, record;
};

TEST(LibraryHandOver, TheFileIsWrittenInTheUsersFolderAndTheProgramStartedWithItAsOneArgument) {
    LibraryOffice office;
    office.registerBibJure();
    EXPECT_TRUE(office.handOver(5).empty());
    EXPECT_EQ(office.started(), (std::vector<std::string>{"2", "/insert", office.handOverFile()}));
    EXPECT_EQ(bytesOf(office.handOverFile()), bytesOf(TEMPLATES_TEST_DATA "/library_handover.ini"));

    // The next hand-over rewrites the same keys of the same file.
    EXPECT_TRUE(office.handOver(6).empty());
    EXPECT_EQ(office.started(), (std::vector<std::string>{"2", "/insert", office.handOverFile()}));
    const std::string f = office.handOverFile();
    EXPECT_EQ(rv::getIni("Innførsel", "Tittel", "", f), "Prosesskriv");
    EXPECT_EQ(rv::getIni("Innførsel", "Utgiverår", "", f), "2011");
    EXPECT_EQ(rv::getIni("Forfatter1", "Navn", "", f), "Kari Nordmann");
    EXPECT_EQ(rv::iniSections(f), (std::vector<std::string>{"Generelt", "Innførsel", "Sted1", "Forfatter1"}));
}

TEST(LibraryHandOver, WithoutTheProgramOrWhatItDescribesNothingIsWrittenOrStarted) {
    LibraryOffice office;
    using Told = rv::ui::testing::Told;
    const struct {
        const char* what;
        bool registered;
        long counter;
        std::string told;
    } cases[] = {
        {"no entry in programs.ini", false, 5, "BibJure ikke funnet"},
        {"a document that is gone", true, 8, "Finner ikke dokument 8"},
        {"its responsible is gone", true, 7, "Finner ikke ansatt 99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.registered) office.registerBibJure();
        EXPECT_EQ(office.handOver(c.counter), (std::vector<Told>{{"Melding", c.told}}));
        EXPECT_FALSE(fs::exists(office.handOverFile()));
        EXPECT_FALSE(fs::exists(office.record));
    }
    // An entry that names no program is no program either.
    ASSERT_TRUE(rv::putIni("Programs", "BibJure", office.path("gone"), rv::office::kProgramsIni));
    EXPECT_EQ(office.handOver(5), (std::vector<Told>{{"Melding", "BibJure ikke funnet"}}));
    EXPECT_FALSE(fs::exists(office.handOverFile()));
}

}  // namespace
}  // namespace rvtemplates::testing
