#pragma once
// The name register's windows that other registers call by name: so far the selection of an
// object, the quick new object and the conflict and duplicate search.
//
// Each runs on its caller's thread and takes GlobalRequest and leaves GlobalResponse as every
// register does (data/forms).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/procedures.h"

namespace rvobjects {

// "Velg objekt": the objects that have a sort name, by sort name or by name. With GlobalRequest 4
// it opens at the object whose id the caller put into OBJ2:ID, and Velg leaves the chosen object
// whole in the Objekt_Vis buffer (GlobalResponse 1). "&Ny" makes an object through FRMOBJEKT1,
// which is then the highlighted row.
void SELECTOBJEKT2();
// "Søk objekt": the objects that have a sort name and whose name, postcode and postal place hold
// the filters' texts in any letter case. "&Velg" leaves the chosen object's id in GLO:TMP_ID (and
// the object in the Objekt_Vis buffer); "&Avbryt" leaves GLO:TMP_ID as it was. GlobalResponse is
// 2 in every case.
void SEARCHWINOBJ();

// "Nytt objekt": a new object with a name and a sort name, whose organisation and person numbers
// no other object has. Saved: GLO:TMP_S2 "OK" and GLO:TMP_ID the new object's id; cancelled,
// neither is changed. A read-only user is told so and nothing opens.
void FRMOBJEKT1();

// "Nytt objekt" of a card, on a thread of its own: GLO:TMP_S2 "KU" and GLO:TMP_ID a customer's number,
// or "AN" and an employee's, taken as it starts. The object is filled from the card (name, sort
// name, addresses, numbers) and the person's kind chosen; a reference, organisation or person
// number another object has is told and the window closes. Saved, the card's link (KUN:OBJ_ID or
// ANS:OBJ_ID) alone is written over the card as stored, or the failure is told.
void FRMOBJEKT();

// The object form ("Nytt navn", "Endre navn"), GlobalRequest 1, 2 or 3 with the object in the
// Objekt buffer: a name and a sort name (in capitals); a reference, organisation or person number
// or an outside reference that another object holds, in any letter case, refuses the save, looked
// for in the save's transaction. A new object gets the office's default country. By the firm's
// OPL:OBJ_OPPDAT ("A" always, "M" asked) a change is carried on by OBJ_OPPDATSRC on exit. A delete
// goes through RIDELETE_OBJEKT.
void UPDOBJEKT();
// Where the object occurs, sorted by role: rows of role, customer name, assignment text, owner
// object's name, text and assignment number (blank when 0), as the object form's "Forekomster"
// shows them. A customer, assignment or role that cannot be read stays blank; a row whose
// assignment, else customer, is closed to the logged-in user by its access list is left out.
std::vector<std::vector<std::string>> objectOccurrences(const rv::Dec& id);
// What the journal entry in the Journal buffer is tied to: its "Gjelder:" text, as every journal
// window builds it (rvlookup::journalContext).
std::string journalLinkText();

// The object whose id is in GLO:TMP_ID carried into the records that copy it: its employees,
// counterparties, counterparties' lawyers (whether their attention line follows too is asked, "&Ja",
// "J&a til alle", "&Nei" or "N&ei til alle"), contacts and, of its customers, the one with the
// lowest number. Each record is written with the change test: one another station changed
// meanwhile is read again and carried once more; what still fails is told in one message at the
// end. A missing object is told and nothing changes.
void OBJ_OPPDATSRC();

// The link of an object to a customer, an assignment or another object (Objkobl), on the caller's
// thread with GlobalRequest 1, 2 or 3. A new link is the customer's GLO_NyKunde, the assignment's
// GLO_NyOppdrag and the object's GLO:TMP_ID, with no role yet; OK needs an object (chosen through
// SELECTOBJEKT2) and a role.
void UPDOBJKOBL();
// "Roller": the roles by description, with their form UPDROLLE ("Beskrivelse:", unique in any
// letter case). Ny, Åpne and Slett need the right to change fixed data, and the form asks again; a
// role a contact or a link uses is not deleted.
void TBLROLLE();
void UPDROLLE();

// "Mulige konflikter/duplikater for <name>": the employees, counterparties, contacts, customers and
// objects that match what the caller left in the scratch globals (GLO:TMP_S2 the kind of the
// record searched from, GLO:TMP_ID its object, GLO:TMP_ID_2 its own number or id, GLO:TMP_S10 the
// sort name, GLO:TMP_S20 and GLO:TMP_S20_1 to _4 the telephone, fax, mobile, organisation and
// person number, GLO:TMP_S40 the name, GLO:TMP_S60 the e-mail address), listed until the window is
// closed; " Ingen treff på søk" when nothing matches. The record searched from is not listed;
// records linked to the same object are, as "Samme". Choosing a row shows its customer,
// assignment and responsible employee below the list; "Sk&riv liste" prints the list. A read-only
// user is told so and nothing is searched. GlobalResponse is 1 only when every table was read to
// its end; a table that could not be read is told (message 35) and the search is no clean one.
void KONFLIKT_SOK_VIS();
// The list the search on this thread shows, printed on the current printer without preview:
// headed by the kind and name searched for, three lines a row, the user, date, time and page
// below; "Liste er skrevet ut" once it reached the printer.
void KONFLIKT_SOK_RAPP();

// "Kategorier objekt": the object categories by code or by name, with their form UPDATEOBJKAT
// (a changed code is carried into the links; a category in use is not deleted).
void TBLOBJKAT();
void UPDATEOBJKAT();

// "Kobling kategori/objekt": the categories of the object whose id the caller left in GLO:TMP_ID
// (set to 0), every category on the left and the object's on the right; ">" and "<" link and
// unlink at once. GlobalResponse is always 2. A read-only user is told so and nothing opens.
void LEGGTIL_OBAKOBL();

// "Endre kladd": one draft beside the object it is linked to (read again when the form regains the
// focus); each "<" takes the object's value when it is not blank, the button beside the name turns
// it between capitals and words with a capital. The number's prompt is the office's customer term.
void UPDATEOBJKLADD();

// "Importkladd objekter": the drafts with the object each is linked to or may be linked to; the
// single-row buttons read the selected draft as stored, the bulk actions ask first; every write
// is refused to a read-only user. "&Tøm alt" empties the draft in one transaction, never while
// an import started from this window still runs.
void OBJKLADDWIN();

// The link search ("Finn mulige"): every object in id order that no draft is linked to or suggested
// for gets, by the first of its telephone, fax, mobile (cleaned by VASK_TLFNR), e-mail, name,
// postal address (with the same postal place) and attention that matches, the first draft of that
// value as possible link, when that draft is free. A progress window; writes in batches of 50.
void KOBLE_ALLE_OBJ();

// A telephone number cleaned to its digits for comparing (at most 20; none: blank).
std::string VASK_TLFNR(std::string_view number);

// "Eksport objekter": the file name proposed in the user data folder (OPL:USER_KAT), "objekt",
// the clock and ".txt"; OK runs EKSPOBJSTANDARD. A blank name, or one EKSPOBJSTANDARD refuses,
// keeps the dialog open on the name.
void EKSPORTOBJWIN();
// The export dialog's settings: the format (not read) and the target path.
struct ExportSettings {
    std::string format;
    std::string fileName;
};
// Every object in id order appended to the file (cut to 150 characters, created when missing) in
// the standard object line format, code page 865, under the progress window; appends that fail
// are told once at the end. A file in a folder that is not there, or that cannot be made or
// written, is told (rvint::openUserFile) and nothing is written: false then.
bool EKSPOBJSTANDARD(const ExportSettings& settings);

// "Import objekter": the format ("Standard", "Standard til kladd", "InfoEasy navn", "DNV til kladd")
// offered by the caller in GLO:TMP_S2 ("KL" the draft window, else the frame; taken and cleared),
// the character set ("ASCII (DOS)" unless DNV proposes "ANSI (Windows)") and the file; OK runs the
// import and closes, or stays on the name the import refused. A read-only user is told so and
// nothing opens.
void IMPORTOBJWIN();
// The four imports of the line file GLO:EXT_Filnavn, read in code page 865 when `oem`, else
// Windows-1252. A file that is not there, is a folder or cannot be read is told (rvint::
// openUserFile) and nothing is imported: false then (the one false). Each refuses a read-only
// user; new records get fresh ids; writes that fail are told once at the end, lines passed over by
// the format's rules are not.
// The standard format into the register: the object that the line's number, organisation or
// personal number or references find gets the format's fields; none found: a new object; found
// objects that differ: the line is passed over.
bool IMP_STD_OBJ(bool oem = true);
// The same into the draft: a new draft needs a name; a matched one is written back under a new id.
// Each is cleaned and, unlinked, looked up among the objects.
bool IMP_KLADD_OBJ(bool oem = true);
// The InfoEasy name file into the register, matched by organisation number; [Default]
// OBJ_Landkode, when set, is every touched object's country.
bool IMP_EASY_OBJ(bool oem = true);
// The DNV file's lines of type "2" into the draft, matched by external reference 1.
bool IMP_DNV_OBJ(bool oem = false);

// "Importer objekter fra Outlook": every card of the user's contacts folder (rv::office::
// ContactFolder's default) into the draft, with the business ("Arbeid") or private ("Privat")
// details and the company or the person as the object; ticked "Kontakt i Outlook kun én gang i
// samme kladd", a contact's draft is found again by the folder's and the card's ids and updated.
// A folder that cannot be read is told; a read-only user is told so and nothing opens.
void IMPOBJOUTLOOKWIN();
// "Importer objekter fra Excel": rows of a workbook's first sheet into the draft, each draft field
// from its column; a row that a draft's numbers match replaces that draft under its id. The 22
// keys of [ImpOBJXL] are written after every run and read back by "Forrige oppsett". An old .xls
// or a workbook that cannot be read is told; a read-only user is told so and nothing opens.
void IMPOBJEXCELWIN();

// A transfer of approved drafts: the settings of the draft window's "O&ppdater" tab and the run's
// result ('0'; '1' a linked draft could not update its object, '2' an unlinked one could not
// become an object: the last failure counts).
struct DraftTransfer {
    std::string country;                  // the country code of an object without one
    std::string person = "X";             // the kind of an object without one ("X": none)
    std::vector<std::string> categories;  // the codes every transferred object is given
    bool single = false;                  // one draft: one not approved is told so
    char result = '0';
    std::optional<rv::Procedure> carried;  // OBJ_OPPDATSRC, looked up once per run
};

// Transfers the current draft (Objkladd's buffer and current record): its object, postal place,
// categories and the draft's mark "D" in one transaction, or nothing and the result code. A linked
// draft lays its non-blank values over the object as stored; it fails when its numbers belong to
// two objects or only to another one; an unlinked draft fails when any object holds one of its
// numbers. A draft already marked "D" is passed over. True when transferred.
bool OVERFOR_KLADD(DraftTransfer& run);
// The number of different objects that hold the draft's customer number, organisation number,
// personal number or external references: 0, 1, or 2 and more.
int TELL_NOKKELTREFF();
// The draft's non-blank values laid over the object's buffer, with the run's defaults.
void KLADD_TIL_OBJEKT(const DraftTransfer& run);
// The draft's postal code added to the postal places when missing (upper case); 0 or the add's code.
int NYTT_POSTSTED();
// The run's categories linked to the object in the buffer; one it has is passed over.
int LEGG_TIL_KATEGORIER(const DraftTransfer& run);
// The one message of a run's result '1' or '2'.
void tellTransferResult(char result);
// "Rydder i objektkladd": deletes every draft marked "D", then closes.
void OBJKLADDDELETE();

// "Navneliste", the name register's list, on a thread of its own (GlobalRequest 4: a selection
// list whose "&Velg" answers GlobalResponse 1). It posts 1049 to the frame as it opens and 1056 as
// it closes.
void TBLOBJEKT();

// What a row of the list shows of the object in the Objekt buffer and its customer in KUNKART's
// (the tables open): the customer status code ("A", "P", "1"-"4", blank without a customer) and
// its icon, the role code ('0' none, '1' own assignment, '2' further customer, '3' counterparty or
// lawyer) and its icon, whether it stands in the selection (with the customer's number, else with
// 0), and the membership state by free fields 50010 and 50020 against `today` (0 none, 1 not yet,
// 2 current, 3 ended) with its icon.
struct ObjectRowFacts {
    std::string status;
    int statusIcon = 0;
    char role = '0';
    int roleIcon = 0;
    bool inSelection = false;
    int membership = 0;
    int memberIcon = 0;
};
ObjectRowFacts objectRowFacts(long selection, int32_t today);

// The clipboard texts of the object in the buffer, lines ending in a carriage return alone.
std::string objectAddressText();
std::string objectFaxText();
// The call record for TAPI_MAKECALL (rvhandover::TapiMakeCall): number (30) and name (120),
// null-filled, an empty application name (120) and a zero error (4): 274 characters.
std::string callRecord(const std::string& number, const std::string& name);

}  // namespace rvobjects
