#pragma once
// The windows of templates, selections and their lists that other registers call by name
// (namespace rvtemplates); the clipboard name list lives with the name register (core/objects).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvtemplates {

// "Dokument oversikt": who has opened the document whose counter is in GLO:TMP_ID (taken and
// cleared at once), the latest opening first, each with the person's name (blank for a person no
// longer in the staff register). It only shows; it is closed by its close box.
void DOKHIST();
// Its list, registered by name with the procedure.
const rvforms::BrowseDecl& openHistoryBrowse();

// The criteria of the bulk adds to the selection GLO:Utvalgshodenr (taken as it opens): the page
// of customer criteria and, with the name register in use, the page of object criteria with the
// chosen categories (only the customers' page when GLO:TMP_S2 is "K", only the objects' when it is
// "O"; TMP_S2 taken and blanked), each with "Legg til" running its walk (LEGGTILUTVLINJE, LEGGTILUTVLINJE_OBJ,
// core/templates/selection_criteria.h). The criteria are reset at every opening, the categories
// emptied at the close.
void UTVALG_KRITERIER();

// "Kopier dokument": a copy of the document whose counter is in GLO:TMP_ID (taken and cleared at
// once) for the customer and assignment chosen, a new record and, when the source has a file, a
// copy of it under a new name in the archive's half-year folder (reserved, never over a file).
// OK refuses an assignment that is not the customer's; a failed copy or add leaves neither file
// nor record.
void KOPIERDOK_WIN();

// "Velg felt": a merge command and a field of the merge-field catalogue (Mfelt) chosen, the field's
// code as the command writes it shown and copied to the clipboard by "&Kopier felt"; the window stays
// open for the next. With the select request (GlobalRequest 4) "&Velg" ends it with the field in the
// Mfelt buffer and GlobalResponse 1; otherwise "&Velg" is hidden and the response is 2. TBLMALER
// starts it by name on a thread of its own.
void SELECT_MALKOMM();
// Its field list, registered by name with the procedure.
const rvforms::BrowseDecl& mergeFieldsBrowse();
// "Kopier mal": a new template from the one whose file name is in GLO:TMP_CS255 (taken and emptied
// at once), proposed as "Ny" and its name, "Ny " and its description and its order, with its
// handler, file type, archive code and template type; the new row is the office's own (MAL:EKSTERN
// blank). Its file is copied from the template's folder (the office's or the suppliers' for a file
// type, the handler's template path for the user's profile) into the office's or the handler's,
// never over a file; a name that is not a file name alone, or that a template or a file has, is
// refused, and a failed copy or add is told and leaves neither row nor file, the window open.
// Read-only users and users without the right to change system data change nothing.
// GlobalResponse is cancelled (2) on return, so the caller reads its list again.
void KOPIERMALWIN();
// "Feltkommando": the merge commands (Mfkomm), one per file type, by description or file type, and
// the form of one; "Browse the Mfelt File": the merge-field catalogue (Mfelt) by group or name, and
// the form of one field. Both are system data: without the login's right to change it, the command
// list closes before any form is called, the forms close once open and the field form refuses a
// delete before it asks; a read-only user changes neither. A command must let its codes be found
// again in a template and a merge name must keep clear of the fill characters, each refusal naming
// the field.
void TBL_MFKOMM();
void UPD_MFKOMM();
void TBL_MFELT();
void UPD_MFELT();
// Their declarations, registered by name with the procedures.
const rvforms::BrowseDecl& mergeCommandBrowse();
const rvforms::FormDecl& mergeCommandForm();
const rvforms::BrowseDecl& mergeFieldBrowse();
const rvforms::FormDecl& mergeFieldForm();

