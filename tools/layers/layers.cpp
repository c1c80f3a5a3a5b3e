#include "tools/layers/layers.h"

#include "tools/layers/pictures.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string_view>
#include <unordered_set>
#include <sstream>

namespace rvlayers {

namespace {

// The layers from the bottom up. A file belongs to the longest folder of the table that holds it;
// "core/*" stands for every register folder of core, "*" for every other top-level folder (the
// subsystems: time/, invoicing/, mail/, …), each of them a layer of its own. A file may include
// its own layer and the layers of a lower rank; layers of one rank (peers) never include each
// other: they call one another by name (runtime/base/procedures.h).
struct Entry {
    const char* folder;
    int rank;
};
constexpr Entry kLayers[] = {
    {"runtime/base", 0},
    {"runtime/storage", 1},  // the one place of SQL and of the SQLite API
    {"runtime/ui", 1},
    {"runtime/office", 1},  // the outside programs that open documents
    {"runtime/net", 1},     // SMTP and the form post, by libcurl
    {"runtime/net/tests", 2},  // which read the mails they sent back through runtime/office
    {"runtime/report", 2},
    {"invoicing/kid", 1},  // check digits and KIDs: pure functions over runtime/base, linked by every program that writes a KID
    {"data/dictionary", 10},
    {"data/integrity", 11},
    {"data/access", 12},
    {"data/forms", 12},
    {"core/lookups", 19},  // the settings keys and rows, which the hand-over of a program start uses
    {"core/handover", 20},
    // The rules and the store of a time or expense line, which the time registration and invoicing
    // programs link without the assignment register's windows.
    {"core/assignments/rules", 20},
    // The journal driver of the accounting exports, which RV-FAKT and the exchange programs link.
    {"invoicing/journal", 20},
    {"core/frame", 21},           // the login, the frame and the session values the registers read
    {"core/frame/settings", 22},  // the frame's own registers: peers of every other register
    {"core/frame/staff", 22},
    {"core/*", 22},
    {"invoicing", 22},  // RV-FAKT's procedures: its start and work tables (invoicing/start, invoicing/records), factoring
    {"invoicing", 22},  // RV-FAKT's procedures: its start, work tables and invoice basis (invoicing/start, records, basis)
    {"mail", 22},  // the mail client library (mail/client) and the mail programs (mail/programs)
    {"*", 22},
    {"apps", 30},
    {"bench", 30},
    {"fuzz", 30},  // the fuzz targets over the readers of outside files, and their replay
    {"cmake", 0},  // the tests' main
    {"tools", 31},  // the tree's own checks (the picture rule judges by runtime/base's pictures)
};

// Include paths that are not folders of the tree: the dictionary's generated headers (both sets).
constexpr std::pair<const char*, const char*> kGenerated[] = {{"rvdb/", "data/dictionary/"}, {"rvdb25/", "data/dictionary/"}};

// Files that need raw SQL or the SQLite API on purpose, with the reason. Everything else keeps
// every statement behind the storage seam (runtime/storage), so that a second engine needs no
// other change.
constexpr std::pair<const char*, const char*> kSqlAllowed[] = {
    {"bench/setup_checks.h", "runs the benchmarks' statements on their raw SQLite connections"},
    {"bench/keyed_pages.h", "reads the benchmarks' floor pages of a list by keyed queries on their raw SQLite connections"},
    {"bench/office_rows.h", "adds the list benchmarks' employees and customers to their raw SQLite tables"},
    {"bench/basis_rows.h", "adds the invoice basis benchmarks' activities and text lines to their raw SQLite tables"},
    {"bench/journal_rows.h", "adds the transfer benchmarks' posted journals to their raw SQLite tables"},
    {"bench/easy_bench.cpp", "measures RVEASY's journal export against the same reads, lines and marks in raw SQLite"},
    {"bench/scenario_bench.cpp", "measures RVSCENARIO's journal export against the same reads, lines and marks in raw SQLite"},
    {"bench/exchange_runs.h", "closes the exchange benchmarks' floors with the mark update in raw SQLite"},
    {"bench/imports_bench.cpp", "measures the expense import against the same lookups and INSERTs in raw SQLite"},
    {"bench/storage_bench.cpp", "measures the storage layer against the same work in raw SQLite"},
    {"bench/forms_bench.cpp", "measures the browse against the same reads in raw SQLite"},
    {"bench/customers_bench.cpp", "measures the customer list and the number draw against the same reads in raw SQLite"},
    {"bench/assignments_bench.cpp", "measures the assignment list against the same reads in raw SQLite"},
    {"bench/lines_bench.cpp", "measures the time lines' totals and saves against the same SUM and INSERTs in raw SQLite"},
    {"bench/convert_bench.cpp", "measures the conversion of an old data folder against one INSERT ... SELECT per table in raw SQLite"},
    {"bench/pickfile_bench.cpp", "measures the pick table of the invoice basis against one INSERT ... SELECT in raw SQLite"},
    {"bench/basis_bench.cpp", "measures the import by customer of the invoice basis against INSERT ... SELECT grouping in raw SQLite"},
    {"bench/onaccount_bench.cpp", "measures the on-account total and import against SUM and INSERT ... SELECT in raw SQLite"},
    {"bench/work_in_progress_bench.cpp", "measures the work-in-progress list against the same sums as three GROUP BY queries in raw SQLite"},
    {"bench/breakdown_bench.cpp", "measures the invoice breakdown's basis and report against the same join and read in raw SQLite"},
    {"bench/settlement_bench.cpp", "measures the settlement of on-account invoices against INSERT ... SELECT grouping and sums in raw SQLite"},
    {"bench/credit_note_bench.cpp", "measures the credit-note fetch against the same reads and inserts in raw SQLite"},
    {"bench/economy_bench.cpp", "measures the economy figures against the same sums in raw SQLite"},
    {"bench/pickers_bench.cpp", "measures the assignment picker against the same reads in raw SQLite"},
    {"bench/selection_members_bench.cpp", "measures the selection editor's members-only list against the same reads in raw SQLite"},
    {"bench/documents_bench.cpp", "measures the documents list by deadline against the same joins and filter in raw SQLite"},
    {"bench/deadlines_bench.cpp", "measures the deadline check at start against the same join in raw SQLite"},
    {"bench/task_list_bench.cpp", "measures the task list's pages against the same joins and condition in raw SQLite"},
    {"bench/methodology_tree_bench.cpp", "measures the methodology tree's \"Vis alle\" against the same reads level by level in raw SQLite"},
    {"bench/outbox_bench.cpp", "measures the outgoing-mail run's selection against the same query in raw SQLite"},
    {"bench/drafts_bench.cpp", "measures the registration of document drafts against durable copies and the same rows in raw SQLite"},
    {"bench/selection_bench.cpp", "measures the bulk adds to a selection against the same reads and inserts in raw SQLite"},
    {"bench/taxreturn_bench.cpp", "measures the generation of a tax-return year against the same reads and upserts in raw SQLite"},
    {"bench/taxreturn_report_bench.cpp", "measures the year's tax-return report laid out against the same joined reads in raw SQLite"},
    {"bench/budget_bench.cpp", "measures the budget lines' total against the same SUM in raw SQLite"},
    {"bench/objects_bench.cpp", "measures the object drafts' link search and transfer against the same work in raw SQLite"},
    {"bench/object_import_bench.cpp", "measures the standard object import against the same lookups and writes in raw SQLite"},
    {"bench/conflicts_bench.cpp", "measures the conflict search against reading the same five tables in raw SQLite"},
    {"bench/object_browse_bench.cpp", "measures the name list's pages against the same reads in raw SQLite"},
    {"bench/object_list_bench.cpp", "measures the object list report against the same join in raw SQLite"},
    {"bench/factoring_bench.cpp", "measures the factoring file against the same two ordered scans in raw SQLite"},
    {"bench/transfer_bench.cpp", "measures the Standard transfer against the same reads, lines and mark update in raw SQLite"},
    {"bench/posting_bench.cpp", "measures the posting of invoices against the same reads and writes in raw SQLite"},
    {"bench/line_transactions_bench.cpp", "measures the totals behind a draft line against the same joined SUM in raw SQLite"},
    {"bench/auxiliaries_bench.cpp", "measures the assignment list and the mass change against the same reads and update in raw SQLite"},
    {"bench/time_bench.cpp", "measures the time program's party table against the same reads and inserts in raw SQLite"},
    {"bench/time_bank_bench.cpp", "measures the time bank's builder and the invoice-basis export against the same sums and reads in raw SQLite"},
    {"bench/time_totals_bench.cpp", "measures a period list's totals against the same SUM ... GROUP BY in raw SQLite"},
    {"bench/key_schema_bench.cpp", "measures the key schema in raw SQLite: encoded key blobs against typed-column indexes"},
    {"bench/todo_window_bench.cpp", "measures the to-do window's three first pages against the same keyed queries in raw SQLite"},
    {"bench/rvrap_browse_bench.cpp", "measures RVRAP's assignment browse against the same joined seeks in raw SQLite"},
    {"apps/revikon/tests/revikon_test.cpp", "makes the outside table that the ODBC test connects to"},
    {"transfer/outside.cpp", "the outside register's count and search: statements to the outside ODBC source, the operand bound"},
    {"transfer/erp_export.cpp", "the ERP batch input's INSERTs into the outside ERP's tables and its counts of a record's rows there, over the export ODBC connection, every value bound"},
    {"transfer/tests/outside_test.cpp", "makes and fills the outside ODBC table that the browse and the object update read"},
    {"transfer/tests/erp_export_test.cpp", "makes the outside ERP's tables that the batch input writes through ODBC and reads back what it sent"},
    {"core/auxiliaries/tests/assignment_reports_test.cpp", "another station makes the card's work table's rows unreadable (a read error half-way)"},
    {"core/assignments/tests/line_store_test.cpp", "a trigger makes the second add of a day's copy fail (the copy is all or nothing)"},
    {"core/objects/tests/objects_office.h", "a trigger makes the name register's adds or changes fail with a write error that is no duplicate"},
    {"tools/layers/tests/layers_test.cpp", "the checker's own stray statements"},
    {"bench/merge_file_bench.cpp", "measures a selection's merge file against the same reads in raw SQLite and the same bytes in a plain file"},
    {"bench/methodology_copy_bench.cpp", "measures the copy of a whole methodology against raw SQLite adding the same rows in one transaction"},
    {"bench/mass_change_bench.cpp", "measures the mass change of a methodology's tasks against one UPDATE in raw SQLite"},
    {"bench/archive_search_bench.cpp", "measures the experience archive's document search against the same reads and tests in raw SQLite"},
    {"bench/recipient_sources_bench.cpp", "measures the recipient picker's object list against the same page reads in raw SQLite"},
    {"mail/client/tests/recipient_sources_test.cpp", "another station makes the objects' rows unreadable (a read error filling the object list)"},
    {"bench/methodology_report_bench.cpp", "measures the methodology task list against the same rows read in raw SQLite"},
    {"bench/document_mass_change_bench.cpp", "measures the documents' mass change's folder step against one UPDATE in raw SQLite"},
    {"bench/mailbox_bench.cpp", "measures the mailbox against the same page reads in raw SQLite"},
    {"bench/file_message_bench.cpp", "measures the filing proposal of stored mail against the same key reads in raw SQLite"},
    {"bench/rvrap_hours_bench.cpp", "measures the hour summary of the report program against the same sums in raw SQLite"},
    {"bench/items_bench.cpp", "measures the renumbering of an item group against the same three UPDATEs in raw SQLite"},
    {"bench/journal_bench.cpp", "measures the journal's first page of an inquiry type against the same reads in raw SQLite"},
    {"bench/journal_list_bench.cpp", "measures the journal list of one month against the same reads in raw SQLite"},
    {"bench/rvrap_invoice_bench.cpp", "measures the invoice detail list per assignment against the same selection as one ordered join in raw SQLite"},
    {"reports/rvrap/tests/invoicing_test.cpp", "another station makes a transaction's row unreadable (a read error inside an assignment's transactions)"},
    {"bench/rvrap_person_bench.cpp", "measures the person statistics and the hours and cost per period against the same sums in raw SQLite"},
    {"bench/admin_bench.cpp", "measures ADMIN's employee list against the same paged join in raw SQLite"},
    {"bench/clean_bench.cpp", "measures ADMIN's clean-up of the registers against one UPDATE in raw SQLite"},
    {"bench/renumber_bench.cpp", "measures ADMIN's new employee number against the same UPDATEs in raw SQLite"},
    {"bench/rvtm_bench.cpp", "measures RVTM's text export and workbook against the same reads in raw SQLite and the same cells by libxlsxwriter"},
    {"bench/erp_bench.cpp", "measures the ERP batch input against the same counts and inserts through raw ODBC and intents and marks in raw SQLite, and compares the ERP's two tables"},
    {"bench/rapp_bench.cpp", "measures the second report program's basis, count and group-column report against INSERT ... SELECT and GROUP BY in raw SQLite"},
    {"mail/client/tests/desktop_document_test.cpp", "a trigger makes the document register refuse an add (a failed add of a filed mail)"},
    {"bench/rvrap_groups_bench.cpp", "measures the assignment list per main group against one GROUP BY join in raw SQLite"},
    {"reports/rvrap/tests/listings_test.cpp", "another station makes the archive codes' rows unreadable (a read error of a listing), or empties them"},
    {"bench/turnover_bench.cpp", "measures the turnover journal's queue and report against the same join and lookups in raw SQLite"},
    {"bench/rvrap_deviation_bench.cpp", "measures the deviation per customer against the same sums per customer in raw SQLite"},
    {"bench/rvrap_customer_bench.cpp", "measures the customer statistics and invoice detail list against the same selection, joins and sums in raw SQLite"},
    {"bench/rvrap_statistics_bench.cpp", "measures the assignment statistics against the same counted rule and sums as one GROUP BY in raw SQLite"},
    {"reports/rvrap/tests/printed_run.h", "another station makes a transaction's row unreadable (a read error inside the reports' transactions)"},
    {"bench/rvrap_distribution_bench.cpp", "measures the distributed table and its report per worker against one INSERT ... SELECT and one GROUP BY in raw SQLite"},
    {"bench/rvrap_office_bench.cpp", "measures the office totals and the created documents against the same selection, joins and sums in raw SQLite"},
    {"bench/rvrap_budget_bench.cpp", "measures the assignment budget list against the same selection, join and sums per assignment in raw SQLite"},
};

bool startsWithFolder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The first n folders of a file's path ("core/customers" of "core/customers/tests/x.cpp"), or ""
// when the file does not lie that deep.
std::string firstFolders(const std::string& path, int n) {
    size_t at = std::string::npos;
    for (int i = 0; i < n; ++i) {
        at = path.find('/', at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) return {};
    }
    return path.substr(0, at);
}

bool isSource(const std::filesystem::path& p) {
    const std::string e = p.extension().string();
    return e == ".cpp" || e == ".h" || e == ".hpp" || e == ".cc";
}

bool sqlAllowed(const std::string& path) {
    return std::any_of(std::begin(kSqlAllowed), std::end(kSqlAllowed), [&](const auto& a) { return path == a.first; });
}

// The code of a file with comments blanked, and its string literals (with their lines), so that a
// commented-out call or an SQL word in a comment counts for nothing.
struct Scanned {
    std::string code;  // the text with comments and literals replaced by blanks (lines kept)
    std::vector<std::pair<int, std::string>> literals;
};

Scanned scan(const std::string& text) {
    Scanned s;
    s.code.reserve(text.size());
    int line = 1;
    size_t i = 0;
    auto keep = [&](char c) {
        s.code += c == '\n' ? '\n' : ' ';
        if (c == '\n') ++line;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') keep(text[i++]);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? text.size() : end + 2;
            while (i < stop) keep(text[i++]);
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
            // A raw string: R"delim( ... )delim".
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos) {
                keep(text[i++]);
                continue;
            }
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open + 1);
            const size_t stop = end == std::string::npos ? text.size() : end + close.size();
            s.literals.push_back({line, text.substr(open + 1, (end == std::string::npos ? text.size() : end) - open - 1)});
            while (i < stop) keep(text[i++]);
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // (A quote after a digit separates digits: 1'000.)
            const int at = line;
            std::string lit;
            keep(text[i++]);
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    lit += text[i + 1];
                    keep(text[i++]);
                } else {
                    lit += text[i];
                }
                keep(text[i++]);
            }
            if (i < text.size() && text[i] == c) keep(text[i++]);
            if (c == '"') s.literals.push_back({at, lit});
        } else {
            s.code += c;
            if (c == '\n') ++line;
            ++i;
        }
    }
    return s;
}

