// The transfer to accounting: a Standard run over a small office, byte for byte against golden
// files written by hand from the format's tables; a second run that adds nothing and a resend that
// repeats the journal; failures at each step of writing that leave file and marks as they were;
// "Avbryt" and refused values that write nothing; two processes sending one journal at once; the
// window's proposals and Start buttons per accounting system.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "invoicing/tests/fakt_office.h"
#include "invoicing/tests/transfer_office.h"
#include "runtime/storage/testing/two_processes.h"
#include "invoicing/transfer/transfer.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"

namespace rvfakt {
namespace {

using namespace rvfakt::testing;
namespace fs = std::filesystem;
using namespace rvdb;
using rv::storage::ExportRun;
using rvframe::testing::addRow;

// The answers below go to start(), which calls them with the text of a message and takes the
// button they return. Both ignore the text, so one of them gives the same answer to the resend
// question and to whatever follows it; a test that needs different answers passes its own
// function.
int no(const std::string&) { return rv::ui::button::No; }
int yes(const std::string&) { return rv::ui::button::Yes; }
// The count is of lines already "Ja" in journal 7. In office() that is invoice 300 alone, which
// gives 1; after a run the two lines of 301 and the one of 302 are "Ja" too, which gives 4.
// Invoice 303 belongs to journal 8 and is in neither count.
const char* kResendOne = "Journal 7 har 1 linje som er overført før.|Vil du sende den på nytt?";
const char* kResendAll = "Journal 7 har 4 linjer som er overført før.|Vil du sende dem på nytt?";

// Three runs over one office, each starting from the marks and the file the one before left, so
// their order matters.
TEST_F(Transfer, StandardRunEqualsTheGoldenFileAndASecondRunAddsNothing) {
    office();
    ExportRun::Outcome outcome;
    // Declining the resend leaves out invoice 300 but does not stop the run: the three "Nei"
    // lines, the customers and the assignments still go.
    EXPECT_EQ(start(no, &outcome), std::vector<std::string>{kResendOne});
    EXPECT_EQ(outcome, ExportRun::Done);
    const std::string first = golden("standard.golden");
    EXPECT_EQ(readFile(target()), first);
    // Tags 0 and 2 both end as 1. Customer 1003 has status "Kontakt" and stays 0, and so does its
    // assignment 5003, while 5005 is marked although its customer 9999 does not exist. Invoice 303
    // keeps "Nei" because the run sends journal 7.
    EXPECT_EQ(marks(), "1001:1 1002:1 1003:0 1004:1 5001:1 5002:1 5003:0 5004:1 5005:1 "
                       "300/10:Ja 301/10:Ja 301/11:Ja 302/10:Ja 303/10:Nei ");

    // Again: every tag is 1 and every line "Ja"; declining the resend writes nothing.
    EXPECT_EQ(start(no, &outcome), std::vector<std::string>{kResendAll});
    EXPECT_EQ(outcome, ExportRun::Nothing);
    EXPECT_EQ(readFile(target()), first);

    // The resend repeats the journal's lines after the first run's; the marks stay.
    EXPECT_EQ(start(yes, &outcome), std::vector<std::string>{kResendAll});
    EXPECT_EQ(outcome, ExportRun::Done);
    // The new lines come after the first run's bytes, which stay as they were: a run adds to an
    // existing file and does not replace it.
    EXPECT_EQ(readFile(target()), first + golden("standard_resend.golden"));
    EXPECT_EQ(marks(), "1001:1 1002:1 1003:0 1004:1 5001:1 5002:1 5003:0 5004:1 5005:1 "
                       "300/10:Ja 301/10:Ja 301/11:Ja 302/10:Ja 303/10:Nei ");
}

// OVERFALLE brings in customer 1004, whose tag 1 would otherwise keep it out; 1003 still stays
// away for its status "Kontakt". OVERFBER at 0 undoes the fixture's 1, so no assignment lines are
// expected among the six.
TEST_F(Transfer, WithAlleEveryOrdinaryCustomerGoesAgain) {
    office();
    TRANSFER.OVERFALLE = 1;
    TRANSFER.OVERFBER = 0;
    start(no);
    std::string types;
    std::istringstream lines(readFile(target()));
    // Eleven characters are the line type and a number right-aligned in ten: "2", six blanks and
    // "1001" for a customer, "3", nine blanks and "7" for a journal line. The three journal lines
    // are 301 twice and 302 once, since 300 was declined.
    for (std::string l; std::getline(lines, l);) types += l.substr(0, 11) + "|";
    EXPECT_EQ(types, "2      1001|2      1002|2      1004|3         7|3         7|3         7|");
}

// The cases go through one run together, each as a customer with tag 0 so that it is sent, and are
// looked up in the file by customer number afterwards.
TEST_F(Transfer, ABirthNumberIsWrittenAsItsElevenDigitsWithItsLeadingZero) {
    struct Case {
        long customer;
        const char* stored;
        const char* written;  // positions 377-387
    };
    const Case cases[] = {
        {2001, "01017012345", "01017012345"},
        {2002, "24127912345", "24127912345"},
        {2003, "1017012345", "01017012345"},  // kept without its zero: filled again
        {2004, "", "           "},
    };
    office();
    for (const Case& c : cases) customers({{c.customer, "Person", "Vanlig", 0, "", c.stored}});
    start(no);
    std::map<long, std::string> written;
    std::istringstream lines(readFile(target()));
    // Position 377 counted from one is index 376 here. The customer number is read from the ten
    // characters after the line type; std::stol skips the blanks before it.
    for (std::string l; std::getline(lines, l);)
        if (l[0] == '2') written[std::stol(l.substr(1, 10))] = l.substr(376, 11);
    // A customer with no line in the file gets an empty string from the map's operator[]. That
    // differs even from the case without a birth number, which expects eleven blanks, so a missing
    // line cannot pass as a blank field.
    for (const Case& c : cases) EXPECT_EQ(written[c.customer], c.written) << "\"" << c.stored << "\"";
}

// All four cases share one office. That works because a failed run must leave the marks alone, so
// the next case again finds the same lines to send and the same resend question; a case that did
// mark something would also upset those after it.
TEST_F(Transfer, AFailureAtAnyStepOfWritingLeavesFileAndMarks) {
    struct Case {
        const char* point;
        const char* told;
    };
    const Case cases[] = {
        {"export.write", "Feil ved skriving til en midlertidig fil ved "},
        {"export.sync", "Feil ved lagring av filen "},
        {"export.row", "Feil i "},
        {"export.commit", "Merkene kunne ikke lagres (feilkode 90). Filen "},
    };
    office();
    const std::string old = "en tidligere overføring\r\n";
    const std::string before = marks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        // The old file is written anew for each case, so the comparison further down sees what
        // this failure did and not what an earlier one left.
        writeFile(target(), old);
        rv::setFault(c.point, rv::FaultAction::Fail);
        ExportRun::Outcome outcome;
        const std::vector<std::string> shown = start(no, &outcome);
        rv::clearFaults();
        EXPECT_EQ(outcome, ExportRun::Failed);
        // An ASSERT, since shown[1] is read next. shown[0] is the resend question and shown[1] the
        // failure.
        ASSERT_EQ(shown.size(), 2u);
        // rfind with position 0 tests for a prefix. The rest of the message varies with the file's
        // path and the error, so the table holds just its beginning.
        EXPECT_EQ(shown[1].rfind(c.told, 0), 0u) << shown[1];
        EXPECT_NE(shown[1].find("Ingenting er overført."), std::string::npos) << shown[1];
        EXPECT_EQ(readFile(target()), old);
        EXPECT_EQ(marks(), before);
        // Counts the entries of the folder "ut"; the one expected is the target itself.
        EXPECT_EQ(std::distance(fs::directory_iterator("ut"), fs::directory_iterator()), 1) << "a temporary file is left";
    }
    // Without an old file a failed commit leaves none.
    fs::remove(target());
    // The loop had an old file to preserve; here the target has been removed, so the same failure
    // must not leave a new one behind.
    rv::setFault("export.commit", rv::FaultAction::Fail);
    start(no);
    rv::clearFaults();
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_EQ(marks(), before);
}

// The file cannot be put in place after the marks committed: the run says so, and the next run
// writes it before its own lines (which are none here: everything is marked).
TEST_F(Transfer, AFileNotWrittenAfterTheCommitIsWrittenByTheNextRun) {
    office();
    const std::string before = marks();
    const std::string old = "en tidligere overføring\r\n";
    writeFile(target(), old);
    // This point comes after the commit, unlike the four of the test above. The marks therefore
    // change while the target keeps its old bytes, and the outcome is Pending instead of Failed.
    rv::setFault("export.install", rv::FaultAction::Fail);
    ExportRun::Outcome outcome;
    const std::vector<std::string> shown = start(no, &outcome);
    rv::clearFaults();
    EXPECT_EQ(outcome, ExportRun::Pending);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("Den skrives ferdig ved neste overføring"), std::string::npos) << shown[1];
    EXPECT_EQ(readFile(target()), old);
    const std::string marked = marks();
    // The lines now count as sent although the target does not hold them yet. The second file in
    // the folder is then what holds them, and losing it would lose the transfer.
    EXPECT_NE(marked, before);
    EXPECT_EQ(std::distance(fs::directory_iterator("ut"), fs::directory_iterator()), 2) << "the file and its pending one";

