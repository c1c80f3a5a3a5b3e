#include "core/templates/register.h"

#include "core/templates/selection_criteria.h"
#include "core/templates/templates.h"
#include "data/forms/declarations.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"

namespace rvtemplates {

// The clipboard name list is the name register's; the document open history is called by name
// from the document list, the copy of a document from the assignment's documents tab, the merge
// fields and the copy of a template from the templates' list.
void registerProcedures() {
    // The bulk adds to a selection, started by name from the selection editor.
    rv::registerProcedure("UTVALG_KRITERIER", UTVALG_KRITERIER);
    rv::registerProcedure("LEGGTILUTVLINJE", LEGGTILUTVLINJE);
    rv::registerProcedure("LEGGTILUTVLINJE_OBJ", LEGGTILUTVLINJE_OBJ);
    rv::registerProcedure("DOKHIST", DOKHIST);
    rv::registerProcedure("KOPIERDOK_WIN", KOPIERDOK_WIN);
    rv::registerProcedure("SELECT_MALKOMM", SELECT_MALKOMM);
    rv::registerProcedure("KOPIERMALWIN", KOPIERMALWIN);
    rvforms::registerDeclaration("DOKHIST", openHistoryBrowse);
    rvforms::registerDeclaration("SELECT_MALKOMM", mergeFieldsBrowse);
    // The merge registers, started by the frame.
    rv::registerProcedure("TBL_MFKOMM", TBL_MFKOMM);
    rv::registerProcedure("UPD_MFKOMM", UPD_MFKOMM);
    rv::registerProcedure("TBL_MFELT", TBL_MFELT);
    rv::registerProcedure("UPD_MFELT", UPD_MFELT);
    rvforms::registerDeclaration("TBL_MFKOMM", mergeCommandBrowse);
    rvforms::registerDeclaration("UPD_MFKOMM", mergeCommandForm);
    rvforms::registerDeclaration("TBL_MFELT", mergeFieldBrowse);
    rvforms::registerDeclaration("UPD_MFELT", mergeFieldForm);
    // The document drafts, started by the frame and by the incoming documents' list; the wizard by
    // the draft list.
    rv::registerProcedure("DOKKLADDWIN", DOKKLADDWIN);
    rv::registerProcedure("UPDATEDOKKLADD", UPDATEDOKKLADD);
    rv::registerProcedure("HENTDOKKLADD", HENTDOKKLADD);
    rvforms::registerDeclaration("DOKKLADDWIN", draftListBrowse);
    rvforms::registerDeclaration("UPDATEDOKKLADD", draftForm);
    // The selections, started by the frame; the editor and the line form by the list.
    rv::registerProcedure("TBL_UTVALGSHODE", TBL_UTVALGSHODE);
    rv::registerProcedure("FRMUTVALG", FRMUTVALG);
    rv::registerProcedure("UPDATEUTVLINJE", UPDATEUTVLINJE);
    rvforms::registerDeclaration("TBL_UTVALGSHODE", selectionBrowse);
    rvforms::registerDeclaration("FRMUTVALG", selectionForm);
    rvforms::registerDeclaration("FRMUTVALG customers", selectionCustomers);
    rvforms::registerDeclaration("FRMUTVALG objects", selectionObjects);
    rvforms::registerDeclaration("UPDATEUTVLINJE", selectionLineForm);
    // The outputs of a saved selection, started and called by name from the register.
    rv::registerProcedure("UTV_FLETTW", UTV_FLETTW);
    rv::registerProcedure("UTVALG_CLIPBOARDW", UTVALG_CLIPBOARDW);
    rv::registerProcedure("UTVALG_CLIPBOARDMAIL", UTVALG_CLIPBOARDMAIL);
    // The quick selection of an assignment's parties, started by the assignment lists.
    rv::registerProcedure("H_UTVALG_OPPDRAGW", H_UTVALG_OPPDRAGW);
    // The hand-over of a document to the legal library program, by name (no button calls it yet).
    rv::registerProcedure("DOK_TIL_ERFA", DOK_TIL_ERFA);
    // The experience archive's result lists, called by name from its criteria window.
    rv::registerProcedure("ERFA_OPPDRAG2", ERFA_OPPDRAG2);
    rv::registerProcedure("ERFA_DOKUMENT2", ERFA_DOKUMENT2);
    rvforms::registerDeclaration("ERFA_OPPDRAG2", archiveAssignmentsBrowse);
    rvforms::registerDeclaration("ERFA_DOKUMENT2", archiveDocumentsBrowse);
    // The fetch of files into an assignment's folder, called by name from the assignment form's
    // files tab with the folder in GLO:TMP_CS255; the mass change of documents, by the frame.
    rv::registerProcedure("HENTFILESWIN", [] {
        const std::string folder = rvdb::GLO.TMP_CS255.str();
        rvdb::GLO.TMP_CS255 = "";
        HENTFILESWIN(folder);
    });
    rv::registerProcedure("ENDREDOKWIN", ENDREDOKWIN);
}

}  // namespace rvtemplates
