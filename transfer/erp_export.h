#pragma once
// The batch input of the outside ERP (ExpAgrWin): the customers, the assignments and the posted
// invoice lines of one invoice journal, each sent as one prepared INSERT with bound values into
// the ERP's tables acsheaderinput (64 columns), revikonproject (7) and acrbatchinput (78) over the
// export connection (Dummyexp, the SQL Server driver of the settings), and then marked as sent:
// KUN:KUNTAG 1, OPP:OPPTAG 1, HIS:OVERFREGN "Ja".
//
// Each mark is committed by itself right after its insert: a run that dies between the two sends
// that one row again in the next run, never more. A statement the ERP refuses, or a mark that
// cannot be written, is counted and listed at the end; its record stays unmarked and is offered
// again. An assignment whose status is not "A", "P" or "F" has no status of the ERP: it is not
// sent, but listed. The tax code comes from the one VAT-rate function (a "JA" line carries the
// firm's rate).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/storage/odbc.h"

namespace rv::storage {
class Table;
}

namespace rvtm {

// One row of the ERP: its table's INSERT and the values in the columns' order.
struct ErpStatement {
    const std::string* sql = nullptr;  // "INSERT INTO <table> (<columns>) VALUES (?, ...)"
    std::vector<rv::storage::SqlValue> values;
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
};

enum class ErpPhase { Customers, Assignments, Lines, Finished };

// The run without its window. The caller has KUNKART, OPPDRAG, HistFakt and ANSKART open and
// Dummyexp open on the export connection; `step` works through at most `records` records of the
// current phase, switching to the next when one ends.
class ErpExport {
public:
    ErpExport(long journal, std::string client);
    bool step(int records = 25);  // false once everything is done
    ErpPhase phase() const { return phase_; }
    long total() const { return total_; }  // the phase's records
    long read() const { return read_; }    // read in the phase
    const ErpResult& result() const { return result_; }

private:
    void enter(ErpPhase phase);
    // The next record of the phase's walk, counted; false at its end, the next phase entered.
    bool advance(rv::storage::Table& walk);
    // Sends the row and, when the ERP took it, marks the record in the buffer (`mark`) and writes
    // it back; a refusal or a mark not written is counted and listed as `what`, else `sent` grows.
    void sendAndMark(const ErpStatement& row, const std::string& what, rv::storage::Table& source, const std::function<void()>& mark,
                     long& sent);

    long journal_;
    std::string client_;
    DepartmentMap departments_;
    ErpPhase phase_ = ErpPhase::Customers;
    bool entered_ = false;
    long total_ = 0, read_ = 0;
    ErpResult result_;
};

// The message of the list at the end ("" when all went).
std::string erpReport(const ErpResult& r);

void ExpAgrWin();

}  // namespace rvtm
