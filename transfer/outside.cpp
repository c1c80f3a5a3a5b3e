// The outside register's browse with the hand-back file, and the connection test.

#include "transfer/outside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "core/lookups/settings_rows.h"
#include "data/access/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "transfer/helpers.h"
#include "transfer/program.h"

namespace rvtm {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::Icon;

namespace {

std::string trimmed(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    // Blanks only give an empty text; otherwise the leading blanks are cut here and the trailing
    // ones by clipped.
    return a == std::string_view::npos ? std::string() : rv::clipped(s.substr(a));
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    // The cast matters: toupper is undefined for a negative char, which a byte above 0x7F is where
    // char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool hasControl(std::string_view s) {
    // Without the cast, the bytes of letters such as "ø" would be negative where char is signed
    // and would count as control characters.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The sealed password of the outside register ("" none).
std::string dboPassword() {
    rvint::TableUse use{rvdb::CCTTG};
    if (!use.ok()) return {};
    rvlookup::SettingsRow row(rvlookup::rowkind::DBO, rvlookup::kSystemWide);
    // An empty text stands both for a missing row and for a password that was not given;
    // dboConnection then adds no PWD part.
    return row.read() ? row.text("password") : std::string();
}

// The width counts characters, not bytes, so a letter of two bytes in UTF-8 is not split.
std::string cut(std::string_view utf8, size_t width) { return rv::clipped(rv::firstCharacters(utf8, width)); }

}  // namespace

// Builds the ODBC connection text from a bare source name or from a list of key=value parts.
// "regdb" gives "DSN=regdb", and " dsn = regdb ; ;uid=ole" gives "DSN=regdb;UID=ole". Anything
// outside the rules below gives nullopt, not a partly used text.
std::optional<std::string> dboConnection(std::string_view source) {
    const std::string s = trimmed(source);
    // Braces are ODBC's own quoting signs; with them, a ";" inside a value would no longer end the
    // part, and the split below would be wrong.
    if (s.empty() || hasControl(s) || s.find_first_of("{}") != std::string::npos) return std::nullopt;
    std::string text;
    if (s.find('=') == std::string::npos) {
        // Without any "=" the text can only be one source name, so a separator in it is refused.
        if (s.find(';') != std::string::npos) return std::nullopt;
        text = "DSN=" + s;
    } else {
        // PWD is not in the list: a password comes only from the settings row and is added at the
        // end.
        static const char* const allowed[] = {"DSN", "UID", "DATABASE", "SERVER", "PORT"};
        bool dsn = false;
        size_t pos = 0;
        // The last part has no ";" after it, so end is then the text's size and pos goes one past
        // it, which ends the loop.
        while (pos <= s.size()) {
            size_t end = s.find(';', pos);
            if (end == std::string::npos) end = s.size();
            const std::string part = trimmed(std::string_view(s).substr(pos, end - pos));
            pos = end + 1;
            // Doubled or trailing separators are skipped, not refused.
            if (part.empty()) continue;
            const size_t eq = part.find('=');
            if (eq == std::string::npos) return std::nullopt;
            const std::string key = upperAscii(trimmed(std::string_view(part).substr(0, eq)));
            const std::string value = trimmed(std::string_view(part).substr(eq + 1));
            if (std::find(std::begin(allowed), std::end(allowed), key) == std::end(allowed) || value.empty() ||
                value.find('=') != std::string::npos)
                return std::nullopt;
            if (key == "DSN") dsn = true;
            text += (text.empty() ? "" : ";") + key + "=" + value;
        }
        // A list that names no data source is refused, even when each part in it is allowed.
        if (!dsn) return std::nullopt;
    }
    const std::string password = dboPassword();
    if (!password.empty()) {
        std::string braced;
        // Inside braces a "}" is written twice, so the password a}b becomes {a}}b}. The braces let
        // it hold ";" or "=" without ending the part.
        for (char c : password) braced += c == '}' ? std::string("}}") : std::string(1, c);
        text += ";PWD={" + braced + "}";
    }
    return text;
}

int openDbo(int mode) {
    rv::storage::Table& t = DBOBJ.table();
    // An open table is kept as it is; the mode asked for then has no effect.
    if (t.isOpen()) return 0;
    // Without a source no connection is tried; error 2 is set, so that a caller can report it like
    // a failed open.
    if (GLO.DSN_DBO.blank()) {
        rv::setError(2, "DBOBJ");
        return 2;
    }
    return t.open(mode);
}

// The labels are the keys that dboQuery compares with, so a changed label must also be changed
// where BrowseDBOBJWin presets it.
const std::vector<DboColumn>& dboColumns() {
    static const std::vector<DboColumn> columns = [] {
        std::vector<DboColumn> c{{"nr", "Nummer"},          {"navn", "Navn"},           {"sort", "Sortering"},
                                 {"adr1", "Postadresse"},   {"adr2", "Besøksadresse"},  {"postnr", "Postnr"},
                                 {"att", "Attention"},      {"tlf", "Telefon nr"},      {"fax", "Fax nr"},
                                 {"mobtlf", "Mobiltelefon nr"}, {"epost", "E-post"},    {"orgnr", "Organisasjonsnr"},
                                 {"persnr", "Personnr"},    {"kontonr", "Konto nr"},    {"ref1", "Ekstern ref 1"},
                                 {"ref2", "Ekstern ref 2"}, {"fdato", "Fødselsdato"}};
        // The drop list follows the collated order of the labels, not the order written above.
        std::stable_sort(c.begin(), c.end(),
                         [](const DboColumn& a, const DboColumn& b) { return rv::collateUtf8(a.label, b.label, true) < 0; });
        return c;
    }();
    return columns;
}

const std::vector<DboOperator>& dboOperators() {
    static const std::vector<DboOperator> ops{{"Inneholder", "CONTAINS"}, {"Lik", "EQUAL"}, {"Starter med", "STARTSWITH"}};
    return ops;
}

// Turns the chosen labels and the operand into a statement with one bound value. "Navn",
// "Inneholder" and "50%" give a LIKE on "NAVN" with the pattern %50!%%, where "!%" is a literal
// percent sign. A label that is not in its list gives nullopt.
std::optional<DboQuery> dboQuery(std::string_view columnLabel, std::string_view operatorLabel, std::string_view operand) {
    const std::string column = trimmed(columnLabel), op = trimmed(operatorLabel);
    const auto c = std::find_if(dboColumns().begin(), dboColumns().end(), [&](const DboColumn& x) { return column == x.label; });
    const auto o = std::find_if(dboOperators().begin(), dboOperators().end(), [&](const DboOperator& x) { return op == x.label; });
    if (c == dboColumns().end() || o == dboOperators().end()) return std::nullopt;
    std::string value(operand);
    // Only trailing blanks go; leading ones are part of what is searched for.
    value.erase(value.find_last_not_of(' ') + 1);
    // The column is one of the list's fixed names; the operand is bound, and in a pattern its "%",
    // "_" and "!" stand for themselves.
    std::string sql = "SELECT * FROM \"DBOBJ\" WHERE \"" + upperAscii(c->column) + "\"";
    const std::string code = o->code;
    // Equality needs no pattern, so the operand is bound unescaped here; a "!" put before a "%"
    // would be compared as text.
    if (code == "EQUAL") return DboQuery{sql + " = ?", {value}};
    std::string pattern;
    for (char ch : value) {
        if (ch == '%' || ch == '_' || ch == '!') pattern += '!';
        pattern += ch;
    }
    // The wildcards are added after the escaping, otherwise they would be escaped themselves. An
    // empty operand would leave only wildcards, which is why the browse refuses a blank one.
    pattern = (code == "CONTAINS" ? "%" : "") + pattern + "%";
    return DboQuery{sql + " LIKE ? ESCAPE '!'", {pattern}};
}

// Turns "Hansen, Ola" into "Ola Hansen". Only the first comma counts, so "Hansen, Ola, jr" becomes
// "Ola, jr Hansen", and a name without a comma is returned as it is.
std::string commaRule(std::string_view name) {
    const std::string n = rv::clipped(name);
    const size_t comma = n.find(',');
    if (comma == std::string::npos) return n;
    // The outer trim removes the joining blank when nothing follows the comma: "Hansen," gives
    // "Hansen".
    return trimmed(trimmed(std::string_view(n).substr(comma + 1)) + " " + n.substr(0, comma));
}

// Reads a date written as yyyymmdd: "20240229" is split into 2024, 2 and 29. Blank, "2024-02-29"
// (ten characters) or a day that does not exist gives 0, which stands for no date.
int32_t dayNumberOf(std::string_view text) {
    const std::string t = trimmed(text);
    if (t.size() != 8 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int y = std::atoi(t.substr(0, 4).c_str()), m = std::atoi(t.substr(4, 2).c_str()), d = std::atoi(t.substr(6, 2).c_str());
    return rv::isValidDate(d, m, y) ? rv::makeDate(d, m, y) : 0;
}

// Works on the current DBO record, so it must be called before the buffer is cleared or the next
// row is read.
DboRow dboRowFromBuffer() {
    DboRow r;
    // The name is turned round before it is cut; the other way round, given names beyond the 40th
    // character would be lost.
    r.navn = cut(commaRule(DBO.NAVN.clip()), 40);
    r.sort = cut(DBO.SORT.clip(), 20);
    r.adr1 = cut(DBO.ADR1.clip(), 40);
    r.adr2 = cut(DBO.ADR2.clip(), 40);
    r.adr3 = cut(DBO.ADR3.clip(), 40);
    r.postnr = cut(DBO.POSTNR.clip(), 10);
    r.poststed = cut(DBO.POSTSTED.clip(), 35);
    r.lanKode = cut(DBO.LAN_KODE.clip(), 3);
    r.att = cut(DBO.ATT.clip(), 40);
    r.tlf = cut(DBO.TLF.clip(), 20);
    r.fax = cut(DBO.FAX.clip(), 20);
    r.mobtlf = cut(DBO.MOBTLF.clip(), 20);
    r.epost = cut(DBO.EPOST.clip(), 60);
    r.orgnr = cut(DBO.ORGNR.clip(), 9);
    r.persnr = cut(DBO.PERSNR.clip(), 11);
    r.fdato = dayNumberOf(DBO.FDATO.clip());
    r.kontonr = cut(DBO.KONTONR.clip(), 20);
    r.url = cut(DBO.URL.clip(), 100);
    r.person = cut(DBO.PERSON.clip(), 1);
    r.ref1 = cut(DBO.REF1.clip(), 20);
    r.ref2 = cut(DBO.REF2.clip(), 20);
    r.avd = cut(DBO.AVD.clip(), 10);
    r.mfdato = dayNumberOf(DBO.MFDATO.clip());
    r.mtdato = dayNumberOf(DBO.MTDATO.clip());
    r.mtype = cut(DBO.MTYPE.clip(), 1);
    r.mnr2 = cut(DBO.MNR2.clip(), 20);
    r.nr = DBO.NR;
    r.id = DBO.ID;
    return r;
}

// Needs DBOBJ to be open. The rows come in the order the database gives them, and the caller sorts
// them.
std::vector<DboRow> fetchDbo(const DboQuery& query) {
    std::vector<DboRow> rows;
    rv::storage::Table& t = DBOBJ.table();
    t.clearRecord();
    if (t.execute(query.sql, query.params) != 0) return rows;  // rejected: an empty list
    // Any answer but 0 ends the loop, the end of the rows as well as an error; the rows read so
    // far are returned.
    while (t.nextResult() == 0) {
        rows.push_back(dboRowFromBuffer());
        // Cleared so that no field value of one row can remain in the next.
        t.clearRecord();
    }
    return rows;
}

namespace {

void sortRows(std::vector<DboRow>& rows, bool byName) {
    // Stable, so rows with equal keys keep their order from one sort to the next.
    std::stable_sort(rows.begin(), rows.end(), [byName](const DboRow& a, const DboRow& b) {
        return rv::collateUtf8(byName ? a.navn : a.sort, byName ? b.navn : b.sort, true) < 0;
    });
}

}  // namespace

// Finds the first row that is not before the text, so the rows must already be sorted by the same
// column with the same collation. Among Berg, Dahl and Lie, "Da" gives 1 (Dahl), and "Z", which is
// after them all, gives the last row, 2. No rows give -1.
int searchRow(const std::vector<DboRow>& rows, bool byName, std::string_view text) {
    if (rows.empty()) return -1;
    const std::string wanted = rv::clipped(text);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rv::collateUtf8(byName ? rows[i].navn : rows[i].sort, wanted, true) >= 0) return static_cast<int>(i);
    return static_cast<int>(rows.size()) - 1;
}

// The keys and their spelling are what the reader of the hand-back file looks for. Dates go out as
// day numbers, with 0 for none.
std::vector<std::pair<std::string, std::string>> handBackKeys(const DboRow& r) {
    return {{"Navn", r.navn},       {"Sort", r.sort},
            {"Adr1", r.adr1},       {"Adr2", r.adr2},
            {"Adr3", r.adr3},       {"Postnr", r.postnr},
            {"Poststed", r.poststed}, {"LAN_Kode", r.lanKode},
            {"Att", r.att},         {"Tlf", r.tlf},
            {"Fax", r.fax},         {"Mobtlf", r.mobtlf},
            {"Epost", r.epost},     {"OrgNr", r.orgnr},
            {"PersNr", r.persnr},   {"FDato", std::to_string(r.fdato)},
            {"KontoNr", r.kontonr}, {"URL", r.url},
            {"Person", r.person},   {"Ref1", r.ref1},
            {"Ref2", r.ref2},       {"Avd", r.avd},
            {"MFDato", std::to_string(r.mfdato)}, {"MTDato", std::to_string(r.mtdato)},
            {"MType", r.mtype},     {"MNr2", r.mnr2},
            {"Nr", std::to_string(r.nr)}, {"ID", std::to_string(r.id)},
            {"Mark", "0"},          {"Finished", "1"}};
}

std::string handBackFolder() { return rv::joinPath(rv::clipped(GLO.UserTmpDir.clip()), "TMP"); }

// Fills the file the object form is waiting for and returns false, leaving that file as it was,
// whenever a check or a write fails. The file must already exist: this function replaces it and
// does not create a new one.
bool writeHandBack(const std::string& path, const std::string& folder, const DboRow& row) {
    if (path.empty() || folder.empty()) return false;
    // The file lies directly in the folder (both as the system finds them, links resolved) ...
    char* realFolder = ::realpath(folder.c_str(), nullptr);
    const size_t slash = path.find_last_of('/');
    // "/tmp/a.ini" has the parent "/tmp", "/a.ini" has "/", and a bare file name has the current
    // directory.
    const std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    char* realParent = ::realpath(parent.c_str(), nullptr);
    // realpath gives null for a folder that does not exist, so both results are tested before they
    // are compared. Equality, not a common beginning, is asked for, so a file in a subfolder is
    // refused.
    const bool inFolder = realFolder && realParent && std::string(realFolder) == realParent;
    // realpath allocated both texts because it was given no buffer; free accepts null, so a failed
    // call needs no case of its own.
    std::free(realFolder);
    std::free(realParent);
    if (!inFolder) return false;
    // ... and is the regular file of this user the form made: no link, no second name.
    struct stat st;
    // lstat looks at the name itself; stat would follow a symbolic link and report the file behind
    // it as regular.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) return false;
    std::string content = "[DBO]\r\n";
    for (const auto& [key, value] : handBackKeys(row)) {
        // The rows are held as UTF-8, while the file is written in the Windows code page.
        std::string v = rv::utf8ToAnsi(value);
        // A line break inside a value would end its line, and the rest would be read as a key of
        // its own.
        std::replace_if(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        content += key + "=" + v + "\r\n";
    }
    // direct write: the hand-back file for the object form in the user's own folder, replaced whole; no row goes with it
    rv::FileReplacement out;
    if (out.begin(path, nullptr, rv::kPrivateFileMode) != 0) return false;
    size_t done = 0;
    // write may take fewer bytes than it was given, so the loop goes on from the first byte not
    // yet written.
    while (done < content.size()) {
        const ssize_t n = ::write(out.fd(), content.data() + done, content.size() - done);
        if (n <= 0) return false;  // abandoned: the old file stays
        done += static_cast<size_t>(n);
    }
    // Only the commit puts the new content in place; its failure is reported like a failed write.
    return out.commit() == 0;
}

// ---- the windows

void BrowseDBOBJWin() {
    using rv::ui::Window;
    rvint::TableUse use{Objekt};
    if (!use.ok()) return;
    // The presets must equal a label of dboColumns and one of dboOperators, or Start would get no
    // query from dboQuery.
    std::string column = "Ekstern ref 1", op = "Lik", operand, searchText;
    rv::Long total = 0, fetched = 0;
    std::vector<DboRow> rows;
    {
        rv::ui::BusyCursor busy;
        Window connecting("Kobler til database");
        connecting.setSize(215, 26);
        connecting.prompt("Vennligst vent mens programmet kobler seg til databasen.");
        connecting.prompt("Denne prosessen kan ta noe tid.");
        connecting.open();
        rv::storage::Table& t = DBOBJ.table();
        const int opened = openDbo(0x40);
        if (opened == 0) {
            t.clearRecord();
            // The count is named "ID" in the statement so that it arrives in DBO.ID. If counting
            // fails, total stays 0 and the browse opens all the same.
            if (t.execute("SELECT COUNT(*) AS \"ID\" FROM \"DBOBJ\"") == 0 && t.nextResult() == 0) total = DBO.ID;
        }
        connecting.close();
        for (const rv::ui::Event& e : connecting.events()) (void)e;
        // The error is reported only after the connecting window has closed, so the message does
        // not appear on top of it.
        if (opened != 0) {
            rvaccess::reportMessage(rvaccess::msg::OpenFailed, "DBOBJ");
            return;
        }
    }
    Window w("Hent objekt fra eksternt kartotek");
    w.keepPlace(kIni, "BrowseDBOBJWin");
    w.setSize(525, 274);
    auto& top = w.group("").sideBySide();
    top.prompt("Vis:");
    auto& columns = top.dropList(column).setDropRows(20);
    for (const DboColumn& c : dboColumns()) columns.row(c.label);
    auto& ops = top.dropList(op).setDropRows(10);
    for (const DboOperator& o : dboOperators()) ops.row(o.label);
    auto& operandEntry = top.entry(operand, "@s40");
    auto& startButton = top.button("&Start").setTip("Hent utvalgte poster fra databasen");
    auto& counts = w.group("").sideBySide();
    counts.field("Antall poster i dabasen:", total, "@n9.").setReadOnly();
    counts.field("Antall poster hentet:", fetched, "@n9.").setReadOnly();
    auto& sheet = w.sheet();
    auto& bySort = sheet.tab("Sort/søk");
    sheet.tab("Navn");
    auto& list = bySort.list();
    for (const char* h : {"Navn", "Sort", "Postadresse", "Postnr", "Tlf", "Mobtlf", "E-post", "Org Nr", "Født", "Ekstern ref.1",
                          "Ekstern ref.2", "Medlem fra", "Medlem til", "Type", "Medl.nr 2", "Nr"})
        list.column(h);
    auto& bottom = w.group("").sideBySide();
    auto& search = bottom.field("Søk:", searchText, "@s60");
    auto& choose = bottom.button("&Velg");
    // Tab 2 is "Navn", the second one added; with another order of the tabs, sorting and searching
    // would use the wrong column.
    auto byName = [&] { return sheet.selected() == 2; };
    // Takes an index into rows, which starts at 0, while the list counts from 1; -1 selects
    // nothing. It must follow each change or sort of rows, because pick uses the list's position
    // to find the row.
    auto show = [&](int selected) {
        std::vector<rv::ui::ListRow> shown;
        for (const DboRow& r : rows)
            shown.push_back({{r.navn, r.sort, r.adr1, r.postnr, r.tlf, r.mobtlf, r.epost, r.orgnr, std::to_string(r.fdato), r.ref1,
                              r.ref2, std::to_string(r.mfdato), std::to_string(r.mtdato), r.mtype, r.mnr2, std::to_string(r.nr)}});
        list.setRows(std::move(shown));
        if (selected >= 0) list.select(selected + 1);
        w.display();
    };
    auto pick = [&] {
        if (rows.empty()) return;
        // 0 means that no line is selected, so the subtraction below cannot go under the first
        // row.
        if (list.selected() == 0) {
            rv::ui::message(" Velg post som skal behandles", "MELDING", Icon::Exclamation);
            return;
        }
        bool written = false;
        {
            rv::ui::BusyCursor busy;
            written = writeHandBack(start().dboFile, handBackFolder(), rows[static_cast<size_t>(list.selected() - 1)]);
        }
        if (!written) rv::ui::message(" Mulig feil i overførte data. Sjekk disse.", "MELDING", Icon::Exclamation);
        // The window closes whether or not the file was written; after a failure the user has
        // already seen the message.
        w.close();
    };
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            w.select(operandEntry);
            continue;
        }
        if (e.accepted(startButton)) {
            // The operand is tested here because dboQuery accepts a blank one.
            if (trimmed(column).empty() || trimmed(op).empty() || trimmed(operand).empty()) {
                rv::ui::message("Angi hva som skal vises", "MELDING", Icon::Exclamation);
                continue;
            }
            const std::optional<DboQuery> q = dboQuery(column, op, operand);
            if (!q) continue;
            {
                rv::ui::BusyCursor busy;
                Window fetching("Henter poster fra databasen");
                fetching.setSize(208, 28);
                fetching.prompt("Vennligst vent mens poster hentes fra databasen.");
                fetching.prompt("Denne prosessen kan ta noe tid.");
                SysAniClass animation;
                animation.InitTarget(fetching.region());
                fetching.open();
                if (animation.OpenResource(SCANBASE_AVI)) animation.Play();
                // The fetch holds up this thread until the last row is read, so the waiting window
                // is opened first.
                rows = fetchDbo(*q);
                fetched = static_cast<long>(rows.size());
                animation.Kill();
                fetching.close();
                for (const rv::ui::Event& f : fetching.events()) (void)f;
            }
            // The rows arrive unsorted, and searchRow relies on the order of the tab that is
            // showing.
            sortRows(rows, byName());
            show(-1);
            w.select(list);
            continue;
        }
        // Changing the tab sorts the rows already fetched and does not ask the database again. The
        // earlier selection is not carried over, as its position would now belong to another row.
        if (e.is(EventKind::NewSelection) && e.control() == &sheet) {
            sortRows(rows, byName());
            show(-1);
            continue;
        }
        if (e.accepted(search)) {
            // A text that no row begins with still selects a line, the next one in order or else
            // the last.
            if (!trimmed(searchText).empty()) show(searchRow(rows, byName(), searchText));
            continue;
        }
        if (e.accepted(choose) || (e.is(EventKind::AlertKey) && e.control() == &list &&
                                     (e.number() == rv::ui::key::Enter || e.number() == rv::ui::key::DoubleClick))) {
            pick();
            continue;
        }
    }
    // TableUse covers only Objekt, so the outside table is closed here, the one way out once it
    // has been opened.
    DBOBJ.table().close();
}

void TestDBOWin() {
    const std::string given = rv::clipped(argument("DSN_DBO"));
    const std::optional<std::string> text = dboConnection(given);
    bool ok = false;
    // A refused source or a text of more than 255 characters counts as a failed test, with no
    // attempt to connect.
    if (text && text->size() <= 255) {
        GLO.DSN_DBO = *text;
        // Opened directly and not through openDbo, which would answer 0 for a table already open
        // without trying the source under test.
        rv::storage::Table& t = DBOBJ.table();
        // Connected, and the table is there.
        ok = t.open(0x22) == 0 && t.records() >= 0;
        if (t.isOpen()) t.close();
    }
    // Cleared whether the test succeeded or not, since the text may hold the password. From here
    // on openDbo answers 2 until a source is set again.
    GLO.DSN_DBO = "";
    if (ok)
        rv::ui::message(" Tilkobling til database vellykket!", "Test tilkobling database", Icon::Information);
    else
        rv::ui::message(" Tilkobling til database mislykket!| Sjekk innstillinger, og prøv på nytt.", "Test tilkobling database",
                        Icon::Exclamation);
}

}  // namespace rvtm
