/*
 * Moves rows of one table between an ODBC database and a record buffer plus memo strings given to
 * the constructor. open() turns the definition's owner text into a connection with three
 * statements, so a walk over the table, single reads and writes, and a free query each keep their
 * own result and parameters. Names enter the SQL text quoted, after open() has checked them, while
 * field values go as bound parameters made by fieldValues(); readRow() does the reverse for a
 * fetched row. get(), next() and add() leave the row's primary key in currentKey_, and put() and
 * erase() find their row by it, so one of those must come first. Errors are recorded by fail() or
 * odbcError(), which return the code for the caller to pass on.
 */
#include "runtime/storage/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/bytes.h"
#include "runtime/storage/rowcodec.h"

namespace rv::storage {

namespace {

// Guards the name below, which is shared by the whole process.
std::mutex driverMutex;
// Returns a reference to the shared string, so a caller must hold driverMutex for as long as it
// uses it.
std::string& sqlServerDriverName() {
    static std::string name = "FreeTDS";
    return name;
}

// The four parts of the old SQL Server form "server,database,user,password": the password is all
// after the third comma (it may hold commas itself); missing parts are empty.
std::array<std::string_view, 4> oldFormParts(std::string_view text) {
    // The parts are views into `text`, so they are valid only while the caller's text is.
    // "srv,db,me,a,b" gives "srv", "db", "me" and "a,b".
    std::array<std::string_view, 4> parts;
    for (size_t i = 0; i < parts.size(); ++i) {
        // For the last part no comma is looked for, so it takes the whole rest, commas included.
        const size_t comma = i + 1 < parts.size() ? text.find(',') : std::string_view::npos;
        parts[i] = text.substr(0, comma);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return parts;
}

// The old form: a comma, and no '=' in server, database or user (the password after the third comma
// may hold any character, '=' too). A connection string has its first "key=" before any comma.
bool isOldSqlServerForm(std::string_view text) {
    // No comma means a data source name or a plain connection string. "Driver=x;Server=h,1433" has
    // one, but its first part "Driver=x;Server=h" holds '=', so it is no old form either.
    if (text.find(',') == std::string_view::npos) return false;
    const auto parts = oldFormParts(text);
    return std::none_of(parts.begin(), parts.begin() + 3, [](std::string_view p) { return p.find('=') != std::string_view::npos; });
}

// A connection-string value in braces, each '}' doubled.
std::string braced(std::string_view value) {
    // "a}b" becomes "{a}}b}"; without the doubling the value would end at its own brace.
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

// A value as it is, or in braces where it holds what would end it or start braces.
std::string attributeValue(std::string_view value) {
    // An empty value stays bare, and front() and back() are read only when there is a character.
    // "a;b" becomes "{a;b}", since a bare ';' would start the next attribute.
    const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    return plain ? std::string(value) : braced(value);
}

// The cast to unsigned char matters: tolower() is undefined for negative values other than EOF,
// which a signed char above 127 would give.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The values of the password attributes (PWD, PASSWORD) of a connection string, braced values read
// by the connection-string rules; each value is given as written and as it reads.
std::vector<std::string> passwordsOf(std::string_view text) {
    // Both spellings are returned because an error message may quote either: PWD={a}}b} gives
    // "{a}}b}" and "a}b". odbcError() cuts out each of them.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ';' || text[i] == ' ')) ++i;
        const size_t eq = text.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string_view key = text.substr(i, eq - i);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        std::string value;
        size_t end = eq + 1;
        if (end < text.size() && text[end] == '{') {
            // Reads to the closing brace; of a doubled '}' one is skipped and one kept. With no
            // closing brace the value runs to the end of the text.
            for (++end; end < text.size(); ++end) {
                if (text[end] == '}') {
                    if (end + 1 < text.size() && text[end + 1] == '}') ++end;
                    else break;
                }
                value += text[end];
            }
            if (end < text.size()) ++end;  // the closing brace
        } else {
            // A bare value ends at the next ';'. For the last attribute find() gives npos, which
            // min() turns into the text's size.
            end = std::min(text.find(';', end), text.size());
            value = text.substr(eq + 1, end - eq - 1);
        }
        if (equalNoCase(key, "PWD") || equalNoCase(key, "PASSWORD")) {
            out.push_back(std::string(text.substr(eq + 1, end - eq - 1)));
            out.push_back(std::move(value));
        }
        i = end;
    }
    return out;
}

// The process's one ODBC environment (unixODBC's handles are thread safe).
SQLHENV environment() {
    // The static is set up once even when several threads come first together. A null handle from
    // a failed allocation is kept too, and open() then reports a file system error.
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e))) return SQLHENV(SQL_NULL_HENV);
        // The ODBC version has to be set before a connection handle can be allocated from the
        // environment.
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

// ASCII letters, digits and '_', independent of the locale.
bool identChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Quotes each dotted part by itself: dbo.items becomes "dbo"."items". A quote inside the name is
// not doubled, so the name must have passed odbcIdentifier(), which admits none.
std::string quotedName(std::string_view name) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t dot = name.find('.', start);
        if (!out.empty()) out += '.';
        out += '"';
        out += name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        out += '"';
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

// Strips the blanks or zero bytes that fill up a fixed-length name or owner text.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The field types that readRow() fetches as a 64-bit integer and then narrows.
bool isInteger(FieldType t) {
    return t == FieldType::Byte || t == FieldType::Short || t == FieldType::UShort || t == FieldType::Long || t == FieldType::ULong;
}

// One bound parameter and the storage ODBC reads it from.
struct Param {
    // ODBC is given the address of this value and reads it at SQLExecute, so a Param must neither
    // move nor change between binding and execution.
    SqlValue value;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    // Precision and, below, scale; prepareBind() fills them for decimals.
    SQLULEN size = 0;
    SQLSMALLINT scale = 0;
    // Byte length of a text value; its address is bound as well, so it lives here with the value.
    SQLLEN indicator = 0;
};

// Text keeps the default SQL_VARCHAR, which prepareBind() replaces for decimal fields.
Param paramOf(const SqlValue& v) {
    Param p;
    p.value = v;
    if (std::holds_alternative<int64_t>(v)) p.sqlType = SQL_BIGINT;
    else if (std::holds_alternative<double>(v)) p.sqlType = SQL_DOUBLE;
    return p;
}

// Numbers the columns as the rest of the driver does, fields first and then memos: with 3 fields
// and 2 memos, 0 to 2 are fields and 3 and 4 memos.
std::vector<int> allColumns(const TableDef& def) {
    std::vector<int> all(def.fields.size() + def.memos.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

}  // namespace

// Takes effect for connection texts built afterwards; open connections keep the driver they have.
void setSqlServerDriver(std::string name) {
    std::lock_guard<std::mutex> lock(driverMutex);
    sqlServerDriverName() = std::move(name);
}

// Returns a copy made under the lock, so the caller can use it while another thread sets a new
// name.
std::string sqlServerDriver() {
    std::lock_guard<std::mutex> lock(driverMutex);
    return sqlServerDriverName();
}

std::string sqlServerConnectionText(std::string_view oldForm) {
    const auto parts = oldFormParts(oldForm);
    return sqlServerConnectionText(parts[0], parts[1], parts[2], parts[3]);
}

std::string sqlServerConnectionText(std::string_view server, std::string_view database, std::string_view user,
                                    std::string_view password) {
    // Driver name and password are put in braces whatever they hold, the others only when needed:
    // password "p;w" gives PWD={p;w}. The UTF-8 client charset goes with the conversions in
    // fieldValues() and readRow(), which send and expect UTF-8 text.
    return "Driver=" + braced(sqlServerDriver()) + ";Server=" + attributeValue(server) + ";Database=" + attributeValue(database) +
           ";UID=" + attributeValue(user) + ";PWD=" + braced(password) + ";ClientCharset=UTF-8";
}

// With `schema` set, dots may separate parts: "dbo.items" passes, while ".items", "dbo." and
// "a..b" fail on an empty part. Without it a dot is refused like other punctuation. The limit of
// 128 counts the whole name, dots included.
bool odbcIdentifier(std::string_view name, bool schema) {
    if (name.empty() || name.size() > 128) return false;
    bool partEmpty = true;
    for (unsigned char c : name) {
        if (c == '.' && schema) {
            if (partEmpty) return false;
            partEmpty = true;
        } else if (identChar(c)) {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return !partEmpty;
}

// Owns the connection and its statements, so dropping the object ends the connection; open()
// relies on this for its early returns.
struct OdbcDriver::Handles {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT walk = SQL_NULL_HSTMT;    // the walk's result
    SQLHSTMT work = SQL_NULL_HSTMT;    // single reads and writes
    SQLHSTMT result = SQL_NULL_HSTMT;  // execute()'s result
    std::vector<Param> params[3];      // bound to walk, work, result
    std::vector<int> resultTargets;    // per result column: field, fields+memo, or -1
    // The order is fixed by ODBC: statements go before their connection, and a connection must be
    // disconnected before its handle can be freed.
    ~Handles() {
        for (SQLHSTMT s : {walk, work, result})
            if (s != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, s);
        if (dbc != SQL_NULL_HDBC) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
    }
    // Each statement has its own list, so binding a new read on `work` leaves the values bound to
    // `walk` and `result` alone.
    std::vector<Param>& paramsOf(SQLHSTMT s) { return s == walk ? params[0] : s == work ? params[1] : params[2]; }
};

// `record` is kept as a pointer and must outlive the driver. `memos` needs one string per memo of
// the definition, as fieldValues() indexes it by memo number.
OdbcDriver::OdbcDriver(const TableDef& def, unsigned char* record, std::vector<std::string>& memos)
    : def_(def), record_(record), memos_(memos) {}

OdbcDriver::~OdbcDriver() { close(); }

// h_ is set at the end of a successful open() and reset by close(), so it alone tells whether
// there is a connection.
bool OdbcDriver::isOpen() const { return h_ != nullptr; }

// Uses the definition's label until open() has worked out a table name. Returning the code lets
// callers write "return fail(...)".
int OdbcDriver::fail(int code) const {
    setError(code, openName_.empty() ? def_.label : openName_);
    return code;
}

int OdbcDriver::unsupported() const { return fail(err::UnsupportedDriverFunction); }

int OdbcDriver::requireOpen() const { return h_ ? 0 : fail(err::FileNotOpen); }

// The low four bits of the open mode decide about writing: zero there means read only, whatever
// the higher bits are.
int OdbcDriver::requireWritable() const {
    if (int rc = requireOpen()) return rc;
    return (mode_ & 0x0F) == 0 ? fail(err::AccessDenied) : 0;
}

// The first diagnostic of `handle` as the thread's error: `fallback` 2 for a connection (5 when the
// login was refused), else 90. The connection text and its passwords are cut out of the message.
int OdbcDriver::odbcError(short type, void* handle, int fallback) const {
    // SQLSTATE is five characters and a terminator. It stays empty when no diagnostic can be read,
    // so the login test below then does not match.
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {0};
    SQLSMALLINT length = 0;
    std::string text;
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
        text = "[" + std::string(reinterpret_cast<char*>(state)) + "] " + reinterpret_cast<char*>(message);
    else
        text = "ODBC error";
    // The connection text, the values of its password keys, and the password of the comma form.
    std::vector<std::string> secrets = passwordsOf(secret_);
    secrets.push_back(secret_);
    if (isOldSqlServerForm(secret_)) secrets.push_back(std::string(oldFormParts(secret_)[3]));
    // Longest first, so a short secret cannot break up a longer one: with "ab" and "abc", cutting
    // "ab" first would turn "abc" into "***c" and leave a piece standing.
    std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& s : secrets) {
        // An empty string is found at every position, so the loop below would insert stars without
        // end.
        if (s.empty()) continue;
        // Stepping by 3 passes the stars just put in, so a secret made of stars is not found again
        // in its own replacement.
        for (size_t at = 0; (at = text.find(s, at)) != std::string::npos; at += 3) text.replace(at, s.size(), "***");
    }
    ErrorState e;
    e.file = openName_.empty() ? def_.label : openName_;
    e.fileCode = static_cast<int>(native);
    e.fileText = text;
    // SQLSTATE 28000 is the standard's code for a refused login. It is looked at only when
    // connecting; failures of statements all become FileSystemError.
    if (fallback == err::FileNotFound) e.code = std::strcmp(reinterpret_cast<char*>(state), "28000") == 0 ? err::AccessDenied : err::FileNotFound;
    else e.code = err::FileSystemError;
    e.text = std::string(standardErrorText(e.code));
    restoreErrorState(e);
    return e.code;
}

// Checks the names and the owner text first, then connects, and fills the members for a new
// session last. A failure on the way leaves h_ null, so the driver still counts as closed.
int OdbcDriver::open(int mode) {
    if (h_) return fail(err::FileAlreadyOpen);
    openName_ = trimmed(def_.currentDiskName());
    // The table may carry a schema prefix, fields and memos may not. These checks are what allows
    // quotedName() to skip escaping.
    if (!odbcIdentifier(openName_, true)) return fail(err::InvalidFilespec);
    for (const auto& f : def_.fields)
        if (!odbcIdentifier(f.name, false)) return fail(err::InvalidFilespec);
    for (const auto& m : def_.memos)
        if (!odbcIdentifier(m.name, false)) return fail(err::InvalidFilespec);
    // ownerGlobal, when set, wins over the fixed owner text. The result stays in secret_ after
    // connecting because odbcError() needs it to mask later messages.
    secret_ = trimmed(def_.ownerGlobal ? def_.ownerGlobal() : def_.owner);
    if (secret_.empty()) return fail(err::FileNotFound);
    SQLHENV env = environment();
    if (env == SQL_NULL_HENV) return fail(err::FileSystemError);

    // Held locally until everything has worked; on an early return its destructor frees what was
    // allocated so far.
    auto h = std::make_unique<Handles>();
    // There is no connection handle to ask yet, so the diagnostic is read from the environment.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &h->dbc))) return odbcError(SQL_HANDLE_ENV, env, err::FileSystemError);
    // At most 15 seconds for the login; the attribute has to be set before connecting to have an
    // effect.
    SQLSetConnectAttr(h->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(15)), 0);
    std::string text = secret_;
    // Only the local copy is rewritten. secret_ keeps the comma form, from which odbcError() takes
    // the password.
    if (def_.driver == Driver::MsSql && isOldSqlServerForm(text)) text = sqlServerConnectionText(text);
    SQLRETURN rc;
    // A text with '=' is a full connection string; otherwise it is the name of a data source,
    // connected without user or password arguments.
    if (text.find('=') != std::string::npos) {
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        rc = SQLDriverConnect(h->dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()), out,
                              sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
        // The completed connection string written here can contain the password, so the buffer is
        // overwritten, as is the local text below.
        std::fill(std::begin(out), std::end(out), 0);
    } else {
        rc = SQLConnect(h->dbc, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, 0);
    }
    std::fill(text.begin(), text.end(), '\0');
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostic belongs to the handle, so it must be read before the handle is freed.
        int code = odbcError(SQL_HANDLE_DBC, h->dbc, err::FileNotFound);
        SQLFreeHandle(SQL_HANDLE_DBC, h->dbc);
        // Set to null so that the destructor neither disconnects nor frees it a second time.
        h->dbc = SQL_NULL_HDBC;
        return code;
    }
    for (SQLHSTMT* s : {&h->walk, &h->work, &h->result})
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h->dbc, s))) return odbcError(SQL_HANDLE_DBC, h->dbc, err::FileSystemError);
    h_ = std::move(h);
    table_ = quotedName(openName_);
    mode_ = mode;
    // A new connection starts with no walk, no query result and no current row, whatever the last
    // session left.
    walkSet_ = walking_ = resultOpen_ = haveCurrent_ = false;
    clearError();
    return 0;
}

