#pragma once
// Document management: the registers of what documents are made and opened with. The document
// handlers (the outside programs that open templates and documents), the templates, and the
// archive codes with the templates allowed for each.
//
// The lists and forms take GlobalRequest and leave GlobalResponse as every register does
// (data/forms); they run on the caller's thread, and the frame starts TBLDOKBEH, TBLMALER and
// TBL_KAT by name, each on a thread of its own. All three registers are system data: adding,
// changing and deleting need the login's right to change system data (TILGSYST), checked before
// each form is called and again by the form itself.

#include <string>

#include "core/frame/session.h"

namespace rvforms {
struct BrowseDecl;
}

namespace rvdocuments {

inline constexpr const char* kNoSystemRight = "Du har ikke tilgang til å endre systemopplysninger";
inline constexpr const char* kNoFixedRight = "Du har ikke tilgang til å endre faste opplysninger";

using rvframe::mayChangeSystem;  // the login's right to change system data

// "Dokumentbehandlere" (PROGFIL by code), the form of one handler with its templates and its
// documents, and the selection of a handler (the code to start from in PRO:PROG).
void TBLDOKBEH();
void UPDDOKBEH();
void SELECTPROGFIL();

// "Maler" (MALFIL), with "Vis mal", "Kopier", the merge fields and the supplier import, and the
// form of one template.
void TBLMALER();
void UBPMAL();

// The archive codes (Kategori) titled with the office's term, the form of one code with its
// allowed templates and its documents, the selection of a code, and the form that removes a
// template's link to a code (MalKatCr).
void TBL_KAT();
void UPDKAT();
void SELECTKATEGORI();
void UPDMALKATCR();

// The document information form (DOKFIL): a document's entry changed, shown or deleted, or a new
// one registered, filing a handed-over file (GLO.TMP_S10 "HentFilX" moves it, "HentFilC" copies it;
// GLO.BinFil1Navn names it) into the archive as it is saved.
void UPDDOK();

// The keyword form of customers, assignments and documents (STIKKORD): a new keyword takes the
// new-keyword presets (GLO_NyKunde, GLO_NyOppdrag, GLO_NyDokTeller); keywords are added and
// deleted, never changed (message 20). The keyword is required, stored in capitals and must be one
// of the register's: another opens TBLSTIKART to choose, and cancelling it saves nothing.
void UPD_STI();
// "Stikkord": the keyword register (Stikart) with its "Søk:" entry; with GlobalRequest 4 a
// selection ("&Velg", a double click) that answers 1 only with a keyword chosen. Its form: a keyword
// required and stored in capitals, no keyword twice (message 24), a rename carried into every line
// that holds it (STIKKORD, STICV), a delete refused while a line holds it.
void TBLSTIKART();
void UPDSTIKART();

// "Inngående dokumenter": one day's incoming documents (code "I"), the latest first, a day at a time,
// with the person option; the list keeps its own day and hands it to the form of a new document.
// Its "Import dokument" starts DOKKLADDWIN on a thread of its own.
void TBL_INNGDOK();
// The form of one incoming document: a new one takes the code "I", the day of the DOK:DATO the
// caller primed (today without one) and the user as registrar; the number of the assignment's
// series is drawn with the write, a file taken into the archive before it. Deletes are refused
// (message 21).
void UPD_INNGDOK();
// Where a test fails the incoming document's add, after the number was drawn and the record added
// inside the save's transaction.
inline constexpr const char* kIncomingAddedFault = "documents.incoming.added";

// "Dokumenter": the documents the user opened last ("Sist åpnet") and the document register
// ("Alle"), with the buttons that open, print, mail and make documents and register time on them.
// It posts 1031 to the frame as it starts and 1032 as it closes.
void TBLDOK();

// What decides the "Alle" list: the order ("F" by deadline, "D" by document date) and whose
// documents ("E" the user's own, "A" everyone's, "F" those of the person chosen). By deadline with
// "E" or "F" a document is listed only when its assignment's responsible is that person too (a
// document without an assignment is not). The list's declaration reads the thread's choice at
// every refresh; the window sets it, a program that runs the list alone may.
struct DocumentListChoice {
    std::string VisDok = "F", FILTERVALG = "E";
    long ResultatAnsatt = 0;
    long person() const;  // the person "E" or "F" lists (0 with "A")
    int order() const;    // the list's order (from 1) for the choice
};
DocumentListChoice& documentListChoice();  // this thread's

// The two lists' declarations: "Alle" over DOKFIL in the six states of the choice, "Sist åpnet"
// over the user's DOKOPEN records, the latest first.
const rvforms::BrowseDecl& documentListBrowse();
const rvforms::BrowseDecl& recentDocumentsBrowse();

// "Erfaringsarkiv": the experience archive's criteria (core/documents/archive_search.h), reset at
// each opening but for the three responsible persons (kept from the last opening; at access level
// 1 the user, the options locked on "Alle"); the office's settings hide trade, type, category and
// free fields. Each "Start søk" searches into this window's own results and opens its result list
// by name (ERFA_OPPDRAG2, ERFA_DOKUMENT2). A typed value not in its list sends the focus back.
void TBLOPPDRAG_ERFA();

// "Bibliotek": the office's library (EGNHGRP, EGNGRP, EGNE) as a tree read level by level, the
// same reading as the library picker's (core/lookups/library_levels.h); "&Vis" opens the selected
// entry by its kind: "P" the program with the parameter as its one argument (none when blank), "D"
// the document in the handler of the user's profile, "F" the file through RV_OPENFILE (GLO:RetVal
// its result), "M" the template in its handler's program (from the handler's template folder) or,
// with a file type, in the program programs.ini names for the type (the desktop's without one) from
// the office's or the supplier's template folder. Programs get an argument list, never a shell, and
// are not waited for. A handler that the user's profile lacks is told and nothing is started. It
// posts 1041 to the frame as it starts and 1042 as it ends.
void BIBLIOTEKW();
// "Innhold bibliotek": the main groups above the groups of the selected one, beside them the entries
// of the selected group, each list with its form; only with the right to change fixed data (asked
// as the window opens and before each form). A new group or entry while the list above it is empty
// is refused.
void TBL_BIBLIOTEK();
void UPD_EGH();
void UPD_EGP();
// The entry form: the kind ("Dok.beh." offered only with the office's special document handler),
// the rows of the kind, the pickers of a template, a program, a file and a handler, and the checks
// of OK in their order ("Ugyldig mal!" for a name no template has in exactly that spelling); a file
// or a template entry keeps no program or handler.
void UPD_EGN();

}  // namespace rvdocuments
