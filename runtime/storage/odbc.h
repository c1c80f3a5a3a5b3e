#pragma once
// The driver of outside tables (driver Odbc, and MsSql through an SQL Server ODBC driver such as
// FreeTDS), over unixODBC. A Table whose definition names one of these drivers hands its operations
// to an OdbcDriver, as the plain-file drivers hand theirs to a FileDriver (linefile.h).
//
// Connection: open() reads the connection text from the definition's owner global
// (TableDef::ownerGlobal, else the constant TableDef::owner). A text with '=' is a connection
// string for SQLDriverConnect ("Driver=...;Database=..." or "DSN=...;UID=...;PWD=..."); any other
// text is a data-source name for SQLConnect. An MsSql text of the old form "server,database,user,
// password" (a comma, no '=' before the password, which may hold any character) becomes a
// connection string, built from its parts, for the SQL Server driver named by
// setSqlServerDriver() (default "FreeTDS"; the program sets it from [Default] Driver_SQL of the
// system INI): see sqlServerConnectionText. One connection per Table (per thread and definition).
// open() only connects: a table missing in the data source shows at the first read or write (90).
//
// Names: the table is the definition's disk name (trailing blanks dropped), the columns are the
// field and memo names. Each must be letters, digits and '_' (the table may have a schema:
// "dbo.KUNDER"), else open() gives 36; they are always quoted ("dbo"."KUNDER").
//
// Values are always bound parameters, never text in the SQL:
//   BYTE/SHORT/USHORT/LONG/ULONG  SQL_C_SBIGINT (SQL_BIGINT)
//   REAL                          SQL_C_DOUBLE
//   DECIMAL(n,p)                  decimal text ("-123.45") as SQL_DECIMAL(n,p): exact with a real
//                                 DECIMAL column on either side; read back from the column's text
//   STRING/CSTRING, memos         text: the buffer's Windows-1252 as UTF-8 on the wire, trailing
//                                 blanks removed on write; on read UTF-8 back to Windows-1252,
//                                 cut to the field. NULL reads as blanks / zero.
//
// Operations: set(kRecordOrder or a key) and next() walk the table (SELECT of the fields and memos,
// ORDER BY the key's columns, or the primary key's in record order; no order without one); the
// walk keeps its statement open until it ends. get(key) reads the first row whose key columns equal
// the buffer's (35 when none). add() INSERTs; put() and erase() address the current record by the
// primary key's values as read (80 without a primary key, 33 when no row matched). records() counts,
// empty() deletes every row. execute() runs a statement of the program's own text with '?'
// parameters bound to `params`; when it has a result, nextResult() reads the rows into the record
// buffer: a result column goes to the field or memo of its name (any case), or, when no column
// name matches one, the columns go to the fields in order. Comparisons (NOCASE keys too) are the
// data source's. No holds, positions, filters, previous or file operations: 80.
//
// Errors (the thread's error state, nothing throws): 2 the data source cannot be reached or does
// not exist, 5 the login was refused (SQLSTATE 28000), 36 a name that is not an identifier, 37 not
// open, 52 already open, 90 any other ODBC error with the native code and "[SQLSTATE] message".
// The connection text is never logged, and it and its passwords are cut out of every error text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/storage/schema.h"

namespace rv::storage {

using SqlValue = std::variant<int64_t, double, std::string>;  // the same as table.h's

// The ODBC driver an MsSql text of the old comma form connects through (default "FreeTDS").
// Thread-safe.
void setSqlServerDriver(std::string name);
std::string sqlServerDriver();

// The connection string of the old comma form "server,database,user,password" (the password is
// everything after the third comma): "Driver={<driver>};Server=...;Database=...;UID=...;PWD={...};
// ClientCharset=UTF-8". Driver and password are always in braces, the other values where they hold
// ';', '{', '}' or blanks at an end; a '}' in braces is written "}}" (the connection-string rule),
// so no value ends early. (FreeTDS 1.3 does not read "}}" back as one '}': with it a password
// holding '}' is refused at the login.)
std::string sqlServerConnectionText(std::string_view oldForm);
// The same from the four values apart (a comma in any of them stays in it).
std::string sqlServerConnectionText(std::string_view server, std::string_view database, std::string_view user,
                                    std::string_view password);

// True when `name` may be used as a table or column name: letters, digits and '_', with '.'
// between non-empty parts when `schema` is true.
bool odbcIdentifier(std::string_view name, bool schema);

class OdbcDriver {
public:
    OdbcDriver(const TableDef& def, unsigned char* record, std::vector<std::string>& memos);
    ~OdbcDriver();
    OdbcDriver(const OdbcDriver&) = delete;
    OdbcDriver& operator=(const OdbcDriver&) = delete;

    static bool handles(Driver driver) { return driver == Driver::Odbc || driver == Driver::MsSql; }

    int open(int mode);
    int close();
    bool isOpen() const;
    const std::string& openName() const { return openName_; }
    int records();  // -1 on failure
    int empty();
    int set(int key);
    int next();
    int get(int key);
    int add();
    int put();
    int erase();
    int execute(std::string_view sql, const std::vector<SqlValue>& params);
    int nextResult();
    int unsupported() const;

private:
    struct Handles;
    int requireOpen() const;
    int requireWritable() const;
    int fail(int code) const;
    int odbcError(short type, void* handle, int fallback) const;
    // `fields` names the field of each parameter (-1 or missing: none), for DECIMAL's binding.
    int prepareBind(void* stmt, const std::string& sql, const std::vector<SqlValue>& params, const std::vector<int>& fields);
    int run(const std::string& sql, const std::vector<SqlValue>& params, const std::vector<int>& fields = {});
    int readRow(void* stmt, bool byName);
    std::vector<SqlValue> fieldValues(const std::vector<int>& fields) const;
    std::vector<int> primaryFields() const;
    std::string columns() const;

    const TableDef& def_;
    unsigned char* record_;
    std::vector<std::string>& memos_;
    std::unique_ptr<Handles> h_;
    std::string openName_;
    std::string table_;       // quoted
    std::string secret_;      // the connection text, kept only to cut it out of error texts
    int mode_ = 0;
    bool walking_ = false;    // the walk statement has a result open
    bool walkSet_ = false;
    int walkKey_ = -1;
    bool resultOpen_ = false;
    std::vector<SqlValue> currentKey_;  // the primary key's values of the current record
    bool haveCurrent_ = false;
    std::vector<std::string> scratch_;
};

}  // namespace rv::storage
