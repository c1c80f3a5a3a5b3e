/*
 * Checks the helpers by what a caller sees: returned texts and codes, the message box shown, and
 * the arguments a started program received. The text and identifier tests call them directly, with
 * FixedNow holding the clock still where the result depends on it. The opening and printing tests
 * put scripts or system commands in place through setShellPrograms and call the helper through
 * runShown, which answers its message. The sealing tests point an environment variable to a new
 * folder, so the key file is their own. Both fixtures put their settings back in TearDown, as
 * these outlive a single test.
 */
#include "data/integrity/helpers.h"

#include <gtest/gtest.h>

#include "runtime/base/launcher.h"

#include "runtime/base/errors.h"
#include "runtime/storage/tests/test_tables.h"
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "runtime/base/dates.h"
#include "runtime/base/text.h"
#include "runtime/ui/headless.h"
#include "rvdb/globals.h"

namespace rvint {
namespace {

namespace fs = std::filesystem;
using rv::ui::Icon;

// ---- Text ------------------------------------------------------------------------------------------

TEST(HelpersText, ProperCase) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"hansen i oslo", "Hansen i Oslo"},
        {"  OLA NORDMANN I BERGEN", "Ola Nordmann i Bergen"},
        {"per i", "Per i"},                        // the lone i also at the end
        {"i oslo", "I Oslo"},                      // the first word is always capitalised
        {"a", "a"},                                // one character: unchanged in case
        {"   b   ", "b"},
        {"", ""},
        {"ÆRLIG ØSTBY åsen", "Ærlig Østby Åsen"},  // Norwegian letters through Windows-1252
        {"kari  NORDMANN", "Kari  Nordmann"},
        {"o'NEIL-smith", "O'neil-smith"},          // only blanks start words
        {"per is", "Per Is"},
    };
    for (const auto& c : cases) EXPECT_EQ(PROPERCASE(c.in), c.out) << '"' << c.in << '"';
    // The result is cut at 255 characters: of 300, the capital and 254 small letters remain.
    EXPECT_EQ(PROPERCASE(std::string(300, 'x')), "X" + std::string(254, 'x'));
}

TEST(HelpersText, ScrambleIsItsOwnInverseAndAlways80Characters) {
    for (const std::string& plain : {std::string(), std::string("hemmelig"), std::string("Pass ord ÆØÅ 123!"), std::string(80, 'z'), std::string(90, 'q')}) {
        const std::string scrambled = SCRAMBLE_TEXT(plain);
        // Lengths are counted in Windows-1252, where Æ is one byte; in UTF-8 it takes two, and the
        // 80 would not hold.
        const std::string ansi = rv::utf8ToAnsi(scrambled);
        EXPECT_EQ(ansi.size(), 80u) << plain;
        EXPECT_NE(ansi.back(), ' ') << "the stored form of a short text has no trailing blanks";
        std::string padded = rv::utf8ToAnsi(plain);
        // resize both fills and cuts. "hemmelig" gains 72 blanks and the 90 q's lose ten, which is
        // what scrambling twice must give back.
        padded.resize(80, ' ');
        EXPECT_EQ(rv::utf8ToAnsi(SCRAMBLE_TEXT(scrambled)), padded) << plain;
        EXPECT_NE(ansi, padded);
    }
}

