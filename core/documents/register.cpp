#include "core/documents/register.h"

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "data/forms/declarations.h"
#include "rvdb/dictionary.h"
#include "runtime/base/procedures.h"

namespace rvdocuments {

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

    using rvforms::registerDeclaration;
    registerDeclaration("TBLDOKBEH", handlerBrowse);
    registerDeclaration("SELECTPROGFIL", handlerSelection);
    registerDeclaration("UPDDOKBEH", handlerForm);
    registerDeclaration("UPDDOKBEH templates", handlerTemplates);
    registerDeclaration("UPDDOKBEH documents", handlerDocuments);
    registerDeclaration("TBLMALER", templateBrowse);
    registerDeclaration("UBPMAL", templateForm);
    registerDeclaration("TBL_KAT", archiveCodeBrowse);
    registerDeclaration("SELECTKATEGORI", archiveCodeSelection);
    registerDeclaration("UPDKAT", archiveCodeForm);
    registerDeclaration("UPDKAT templates", allTemplates);
    registerDeclaration("UPDKAT links", linkedTemplates);
    registerDeclaration("UPDKAT documents", archiveDocuments);
    registerDeclaration("UPDMALKATCR", templateLinkForm);
}

}  // namespace rvdocuments
