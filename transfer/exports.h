#pragma once
// RVTM's exports of the office's registers: the customers (and for Completo the assignments and
// counterparties) as the text files of the outside accounting systems (ExportKunWin), and the
// customers, assignments or transactions as a workbook (ExportOppWin, ExportTraWin and the
// customer window's "Excel").
//
// A text export is one run of the export unit (runtime/storage/exportunit.h): every process reads
// its records in its progress window and builds its lines in memory; only after the last one is
// the file written, whole. "Avbryt" in any process, or a line that cannot be written (a number
// wider than its positions), leaves the file as it was. An existing file is appended to, replaced
// or left alone as the user answers.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/lineformat.h"

namespace rv::ui {
class Sheet;
}

namespace rvtm {

// The highest customer number a customer field holds: the customer window's range ends there
// unless the user narrows it, so that it takes every customer.
inline constexpr int32_t kLastCustomer = std::numeric_limits<int32_t>::max();

// The export windows' values, shared by the program's one export.
struct ExportValues {
    rv::Long EXPKUNFROM = 1, EXPKUNTO = kLastCustomer;
    rv::Dec EXPOPPFROM{1}, EXPOPPTO{9999999999};
    rv::Long EXPDATEFROM, EXPDATETO;
    std::string EXPTRAUTLEGG = "T";  // "T" hours and the other kinds, "U" expenses only
    rv::Byte FILFORMAT = 1;          // 1 "Tekstfil", 2 "Excel"
    std::string EKSPTYPE = "Standard";
    std::string FILNAVN;             // the text file, the whole path
    rv::Byte XLTITLEROW = 0;         // 1: a header row
    rv::Long XLMAXROWS = 100;        // the highest sheet row, the header counted; 0 no limit
};
inline ExportValues EXPORT;

// ---- the text files (ExportKunWin)

void ExportKunWin();
// The processes, each into the current text run (nothing without one).
void EkspStdKUN();
void EkspEasyKUN();
void EkspComKUN();
void EkspComOPP();
void EkspComMOT();

// The layouts of the lines, as data of the line engine.
const rv::storage::LineLayout& standardCustomerLayout();
const rv::storage::LineLayout& easyCustomerLayout();
const rv::storage::LineLayout& completoCustomerLayout();
const rv::storage::LineLayout& completoAssignmentLayout();
const rv::storage::LineLayout& completoCounterpartyLayout();
const rv::storage::LineLayout& completoLawyerLayout();

// The text export of EXPORT.EKSPTYPE into EXPORT.FILNAVN with the processes of its format,
// without the window: what the run came to. `mode` answers the question for an existing file
// (Ask: the question is put).
enum class ExistingFile { Ask, Append, Replace };
struct TextExport {
    rv::storage::ExportRun::Outcome outcome = rv::storage::ExportRun::Nothing;
    size_t lines = 0;
    size_t outside = 0;  // ordinary customers the window's range left out (told when any)
    std::string told;    // what the user was told ("" nothing)
};
TextExport runTextExport(ExistingFile mode = ExistingFile::Ask);

// ---- the workbooks

// The tab "Excel" of the export windows: the header row and the row limit.
void excelOptions(rv::ui::Sheet& sheet);

void ExportOppWin();
void ExportTraWin();
// Fills a new workbook with the records of `kind` ("KUN", "OPP", "TRA"; another: no rows), saves
// it as Eksport_<kind>_<stamp>.xlsx in the user's temporary folder and opens it.
void ExportExcelWin(const std::string& kind);

// What the last ExportExcelWin wrote: its file, the rows written (the header
// included) and why it stopped.
struct WorkbookExport {
    std::string file;
    long rows = 0;
    long records = 0;
    std::string told;  // the closing message
};
const WorkbookExport& lastWorkbookExport();

}  // namespace rvtm