    // With the fault cleared, this run finds all four lines of journal 7 sent and declines to
    // repeat them. Its own outcome is Nothing, yet the file still grows, because the pending one
    // is finished whether or not the new run has lines.
    start(no, &outcome);
    EXPECT_EQ(outcome, ExportRun::Nothing) << "every line was sent by the first run";
    // The old text must still stand first and something must follow it: the first run's lines were
    // added to the file.
    const std::string written = readFile(target());
    EXPECT_EQ(written.rfind(old, 0), 0u);
    EXPECT_GT(written.size(), old.size());
    EXPECT_EQ(marks(), marked);
    EXPECT_EQ(std::distance(fs::directory_iterator("ut"), fs::directory_iterator()), 1) << "the temporary file is gone";
}

// The disk's failure in the user's words, not the system's English.
TEST_F(Transfer, AFailedWriteIsToldInNorwegian) {
    struct Case {
        const char* point;
        int error;
        std::string told;
    };
    // The order of the cases matters. The write failure marks nothing, so the second case still
    // has lines to send; the install failure marks them all and leaves a pending file, so nothing
    // after it would start from the same office.
    const Case cases[] = {
        {"export.write", ENOSPC,
         "Feil ved skriving til en midlertidig fil ved " + target() + ": disken er full. Ingenting er overført."},
        {"export.install", EIO,
         "Overføringen er merket, men filen " + target() + " kunne ikke skrives ferdig: lese- eller skrivefeil på disken. "
         "Den skrives ferdig ved neste overføring til filen eller neste gang programmet startes."},
    };
    office();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        // The last argument is the error number the failing step reports, from which the reason in
        // the message is chosen: ENOSPC gives "disken er full".
        rv::setFault(c.point, rv::FaultAction::Fail, 1, c.error);
        const std::vector<std::string> shown = start(no);
        rv::clearFaults();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], c.told);
        EXPECT_EQ(shown[1].find(std::strerror(c.error)), std::string::npos);
    }
}

