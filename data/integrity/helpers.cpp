#include "data/integrity/helpers.h"
#include "runtime/base/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_set>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "rvdb/globals.h"

namespace rvint {
namespace {

constexpr std::string_view kCaption = "MELDING";

std::string_view clipRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

void warn(std::string_view text) { rv::ui::message(text, kCaption, rv::ui::Icon::Exclamation, rv::ui::button::Ok); }

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A whole number from 0 to bound - 1.
uint32_t randomBelow(uint32_t bound) {
    if (sodiumReady()) return randombytes_uniform(bound);
    static std::mutex m;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard lock(m);
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(engine);
}

// Date and clock of one moment (read again when midnight passed between the two readings).
struct Moment {
    int32_t date;
    int32_t clock;
};
Moment now() {
    int32_t date = rv::today();
    int32_t clock = rv::clockNow();
    const int32_t again = rv::today();
    if (again != date) {
        date = again;
        clock = rv::clockNow();
    }
    return {date, clock};
}

}  // namespace

// ---- Text ----------------------------------------------------------------------------------------

std::string PROPERCASE(std::string_view text) {
    std::string a = rv::utf8ToAnsi(text);
    const size_t first = a.find_first_not_of(' ');
    a.erase(0, first == std::string::npos ? a.size() : first);
    if (a.size() > 255) a.resize(255);
    const size_t n = clipRight(a).size();
    a.resize(n);
    if (n <= 1) return rv::ansiToUtf8(a);

    a += "  ";  // the blanks after the text, so that " I " can be seen at its end
    rv::lowerAnsiInPlace(a.data(), n);
    auto upper = [](char& c) { c = static_cast<char>(rv::upperAnsi(static_cast<unsigned char>(c))); };
    upper(a[0]);
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != ' ') continue;
        upper(a[i + 1]);
        if (a[i + 1] == 'I' && a[i + 2] == ' ') a[i + 1] = 'i';
    }
    a.resize(n);
    return rv::ansiToUtf8(a);
}

std::string SCRAMBLE_TEXT(std::string_view text) {
    std::string a = rv::utf8ToAnsi(text);
    a.resize(80, ' ');
    for (char& c : a) c = static_cast<char>(static_cast<unsigned char>(c) ^ kScrambleByte);
    return rv::ansiToUtf8(a);  // lossless for every byte, so the scrambled bytes come back as they are
}

rv::Dec GET_MVASATS(std::string_view code) {
    std::string a = rv::utf8ToAnsi(code);
    if (a.size() > 3) a.resize(3);
    a.resize(clipRight(a).size());

    std::string upper = a;
    rv::upperAnsiInPlace(upper.data(), upper.size());
    const rv::Dec none = rv::Dec::fromUnits(0, 2);
    if (upper == "NEI") return none;
    if (upper == "JA") return rv::Dec(rvdb::GLOP.F.MVAPROSENT).withScale(2);

    // A number: blanks before it, a sign, digits with at most one decimal point; read exactly, then
    // divided by ten and kept with two decimals (half away from zero).
    std::string_view s = a;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.find(',') != std::string_view::npos) return none;
    const std::optional<rv::Dec> value = rv::Dec::parse(s);
    if (!value) return none;
    return rv::Dec::fromUnits(value->units(), value->scale() + 1).withScale(2);
}

std::string openPostingsFile(std::string_view exportFile, long group, long firm) {
    std::string folder = rv::folderOf(exportFile);
    // The separator that stood after the folder, unless the folder is a root that ends in one.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += exportFile[folder.size()];
    return folder + (group != 0 ? "dkig" + std::to_string(group) : "dki" + std::to_string(firm)) + "d1.txt";
}

// ---- Outside programs ----------------------------------------------------------------------------

namespace {

std::mutex programsMutex;
ShellPrograms currentPrograms;

// A name without '/' is looked up in the absolute folders of PATH only: an empty or relative entry
// would find a program in the working folder, which is the shared data folder.
}  // namespace

void setShellPrograms(const ShellPrograms& programs) {
    std::lock_guard lock(programsMutex);
    currentPrograms = programs;
}

ShellPrograms shellPrograms() {
    std::lock_guard lock(programsMutex);
    return currentPrograms;
}

void resetShellPrograms() { setShellPrograms(ShellPrograms{}); }