// A posted line's rate as the run charged it, an exact decimal with two places: the rate times ten
// as the posting writes it, "Ja" of older lines at the firm's rate (here 25, never a fixed 24), so
// that a gross amount computed from it is exact too.
TEST(HelpersText, VatRates) {
    // The firm's rate is a global, so it is kept here and put back at the end of the test.
    const rv::Dec firmRate = rvdb::GLOP.F.MVAPROSENT;
    rvdb::GLOP.F.MVAPROSENT = *rv::Dec::parse("25");
    // Digits are the rate times ten: 125 gives 12.50 and 80 gives 8.00, while 2500 is also read as
    // 25.00. ".05" gives 0.005, rounded up to 0.01. Text that is neither Ja nor a number gives
    // 0.00, so JAX is not taken for Ja.
    const struct {
        const char* code;
        const char* rate;
    } cases[] = {
        {"ja", "25.00"},   {"JA ", "25.00"}, {"Ja", "25.00"},  {"nei", "0.00"}, {"NEI", "0.00"},  {"250", "25.00"},
        {"120", "12.00"},  {"80", "8.00"},   {"2500", "25.00"}, {"150", "15.00"}, {"125", "12.50"}, {"", "0.00"},
        {"abc", "0.00"},   {"JAX", "0.00"},  {"1.5", "0.15"},  {" 80", "8.00"},  {"-80", "-8.00"}, {".05", "0.01"},
        {"1,5", "0.00"},   {"1 5", "0.00"},  {"+", "0.00"},    {"5.", "0.50"},   {"0", "0.00"},    {"240", "24.00"},
    };
    for (const auto& c : cases) {
        const rv::Dec rate = GET_MVASATS(c.code);
        EXPECT_EQ(rate.toFixed(2), c.rate) << '"' << c.code << '"';
        // toFixed(2) shows two decimals whatever the value carries, so the scale is checked
        // separately.
        EXPECT_EQ(rate.scale(), 2) << '"' << c.code << '"';
        EXPECT_EQ(rate, *rv::Dec::parse(c.rate)) << '"' << c.code << '"';
    }
    // "Ja" follows the firm's rate; a number does not.
    rvdb::GLOP.F.MVAPROSENT = *rv::Dec::parse("12.5");
    EXPECT_EQ(GET_MVASATS("JA").toFixed(2), "12.50");
    EXPECT_EQ(GET_MVASATS("250").toFixed(2), "25.00");
    // 1000.10 kroner at 12.5 %: 1125.11250 exactly, 1125.11 at two decimals.
    const rv::Dec gross = *rv::Dec::parse("1000.10") * (GET_MVASATS("125") / 100 + 1);
    EXPECT_EQ(gross, *rv::Dec::parse("1125.1125"));
    EXPECT_EQ(gross.rounded(2).toFixed(2), "1125.11");
    rvdb::GLOP.F.MVAPROSENT = firmRate;
}

