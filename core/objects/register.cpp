/*
 * Fills two name-keyed registries for the name register: one of procedures to run, one of the form
 * and browse declarations behind some of them. The first lets code start a window or report by its
 * name alone, as the "Ny" action of SELECTOBJEKT2 does when it calls FRMOBJEKT1 by name. Reports
 * such as RAPOBJ_L1 and OBJKONV appear only in the first, since they build their layout while they
 * run.
 */
#include "core/objects/register.h"

#include "core/objects/bulk_links.h"
#include "core/objects/clipboard_list.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "core/objects/reports.h"
#include "core/objects/selection_reports.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvobjects {

void registerProcedures() {
    // Entries take no arguments and return nothing, so a caller passes its request and gets its
    // answer through globals: FRMOBJEKT1 leaves the new id in GLO.TMP_ID and "OK" in GLO.TMP_S2.
    const std::pair<const char*, void (*)()> procedures[] = {
        {"SELECTOBJEKT2", SELECTOBJEKT2},
        {"SEARCHWINOBJ", SEARCHWINOBJ},
        {"TBLOBJEKT", TBLOBJEKT},
        {"FRMOBJEKT1", FRMOBJEKT1},
        {"FRMOBJEKT", FRMOBJEKT},
        {"UPDOBJEKT", UPDOBJEKT},
        {"OBJ_OPPDATSRC", OBJ_OPPDATSRC},
        {"UPDOBJKOBL", UPDOBJKOBL},
        {"TBLROLLE", TBLROLLE},
        {"UPDROLLE", UPDROLLE},
        {"KONFLIKT_SOK_VIS", KONFLIKT_SOK_VIS},
        {"KONFLIKT_SOK_RAPP", KONFLIKT_SOK_RAPP},
        {"TBLOBJKAT", TBLOBJKAT},
        {"UPDATEOBJKAT", UPDATEOBJKAT},
        {"LEGGTIL_OBAKOBL", LEGGTIL_OBAKOBL},
        {"UPDATEOBJKLADD", UPDATEOBJKLADD},
        {"OBJKLADDWIN", OBJKLADDWIN},
        {"KOBLE_ALLE_OBJ", KOBLE_ALLE_OBJ},
        {"OBJKLADDDELETE", OBJKLADDDELETE},
        {"EKSPORTOBJWIN", EKSPORTOBJWIN},
        {"IMPORTOBJWIN", IMPORTOBJWIN},
        {"IMPOBJOUTLOOKWIN", IMPOBJOUTLOOKWIN},
        {"IMPOBJEXCELWIN", IMPOBJEXCELWIN},
        {"RAPOBJWIN", RAPOBJWIN},
        {"DANN_CLIPLISTEWIN", DANN_CLIPLISTEWIN},
        {"DANN_CLIPLISTE", DANN_CLIPLISTE},
        {"SELECT_UTVALG", SELECT_UTVALG},
        {"OBJKOBLWIN", OBJKOBLWIN},
        {"OBJKOBLPROC", OBJKOBLPROC},
        {"ENDREOBJWIN", ENDREOBJWIN},
        {"UTVLISTE1", UTVLISTE1},
        {"KUNRAP6A", KUNRAP6A},
        {"RAPOBJ_L1", RAPOBJ_L1},
        {"RAPOBJ_E1", RAPOBJ_E1},
        {"OBJKONV", OBJKONV},
        {"OBJKORT_RAPP", OBJKORT_RAPP},
    };
    // The array ends with this function, but the names are string literals and outlive it.
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);

    using rvforms::registerDeclaration;
    registerDeclaration("SELECTOBJEKT2", objectSelection);
    registerDeclaration("SEARCHWINOBJ", objectSearch);
    registerDeclaration("TBLOBJEKT", objectBrowse);
    // This is the form without its "Konfl&ikt" button, which FRMOBJEKT1 adds to its own copy at
    // each run.
    registerDeclaration("FRMOBJEKT1", quickObjectForm);
    registerDeclaration("FRMOBJEKT", cardObjectForm);
    registerDeclaration("UPDOBJEKT", objectForm);
    // UPDOBJEKT already names the form above, so its further declarations take a suffix; no
    // procedure is registered under these longer names.
    registerDeclaration("UPDOBJEKT journal", objectJournal);
    registerDeclaration("UPDOBJEKT documents", objectDocuments);
    registerDeclaration("UPDOBJEKT links", objectLinks);
    registerDeclaration("UPDOBJEKT categories", objectCategoryList);
    registerDeclaration("UPDOBJKOBL", objectLinkForm);
    registerDeclaration("TBLROLLE", roleList);
    registerDeclaration("UPDROLLE", roleForm);
    registerDeclaration("TBLOBJKAT", categoryBrowse);
    registerDeclaration("UPDATEOBJKAT", categoryForm);
    // Both lists carry a suffix here, so plain LEGGTIL_OBAKOBL names a procedure but no
    // declaration.
    registerDeclaration("LEGGTIL_OBAKOBL all", allCategories);
    registerDeclaration("LEGGTIL_OBAKOBL used", objectCategories);
    registerDeclaration("UPDATEOBJKLADD", draftForm);
    registerDeclaration("OBJKLADDWIN", draftList);
    registerDeclaration("SELECT_UTVALG", selectionChoice);
}

}  // namespace rvobjects