namespace {

// What the old shell call reported: above 32 success, else an error number.
constexpr int kShellOk = 42;
constexpr int kShellNoAssociation = 31;
constexpr int kShellFileNotFound = 2;
constexpr int kShellOther = 1;  // no text of its own

int shellResult(const rv::OutsideResult& r) {
    if (!r.started) return kShellNoAssociation;  // xdg-open or lp is missing or cannot be run
    if (!r.exited) return kShellOk;
    switch (r.exitCode) {
    case 0: return kShellOk;
    case 2: return kShellFileNotFound;   // xdg-open: a file does not exist
    case 3: return kShellNoAssociation;  // xdg-open: no program found for it
    default: return kShellOther;
    }
}

int runShell(bool print, const std::string& target) {
    const ShellPrograms p = shellPrograms();
    return shellResult(rv::runOutsideProgram(print ? p.print : p.open, {target}, p.waitLimitMs));
}

std::string_view shellErrorText(int result) {
    switch (result) {
    case 0: return "Out of memory or file is corrupt when running program";
    case 2: return "Kan ikke finne filen";
    case 3: return "Kan ikke finne mappe";
    case 5: return "Sharing violation";
    case 6: return "Data segment error";
    case 8: return "Not enough memory to run program";
    case 10: return "Incorrect Windows version";
    case 11: return "Invalid program file.  Non Windows or corrupt .exe file";
    case 12: return "Not a Windows program";
    case 13: return "MS-DOS 4.0 program";
    case 14: return "Unknown program type";
    case 15: return "Can not run a real mode program";
    case 16: return "This program is already running and can only have one instance running";
    case 19: return "This is a compressed program file";
    case 20: return "One or more run time libraries are missing or corrupt";
    case 21: return "This program requires 32bit extension for Windows";
    case 31: return "Ingen programmer er angitt for denne filtypen";
    default: return {};
    }
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// Only web and mail addresses, without control characters (nothing that could pass as an option or
// be read by a handler as a local program).
bool openableAddress(std::string_view a) {
    for (unsigned char c : a)
        if (c < 0x20 || c == 0x7F) return false;
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (startsWithNoCase(a, scheme) && a.size() > scheme.size()) return true;
    return false;
}

// A file that opening would run instead of show.
bool runnableFile(const std::string& path, const struct stat& st) {
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
    for (std::string_view ext : {".exe", ".com", ".bat", ".cmd", ".msi", ".scr", ".pif", ".desktop", ".sh",
                                 ".appimage", ".jar", ".run"})
        if (endsWithNoCase(path, ext)) return true;
    return false;
}

int openOrPrintFile(std::string_view file, bool print) {
    rv::ui::BusyCursor busy;
    const std::string name(clipRight(file));
    std::string real;
    // A name ending in "\." (or "/.") names the folder itself, which is opened (never printed).
    const bool folder = !print && name.size() >= 2 && name.back() == '.' && (name[name.size() - 2] == '\\' || name[name.size() - 2] == '/');
    if (!name.empty() && (rv::fileExists(name) || (folder && rv::folderExists(name)))) {
        if (char* resolved = ::realpath(rv::nativePath(name).c_str(), nullptr)) {
            real = resolved;  // absolute: it cannot be taken for an option of the program
            std::free(resolved);
        }
    }
    if (real.empty()) {
        warn(" Kan ikke finne filen");
        return 2;
    }
    struct stat st {};
    int result = kShellOther;
    if (::stat(real.c_str(), &st) == 0 &&
        ((S_ISREG(st.st_mode) && (print || !runnableFile(real, st))) || (folder && S_ISDIR(st.st_mode))))
        result = runShell(print, real);
    if (result > 32) return 1;
    const std::string_view text = shellErrorText(result);
    if (text.empty()) warn(" Kan ikke åpne filen");
    else warn(std::string(text) + "\r\n" + rv::nameOf(name));  // the file's name: its folder says nothing here
    return 0;
}

}  // namespace

int OPEN_URL(std::string_view address) {
    rv::ui::BusyCursor busy;
    std::string_view a = clipRight(address);
    while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
    if (a.empty()) {
        warn(" URL ikke angitt");
        return 2;
    }
    // A web address is mostly stored without its scheme ("www.firma.no"), which the desktop's
    // opener would take for a file name: it opens as http.
    const std::string target = startsWithNoCase(a, "www.") && a.size() > 4 ? "http://" + std::string(a) : std::string(a);
    if (openableAddress(target) && runShell(false, target) > 32) return 1;
    warn(" Kan ikke åpne URL");
    return 0;
}

int RV_OPENFILE(std::string_view file) { return openOrPrintFile(file, false); }
int RV_PRINTFILE(std::string_view file) { return openOrPrintFile(file, true); }

// ---- Identifiers ---------------------------------------------------------------------------------

namespace {

// The values one generator gave in this process.
template <class T>
struct Given {
    std::mutex mutex;
    std::unordered_set<T> values;
};

char letter(int index) { return static_cast<char>('A' + index); }

}  // namespace

std::string GET_FILEID() {
    const Moment m = now();
    const rv::Ymd d = rv::splitDate(m.date);
    std::string id(8, ' ');
    id[0] = d.year < 2004 ? '1' : d.year > 2055 ? '9' : letter((d.year - 2004) % 26);
    id[1] = letter(d.month - 1);
    id[2] = d.day <= 5 ? static_cast<char>('0' + d.day) : letter(d.day - 6);
    id[3] = letter(rv::hoursOf(m.clock));
    // mmss / 6000 * 100 without its fraction: the same as mmss / 60 in whole numbers.
    int twoDigits = (rv::minutesOf(m.clock) * 100 + rv::secondsOf(m.clock)) / 60;
    int letters = static_cast<int>(randomBelow(26 * 26));

    static Given<std::string> given;
    std::lock_guard lock(given.mutex);
    for (int tries = 0; tries < 100 * 26 * 26; ++tries) {
        id[4] = static_cast<char>('0' + twoDigits / 10);
        id[5] = static_cast<char>('0' + twoDigits % 10);
        id[6] = letter(letters / 26);
        id[7] = letter(letters % 26);
        if (given.values.insert(id).second) break;
        // Taken: the letters count up (AA..ZZ), carrying into the two digits (00..99).
        if (++letters == 26 * 26) {
            letters = 0;
            twoDigits = (twoDigits + 1) % 100;
        }
    }
    return id;
}

std::string SET_SECID() {
    const Moment m = now();
    const std::string digits = std::to_string(m.date - 73845) + std::to_string(m.clock / 100);
    long long value = std::llabs(std::stoll(digits));

    static Given<long long> given;
    {
        std::lock_guard lock(given.mutex);
        while (!given.values.insert(value).second) ++value;
    }
    std::string id = std::to_string(value);
    id.resize(10, ' ');
    return id;
}

std::string SET_GUID() {
    const Moment m = now();
    const int random = 1 + static_cast<int>(randomBelow(999));
    std::string digits = std::to_string(m.date - 63845) + std::to_string(m.clock + 1000000);
    digits += static_cast<char>('0' + random / 100);
    digits += static_cast<char>('0' + random / 10 % 10);
    digits += static_cast<char>('0' + random % 10);
    if (digits.size() > 15) digits.resize(15);
    long long value = std::stoll(digits);

    static Given<long long> given;
    {
        std::lock_guard lock(given.mutex);
        // Taken: the next value whose last three digits are possible random digits (001..999).
        while (!given.values.insert(value).second)
            if (++value % 1000 == 0) ++value;
    }
    return std::to_string(value);
}

// ---- Notices -------------------------------------------------------------------------------------

void READONLYMESSAGE() {
    rv::ui::message(" Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.", kCaption,
                    rv::ui::Icon::Information, rv::ui::button::Ok);
}

// ---- Sealed secrets ------------------------------------------------------------------------------

namespace {

static_assert(crypto_secretbox_KEYBYTES == 32);
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

struct Key {
    unsigned char bytes[kKeySize];
    Key() { sodium_mlock(bytes, sizeof bytes); }
    ~Key() { sodium_munlock(bytes, sizeof bytes); }  // also wipes
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

enum class KeyRead { Ok, Missing, Failed };

KeyRead readKey(const std::string& path, Key& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return KeyRead::Missing;
        rv::setSystemError(errno, path);
        return KeyRead::Failed;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
              st.st_size == static_cast<off_t>(kKeySize);
    size_t got = 0;
    while (ok && got < kKeySize) {
        const ssize_t n = ::read(fd, key.bytes + got, kKeySize - got);
        if (n > 0) got += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR) ok = false;
    }
    ::close(fd);
    if (!ok) {
        rv::setError(rv::err::AccessDenied, path);
        return KeyRead::Failed;
    }
    return KeyRead::Ok;
}

// Writes a new key beside the final name and links it into place, so that a reader never sees a
// partial key and two processes creating it at once agree on the one that was linked first. (The
// key is the workstation's own settings file, like its INI files: its direct writes are marked.)
bool createKey(const std::string& path) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600; direct write: the secret key
    if (fd < 0) {
        rv::setSystemError(errno, path);
        return false;
    }
    Key key;
    randombytes_buf(key.bytes, kKeySize);
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t put = 0;
    while (ok && put < kKeySize) {
        const ssize_t n = ::write(fd, key.bytes + put, kKeySize - put);
        if (n > 0) put += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR) ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    ::close(fd);
    // direct write: the secret key takes its name only while it is free
    if (ok && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        ok = false;
        error = errno;
    }
    ::unlink(temp.c_str());  // direct write: the secret key's temporary name
    if (!ok) {
        rv::setSystemError(error ? error : EIO, path);
        return false;
    }
    const int folder = ::open(rv::folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool cryptoReady() {
    if (sodiumReady()) return true;
    rv::setFileSystemError(-1, "libsodium could not be initialised", "secret.key");
    return false;
}

bool loadKey(Key& key, bool create) {
    const std::string path = secretKeyFile();
    KeyRead r = readKey(path, key);
    if (r == KeyRead::Missing && create) {
        if (!createKey(path)) return false;
        r = readKey(path, key);
    }
    if (r == KeyRead::Missing) rv::setError(rv::err::FileNotFound, path);
    return r == KeyRead::Ok;
}

}  // namespace

// The workstation's settings folder by default; REVIKON_SECRET_KEY names another key file, so that
// the users and workstations of one office can share one key kept outside the data folder.
std::string secretKeyFile() {
    if (const char* path = std::getenv("REVIKON_SECRET_KEY"); path && *path) return path;
    return rv::joinPath(rv::windowsFolder(), "secret.key");
}

bool isSealedSecret(std::string_view stored) { return stored.substr(0, kSealPrefix.size()) == kSealPrefix; }

std::string sealSecret(std::string_view plain) {
    if (!cryptoReady()) return {};
    Key key;
    if (!loadKey(key, true)) return {};
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), box.data(), key.bytes);
    std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
    text.resize(std::strlen(text.c_str()));
    return std::string(kSealPrefix) + text;
}

