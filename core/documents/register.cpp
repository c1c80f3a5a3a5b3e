/*
 * Makes the document registers' windows, and the declarations behind their lists and forms, known
 * by name to the rest of the program. registerProcedures fills two separate sets, one of
 * procedures to run and one of declarations, and a window with lists or a form usually has an
 * entry in both under the same name. It has to run before anything looks one of these names up.
 */
#include "core/documents/register.h"

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/documents/new_document.h"
#include "core/documents/notice.h"
#include "data/forms/declarations.h"
#include "rvdb/dictionary.h"
#include "runtime/base/procedures.h"

namespace rvdocuments {

// The strings are what callers look up, so a C++ function can be renamed freely while its string
// has to stay the same.
void registerProcedures() {
    rv::registerProcedure("TBLDOKBEH", TBLDOKBEH);
    rv::registerProcedure("UPDDOKBEH", UPDDOKBEH);
    rv::registerProcedure("SELECTPROGFIL", SELECTPROGFIL);
    rv::registerProcedure("TBLMALER", TBLMALER);
    rv::registerProcedure("UBPMAL", UBPMAL);
    rv::registerProcedure("TBL_KAT", TBL_KAT);
    rv::registerProcedure("UPDKAT", UPDKAT);
    rv::registerProcedure("SELECTKATEGORI", SELECTKATEGORI);
    rv::registerProcedure("UPDMALKATCR", UPDMALKATCR);
    rv::registerProcedure("UPD_STI", UPD_STI);
    rv::registerProcedure("UPDDOK", UPDDOK);
    // The lambda calls FRMDOK without arguments and drops any result, giving the plain form that
    // is registered here.
    rv::registerProcedure("FRMDOK", [] { FRMDOK(); });
    rv::registerProcedure("SENDMESBOX", SENDMESBOX);
    rv::registerProcedure("TBLDOK", TBLDOK);
    rv::registerProcedure("TBL_INNGDOK", TBL_INNGDOK);
    rv::registerProcedure("UPD_INNGDOK", UPD_INNGDOK);
    // The document of the DOKFIL buffer (the row of the caller's list).
    rv::registerProcedure("SET_DOKOPEN", [] { SET_DOKOPEN(rvdb::DOK.TELLER); });
    rv::registerProcedure("TBLSTIKART", TBLSTIKART);
    rv::registerProcedure("UPDSTIKART", UPDSTIKART);

    using rvforms::registerDeclaration;
    registerDeclaration("TBLDOKBEH", handlerBrowse);
    registerDeclaration("SELECTPROGFIL", handlerSelection);
    registerDeclaration("UPDDOKBEH", handlerForm);
    // A second word names a further list of the same window, so this one stands beside the form
    // "UPDDOKBEH" without replacing it.
    registerDeclaration("UPDDOKBEH templates", handlerTemplates);
    registerDeclaration("UPDDOKBEH documents", handlerDocuments);
    // This is the bare declaration: the buttons and events that TBLMALER adds, like the checks
    // UBPMAL adds to templateForm, go on their own copies and are not found through these names.
    registerDeclaration("TBLMALER", templateBrowse);
    registerDeclaration("UBPMAL", templateForm);
    registerDeclaration("TBL_KAT", archiveCodeBrowse);
    registerDeclaration("SELECTKATEGORI", archiveCodeSelection);
    registerDeclaration("UPDKAT", archiveCodeForm);
    registerDeclaration("UPDKAT templates", allTemplates);
    registerDeclaration("UPDKAT links", linkedTemplates);
    registerDeclaration("UPDKAT documents", archiveDocuments);
    registerDeclaration("UPDMALKATCR", templateLinkForm);
    registerDeclaration("UPD_STI", keywordForm);
    registerDeclaration("UPDDOK", documentForm);
    registerDeclaration("UPDDOK keywords", documentKeywords);
    registerDeclaration("TBLDOK", documentListBrowse);
    registerDeclaration("TBLDOK recent", recentDocumentsBrowse);
    registerDeclaration("TBL_INNGDOK", incomingBrowse);
    registerDeclaration("UPD_INNGDOK", incomingForm);
    registerDeclaration("TBLSTIKART", keywordRegisterBrowse);
    registerDeclaration("UPDSTIKART", keywordRegisterForm);
    // The experience archive's criteria window, started by the frame.
    rv::registerProcedure("TBLOPPDRAG_ERFA", TBLOPPDRAG_ERFA);
    // The library window and its upkeep, started by the frame.
    rv::registerProcedure("BIBLIOTEKW", BIBLIOTEKW);
    rv::registerProcedure("TBL_BIBLIOTEK", TBL_BIBLIOTEK);
    rv::registerProcedure("UPD_EGH", UPD_EGH);
    rv::registerProcedure("UPD_EGP", UPD_EGP);
    rv::registerProcedure("UPD_EGN", UPD_EGN);
    // The library's three levels share one window: the plain name is its main groups, the two
    // longer names its groups and entries. Each level has its own form below, UPD_EGH, UPD_EGP and
    // UPD_EGN.
    registerDeclaration("TBL_BIBLIOTEK", libraryMainGroups);
    registerDeclaration("TBL_BIBLIOTEK groups", libraryGroups);
    registerDeclaration("TBL_BIBLIOTEK entries", libraryEntries);
    registerDeclaration("UPD_EGH", libraryMainGroupForm);
    registerDeclaration("UPD_EGP", libraryGroupForm);
    registerDeclaration("UPD_EGN", libraryEntryForm);
}

}  // namespace rvdocuments