// A statement of SQL: a literal that begins with one (after blanks), or holds one after a ';'.
// Only upper-case keywords count, as every statement of the storage layer is written; a text such
// as "Process DELETE Error" begins with another word.
const std::regex& sqlStatement() {
    static const std::regex r(
        R"((^|;)\s*(SELECT|INSERT|UPDATE|DELETE|REPLACE|CREATE|DROP|ALTER|PRAGMA|BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE|VACUUM|ATTACH|DETACH|REINDEX|ANALYZE|EXPLAIN|WITH)(\s|$))");
    return r;
}

// Direct file writes. A file the office writes beside its tables is written through the storage
// layer (runtime/storage/exportunit.h: staged with the rows it belongs to, or whole by a rename),
// so that a process killed at any moment leaves all or nothing; the steps themselves lie in
// runtime/base (disk.h, replacement.h, the INI files). Elsewhere only the places below write,
// rename or remove a file directly, each for its reason; a single line may carry the marker
// `// direct write: <reason>` (on it or on the line above) instead of its whole file being listed.
struct Allowed {
    const char* place;  // a file, a folder ("…/"), or "*/tests/": every tests folder
    const char* reason;
};
constexpr Allowed kWritesAllowed[] = {
    // The program's own log.
    {"apps/start/ui_log.cpp", "the log of what the windows showed and answered (REVIKON_UI_LOG), appended line by line"},
    // Generated test data and the tests' harness.
    {"*/tests/", "the tests make, damage and remove their own files"},
    {"cmake/test_main/", "the tests' main: their scratch folders and the throwaway server's files"},
    {"fuzz/", "the fuzz targets' scratch files and the regressions they replay"},
    {"bench/", "the benchmarks' data folders and files, made and removed around each run"},
    {"runtime/net/testing/", "the network tests' mail and HTTP servers: their folders, mailboxes and logs"},
    // Build-time generators.
    {"data/dictionary/generator/", "writes the dictionary's generated sources at build time"},
    // The screenshot tool and the demo office: files made afresh for each run, no user's data.
    {"apps/rv-shots/", "the screenshot tool's pictures, its screens file and its work folder"},
    {"core/frame/demo/", "the demo office's generated files (documents, mails, folders of a new office)"},
    // The user's temporary files for an outside program.
    {"mail/programs/mapi/simple_mapi.cpp", "a message's attachments copied into the user's temporary folder for the program that asked for them; no row names them"},
    // The runtime peers whose job is files for outside programs.
    {"runtime/office/", "the documents, copies, mails, workbooks and zip files for the outside programs: made new or written whole"},
    {"runtime/report/", "the reports' PDF files and page pictures for the viewer and the printer, and the preview's own folder"},
};

