#pragma once
// The outside register DBOBJ (an ODBC table of persons and companies): its browse, which hands the
// chosen row back to the object form through a file (BrowseDBOBJWin), the connection test of the
// settings window (TestDBOWin), and the update of the linked objects (UpdateFromDBOBJWin).
//
// The data source ([DBO] DSN_DBO, or DSN_DBO= of the test) names a data source only: a DSN name,
// or "DSN=...;UID=...;DATABASE=...;SERVER=...;PORT=..." with no other keyword (DRIVER= would load
// any library, SAVEFILE= would write files) and no braces. The password is never in it: it is the
// sealed one of the settings row "DBO", added here.
//
// A search is one prepared statement: the column comes from the fixed list, the operand is bound,
// and the pattern operators match it literally ("%" and "_" included, LIKE ... ESCAPE).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/storage/odbc.h"

namespace rvtm {

// The connection text the ODBC driver is given for a data source as the settings hold it: nullopt
// when it is not one (another keyword, braces, a control character, no DSN, empty).
std::optional<std::string> dboConnection(std::string_view source);

// Opens the thread's DBOBJ over GLO.DSN_DBO (set by the start only to an allowed text): 0, or the
// error (2 when there is no data source), the thread's error state set.
int openDbo(int mode);

// ---- the browse

struct DboColumn {
    const char* column;  // the column of DBOBJ
    const char* label;   // shown in the list
};
const std::vector<DboColumn>& dboColumns();  // in order of label
struct DboOperator {
    const char* label;
    const char* code;  // CONTAINS, EQUAL, STARTSWITH
};
const std::vector<DboOperator>& dboOperators();

// The statement of a search and its bound operand; nullopt for a column or operator not listed.
struct DboQuery {
    std::string sql;
    std::vector<rv::storage::SqlValue> params;
};
std::optional<DboQuery> dboQuery(std::string_view columnLabel, std::string_view operatorLabel, std::string_view operand);

// "Hansen, Ola" -> "Ola Hansen"; a name without a comma as it is (trailing blanks removed).
std::string commaRule(std::string_view name);
// The system's day number of a yyyymmdd text; 0 when it is empty or no date.
int32_t dayNumberOf(std::string_view yyyymmdd);

// One fetched row (DBOQ), in the hand-back file's order.
struct DboRow {
    std::string navn, sort, adr1, adr2, adr3, postnr, poststed, lanKode, att, tlf, fax, mobtlf, epost, orgnr, persnr;
    int32_t fdato = 0;
    std::string kontonr, url, person, ref1, ref2, avd;
    int32_t mfdato = 0, mtdato = 0;
    std::string mtype, mnr2;
    long nr = 0, id = 0;
};
// The row of the DBOBJ buffer, texts cut to the row's widths, the name by the comma rule.
DboRow dboRowFromBuffer();
// The rows of a search over the thread's open DBOBJ (empty when the source rejects it).
std::vector<DboRow> fetchDbo(const DboQuery& query);
// The entry the search text finds in rows sorted by sort name (byName false) or name: the first at
// or after it, else the last; 0-based, -1 for no rows.
int searchRow(const std::vector<DboRow>& rows, bool byName, std::string_view text);

// ---- the hand-back file

// The keys of the [DBO] section for a row, in their order, Finished last.
std::vector<std::pair<std::string, std::string>> handBackKeys(const DboRow& row);
// Writes the hand-back file. It must be a regular file of this user (no link, one name) that the
// object form made in `folder` (the user's temporary folder of the hand-over); it is replaced whole
// through a temporary file, so that the form reads it only complete. Values are Windows-1252 text
// with CR and LF as blanks. False, with nothing written, otherwise.
bool writeHandBack(const std::string& path, const std::string& folder, const DboRow& row);
// The folder the hand-back file must lie in: the TMP folder of the user's temporary folder.
std::string handBackFolder();

void BrowseDBOBJWin();
void TestDBOWin();

// ---- the update of the objects

// What a run of the update came to.
struct ObjectUpdateResult {
    long total = 0;      // objects at start
    long processed = 0;  // objects read
    long updated = 0;    // objects written with their outside row
    long skipped = 0;    // changed by another station meanwhile: left as they were
    long failed = 0;     // could not be written (nothing of them written)
};
// The update in batches of `batch` objects without its window: `tick` is called after each batch
// (the window's progress). A Key_DBO other than 1, 2 or 3 updates nothing.
class ObjectUpdate {
public:
    explicit ObjectUpdate(long keyDbo);
    // One batch; false at the end.
    bool step(int batch = 25);
    const ObjectUpdateResult& result() const { return result_; }
    bool validKey() const { return key_ >= 1 && key_ <= 3; }
    // Called between a batch's reads and its writes (what another station does meanwhile).
    std::function<void()> betweenReadAndWrite;

private:
    long key_;
    bool started_ = false, ended_ = false;
    std::string lastId_;  // the position: the last object read (its key value and id)
    std::string lastLink_;
    ObjectUpdateResult result_;
};

void UpdateFromDBOBJWin();

}  // namespace rvtm
