// The program as a user meets it: the demo office, the login window, the frame; driven through the
// Qt backend with real widgets on the offscreen platform.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/revikon/tests/demo_session.h"
#include "cmake/test_main/throwaway_server.h"
#include "data/forms/declarations.h"
#include "data/integrity/helpers.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/database.h"
#include "runtime/storage/odbc.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"

// The ODBC driver manager and the SQLite driver keep allocations for the life of the process.
extern "C" void __lsan_disable() __attribute__((weak));
// Weak, so the address is null in a build that has no leak checker linked in. Any call must
// therefore be preceded by a test of the pointer, as the SQL driver test does; an untested call
// would jump to null in an ordinary build.
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

using rvapp::testing::DemoOffice;
using rvapp::testing::until;

// The permission bits of a file, with setuid, setgid and sticky kept and the file type masked off.
// When stat fails the answer is 01, a mode that no check here expects, so a file that was not made
// fails the comparison instead of passing by chance.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01;
}

// Read in binary, so the CRLF ends of an INI file stay in the text and two readings can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A password of the test's own, made anew every run.
std::string freshPassword() {
    // 56 characters, without those easily taken for one another (l, o, I, O, 0, 1). None is
    // special to a shell, an INI file or a line end, so the password can be piped, typed and
    // searched for as it stands.
    static const char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    std::string password = "Pw-";
    // sizeof counts the closing NUL, hence the minus one: the index runs from 0 to 55. With the
    // prefix the password has 23 characters, long enough that finding it in some output is no
    // coincidence.
    for (int i = 0; i < 20; ++i) password += kLetters[random() % (sizeof kLetters - 1)];
    return password;
}

// A key file of 32 random bytes, the owner's only.
void makeKeyFile(const std::string& path) {
    // An ASSERT in this helper returns from the helper alone; the calling test goes on unless it
    // checks for itself. The bytes may include NUL, which std::string carries, so the write goes
    // by size() and not by a C string's length.
    std::random_device random;
    std::string bytes;
    for (int i = 0; i < 32; ++i) bytes += static_cast<char>(random());
    // The mode given to open counts only when the file is created, and a umask can only take bits
    // away from it. A file that was there before would be emptied but keep its old mode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), 32);
    ::close(fd);
}

// What a finished rv-dbcopy left behind. rc is its exit status, or -1 when it could not be started
// or did not exit by itself (a signal, say), so neither is mistaken for one of its own refusals
// with status 1.
struct Told {
    int rc;
    std::string text;  // stdout and stderr
};

// rv-dbcopy with `input` on its stdin (a pipe, not a terminal).
Told dbcopy(const std::string& arguments, const std::string& input, const std::string& out) {
    // The line goes through the shell: `arguments` is split at its blanks, which lets one string
    // carry both "--seal" and a folder, so paths in it must hold no blank. The order of the
    // redirections matters: stdout goes to the file first and stderr then follows it there; the
    // other way round stderr would miss the file.
    const std::string command = std::string(RV_DBCOPY) + " " + arguments + " > " + out + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return {-1, "popen failed"};
    std::fwrite(input.data(), 1, input.size(), pipe);
    // pclose closes the writing end, which gives the child its end of input, and then waits for
    // it. The output file is read after that and is therefore complete. With an empty `input` the
    // child meets the end of input at once.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, textOf(out)};
}

// The lines of an INI file but its Password line, as they are on disk.
std::string withoutPassword(const std::string& text) {
    // getline cuts at the line feed and leaves a carriage return on the line, so changed line ends
    // still show in a comparison. A last line without an end gains one here; both texts of a
    // comparison must therefore go through this function.
    std::istringstream lines(text);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("Password=", 0) != 0) kept += line + "\n";
    return kept;
}

// The office as it is, on the server its RVSYSTEM.INI names: started, logged into and closed.
void logInAsItIs(DemoOffice& office) {
    // The change stays on the caller's options. The steps use ASSERT and so return from here on a
    // failure; a test that has more to do afterwards must wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    office.options.demo = false;
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    frame->close();
    // Closing the frame does not by itself mean that the program has finished: `ended` is an
    // atomic that is waited for until it is 0, and the storage is closed after that.
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, 8000));
    rv::storage::closeThreadStorage();
}