// "Importkladd dokumenter": the logged-in user's document drafts with the selected one's details;
// "&Hent inn" runs the fetch wizard, "&Oppdater" registers every draft after a question and tells
// how many became documents and how many stayed with why, "&Vis dok." shows the source (the next
// regained focus reads nothing again), "Å&pne" and "&Slett" call the draft form (a deleted draft's
// source file too, when the user wants it), "&Tøm kladd" empties the drafts after a question. A
// read-only user is told and the window does not open; a view that cannot open with its condition
// shows no draft.
void DOKKLADDWIN();
const rvforms::BrowseDecl& draftListBrowse();
// The draft form: change or delete the draft in the DokKladd buffer (an insert is refused with
// message 19); its document information panel is the fetch wizard's third page, its checks the
// same, and Ctrl+' recalls a field from the last draft saved by it in the process.
void UPDATEDOKKLADD();
const rvforms::FormDecl& draftForm();
// "Hent inn dokumenter": the five pages of the fetch into the user's drafts, their start values
// from the user's settings, each page's checks on "&Neste>>"; "&Fullfør" runs the scan step, the
// mail step and the folder pass, as chosen, and closes.
void HENTDOKKLADD();

// "Utvalg": the saved selections by description, the user's own ("Egne", as it opens) or everyone's
// ("Alle"), each with its owner's name; "&Ny", "Å&pne" and "&Slett" call the editor (opening and
// deleting another's selection only with the owner's leave), and the five output buttons hand the
// highlighted selection (0 on an empty list) to the clipboard list and the merge file on threads of
// their own, to the e-mail list, the labels and the printed list here. One is open at a time: a
// second start from the frame brings it to the front; it leaves the frame's list as it closes.
void TBL_UTVALGSHODE();
const rvforms::BrowseDecl& selectionBrowse();
// The editor of the selection in the UTVHODE buffer (GlobalRequest 1, 2, 3): the description, the
// owner among the active employees, and the members picked from the customers and (with the name
// register in use) the objects, each list marking its members, "Vis &utvalg" showing only them;
// "Tøm" empties the selection in one go. A new selection gets members once saved; a delete asks and
// takes the lines with the head, without a window. A read-only user looks and changes nothing.
void FRMUTVALG();
const rvforms::FormDecl& selectionForm();
// Its two lists: the customers by sort name, the named objects by sort name.
const rvforms::BrowseDecl& selectionCustomers();
const rvforms::BrowseDecl& selectionObjects();
// The line form (the editor calls it only to delete a line).
void UPDATEUTVLINJE();
const rvforms::FormDecl& selectionLineForm();

// The outputs of a saved selection, on the selection GLO:Utvalgshodenr as each starts (the two
// windows on threads of their own, the e-mail list on the caller's). "Flettefil": the file name
// proposed in the user's data folder (GLO:EXT_Filnavn when set), OK writes the merge file (header
// and lines, whole). "Til utklippstavle": eleven check boxes kept for the program's run, OK puts the
// address list on the clipboard. UTVALG_CLIPBOARDMAIL puts the e-mail addresses there.
void UTV_FLETTW();
void UTVALG_CLIPBOARDW();
void UTVALG_CLIPBOARDMAIL();
// "Hurtigutvalg": the parties of the assignment in rvframe::GLO_Oppdrag (taken as its thread starts,
// so that another window setting the value meanwhile changes nothing) that go to a merge file, the
// clipboard or address labels. The choices stay for the program's run; the parties the firm record
// does not use are cleared and hidden. OK runs the quick selection (quick_selection.h) on the run's
// own table, an assignment no longer there told; a read-only user is told and nothing opens.
void H_UTVALG_OPPDRAGW();

