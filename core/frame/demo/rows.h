#pragma once
// How the demo office (demo_office.h) is filled: rows written through the dictionary's tables, one
// file per register here (core/frame/demo/<register>.cpp) with the rows of that register's
// tables, each called by makeDemoOffice. They need nothing of the register itself.

#include <functional>
#include <string>
#include <vector>

#include "runtime/storage/tableref.h"

namespace rvframe::demo {

// Opens the table, creating it first when it is missing.
void openCreating(const rv::storage::TableRef& t);
// Adds the table's buffer, as `fill` leaves it, as a record; the table is opened (created when
// missing) and closed again.
void addRecord(const rv::storage::TableRef& t, const std::function<void()>& fill);
// Changes the record of `key` that `find` names in the cleared buffer, as `change` leaves it, and
// writes it back; nothing when there is no such record. The table is opened and closed again.
void changeRecord(const rv::storage::TableRef& t, int key, const std::function<void()>& find, const std::function<void()>& change);
// Every record of the table as `change` leaves it (false: left as it was), written back.
void changeEach(const rv::storage::TableRef& t, const std::function<bool()>& change);
// changeRecord on the firm record.
void changeFirm(const std::function<void()>& change);
// The firm's default due days (OPL:FORFALLSDG), which every demo customer has, as the customer card
// gives them to a new customer.
constexpr int kFirmDueDays = 14;

// What went wrong while the demo office was made: each write that failed ("TABLE: code", a row
// clashing with another on a unique key, most likely) and each counter the rule does not set.
// None in a sound demo office.
std::vector<std::string>& faults();

// A numbering counter as the administration's counter window adds it: the last number used of a
// company's series of one type (20 customers, 50 invoices, 60 journals) and employee (0 the whole
// company's).
void addCounter(int type, long company, long employee, long last);

// The numbering counters, set once every row is written (numbering.cpp): a counter of the last
// number given stands at the highest number its table holds, one of the next number to try one
// past it, so that the first number a user draws is a new one whatever rows the demo has (the
// posted invoices 1 to 4 in journals 1 to 3, the assignments, the customers, the archive numbers).
// A counter row of a kind the rule does not know is a fault (faults()).
void setCounters();

// The rows of each register.
void addStaffRows();  // Kari's CV with its types, a course with its organiser and type, keywords
void addNumberingRows();  // the company register with its counters, customers with their contacts
void addCodeTableRows();  // postal places, trades, customer types, countries and municipalities
void addAssignmentRows();  // activity areas, activities, assignment groups and codes, assignments, time lines
void addAuxiliaryRows();   // text lines, districts, access lists, customer categories, the archive
void addObjectRows();      // persons and companies of the name register, one of them a customer's
void addDocumentRows();    // templates and their folder, archive codes and links, handlers, documents
void addBudgetRows();      // budget versions with lines, available hours, the users' budget rights
void addOnAccountRows();   // on-account types, the standing on-account lines of four assignments, posted on-account invoices
void addInvoicingRows();   // the factoring companies; the invoicing person Kari's drafts with a distributed line, the split items;
                           // work-in-progress balances and adjustments; invoice 1; the firm's invoicing settings
void addEmployeeRows();    // the users' rates, cost prices, positions and responsibilities
void addTimeBankRows(const std::string& systemIni);  // balances, withdrawals, an INI flag and the rights of RV-TIME's bank
void addCustomerRows();    // thirty customers in all, with contacts, keywords, categories and assignments
void addDraftRows(const std::string& systemIni);  // Kari's import folder with two files, their drafts and her fetch settings
void addTaskCodeRows();    // task categories and statuses, methodology categories, the three task-type lists
void addTaskRows();        // the users' stand-alone tasks on customers, assignments and nobody in particular
void addTodoRows();        // documents active with the users with deadlines and a notice, tasks between them
void addMethodologyRows();  // a general methodology with three levels of headings and its tasks, and its active copy on an audit
void addLibraryRows();     // the library: letters and agreements among the templates, a file, a program, an empty main group
void addMailRows();         // each user's mailbox: received mail, a draft, the outbox and sent mail
void addItemRows();         // item groups, two property items and a car, the flat's sale as a contract
void addInquiryGroupRows();  // the journal's inquiry groups
void addFolderRows();  // the document collection's root, a registered folder and a file area with a linked note
void addJournalRows(const std::string& systemIni);  // journal categories, the users' entries, two inquiries (one closed)
void addReportSetupRows(const std::string& systemIni);  // RAPP's stored setups (one locked) and its five columns
void addTaxReturnRows();  // the firm's use of RV-SELV, two customers' four taxpayers and last year's register

}  // namespace rvframe::demo