// Files that still write directly what belongs with rows, until they are moved onto the staged
// writes (runtime/storage/exportunit.h). Each entry goes as its file is moved; none is added.
// (A vector, so that the list may become empty.)
const std::vector<Allowed> kWritesToMove = {
    {"core/documents/new_document.cpp", "a new document's file copied onto its reserved name"},
    {"core/lookups/files.cpp", "the file rename window's rename"},
    {"core/lookups/filing.cpp", "a filed document's copy, and the source removed"},
    {"core/lookups/naming.cpp", "a document's reserved name and its file"},
    {"core/templates/copy_document.cpp", "the copy of a document onto its reserved name"},
    {"core/templates/copy_template.cpp", "the copy of a template, removed on a failed add"},
    {"core/templates/draft_list.cpp", "a draft's file removed with its row"},
    {"core/templates/drafts.cpp", "a draft's file copied onto its reserved name"},
    {"core/templates/fetch.cpp", "scanned files moved into the import folder"},
    {"core/templates/file_fetch.cpp", "fetched files moved or copied into the import folder"},
    {"core/templates/mail_fetch.cpp", "fetched mails and attachments written into the import folder"},
    {"mail/client/desktop_filing.cpp", "the saved parts of a filed desktop mail"},
    {"mail/client/desktop_filing_window.cpp", "the view file of a desktop mail removed"},
    {"mail/client/documents.cpp", "documents from stored mail written onto reserved names"},
};