TEST_F(Transfer, AvbrytInTheFirstStepLeavesNoByteAndNoMark) {
    office();
    std::vector<Assignment> many;
    // With the five of office() there are 85 assignments. At 25 for each timer event the first
    // step needs several events, so it is still under way when the button is pressed after one.
    for (int i = 0; i < 80; ++i) many.push_back({6000 + i, 1001, "Mange", 0, 1, 0, 0, 0});
    assignments(many);
    const std::string before = marks();
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    // The run is started without waiting for its end, unlike in start(), because the test has to
    // act in the middle of it. The flag is atomic since the procedure's thread sets it while this
    // one reads it.
    r.start([&] {
        runTransfer(*transferFormat("Standard"));
        ended = true;
    });
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok());
    r.advanceClock(1);  // one timer event: 25 assignments
    progress.press("Avbryt");
    // The loop is bounded, so a run that ignores the button fails the check on `ended` below
    // instead of holding the test for good.
    for (int i = 0; i < 100 && !ended; ++i) r.advanceClock(10);
    r.settle();
    EXPECT_TRUE(ended);
    // Nobody answers messages here, so the resend question for invoice 300 would still be waiting
    // had the run reached it. The cancel must end the run before that.
    EXPECT_FALSE(r.messagePending());
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_EQ(marks(), before);
}