// The accounting system's open postings: the file beside the export file, named by the group, or
// by the firm without one, whatever the export file's own name and dots in its folder.
TEST(HelpersText, OpenPostingsFileBesideTheExportFile) {
    // A group other than 0 decides over the firm: group 3 with firm 12 gives dkig3d1.txt, group 0
    // gives dki12d1.txt. Both kinds of slash end the folder; a bare file name gives a bare name,
    // and a file in the root keeps its leading slash.
    const struct {
        const char* base;
        long group, firm;
        const char* file;
    } cases[] = {
        {"C:\\EASY\\DATA\\EKSPKUND.TXT", 0, 12, "C:\\EASY\\DATA\\dki12d1.txt"},
        {"C:\\EASY\\DATA\\EKSPKUND.TXT", 3, 12, "C:\\EASY\\DATA\\dkig3d1.txt"},
        {"C:\\EASY\\DATA\\KUNDER.TXT", 0, 12, "C:\\EASY\\DATA\\dki12d1.txt"},
        {"C:\\EASY\\DATA\\EKSPORTKUNDER.TXT", 0, 7, "C:\\EASY\\DATA\\dki7d1.txt"},
        {"C:\\EASY\\E.TXT", 0, 5, "C:\\EASY\\dki5d1.txt"},
        {"D:\\EASY.1\\K.TXT", 4, 0, "D:\\EASY.1\\dkig4d1.txt"},
        {"C:\\EASY.2024\\EKSPORT.TXT", 0, 5, "C:\\EASY.2024\\dki5d1.txt"},
        {"EKSPKUND.TXT", 0, 12, "dki12d1.txt"},
        {"/srv/easy/eksport.txt", 5, 1, "/srv/easy/dkig5d1.txt"},
        {"/eksport.txt", 0, 1, "/dki1d1.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(openPostingsFile(c.base, c.group, c.firm), c.file) << c.base;
}

// ---- Identifiers -----------------------------------------------------------------------------------

TEST(HelpersIds, TheDocumentedExamples) {
    // Ties the day numbers down: the identifiers below count their days from fixed numbers, so
    // another day numbering would change them all.
    ASSERT_EQ(rv::makeDate(4, 3, 2003), 73845);
    {
        rv::FixedNow at(rv::makeDate(15, 3, 2007), rv::makeClock(9, 30, 15));
        const std::string id = GET_FILEID();
        ASSERT_EQ(id.size(), 8u);
        EXPECT_EQ(id.substr(0, 6), "DCJJ50");
        // The last two characters vary from call to call, so they are checked only for being
        // capital letters.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(id[6])) && std::isupper(static_cast<unsigned char>(id[7])));
    }
    {
        rv::FixedNow at(rv::makeDate(1, 1, 2007), rv::makeClock(10, 0, 0));
        // 1 January 2007 is 1399 days after 4 March 2003, and ten o'clock is 36000 seconds after
        // midnight; a blank fills the tenth place.
        EXPECT_EQ(SET_SECID(), "139936000 ");
    }
    // The first four characters are year, month, day and hour. 3 January 2004 at 12 gives A for
    // 2004, A for January, 3 for the day and M for hour 12, where A is hour 0. Days from 6 on are
    // letters, so 31 is Z, and the year letters reach Z in 2029.
    const struct {
        int day, month, year, h, m, s;
        const char* prefix;
    } files[] = {
        {3, 1, 2004, 12, 34, 56, "AA3M57"},  // days 1-5 are digits
        {31, 12, 2029, 23, 59, 59, "ZLZX99"},
        {6, 2, 2030, 0, 0, 0, "ABAA00"},     // 2030 starts the letters again
        {1, 1, 2003, 1, 0, 0, "1A1B00"},
        {1, 1, 2056, 1, 0, 0, "9A1B00"},
    };
    for (const auto& f : files) {
        rv::FixedNow at(rv::makeDate(f.day, f.month, f.year), rv::makeClock(f.h, f.m, f.s));
        EXPECT_EQ(GET_FILEID().substr(0, 6), f.prefix);
    }
    {
        rv::FixedNow at(rv::makeDate(2, 2, 2011), 1);  // just after midnight
        const std::string id = SET_GUID();
        ASSERT_EQ(id.size(), 15u);
        // The day part is 76737 - 63845 = 12892. The clock value 1 is written as 1000001, which
        // keeps its leading zeros and so the length of 15.
        EXPECT_EQ(id.substr(0, 12), std::to_string(rv::makeDate(2, 2, 2011) - 63845) + "1000001");
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_NE(id.substr(12), "000");
    }
}

// With the clock held still, the date and time cannot tell two calls apart, so the helpers
// themselves have to move on from the last value given. Four threads of 250 calls make the 1000
// expected of each kind.
TEST(HelpersIds, NoValueTwiceEvenAtOneMomentAndFromSeveralThreads) {
    rv::FixedNow at(rv::makeDate(1, 6, 2010), rv::makeClock(12, 0, 0));
    std::mutex m;
    std::set<std::string> files, secids, guids;
    auto work = [&] {
        for (int i = 0; i < 250; ++i) {
            std::string f = GET_FILEID(), s = SET_SECID(), g = SET_GUID();
            // Taken after the three calls, so the threads really compete inside the helpers; the
            // lock guards only the sets.
            std::lock_guard lock(m);
            EXPECT_TRUE(files.insert(f).second) << f;
            EXPECT_TRUE(secids.insert(s).second) << s;
            EXPECT_TRUE(guids.insert(g).second) << g;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    EXPECT_EQ(files.size(), 1000u);
    EXPECT_EQ(secids.size(), 1000u);
    EXPECT_EQ(guids.size(), 1000u);
    for (const auto& f : files) {  // the formats are kept
        EXPECT_EQ(f.size(), 8u);
        EXPECT_EQ(f.substr(0, 4), "GF1M");
        // All ids share GF1M, and two closing letters give just 26 * 26 = 676 endings for 1000
        // ids. The two digits therefore have to move as well, and their value is left open.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(f[4])) && std::isdigit(static_cast<unsigned char>(f[5])));
    }
    for (const auto& s : secids) {
        EXPECT_EQ(s.size(), 10u);
        // The day part must stay that of the held date, even though the rest has moved on to keep
        // the values apart.
        EXPECT_EQ(s.substr(0, 4), std::to_string(rv::makeDate(1, 6, 2010) - 73845));
    }
    for (const auto& g : guids) {
        EXPECT_EQ(g.size(), 15u);
        EXPECT_EQ(g.find_first_not_of("0123456789"), std::string::npos);
    }
}

// ---- Opening and printing ----------------------------------------------------------------------------

struct Shown {
    // -1 is none of the results the helpers are expected to give (0, 1 or 2), so a helper that did
    // not finish cannot pass for one that did.
    int result = -1;
    bool message = false;
    std::string text, caption;
    Icon icon = Icon::None;
};

// Runs a helper on a procedure thread and answers its one message box, if any. (A thread waiting for
// a started program counts as settled, so the test waits for the helper's end itself.)
Shown runShown(const std::function<int()>& helper) {
    rv::ui::Robot r;
    Shown s;
    std::atomic<bool> done{false};
    r.start([&] {
        s.result = helper();
        // Set after the result and atomic, so a loop that sees true can rely on s.result being
        // written.
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The helper cannot finish while its message box is unanswered, so the loop looks for both in
    // turns of 10 milliseconds. The deadline keeps a helper that hangs from holding up the test
    // run.
    while (!done && std::chrono::steady_clock::now() < deadline) {
        auto m = r.nextMessage(std::chrono::milliseconds(10));
        if (!m.ok()) continue;
        EXPECT_FALSE(s.message) << "a second message: " << m.text();
        s.message = true;
        s.text = m.text();
        s.caption = m.caption();
        s.icon = m.icon();
        m.answer(rv::ui::button::Ok);
    }
    r.settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(r.messagePending());
    return s;
}

// Gives each test a folder with a document and two scripts. exit3 ends with a code of its own, and
// record shows afterwards what it was called with.
class HelpersShell : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/rv-helpers-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        doc_ = dir_ + "/Brev til kunde.txt";
        std::ofstream(doc_) << "Hei";
        script("exit3", "exit 3");
        // Records how many arguments it got and the first one.
        script("record", "printf '%s\\n' \"$#\" \"$1\" > \"$0.out\"");
    }
    void TearDown() override {
        resetShellPrograms();
        fs::remove_all(dir_);
    }
    void script(const std::string& name, const std::string& body) {
        const std::string path = dir_ + "/" + name;
        // The stream is a temporary that closes at the end of the statement, so the script is
        // complete on disk before its mode is set and it can be run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0700);
    }
    // Opening and printing get the same program, so a case needs to name just one.
    void use(const std::string& program) { setShellPrograms({program, program, 5000}); }
    // A missing record.out reads as an empty text, which is how the tests see that no program was
    // started.
    std::string recorded() {
        std::ifstream in(dir_ + "/record.out");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir_, doc_;
};

TEST_F(HelpersShell, OpenUrl) {
    // The results are 2 for no address, 1 for opened and 0 for not opened. /bin/true would have
    // succeeded, so a 0 beside it means that the address was turned down: another scheme, a plain
    // path, nothing after the prefix, or a line break inside.
    const struct {
        const char* address;
        const char* program;
        int result;
        const char* message;  // nullptr: none
    } cases[] = {
        {"   ", "/bin/true", 2, " URL ikke angitt"},
        {"https://www.revikon.no", "/bin/true", 1, nullptr},
        {"HTTP://www.revikon.no/om ", "/bin/true", 1, nullptr},
        {"mailto:post@revikon.no", "/bin/true", 1, nullptr},
        {"www.revikon.no", "/bin/true", 1, nullptr},
        {"www.", "/bin/true", 0, " Kan ikke åpne URL"},
        {"https://www.revikon.no", "/bin/false", 0, " Kan ikke åpne URL"},
        {"https://www.revikon.no", "/finnes/ikke/xdg-open", 0, " Kan ikke åpne URL"},
        {"file:///etc/passwd", "/bin/true", 0, " Kan ikke åpne URL"},
        {"/usr/bin/xterm", "/bin/true", 0, " Kan ikke åpne URL"},
        {"https://", "/bin/true", 0, " Kan ikke åpne URL"},
        {"https://x\n-y", "/bin/true", 0, " Kan ikke åpne URL"},
    };
    for (const auto& c : cases) {
        use(c.program);
        const Shown s = runShown([&] { return OPEN_URL(c.address); });
        EXPECT_EQ(s.result, c.result) << c.address;
        EXPECT_EQ(s.message, c.message != nullptr) << c.address;
        if (c.message) {
            EXPECT_EQ(s.text, c.message);
            EXPECT_EQ(s.caption, "MELDING");
            EXPECT_EQ(s.icon, Icon::Exclamation);
        }
    }
    use(dir_ + "/record");
    EXPECT_EQ(runShown([] { return OPEN_URL("  "); }).result, 2);
    EXPECT_EQ(recorded(), "") << "no address, no program";
    EXPECT_EQ(runShown([] { return OPEN_URL(" https://a.no/?q=1 2;rm -rf x "); }).result, 1);
    // The leading 1 is the number of arguments. The blanks around the address are gone, while the
    // blank and the semicolon inside it arrive as plain text in that one argument, so no shell has
    // read them.
    EXPECT_EQ(recorded(), "1\nhttps://a.no/?q=1 2;rm -rf x\n");
    EXPECT_EQ(runShown([] { return OPEN_URL("www.a.no"); }).result, 1);
    EXPECT_EQ(recorded(), "1\nhttp://www.a.no\n");
}

TEST_F(HelpersShell, OpenAndPrintFiles) {
    const std::string exe = dir_ + "/program";
    std::ofstream(exe) << "#!/bin/sh\n";
    ::chmod(exe.c_str(), 0755);
    // Nothing gives this file execute permission, unlike the one above, which has the permission
    // but no ending. Opening must refuse both.
    std::ofstream(dir_ + "/oppsett.EXE") << "MZ";
    // Shown with the bare file name after it when the program ends with 3 or cannot be started; an
    // ending with 1 gives the shorter refusal.
    const std::string noAssoc = "Ingen programmer er angitt for denne filtypen\r\n";
    const struct {
        bool print;
        std::string file, program;
        int result;
        std::string message;  // "": none
    } cases[] = {
        {false, doc_, "/bin/true", 1, ""},
        {true, doc_, "/bin/true", 1, ""},
        {false, doc_ + "   ", "/bin/true", 1, ""},
        {false, dir_ + "/finnes-ikke.txt", "/bin/true", 2, " Kan ikke finne filen"},
        {true, "   ", "/bin/true", 2, " Kan ikke finne filen"},
        {false, dir_, "/bin/true", 2, " Kan ikke finne filen"},  // a folder is no file
        {false, dir_ + "\\.", "/bin/true", 1, ""},                    // unless named as the folder itself
        {true, dir_ + "\\.", "/bin/true", 2, " Kan ikke finne filen"},  // which is never printed
        {false, doc_, "/bin/false", 0, " Kan ikke åpne filen"},
        {true, doc_, "/bin/false", 0, " Kan ikke åpne filen"},
        {false, doc_, dir_ + "/exit3", 0, noAssoc + "Brev til kunde.txt"},  // the file's name, not its path
        {false, doc_, "/finnes/ikke/xdg-open", 0, noAssoc + "Brev til kunde.txt"},
        {true, doc_, "/finnes/ikke/lp", 0, noAssoc + "Brev til kunde.txt"},
        {false, exe, "/bin/true", 0, " Kan ikke åpne filen"},  // an executable is not run
        {false, dir_ + "/oppsett.EXE", "/bin/true", 0, " Kan ikke åpne filen"},
        {true, dir_ + "/oppsett.EXE", "/bin/true", 1, ""},     // printing runs nothing
    };
    for (const auto& c : cases) {
        use(c.program);
        const Shown s = runShown([&] { return c.print ? RV_PRINTFILE(c.file) : RV_OPENFILE(c.file); });
        EXPECT_EQ(s.result, c.result) << c.file << " " << c.program;
        // Holds without a message too, because s.text then stays empty like the expected text.
        EXPECT_EQ(s.text, c.message) << c.file << " " << c.program;
        if (s.message) {
            EXPECT_EQ(s.caption, "MELDING");
            EXPECT_EQ(s.icon, Icon::Exclamation);
        }
    }
    // The file goes as one argument, its real spelling found without regard to case.
    use(dir_ + "/record");
    // Asked for in capitals, the file is passed on under the name it has on disk.
    EXPECT_EQ(runShown([&] { return RV_OPENFILE(dir_ + "/BREV TIL KUNDE.TXT"); }).result, 1);
    EXPECT_EQ(recorded(), "1\n" + doc_ + "\n");
    ::unlink((dir_ + "/record.out").c_str());
    // The record of the call before was removed first; otherwise it would be read again below and
    // look like a new start.
    EXPECT_EQ(runShown([&] { return RV_OPENFILE(dir_ + "/ingen.txt"); }).result, 2);
    EXPECT_EQ(recorded(), "") << "a missing file never reaches the program";
}

TEST_F(HelpersShell, StartProgramReportsExitCodesAndDoesNotWaitForever) {
    EXPECT_EQ(rv::runOutsideProgram("/bin/true", {"x"}, 5000).exitCode, 0);
    EXPECT_EQ(rv::runOutsideProgram("/bin/false", {"x"}, 5000).exitCode, 1);
    EXPECT_FALSE(rv::runOutsideProgram("/finnes/ikke", {"x"}, 5000).started);
    EXPECT_FALSE(rv::runOutsideProgram("rv-finnes-ikke-noe-sted", {"x"}, 5000).started);
    // The limit of 50 milliseconds runs out long before the sleep of one second. started without
    // exited is how a caller tells a program still running from one that could not be started.
    const rv::OutsideResult still = rv::runOutsideProgram("/bin/sleep", {"1"}, 50);
    EXPECT_TRUE(still.started);
    EXPECT_FALSE(still.exited);
}

TEST(HelpersNotice, ReadOnly) {
    rv::ui::Robot r;
    // The call waits in its message box until it is answered, so it runs on the robot's thread
    // while the test looks at the box.
    r.start([] { READONLYMESSAGE(); });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    EXPECT_EQ(m.caption(), "MELDING");
    EXPECT_EQ(m.icon(), Icon::Information);
    EXPECT_EQ(m.buttons(), rv::ui::button::Ok);
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_FALSE(r.messagePending());
}

// ---- Sealed secrets ------------------------------------------------------------------------------------

class HelpersSecret : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rv-windir-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Copied into a string, because the setenv that follows may make the pointer from getenv
        // invalid.
        if (const char* old = std::getenv("REVIKON_WINDIR")) old_ = old;
        ::setenv("REVIKON_WINDIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (old_) ::setenv("REVIKON_WINDIR", old_->c_str(), 1);
        else ::unsetenv("REVIKON_WINDIR");
        fs::remove_all(dir_);
    }
    std::string keyFile() const { return dir_ + "/secret.key"; }
    std::string dir_;
    // Empty when the variable was not set, so that TearDown removes it again instead of leaving it
    // as an empty text.
    std::optional<std::string> old_;
};

TEST_F(HelpersSecret, RoundTripWithAPrivateKeyFile) {
    EXPECT_EQ(openSecret("rvs1:AAAA"), std::nullopt);
    EXPECT_FALSE(fs::exists(keyFile())) << "opening never creates a key";
    for (const std::string& plain : {std::string(), std::string("Hemmelig passord ÆØÅ"), std::string(500, 'p')}) {
        // The first pass makes the key file, and the later ones have to use the same key.
        const std::string sealed = sealSecret(plain);
        ASSERT_TRUE(isSealedSecret(sealed)) << sealed;
        // An empty text is found at position 0 of any string, so the search would fail for it
        // without meaning anything.
        if (!plain.empty()) {
            EXPECT_EQ(sealed.find(plain), std::string::npos);
        }
        EXPECT_EQ(openSecret(sealed), plain);
        EXPECT_EQ(openSecret(sealed + "     "), plain) << "blank padding of a stored field";
        EXPECT_NE(sealSecret(plain), sealed) << "a fresh nonce every time";
    }
    struct stat st {};
    ASSERT_EQ(::stat(keyFile().c_str(), &st), 0);
    // The mask leaves the permission bits and drops the file type; 0600 is reading and writing for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(HelpersSecret, TamperedForeignOrExposedValuesDoNotOpen) {
    const std::string sealed = sealSecret("passord");
    ASSERT_FALSE(sealed.empty());
    std::string changed = sealed;
    // Another letter in the same place keeps the prefix and the length right, so nothing but the
    // content is wrong. Choosing between A and B makes sure that the character really changes.
    changed[20] = changed[20] == 'A' ? 'B' : 'A';
    // After the changed value come two that are cut short, two with no proper content after the
    // prefix, and three without the prefix itself: plain text, scrambled text and a value marked
    // rvs2.
    const std::string cases[] = {changed, sealed.substr(0, sealed.size() - 1), sealed.substr(0, 30), "rvs1:",
                                 "rvs1:!!!!", "passord", SCRAMBLE_TEXT("passord"), "rvs2" + sealed.substr(4)};
    for (const auto& c : cases) EXPECT_EQ(openSecret(c), std::nullopt) << c;

    ::chmod(keyFile().c_str(), 0644);  // readable by others: refused
    // sealSecret reports the refused key with an empty text, openSecret with nullopt.
    EXPECT_EQ(sealSecret("x"), "");
    EXPECT_EQ(openSecret(sealed), std::nullopt);

    fs::remove(keyFile());  // another key: the old value cannot be read
    EXPECT_EQ(openSecret(sealed), std::nullopt);
    // Sealing makes a new key in place of the removed one.
    const std::string again = sealSecret("passord");
    EXPECT_EQ(openSecret(again), "passord");
    // Before, there was no key at all; now there is one, but not the one this value was sealed
    // with.
    EXPECT_EQ(openSecret(sealed), std::nullopt);
}

}  // namespace
}  // namespace rvint

namespace rvint {
namespace {

// Number 1 is stored first, so the draws 1 and 1 are refused and 2 is accepted: three draws and
// two records. The function given draws the id anew before each try, while the name set beforehand
// stays in the record.
TEST(HelperIds, AddWithFreshIdDrawsAgainOnADuplicateId) {
    rv::storage::testing::DataFolder folder;
    rv::storage::Table& t = rv::storage::threadTable(rv::storage::testing::customerDef());
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    auto& c = rv::storage::testing::rec<rv::storage::testing::Customer>(t);
    c.number = 1;
    ASSERT_EQ(t.add(), 0);
    std::vector<int> draws = {1, 1, 2};  // the first two ids are taken
    size_t next = 0;
    c.name = "Ny";
    EXPECT_EQ(addWithFreshId(t, 0, [&] { c.number = draws[next++]; }), 0);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(t.records(), 2);
    // The last argument limits the tries. With 1 drawn each time, the third refusal ends the call
    // and the duplicate error reaches the caller.
    EXPECT_EQ(addWithFreshId(t, 0, [&] { c.number = 1; }, 3), rv::err::DuplicateKey);  // no fresh id to be had
}

TEST(HelperIds, TakenNumbersAnswersAsAGetOfEachNumber) {
    rv::storage::testing::DataFolder folder;
    rv::storage::Table& t = rv::storage::threadTable(rv::storage::testing::customerDef());
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    auto& c = rv::storage::testing::rec<rv::storage::testing::Customer>(t);
    for (int n : {3, 4, 5, 7, 20, 30}) {
        t.clearRecord();
        c.number = n;
        c.name = "Kunde";
        ASSERT_EQ(t.add(), 0);
    }
    // Rising numbers as a draw asks them, from several starts and with steps of one and of ten:
    // the walk's answer is the get's for every one, also past the last record.
    rv::storage::Table& other = rv::storage::threadTable(rv::storage::testing::customerAliasDef());
    ASSERT_EQ(other.open(), 0);
    // With 3, 4, 5, 7, 20 and 30 stored, the rows start before the first record, on one, between
    // two and after the last. The third asks for the same number twice, which must not carry the
    // walk past it.
    const std::vector<std::vector<int>> asks = {{1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 7, 8}, {5, 5, 7, 7, 8}, {10, 20, 30, 40, 50}, {31, 32}};
    for (const std::vector<int>& numbers : asks) {
        t.clearRecord();
        c.number = numbers.front();
        // The function lets the walk read the number of the record that t stands on.
        TakenNumbers taken(t, 0, "NUMMER", [&] { return int64_t{c.number}; });
        for (int n : numbers) {
            const int walked = taken.find(n);
            rv::storage::testing::rec<rv::storage::testing::Customer>(other).number = n;
            // Compared with the get's own result code, so a free number must give the same error
            // as the get and not just something other than 0.
            EXPECT_EQ(walked, other.get(0)) << "number " << n << " from " << numbers.front();
        }
    }
}

}  // namespace
}  // namespace rvint