// The hand-over of the document whose counter is in GLO:TMP_ID to the legal library program
// BibJure (the [Programs] entry "BibJure" of the workstation's programs.ini): the INI file
// libraryHandOverFile() (the user's temporary folder, "BJ" and the login number, ".INI") written
// key by key in the order of libraryHandOver, then BibJure started with "/insert" and the file as
// two arguments, not waited for. No program: "BibJure ikke funnet"; a document or employee not
// found is named; in both cases no file is written and nothing started. No window of its own.
void DOK_TIL_ERFA();
struct LibraryValue {
    std::string section, key, value;  // UTF-8; the file is Windows-1252
};
// The values of the document `counter`, in the order they are written; empty with `missing` saying
// what was not found. Read on the tables' aliases: the caller's buffers stay as they are.
std::vector<LibraryValue> libraryHandOver(const rv::Dec& counter, std::string& missing);
std::string libraryHandOverFile();
// The experience archive's result lists, called by the criteria window on its thread after its
// search: "Erfaringsarkiv " + the assignment term over TMP_OPP, "Erfaringsarkiv Dokumenter" over
// TMP_DOK (newest first), each row joined to its register records (blank when gone); "Å&pne" the
// form of the row (UPDOPPDRAG, UPDDOK by name), "&Vis dok." the document's file, its opening
// recorded only when it opened. Empty: "Ingen " + the term + " funnet" / "Ingen dokumenter
// funnet" and no list. The hits' table is removed when the list closes.
void ERFA_OPPDRAG2();
void ERFA_DOKUMENT2();
// Their lists, registered by name with the procedures.
const rvforms::BrowseDecl& archiveAssignmentsBrowse();
const rvforms::BrowseDecl& archiveDocumentsBrowse();

// "Hent filer": files picked in the dialog of several files (each source listed once) copied or
// moved into `folder` (Windows-style, ending with its separator) under their new names, "&Endre
// navn" keeping the extension and refusing an empty name, a separator or ".." (rvlookup::fileNameRefusal). No file
// is ever replaced, one made by another process meanwhile included; a move removes the source
// only after a whole copy (or renames it in one step). The rows not handled stay, told by their
// count; with none left the window closes. A read-only user is told and nothing opens.
// GlobalResponse is 2 on return. By name it takes the folder from GLO:TMP_CS255 and empties it.
void HENTFILESWIN(std::string_view folder);
// One row of it: `source` (a native path) to folder + newName, without replacing; with `move` the
// source removed after the copy. 0, or the errno of the step that failed (EEXIST: the name is
// taken in some letter case).
int fetchFile(const std::string& source, const std::string& folder, const std::string& newName, bool move);

// "Masseendring dokumenter", on the frame's thread: with the right to change system data (and not
// read-only) the options of the mass change, their eight checks, the offer of a dated copy of DOKFIL
// and MESBOX (Table::copyTo, never over an earlier copy), the question, and the run
// (changeDocuments) with its progress window, ending with the counts told.
void ENDREDOKWIN();
// A file name on the drive `to` when it is on `from` ("F:\" or "F:/", the letter in either case);
// any other name (a UNC path, another drive, a Linux path) as it is. Pure text.
std::string changedDrive(std::string_view file, char from, char to);
// A file name under the folder `from` moved under `to` (the rest kept as written); nothing when it
// does not lie under `from`, which it does only on a folder boundary (F:\DOK is not the start of
// F:\DOKUMENTER\x); letter case does not count, and either separator counts. Pure text.
std::optional<std::string> changedFolder(std::string_view file, std::string_view from, std::string_view to);
// The changes of a run, in the window's terms (codes and folders clipped).
struct DocumentChange {
    bool inactive = false, drive = false, folder = false, code = false;
    char driveFrom = 0, driveTo = 0;
    std::string folderFrom, folderTo, codeFrom, codeTo;
    long year = 0, person = 0;  // 0: every year, every person
};
struct DocumentChangeResult {
    long changed = 0, notChanged = 0;
    std::vector<std::string> left;  // the documents not changed for a reason, each named with it
    int error = 0;                  // the register could not be read: nothing changed
};
// The run: every document's counter and version read first (in DOK:KeyAktiv order), then the
// changes by counter in transactions of a few hundred documents, each document changed only when
// its version is still the one read (another station's change is kept, the document named), only
// changed records written, the inactive step deleting the document's first notice. `progress` gets
// the count handled after each transaction.
DocumentChangeResult changeDocuments(const DocumentChange& change, const std::function<void(long)>& progress = {});

}  // namespace rvtemplates