bool allowedPlace(const std::string& path, const char* place) {
    const std::string p = place;
    if (p == "*/tests/") return path.rfind("tests/", 0) == 0 || path.find("/tests/") != std::string::npos;
    if (p.back() == '/') return path.rfind(p, 0) == 0;
    return path == p;
}

bool writesAllowed(const std::string& path) {
    if (startsWithFolder(path, "runtime/storage") || startsWithFolder(path, "runtime/base")) return true;
    return std::any_of(std::begin(kWritesAllowed), std::end(kWritesAllowed), [&](const Allowed& a) { return allowedPlace(path, a.place); }) ||
           std::any_of(kWritesToMove.begin(), kWritesToMove.end(), [&](const Allowed& a) { return allowedPlace(path, a.place); });
}

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t skipBlanksBack(const std::string& code, size_t at) {  // the index after the last non-blank before `at`
    while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1]))) --at;
    return at;
}

size_t skipBlanks(const std::string& code, size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return at;
}

// The top-level arguments of the call whose '(' is at `open`, as ranges of the code; empty for "()".
std::vector<std::pair<size_t, size_t>> callArguments(const std::string& code, size_t open) {
    std::vector<std::pair<size_t, size_t>> args;
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                if (skipBlanks(code, start) < i || !args.empty()) args.push_back({start, i});
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args.push_back({start, i});
            start = i + 1;
        } else if (c == ';') {
            break;
        }
    }
    return args;
}

