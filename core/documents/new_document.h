#pragma once
// A new document from a template: FRMDOK's window ("Dokumentinformasjon nytt dokument.....") and
// what its "OK" does once the window's checks have passed.
//
// The context (customer, assignment, recipient source) is handed to the window as a copy with its
// start: FRMDOK by name takes the library-wide values GLO_DokKunde, GLO_Oppdrag, GLO.TMP_S2 and
// GLO.TMP_ID as it starts (a caller that waits for it sets them just before), and leaves in GLO.TMP_ID
// the counter of the document it made, 0 when it made none; a window that starts
// it on a thread of its own hands its context to startNewDocument, so that no other thread's
// hand-over can come between.
//
// "OK" makes the file before anything is registered: the half-year folder and a free name are
// found and the file reserved as a new file of the archive (naming.h); the template is merged (a
// template of a file type, through a temporary file onto the reservation) or copied into it (a
// handler's template); only then the DOKFIL record is added with the file's registration in one
// transaction, the document logged as opened by the user (SET_DOKOPEN), the clipboard text set,
// and the document opened (with the desktop's program, or in the handler's, which then edits a
// registered file). A template that cannot be read, a failed write or a failed add is told and
// leaves no file and no record; a process killed before the record's commit leaves a file that
// the next start removes.

#include <string>

#include "core/documents/merge_values.h"
#include "runtime/base/decimal.h"
#include "runtime/office/handlers.h"

namespace rvdocuments {

struct NewDocumentContext {
    long customer = 0;
    rv::Dec assignment;
    std::string recipientSource;  // "KU", "KO", "MO", "MA", "TK", "OB", "AO" or blank
    rv::Dec recipientId;
};

// The context of the library-wide values, taken as they are now (GLO.TMP_S2 and GLO.TMP_ID cleared).
NewDocumentContext handedContext();
// The context of a window that has no customer or assignment of its own (the employee form, the
// documents window): the firm's assignment for new documents (OPL.STD_OPPNR) and its customer,
// no recipient. False, after "Ugyldig <assignment> for nytt dokument angitt|i Systemopplysninger",
// when that assignment does not exist.
bool firmContext(NewDocumentContext& context);

void FRMDOK();  // by name: handedContext()
void FRMDOK(const NewDocumentContext& context);
// FRMDOK on a thread of its own with this context; the thread's number.
int startNewDocument(const NewDocumentContext& context);

// ---- what "OK" does -------------------------------------------------------------------------------

// The template chosen, with its handler record of the user's profile.
struct ChosenTemplate {
    std::string name, fileType, handlerCode;
    bool supplier = false;
    rv::office::Handler handler;  // when handlerCode is not blank
    std::string extension;        // the handler's file type (PRO.EXT)
};

// The new file's extension: the template's own when it begins with the three-character file type
// ("doc" and "brev.docx" give "docx"), else the file type.
std::string newFileExtension(const std::string& templateName, const std::string& fileType);

// The template file of a template of a file type: the office's (or the suppliers') template folder
// and the name.
std::string templateFile(const ChosenTemplate& t);

enum class Made { Nothing, Merged, InHandler };

// The clipboard text: the values ticked of the document's customer and assignment, its file and
// its recipient, each line ended by a carriage return alone.
struct ClipboardChoice {
    bool name = false, visiting = false, postal = false, postal2 = false, postalPlace = false, attention = false, phone = false,
         fax = false, email = false, assignment = false, assignmentAttention = false, file = false, recipient = false;
};
std::string clipboardText(const ClipboardChoice& c, const Recipient& recipient);

// Makes the document of the DOK buffer (its fields set by the window) from the template: Nothing
// after the user was told why, with no file and no record left. `window.shortName` is set; the
// clipboard text of `clipboard` replaces the clipboard's content when it is not empty.
Made makeDocument(const ChosenTemplate& t, DocumentWindowValues& window, const ClipboardChoice& clipboard);

// Records that the logged-in user opened the document now (DOKOPEN): today and the clock on the
// user's record for it, or a new record, in one short transaction, so that two stations of one
// user opening a document at once leave one record. Not told when it fails. GLO:TMP_ID is 0 after
// every call.
void SET_DOKOPEN(const rv::Dec& document);

}  // namespace rvdocuments