// Also fine on a driver that is not open. The owner text is overwritten before it is cleared, and
// the current error is reset, which the destructor does too by calling this.
int OdbcDriver::close() {
    h_.reset();
    std::fill(secret_.begin(), secret_.end(), '\0');
    secret_.clear();
    walkSet_ = walking_ = resultOpen_ = haveCurrent_ = false;
    clearError();
    return 0;
}

// The order, fields then memos, must match allColumns() and the positions readRow() uses; add()
// pairs its values with these names by position.
std::string OdbcDriver::columns() const {
    std::string s;
    for (const auto& f : def_.fields) s += (s.empty() ? "" : ",") + quotedName(f.name);
    for (const auto& m : def_.memos) s += (s.empty() ? "" : ",") + quotedName(m.name);
    return s;
}

// Field numbers of the first primary key in the order of its parts, the order currentKey_ follows
// too. Empty when there is none, which makes put() and erase() refuse.
std::vector<int> OdbcDriver::primaryFields() const {
    for (const auto& k : def_.keys)
        if (k.primary()) {
            std::vector<int> out;
            for (const auto& p : k.parts) out.push_back(p.field);
            return out;
        }
    return {};
}

// The values of fields (index >= fields.size(): a memo) as parameters.
std::vector<SqlValue> OdbcDriver::fieldValues(const std::vector<int>& fields) const {
    // One value per entry of `fields`, in the same order, so the caller's list can go to
    // prepareBind() alongside.
    std::vector<SqlValue> out;
    for (int i : fields) {
        if (i >= static_cast<int>(def_.fields.size())) {
            out.emplace_back(ansiToUtf8(memos_[i - def_.fields.size()]));
            continue;
        }
        const FieldDef& f = def_.fields[i];
        const unsigned char* p = record_ + f.offset;
        switch (f.type) {
            case FieldType::Byte: out.emplace_back(int64_t{*p}); break;
            case FieldType::Short: out.emplace_back(int64_t{load<int16_t>(p)}); break;
            case FieldType::UShort: out.emplace_back(int64_t{load<uint16_t>(p)}); break;
            case FieldType::Long: out.emplace_back(int64_t{load<int32_t>(p)}); break;
            // Widening to 64 bits keeps unsigned values positive: 4294967295 does not turn into
            // -1.
            case FieldType::ULong: out.emplace_back(int64_t{load<uint32_t>(p)}); break;
            case FieldType::Real: out.emplace_back(load<double>(p)); break;
            case FieldType::Decimal:
                // Sent as text so that no digit is lost through a double; 1.5 in a field with 2
                // places goes as "1.50".
                out.emplace_back(detail::unpackDecimal(p, static_cast<int>(f.size), f.places).toFixed(f.places));
                break;
            case FieldType::String:
            case FieldType::CString: {
                // Trailing blanks are the padding of a fixed-length field and are not sent; an
                // all-blank field goes as empty text.
                std::string_view t = fieldText(f, p);
                while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
                out.emplace_back(ansiToUtf8(t));
                break;
            }
        }
    }
    return out;
}

