#pragma once
// The batch input of the outside ERP (ExpAgrWin): the customers, the assignments and the posted
// invoice lines of one invoice journal, each sent as one prepared INSERT with bound values into
// the ERP's tables acsheaderinput (64 columns), revikonproject (7) and acrbatchinput (78) over the
// export connection (Dummyexp, the SQL Server driver of the settings), and then marked as sent:
// KUN:KUNTAG 1, OPP:OPPTAG 1, HIS:OVERFREGN "Ja".
//
// A send is idempotent by its record: before the insert a row of ERPSEND (our own bookkeeping, in
// the data folder's database) is committed for the record, with how many rows like its own (its
// look-up columns: customer number and client, project and client, the line's journal, invoice,
// customer, assignment, account, amount, dates and period) the ERP holds; the mark and the removal
// of that row are one transaction after the insert. A run that meets a record whose ERPSEND row is
// still there counts the ERP again: more rows than before means its send arrived, and it is only
// marked; otherwise it is sent (and listed under `resent`: an ERP that has read its batch input in
// the meantime cannot show whether the earlier send arrived). A customer or an assignment changed
// since (another row version) is sent again either way, as a change always sends it again.
//
// A statement the ERP refuses is counted and listed at the end; its record stays unmarked and is
// offered again. A mark that cannot be written is listed; the next run finds the row and marks it.
// An assignment whose status is not "A", "P" or "F" has no status of the ERP: it is not sent, but
// listed. The tax code comes from the one VAT-rate function (a "JA" line carries the firm's rate).
//
// The fault points of a send (runtime/base/faults.h), in order: "erp.intent" (before the ERPSEND
// row is written), "erp.insert" (before the insert), "erp.sent" (after it, before the mark),
// "erp.mark" (inside the mark's transaction, before its commit) and "erp.marked" (after it).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/storage/odbc.h"

namespace rv::storage {
class Table;
}

namespace rvtm {

// How the rows of one record are found in its ERP table: "SELECT COUNT(*) AS ID FROM <table>
// WHERE <column> = ? AND ...", and the columns' places in the row, in the order bound.
struct ErpLookup {
    std::string sql;
    std::vector<size_t> columns;
};

// One row of the ERP: its table's INSERT and the values in the columns' order.
struct ErpStatement {
    const std::string* sql = nullptr;  // "INSERT INTO <table> (<columns>) VALUES (?, ...)"
    std::vector<rv::storage::SqlValue> values;
    const ErpLookup* lookup = nullptr;
};

// The column lists of the three tables, in the order the values are bound.
const std::vector<const char*>& erpCustomerColumns();
const std::vector<const char*>& erpAssignmentColumns();
const std::vector<const char*>& erpInvoiceLineColumns();

// The employees' departments by employee number (ANSKART read through; employees numbered 0 left
// out).
using DepartmentMap = std::map<long, long>;
DepartmentMap readDepartments();

// The rows of the records in the buffers: KUN with its status letter, OPP with its letter (from
// OPP:OPPSTATUS: A gives N, P gives P, F gives C), HIS with the client code and the departments.
ErpStatement erpCustomerRow(const std::string& client);
ErpStatement erpAssignmentRow(const std::string& client, const char* status);
ErpStatement erpInvoiceLineRow(const std::string& client, const DepartmentMap& departments);
// The ERP's status of an assignment's OPP:OPPSTATUS; nullptr for another status.
const char* erpAssignmentStatus(const std::string& oppStatus);

// What a run came to.
struct ErpResult {
    long customers = 0, assignments = 0, lines = 0;  // sent and marked
    long failed = 0;                                  // refused, or sent and not marked: left unmarked
    long notSent = 0;                                 // assignments of an unknown status
    std::vector<std::string> told;                    // a line for each of those, in order
    // Records an interrupted run had begun to send whose rows the ERP did not show: sent again.
    std::vector<std::string> resent;
};

enum class ErpPhase { Customers, Assignments, Lines, Finished };

// The run without its window. The caller has KUNKART, OPPDRAG, HistFakt and ANSKART open and
// Dummyexp open on the export connection (ERPSEND the run opens, or makes, itself); `step` works
// through at most `records` records of the current phase, switching to the next when one ends.
class ErpExport {
public:
    ErpExport(long journal, std::string client);
    ~ErpExport();
    bool step(int records = 25);  // false once everything is done
    ErpPhase phase() const { return phase_; }
    long total() const { return total_; }  // the phase's records
    long read() const { return read_; }    // read in the phase
    const ErpResult& result() const { return result_; }

private:
    enum class Kind : uint8_t { Customer = 1, Assignment = 2, Line = 3 };
    struct Open {
        int64_t version = 0;  // of the record when its send began
        long before = 0;      // the ERP's rows like its own then
        std::string client;
    };
    using Key = std::pair<Kind, int64_t>;

    void enter(ErpPhase phase);
    // The next record of the phase's walk, counted; false at its end, the next phase entered.
    bool advance(rv::storage::Table& walk);
    // Sends the record's row (`row` of a client) unless an earlier send of it arrived and, when
    // the ERP has it, marks the record in the buffer (`mark`) and writes it back; a refusal or a
    // mark not written is counted and listed as `what`, else `sent` grows.
    void sendAndMark(Kind kind, int64_t nr, const std::function<ErpStatement(const std::string&)>& row, const std::string& what,
                     rv::storage::Table& source, const std::function<void()>& mark, long& sent);
    // A marked record's send left open (marked by other hands since) is done with.
    void settled(Kind kind, int64_t nr);
    bool countInErp(const ErpStatement& row, long& rows);
    void refused(const std::string& what);
    int markAndClose(Kind kind, int64_t nr, rv::storage::Table& source, const std::function<void()>& mark);

    long journal_;
    std::string client_;
    DepartmentMap departments_;
    ErpPhase phase_ = ErpPhase::Customers;
    bool entered_ = false;
    long total_ = 0, read_ = 0;
    ErpResult result_;
    struct Sends;
    std::unique_ptr<Sends> sends_;  // ERPSEND in use, and the sends an earlier run left open
};

// The sends left open in ERPSEND (a run ended after a record's send began and before its mark, or
// the mark failed): how many, for the tests.
long erpOpenSends();

// The message of the list at the end ("" when all went).
std::string erpReport(const ErpResult& r);

void ExpAgrWin();

}  // namespace rvtm