bool holdsWord(const std::string& code, size_t from, size_t to, const std::regex& word) {
    return std::regex_search(code.begin() + static_cast<long>(from), code.begin() + static_cast<long>(to), word);
}

// A direct write found at a place of the code: what it is, or "" when the name there writes nothing.
// Not looked for: write(2) on a descriptor (a file's descriptor comes from an open that is found; a
// pipe's or a socket's is no file), folders made or an empty one removed (rmdir), the INI layer's
// calls (a settings change is its own), and reading.
struct WriteFinder {
    const std::string& code;  // comments and literals blanked, same positions as text
    const std::string& text;
    std::set<std::string> filesystemAliases;  // "fs::", for namespace fs = std::filesystem

    // The qualification before the name at `at` ("std::filesystem::", "::", ""), and whether the
    // name is a member (after '.' or "->").
    std::string qualifier(size_t at, bool* member) const {
        std::string q;
        size_t i = skipBlanksBack(code, at);
        *member = false;
        while (i >= 2 && code[i - 1] == ':' && code[i - 2] == ':') {
            size_t j = skipBlanksBack(code, i - 2), k = j;
            while (k > 0 && identChar(code[k - 1])) --k;
            q = code.substr(k, j - k) + "::" + q;
            i = skipBlanksBack(code, k);
            if (k == j) break;  // a leading "::"
        }
        if (q.empty() && i > 0 && (code[i - 1] == '.' || (i > 1 && code[i - 1] == '>' && code[i - 2] == '-'))) *member = true;
        return q;
    }
    // Whether the name at `at` is declared there rather than called: a type name before it.
    bool declared(size_t at) const {
        size_t i = skipBlanksBack(code, at), k = i;
        while (k > 0 && identChar(code[k - 1])) --k;
        if (k == i) return false;
        static const std::set<std::string> notTypes = {"return", "else", "do", "case", "throw", "co_return", "co_await", "not", "and", "or"};
        return !notTypes.count(code.substr(k, i - k));
    }
    // Whether the name at `at`, its call's '(' at `open`, initializes a member: "…) : remove(x), …" or "… {".
    bool memberInitializer(size_t at, size_t open) const {
        const size_t before = skipBlanksBack(code, at);
        if (before == 0 || !(code[before - 1] == ',' || (code[before - 1] == ':' && (before < 2 || code[before - 2] != ':')))) return false;
        const auto a = callArguments(code, open);
        const size_t end = skipBlanks(code, a.empty() ? open + 2 : a.back().second + 1);
        return end < code.size() && (code[end] == '{' || code[end] == ',');
    }
    // The literal text of an argument, when it is one string literal (blank in the code).
    std::string literal(std::pair<size_t, size_t> arg) const {
        const size_t b = skipBlanks(text, arg.first), e = skipBlanksBack(text, arg.second);
        if (e < b + 2 || text[b] != '"' || text[e - 1] != '"' || code.find_first_not_of(' ', b) < e) return {};
        return text.substr(b + 1, e - b - 2);
    }