TEST(Revikon, TheDemoOfficeLogsInAndShowsTheFrame) {
    DemoOffice office;
    ASSERT_TRUE(office.dir.isValid());
    // A umask of 022 takes the group's write bit from whatever is created: 0770 would come out as
    // 0750 and 0660 as 0640. The modes expected below therefore hold only if prepare sets them
    // itself and does not rely on the mode at creation.
    const mode_t oldMask = ::umask(022);
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    ::umask(oldMask);
    // The office's folder and database: its owner and group, whatever the umask.
    EXPECT_EQ(modeOf(office.options.dataFolder), 0770u);
    EXPECT_EQ(modeOf(rv::joinPath(office.options.dataFolder, "revikon.db")), 0660u);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    until([] { return false; }, 50);  // let the frame lay itself out
    const QString shot = office.dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(frame->grab().save(shot));
    // The picture is read back from the saved file, so the check covers what was written and not
    // merely the grab in memory.
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    bool varied = false;
    // Every seventh pixel in both directions is held against the top left one, and both loops stop
    // at the first that differs. A frame painted in a single colour never differs and is reported
    // as blank.
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied) << "the screenshot is blank";
    // When the variable is set it names a further file for the picture, whose ending decides the
    // image format; without it nothing more is written.
    if (const char* keep = std::getenv("REVIKON_SCREENSHOT")) image.save(QString::fromUtf8(keep));

    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, 8000));
    // The default is empty, so a key that was never written fails here just as a "1" left standing
    // would.
    EXPECT_EQ(rv::getIni("DEFAULT", "RVActive", "", rv::joinPath(office.options.dataFolder, "RV12.INI")), "0");

    // A second start on the same office tells its users again.
    ::testing::internal::CaptureStdout();
    // The same folder is prepared again with its database already there. The output must name the
    // users and their passwords once more, but not say "er laget" (is made), which would mean that
    // the office had been made anew.
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    const std::string told = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(told.find("er laget"), std::string::npos) << told;
    for (const char* part : {"12  Kari Nordmann", "passord kari12", "20  Ola Hansen", "passord ola20"})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in " << told;
}

// An office whose workstations are several machines: the demo office moved by rv-dbcopy to a
// PostgreSQL server (a throwaway one of the test's own), which RVSYSTEM.INI names; the program then
// logs in there.
TEST(Revikon, TheDemoOfficeMovesToAServerAndLogsInThere) {
    DemoOffice office;
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    // The office was made by this process and is now read by another, rv-dbcopy, so this thread
    // lets go of its storage before the copy starts.
    rv::storage::closeThreadStorage();
    rvtest::ThrowawayServer server;
    ASSERT_TRUE(server.start());
    const std::string ini = rv::joinPath(office.options.dataFolder, "RVSYSTEM.INI");
    const std::string host = server.folder;
    // The first element spells out the pair type because the type of the list is deduced from it;
    // the bare braces after it are converted to that type. Host is a folder, which PostgreSQL's
    // client takes as the place of the server's Unix socket. No Password is written, as this
    // server asks for none.
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"Engine", "PostgreSQL"}, {"Host", host}, {"Name", "postgres"},
                                     {"User", "revikon"}, {"Schema", "demokontoret"}})
        ASSERT_TRUE(rv::putIni("Revikon Database", key, value, ini));
    const Told moved = dbcopy(office.options.dataFolder, "", office.dir.filePath("copy.txt").toStdString());
    ASSERT_EQ(moved.rc, 0) << moved.text;
    // The exit status alone is not taken as proof: the output must also have the line of rows and
    // checksum, no table that "differs", and the closing sentence.
    EXPECT_NE(moved.text.find(" rows, checksum "), std::string::npos) << moved.text;
    EXPECT_EQ(moved.text.find("differs"), std::string::npos) << moved.text;
    EXPECT_NE(moved.text.find("The office is on the server now."), std::string::npos) << moved.text;
    logInAsItIs(office);
}