int OdbcDriver::prepareBind(void* stmt, const std::string& sql, const std::vector<SqlValue>& values, const std::vector<int>& fields) {
    SQLFreeStmt(stmt, SQL_CLOSE);
    // Drops the bindings to the old Params before the vector that holds them is cleared.
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    std::vector<Param>& params = h_->paramsOf(stmt);
    params.clear();
    // Binding waits for a second loop, after the vector is complete, because a reallocation would
    // move the values whose addresses ODBC keeps. `fields` may be shorter than `values` or empty;
    // values without a field go by their own type.
    params.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        params.push_back(paramOf(values[i]));
        // A DECIMAL field's text goes as SQL_DECIMAL with the field's precision and scale.
        if (i < fields.size() && fields[i] >= 0 && fields[i] < static_cast<int>(def_.fields.size()) &&
            def_.fields[fields[i]].type == FieldType::Decimal) {
            params.back().sqlType = SQL_DECIMAL;
            params.back().size = def_.fields[fields[i]].digits;
            params.back().scale = def_.fields[fields[i]].places;
        }
    }
    if (!SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), static_cast<SQLINTEGER>(sql.size()))))
        return odbcError(SQL_HANDLE_STMT, stmt, err::FileSystemError);
    for (size_t i = 0; i < params.size(); ++i) {
        Param& p = params[i];
        SQLRETURN rc;
        // ODBC counts parameters from 1.
        SQLUSMALLINT n = static_cast<SQLUSMALLINT>(i + 1);
        if (auto* iv = std::get_if<int64_t>(&p.value)) {
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, iv, 0, nullptr);
        } else if (auto* dv = std::get_if<double>(&p.value)) {
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, dv, 0, nullptr);
        } else {
            std::string& s = std::get<std::string>(p.value);
            // The explicit length makes ODBC take the text by its byte count instead of looking
            // for a terminator.
            p.indicator = static_cast<SQLLEN>(s.size());
            // Text of up to 4000 bytes goes as VARCHAR, from 4001 on as LONGVARCHAR; a decimal
            // keeps its type whatever its length.
            SQLSMALLINT type = p.sqlType == SQL_DECIMAL ? SQL_DECIMAL : s.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
            // ODBC does not accept a VARCHAR size of 0, so empty text is declared with size 1
            // while the indicator says 0 bytes.
            SQLULEN size = p.sqlType == SQL_DECIMAL ? p.size : std::max<SQLULEN>(s.size(), 1);
            rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, type, size, p.scale, s.data(),
                                  static_cast<SQLLEN>(s.size()), &p.indicator);
        }
        if (!SQL_SUCCEEDED(rc)) return odbcError(SQL_HANDLE_STMT, stmt, err::FileSystemError);
    }
    return 0;
}