    std::string at(size_t pos, const std::string& name) const {
        bool member = false;
        const std::string q = qualifier(pos, &member);
        const size_t after = skipBlanks(code, pos + name.size());
        const bool call = after < code.size() && code[after] == '(';
        const auto args = [&] { return callArguments(code, after); };
        const bool plain = !member && (q.empty() || q == "::" || q == "std::");  // the C and POSIX names
        static const std::regex openFlags(R"(\bO_(CREAT|WRONLY|RDWR|TRUNC|APPEND)\b)");
        static const std::regex streamOut(R"(\b(out|app|trunc)\b)");
        static const std::regex zipCreate(R"(\bZIP_(CREATE|TRUNCATE)\b)");
        static const std::regex qtWrite(R"(\b(WriteOnly|ReadWrite|Append|Truncate)\b)");
        static const std::set<std::string> filesystemWrites = {"remove", "remove_all", "rename", "copy", "copy_file", "copy_symlink",
                                                               "create_symlink", "create_directory_symlink", "create_hard_link", "resize_file"};
        const std::string shown = q + name;
        if (name == "ofstream" || name == "wofstream" || name == "basic_ofstream") {
            if (member || !(q.empty() || q == "std::")) return {};
            const char next = after < code.size() ? code[after] : ' ';
            return next == '&' || next == '*' ? "" : "std::" + name;  // a stream handed over is opened elsewhere
        }
        if (name == "fstream" || name == "wfstream") {
            if (member || !(q.empty() || q == "std::")) return {};
            // Opened for reading only when its mode says in and nothing that writes.
            size_t open = after;
            if (open < code.size() && identChar(code[open])) {
                while (open < code.size() && identChar(code[open])) ++open;
                open = skipBlanks(code, open);
            }
            if (open < code.size() && (code[open] == '(' || code[open] == '{')) {
                const auto a = callArguments(code, open);
                if (a.size() >= 2 && !holdsWord(code, a[1].first, a[1].second, streamOut)) return {};
            } else if (open < code.size() && (code[open] == '&' || code[open] == '*')) {
                return {};
            }
            return "std::" + name + " opened for writing";
        }
        if (name == "FileReplacement" || name == "QSaveFile" || name == "QPdfWriter") {
            if (member || !(q.empty() || q == "rv::" || q == "::rv::")) return {};
            const char next = after < code.size() ? code[after] : ' ';
            return next == '&' || next == '*' ? "" : (name == "FileReplacement" ? "rv::" : "") + name;
        }
        if (!call) return {};
        if (plain && !declared(pos)) {
            if (name == "fopen" || name == "freopen") {
                const auto a = args();
                const std::string mode = a.size() >= 2 ? literal(a[1]) : "";
                const bool reading = !mode.empty() && mode[0] == 'r' && mode.find('+') == std::string::npos;
                return reading ? "" : name + " for writing";
            }
            // The POSIX calls by their number of arguments, so that a function of the same name
            // (a window's unlink()) is not taken for one.
            static const std::map<std::string, size_t> posix = {
                {"rename", 2},   {"renameat", 4},  {"renameat2", 5}, {"unlink", 1},   {"unlinkat", 3},
                {"truncate", 2}, {"creat", 2},     {"symlink", 2},   {"symlinkat", 3}, {"mkstemp", 1},
                {"mkstemps", 2}, {"mkostemp", 2},  {"mkostemps", 3}, {"link", 2},      {"linkat", 5}};
            if (const auto p = posix.find(name); p != posix.end() && args().size() == p->second)
                return (name == "link" || name == "linkat") && q != "::" ? "" : shown;  // a bare link() is too common a name
            // remove(path); the algorithm takes a range and a value, a member initializer its member.
            if (name == "remove" && args().size() == 1 && !memberInitializer(pos, after)) return shown;
            if (name == "open" || name == "openat" || name == "posix_spawn_file_actions_addopen") {
                const auto a = args();
                if (!a.empty() && holdsWord(code, a.front().first, a.back().second, openFlags)) return shown + " for writing";
            }
        }
        if (member) {
            if (name == "setOutputFileName" || name == "removeRecursively") return "Qt's " + name;
            if (name == "open") {
                const auto a = args();
                if (a.size() == 1 && holdsWord(code, a[0].first, a[0].second, qtWrite)) return "QFile::open for writing";
            }
            return {};
        }
        if ((name == "openOrMake" || name == "reserveUniqueFile") && (q.empty() || q == "rv::" || q == "::rv::") && !declared(pos))
            return "rv::" + name;
        if (q == "disk::" || q == "rv::disk::" || q == "::rv::disk::") {
            static const std::set<std::string> steps = {"write", "writeAt", "rename", "renameWithoutReplacing", "remove", "open"};
            return steps.count(name) ? "rv::disk::" + name : "";
        }
        if (q == "office::" || q == "rv::office::" || q == "::rv::office::")
            return name == "writeFile" || name == "copyFile" || name == "reserveFile" ? "rv::office::" + name : "";
        if ((q == "std::filesystem::" || q == "filesystem::" || q == "::std::filesystem::" || filesystemAliases.count(q)) &&
            filesystemWrites.count(name))
            return "std::filesystem::" + name;
        if (q == "QFile::" && (name == "remove" || name == "rename" || name == "copy" || name == "link")) return shown;
        if (q.empty() && (name == "workbook_new" || name == "workbook_new_opt")) return name;
        if (q.empty() && name == "zip_open") {
            const auto a = args();
            if (!a.empty() && holdsWord(code, a.front().first, a.back().second, zipCreate)) return "zip_open for writing";
        }
        return {};
    }
};

