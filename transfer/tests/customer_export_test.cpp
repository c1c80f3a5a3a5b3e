// The text exports of ExportKunWin: every line kind against golden files written by hand from
// the formats' position tables, a number wider than EasyRegn's positions, the window's range, an
// existing file's question and "Avbryt" in Completo's second process.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/ui/headless.h"
#include "transfer/exports.h"
#include "transfer/program.h"

namespace rvtm {
namespace {

using namespace rvdb;
using rv::storage::ExportRun;
using rvframe::testing::addRow;
using rvframe::testing::Office;
namespace fs = std::filesystem;

// Binary, so that the CR LF line ends are compared byte for byte. A file that cannot be opened
// reads as an empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string golden(const std::string& name) { return readFile(std::string(TRANSFER_TEST_DATA) + "/" + name); }

// The tests fill this by position, so a field added or moved here shifts the values in every
// addCustomer call.
struct Customer {
    long nr;
    const char* name;
    const char* sort;
    const char* a1;
    const char* a2;
    const char* a3;
    const char* pnr;
    const char* sted;
    const char* revisor;
    const char* tlf;
    const char* fax;
    const char* mob;
    const char* email;
    const char* foretak;
    const char* persnr;
    long ansvar, regnskapf;
    int fdager;
    const char* status;
};

void addCustomer(const Customer& c) {
    addRow(KUNKART, [&] {
        KUN.KUNDENUMMER = c.nr;
        KUN.KUNDENAVN = c.name;
        KUN.KUNDESORT = c.sort;
        KUN.KUNADR1 = c.a1;
        KUN.KUNADR2 = c.a2;
        KUN.KUNADR3 = c.a3;
        KUN.KUNPOSTNR = c.pnr;
        KUN.KUNPOSSTED = c.sted;
        KUN.KUNLAND = "NO";
        KUN.KUNREVISOR = c.revisor;
        KUN.KUNTLF = c.tlf;
        KUN.KUNFAX = c.fax;
        KUN.KUNDLMOB = c.mob;
        KUN.KUNDLEM = c.email;
        KUN.KUNFORETAK = c.foretak;
        KUN.KUNPERSNR = c.persnr;
        KUN.KUNANSVAR = c.ansvar;
        // The casts narrow the value: a test must keep regnskapf within 16 signed bits and fdager
        // at 255 or less.
        KUN.KUNREGNSKAPF = static_cast<int16_t>(c.regnskapf);
        KUN.KUNFDAGER = static_cast<uint8_t>(c.fdager);
        KUN.KUNSTATUS = c.status;
    });
}

// Everything but the number, the customer and the text is fixed. The customer need not exist,
// which the fixture uses for an assignment without one.
void addAssignment(long nr, long customer, const char* text = "Årsoppgjør 2025 med skattemelding") {
    addRow(OPPDRAG, [&] {
        OPP.OPPDRAGNR = nr;
        OPP.OPPDRKND = customer;
        OPP.OPPDRAGTXT = text;
        OPP.OPPFAKAD1 = "Postboks 12";
        OPP.OPPFAPONR = "0150";
        OPP.OPPFAKPSTED = "OSLO";
        OPP.OPPATTN = "Kari Berg";
        OPP.OPPHGRPNR = 3;
        OPP.OPPANSVAR = 12;
        OPP.OPPSTART = rv::makeDate(1, 1, 2025);
        // The decimal division gives exactly 0.5, so the deadline is a date number with a
        // fraction, not a whole day.
        OPP.OPPFRIST = rv::Dec(rv::makeDate(31, 5, 2025)) + rv::Dec(1) / rv::Dec(2);
        OPP.OPPSTATUS = "A";
    });
}

// Gives each test the same small office: two customers that are exported, one contact that is not,
// one assignment that counts and two that do not, and two counterparties. The golden files and the
// line counts rest on exactly these rows, so a change in SetUp changes them all.
class TextExports : public ::testing::Test {
protected:
    void SetUp() override {
        rvframe::addEmployee(12, "Kari Nordmann");
        // These headings turn up in the messages the tests look for, such as "Kunder 1234567".
        GLO.Bekunde = "Kunder";
        GLO.Beoppdrag = "Oppdrag";
        // Added in this order, so that the stored order is not the number order.
        addCustomer({1002, "Æsøy Åsen", "AESOY", "Bryggen 3", "", "Sentrum", "5003", "BERGEN", "", "55001122", "", "", "", "",
                     "01020312345", 7, 0, 0, ""});
        addCustomer({1001, "Berg Regnskap og Revisjon Aksjeselskap", "BERG", "Postboks 12", "Storgata 1", "", "0150", "OSLO",
                     "Kari Berg", "22334455", "22334456", "90011223", "post@berg.no", "912345678", "", 12, 20, 14, "Vanlig"});
        addCustomer({1003, "Kontakten", "KONTAKT", "", "", "", "", "", "", "", "", "", "", "", "", 0, 0, 0, "Kontakt"});
        addAssignment(5001, 1001);
        addAssignment(5002, 1003);  // its customer is a contact: left out
        addAssignment(5003, 9999);  // its customer is missing: left out
        addRow(MOTPART, [] {
            MOT.NUMMER = 1;
            MOT.OPPDRAG = 5001;
            MOT.KUNDE = 1001;
            MOT.NAVN = "Motparten AS";
            MOT.SORT = "MOTPARTEN1";
            MOT.ORGNR = "998877665";
            MOT.TELEFON = "11223344";
            MOT.EMAIL = "m@motpart.no";
            MOT.ADRESSE = "Motveien 1";
            MOT.POSTNRMOT = "0250";
            MOT.POSTSTEDMOT = "OSLO";
            MOT.ADVOKATFIRMA = "Advokatene DA";
            MOT.ADVOKAT = "Per Lov";
            MOT.ADVTELEFON = "22000000";
            MOT.ASVEMAIL = "per@lov.no";
            MOT.ADVADRESSE = "Lovgata 2";
            MOT.POSTNRADV = "5004";
            MOT.POSTSTEDADV = "BERGEN";
        });
        // The second counterparty has no lawyer, address or numbers, so blank fields are covered
        // too.
        addRow(MOTPART, [] {
            MOT.NUMMER = 2;
            MOT.OPPDRAG = 5001;
            MOT.KUNDE = 1001;
            MOT.NAVN = "Uten Advokat";
        });
        // The export's settings are global and would otherwise carry over from the test before.
        EXPORT = {};
        EXPORT.FILNAVN = target();
    }

