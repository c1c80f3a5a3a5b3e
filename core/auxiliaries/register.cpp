/*
 * Fills two name-keyed registries: one maps a procedure's name to the function that runs it, the
 * other maps a name to the function that yields its browse or form declaration. The procedures go
 * in first from a local table, then the declarations one call at a time. Both sides use the same
 * spelling of a procedure's name, so a renamed procedure needs its string changed in both places.
 */
#include "core/auxiliaries/register.h"

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvauxiliaries {

void registerProcedures() {
    // The element type admits only functions without parameters or result, so input reaches a
    // procedure through globals; FRMDOKTIM, for instance, reads GlobalRequest and the GLO.TMP_
    // fields. The cast on KOPIEROPPWIN names the parameterless signature explicitly. The compiler
    // checks the functions but not the strings, so a misspelt name still builds and is then
    // registered under the wrong key.
    const std::pair<const char*, void (*)()> procedures[] = {
        {"SELECT_VARE", SELECT_VARE}, {"UPDVARE", UPDVARE}, {"TBLOPPSTAT", TBLOPPSTAT},   {"UPDOPPSTAT", UPDOPPSTAT},
        {"TBLOPPTYPE", TBLOPPTYPE},   {"UPDOPPTYPE", UPDOPPTYPE},   {"TBLDISTRIKT", TBLDISTRIKT},
        {"UPDDISTRIKT", UPDDISTRIKT}, {"TBLOPPKAT", TBLOPPKAT},     {"UPDOPPKAT", UPDOPPKAT},
        {"TBLKAKU", TBLKAKU},         {"UPDKAKU", UPDKAKU},         {"VELG_KAKU", VELG_KAKU},
        {"UPD_KKX", UPD_KKX},         {"TBL_KUNTILG", TBL_KUNTILG}, {"OPD_KUNTILG", OPD_KUNTILG},
        {"TBL_OPDTILG", TBL_OPDTILG}, {"OPD_TILG", OPD_TILG},       {"TBLARKTYPE", TBLARKTYPE},
        {"UPDARKTYPE", UPDARKTYPE},   {"TBLLOKASJON", TBLLOKASJON}, {"UPDLOKASJON", UPDLOKASJON},
        {"UPDARKIVOBJEKT", UPDARKIVOBJEKT}, {"FRMKUNDE", FRMKUNDE}, {"WPU_WIN", WPU_WIN}, {"FRMOPPDRAG", FRMOPPDRAG}, {"FRMDOKTIM", FRMDOKTIM},
        {"KOPIEROPPWIN", static_cast<void (*)()>(KOPIEROPPWIN)}, {"ENDREOPPWIN", ENDREOPPWIN},
        {"HENT_BUDSJETT", HENT_BUDSJETT}, {"IMPORTKUNWIN", IMPORTKUNWIN}, {"IMP_STD_KUN", IMP_STD_KUN},
        {"OPP_RAPWIN", OPP_RAPWIN},   {"OPP_RAP", OPP_RAP}, {"RAPTIMEOPPDRAGWIN", RAPTIMEOPPDRAGWIN},
        {"RAPTIMEOPPDRAG", RAPTIMEOPPDRAG}, {"OPPDRAGKORT_RAPP", OPPDRAGKORT_RAPP},
        {"TBLOPPDRAG_OBJEKT", TBLOPPDRAG_OBJEKT}, {"TBL_OKO_KONTO", TBL_OKO_KONTO}, {"UPD_OKO_KONTO", UPD_OKO_KONTO},
        {"UPD_OKO_TRANS", UPD_OKO_TRANS}, {"TBL_OKO_OPPDRAG", TBL_OKO_OPPDRAG}, {"OKO_OVERSIKT", OKO_OVERSIKT},
        {"OKO_BEVEGELSER", OKO_BEVEGELSER}, {"TBL_HIS_OVERSIKT", TBL_HIS_OVERSIKT}, {"KUNPMPBROWSE", KUNPMPBROWSE},
        {"OPPPMPBROWSE", OPPPMPBROWSE},
    };
    // The array ends with this call, but the names are string literals and live as long as the
    // program.
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);

    using rvforms::registerDeclaration;
    // Not every procedure above has a declaration: WPU_WIN, OPP_RAP and KUNPMPBROWSE, among
    // others, are registered as procedures only.
    registerDeclaration("SELECT_VARE", textLineSelection);
    registerDeclaration("UPDVARE", textLineForm);
    registerDeclaration("TBLOPPDRAG_OBJEKT", objectAssignmentList);
    registerDeclaration("TBLOPPSTAT", assignmentStatusList);
    registerDeclaration("UPDOPPSTAT", assignmentStatusForm);
    registerDeclaration("TBLOPPTYPE", assignmentTypeList);
    registerDeclaration("UPDOPPTYPE", assignmentTypeForm);
    registerDeclaration("TBLDISTRIKT", districtList);
    registerDeclaration("UPDDISTRIKT", districtForm);
    registerDeclaration("TBLOPPKAT", assignmentCategoryList);
    registerDeclaration("UPDOPPKAT", assignmentCategoryForm);
    registerDeclaration("TBLKAKU", categoryList);
    registerDeclaration("UPDKAKU", categoryForm);
    registerDeclaration("VELG_KAKU", categorySelection);
    registerDeclaration("UPD_KKX", categoryLinkForm);
    registerDeclaration("TBL_KUNTILG", customerAccessList);
    registerDeclaration("OPD_KUNTILG", customerAccessForm);
    registerDeclaration("TBL_OPDTILG", assignmentAccessList);
    registerDeclaration("OPD_TILG", assignmentAccessForm);
    registerDeclaration("TBLARKTYPE", archiveTypeList);
    registerDeclaration("UPDARKTYPE", archiveTypeForm);
    registerDeclaration("TBLLOKASJON", locationList);
    // A key with a suffix after the name is a second declaration beside the procedure's own; no
    // procedure is registered under it.
    registerDeclaration("UPDLOKASJON objects", locationObjects);
    registerDeclaration("UPDLOKASJON", locationForm);
    registerDeclaration("UPDARKIVOBJEKT", archiveObjectForm);
    registerDeclaration("FRMKUNDE", quickCustomerForm);
    registerDeclaration("FRMOPPDRAG", quickAssignmentForm);
    // The function itself is passed, not its result. sourceTimeForm builds its static declaration
    // on the first call, and FRMDOKTIM adds the handlers to a copy, so this one carries none.
    registerDeclaration("FRMDOKTIM", sourceTimeForm);
    registerDeclaration("TBL_OKO_KONTO", accountTypeList);
    registerDeclaration("UPD_OKO_KONTO", accountTypeForm);
    registerDeclaration("UPD_OKO_TRANS", ledgerEntryForm);
    registerDeclaration("TBL_OKO_OPPDRAG", economySummaryList);
    // Suffixed like the objects of UPDLOKASJON: the transactions are a second list beside the
    // summary.
    registerDeclaration("TBL_OKO_OPPDRAG transactions", economyTransactionList);
    registerDeclaration("TBL_HIS_OVERSIKT", invoiceHistoryLines);
}

}  // namespace rvauxiliaries