// The direct writes of a file's code: (position, what).
std::vector<std::pair<size_t, std::string>> directWrites(const std::string& code, const std::string& text) {
    static const std::unordered_set<std::string_view> names = {
        "ofstream", "wofstream", "basic_ofstream", "fstream", "wfstream", "fopen", "freopen", "rename", "renameat", "renameat2",
        "unlink", "unlinkat", "truncate", "creat", "symlink", "symlinkat", "link", "linkat", "remove", "open", "openat",
        "posix_spawn_file_actions_addopen", "mkstemp", "mkstemps", "mkostemp", "mkostemps", "openOrMake", "reserveUniqueFile", "write", "writeAt",
        "renameWithoutReplacing", "writeFile", "copyFile", "reserveFile", "remove_all", "copy", "copy_file", "copy_symlink",
        "create_symlink", "create_directory_symlink", "create_hard_link", "resize_file", "FileReplacement", "QSaveFile",
        "QPdfWriter", "setOutputFileName", "removeRecursively", "workbook_new", "workbook_new_opt", "zip_open"};
    WriteFinder finder{code, text, {"fs::"}};
    static const std::regex alias(R"(^namespace\s+(\w+)\s*=\s*(::)?std\s*::\s*filesystem\s*;)");
    for (size_t at = code.find("namespace"); at != std::string::npos; at = code.find("namespace", at + 1)) {
        std::smatch m;
        const std::string statement = code.substr(at, code.find(';', at) - at + 1);
        if (std::regex_search(statement, m, alias)) finder.filesystemAliases.insert(m[1].str() + "::");
    }
    std::vector<std::pair<size_t, std::string>> found;
    for (size_t i = 0; i < code.size();) {
        if (code[i] == '#' && code.compare(skipBlanks(code, i + 1), 7, "include") == 0) {  // <fstream> is no stream
            i = code.find('\n', i);
            continue;
        }
        if (!identChar(code[i]) || (i > 0 && identChar(code[i - 1]))) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < code.size() && identChar(code[e])) ++e;
        const std::string_view name(code.data() + i, e - i);
        if (names.count(name)) {
            std::string what = finder.at(i, std::string(name));
            if (!what.empty()) found.push_back({i, std::move(what)});
        }
        i = e;
    }
    return found;
}

// Whether the line (or the one above it) carries the marker that allows a direct write, with its
// reason.
bool markedLine(const std::vector<std::string>& lines, int n) {
    static const std::regex marker(R"(//.*\bdirect write:\s*\S)");
    for (int k : {n, n - 1})
        if (k >= 1 && k <= static_cast<int>(lines.size()) && std::regex_search(lines[k - 1], marker)) return true;
    return false;
}

std::string shortened(std::string s) {
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

}  // namespace