// The first case has a letter among the digits of a number field; the second has eleven digits,
// 12345678901, for a field of ten characters. Each must stop the whole run, not just leave out its
// own line.
TEST_F(Transfer, AValueThatCannotBeWrittenRefusesTheRunNamingRecordAndField) {
    struct Case {
        std::function<void(Transfer&)> add;
        const char* told;
    };
    const Case cases[] = {
        {[](Transfer& t) { t.customers({{2001, "Feil Org", "Vanlig", 0, "98765x321"}}); },
         "Kundelinje, felt KUNFORETAK: \"98765x321\" er ikke et tall. Ingenting er overført."},
        {[](Transfer& t) { t.assignments({{12345678901, 1001, "For langt nummer", 0, 1, 0, 0, 0}}); },
         "Oppdragslinje, felt OPPDRAGNR: tallet 12345678901 får ikke plass i 10 tegn. Ingenting er overført."},
    };
    for (const Case& c : cases) {
        // A refused run leaves its bad record in the tables, so in a shared office the customer of
        // the first case would still be there to refuse the second. The constructor also resets
        // TRANSFER, and the destructor unregisters the procedures at the end of each round.
        FreshOffice fresh;  // its own office
        fresh.office();
        c.add(fresh);
        const std::string before = fresh.marks();
        ExportRun::Outcome outcome;
        // The resend question comes first and is declined; the refusal follows as a message of its
        // own.
        EXPECT_EQ(fresh.start(no, &outcome), (std::vector<std::string>{kResendOne, c.told}));
        EXPECT_EQ(outcome, ExportRun::Refused);
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_EQ(fresh.marks(), before);
    }
}

// The same office is run twice. Answering No to both questions gives up the transfer and marks
// nothing, which is why the second run asks both again, in the same order.
TEST_F(Transfer, ACharacterTheCodePageLacksIsToldBeforeWriting) {
    office();
    customers({{2002, "Euro € AS", "Vanlig", 0}});
    const std::string warning = "Tegnene € finnes ikke i filens tegnsett og skrives som \"?\".|Vil du overføre likevel?";
    EXPECT_EQ(start(no), (std::vector<std::string>{kResendOne, warning}));
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_EQ(start([](const std::string& text) { return text == kResendOne ? rv::ui::button::No : rv::ui::button::Yes; }),
              (std::vector<std::string>{kResendOne, warning}));
    // One "?" stands for the euro sign, which is several bytes in the source text. The name
    // follows directly after the ten characters of the customer number.
    EXPECT_NE(readFile(target()).find("2      2002Euro ? AS"), std::string::npos);
}

TEST_F(Transfer, AFileOfTheDataIsRefused) {
    office();
    const std::string before = marks();
    // A data file by its name, a companion of it in other letter case, and a name of blanks alone.
    for (const char* name : {"revikon.db", "REVIKON.DB-wal", "  "}) {
        TRANSFER.FILNAVN = name;
        ExportRun::Outcome outcome;
        const std::vector<std::string> shown = start(no, &outcome);
        EXPECT_EQ(outcome, ExportRun::Refused) << name;
        // One message, not two: the name is refused before the resend question is asked.
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_NE(shown[0].find("Ingenting er overført."), std::string::npos);
    }
    EXPECT_EQ(marks(), before);
}

