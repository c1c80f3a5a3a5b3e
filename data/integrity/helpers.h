#pragma once
// Small common helpers of the procedure-based programs.
//
// Texts are UTF-8 as everywhere at the edges; the routines work on the Windows-1252 characters the
// records hold (rv::utf8ToAnsi / rv::ansiToUtf8), so "characters" below are Windows-1252 characters.

#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"

namespace rvint {

// Leading blanks removed, cut to 255 characters, lower case with the first letter of each word in
// upper case; a lone "i" between words (or at the end) stays lower case ("hansen i oslo" gives
// "Hansen i Oslo"). A text of 0 or 1 characters comes back unchanged in case. The result has no
// trailing blanks (a 255-character field of the caller adds them).
std::string PROPERCASE(std::string_view text);

// The text blank-filled or cut to 80 characters, each character combined by exclusive or with one
// fixed byte (kScrambleByte). Always 80 characters; applying it twice gives the text back,
// blank-filled to 80. Kept to read and write the stored values of the old form; new secrets are
// stored with sealSecret.
inline constexpr unsigned char kScrambleByte = 0x1F;  // the low byte of 0x52564B1F
std::string SCRAMBLE_TEXT(std::string_view text);

// The VAT rate in percent of a posted invoice line, exact with two decimals, as the invoice run
// charged it, from the line's code `code` (HIS:MVAKODE). Every reader of posted lines takes this one,
// so that a copy, a journal, an export and a window of one invoice show one VAT. The posting writes
// the rate times ten: the first three characters read as a number divided by 10 ("250" gives 25.00,
// "125" 12.50, "0" none). Lines stored before that carry "Ja" or "Nei" (any case): "Ja" was charged
// at the firm's rate (GLOP:F's OPL:MVAPROSENT), "Nei" none. 0.00 for anything else.
rv::Dec GET_MVASATS(std::string_view code);

// The accounting system's open-postings file beside its export file `exportFile`: in the export
// file's own folder (rv::folderOf, whatever the file's name), "dkig<group>d1.txt" when the group is
// not 0, else "dki<firm>d1.txt"; the numbers without leading zeros. Every caller of the open
// postings takes this one.
std::string openPostingsFile(std::string_view exportFile, long group, long firm);

// Opening web addresses and files with the workstation's associated program, and printing files.
// Results: 1 opened/printed (the program started and exited with 0), 0 failed (after a message with
// the caption "MELDING"), 2 no address given / file not found (after a message).
//
// They start an outside program (never a shell) with the target as its one argument: "xdg-open"
// to open, "lp" to print. Only http:, https: and mailto: addresses are opened; a file that is
// executable (any execute permission, or a program type such as .exe, .bat, .desktop, .sh) is not
// opened. RV_OPENFILE opens a folder named with a trailing "\." ("D:\DATA\files\12\."); a
// folder named otherwise is no file. The wait for the program's exit code is bounded
// (ShellPrograms::waitLimitMs): a program still running after it counts as started and is reaped
// in the background.
int OPEN_URL(std::string_view address);
int RV_OPENFILE(std::string_view file);
int RV_PRINTFILE(std::string_view file);

// The programs the three routines start. A name without '/' is looked up in the absolute folders of
// PATH; a path is used as it is. Tests point them at stand-ins (/bin/true, /bin/false, scripts) so
// that nothing is really opened or printed. Thread-safe.
struct ShellPrograms {
    std::string open = "xdg-open";
    std::string print = "lp";
    int waitLimitMs = 15000;  // how long the routines wait for the program's exit code
};
void setShellPrograms(const ShellPrograms& programs);
ShellPrograms shellPrograms();
void resetShellPrograms();  // back to xdg-open and lp

// What the one function that starts outside programs reports.

// Identifiers built from today's date, the clock and chance, in the formats of the old system:
//   GET_FILEID  8 characters: year letter, month letter, day (digit 1-5 or letter), hour letter,
//               two digits from the minutes and seconds, two random letters ("DCJJ50" + 2 letters
//               on 15 March 2007 09:30:15).
//   SET_SECID   up to 10 digits, left-aligned in 10 characters: days since 4 March 2003 followed by
//               the seconds since midnight (139936000 on 1 January 2007 10:00:00).
//   SET_GUID    15 digits: days since 17 October 1975, the clock plus 1000000, three random digits.
// In one process no value is given twice: a value already given moves on to the next value of the
// same format (the random letters or digits count up, carrying into the time digits). Thread-safe.
// Each generator remembers the values it gave (a few bytes each) for the life of the process.
std::string GET_FILEID();
std::string SET_SECID();
std::string SET_GUID();

// Adds the table's buffer as a new record whose id `setId` draws (KUN.ID = SET_GUID() and the like),
// drawing again while the id's key `idKey` already holds that value, so that a record is never lost
// to a duplicate id. Returns Table::add's result; 40 on another key, or after `attempts` draws.
int addWithFreshId(rv::storage::Table& table, int idKey, const std::function<void()>& setId, int attempts = 20);

// The numbers a register has taken, asked for rising numbers by a draw of the first free number of
// a series: one walk of `table` in the order of `key` (whose first component is the number field
// `field`, read from the buffer by `number`) from the first number asked, decoding that field
// alone (View::reads), where a get of each number taken would read the whole record. find(n) is
// get()'s answer for n: 0 when a record holds it, 35 when none does, else the read's error; the
// first call starts at the key value in the buffer, so the caller puts n there first, as for a get.
// The buffer then holds partial records (which cannot be written) until the walk is done.
class TakenNumbers {
public:
    TakenNumbers(rv::storage::Table& table, int key, std::string field, std::function<int64_t()> number);
    int find(int64_t n);

private:
    rv::storage::View view_;
    std::function<int64_t()> number_;
    bool started_ = false, standing_ = false, ended_ = false;
    int64_t at_ = 0;  // the number of the record the walk stands on (standing_)
};

// The notice for a read-only user (caption "MELDING", information icon, OK).
void READONLYMESSAGE();

// Secrets (mail and database passwords) stored encrypted: "rvs1:" followed by the URL-safe base64
// (no padding) of a random 24-byte nonce and the libsodium crypto_secretbox of the text. The 32-byte
// key is the file "secret.key" in rv::windowsFolder() (the workstation's settings folder, outside the
// data folder) or the file that $REVIKON_SECRET_KEY names, created with mode 0600 on first use; a key file that is not a regular file of 32
// bytes owned by this user with no group or other permissions is refused.
// sealSecret gives "" when no key is available (the thread's error state tells why);
// openSecret gives nothing for a text that is not sealed, is damaged or altered, or was sealed with
// another key. Trailing blanks of a stored value are ignored.
inline constexpr std::string_view kSealPrefix = "rvs1:";
std::string sealSecret(std::string_view plain);
std::optional<std::string> openSecret(std::string_view sealed);
bool isSealedSecret(std::string_view stored);
// The key file that sealSecret and openSecret use now.
std::string secretKeyFile();

}  // namespace rvint