Layer layerOf(const std::string& path) {
    std::string p = path;
    for (const auto& [prefix, folder] : kGenerated)
        if (p.rfind(prefix, 0) == 0) p = folder + p.substr(std::string(prefix).size());
    const Entry* best = nullptr;
    std::string unit;
    bool bestIsWildcard = false;
    for (const Entry& e : kLayers) {
        const std::string f = e.folder;
        const bool wildcard = f.back() == '*';
        std::string matched;
        if (f == "*") matched = firstFolders(p, 1);
        else if (wildcard && startsWithFolder(p, f.substr(0, f.size() - 2))) matched = firstFolders(p, 2);
        else if (!wildcard && startsWithFolder(p, f)) matched = f;
        if (matched.empty()) continue;
        // The longest folder wins; a named folder before a wildcard of the same length.
        if (!best || matched.size() > unit.size() || (matched.size() == unit.size() && bestIsWildcard && !wildcard)) {
            best = &e;
            unit = matched;
            bestIsWildcard = wildcard;
        }
    }
    // The wildcard of the subsystems never claims the folders whose layers the table names.
    if (best && std::string(best->folder) == "*" && (unit == "runtime" || unit == "data" || unit == "core")) return {};
    return best ? Layer{unit, best->rank} : Layer{};
}

std::vector<Violation> checkFile(const std::string& path, const std::string& text) {
    std::vector<Violation> out;
    const Layer own = layerOf(path);
    if (!own.known()) {
        out.push_back({path, 0, "the folder is not in the layers table (tools/layers/layers.cpp)"});
        return out;
    }
    const Scanned s = scan(text);
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex sqliteCall(R"(\bsqlite3_\w+\s*\()");
    const bool rawSql = own.unit == "runtime/storage" || sqlAllowed(path);  // the seam, and the allow-list
    // The money and quantities of invoicing and time registration are exact decimals, all of their
    // code: no double, no float, no conversion of a Dec to or from one.
    static const std::regex binaryFloat(R"(\b(double|float|fromDouble|toDouble)\b)");
    std::string exactFolder;
    for (const char* folder : {"invoicing", "time", "reports"})
        if (startsWithFolder(path, folder)) exactFolder = folder;
    const bool exactOnly = !exactFolder.empty();
    std::istringstream lines(text), codeLines(s.code);
    std::string l, code;
    for (int n = 1; std::getline(lines, l) && std::getline(codeLines, code); ++n) {
        std::smatch m;
        if (std::regex_search(l, m, include)) {
            const std::string target = m[2];
            if (m[1] == "<") {
                if (target == "sqlite3.h" && !rawSql)
                    out.push_back({path, n, "<sqlite3.h> outside runtime/storage"});
                continue;
            }
            const Layer to = layerOf(target);
            if (!to.known() || to.unit == own.unit) continue;
            if (to.rank > own.rank)
                out.push_back({path, n, "\"" + target + "\": " + own.unit + " includes the higher layer " + to.unit});
            else if (to.rank == own.rank)
                out.push_back({path, n, "\"" + target + "\": " + own.unit + " includes its peer " + to.unit + " (call it by name)"});
            continue;
        }
        if (!rawSql && std::regex_search(code, m, sqliteCall))
            out.push_back({path, n, "a call of the SQLite API (" + m.str().substr(0, m.str().find('(')) + ") outside runtime/storage"});
        if (exactOnly && std::regex_search(code, m, binaryFloat))
            out.push_back({path, n, "binary floating point (" + m.str() + ") under " + exactFolder + "/: amounts are rv::Dec"});
    }
    std::vector<std::string> textLines;  // for the markers of allowed writes and the fields of pictures
    {
        std::istringstream all(text);
        for (std::string t; std::getline(all, t);) textLines.push_back(t);
    }
    if (!writesAllowed(path)) {
        const std::vector<std::pair<size_t, std::string>> writes = directWrites(s.code, text);
        size_t counted = 0;
        int line = 1;
        for (const auto& [pos, what] : writes) {
            line += static_cast<int>(std::count(s.code.begin() + static_cast<long>(counted), s.code.begin() + static_cast<long>(pos), '\n'));
            counted = pos;
            if (!markedLine(textLines, line))
                out.push_back({path, line, "a direct file write (" + what + "): stage it with its rows (runtime/storage/exportunit.h), or allow it in tools/layers/layers.cpp"});
        }
    }
    for (Violation& v : checkPictures(path, s.literals, textLines)) out.push_back(std::move(v));
    if (!rawSql)
        for (const auto& [at, lit] : s.literals)
            if (std::regex_search(lit, sqlStatement()))
                out.push_back({path, at, "SQL outside runtime/storage: \"" + shortened(lit) + "\""});
    std::sort(out.begin(), out.end(), [](const Violation& a, const Violation& b) { return a.line < b.line; });
    return out;
}

std::vector<Violation> checkTree(const std::filesystem::path& root) {
    std::vector<Violation> out;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name.front() == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && isSource(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string rel = std::filesystem::relative(f, root).generic_string();
        for (Violation& v : checkFile(rel, text.str())) out.push_back(std::move(v));
    }
    return out;
}

}  // namespace rvlayers
