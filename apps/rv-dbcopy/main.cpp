// rv-dbcopy: moves an office to a PostgreSQL server. It copies the data folder's SQLite database
// (revikon.db) into the empty PostgreSQL database that the folder's RVSYSTEM.INI names in its
// [Revikon Database] section, checks every table by row count and checksum, and commits only when
// all of them agree; the SQLite file stays as it was. From then on every program of the office
// works on the server.
//
// rv-dbcopy --seal <data folder> writes that section's Password: it asks for the database password
// (on the terminal without echo, or one line of stdin when that is not a terminal), seals it with
// the key the programs open it with (rvint::sealSecret, made when there is none) and tells where
// that key file is, since every workstation of the office needs the same one. A blank password
// (a peer or trust login) is written empty. The password itself is never shown or written.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "apps/start/program_start.h"
#include "data/integrity/helpers.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/pgengine.h"
#include "runtime/storage/tablecopy.h"

namespace {

constexpr const char* kUsage =
    "usage: rv-dbcopy [data folder]\n"
    "       rv-dbcopy --seal <data folder>\n";
constexpr size_t kLongestPassword = 1024;

// The terminal as it was before echo was turned off, put back however the program ends.
termios shownTerminal;
volatile sig_atomic_t echoIsOff = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void showTyping() {
    if (echoIsOff) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &shownTerminal);
    echoIsOff = 0;
    for (int s : kEndingSignals) ::signal(s, SIG_DFL);
    ::signal(SIGTSTP, SIG_DFL);
}

void endBySignal(int signal) {
    showTyping();
    ::raise(signal);
}

bool hideTyping() {
    if (::tcgetattr(STDIN_FILENO, &shownTerminal) != 0) return false;
    for (int s : kEndingSignals) ::signal(s, endBySignal);
    ::signal(SIGTSTP, SIG_IGN);  // stopped, the shell would show the typing again
    termios hidden = shownTerminal;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    echoIsOff = 1;
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0) return true;
    showTyping();
    return false;
}

enum class Read { Line, Nothing, TooLong, Failed };

// One line of stdin without its line end, read byte by byte into room kept for it beforehand, so
// that no copy of the password is left behind in memory given back.
Read readLine(std::string& line) {
    line.clear();
    line.reserve(kLongestPassword + 1);
    bool any = false;
    for (;;) {
        char c;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Read::Failed;
        if (n == 0) return any ? Read::Line : Read::Nothing;
        any = true;
        if (c == '\n') break;
        if (line.size() == kLongestPassword) return Read::TooLong;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Read::Line;
}

// The password from the terminal, its typing not shown, or from stdin when that is not one.
Read askPassword(std::string& password, int& error) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    if (terminal) {
        // Echo off before the prompt, so that nothing typed at it is shown.
        if (!hideTyping()) {
            error = errno;
            return Read::Failed;
        }
        std::fprintf(stderr, "Databasepassord (tomt ved pålogging uten passord): ");
        std::fflush(stderr);
    }
    const Read got = readLine(password);
    error = errno;
    if (terminal) {
        showTyping();
        std::fprintf(stderr, "\n");
    }
    return got;
}

const char* errorDetail() { return (rv::fileErrorText().empty() ? rv::errorText() : rv::fileErrorText()).c_str(); }

int seal(const std::string& folder) {
    if (int rc = rvprogram::enterDataFolder(folder, false, "rv-dbcopy")) return rc;
    // The key as the programs find it, which run in the data folder too.
    const std::filesystem::path key = std::filesystem::absolute(rvint::secretKeyFile());
    const std::string ini = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    std::error_code dataError, keyError;
    const std::filesystem::path data = std::filesystem::canonical(rv::workingFolder(), dataError);
    const std::filesystem::path inData = std::filesystem::weakly_canonical(key, keyError).lexically_relative(data);
    if (!dataError && !keyError && !inData.empty() && *inData.begin() != "..") {
        std::fprintf(stderr,
                     "rv-dbcopy: nøkkelfilen %s ligger i datamappen, der alle som leser mappen får den; la "
                     "REVIKON_SECRET_KEY peke på en fil utenfor. RVSYSTEM.INI er ikke endret.\n",
                     key.c_str());
        return 1;
    }
    std::string password;
    int error = 0;
    const Read got = askPassword(password, error);
    if (got != Read::Line) {
        sodium_memzero(password.data(), password.size());
        if (got == Read::Nothing) std::fprintf(stderr, "rv-dbcopy: ikke noe passord lest.");
        else if (got == Read::TooLong) std::fprintf(stderr, "rv-dbcopy: passordet er lengre enn %zu byte.", kLongestPassword);
        else std::fprintf(stderr, "rv-dbcopy: passordet kan ikke leses: %s.", std::strerror(error));
        std::fprintf(stderr, " RVSYSTEM.INI er ikke endret.\n");
        return 1;
    }
    const bool blank = password.empty();
    const std::string sealed = blank ? std::string() : rvint::sealSecret(password);
    sodium_memzero(password.data(), password.size());
    if (!blank && sealed.empty()) {
        std::fprintf(stderr,
                     "rv-dbcopy: nøkkelfilen %s kan ikke brukes (feil %d: %s). Den må være en vanlig fil på 32 byte, eid av "
                     "brukeren som kjører programmene, med modus 0600. RVSYSTEM.INI er ikke endret.\n",
                     key.c_str(), rv::errorCode(), errorDetail());
        return 1;
    }
    if (!rv::putIni(rv::storage::kEngineSection, "Password", sealed, ini)) {
        std::fprintf(stderr, "rv-dbcopy: %s kan ikke skrives (feil %d: %s).\n", ini.c_str(), rv::errorCode(), errorDetail());
        return 1;
    }
    if (blank) {
        std::printf("Et tomt databasepassord (pålogging uten passord) er skrevet i %s; det trengs ingen nøkkelfil for det.\n",
                    ini.c_str());
        return 0;
    }
    std::printf(
        "Databasepassordet er forseglet og skrevet i %s.\n"
        "Det er forseglet med nøkkelfilen %s.\n"
        "Hver arbeidsstasjon trenger den samme nøkkelfilen: kopier den over en sikker kanal (for eksempel scp), gi den "
        "modus 0600 for brukeren som kjører programmene, og la REVIKON_SECRET_KEY peke på den.\n",
        ini.c_str(), key.c_str());
    return 0;
}

int move(const std::string& folder) {
    if (int rc = rvprogram::enterDataFolder(folder, false, "rv-dbcopy")) return rc;
    rvprogram::readSystemSettings();
    const int rc = rv::storage::moveToServer("", [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    if (rc != 0) {
        std::fprintf(stderr, "rv-dbcopy: %s (%d): %s\n", rv::errorFile().c_str(), rc, errorDetail());
        return 1;
    }
    std::printf("The office is on the server now.\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--seal") == 0) return seal(argv[2]);
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    return move(argc == 2 ? argv[1] : "");
}