// Prepares, binds and runs `sql` on the work statement. An UPDATE or DELETE that matched nothing
// is no error.
int OdbcDriver::run(const std::string& sql, const std::vector<SqlValue>& values, const std::vector<int>& fields) {
    if (int rc = prepareBind(h_->work, sql, values, fields)) return rc;
    // A SELECT leaves its result open on the work statement; the caller fetches from it and then
    // closes it.
    SQLRETURN rc = SQLExecute(h_->work);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) return odbcError(SQL_HANDLE_STMT, h_->work, err::FileSystemError);
    return 0;
}

// The fetched row of `stmt` into the record buffer and memos, cleared first. Columns go to the
// fields then memos in order, or by h_->resultTargets for execute()'s result.
int OdbcDriver::readRow(void* stmt, bool byTargets) {
    // Clearing first is what gives NULL columns, and fields the query does not return, their empty
    // value. When a column fails, the fields before it are already filled.
    clearRecordImage(def_, record_);
    for (auto& m : memos_) m.clear();
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    int nf = static_cast<int>(def_.fields.size());
    for (SQLUSMALLINT col = 1; col <= count; ++col) {
        int target = col - 1;
        // By default column 1 is field 0 and so on; for execute() the table of targets decides,
        // and -1 skips the column.
        if (byTargets) target = col - 1 < static_cast<int>(h_->resultTargets.size()) ? h_->resultTargets[col - 1] : -1;
        if (target < 0 || target >= nf + static_cast<int>(memos_.size())) continue;
        const FieldDef* f = target < nf ? &def_.fields[target] : nullptr;
        SQLLEN ind = 0;
        SQLRETURN rc;
        if (f && isInteger(f->type)) {
            SQLBIGINT v = 0;
            rc = SQLGetData(stmt, col, SQL_C_SBIGINT, &v, sizeof v, &ind);
            if (!SQL_SUCCEEDED(rc)) return odbcError(SQL_HANDLE_STMT, stmt, err::FileSystemError);
            if (ind == SQL_NULL_DATA) continue;
            unsigned char* p = record_ + f->offset;
            switch (f->type) {
                // Narrowing keeps the low bits: a column value of 300 ends up as 44 in a Byte
                // field.
                case FieldType::Byte: *p = static_cast<unsigned char>(v); break;
                case FieldType::Short: store(p, static_cast<int16_t>(v)); break;
                case FieldType::UShort: store(p, static_cast<uint16_t>(v)); break;
                case FieldType::Long: store(p, static_cast<int32_t>(v)); break;
                default: store(p, static_cast<uint32_t>(v)); break;
            }
            continue;
        }
        if (f && f->type == FieldType::Real) {
            double v = 0;
            rc = SQLGetData(stmt, col, SQL_C_DOUBLE, &v, sizeof v, &ind);
            if (!SQL_SUCCEEDED(rc)) return odbcError(SQL_HANDLE_STMT, stmt, err::FileSystemError);
            if (ind != SQL_NULL_DATA) store(record_ + f->offset, v);
            continue;
        }
        // Text (and decimals as their text), in pieces.
        std::string text;
        bool null = false;
        // Room for 4095 bytes and a terminator per call; longer text takes several calls on the
        // same column.
        char buffer[4096];
        for (;;) {
            rc = SQLGetData(stmt, col, SQL_C_CHAR, buffer, sizeof buffer, &ind);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) return odbcError(SQL_HANDLE_STMT, stmt, err::FileSystemError);
            if (ind == SQL_NULL_DATA) {
                null = true;
                break;
            }
            // The indicator gives the bytes left before this call. For 10000 bytes it reads 10000,
            // 5905 and 1810, and the pieces are 4095, 4095 and 1810 long. When the driver cannot
            // tell the total, a full buffer is taken.
            size_t n = (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buffer)) ? sizeof buffer - 1 : static_cast<size_t>(ind);
            text.append(buffer, n);
            // SQL_SUCCESS means the rest fitted; a truncated piece comes with
            // SQL_SUCCESS_WITH_INFO and goes round again.
            if (rc == SQL_SUCCESS) break;
        }
        if (null) continue;
        if (!f) {
            // Converted only once the pieces are joined, since a multi-byte UTF-8 character may be
            // split between two of them.
            memos_[target - nf] = utf8ToAnsi(text);
            continue;
        }
        unsigned char* p = record_ + f->offset;
        if (f->type == FieldType::Decimal) {
            // The column's text read exactly, an exponent too ("1.5E+2"); text that is no number
            // reads as zero, like NULL.
            const Dec v = Dec::parse(text, true).value_or(Dec{});
            detail::packDecimal(p, static_cast<int>(f->size), f->digits, f->places, v);
            continue;
        }
        std::string ansi = utf8ToAnsi(text);
        // A CString keeps one byte for its terminator, so size 10 holds 9 characters; longer text
        // is cut. "abc" in a String of size 10 is followed by 7 blanks.
        size_t cap = f->type == FieldType::CString ? f->size - 1 : f->size;
        size_t n = std::min(ansi.size(), cap);
        std::memcpy(p, ansi.data(), n);
        std::memset(p + n, f->type == FieldType::CString ? 0 : ' ', f->size - n);
    }
    return 0;
}

