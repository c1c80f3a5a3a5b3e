#pragma once
// The merge files and clipboard lists of the mail merge, written once for both sources (the quick
// selection of an assignment's parties, Hutvalg, and a saved selection, UTVLINJE with its customers
// and objects): the user data folder and the default file names, the code page, the header lines,
// the line syntax, the columns of each source, the address list and the e-mail list. Everything
// but prepareMergeFolder, MergeFile::write and putOnClipboard is a pure function of its arguments.
//
// Texts are Windows-1252 bytes, as the record buffers hold them (String::ansi()); the code page is
// applied when a line is written.
//
//   if (!prepareMergeFolder(kSelectionPrefix)) return;          // told; the window closes
//   MergeFile file(GLO.EXT_Filnavn.clip(), mergeCodePage(), selectionMergeHeader(GLO.Bekunde.clip()));
//   ... for each line: if (auto l = selectionMergeLine(UTL, KUN, OBJ1)) file.add(*l);
//   file.write();                                              // header and lines, whole or nothing
//
//   std::string text;
//   ... for each row: appendAddressLine(text, quickAddressItems(HUT, ticks));
//   putOnClipboard(text);

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/lineformat.h"

namespace rvdb {
struct Hutvalg_Fields;
struct KUNKART_Fields;
struct Objekt_Fields;
struct UTVLINJE_Fields;
}  // namespace rvdb

