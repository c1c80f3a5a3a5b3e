#pragma once
// The auxiliaries of assignments and customers that the frame and other registers call by name.
//
// The lists and forms take GlobalRequest and leave GlobalResponse as every register does
// (data/forms): a list with GlobalRequest 4 chooses (Velg leaves the chosen record in its table's
// buffer with GlobalResponse 1; Velg on an empty list, or closing it, answers 2), a form serves
// requests 1 insert, 2 change and 3 delete. They run on the caller's thread.

#include <functional>

namespace rv {
class Dec;
}
namespace rv::storage {
class Table;
}

namespace rvauxiliaries {

// "Velg tekstlinje": the invoice text lines (VAREKART) in number order, a digit typed on the list
// going to the first line at or above it. With GlobalRequest 4 it opens at the first line whose
// number is at or above the one in the VAREKART buffer, and Velg (the default button) leaves the
// chosen line whole in the buffer with GlobalResponse 1; otherwise Velg is hidden. Lines are added,
// changed, viewed (GlobalRequest 6) and deleted in UPDVARE (core/lookups/text_lines.h).
void SELECT_VARE();
void UPDVARE();

// "Kontotyper": the account types of the economy per assignment, by sort number or name, and
// their form "Oppdater kontotype" (economy_accounts.cpp). Account type 1 is made when missing and
// never deleted.
void TBL_OKO_KONTO();
void UPD_OKO_KONTO();
// "Oppdatere transaksjoner": a claim or payment of the assignment in OKT:OPP_NR (economy_ledger.cpp);
// on insert GLO:TMP_ID (taken and cleared) presets the account type. Type 1 takes payments only; a
// claim stored on it asks kClaimOnInvoicedAccount (Ja makes it a payment, Nei keeps it).
extern const char* const kClaimOnInvoicedAccount;
void UPD_OKO_TRANS();
// "Økonomitransaksjoner": the economy of the assignment GLO:TMP_ID (left as it is), closed to a
// user outside its access list: per account type its claim (type 1: the invoiced amount with VAT),
// payment and rest with their totals, the time and expenses not invoiced, and its transactions
// (all, or those of the highlighted type) with their form, the invoices and both reports
// (economy_window.cpp). The sums per account type are read again after each use of the form.
void TBL_OKO_OPPDRAG();
// The two reports of the assignment GLO:TMP_ID (taken and cleared), on the window's figures, in the
// print preview (economy_reports.cpp): "Økonomioversikt" and "Oversikt bevegelser", the latter of
// every transaction (GLO:TMP_S2 "A") or of the account type GLO:TMP_ID_2 (GLO:TMP_S2 "K"), both
// taken and cleared. Nothing is shown when there is nothing to print. GlobalResponse 1 when the
// pages were shown, else 2.
void OKO_OVERSIKT();
void OKO_BEVEGELSER();
// "Vis fakturaer": the posted invoices of the assignment GLO:TMP_ID_1 (taken and cleared), once
// each, and the lines and totals of the one chosen, of its customer only; "Totalt:" is the total
// the invoice was printed with (invoice_history.cpp). GlobalResponse 2.
void TBL_HIS_OVERSIKT();
// "ÅPNE POSTER": the open postings of the customer GLO:TMP_ID (KUNPMPBROWSE) or of its assignment
// GLO:TMP_ID_3 (OPPPMPBROWSE) in the file GLO:BinFil1Navn (copied; the other hand-over globals,
// GLO:TMP_S40, GLO:TMP_ID_1 and GLO:TMP_ID_2, taken and cleared), never made: a missing file is told
// with its path (open_postings.cpp). GlobalResponse 2.
void KUNPMPBROWSE();
void OPPPMPBROWSE();

// The code tables of assignments and customers (code_tables.cpp): "Status fremdrift <assignment>"
// (by sort code or name, inside the frame), "Typer <assignment>", "Distrikter" and "Kategorier
// <assignment>" (by name or code, a window of their own; changes need the right to change fixed
// data), and their forms.
void TBLOPPSTAT();
void UPDOPPSTAT();
void TBLOPPTYPE();
void UPDOPPTYPE();
void TBLDISTRIKT();
void UPDDISTRIKT();
void TBLOPPKAT();
void UPDOPPKAT();

// The customer categories (categories.cpp): "Kategorier <customer>" and its form, "Velg kategori
// <customer>" (choosing only), and the form of one link of a customer to a category (KKX:KUNDE
// set by the caller; insert and delete only).
void TBLKAKU();
void UPDKAKU();
void VELG_KAKU();
void UPD_KKX();

// "Tilgang": the access list of the customer (TBL_KUNTILG) or assignment (TBL_OPDTILG) whose number
// GLO:TMP_ID holds when it opens, and the form of one of its persons (picked through VELGANS).
void TBL_KUNTILG();
void OPD_KUNTILG();
void TBL_OPDTILG();
void OPD_TILG();

// The archive (archive.cpp): "Type Arkivobjekt" and "Lokasjon" with their forms, and the form of
// one archive object of the assignment in AOB:OPPDRAGNR.
void TBLARKTYPE();
void UPDARKTYPE();
void TBLLOKASJON();
void UPDLOKASJON();
void UPDARKIVOBJEKT();

// "Ny <customer>": a new customer from the object GLO:TMP_ID when GLO:TMP_S2 is "OB" (the
// object's name, addresses and numbers, linked to it), category "A", status "Vanlig", both
// responsibles the logged-in employee; the responsibles, type, trade and district chosen ([KUN]
// switches hide them), the number drawn by the customer register (ADDQUICKCUSTOMER, one
// transaction with the add) or typed with "Angi nr" ([KUN] Vis_nr). Saved: the new number in
// GLO:TMP_ID and GlobalResponse 1; else GLO:TMP_ID as it was and GlobalResponse 2 (a failed save
// is told and the form stays open). A read-only user, no object, or an object another customer
// has is told so and nothing is saved.
void FRMKUNDE();

// "<assignment> - Ny": a new assignment for the customer GLO:TMP_ID (taken and cleared; a
// read-only user is refused before, GLO:TMP_ID left as it was): the customer is the assignment's
// own, or in the role "Part" (OPL:BRUKPART "1") the main further customer of an assignment for a
// customer the user picks. Primed with today, status "A", the customer's district and sort word,
// the responsibles (the customer's with the user's FRMOpp_Ansv, else the user), the [OPP]
// switches' defaults; checked as the messages say; numbered by the assignment register
// (ADDQUICKASSIGNMENT: the number, the assignment and the further customer in one transaction) or
// typed with "Angi nr". A customer closed to the user is refused, the given one at opening and the
// chosen one. "Åpne etter opprettelse" opens UPDOPPDRAG on the new assignment. GlobalResponse 0.
void FRMOPPDRAG();

// "Ny time": a time line of the logged-in employee for the document, task or journal entry that
// GLO:TMP_S2 ("DO", "TA", "JO") and GLO:TMP_ID_2 name, on the customer GLO:TMP_ID and assignment
// GLO:TMP_ID_1 (GlobalRequest 1; the four taken and cleared at once). The assignment closed to the
// user is refused before anything is read. Primed with the source's title and text (a journal
// entry's date), the activity proposed (the assignment's own, the first it allows, the firm's
// default for the kind); the line rules check the activity, propose the rate and compute amount
// and cost; a date in another month or year asks whether the line follows it. Saved through the
// line store: the line and its long text in one transaction, refused in a closed period. A change
// (the line in the TRAKART buffer) of an invoiced or transferred line is refused by the store.
// GlobalResponse 1 saved, 2 not.
void FRMDOKTIM();

// "Internett": the Internet login of the assignment GLO:TMP_ID (taken and cleared at once): one
// WPub row per assignment, emptied (access level 0) when access is withdrawn and filled anew when
// it is given again (access level 1). The password is kept in WPU:PASSORD as typed, masked in the
// window: the outside publishing program reads it there, so it is the one password of the system
// kept readable, guarded by the data folder's file modes. Access given without a password (also a
// row whose password an older version kept elsewhere) is refused with "Passord ikke angitt". A
// login id that another assignment's login with access uses, in any letter case, is refused inside
// the save's transaction. A failed write is told and the window stays open. A read-only user, and
// one the assignment is closed to, are refused. GlobalResponse 2.
void WPU_WIN();

// "Kopier tillegg <assignment>": the activities, other objects, parties, special rates,
// counterparties and budget lines of the assignment `source` copied to `target` (the assignment
// just made from it), in one transaction: all of them, or none with the table and error told (the
// window stays open). The source must be open to the user. By name the target comes in
// GLO:TMP_GUID (where the assignment form leaves it) and the source in GLO:TMP_ID, both cleared.
void KOPIEROPPWIN(const rv::Dec& target, const rv::Dec& source);
void KOPIEROPPWIN();

// "Masseendring <assignment>": the chosen changes (the second responsible set to the responsible,
// the external reference to the earlier id, the earlier id or the second description line emptied)
// made to every assignment open to the user, in one transaction: a failure (a write refused, an
// assignment another station holds) leaves every assignment as it was and names the one. An
// assignment the changes leave as it was is not written; those closed to the user are passed over
// and counted. A read-only user is refused.
void ENDREOPPWIN();

// "Hent budsjett fra oppgaver": the chosen budget figure summed over the tasks of the assignment
// GLO:TMP_ID (cleared at once). OK hands back the total rounded to a whole number (half away from
// zero) in GLO:TMP_ID with "B1" or "B2" in GLO:TMP_S2; Avbryt leaves GLO:TMP_ID 0 and GLO:TMP_S2 as
// it was. An assignment closed to the user is told and nothing opens.
void HENT_BUDSJETT();

// "Import <customer>": the file window (a read-only user refused). IMP_STD_KUN imports the file
// GLO:EXT_Filnavn: each line of the standard customer layout adds its customer or puts the
// layout's fields over the stored one (category "A", status "Vanlig", the firm's due days, blank
// responsibles the user's, the selection tag cleared), committed every 100 lines, 1000 lines a
// timer tick. A line whose number is not a whole number above 0, whose numbers do not fit their
// fields, or whose customer is closed to the user is rejected; the end tells the counts of added,
// changed and rejected lines with the first rejected line numbers.
void IMPORTKUNWIN();
void IMP_STD_KUN();

// "Liste": the number range, status and options of the assignment list (GLO:TMP_S2 the preset
// status and GLO:TMP_ID the responsible employee, both cleared), handed to OPP_RAP through
// GLO:TMP_S2, GLO:TMP_ID, GLO:TMP_ID_1, GLO:TMP_ID_2 and GLO:TMP_S100_1, which it takes and clears:
// one block per assignment open to the user, the count of the blocks at the end, in the print
// preview (GlobalResponse 1 when printed from it).
void OPP_RAPWIN();
void OPP_RAP();

// "Skriv": the settings and period range of the time (or, with GLO:TMP_S2 "K", expense) report of
// the assignment rvframe::GLO_Oppdrag (only what is not invoiced with rvframe::GLO_Valg "F"), the
// hand-over copied as it opens; OK runs the report into the print preview. RAPTIMEOPPDRAG runs it
// on the hand-over with the dialog's defaults. An assignment closed to the user is told.
void RAPTIMEOPPDRAGWIN();
void RAPTIMEOPPDRAG();

// The card of the assignment GLO:TMP_ID (cleared at once; GLO:OpenFileName the caller's name for
// the work table): " Inkluder dokumenter?", then the card and its parties, counterparties, other
// objects, archive objects and documents in the print preview. The work table is named for the
// run and dropped on every way out. GlobalResponse 1 when it ran to its end, else 2.
void OPPDRAGKORT_RAPP();

// What adds one copied row: addWithFreshId, unless a test puts another in its place (nullptr:
// back to it) to see that a copy failing half-way leaves nothing.
using CopyAdd = int (*)(rv::storage::Table& table, int idKey, const std::function<void()>& setId);
void setCopyAdd(CopyAdd add);

// The assignments of the object GLO:TMP_ID, whose customer is GLO:TMP_ID_1 (0 none), both taken
// as it starts and left as they are, on a thread of its own: one row per part the object plays
// (customer, party, counterparty, counterparty's lawyer), assignments closed to the user left
// out, filtered by status (the user's [OPP] TBLOpp_SelStatus, "A" when empty) and role. The work
// table is the window's own and gone on every way out.
void TBLOPPDRAG_OBJEKT();

}  // namespace rvauxiliaries