// Returns the count, or -1 with the error left set. It uses the work statement, so a walk in
// progress keeps its place.
int OdbcDriver::records() {
    if (requireOpen()) return -1;
    if (run("SELECT COUNT(*) FROM " + table_, {})) return -1;
    SQLBIGINT n = -1;
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLFetch(h_->work)) || !SQL_SUCCEEDED(SQLGetData(h_->work, 1, SQL_C_SBIGINT, &n, sizeof n, &ind))) {
        odbcError(SQL_HANDLE_STMT, h_->work, err::FileSystemError);
        n = -1;
    } else {
        clearError();
    }
    SQLFreeStmt(h_->work, SQL_CLOSE);
    return static_cast<int>(n);
}

int OdbcDriver::empty() {
    if (int rc = requireWritable()) return rc;
    if (int rc = run("DELETE FROM " + table_, {})) return rc;
    SQLFreeStmt(h_->work, SQL_CLOSE);
    // The row that currentKey_ names is gone, so put() and erase() must not use it.
    haveCurrent_ = false;
    clearError();
    return 0;
}

// Chooses the order of a walk, -1 standing for the primary key's order, and ends a walk in
// progress. The query itself runs at the first next().
int OdbcDriver::set(int key) {
    if (int rc = requireOpen()) return rc;
    if (key < -1 || key >= static_cast<int>(def_.keys.size())) return fail(err::InvalidFilespec);
    SQLFreeStmt(h_->walk, SQL_CLOSE);
    walking_ = false;
    walkSet_ = true;
    walkKey_ = key;
    clearError();
    return 0;
}

