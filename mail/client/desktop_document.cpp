// The document form of a file filed from the desktop's mail (OUTDOKWIN).

#include <string>

#include "core/lookups/document_responsible.h"
#include "core/lookups/naming.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/object_address.h"
#include "data/forms/form.h"
#include "data/integrity/helpers.h"
#include "mail/client/desktop_filing.h"
#include "mail/client/document_info.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/text.h"

namespace rvmail {

using namespace rvdb;

namespace {

// The proposal in DOKFIL's cleared buffer.
void propose(const std::string& path, int folder, const std::string& description, const std::string& address,
             const rv::Dec& assignment) {
    using namespace rvlookup;
    // Also empties what the last document left in fields that are not set below.
    DOKFIL.table().clearRecord();
    DOK.DATO = rv::today();
    DOK.BESKRIVELSE = rv::clipped(description);
    DOK.FILNAVN = rv::clipped(path);
    DOK.OPPDRAG = assignment;
    // Both buffers are cleared so that, when a record is not looked up or not found, the
    // responsible persons read further down are 0 and not those of an earlier lookup.
    Oppdrag_Vis.table().clearRecord();
    KUNKART.table().clearRecord();
    if (!assignment.isZero()) {
        OPP1.OPPDRAGNR = assignment;
        // The customer follows from the assignment; an assignment that is not found leaves the
        // customer at 0, and the customer lookup is then skipped.
        if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0) DOK.KUNDE = OPP1.OPPDRKND;
        else Oppdrag_Vis.table().clearRecord();
    }
    if (long(DOK.KUNDE) != 0) {
        KUN.KUNDENUMMER = DOK.KUNDE;
        if (KUNKART.table().get(KUNKART_Record::KUNDENR_KEY) != 0) KUNKART.table().clearRecord();
    }
    // Must come after both lookups, as it chooses among the customer's and the assignment's
    // responsible persons.
    DOK.ANSATT = documentResponsible({long(KUN.KUNANSVAR), long(KUN.KUNREGNSKAPF), long(OPP1.OPPANSVAR), long(OPP1.OPPSAKBEH)},
                                     ResponsibleCheck::NonZero);
    DOK.KATEGORI = rv::clipped(keyValue(userkey::Mail_MailDokKAT));
    if (folder == 1 || folder == 2) {
        // Folder 1, the inbox, gives "I" and folder 2, sent mail, gives "U", each with its own
        // setting for the active employee. For another folder both fields stay empty.
        DOK.DOKUMENT_KODE = folder == 1 ? "I" : "U";
        if (keyOn(folder == 1 ? empkey::Aktiv_InnDok : empkey::Aktiv_UtDok)) DOK.AKTIV_ANSATT = GLO.LogAns;
    }
    const std::string sender = rv::clipped(address);
    // At most the first 60 characters are looked up: an address of 70 loses its last 10.
    DOK.A_OBJ_ID = objectByEmail(sender.substr(0, 60));
    Objekt_Vis.table().clearRecord();
    DOK.DOK_TYPE = "M";
}

// The document added as the form holds it: a fresh id, the registration, the names of the
// recipient and the sender.
int addDocument() {
    // The names are found at save time, because the user may have chosen other objects in the form
    // than those proposed.
    DOK.MOTTAKER = documentObjectName(rv::Dec(DOK.M_OBJ_ID));
    DOK.AVSENDER = documentObjectName(rv::Dec(DOK.A_OBJ_ID));
    Objekt_Vis.table().clearRecord();
    DOK.DOK_TYPE = "M";
    DOK.REGAV = GLO.LogAns;
    DOK.REGDATO = rv::today();
    return rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = *rv::Dec::parse(rvint::SET_GUID()); });
}

}  // namespace

bool OUTDOKWIN(rv::storage::NewFile& file, const std::string& path, int folder, const std::string& description,
               const std::string& address, const rv::Dec& assignment) {
    // The lambdas below hold references to the parameters, which is sound because runForm returns
    // before this function does.
    DocumentInfoOptions d(DOKFIL);
    d.name = kDesktopDocumentForm;
    d.title = "Informasjon nytt dokument";
    d.fields = {"DOK:DATO", "DOK:BESKRIVELSE", "DOK:KUNDE", "DOK:OPPDRAG", "DOK:ANSATT",
                "DOK:KATEGORI", "DOK:FRISTDATO", "DOK:M_OBJ_ID", "DOK:A_OBJ_ID", "DOK:AKTIV_ANSATT"};
    d.okText = "&OK";
    d.prime = [&] { propose(path, folder, description, address, assignment); };
    // The document and the file's registration in one transaction: a failure leaves the file for
    // the form's next OK.
    d.add = [&file] { return rvdocuments::registerNewFile(&file, {&DOKFIL.table()}, addDocument); };
    GlobalRequest = 1;
    rvforms::runForm(documentInfoForm(d));
    // True just when the form ended with response 1; the caller can then count the file as
    // registered.
    return GlobalResponse == 1;
}

}  // namespace rvmail