namespace rvtemplates {

// ---- the user data folder and the default file name

inline constexpr const char* kQuickPrefix = "fle";      // the quick selection's default name
inline constexpr const char* kSelectionPrefix = "utv";  // a saved selection's

// The names are joined by the root's own separator (rv::JoinSeparator::AsFolder): a root the
// Windows way gives "F:\DATA\12\fle12.txt", a folder on disk "/srv/brukerdata/12/fle12.txt".
struct MergeFolders {
    std::string base;  // the root setting clipped, one closing "\" or "/" removed
    std::string user;  // base, its separator and the user (clipped)
};
MergeFolders mergeFolders(std::string_view userKat, std::string_view logAns);
// user, its separator, prefix + the user (clipped) + ".txt".
std::string defaultMergeFile(const MergeFolders& folders, std::string_view prefix, std::string_view logAns);

// The steps of a merge window as it opens, for the logged-in user (rvframe::LOGANS) and the firm
// record's OPL:USER_KAT: a blank root is told ("Katalog for brukerdata må angis under
// Systemopplysninger") and answers false; a missing base or user folder is made (one level) and
// told ("Dannet katalog ..."); GLO:EXT_Filnavn gets the default name only when it is blank. The
// working folder is not changed.
bool prepareMergeFolder(std::string_view prefix);

// ---- the code page: OEM_Val 0 Windows-1252, anything else (1, absent) code page 865

rv::storage::CodePage mergeCodePage(long oemVal);
rv::storage::CodePage mergeCodePage();  // the per-user key OEM_Val, read now

// ---- the header lines (the office's term as shown: clipped, without its hot-key '&')

// "Nr <term>;<term>;Navn;Person;Adresse1;Adresse2;Adresse3;Postnr;Poststed;Telefon;Telefaks;E-post"
std::string quickMergeHeader(std::string_view assignmentTerm);
// "Nr <term>;Navn;Attention;Besøksadresse;Postadresse;Postadresse2;Postnr;Poststed;Telefon;Telefaks;E-post"
std::string selectionMergeHeader(std::string_view customerTerm);

// ---- the lines: every value clipped (leading blanks kept) between double quotes, a quote inside
// doubled, joined by ";"; numbers as plain digits, zero as 0. No line end.

std::string mergeLine(const std::vector<std::string>& values);
std::string quickMergeLine(const rvdb::Hutvalg_Fields& row);
std::string customerMergeLine(const rvdb::KUNKART_Fields& customer);
std::string objectMergeLine(const rvdb::Objekt_Fields& object);
// A line of a saved selection: the customer's line when it names a customer (also when it names an
// object too), else the object's when it names an object, else none. The buffers hold the records
// read for it (cleared when not found).
std::optional<std::string> selectionMergeLine(const rvdb::UTVLINJE_Fields& line, const rvdb::KUNKART_Fields& customer,
                                              const rvdb::Objekt_Fields& object);

// One merge file: the header and the lines gathered in memory, written together when the run ends
// (a file there is replaced whole, through a temporary file renamed over it: whole or nothing).
class MergeFile {
public:
    MergeFile(std::string fileName, rv::storage::CodePage codePage, std::string_view header);
    void add(std::string_view line);
    size_t lines() const { return lines_; }  // the data lines, the header not counted
    const std::string& bytes() const { return bytes_; }  // header and lines, encoded, CR LF after each
    // The characters the code page lacks, written as '?' (Unicode code points).
    const std::set<char32_t>& missing() const { return missing_; }
    // Writes the file; false after the failure was told ("MELDING").
    bool write();

private:
    std::string fileName_;
    rv::storage::CodePage codePage_;
    std::string bytes_;
    std::set<char32_t> missing_;
    size_t lines_ = 0;
};

// ---- the address list: one line per row, made of the ticked items in order, CR after each line

struct AddressItem {
    enum class Kind {
        Number,    // first: the number's digits, ", " behind unless it is "0"
        Lead,      // first: a text as it stands ("0, " of a saved selection's object line)
        Text,      // ", " behind unless blank
        Postcode,  // ", " behind only when it reads as a number other than 0 and the place is not ticked
        Place,
        Email,     // last: nothing behind
    };
    Kind kind;
    bool ticked;
    std::string value;  // Windows-1252
};
// The line with its CR (13): two trailing commas and one leading blank removed, never cut.
std::string addressLine(const std::vector<AddressItem>& items);
void appendAddressLine(std::string& text, const std::vector<AddressItem>& items);

// The quick selection's items in the window's order.
enum QuickItem {
    QuickNumber,          // "Nr " + the assignment term
    QuickAssignmentName,  // "Navn " + the assignment term
    QuickName,            // "Navn"
    QuickPerson,          // "Person"
    QuickAddress1,        // "Adresse 1"
    QuickAddress2,        // "Adresse 2"
    QuickAddress3,        // "Adresse 3"
    QuickPostcode,        // "Postnr"
    QuickPlace,           // "Poststed"
    QuickPhone,           // "Telefon"
    QuickFax,             // "Telefaks"
    QuickEmail,           // "E-post"
    QuickItemCount
};
using QuickTicks = std::array<bool, QuickItemCount>;
std::vector<AddressItem> quickAddressItems(const rvdb::Hutvalg_Fields& row, const QuickTicks& ticks);

// A saved selection's items in the window's order.
enum SelectionItem {
    SelectionNumber,     // "Nr " + the customer term
    SelectionName,       // "Navn"
    SelectionAtt,        // "Attention"
    SelectionVisiting,   // "Besøksadresse"
    SelectionPostal,     // "Postadresse"
    SelectionPostal2,    // "Postadresse 2"
    SelectionPostcode,   // "Postnr"
    SelectionPlace,      // "Poststed"
    SelectionPhone,      // "Telefon"
    SelectionFax,        // "Telefaks"
    SelectionEmail,      // "E-post"
    SelectionItemCount
};
using SelectionTicks = std::array<bool, SelectionItemCount>;
// A customer line when the line names a customer, else an object line (of blank values for a line
// that names neither).
std::vector<AddressItem> selectionAddressItems(const rvdb::UTVLINJE_Fields& line, const rvdb::KUNKART_Fields& customer,
                                               const rvdb::Objekt_Fields& object, const SelectionTicks& ticks);

// ---- the e-mail list: the non-blank addresses clipped, joined by "; ", duplicates kept

void appendEmail(std::string& list, std::string_view address);
std::string emailList(const std::vector<std::string>& addresses);
// The address of a saved selection's line: the customer's when it names one, else the object's.
std::string selectionEmail(const rvdb::UTVLINJE_Fields& line, const rvdb::KUNKART_Fields& customer,
                           const rvdb::Objekt_Fields& object);

// ---- the clipboard

// The text (Windows-1252) without its trailing blanks, as the clipboard's plain text.
std::string clipboardText(std::string_view ansi);
// Replaces the clipboard's contents with it (also with empty text).
void putOnClipboard(std::string_view ansi);

}  // namespace rvtemplates
