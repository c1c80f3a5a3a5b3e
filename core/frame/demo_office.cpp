/*
 * Fills an empty working folder with an office that can be logged into. makeDemoOffice writes the
 * firm record, then the users with their login records and passwords, then the system INI, and
 * last the rows of each register and the counters. The smaller functions each open their table,
 * write one record and close it again, so they can also be called on their own.
 */
#include "core/frame/demo_office.h"

#include "core/frame/demo/rows.h"
#include "core/frame/passwords.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe {

using namespace rvdb;
using demo::openCreating;

// Works on the one record with number "1" and can be called again: an existing record keeps the
// fields not set here and is put back, otherwise a new one is added.
void writeFirmRecord(const std::string& firmName) {
    openCreating(Opplysn);
    Opplysn.clearRecord();
    OPL.NR = "1";
    const bool exists = Opplysn.get(OPL.Nr_Key) == 0;
    // A failed lookup may leave anything in the buffer, so it is cleared and the key set again
    // before the new record is filled.
    if (!exists) {
        Opplysn.clearRecord();
        OPL.NR = "1";
    }
    OPL.FIRMA = firmName;
    OPL.BEKUNDE = "&Kunder";
    OPL.BEOPPDRAG = "&Oppdrag";
    OPL.BEARKIV = "Arkivkoder";
    OPL.REGNSYST = "EasyRegn";
    exists ? Opplysn.put() : Opplysn.add();
    Opplysn.close();
}

void addEmployee(long number, const std::string& name, bool active) {
    openCreating(ANSKART);
    ANSKART.clearRecord();
    ANS.ANSATTNR = number;
    ANS.ANSATTNAVN = name;
    ANS.ANSAKTIV = active ? "A" : "P";
    ANSKART.add();
    ANSKART.close();
}

void addLoginRecord(long number, const std::string& level1, const std::string& level2, int fixedRight, int systemRight) {
    openCreating(CCFFG);
    CCFFG.clearRecord();
    CCF.ANSATTNR = number;
    CCF.NIVA1 = level1;
    CCF.NIVA2 = level2;
    CCF.TILG_FASTE = fixedRight;
    CCF.TILG_SYST = systemRight;
    CCFFG.add();
    CCFFG.close();
}

const std::vector<DemoUser>& demoUsers() {
    // Static, so the reference handed out stays valid for the whole run.
    static const std::vector<DemoUser> users{{12, "Kari Nordmann", "kari12", 2}, {20, "Ola Hansen", "ola20", 1}};
    return users;
}

bool makeDemoOffice() {
    const std::string ini = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    // The INI marks a folder that already holds an office: nothing there is touched and the caller
    // gets false.
    if (rv::fileExists(ini)) return false;
    // The list is shared, so it is emptied here and afterwards holds only what this run met.
    demo::faults().clear();
    writeFirmRecord("Demokontoret AS");
    openCreating(CCFPASS);
    for (const DemoUser& u : demoUsers()) {
        addEmployee(u.number, u.name);
        // The record starts with both password fields empty; the password follows through
        // setPassword. Both rights go with the level: Kari at level 2 gets 1 and 1, Ola at level 1
        // gets 0 and 0.
        addLoginRecord(u.number, "", "", u.level == 2 ? 1 : 0, u.level == 2 ? 1 : 0);
        setPassword(u.number, u.level, u.password);
    }
    CCFPASS.close();
    rv::putIni("Default", "UseSQL", "0", ini);
    rv::putIni("OBJ", "Use_OBJ", "1", ini);
    rv::putIni("Default", "KUNKnapp", "1", ini);
    rv::putIni("KUN", "Bransje", "1", ini);  // the menu items of the trades and the customer types
    rv::putIni("KUN", "Type", "1", ini);
    // The registers' rows, each register's in a file of its own (core/frame/demo/).
    demo::addEmployeeRows();
    demo::addStaffRows();
    demo::addNumberingRows();
    demo::addCodeTableRows();
    demo::addAssignmentRows();
    demo::addCustomerRows();
    demo::addAuxiliaryRows();
    demo::addObjectRows();
    demo::addDocumentRows();
    demo::addBudgetRows();
    demo::addOnAccountRows();
    demo::addTimeBankRows(ini);
    demo::addInvoicingRows();
    demo::addTaskCodeRows();
    demo::addTaskRows();
    demo::addMethodologyRows();
    demo::addDraftRows(ini);
    demo::addTodoRows();
    demo::addLibraryRows();
    demo::addMailRows();
    demo::addItemRows();
    demo::addInquiryGroupRows();
    demo::addJournalRows(ini);
    demo::addFolderRows();
    demo::addReportSetupRows(ini);
    demo::addTaxReturnRows();
    // Must stay last: rows added after it could hold numbers that the counters have not taken in.
    demo::setCounters();
    return true;
}

}  // namespace rvframe