int OdbcDriver::next() {
    if (int rc = requireOpen()) return rc;
    // The end of the walk resets this flag too, so after the last row set() is needed before the
    // table can be walked again.
    if (!walkSet_) return fail(err::RecordNotAvailable);
    if (!walking_) {
        std::string order;
        if (walkKey_ >= 0) {
            for (const auto& p : def_.keys[walkKey_].parts)
                order += (order.empty() ? "" : ",") + quotedName(def_.fields[p.field].name) + (p.descending ? " DESC" : "");
        } else {
            // Without a primary key the list stays empty, no ORDER BY is written, and the server
            // chooses the order.
            for (int i : primaryFields()) order += (order.empty() ? "" : ",") + quotedName(def_.fields[i].name);
        }
        std::string sql = "SELECT " + columns() + " FROM " + table_ + (order.empty() ? "" : " ORDER BY " + order);
        if (int rc = prepareBind(h_->walk, sql, {}, {})) return rc;
        if (!SQL_SUCCEEDED(SQLExecute(h_->walk))) return odbcError(SQL_HANDLE_STMT, h_->walk, err::FileSystemError);
        walking_ = true;
    }
    SQLRETURN rc = SQLFetch(h_->walk);
    if (rc == SQL_NO_DATA) {
        SQLFreeStmt(h_->walk, SQL_CLOSE);
        walking_ = walkSet_ = false;
        return fail(err::RecordNotAvailable);
    }
    if (!SQL_SUCCEEDED(rc)) return odbcError(SQL_HANDLE_STMT, h_->walk, err::FileSystemError);
    if (int r = readRow(h_->walk, false)) return r;
    // Copies the key as read, so the caller may then change key fields in the record and put()
    // still finds the row.
    currentKey_ = fieldValues(primaryFields());
    haveCurrent_ = true;
    clearError();
    return 0;
}

