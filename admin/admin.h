#pragma once
// ADMIN, the administration program: the users' logins, rights and settings, the companies'
// settings and numbering counters, the SQL Server settings, and (by name, from its menu) the repair
// and bulk jobs. One thread: every window runs on the frame's and the frame waits for it.
//
// Only an employee logged in at level 2 with the right to change system settings (CCF.TILG_SYST 1)
// may use it: the program changes every password, right and counter.

#include <functional>
#include <string>
#include <string_view>

#include "rvdb/dictionary.h"

namespace rvadmin {

// The program-wide values, set by the start and by Get_Opplysn.
struct Values {
    std::string language = "NOR";  // [Default] Language
    std::string companyFile;       // full path of the company register (CCNNG), "" none
    rvdb::Opplysn_Record firm{};   // the firm record as Get_Opplysn read it last
    std::string customerTerm, assignmentTerm;
    long handOver = 0;  // employee list -> user form: the employee; company list -> user form: the company
};
Values& values();

// The text an employee who may not use the program is told before it ends.
inline constexpr std::string_view kNoAccessText = " Du har ikke tilgang til administrasjonsprogrammet.| Programmet avsluttes.";

// The start on the program's procedure thread: the data-access layer, the login (refused: told,
// halt 1), the language and the company register, then Main.
void startProgram();
// The company register's full path from [Default] CCN_File, "" when it names no existing register.
std::string companyRegisterFile();

// The procedures of the frame.
void Main();
void Om();
void Get_Opplysn();
void SQLWin();
// The users.
void TBLAnsatte();
void UPDPass();
void SelectCCN();
// The companies and their counters.
void CCNWin();
void UPDSysCount();
void FRMCCT_CCN(long company);
// The company text of CCNWin for the company in CCN (its settings row read by the call).
std::string companyText();
// The countries from a spreadsheet.
void ImpLANExcelWin();

// The procedures by name, for the menu and the tests.
void registerProcedures();

// For tests: a failure at a named write of the user form's save ("TIME", "BUD", "TRU", "CCFPASS",
// "INI" the INI keys): the hook answers an error code (0 none). nullptr: none.
void setUserSaveFault(std::function<int(std::string_view step)> fault);

}  // namespace rvadmin
