#pragma once
// The settings rows of CCTTG: one row per owner (an employee number, or kSystemWide) and pair of
// codes, whose content CCT.VAL holds in fixed slices. Every kind of row is laid out once here, and
// every reader and writer goes through SettingsRow:
//
//   rvint::TableUse use{CCTTG};
//   SettingsRow out(rowkind::MAILOUT, employee);
//   out.read();                       // false: no row yet, every slice blank
//   out.set("address", "kari@kontor.no");
//   out.save();                       // adds the row (new id, its level) or rewrites its content
//
// Slices are 1-based positions, text left-aligned and blank-padded, read back without trailing
// blanks; numbers as their digits from the left. A new row gets the kind's level and a blank name;
// an update rewrites the content only, and every position outside the slices is blank after it.
//
// Secrets (the passwords of mail accounts, SQL connections and the SMS gateway) are sealed whole
// with rvint::sealSecret into the table CCTSEAL, and the slice holds only the reference to that row
// (sealed_secrets.h), which fits every slice; a save that cannot seal (no key) writes nothing. A
// blank secret removes its sealed row. Reading also accepts the forms older versions left in the
// slice itself: a sealed text, and the slice's older form: Scrambled (SCRAMBLE_TEXT of the password
// blank-padded to 80, cut to the slice) or Typed (the password as typed). The next save turns them
// into the reference. A blank slice is no password.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rvlookup {

inline constexpr long kSystemWide = 999999999;

struct SecretPlace;  // sealed_secrets.h

enum class SliceForm { Text, Number, Scrambled, Typed };

struct RowSlice {
    const char* name;
    int pos, width;
    SliceForm form = SliceForm::Text;
};

struct RowKind {
    const char* code1;
    const char* code2;  // the fixed second code ("" blank); a company id for "CCN"
    int level;          // CCT.SECLEVEL of a new row
    std::vector<RowSlice> slices;
    const RowSlice* slice(std::string_view name) const;
};

namespace rowkind {
extern const RowKind MAILSIGN;   // text
extern const RowKind MAILIN;     // user, password
extern const RowKind MAILOUT;    // name, address, user, password
extern const RowKind BUD;        // total, hours
extern const RowKind DS_EXP;     // server, database, table, user, password
extern const RowKind DS_IMP;
extern const RowKind DBO;        // password (the outside object register's login: never in the INI)
extern const RowKind SMS;        // provider, https, url, user, password, sender, account (at the gateway)
extern const RowKind Factoring;  // company, client, folder, invoiceFile, customerFile, payee, attention,
                                 // address1, address2, postcode, place, giro
extern const RowKind CCN;        // number, group, giro, giroClient, exportFile, logo
extern const RowKind TRU;        // year, period (the system-wide row: withdrawals closed up to it)
extern const RowKind TRURIGHT;   // balances, settlement (a user's time-withdrawal rights: "1" each)
extern const RowKind TIMERIGHT;  // own ("1": the user registers only his own hours)
extern const RowKind START;      // program, user, readOnly, level, expires, event, messageId (a program start handed over; code2 its token)
extern const RowKind POSTRUN;    // person, date, clock (the invoicing person's: an invoice posting run began and has not ended)
extern const RowKind DOKRUN;     // options, last (the system-wide row: a mass change of documents done up to that counter)
}  // namespace rowkind

// One row in the making, on the calling thread's CCTTG buffer (the table must be open).
class SettingsRow {
public:
    SettingsRow(const RowKind& kind, long owner);
    // Another second code (the company id of "CCN"), or both codes (each cut to 20 characters).
    SettingsRow(const RowKind& kind, long owner, std::string_view code2);
    SettingsRow(const RowKind& kind, long owner, std::string_view code1, std::string_view code2);

    // Reads the row by CCT.Unik_Key; false (and every slice blank) when there is none.
    bool read();
    bool exists() const { return exists_; }
    long id() const { return id_; }

    std::string text(std::string_view slice) const;  // secrets opened
    long number(std::string_view slice) const;
    void set(std::string_view slice, std::string_view value);
    void set(std::string_view slice, long value);

    // Writes the row: an existing one is read again by its key and its content replaced; a new one
    // is added with `newId` (0: a fresh SET_SECID), drawing again on a duplicate id. The result of
    // the add or put (0 written). A row with secrets is written together with their sealed rows, in
    // one transaction (the caller's, when one is active).
    int save(long newId = 0);
    // Deletes the row and the sealed rows of its secrets (0 also when there was no row).
    int erase();
    // Reads the row and deletes it in one transaction (the caller's, when one is active): true only
    // when this call deleted it, with its slices as read; a row that is not there, or that another
    // thread or process took first, gives false. For a row that may be used once.
    bool take();

    // The content as CCT.VAL holds it (the slices encoded, everything else blank); secrets as the
    // references that the last read or save found or wrote.
    std::string content() const;

private:
    void encodeInto() const;
    void decodeFrom();
    int sealSecrets();
    int writeRow(long newId);
    int dropSeals();  // the sealed rows of the row's secrets
    SecretPlace place(const RowSlice& s) const;
    const RowKind& kind_;
    long owner_;
    std::string code1_, code2_;
    std::vector<std::string> values_;  // per slice, plain
    std::vector<std::string> stored_;  // per secret slice, the reference as stored
    bool exists_ = false;
    long id_ = 0;
};

// Saves the rows in one transaction (the caller's, when one is active): a new row gets one
// SET_SECID drawn before any is written plus its place among `rows` (drawn again while another
// row holds it). 0, or the first failure's code with nothing of any row written.
int saveTogether(std::initializer_list<SettingsRow*> rows);

// The user's mail signature: edits the content of the logged-in user's row with these codes
// ("MAILSIGN" and a blank second code from the user settings) in the window "Signatur e-post".
void CCT_MAILSIGNATURWIN(std::string_view code1, std::string_view code2);

}  // namespace rvlookup