    std::string target() const { return office.path("eksport.txt"); }

    // Runs the text export of `type` on a procedure thread, moving the clock while the progress
    // windows run; the messages are kept and answered by `answer` (OK when none).
    TextExport run(const std::string& type, ExistingFile mode = ExistingFile::Ask,
                   const std::function<int(const std::string&)>& answer = nullptr, std::vector<std::string>* told = nullptr) {
        // Must be set before the robot starts, since the export reads it on the other thread.
        EXPORT.EKSPTYPE = type;
        rv::ui::Robot r;
        // Set on the procedure thread after `got` has been filled, and read here; once it is seen
        // as true, `got` may be read as well.
        std::atomic<bool> ended = false;
        TextExport got;
        r.start([&] {
            // Created inside the procedure, because the layer belongs to the thread that uses it.
            ThreadLayer layer;
            got = runTextExport(mode);
            ended = true;
        });
        // The step count is a bound: an export that hangs ends in the failed expectation below,
        // not in an endless test.
        for (int i = 0; !ended && i < 10000; ++i) {
            // A message holds up the export until it is answered, so it comes first; the clock
            // moves only when none is waiting.
            if (r.messagePending()) {
                auto m = r.nextMessage();
                if (told) told->push_back(m.text());
                m.answer(answer ? answer(m.text()) : rv::ui::button::Ok);
            } else {
                r.advanceClock(10);
            }
        }
        r.settle();
        EXPECT_TRUE(ended);
        return got;
    }

