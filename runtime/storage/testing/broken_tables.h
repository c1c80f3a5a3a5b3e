#pragma once
// What another station or a damaged database does to a folder's tables, made alike on either
// engine, for the tests of how a program takes a write or a read that fails:
//
//   rv::storage::Database* db = rv::storage::Database::forFolder(folder, false);
//   ASSERT_TRUE(rv::storage::testing::refuseWrites(*db, "DOKFIL"));   // every add fails from now on
//   ASSERT_TRUE(rv::storage::testing::spoilReads(*db, "MFKOMM", "FILTYPE"));  // every read fails

#include <string>
#include <string_view>

#include "runtime/storage/database.h"

namespace rv::storage::testing {

// The trigger by which `table` refuses `write`.
inline std::string refusalTrigger(std::string_view table, std::string_view write) {
    return quoteIdentifier(std::string(table) + "$refuse" + std::string(write));
}

// Every INSERT into `table` (or UPDATE, or DELETE: `write`) whose row meets `condition` (SQL over
// NEW or OLD; empty: every row) fails from now on with a write error that is no duplicate: a
// trigger that aborts the statement, until allowWrites takes it away.
inline bool refuseWrites(Database& db, std::string_view table, std::string_view write = "INSERT", std::string_view condition = {}) {
    const std::string on = " BEFORE " + std::string(write) + " ON " + quoteIdentifier(table);
    const std::string when = condition.empty() ? std::string() : " WHEN (" + std::string(condition) + ")";
    const std::string trigger = "CREATE TRIGGER " + refusalTrigger(table, write);
    if (db.engine() == Engine::Sqlite) return db.exec(trigger + on + when + " BEGIN SELECT RAISE(ABORT, 'nei'); END");
    return db.exec(
        "CREATE OR REPLACE FUNCTION \"$refuse\"() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'nei'; END$$; " +
        trigger + on + " FOR EACH ROW" + when + " EXECUTE FUNCTION \"$refuse\"()");
}

// `table` takes `write` again.
inline bool allowWrites(Database& db, std::string_view table, std::string_view write = "INSERT") {
    return db.exec("DROP TRIGGER " + refusalTrigger(table, write) + (db.engine() == Engine::Sqlite ? std::string() : " ON " + quoteIdentifier(table)));
}

// Every read of a row of `table` fails from now on: its column `column` (with the values it held)
// gives way to one whose value the engine cannot hand out (SQLite: a generated value that
// overflows as it is computed; PostgreSQL: a type without a binary form, which the engine reads).
inline bool spoilReads(Database& db, std::string_view table, std::string_view column) {
    const std::string alter = "ALTER TABLE " + quoteIdentifier(table);
    const std::string drop = alter + " DROP COLUMN " + quoteIdentifier(column) + "; ";
    const std::string add = alter + " ADD COLUMN " + quoteIdentifier(column);
    if (db.engine() == Engine::Sqlite) return db.exec(drop + add + " AS (abs(-9223372036854775807 - 1))");
    return db.exec(drop + add + " aclitem NOT NULL DEFAULT makeaclitem(10, 10, 'SELECT', false)");
}

}  // namespace rv::storage::testing