// The seal of the database password: what rv-dbcopy --seal writes into RVSYSTEM.INI and tells
// for a password, a blank one, and the refusals that leave the file as it was. Every other line of
// the file stays as it was, and the password is never in what it tells or writes.
TEST(Revikon, TheSealWritesTheServerPasswordSealedAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // told.txt lies in the root beside the two folders, not within them, because both are removed
    // and made again for each case. The shell's redirection empties it at each run, so no text of
    // an earlier case is left in it.
    const std::string root = dir.path().toStdString(), data = root + "/data", station = root + "/stasjon", out = root + "/told.txt";
    const std::string ini = data + "/RVSYSTEM.INI", key = station + "/kontor.key", password = freshPassword();
    ::setenv("REVIKON_WINDIR", station.c_str(), 1);
    // What must have become of the Password line: a sealed value that opens to the password, an
    // empty value, or a file unchanged to the last byte.
    enum class Stored { Sealed, Blank, AsItWas };
    // One run of rv-dbcopy --seal. `input` is what it reads, `key` the path handed over in
    // REVIKON_SECRET_KEY, `says` a piece its output must contain. The refusals have rc 1 and go
    // with AsItWas; a blank password is no refusal but a success with rc 0.
    const struct Case {
        const char* what;
        std::string input, key;
        mode_t keyMode;  // 0: no key file yet
        int rc;
        const char* says;
        Stored stored;
    } cases[] = {
        {"a password, the key made for it", password + "\n", key, 0, 0, "Hver arbeidsstasjon trenger den samme nøkkelfilen", Stored::Sealed},
        {"a password from a line without its end", password, key, 0600, 0, "Databasepassordet er forseglet", Stored::Sealed},
        {"a blank password", "\r\n", key, 0600, 0, "det trengs ingen nøkkelfil", Stored::Blank},
        {"no input", "", key, 0600, 1, "ikke noe passord lest", Stored::AsItWas},
        {"a key others may read", password + "\n", key, 0644, 1, "med modus 0600", Stored::AsItWas},
        {"a key in the data folder", password + "\n", data + "/kontor.key", 0, 1, "ligger i datamappen", Stored::AsItWas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from new folders, so that a key file or a sealed password from the case
        // before cannot help the next one along. The first case depends on this: its key must not
        // exist yet.
        std::filesystem::remove_all(root + "/data");
        std::filesystem::remove_all(station);
        rv::makeFolder(data);
        rv::makeFolder(station);
        // The file holds what a careless rewrite would lose: CRLF ends, an empty line, a section
        // before and one after the database's, and a key below Password. The older Password value
        // lets a refusal (value kept) be told from a blank password (value emptied).
        const std::string before =
            "[Default]\r\nUseSQL=0\r\n[Revikon Database]\r\nEngine=PostgreSQL\r\nHost=db.kontor.lan\r\nPassword=rvs1:eldre\r\nUser=revikon\r\n\r\n[Annet]\r\nA=1\r\n";
        // The stream is a temporary and is closed at the end of this statement, so the text is on
        // disk before rv-dbcopy opens the file.
        std::ofstream(ini, std::ios::binary) << before;
        ::setenv("REVIKON_SECRET_KEY", c.key.c_str(), 1);
        // The key file is made with 0600 and then given the mode of the case. chmod is not subject
        // to the umask, so 0644 really becomes readable to others, which that case needs for its
        // refusal.
        if (c.keyMode) {
            makeKeyFile(c.key);
            ASSERT_EQ(::chmod(c.key.c_str(), c.keyMode), 0);
        }
        const Told told = dbcopy("--seal " + data, c.input, out);
        EXPECT_EQ(told.rc, c.rc) << told.text;
        EXPECT_NE(told.text.find(c.says), std::string::npos) << told.text;
        // Looked for in every case, the refusals too, since an error message could repeat its
        // input as easily as a success could.
        EXPECT_EQ(told.text.find(password), std::string::npos) << told.text;
        const std::string after = textOf(ini);
        EXPECT_EQ(after.find(password), std::string::npos);
        // The default "?" tells a missing key from an empty one: a blank password must leave
        // "Password=" in the file, and deleting the line instead would give "?" and fail the Blank
        // case.
        const std::string stored = rv::getIni("Revikon Database", "Password", "?", ini);
        switch (c.stored) {
            case Stored::Sealed:
                // The seal is opened in this process, not the one that made it, while
                // REVIKON_SECRET_KEY still names the key of this case. The variable must therefore
                // not be cleared before the loop has ended.
                EXPECT_EQ(rvint::openSecret(stored), password) << stored;
                EXPECT_NE(told.text.find("nøkkelfilen " + c.key + "."), std::string::npos) << told.text;
                // Holds for the case without a key file as well: the key that rv-dbcopy makes
                // itself must be closed to group and others, or its own rule about modus 0600
                // would refuse it the next time.
                EXPECT_EQ(modeOf(c.key), 0600u);
                EXPECT_EQ(withoutPassword(after), withoutPassword(before));
                break;
            case Stored::Blank:
                EXPECT_EQ(stored, "");
                EXPECT_EQ(withoutPassword(after), withoutPassword(before));
                break;
            case Stored::AsItWas: EXPECT_EQ(after, before); break;
        }
    }
    ::unsetenv("REVIKON_SECRET_KEY");
    ::unsetenv("REVIKON_WINDIR");
}

// On a terminal the password is asked for with the terminal's echo off, and the echo is on again
// once it has been read.
TEST(Revikon, TheSealAsksForThePasswordOnTheTerminalWithoutShowingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString(), data = root + "/data", key = root + "/kontor.key";
    const std::string password = freshPassword();
    rv::makeFolder(data);
    ::setenv("REVIKON_WINDIR", root.c_str(), 1);
    ::setenv("REVIKON_SECRET_KEY", key.c_str(), 1);
    int terminal = -1;
    // The child gets a new terminal as its stdin, stdout and stderr, and the parent holds the
    // other end in `terminal`. A pipe, as in dbcopy above, has no echo to turn off, so this
    // behaviour can be tested only in this way.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    // The child does nothing but become rv-dbcopy. If that fails it leaves through _exit, which
    // runs no destructors and no exit handlers, so a second copy of the test run does not carry on
    // or clean up the parent's files.
    if (child == 0) {
        ::execl(RV_DBCOPY, "rv-dbcopy", "--seal", data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Everything the terminal has shown so far. It is added to and never cleared, so a text that
    // arrives split over two reads is still found, and the whole session can be searched for the
    // password at the end.
    std::string shown;
    // What the terminal shows until `part` (or its end, or five seconds).
    const auto readUntil = [&](const std::string& part) {
        // Each round counts as 10 ms, also when data came sooner, so 500 rounds give the limit of
        // five seconds. A text that is already in `shown` ends the wait without a read.
        for (int waited = 0; shown.find(part) == std::string::npos && waited < 5000; waited += 10) {
            pollfd p{terminal, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            // On Linux, reading this end after the child has closed its own fails with an error
            // instead of giving 0, so both count as the end.
            if (n <= 0) return;
            shown.append(buffer, static_cast<size_t>(n));
        }
    };
    readUntil("Databasepassord");
    ASSERT_NE(shown.find("Databasepassord"), std::string::npos) << shown;
    // The settings are read as soon as the prompt has been seen, so the echo must be off before
    // the prompt is written and not just before the reading: a quick typist's first letters would
    // show otherwise.
    termios asked {};
    ASSERT_EQ(::tcgetattr(terminal, &asked), 0);
    EXPECT_EQ(asked.c_lflag & ECHO, 0u);
    const std::string typed = password + "\n";
    ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // Waits for the end of the message that follows the sealing, so the echo is looked at after
    // the password has been read. It also takes the output off the terminal before the child is
    // waited for.
    readUntil("REVIKON_SECRET_KEY peke på den.");
    termios after {};
    ASSERT_EQ(::tcgetattr(terminal, &after), 0);
    EXPECT_NE(after.c_lflag & ECHO, 0u);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_EQ(shown.find(password), std::string::npos) << shown;
    // The test made the data folder but no RVSYSTEM.INI in it, so the value can be found here only
    // if rv-dbcopy made the file too.
    EXPECT_EQ(rvint::openSecret(rv::getIni("Revikon Database", "Password", "", data + "/RVSYSTEM.INI")), password);
    ::unsetenv("REVIKON_SECRET_KEY");
    ::unsetenv("REVIKON_WINDIR");
}

// An office on a server whose role logs in with a password: the password sealed on one
// workstation, the office moved there, and another workstation that shares only the key file (a
// settings folder of its own, the key copied with mode 0600) logs in; with another key file the
// start tells that the password is not sealed for that workstation.
TEST(Revikon, AnOfficeOnAServerWithAPasswordOpensWhereverTheOfficesKeyIs) {
    DemoOffice office;
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    rv::storage::closeThreadStorage();
    rvtest::ThrowawayServer server;
    // Set before the server starts, so that its role asks for a password from the beginning; the
    // refused login below shows that it does, without which the later logins would prove nothing
    // about the seal.
    server.password = freshPassword();
    ASSERT_TRUE(server.start());
    const std::string data = office.options.dataFolder, ini = rv::joinPath(data, "RVSYSTEM.INI");
    const std::string root = office.dir.path().toStdString(), out = root + "/told.txt";
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"Engine", "PostgreSQL"}, {"Host", server.folder}, {"Name", "postgres"},
                                     {"User", "revikon"}, {"Schema", "kontoret"}})
        ASSERT_TRUE(rv::putIni("Revikon Database", key, value, ini));
    // Without the password the server refuses the login.
    EXPECT_EQ(rv::storage::connectServer(data), rv::err::AccessDenied);
    EXPECT_NE(rv::fileErrorText().find("Databasetjeneren avviste påloggingen: "), std::string::npos) << rv::fileErrorText();

    const std::string first = root + "/stasjon1", key = first + "/kontor.key";
    rv::makeFolder(first);
    ::setenv("REVIKON_SECRET_KEY", key.c_str(), 1);
    // The sealing comes before the move because the move has to log in to the server itself. Both
    // runs inherit REVIKON_SECRET_KEY from this process, so the second opens with the key that the
    // first one made.
    const Told sealed = dbcopy("--seal " + data, server.password + "\n", out);
    ASSERT_EQ(sealed.rc, 0) << sealed.text;
    EXPECT_NE(sealed.text.find("nøkkelfilen " + key), std::string::npos) << sealed.text;
    const Told moved = dbcopy(data, "", out);
    ASSERT_EQ(moved.rc, 0) << moved.text;
    EXPECT_NE(moved.text.find("The office is on the server now."), std::string::npos) << moved.text;

    const std::string second = root + "/stasjon2", copied = second + "/kontor.key";
    rv::makeFolder(second);
    ASSERT_TRUE(std::filesystem::copy_file(key, copied));
    // The mode is set outright and not left to what the copying makes of it, since a key that
    // others may read is refused.
    ASSERT_EQ(::chmod(copied.c_str(), 0600), 0);
    ::setenv("REVIKON_WINDIR", second.c_str(), 1);
    ::setenv("REVIKON_SECRET_KEY", copied.c_str(), 1);
    // Without the wrapper a failed login would return from logInAsItIs alone, and the test would
    // go on to the third workstation as if the second had worked.
    ASSERT_NO_FATAL_FAILURE(logInAsItIs(office));

    const std::string third = root + "/stasjon3", other = third + "/kontor.key";
    rv::makeFolder(third);
    makeKeyFile(other);
    ::setenv("REVIKON_WINDIR", third.c_str(), 1);
    ::setenv("REVIKON_SECRET_KEY", other.c_str(), 1);
    // The data folder and its sealed password are the same as for the second workstation; only the
    // key differs. The error is FileSystemError and not the AccessDenied from above, so the start
    // stops at the seal and does not send the server a wrong password.
    EXPECT_EQ(rv::storage::connectServer(data), rv::err::FileSystemError);
    EXPECT_NE(rv::fileErrorText().find("Databasepassordet i RVSYSTEM.INI er ikke forseglet for denne arbeidsstasjonen"),
              std::string::npos)
        << rv::fileErrorText();
    ::unsetenv("REVIKON_SECRET_KEY");
    rv::storage::closeThreadStorage();
}

// Each library registers its own procedures; the program start registers every library's, and the
// frame, the shots tool and the tests find them by these names.
TEST(Revikon, TheProgramRegistersEveryProcedureOfItsLibraries) {
    rvapp::registerProcedures();
    std::vector<std::string> names = rv::procedureNames();
    // Sorted because the order of registration is not what is tested. The list below must be in
    // the same byte order: digits before capitals, and the underscore after them, so UPDVARE
    // stands before UPD_EGH. The whole lists are compared, so a name that is missing, new or
    // registered twice fails; a new procedure needs its line here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ADDNEWCUSTOMER", "ADDQUICKASSIGNMENT", "ADDQUICKCUSTOMER",
                                               "AKTANSVDOK_RAPP", "AKTDOKAVSENDER_RAPP", "AKTDOKOVERSIKTW", "BIBLIOTEKW",
                                               "BROWSEITEMS", "BROWSEITEMSGROUP", "BROWSEITKON", "BROWSEJOUINCGROUP",
                                               "BROWSEKOMMUNE", "BROWSEPOSTSTED", "BRUKERWIN", "CALENDAR",
                                               "CCT_FACTORINGWIN", "CCT_MAILSIGNATURWIN", "CCT_SMSWIN",
                                               "CCT_SQLWIN", "COPYDTIWIN", "CREATEATTACHDOKWIN", "CREATEEMLDOKWIN",
                                               "CREATEITMRAPQ", "CREATEJOURAPQ", "CREATEMAILDOKWIN",
                                               "CREATENEWMAILINFOWIN", "CVLISTE",
                                               "CVLISTEWIN", "DANN_CLIPLISTE", "DANN_CLIPLISTEWIN",
                                               "DDOWIN", "DIR_FILES", "DIR_FILES1", "DIR_FILES2", "DISRAP1", "DISRAP2", "DISRAPWIN", "DOKHIST", "DOKKLADDWIN", "DOK_TIL_ERFA", "EDITATTACHWIN",
                                               "EDITMAILWIN", "EDITMAILWIN_MESSAGE", "EKSPORTOBJWIN", "EMPTYALLMAILWIN", "ENDREDOKWIN", "ENDREOBJWIN", "ENDREOPPWIN", "ENDRE_BULWIN", "ENDRE_TASWIN", "ERFA_DOKUMENT2", "ERFA_OPPDRAG2",
                                               "FEHTMLEDITOR", "FILERENAMEWIN", "FRMDDO", "FRMDOK", "FRMDOKTIM", "FRMJFI", "FRMJOURNAL", "FRMKUNDE",
                                               "FRMOBJEKT", "FRMOBJEKT1", "FRMOPPDRAG", "FRMOPPTIM", "FRMUTVALG",
                                               "GETOUTMAILWIN", "GRPTABELL", "HENTDOKKLADD", "HENTFILESWIN", "HENTJFI", "HENT_BUDSJETT", "HENT_BULWIN", "HGRPFORM", "H_UTVALG_OPPDRAGW",
                                               "IMPOBJEXCELWIN", "IMPOBJOUTLOOKWIN", "IMPORTKUNWIN",
                                               "IMPORTOBJWIN", "IMP_STD_KUN", "IPLIST", "KALENDER", "KOBLE_ALLE_OBJ",
                                               "KONFLIKT_SOK_RAPP", "KONFLIKT_SOK_VIS", "KOPIERDOK_WIN", "KOPIERMALWIN", "KOPIEROPPWIN", "KOPIER_METWIN", "KOPIER_TASK", "KOPIER_TNWIN",
                                               "KUNDEKORT_RAPP", "KUNPMPBROWSE", "KUNRAP6A", "LEGGTILUTVLINJE", "LEGGTILUTVLINJE_OBJ", "LEGGTIL_OBAKOBL", "MAILBOXWIN", "MAINBUD",
                                               "METODIKKWIN", "MOTPART_MOTTAKWIN", "MQDOKWIN", "OBJKLADDDELETE", "OBJKLADDWIN",
                                               "OBJKOBLPROC", "OBJKOBLWIN", "OBJKONV", "OBJKORT_RAPP",
                                               "OBJ_OPPDATSRC", "OKO_BEVEGELSER", "OKO_OVERSIKT", "OMWIN", "OPD_KUNTILG", "OPD_TILG",
                                               "OPPDRAGKORT_RAPP", "OPPPMPBROWSE", "OPP_RAP", "OPP_RAPWIN",
                                               "OUTDOKWIN", "QN_OUTLOOKRECEIVEWIN", "RAPBUL1", "RAPBULWIN",
                                               "RAPITKONWIN", "RAPJOUINC1", "RAPJOURECORD", "RAPJOURNAL",
                                               "RAPJOURNALWIN", "RAPKONV", "RAPKONV1", "RAPMET", "RAPMET2",
                                               "RAPMET3", "RAPMETPROC", "RAPMETPROC2", "RAPMETWIN", "RAPOBJWIN",
                                               "RAPOBJ_E1", "RAPOBJ_L1", "RAPOMSJOURNAL",
                                               "RAPTAS", "RAPTAS2", "RAPTAS3", "RAPTASPROC", "RAPTASWIN",
                                               "RAPTIMEOPPDRAG", "RAPTIMEOPPDRAGWIN",
                                               "SEARCHWINOBJ", "SELECTARTKART", "SELECTDOKWIN",
                                               "SELECTDOKWIN1", "SELECTKATEGORI", "SELECTKUNDE", "SELECTMET", "SELECTOBJ2",
                                               "SELECTOBJEKT2", "SELECTOPPWIN", "SELECTPROGFIL",
                                               "SELECT_MALKOMM", "SELECT_UTVALG", "SELECT_VARE", "SENDMESBOX", "SENDTOWIN", "SET_DOKOPEN", "SJEKKFRIST", "SJEKK_NYE", "SMSWIN", "STANDARDVINDU", "STANDARDVINDU2", "START_MENY",
                                               "TAPI_MAKECALL", "TASKOVERSIKT", "TASKOVERSIKTW", "TASKRAPP", "TBLAKT", "TBLANSATT", "TBLARKTYPE", "TBLBRANSJE", "TBLBRUDD",
                                               "TBLBUDLIN", "TBLBUDVER", "TBLDISTIM", "TBLDISTRIKT", "TBLDOK",
                                               "TBLDOKBEH", "TBLGJOREMAAL", "TBLJOURNAL", "TBLJOURNALKATEGORI", "TBLKAKU", "TBLKUNDE", "TBLKUNTYPE", "TBLKURS",
                                               "TBLKURSTYPE", "TBLLAND", "TBLLOKASJON", "TBLMALER", "TBLMETKAT",
                                               "TBLOBJEKT", "TBLOBJKAT", "TBLOPPART", "TBLOPPDRAG",
                                               "TBLOPPDRAG_ERFA", "TBLOPPDRAG_OBJEKT", "TBLOPPDRAG_TIMER", "TBLOPPKAT",
                                               "TBLOPPSTAT", "TBLOPPTYPE", "TBLROLLE", "TBLSTIKART", "TBLTASK", "TBLTASKKAT", "TBLTSTATUS", "TBLUTLAKT", "TBL_BIBLIOTEK", "TBL_HIS_OVERSIKT", "TBL_INNGDOK", "TBL_KAT",
                                               "TBL_KUNTILG", "TBL_MFELT", "TBL_MFKOMM", "TBL_OKO_KONTO", "TBL_OKO_OPPDRAG", "TBL_OPDTILG", "TBL_TASKTYP1", "TBL_TASKTYP2", "TBL_TASKTYP3", "TBL_UTVALGSHODE", "TPLPOSTSTED", "UBPMAL",
                                               "UGRPFORM", "UPDANSATT", "UPDARKIVOBJEKT", "UPDARKTYPE",
                                               "UPDART", "UPDATEBUDLIN", "UPDATEBUDVER", "UPDATEDDO", "UPDATEDISTIM", "UPDATEDOKKLADD",
                                               "UPDATEITEMS", "UPDATEITHGRP", "UPDATEITKON", "UPDATEITOPP", "UPDATEITUGRP", "UPDATEJIHGRP", "UPDATEJIUGRP",
                                               "UPDATEKOMMUNE", "UPDATEOBJKAT", "UPDATEOBJKLADD",
                                               "UPDATEPOSTSTED", "UPDATETASKMAL", "UPDATETASKTYP1", "UPDATETASKTYP2", "UPDATETASKTYP3", "UPDATEUTVLINJE", "UPDBRANSJE", "UPDBRUDD", "UPDCVDET",
                                               "UPDDISTRIKT", "UPDDOK", "UPDDOKBEH", "UPDJOURNAL", "UPDKAKU", "UPDKAT",
                                               "UPDKONTAKT", "UPDKUNDE", "UPDKUNTYPE", "UPDKURS",
                                               "UPDKURSTYPE", "UPDLAND", "UPDLOKASJON", "UPDMALKATCR",
                                               "UPDMATR", "UPDMET", "UPDMETKAT", "UPDMOTPART", "UPDOBJEKT", "UPDOBJKOBL",
                                               "UPDOPPART", "UPDOPPDRAG", "UPDOPPKAT", "UPDOPPSTAT",
                                               "UPDOPPTYPE", "UPDPOSTSTED", "UPDROLLE", "UPDSTIKART", "UPDTAS", "UPDTASKKAT", "UPDTILKUNDE", "UPDTN1", "UPDTN2", "UPDTN3", "UPDTSTATUS", "UPDVARE",
                                               "UPD_EGH", "UPD_EGN", "UPD_EGP", "UPD_INNGDOK", "UPD_JKA", "UPD_KKX", "UPD_MFELT", "UPD_MFKOMM", "UPD_OKO_KONTO", "UPD_OKO_TRANS", "UPD_STC", "UPD_STI", "UTSUKOMPLETT", "UTVALG_CLIPBOARDMAIL", "UTVALG_CLIPBOARDW", "UTVALG_KRITERIER", "UTVLINJE_LEGGTIL", "UTVLISTE1", "UTV_FLETTW",
                                               "VELGANS", "VELGANSATT1", "VELGANSATT2", "VELGOPPDRAG",
                                               "VELGOPPDRAG3", "VELG_KAKU", "VIEWMAILWIN", "WINSYST", "WIN_SENDTIL",
                                               "WPU_WIN"}));
}