// Looks up a row by the key values now in the record buffer, and takes the first row if several
// match. When none does, the record is left as it was, because readRow() is not reached.
int OdbcDriver::get(int key) {
    if (int rc = requireOpen()) return rc;
    if (key < 0 || key >= static_cast<int>(def_.keys.size())) return fail(err::InvalidFilespec);
    std::vector<int> fields;
    std::string where;
    for (const auto& p : def_.keys[key].parts) {
        fields.push_back(p.field);
        where += (where.empty() ? "" : " AND ") + quotedName(def_.fields[p.field].name) + "=?";
    }
    if (int rc = run("SELECT " + columns() + " FROM " + table_ + " WHERE " + where, fieldValues(fields), fields)) return rc;
    SQLRETURN rc = SQLFetch(h_->work);
    int result = 0;
    if (rc == SQL_NO_DATA) result = fail(err::RecordNotFound);
    else if (!SQL_SUCCEEDED(rc)) result = odbcError(SQL_HANDLE_STMT, h_->work, err::FileSystemError);
    else result = readRow(h_->work, false);
    // Closed after any error has been read, as a further call on the statement would discard its
    // diagnostic.
    SQLFreeStmt(h_->work, SQL_CLOSE);
    if (result) return result;
    currentKey_ = fieldValues(primaryFields());
    haveCurrent_ = true;
    clearError();
    return 0;
}

int OdbcDriver::add() {
    if (int rc = requireWritable()) return rc;
    std::string marks;
    // One mark per column: "?,?,?" for three.
    for (size_t i = 0; i < def_.fields.size() + def_.memos.size(); ++i) marks += i ? ",?" : "?";
    std::vector<SqlValue> values = fieldValues(allColumns(def_));
    std::string sql = "INSERT INTO " + table_ + "(" + columns() + ") VALUES(" + marks + ")";
    if (int rc = run(sql, values, allColumns(def_))) return rc;
    SQLFreeStmt(h_->work, SQL_CLOSE);
    // The new row becomes the current one, with its key taken from the record buffer and not read
    // back from the server.
    currentKey_ = fieldValues(primaryFields());
    haveCurrent_ = true;
    clearError();
    return 0;
}

