#pragma once
// The data folder's database as a whole: the version of the layouts its tables are kept in, a
// snapshot of it into a file, SQLite's check of such a file, a database built fresh from it, and a
// snapshot or a built database put back in its place (the conversion of an old folder: its backup,
// the check of the backup, the converted database, its restore).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rv::storage {

// The layouts of this system's tables; a folder that records no version holds them.
inline constexpr int kCurrentFolderVersion = 30;

// The version of the layouts the folder's tables are kept in: the one recorded, else
// kCurrentFolderVersion. 0, or the error (the folder's database missing: 2).
int folderVersion(const std::string& folder, int& version);
// Records the version; inside the thread's transaction on the folder's database it is one of its
// steps, committed or rolled back with it.
int setFolderVersion(const std::string& folder, int version);

// A copy of the folder's SQLite database as of one moment, written into the new file `path`
// (which must not exist: 5): what VACUUM INTO writes. For a folder on PostgreSQL an SQLite
// database of the same tables, rows, ids and versions and of the folder's version, read in one
// transaction of the server that holds off their writers meanwhile; `path` is then named as a
// folder's database is (kDatabaseFile, else 36).
int snapshotDatabase(const std::string& folder, const std::string& path);

// The folder's SQLite database file, whole and still while `use` runs: every commit checkpointed
// into it first (its WAL emptied; another connection at work in it: 5) and then a read transaction
// held on a connection of its own, under which no checkpoint writes into the file, so that its
// bytes are the database as of that moment. `use` gets the file's path and its size in bytes and
// returns 0 or an error, which this returns. A folder on a server has no such file: 36.
int readDatabaseFile(const std::string& folder, const std::function<int(const std::string& path, uint64_t size)>& use);

// A database built fresh beside the folder's, to replace it (setBuildFolder, replaceDatabase):
// the build folder's database (`build`, made empty when missing) with the folder's database
// attached to the calling thread's connection to it, every commit of the folder's checkpointed
// into its file first (so that a backup beside the build holds that file still, readDatabaseFile).
// Outside a transaction; the attach lasts while the build's connection does, so that its
// transaction writes the build's tables from the folder's (Table::addCarried across the two,
// carryTables). A folder on a server: 36.
int attachFolderToBuild(const std::string& build, const std::string& folder);

// Inside the build's transaction (attachFolderToBuild first): every table of the folder's
// database but those named in `leave` (disk names in the folder) and the signature table itself,
// copied into the build as it is: made by its own CREATE text, its rows with their ids and
// versions in one INSERT ... SELECT, then its indexes and triggers made over them, its signature
// row and the highest row id it has given (deleted rows count). Views come as they are. The
// folder's own rows ("$folder") are such a table. Fault point "storage.carry" before each table.
int carryTables(const std::string& build, const std::string& folder, const std::vector<std::string>& leave);

// The parts of a build: databases built beside it, each by a thread's own connection (its folder
// a build folder of its own, setBuildFolder, with the folder's database attached to it,
// attachFolderToBuild), whose tables the build's transaction then takes whole (transferTables).
// attachPartToBuild, outside a transaction: the part's database made empty when missing and
// attached to the calling thread's connection to the build, where it stays while that connection
// does (a transaction cannot attach). A folder on a server: 36.
int attachPartToBuild(const std::string& build, const std::string& part);

// Inside the build's transaction, once the part's writer has committed and gone: each table named
// (its disk name in the build), made in the build before (Table::create: the same CREATE texts and
// indexes as the part's, no rows), gets the part's table whole in one INSERT ... SELECT *, which
// SQLite carries out by copying each row's record and each index's entries in their order (no
// value read, no key sorted), and the part's signature row. Fault point "storage.transfer" before
// each table.
int transferTables(const std::string& build, const std::string& part, const std::vector<std::string>& tables);

// Inside the build's transaction, after transferTables: the highest row id each table has given
// in its part, in the build's record of them in the order named (as copying the tables in that
// order would have left it). `tables` holds pairs of a part folder and a table's disk name; a
// table the build wrote itself is named with the build's folder, its own row then moved in turn.
int carryPartIds(const std::string& build, const std::vector<std::pair<std::string, std::string>>& tables);

// SQLite's integrity check of the database file `path`: 0 with `problem` empty when it is sound,
// else 90 with the check's first finding (or why the file cannot be read) in `problem`. With more
// than one connection the check is spread over as many threads, each on a connection of its own:
// one checks the structure of the whole file (every page of every table and index and of the free
// list, each used once: quick_check), the others take the tables one at a time, each with its
// indexes and their entries against its rows; together what one integrity check finds.
int checkDatabaseFile(const std::string& path, std::string& problem, int connections = 1);

// Puts the database file `path` (a snapshot) in place of the folder's database: the calling
// thread's connection to the folder is closed, both files checkpointed so that each holds all its
// commits without its WAL (another connection at work in either: 5, nothing changed), the snapshot
// synced, the old database's side files removed, and the file renamed over the database (one step,
// the folder synced). Killed or failed before the rename, the folder keeps its database with every
// commit; after it, the snapshot is the database. The caller makes sure nobody else has the folder
// open. Fault point "storage.replace" (before the rename).
int replaceDatabase(const std::string& folder, const std::string& path);

}  // namespace rv::storage