// The start-up hands [Default] Driver_SQL to the storage layer: a data source of the old form
// "server,database,user,password" connects through that driver (here the SQLite ODBC driver, standing
// in for the SQL Server one); without the key, or with it blank, through FreeTDS.
TEST(Revikon, TheSqlServerDriverComesFromTheSystemIni) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::setenv("REVIKON_WINDIR", dir.filePath(QStringLiteral("windows")).toUtf8().constData(), 1);
    const std::string data = dir.filePath(QStringLiteral("data")).toStdString();
    const std::string ini = rv::joinPath(data, "RVSYSTEM.INI");
    const std::string database = rv::joinPath(data, "kontor.db");
    // The driver is named by the path where Debian and Ubuntu install it on x86-64, so this test
    // needs that package on the machine.
    const char* sqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    rv::makeFolder(data);
    rvapp::Options options;
    options.dataFolder = data;

    ASSERT_TRUE(rv::putIni("Default", "UseSQL", "1", ini));
    // The second field is the SQLite file, standing where a database name would. The password has
    // a closing brace and a semicolon, both with a meaning of their own in an ODBC connection
    // string, so the connection succeeds only if the value is quoted there, as in {p}}w;d}.
    ASSERT_TRUE(rv::putIni("Default", "DS_SQL", "SRV1," + database + ",sa,p}w;d", ini));
    ASSERT_TRUE(rv::putIni("Default", "Driver_SQL", sqliteDriver, ini));
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), sqliteDriver);
    // The checker is paused from the first use of the driver until the table is closed, and what
    // is allocated between the two calls is not reported as leaked. The calls must stay in pairs,
    // or later tests would run unchecked.
    if (__lsan_disable) __lsan_disable();
    EXPECT_EQ(rvdb::Dummy.open(), 0) << rv::errorText() << rv::fileErrorText();
    EXPECT_EQ(rvdb::Dummy->execute("CREATE TABLE \"Dummy\"(\"ID\" INTEGER)"), 0) << rv::fileErrorText();
    rvdb::Dummy.close();
    if (__lsan_enable) __lsan_enable();
    // The database file was not made by the test, so its being there shows that the second field
    // of DS_SQL reached the SQLite driver and the table was written through it.
    EXPECT_TRUE(rv::fileExists(database));

    ASSERT_TRUE(rv::putIni("Default", "Driver_SQL", " ", ini));
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), "FreeTDS");
    ASSERT_TRUE(rv::deleteIniKey("Default", "Driver_SQL", ini));
    // The blank key above has already left FreeTDS in force, so with the key deleted the next
    // check would pass even if prepare did nothing. Putting the other driver back first makes
    // prepare responsible for the change.
    rv::storage::setSqlServerDriver(sqliteDriver);
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), "FreeTDS");
    ::unsetenv("REVIKON_WINDIR");
}

