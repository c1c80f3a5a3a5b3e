/*
 * Turns rows from the quick selection, or customers and objects from a selection, into three
 * outputs: a semicolon-separated merge file, a readable address list and a list of e-mail
 * addresses. The merge line and the address items of a source come from one and the same value
 * vector, so header, values, kinds and ticks must keep the same column order. Text stays in the
 * record's ANSI bytes throughout; it is encoded for the chosen code page when a MergeFile takes a
 * line, and turned into UTF-8 for the clipboard. A merge file is gathered in memory and reaches
 * the disk in write().
 */
#include "core/templates/merge_writers.h"

#include <map>
#include <memory>

#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"

namespace rvtemplates {

using rv::storage::CodePage;

namespace {

// Only trailing blanks go; leading ones stay, and an all-blank value becomes "". The result is a
// copy, so it may outlive the record behind the view.
std::string clipped(std::string_view ansi) {
    const size_t end = ansi.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(ansi.substr(0, end + 1));
}

bool blank(std::string_view ansi) { return ansi.find_first_not_of(' ') == std::string_view::npos; }

template <typename T>
std::string digits(const T& number) {
    return rv::storage::plainDigits(rv::Dec(number).toInt());
}

// The merge layout of `columns` values: ";" between them, each quoted, a quote inside doubled.
const rv::storage::LineLayout& mergeLayout(size_t columns) {
    // One layout is built per column count and thread and then reused. The map owns it through a
    // pointer and nothing erases it, so the returned reference stays good for as long as the
    // thread runs.
    thread_local std::map<size_t, std::unique_ptr<rv::storage::LineLayout>> layouts;
    auto& l = layouts[columns];
    if (!l) {
        std::vector<rv::storage::LayoutField> fields(columns);
        for (size_t i = 0; i < columns; ++i) fields[i].name = std::to_string(i + 1);
        l = std::make_unique<rv::storage::LineLayout>(rv::storage::LineLayout::delimitedBy("Flettefil", ';', std::move(fields), '"'));
        l->doubleQuotes = true;
    }
    return *l;
}

// The office's term as a header shows it, in the record's bytes.
std::string term(std::string_view ansi) { return rv::utf8ToAnsi(rv::shownTerm(rv::ansiToUtf8(ansi))); }

}  // namespace

// ---- the user data folder

MergeFolders mergeFolders(std::string_view userKat, std::string_view logAns) {
    MergeFolders f;
    f.base = clipped(userKat);
    // At most one trailing separator is dropped, of either kind: "C:\data\" becomes "C:\data". The
    // existence tests, the messages and the join below then work from the bare folder name.
    if (!f.base.empty() && (f.base.back() == '\\' || f.base.back() == '/')) f.base.pop_back();
    f.user = rv::joinPath(f.base, clipped(logAns), rv::JoinSeparator::AsFolder);
    return f;
}

std::string defaultMergeFile(const MergeFolders& folders, std::string_view prefix, std::string_view logAns) {
    return rv::joinPath(folders.user, std::string(prefix) + clipped(logAns) + ".txt", rv::JoinSeparator::AsFolder);
}

// False is returned only when USER_KAT is blank. True says that the setting is filled in, not that
// both folders exist. The base folder must come before the user's, which lies inside it.
bool prepareMergeFolder(std::string_view prefix) {
    using rvdb::GLO;
    using rvdb::GLOP;
    if (GLOP.F.USER_KAT.blank()) {
        rv::ui::message("Katalog for brukerdata må angis under Systemopplysninger", "Melding", rv::ui::Icon::Exclamation);
        return false;
    }
    const std::string user = rvframe::LOGANS.clip();
    const MergeFolders f = mergeFolders(GLOP.F.USER_KAT.clip(), user);
    // Made in place (by their paths, never by changing the working folder), one level each.
    if (!rv::folderExists(f.base) && rv::makeFolder(rv::nativePath(f.base)))
        rv::ui::message("Dannet katalog " + f.base + " for brukerdata.", "Melding");
    if (!rv::folderExists(f.user) && rv::makeFolder(rv::nativePath(f.user)))
        rv::ui::message("Dannet katalog " + f.user + " for pålogget brukers data.", "Melding");
    // A file name already set is kept; only a blank one gets the default, for example prefix "X"
    // and user "AB" give "XAB.txt" in the user's folder.
    if (GLO.EXT_Filnavn.blank()) GLO.EXT_Filnavn = defaultMergeFile(f, prefix, user);
    return true;
}

// ---- the code page

CodePage mergeCodePage(long oemVal) { return oemVal == 0 ? CodePage::Ansi1252 : CodePage::Oem865; }

CodePage mergeCodePage() { return mergeCodePage(rvlookup::keyNumber(rvlookup::userkey::OEM_Val)); }

// ---- the header lines

std::string quickMergeHeader(std::string_view assignmentTerm) {
    const std::string t = term(assignmentTerm);
    return "Nr " + t + ";" + t + ";Navn;Person;Adresse1;Adresse2;Adresse3;Postnr;Poststed;Telefon;Telefaks;E-post";
}

// Only the literal part is converted, because of its "ø"; term() has already returned ANSI, and
// converting that a second time would garble it. The eleven columns match customerValues and
// objectValues one for one.
std::string selectionMergeHeader(std::string_view customerTerm) {
    return "Nr " + term(customerTerm) + rv::utf8ToAnsi(";Navn;Attention;Besøksadresse;Postadresse;Postadresse2;Postnr;Poststed;Telefon;Telefaks;E-post");
}

// ---- the lines

std::string mergeLine(const std::vector<std::string>& values) {
    // The layout is picked by the number of values, so the caller decides the column count and it
    // has to agree with the header's.
    rv::storage::LineBuilder b(mergeLayout(values.size()));
    for (size_t i = 0; i < values.size(); ++i) b.text(static_cast<int>(i), values[i]);
    return b.text();
}

namespace {

// Each source's values in the order of its columns, which is also the order of its address items.
std::vector<std::string> quickValues(const rvdb::Hutvalg_Fields& r) {
    return {digits(r.OPPDRAGNR),          std::string(r.OPPDRAGSNAVN.ansi()), std::string(r.NAVN.ansi()),
            std::string(r.PERSON.ansi()), std::string(r.ADRESSE1.ansi()),     std::string(r.ADRESSE2.ansi()),
            std::string(r.ADRESSE3.ansi()), std::string(r.POSTNR.ansi()),     std::string(r.POSTSTED.ansi()),
            std::string(r.TELEFON.ansi()), std::string(r.TELEFAX.ansi()),     std::string(r.EMAIL.ansi())};
}

// KUNADR2 comes before KUNADR1 to match selectionMergeHeader: the first lands under
// "Besøksadresse" and the second under "Postadresse".
std::vector<std::string> customerValues(const rvdb::KUNKART_Fields& k) {
    return {digits(k.KUNDENUMMER),         std::string(k.KUNDENAVN.ansi()), std::string(k.KUNREVISOR.ansi()),
            std::string(k.KUNADR2.ansi()), std::string(k.KUNADR1.ansi()),   std::string(k.KUNADR3.ansi()),
            std::string(k.KUNPOSTNR.ansi()), std::string(k.KUNPOSSTED.ansi()), std::string(k.KUNTLF.ansi()),
            std::string(k.KUNFAX.ansi()),  std::string(k.KUNDLEM.ansi())};
}

// Same eleven columns as customerValues, ADR2 before ADR1 included. An object has no customer
// number, so the first column is a fixed "0".
std::vector<std::string> objectValues(const rvdb::Objekt_Fields& o) {
    return {"0",                        std::string(o.NAVN.ansi()),   std::string(o.ATT.ansi()),
            std::string(o.ADR2.ansi()), std::string(o.ADR1.ansi()),   std::string(o.ADR3.ansi()),
            std::string(o.POSTNR.ansi()), std::string(o.POSTSTED.ansi()), std::string(o.TLF.ansi()),
            std::string(o.FAX.ansi()),  std::string(o.EPOST.ansi())};
}

using Kind = AddressItem::Kind;
// Position i here describes value i of quickValues, and kSelectionKinds does the same for the
// customer and object values. A column moved in one must be moved in the other, or the postcode,
// place and e-mail rules in addressLine hit the wrong value.
constexpr Kind kQuickKinds[QuickItemCount] = {Kind::Number, Kind::Text, Kind::Text,     Kind::Text,  Kind::Text, Kind::Text,
                                              Kind::Text,   Kind::Postcode, Kind::Place, Kind::Text, Kind::Text, Kind::Email};
constexpr Kind kSelectionKinds[SelectionItemCount] = {Kind::Number,   Kind::Text,  Kind::Text, Kind::Text, Kind::Text, Kind::Text,
                                                      Kind::Postcode, Kind::Place, Kind::Text, Kind::Text, Kind::Email};

// The items of a source: each value with its kind and its tick.
template <size_t N>
std::vector<AddressItem> itemsOf(const Kind (&kinds)[N], std::vector<std::string> values, const std::array<bool, N>& ticks) {
    std::vector<AddressItem> items;
    // The vector must hold at least N values, since N comes from the kinds and the ticks and is
    // not checked against its size.
    for (size_t i = 0; i < N; ++i) items.push_back({kinds[i], ticks[i], std::move(values[i])});
    return items;
}

}  // namespace

std::string quickMergeLine(const rvdb::Hutvalg_Fields& r) { return mergeLine(quickValues(r)); }

std::string customerMergeLine(const rvdb::KUNKART_Fields& k) { return mergeLine(customerValues(k)); }

std::string objectMergeLine(const rvdb::Objekt_Fields& o) { return mergeLine(objectValues(o)); }

// The customer wins when the line has both numbers; a line with neither gives nullopt, so it can
// be told from a line of empty values. The caller passes the records belonging to the line, as
// nothing is looked up here.
std::optional<std::string> selectionMergeLine(const rvdb::UTVLINJE_Fields& line, const rvdb::KUNKART_Fields& customer,
                                              const rvdb::Objekt_Fields& object) {
    if (line.KUNDENUMMER != 0) return customerMergeLine(customer);
    if (!rv::Dec(line.OBJ_ID).isZero()) return objectMergeLine(object);
    return std::nullopt;
}

// ---- the merge file

MergeFile::MergeFile(std::string fileName, CodePage codePage, std::string_view header)
    : fileName_(std::move(fileName)), codePage_(codePage) {
    // The header is the first line in bytes_ and does not touch lines_, which add() alone raises.
    rv::storage::encodeLine(header, codePage_, bytes_, &missing_);
}

void MergeFile::add(std::string_view line) {
    rv::storage::encodeLine(line, codePage_, bytes_, &missing_);
    ++lines_;
}

bool MergeFile::write() {
    rv::storage::ExportRun run(fileName_);
    run.replaceWhole();
    run.addEncoded(bytes_);
    if (run.commit() == rv::storage::ExportRun::Done) return true;
    rv::ui::message(run.failure(), "MELDING", rv::ui::Icon::Exclamation);
    return false;
}

// ---- the address list

std::string addressLine(const std::vector<AddressItem>& items) {
    using Kind = AddressItem::Kind;
    // Found before the main loop because the place comes after the postcode, whose comma depends
    // on it.
    bool placeTicked = false;
    for (const AddressItem& i : items)
        if (i.kind == Kind::Place && i.ticked) placeTicked = true;
    std::string l;
    for (const AddressItem& i : items) {
        if (!i.ticked) continue;
        switch (i.kind) {
            case Kind::Number:
                l = i.value;
                // "123" starts the line as "123, " but "0" gets no comma. Number and Lead replace
                // what is in the line, so they belong first among the items.
                if (i.value != "0") l += ", ";
                break;
            case Kind::Lead: l = i.value; break;
            default: {
                // Clipping first leaves exactly one blank between the parts: "123, " and "Ola"
                // give "123, Ola, ". A blank value then changes nothing, since "123, " is clipped
                // to "123," and gets its blank back.
                l = clipped(l) + " " + clipped(i.value);
                bool comma = !blank(i.value);
                if (i.kind == Kind::Postcode) {
                    // With the place ticked, "0150" and "Oslo" become "0150 Oslo, ". Without it
                    // the postcode takes the comma itself, unless it is zero or not a number.
                    const std::optional<int64_t> n = rv::storage::textNumber(i.value);
                    comma = n.value_or(0) != 0 && !placeTicked;
                } else if (i.kind == Kind::Email) {
                    comma = false;
                }
                if (comma) l += ", ";
            }
        }
    }
    // The second round catches a value that itself ends in a comma: "Ola," has become "Ola,, " by
    // now, and each round removes one comma.
    for (int twice = 0; twice < 2; ++twice) {
        l = clipped(l);
        if (!l.empty() && l.back() == ',') l.pop_back();
    }
    l = clipped(l);
    // When no number opened the line, the first part was joined to an empty string and left a
    // blank in front. With nothing ticked the result is just the carriage return.
    if (!l.empty() && l.front() == ' ') l.erase(0, 1);
    l += '\r';
    return l;
}

void appendAddressLine(std::string& text, const std::vector<AddressItem>& items) { text += addressLine(items); }

std::vector<AddressItem> quickAddressItems(const rvdb::Hutvalg_Fields& r, const QuickTicks& t) {
    return itemsOf(kQuickKinds, quickValues(r), t);
}

std::vector<AddressItem> selectionAddressItems(const rvdb::UTVLINJE_Fields& line, const rvdb::KUNKART_Fields& k,
                                               const rvdb::Objekt_Fields& o, const SelectionTicks& t) {
    // Any line without a customer number takes the object's values; unlike selectionMergeLine,
    // OBJ_ID is not tested here.
    if (line.KUNDENUMMER != 0) return itemsOf(kSelectionKinds, customerValues(k), t);
    std::vector<AddressItem> items = itemsOf(kSelectionKinds, objectValues(o), t);
    // As a Number, the value "0" would give "0 Navn"; the Lead item gives "0, Navn". The tick
    // still decides whether it is shown.
    items[SelectionNumber] = {Kind::Lead, t[SelectionNumber], "0, "};  // an object line begins "0, "
    return items;
}

// ---- the e-mail list

void appendEmail(std::string& list, std::string_view address) {
    // Skipping blank addresses before the separator is added keeps the list free of empty entries:
    // "a", " ", "b" give "a; b".
    if (blank(address)) return;
    if (!list.empty()) list += "; ";
    list += clipped(address);
}

std::string emailList(const std::vector<std::string>& addresses) {
    std::string list;
    for (const std::string& a : addresses) appendEmail(list, a);
    return list;
}

// Chooses between customer and object by the customer number alone. The result may be empty, which
// appendEmail passes over.
std::string selectionEmail(const rvdb::UTVLINJE_Fields& line, const rvdb::KUNKART_Fields& customer,
                           const rvdb::Objekt_Fields& object) {
    return clipped(line.KUNDENUMMER != 0 ? customer.KUNDLEM.ansi() : object.EPOST.ansi());
}

// ---- the clipboard

std::string clipboardText(std::string_view ansi) { return rv::ansiToUtf8(clipped(ansi)); }

void putOnClipboard(std::string_view ansi) { rv::ui::setClipboard(clipboardText(ansi)); }

}  // namespace rvtemplates
