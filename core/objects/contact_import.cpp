// "Importer objekter fra Outlook": every card of the user's contacts folder (runtime/office's
// ContactFolder, the folder the mail client keeps its contacts in) into the draft, one draft a
// contact, with the business or the private details, the company or the person as the object.
// With "Kontakt i Outlook kun én gang i samme kladd" a contact's draft carries the folder's and the
// card's ids and a later run updates it in place.

#include <string>

#include "core/objects/line_file.h"
#include "core/objects/objects.h"
#include "data/forms/shared.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/office/contacts.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;

namespace {

constexpr int kContactsPerBatch = 50;

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A contact's text as the draft field of 40 characters it is read into.
std::string forty(const std::string& utf8) { return rv::String<40>(utf8).clip(); }

// The draft of one contact in the buffer, by the window's choices: "A" business or "P" private
// details, "F" the company or "P" the person as the object.
void fillDraft(const rv::office::Contact& c, const std::string& details, const std::string& object) {
    const std::string first = forty(c.firstName), last = forty(c.lastName), company = forty(c.company);
    const std::string full = first + " " + last;
    auto gender = [&] {
        if (c.gender == "1") OIK.PERSON = "K";
        else if (c.gender == "2") OIK.PERSON = "M";
    };
    auto asCompany = [&] {
        OIK.NAVN = company;
        OIK.ORGNR = c.orgNumber;
        OIK.PERSON = "J";
    };
    std::string sortBasis;
    if (details == "A" && object == "F") {
        if (!blank(company)) {
            asCompany();
            OIK.ATT = full;
        } else {
            OIK.NAVN = full;
            gender();
        }
        sortBasis = !blank(company) ? company : !blank(last) ? last : OIK.NAVN.clip();
    } else {
        if (details == "P" || !blank(full)) {
            OIK.NAVN = full;
            gender();
        } else {
            asCompany();
        }
        sortBasis = !blank(last) ? last : OIK.NAVN.clip();
    }
    const bool work = details == "A";
    const rv::office::ContactAddress& a = work ? c.work : c.home;
    OIK.TLF = work ? c.workPhone : c.homePhone;
    OIK.FAX = work ? c.workFax : c.homeFax;
    OIK.URL = work ? c.workUrl : c.homeUrl;
    OIK.ADR1 = !blank(a.poBox) ? a.poBox : a.street;
    OIK.POSTNR = a.postalCode;
    OIK.POSTSTED = a.city;
    if (a.country == "Norge" || a.country == "Norway") OIK.LAN_KODE = "NOR";
    OIK.SORT = sortBasis;
    rv::upperAnsiInPlace(OIK.SORT.data(), OIK.SORT.size());
    OIK.MOBTLF = c.mobile;
    OIK.EPOST = c.email;
    OIK.NR = wholeNumber(rv::utf8ToAnsi(c.customerId));
    cleanDraftPhones();
}

}  // namespace

void IMPOBJOUTLOOKWIN() {
    if (!mayImport()) return;
    rvint::TableUse use{Objkladd};
    if (!use.ok()) return;
    rv::office::ContactFolder folder;
    if (!folder.open(rv::office::ContactFolder::defaultFolder())) {
        rv::ui::message(" Kontaktene kan ikke leses:| " + folder.error(), "MELDING", rv::ui::Icon::Exclamation);
        return;
    }
    std::string details = "A", object = "F", once = "1", importText;
    long total = static_cast<long>(folder.contacts().size()), counter = 0;
    rv::ui::Window w("Importer objekter fra Outlook");
    auto& which = w.option("Hvilken informasjon skal importeres", details);
    which.choice("Arbeid", "A");
    which.choice("Privat", "P");
    auto& who = w.option("Hvem skal være objekt", object);
    who.choice("Firma", "F");
    who.choice("Person", "P");
    w.check("Kontakt i Outlook kun én gang i samme kladd", once).values("1", "");
    w.field("Antall kontakter:", total, "@n7.").disable();
    auto& progress = w.group("").sideBySide();
    progress.textBox(importText).disable();
    progress.entry(counter, "@n_7b").disable();
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(which)) {
            who.hide(details != "A");
        } else if (e.accepted(ok)) {
            ok.disable();
            importText = "Antall importert:";
            rv::storage::Table& t = Objkladd.table();
            rvint::BatchedWrites writes(t, kContactsPerBatch);
            for (const rv::office::Contact& c : folder.contacts()) {
                ++counter;
                t.clearRecord();
                bool found = false;
                if (once == "1") {
                    OIK.OUT_STOREID = folder.storeId();
                    OIK.OUT_ENTRYID = c.entryId;
                    found = t.get(Objkladd_Fields::OUT_Store_EntryIDKey) == 0;
                    if (!found) {
                        t.clearRecord();
                        OIK.OUT_STOREID = folder.storeId();
                        OIK.OUT_ENTRYID = c.entryId;
                    }
                }
                fillDraft(c, details, object);
                if (OIK.SORT.blank()) continue;
                if (found) writes.put();
                else writes.add(Objkladd_Fields::IDKey, [] { OIK.ID = rvforms::newGuid(); });
            }
            writes.flush();
            tellFailedWrites(writes.failed());
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvobjects
