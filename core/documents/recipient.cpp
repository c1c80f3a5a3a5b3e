/*
 * Works out who a document goes to, in a RecipientChoice, and writes the matching reference into
 * the DOK buffer as it goes. recipientFrom sets type and source from the caller's code without
 * reading any recipient; refreshRecipient then reads the record behind the type and fills the
 * fields and "Deres ref"; chooseContact lays a contact person over the customer's values. DOK must
 * already hold the document's customer and assignment when the last two run. The DOK record is
 * changed in the buffer and not saved here.
 */
#include "core/documents/recipient.h"

#include "core/documents/reading.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvdocuments {

using namespace rvdb;

namespace {

// Cut in the ANSI form, where a Norwegian letter is one byte, so that no letter is split: 39 plain
// letters and an "ø" are 41 bytes in UTF-8 but 40 in ANSI, and stay whole.
std::string first40(const std::string& s) { return rv::ansiToUtf8(rv::utf8ToAnsi(s).substr(0, 40)); }

// A template because the same columns are read from two buffers: KUN for the document's customer
// and KUN1 for an extra customer.
template <class K>
void fromCustomer(Recipient& f, const K& k) {
    f.name = k.KUNDENAVN.clip();
    f.attention = k.KUNREVISOR.clip();
    // KUNADR2 goes first and KUNADR1 second, the order fromObject also uses; the counterparty's
    // addresses in refreshRecipient are taken straight.
    f.address1 = k.KUNADR2.clip();
    f.address2 = k.KUNADR1.clip();
    f.address3 = k.KUNADR3.clip();
    f.postalCode = k.KUNPOSTNR.clip();
    f.place = k.KUNPOSSTED.clip();
    f.phone = k.KUNTLF.clip();
    f.fax = k.KUNFAX.clip();
    f.mobile = k.KUNDLMOB.clip();
    f.email = first40(k.KUNDLEM.clip());
}

template <class O>
void fromObject(Recipient& f, const O& o) {
    f.name = o.NAVN.clip();
    f.attention = o.ATT.clip();
    f.address1 = o.ADR2.clip();
    f.address2 = o.ADR1.clip();
    f.address3 = o.ADR3.clip();
    f.postalCode = o.POSTNR.clip();
    f.place = o.POSTSTED.clip();
    f.phone = o.TLF.clip();
    f.fax = o.FAX.clip();
    f.mobile = o.MOBTLF.clip();
    f.email = first40(o.EPOST.clip());
}

// The three values are set together, so that the reference never mixes one recipient's object with
// another's type or number.
void reference(const rv::Dec& object, const char* type, long typeId) {
    DOK.M_OBJ_ID = object;
    DOK.M_TYPE = type;
    DOK.M_TYPE_ID = typeId;
}

// When the customer is missing the buffer is left blank, so callers that ignore the result fill in
// blanks and not the values of a customer read earlier.
bool readCustomer(long nr) {
    return readBy(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = nr; });
}
bool readObject(const rv::Dec& id) { return readBy(Objekt, Objekt_Fields::IDKey, [&] { OBJ.ID = id; }); }

}  // namespace

// "OB" with id 12 gives type "G5", objectId 12 and source "AO"; "AO" with id 12 gives the same but
// type "G9". After this the type alone tells the two apart. An unknown or empty source ends as
// "G0".
RecipientChoice recipientFrom(const std::string& source, const rv::Dec& id) {
    RecipientChoice r;
    r.source = source;
    r.sourceId = id;
    r.assignmentReference = rvlookup::keyOn(rvlookup::syskey::OPP_DRef);
    const std::string& s = r.source;
    if (s == "KO") r.type = "G2";
    else if (s == "MO" || s == "MA" || s == "TK") r.type = "G9";
    else if (s == "OB") r.type = "G5", r.objectId = r.sourceId;
    else if (s == "AO") r.type = "G9", r.objectId = r.sourceId;
    else r.type = "G0";
    // s is a reference to r.source, so this renaming has to come after the tests above; done
    // earlier, "OB" would be taken for "AO" and get "G9".
    if (s == "OB") r.source = "AO";
    return r;
}

void refreshRecipient(RecipientChoice& r) {
    rvint::TableUse use{KUNKART, Objekt, Kun_oppslag, TIL_Oppslag, Objkobl, MOTPART, Oppdrag_Vis};
    const long customer = DOK.KUNDE;
    const rv::Dec assignment = DOK.OPPDRAG;
    Recipient& f = r.fields;
    if (r.type == "G0") {
        f = {};
        r.yourReference.clear();
        reference(rv::Dec(0), "", 0);
    } else if (r.type == "G1" || r.type == "G2") {
        // "G2" also gets the customer's own values and the reference "KU" here; a contact chosen
        // before is overwritten until chooseContact runs again.
        readCustomer(customer);
        fromCustomer(f, KUN);
        reference(KUN.OBJ_ID, "KU", KUN.KUNDENUMMER);
        r.yourReference.clear();
        // The reference was emptied just above, so it stays empty when the setting is off or the
        // assignment is not found.
        if (r.assignmentReference && readBy(Oppdrag_Vis, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP1.OPPDRAGNR = assignment; }))
            r.yourReference = OPP1.OPPEKS_REFNR.clip();
    } else if (r.type == "G5") {
        readObject(r.objectId);
        fromObject(f, OBJ);
        // Taken from the buffer and not from r.objectId, so an object that is not found leaves a
        // blank reference instead of one to a missing record.
        reference(OBJ.ID, "AO", static_cast<long>(rv::Dec(OBJ.ID).toInt()));
        r.yourReference.clear();
    } else if (r.type == "G9") {
        if (r.source == "TK") {
            const long nr = static_cast<long>(r.sourceId.toInt());
            // Read through KUN1, which leaves the document's own customer in KUN untouched.
            readBy(Kun_oppslag, KUNKART_Fields::KUNDENR_KEY, [&] { KUN1.KUNDENUMMER = nr; });
            fromCustomer(f, KUN1);
            reference(KUN1.OBJ_ID, "TK", KUN1.KUNDENUMMER);
            // An extra customer's reference belongs to its link with this assignment, so both
            // numbers make up the key; without a link the old reference is replaced by an empty
            // one.
            r.yourReference = readBy(TIL_Oppslag, TILKUNDE_Fields::Key_Tilkunde_unik, [&] {
                                  TIL1.OPPDRAGNR = assignment;
                                  TIL1.KUNDENUMMER = nr;
                              })
                                  ? TIL1.DREF.clip()
                                  : "";
        } else if (r.source == "AO") {
            readObject(r.sourceId);
            fromObject(f, OBJ);
            reference(OBJ.ID, "AO", static_cast<long>(rv::Dec(OBJ.ID).toInt()));
            const rv::Dec object = r.sourceId;
            r.yourReference = readBy(Objkobl, Objkobl_Fields::OPP_NrKey2, [&] {
                                  OBK.OPP_NR = assignment;
                                  OBK.OBJ_ID = object;
                              })
                                  ? OBK.DREF.clip()
                                  : "";
        } else if (r.source == "MO" || r.source == "MA") {
            const rv::Dec nr = r.sourceId;
            readBy(MOTPART, MOTPART_Fields::Key_Nr, [&] { MOT.NUMMER = nr; });
            // One MOTPART record holds both the party and its lawyer; this flag picks the set of
            // columns, and for the party NAVN serves as both name and attention.
            const bool party = r.source == "MO";
            f.name = (party ? MOT.NAVN : MOT.ADVOKATFIRMA).clip();
            f.attention = (party ? MOT.NAVN : MOT.ADVOKAT).clip();
            f.address1 = (party ? MOT.ADRESSE : MOT.ADVADRESSE).clip();
            f.address2 = (party ? MOT.ADRESSE1 : MOT.ADVADRESSE1).clip();
            f.address3 = (party ? MOT.ADRESSE3 : MOT.ADVADRESSE3).clip();
            f.postalCode = (party ? MOT.POSTNRMOT : MOT.POSTNRADV).clip();
            f.place = (party ? MOT.POSTSTEDMOT : MOT.POSTSTEDADV).clip();
            f.phone = (party ? MOT.TELEFON : MOT.ADVTELEFON).clip();
            f.fax = (party ? MOT.TELEFAX : MOT.ADVTELEFAX).clip();
            f.mobile = (party ? MOT.MOBTLF : MOT.ADVMOBTLF).clip();
            f.email = first40((party ? MOT.EMAIL : MOT.ASVEMAIL).clip());
            // Both cases carry the same MOT.NUMMER, so the type and the object id are what
            // separate party from lawyer.
            reference(party ? MOT.OBJ_ID_MO : MOT.OBJ_ID_MA, party ? "MO" : "MA", static_cast<long>(rv::Dec(MOT.NUMMER).toInt()));
            r.yourReference = (party ? MOT.DREF : MOT.DREFADV).clip();
        }
    }
}

void chooseContact(RecipientChoice& r, const rv::Dec& contact) {
    // Remembered whatever the type, though for types other than "G2" nothing else changes.
    r.contactId = contact;
    if (r.type != "G2") return;
    rvint::TableUse use{KUNKART, Kontakt};
    readBy(Kontakt, Kontakt_Fields::Key_Id, [&] { KON.ID = contact; });
    readCustomer(DOK.KUNDE);
    Recipient& f = r.fields;
    // The customer's values go in first for name and address; the contact's then replace the rest
    // even when blank, so a contact without a fax number clears the customer's.
    fromCustomer(f, KUN);
    f.attention = KON.NAVN.clip();
    f.phone = KON.TELEFON.clip();
    f.fax = KON.FAX.clip();
    f.mobile = KON.MOBIL.clip();
    f.email = first40(KON.EMAIL.clip());
    reference(KON.OBJ_ID, "KO", static_cast<long>(rv::Dec(KON.ID).toInt()));
}

}  // namespace rvdocuments