// Every browse list and form that the program's modules register resolves against the dictionary
// (registering them would have stopped the program otherwise), and the registers are all there.
TEST(Revikon, EveryRegisteredDeclarationResolves) {
    rvapp::registerProcedures();
    std::set<std::string> names;
    for (const rvforms::Registered& d : rvforms::registeredDeclarations()) {
        names.insert(d.name);
        // A declaration without a browse is taken to have a form, so one of the two pointers must
        // be set. Comparing with an empty list, and not just testing for emptiness, makes a
        // failure print the problems found.
        EXPECT_EQ(d.browse ? rvforms::problems(*d.browse) : rvforms::problems(*d.form), std::vector<std::string>{});
    }
    // A lower limit, unlike the exact list of procedures above: further declarations pass. A name
    // with a second part, such as "UPDKURS keywords", is a declaration in its own right beside the
    // one called "UPDKURS", and each has to be registered.
    for (const char* name : {"TBLKURS", "UPDKURS", "UPDKURS keywords", "UPDKURS participants", "TBLKURSTYPE",
                             "UPDKURSTYPE", "UPDCVDET", "UPDCVDET keywords", "UPD_STC", "VELGANSATT1", "VELGANSATT2",
                             "TBLBRUDD", "UPDBRUDD", "TBLAKT", "TBLUTLAKT", "UPDART", "SELECTARTKART",
                             "GRPTABELL main groups", "GRPTABELL sub groups", "HGRPFORM", "UGRPFORM", "SELECT_VARE", "UPDVARE",
                             "TBLDOKBEH", "UPDDOKBEH documents", "TBLMALER", "UBPMAL", "TBL_KAT", "UPDKAT links",
                             "TBL_INNGDOK", "UPD_INNGDOK",
                             "TBLBUDVER", "UPDATEBUDVER", "TBLBUDLIN", "UPDATEBUDLIN", "TBLDISTIM", "UPDATEDISTIM",
                             "TBLANSATT", "UPDANSATT", "UPDANSATT documents", "UPDANSATT CV", "TBL_MFKOMM", "UPD_MFKOMM",
                             "TBL_MFELT", "UPD_MFELT", "DOKKLADDWIN", "UPDATEDOKKLADD", "TBL_UTVALGSHODE", "FRMUTVALG",
                             "FRMUTVALG customers", "FRMUTVALG objects", "UPDATEUTVLINJE", "TBLSTIKART", "UPDSTIKART", "ERFA_OPPDRAG2", "ERFA_DOKUMENT2",
                             "SENDTOWIN objects", "SENDTOWIN staff", "SENDTOWIN object links", "SENDTOWIN parties",
                             "SENDTOWIN counterparties", "SENDTOWIN selections",
                             "TBL_BIBLIOTEK", "TBL_BIBLIOTEK groups", "TBL_BIBLIOTEK entries", "UPD_EGH", "UPD_EGP", "UPD_EGN",
                             "BROWSEITEMS", "UPDATEITEMS", "UPDATEITOPP", "UPDATEITKON", "BROWSEITKON", "BROWSEITKON items"})

        EXPECT_TRUE(names.count(name)) << name;
}

}  // namespace

// The tests bring their own main in place of GoogleTest's, so that runTests governs the run; what
// it returns is the exit status of the program.
int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