// Writes all columns, key fields included, to the row named by currentKey_. The WHERE clause uses
// the old key and SET the new one, so a changed key renames the row.
int OdbcDriver::put() {
    if (int rc = requireWritable()) return rc;
    std::vector<int> pk = primaryFields();
    if (pk.empty()) return unsupported();
    if (!haveCurrent_) return fail(err::RecordNotAvailable);
    std::string sets, where;
    std::vector<int> all = allColumns(def_);
    for (int i : all) {
        std::string name = i < static_cast<int>(def_.fields.size()) ? def_.fields[i].name : def_.memos[i - def_.fields.size()].name;
        sets += (sets.empty() ? "" : ",") + quotedName(name) + "=?";
    }
    for (int i : pk) where += (where.empty() ? "" : " AND ") + quotedName(def_.fields[i].name) + "=?";
    std::vector<SqlValue> values = fieldValues(all);
    // The marks of SET come first in the statement, then those of WHERE, and the values must
    // follow that order. With 3 columns and a one-part key there are 4 values.
    values.insert(values.end(), currentKey_.begin(), currentKey_.end());
    // Extended in step with the values, so that a decimal key part is bound as a decimal as well.
    all.insert(all.end(), pk.begin(), pk.end());
    if (int rc = run("UPDATE " + table_ + " SET " + sets + " WHERE " + where, values, all)) return rc;
    SQLLEN changed = 0;
    SQLRowCount(h_->work, &changed);
    SQLFreeStmt(h_->work, SQL_CLOSE);
    // No row has the old key any more, for instance because another user deleted it.
    if (changed == 0) return fail(err::RecordNotAvailable);
    // Follows a key change, so a second put() finds the row under its new key.
    currentKey_ = fieldValues(pk);
    clearError();
    return 0;
}

int OdbcDriver::erase() {
    if (int rc = requireWritable()) return rc;
    std::vector<int> pk = primaryFields();
    if (pk.empty()) return unsupported();
    if (!haveCurrent_) return fail(err::RecordNotAvailable);
    std::string where;
    for (int i : pk) where += (where.empty() ? "" : " AND ") + quotedName(def_.fields[i].name) + "=?";
    // currentKey_ was built from primaryFields() too, so its values match `pk` and the marks one
    // for one.
    if (int rc = run("DELETE FROM " + table_ + " WHERE " + where, currentKey_, pk)) return rc;
    SQLLEN changed = 0;
    SQLRowCount(h_->work, &changed);
    SQLFreeStmt(h_->work, SQL_CLOSE);
    if (changed == 0) return fail(err::RecordNotAvailable);
    // A second erase() or a put() is refused until another row is read or added. The record buffer
    // keeps the deleted row's values.
    haveCurrent_ = false;
    clearError();
    return 0;
}

// Runs the caller's SQL as given on its own statement, then works out where each result column
// goes. Rows are fetched by nextResult().
int OdbcDriver::execute(std::string_view sql, const std::vector<SqlValue>& params) {
    if (int rc = requireOpen()) return rc;
    // Cleared before anything can fail, so nextResult() cannot go on with the previous query's
    // rows.
    resultOpen_ = false;
    if (int rc = prepareBind(h_->result, std::string(sql), params, {})) return rc;
    SQLRETURN rc = SQLExecute(h_->result);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) return odbcError(SQL_HANDLE_STMT, h_->result, err::FileSystemError);
    SQLSMALLINT count = 0;
    SQLNumResultCols(h_->result, &count);
    h_->resultTargets.assign(static_cast<size_t>(count), -1);
    bool anyNamed = false;
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(h_->result, c, name, sizeof name, &length, &type, &size, &digits, &nullable);
        std::string_view n(reinterpret_cast<char*>(name));
        // Names are matched without regard to case. The memo loop runs after this one, so a memo
        // of the same name takes the column.
        for (size_t i = 0; i < def_.fields.size(); ++i)
            if (equalNoCase(n, def_.fields[i].name)) h_->resultTargets[c - 1] = static_cast<int>(i);
        for (size_t m = 0; m < def_.memos.size(); ++m)
            if (equalNoCase(n, def_.memos[m].name)) h_->resultTargets[c - 1] = static_cast<int>(def_.fields.size() + m);
        anyNamed = anyNamed || h_->resultTargets[c - 1] >= 0;
    }
    // When no column has a known name, they are taken by position: SELECT COUNT(*) can so land in
    // the first field. If at least one matches, the others stay at -1 and are skipped.
    if (!anyNamed)
        for (SQLSMALLINT c = 0; c < count; ++c) h_->resultTargets[c] = c;
    // A statement without result columns, such as an UPDATE, succeeds but leaves nothing to fetch.
    resultOpen_ = count > 0;
    if (!resultOpen_) SQLFreeStmt(h_->result, SQL_CLOSE);
    clearError();
    return 0;
}

int OdbcDriver::nextResult() {
    if (int rc = requireOpen()) return rc;
    if (!resultOpen_) return fail(err::RecordNotAvailable);
    SQLRETURN rc = SQLFetch(h_->result);
    if (rc == SQL_NO_DATA) {
        SQLFreeStmt(h_->result, SQL_CLOSE);
        resultOpen_ = false;
        return fail(err::RecordNotAvailable);
    }
    if (!SQL_SUCCEEDED(rc)) return odbcError(SQL_HANDLE_STMT, h_->result, err::FileSystemError);
    if (int r = readRow(h_->result, true)) return r;
    // The query may come from another table or lack the key columns, so its row cannot serve as
    // the current one for put() or erase().
    haveCurrent_ = false;
    clearError();
    return 0;
}

}  // namespace rv::storage
