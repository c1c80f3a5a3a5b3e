#pragma once
// A table's rows as the engine holds them, for the tests that hold two ways of writing the same
// rows to one another: every column of every row in row id order, each with the type the engine
// keeps it as (SQLite: its storage class and its value, a real to 17 digits and a text or blob by
// its bytes, so that 5 and 5.0, '' and X'' differ;
// PostgreSQL: its text, the columns having a type of their own), "name=value" joined by "; ".
//
//   EXPECT_EQ(storedRows(*db, "TRAKART"), storedRows(*db, "TRAKART.ROWS"));

#include <string>
#include <vector>

#include "runtime/storage/database.h"

namespace rv::storage::testing {

inline std::vector<std::string> storedRows(Database& db, const std::string& table) {
    const std::vector<std::string> columns = db.columnsOf(table);
    std::string select;
    for (const std::string& c : columns) {
        const std::string q = quoteIdentifier(c);
        const std::string value = db.engine() == Engine::Sqlite ? "CASE typeof(" + q + ") WHEN 'real' THEN 'real:' || printf('%.17g', " + q +
                                                                      ") WHEN 'integer' THEN 'integer:' || " + q + " ELSE typeof(" + q +
                                                                      ") || ':' || hex(" + q + ") END"
                                                                : "CAST(" + q + " AS TEXT)";
        select += (select.empty() ? "" : " || '; ' || ") + ("'" + c + "=' || " + value);
    }
    std::vector<std::string> rows;
    Statement s(db, "SELECT " + select + " FROM " + quoteIdentifier(table) + " ORDER BY \"$id\"");
    while (s.step() == kRow) rows.emplace_back(s.text(0));
    return rows;
}

// What another program wrote into a table, past the storage layer's rules: the text `value` as it
// is in `column` of the rows whose `where` column holds `is`.
inline bool writtenByAnother(Database& db, const std::string& table, const std::string& column, const std::string& value,
                             const std::string& where, int64_t is) {
    Statement s(db, "UPDATE " + quoteIdentifier(table) + " SET " + quoteIdentifier(column) + " = ?1 WHERE " + quoteIdentifier(where) + " = ?2");
    s.bindText(1, value);
    s.bindInt64(2, is);
    return s.step() == kDone;
}

}  // namespace rv::storage::testing