std::optional<std::string> openSecret(std::string_view sealed) {
    sealed = clipRight(sealed);
    if (!isSealedSecret(sealed)) return std::nullopt;
    const std::string_view text = sealed.substr(kSealPrefix.size());
    std::vector<unsigned char> box(text.size() * 3 / 4 + 3);
    size_t size = 0;
    const char* end = nullptr;
    if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &size, &end, kBase64) != 0 ||
        end != text.data() + text.size() || size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    if (!cryptoReady()) return std::nullopt;
    Key key;
    if (!loadKey(key, false)) return std::nullopt;
    const size_t cipherSize = size - crypto_secretbox_NONCEBYTES;
    std::vector<unsigned char> plain(cipherSize - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES, cipherSize, box.data(),
                                   key.bytes) != 0)
        return std::nullopt;
    std::string result(reinterpret_cast<const char*>(plain.data()), plain.size());
    sodium_memzero(plain.data(), plain.size());
    return result;
}

TakenNumbers::TakenNumbers(rv::storage::Table& table, int key, std::string field, std::function<int64_t()> number)
    : view_(table), number_(std::move(number)) {
    view_.order(key).reads({std::move(field)});
}

int TakenNumbers::find(int64_t n) {
    if (!started_) {
        started_ = true;
        if (int rc = view_.setFrom()) return rc;
    }
    // On to the first record at or after n (the one the walk stands on may be it already).
    while (!ended_ && !(standing_ && at_ >= n)) {
        const int rc = view_.next();
        if (rc == rv::err::RecordNotAvailable) {
            ended_ = true;
            break;
        }
        if (rc != 0) return rc;
        standing_ = true;
        at_ = number_();
    }
    if (!ended_ && at_ == n) return rv::succeeded();
    return rv::failWith(rv::err::RecordNotFound, view_.primary().openName());
}

int addWithFreshId(rv::storage::Table& table, int idKey, const std::function<void()>& setId, int attempts) {
    const rv::storage::TableDef& def = table.def();
    const std::string idKeyName = idKey >= 0 && idKey < static_cast<int>(def.keys.size()) ? def.prefix + ":" + def.keys[idKey].name : "";
    int rc = 0;
    for (int i = 0; i < attempts; ++i) {
        setId();
        rc = table.add();
        if (rc != rv::err::DuplicateKey || table.duplicateKey() != idKeyName) return rc;
    }
    return rc;
}

}  // namespace rvint