    // Built with the fixture, before SetUp runs, so the rows and target() already have their
    // office; each test gets a new one.
    Office office;
};

TEST_F(TextExports, EveryFormatWritesItsLinesAsTheGoldenFiles) {
    const struct {
        const char* type;
        const char* golden;
        size_t lines;
    } cases[] = {{"Standard", "standard.golden", 2}, {"EasyRegn", "easyregn.golden", 2}, {"Completo", "completo.golden", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The run uses ExistingFile::Ask, so a file left from the previous format would bring up
        // the question.
        fs::remove(target());
        const TextExport done = run(c.type);
        EXPECT_EQ(done.outcome, ExportRun::Done);
        EXPECT_EQ(done.lines, c.lines);
        // The contact is left out without a word; only customers outside the range are told of.
        EXPECT_EQ(done.told, "");
        EXPECT_EQ(readFile(target()), golden(c.golden));
    }
}

TEST_F(TextExports, AFileNameLongerThan150CharactersIsUsedWhole) {
    std::string folder = office.path(std::string(120, 'm'));
    rv::makeFolder(folder);
    EXPORT.FILNAVN = rv::joinPath(folder, std::string(60, 'f') + ".txt");
    // The folder name alone has 120 characters and the file name 64, so the path is past 150
    // wherever the test office lies.
    ASSERT_GT(EXPORT.FILNAVN.size(), 150u);
    for (const char* type : {"Standard", "Completo"}) {
        SCOPED_TRACE(type);
        fs::remove(EXPORT.FILNAVN);
        EXPECT_EQ(run(type).outcome, ExportRun::Done);
        EXPECT_EQ(readFile(EXPORT.FILNAVN), golden(std::string(type) == "Standard" ? "standard.golden" : "completo.golden"));
    }
    EXPECT_FALSE(fs::exists(EXPORT.FILNAVN.substr(0, 150)));  // nothing at the cut name
}

TEST_F(TextExports, ANumberWiderThanEasyRegnsPositionsRefusesTheRunNamingCustomerAndField) {
    addCustomer({1234567, "For Bred", "BRED", "", "", "", "", "", "", "", "", "", "", "", "", 0, 0, 0, "Vanlig"});
    EXPORT.EXPKUNTO = 9999999;  // the window's range holds it
    std::vector<std::string> told;
    const TextExport done = run("EasyRegn", ExistingFile::Ask, nullptr, &told);
    // Customers 1001 and 1002 fit the format, yet the whole run is refused: one number too wide is
    // enough, and no partial file may appear.
    EXPECT_EQ(done.outcome, ExportRun::Refused);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Kunder 1234567"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("RESKNR"), std::string::npos) << told[0];
    EXPECT_FALSE(fs::exists(target()));  // not cut to 123456, another customer's number
}

TEST_F(TextExports, TheRangeOfTheWindowRestrictsTheTextFiles) {
    EXPORT.EXPKUNFROM = 1002;
    EXPORT.EXPKUNTO = 1002;
    const TextExport standard = run("Standard");
    EXPECT_EQ(standard.lines, 1u);
    const std::string all = golden("standard.golden");
    // Customer 1002 was stored first, so its line opens the golden file; the + 2 takes the CR LF
    // along.
    EXPECT_EQ(readFile(target()), all.substr(0, all.find("\r\n") + 2));  // customer 1002 only
    // The run says what its range left out: customer 1001 (1003, a contact, goes in no file).
    EXPECT_EQ(standard.outside, 1u);
    EXPECT_EQ(standard.told, "1 kunde(r) med nummer utenfor området 1002 til 1002 er ikke tatt med.");
    // Otherwise the Completo run would ask about the file the Standard run has just written.
    fs::remove(target());
    // Completo: customer 1002 has no assignment and no counterparty.
    const TextExport completo = run("Completo");
    EXPECT_EQ(completo.lines, 1u);
    EXPECT_EQ(completo.outside, 1u);
}

// The window's range as it opens takes every customer, also one numbered above 999999, and its
// fields show the whole number: the Standard file holds that customer, and EasyRegn and Completo,
// whose positions are too few for the number, refuse the run naming the customer and the field.
TEST_F(TextExports, TheWindowsRangeAsItOpensTakesEveryCustomer) {
    addCustomer({1234567, "For Bred", "BRED", "", "", "", "", "", "", "", "", "", "", "", "", 0, 0, 0, "Vanlig"});
    // The same seven-digit number goes through each format; the refusal must name the field of the
    // format concerned.
    const struct {
        const char* type;
        const char* field;  // the field named in the refusal; nullptr: the file is written
    } cases[] = {{"Standard", nullptr}, {"EasyRegn", "RESKNR"}, {"Completo", "KUNDENUMMER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        fs::remove(target());
        rv::ui::Robot r;
        r.start([] {
            ThreadLayer layer;
            ExportKunWin();
        });
        auto w = r.window("Eksport Kunder");
        ASSERT_TRUE(w.ok()) << r.lastError();
        // Both fields are ten characters wide, which is just enough for 2147483647, the largest
        // signed 32-bit number; the 1 is therefore padded with nine blanks.
        EXPECT_EQ(w.shown(EXPORT.EXPKUNFROM), "         1");
        EXPECT_EQ(w.shown(EXPORT.EXPKUNTO), "2147483647");
        w.type(EXPORT.FILNAVN, target());
        w.choose(c.type);
        w.press("OK");
        std::vector<std::string> told;
        // Ends when the last window has closed. After a written file the export window closes by
        // itself; after a refusal it has to be closed from here, or the loop would run to its
        // bound.
        for (int i = 0; i < 10000 && !r.openWindows().empty(); ++i) {
            if (r.messagePending()) {
                auto m = r.nextMessage();
                told.push_back(m.text());
                m.answer(rv::ui::button::Ok);
                if (c.field) r.window("Eksport Kunder").press("Avbryt");  // the window stays after a refusal
            } else {
                r.advanceClock(10);
            }
        }
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        if (!c.field) {
            EXPECT_EQ(told, std::vector<std::string>{});
            const std::string file = readFile(target());
            // The new customer was stored last, so the golden text must come first, unchanged.
            EXPECT_EQ(file.substr(0, golden("standard.golden").size()), golden("standard.golden"));
            // The next 15 characters end in the whole number 1234567 and the "F" of "For Bred",
            // which shows that no digit was cut.
            EXPECT_EQ(file.substr(golden("standard.golden").size(), 15), "10000001234567F");
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("Kunder 1234567"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(c.field), std::string::npos) << told[0];
        EXPECT_FALSE(fs::exists(target()));
    }
}

TEST_F(TextExports, AnExistingFileIsAppendedToReplacedOrLeftAsTheUserAnswers) {
    const std::string once = golden("standard.golden");
    const std::string question = "Filen " + target() + " finnes fra før.|Vil du legge linjene til etter det den har, eller erstatte den?";
    // The first run finds no file and so asks nothing; it shows that `once` is what a plain run
    // writes.
    ASSERT_EQ(run("Standard").outcome, ExportRun::Done);
    const struct {
        int answer;  // the button: 1 "&Legg til", 2 "&Erstatt", 3 "&Avbryt"
        ExportRun::Outcome outcome;
        std::string after;
    } cases[] = {
        {1, ExportRun::Done, once + once},
        {2, ExportRun::Done, once},
        {3, ExportRun::Nothing, once},
        {0, ExportRun::Nothing, once},  // the box closed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts from one copy of the lines, since the append case leaves two. The
        // temporary stream is closed at the end of the statement, before the export opens the
        // file.
        std::ofstream(target(), std::ios::binary) << once;
        std::vector<std::string> told;
        const TextExport done = run("Standard", ExistingFile::Ask, [&](const std::string&) { return c.answer; }, &told);
        // Comparing the whole list also proves that the question came exactly once and that no
        // other message followed.
        EXPECT_EQ(told, std::vector<std::string>{question});
        EXPECT_EQ(done.outcome, c.outcome);
        EXPECT_EQ(readFile(target()), c.after);
    }
}

// Cancels while the assignments are being exported, when the customers have already been gone
// through, and expects the file exactly as it was. It drives the robot itself, because run() only
// answers messages and cannot press a button in a progress window.
TEST_F(TextExports, AvbrytInCompletosSecondProcessLeavesNoByte) {
    // The 80 extra assignments, 6000 to 6079, make the second process long enough to be caught
    // while it runs.
    for (int i = 0; i < 80; ++i) addAssignment(6000 + i, 1001, "Mange");
    const std::string before = "det som var der\r\n";
    std::ofstream(target(), std::ios::binary) << before;
    EXPORT.EKSPTYPE = "Completo";
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    TextExport got;
    r.start([&] {
        ThreadLayer layer;
        // Append asks no question, so no message box stands in the way of the progress windows.
        got = runTextExport(ExistingFile::Append);
        ended = true;
    });
    bool pressed = false;
    for (int i = 0; !ended && i < 10000; ++i) {
        auto progress = r.window("Processing Records", std::chrono::milliseconds(50));
        // The text tells this progress window from others with the same title; `pressed` keeps the
        // button to a single press.
        if (!pressed && progress.ok() && progress.find("Eksporterer oppdrag....")) {
            progress.press("Avbryt");
            pressed = true;
        }
        // Steps of 1, where run() takes 10, so that the export does not run past the window
        // between two looks.
        r.advanceClock(1);
    }
    r.settle();
    // Without this, a run that finished before the button was found would not be told apart from a
    // cancelled one.
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(ended);
    EXPECT_EQ(got.outcome, ExportRun::Nothing);
    // Cancelling is the user's own choice, so no message may follow it.
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(readFile(target()), before);  // neither the customers nor anything after them
}

}  // namespace
}  // namespace rvtm