// Two processes build the journal's lines at once and commit one after the other: the lines are
// in the file once, and the second is told that another station sent them.
TEST_F(Transfer, TwoProcessesSendingOneJournalWriteItOnce) {
    office();
    rv::storage::closeThreadStorage();  // each process opens its own connections
    const std::vector<int> codes = rv::storage::testing::inTwoProcesses([&](const std::function<void()>& ready) {
        rvint::TableUse use{HistFakt};
        rv::storage::Table& t = HistFakt.table();
        ExportRun run(target());
        // A kind of mark is a condition and a change, both working on the record in HIS. The
        // condition says what must still be true of a line for it to be sent; the process that
        // commits second finds it false, since the first has set "Ja".
        const int kind = run.markKind(t, [] { return HIS.OVERFREGN.clip() == "Nei"; }, [] { HIS.OVERFREGN = "Ja"; });
        const rv::storage::LineLayout layout = rv::storage::LineLayout::fixed("Linje", 12, {{"FAKTURANR", 1, 12}});
        rv::storage::LineBuilder b(layout);
        // Invoice 0 sorts before the journal's real invoices, so reading starts at its first line.
        // The loop then ends at the first record of another journal, or when next() finds no more.
        HIS.JOURNALNR = 7;
        HIS.FAKTURANR = 0;
        t.setFrom(HistFakt_Fields::Key_JourFakt);
        while (t.next() == 0 && HIS.JOURNALNR == 7) {
            if (HIS.OVERFREGN.clip() != "Nei") continue;
            b.clear();
            b.integer(0, HIS.FAKTURANR);
            run.add(b);
            run.mark(kind);
        }
        // Called after the lines are built and before the commit, so that both processes have read
        // "Nei" by the time either one writes. Moved above the loop, the second could find the
        // lines already marked and have no conflict to report.
        ready();
        // The exit code carries the outcome to the parent: 0 for Done, 1 for Conflict, 2 for
        // anything else, so an unexpected failure is not taken for the conflict.
        return run.commit() == ExportRun::Done ? 0 : run.outcome() == ExportRun::Conflict ? 1 : 2;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 1}));  // one wrote, one was told
    // Numbers right-aligned in twelve characters. Invoice 301 is there twice because it has two
    // lines, not because both processes wrote; 300 was "Ja" from the start.
    EXPECT_EQ(readFile(target()), "         301\r\n         301\r\n         302\r\n");
    EXPECT_NE(marks().find("300/10:Ja 301/10:Ja 301/11:Ja 302/10:Ja 303/10:Nei"), std::string::npos);
}

// ---- the window

// The one Start the window shows (each format has its own, the others hidden), or nullptr.
rv::ui::Control* visibleStart(const rv::ui::Robot::WindowRef& w) {
    // The Start buttons share one text, so a search by text could return a hidden one; visibility
    // tells them apart.
    for (rv::ui::Control* control : w.get()->allControls())
        if (control->text() == "&Start" && w.visible(control)) return control;
    return nullptr;
}

// "Nav1" is shown as "Navision", while the last two systems have no format: no Start, and their
// stored name is shown as it is. "Standard2" shows that a name merely beginning like a known one
// does not get its format.
TEST_F(Transfer, TheWindowShowsTheStartOfTheFirmsFormatOnly) {
    struct Case {
        const char* system;
        const char* shownName;  // "" no Start
        bool assignments, customers;
    };
    const Case cases[] = {
        {"Standard", "Standard", true, true}, {"Completo", "Completo", false, true}, {"Rubicon", "Rubicon", false, false},
        {"VismaGlobal", "VismaGlobal", false, false}, {"FACTS", "FACTS", true, true}, {"DI", "DI", true, true},
        {"Nav1", "Navision", true, true}, {"Ulvaro", "", false, true}, {"Standard2", "", false, true},
    };
    for (const Case& c : cases) {
        GLOP.F.REGNSYST = c.system;
        // Cleared before each opening, so that a 1 found afterwards was set by the window itself,
        // which it does for the formats that take assignments.
        TRANSFER.OVERFBER = 0;
        rv::ui::Robot r;
        r.start(OVERFREGNSKAPWIN);
        auto w = r.window("Overføring Regnskap");
        ASSERT_TRUE(w.ok()) << c.system;
        int starts = 0;
        for (rv::ui::Control* control : w.get()->allControls())
            if (control->text() == "&Start" && w.visible(control)) ++starts;
        const bool hasFormat = *c.shownName != 0;
        EXPECT_EQ(starts, hasFormat ? 1 : 0) << c.system;
        EXPECT_EQ(w.shown("Overføring til"), hasFormat ? c.shownName : c.system);
        EXPECT_EQ(w.visible(TRANSFER.OVERFBER), c.assignments) << c.system;
        if (c.assignments) {
            // "Sak" is the fixture's GLO.Beoppdrag, and "Klient" further down its GLO.Bekunde: the
            // window builds its texts from the office's own words.
            EXPECT_NE(w.find("Overfør Sak"), nullptr) << c.system;
        }
        EXPECT_EQ(w.visible(TRANSFER.TESTNAVN), c.customers) << c.system;
        EXPECT_NE(w.find("Overf. Klient også ?"), nullptr) << c.system;
        EXPECT_EQ(w.visible("Alle"), c.customers) << c.system;
        EXPECT_EQ(TRANSFER.OVERFBER == 1, c.assignments) << c.system;
        w.press("Lukk");
        r.settle();
    }
}

