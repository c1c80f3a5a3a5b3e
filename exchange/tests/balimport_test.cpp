// BALIMPORT in this process: its window and buttons; a failed write of the client funds is a log
// row, that part rolls back and its file stays, while the other parts still run.

#include "exchange/imports/balimport.h"
#include "exchange/tests/exchange_office.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/report/qt_app.h"

namespace rvexchange::testing {
namespace {

// Fixture with the standard office, which includes assignment 5001, and settings naming three
// input files by absolute path. None of the files is created here, so a test decides which parts
// find input by what it writes.
class Concorde : public Exchange {
public:
    Concorde() {
        office();
        s.klimid = fs::absolute("klimid.txt").string();
        s.klisal = fs::absolute("klisal.txt").string();
        s.utlegg = fs::absolute("utlegg.txt").string();
    }
    // Binary mode keeps the line ending exactly as the two bytes given.
    static void write(const std::string& path, const std::string& line) { std::ofstream(path, std::ios::binary) << line << "\r\n"; }
    // Reads assignment 5001 back from the table, so it shows what was stored and not what is left
    // in the record buffer. The result is OPPIMPBEL5, a slash and OPPIMPBEL2: "12/0" after an
    // import of 12.00, "0/0" when nothing was saved.
    static std::string funds() {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = rv::Dec(5001);
        EXPECT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        return rv::Dec(OPP.OPPIMPBEL5).toString() + "/" + rv::Dec(OPP.OPPIMPBEL2).toString();
    }
    ConcordeSettings s;
};

TEST_F(Concorde, AFailedWriteOfTheFundsIsLoggedAndRollsThatPartBack) {
    write(s.klimid, "          5001                12.00");
    rv::setFault("import.commit", rv::FaultAction::Fail);  // the client funds' commit
    const ConcordeRun run = concordeImport(s);
    rv::clearFaults();
    EXPECT_TRUE(run.failed);
    // An ASSERT, because the lines below index the log and would read past its end if it were
    // shorter.
    ASSERT_GE(run.log.size(), 3u);
    EXPECT_NE(run.log[0].find("filen med klientmidler kunne ikke lagres"), std::string::npos) << run.log[0];
    EXPECT_EQ(run.log[1], " Finner ikke importfilen for klientsaldo  ");  // the other parts still run
    EXPECT_EQ(run.log[2], " Finner ikke importfilen for utlegg  ");
    EXPECT_EQ(funds(), "0/0");
    EXPECT_TRUE(fs::exists(s.klimid));
}

TEST_F(Concorde, TheWindowRunsTheImportAndCloses) {
    ASSERT_TRUE(rv::report::ensureQtApplication());  // the preview draws its pages
    // The window is not handed the fixture's settings and takes its path from this ini file, which
    // therefore has to be written before the window opens. Only the client funds file exists,
    // hence the two messages about missing files further down.
    rv::putIni("Parametre", "Klimid", s.klimid, rv::joinPath(rv::windowsFolder(), "BALIMPORT.ini"));
    write(s.klimid, "          5001                12.00");
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        CONCORDE_IMPORTVINDU();
        ended = true;
    });
    auto w = r.window("Import");
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* text : {"Concorde", ">", "Revikon", "Begynn", "Avbryt", "Rapport"})
        EXPECT_NE(w.find(text), nullptr) << text;
    w.press("Begynn");
    std::vector<std::string> told;
    // Bounded to 200 rounds, so a message that does not come fails the comparison below instead of
    // hanging the test.
    for (int i = 0; i < 200 && told.size() < 2; ++i) {
        if (r.messagePending()) {
            auto m = r.nextMessage();
            told.push_back(m.text());
            m.answer(rv::ui::button::Ok);
        } else {
            r.advanceClock(10);
        }
    }
    EXPECT_EQ(told, (std::vector<std::string>{" Finner ikke importfilen for klientsaldo  ", " Finner ikke importfilen for utlegg  "}));
    r.advanceClock(100000);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Lukk");
    r.settle();
    // Checked only after the preview is closed and the robot has settled, so that the import is
    // done with the table.
    EXPECT_EQ(funds(), "12/0");
    w.press("Avbryt");
    r.settle();
    // Set only once CONCORDE_IMPORTVINDU has returned, which proves that "Avbryt" closed the
    // window.
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace rvexchange::testing