TEST_F(Transfer, TheWindowProposesTheJournalAndFileOfTheSeries) {
    testing::addPerson(12, "Per Hansen", "PH");
    {
        // Person 12 gets a journal and a file of his own, and the firm record a different last
        // journal, so that each source of a proposal can be told from the others by its value.
        rvint::TableUse use{ANSKART, Opplysn};
        ANS.ANSATTNR = 12;
        ASSERT_EQ(ANSKART.table().get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSJNR = 42;
        ANS.ANSEXPFIL = "/tmp/per.txt";
        ASSERT_EQ(ANSKART.table().put(), 0);
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.table().get(Opplysn_Fields::Nr_Key), 0);
        OPL.SISTEJOURNALNR = 17;
        ASSERT_EQ(Opplysn.table().put(), 0);
    }
    testing::addPerson(13, "Ola Uten", "OU");
    GLOP.F.REGNSYST = "Standard";
    GLOP.F.EKSPORTFIL = "/tmp/firma.txt";
    struct Case {
        const char* series;
        const char* person;
        long journal;
        const char* file;
    };
    const Case cases[] = {
        {"1", "12", 42, "/tmp/per.txt"},
        {"1", "13", 0, "/tmp/firma.txt"},  // no file of his own: the firm's
        {"0", "12", 17, "/tmp/firma.txt"},  // no company register: the firm record's last journal
    };
    for (const Case& c : cases) {
        GLOP.F.ANSATTSERIE = c.series;
        FAKT.FaktPersonNr = c.person;
        // A number no case expects, so the value checked below must come from the window's
        // opening.
        TRANSFER.JOURNR = 99;
        rv::ui::Robot r;
        r.start(OVERFREGNSKAPWIN);
        auto w = r.window("Overføring Regnskap");
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(TRANSFER.JOURNR, c.journal) << c.series << "/" << c.person;
        EXPECT_EQ(TRANSFER.FILNAVN, c.file) << c.series << "/" << c.person;
        w.press("Lukk");
        r.settle();
    }
}

// Start refuses a read-only user, and tells a file in a folder that is not there before the run
// and waits on the name for another; a run leaves Start disabled for the rest of the opening.
TEST_F(Transfer, StartRunsOncePerOpeningAndNotForAReadOnlyUser) {
    office();
    GLOP.F.REGNSYST = "Standard";
    const std::string missing = fs::absolute("mangler").string();
    const struct {
        const char* what;
        int readOnly;
        std::string file, told;
    } cases[] = {
        {"a read-only user", 1, target(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."},
        {"a missing folder", 0, missing + "/standard.txt", "Mappen finnes ikke: " + missing},
        {"the run", 0, target(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GLO.ReadOnly = c.readOnly;
        GLOP.F.EKSPORTFIL = c.file;
        rv::ui::Robot r;
        r.start(OVERFREGNSKAPWIN);
        auto w = r.window("Overføring Regnskap");
        ASSERT_TRUE(w.ok());
        rv::ui::Control* start = visibleStart(w);
        ASSERT_NE(start, nullptr);
        // Set after the window is open, because the opening puts its own proposal in this field.
        TRANSFER.JOURNR = 8;  // the journal without lines sent before: no question
        w.press(start);
        // True for the missing folder alone. The read-only case uses the target as its file, so
        // there Start is expected to be disabled after the refusal, just as after a run.
        const bool waits = c.file != target();
        if (!c.told.empty()) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            m.answer(rv::ui::button::Ok);
            r.settle();
            EXPECT_FALSE(fs::exists(target()));
            // The refusal must not create the folder on the way.
            EXPECT_FALSE(fs::exists(missing));
        } else {
            // The run shows progress windows that move with the clock, and no runToEnd moves it
            // here.
            for (int i = 0; i < 50; ++i) r.advanceClock(10);
            r.settle();
            EXPECT_TRUE(fs::exists(target()));
        }
        EXPECT_EQ(w.enabled(start), waits) << "one Start per opening";
        if (waits) {
            EXPECT_EQ(w.get()->focus(), w.find("Fil Navn:"));
        }
        w.press("Lukk");
        r.settle();
    }
    GLO.ReadOnly = 0;
}

}  // namespace
}  // namespace rvfakt
