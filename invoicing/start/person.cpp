/*
 * Decides at start-up whom the program invoices for and fills the shared FAKT, GLO and GLOP
 * records that the rest of the program reads. FAKTSTARTWIN copies the firm record first, proposes
 * the user who started the program, reads the invoice settings and then opens the choice window.
 * Its OK button runs accept(), which checks the person, takes the lease, marks the person in
 * AKTUSER and only then names the work tables and reads the company and factoring data. Each later
 * step relies on fields set by the earlier ones, so the order must be kept.
 */
#include "invoicing/start/person.h"

#include <string>
#include <vector>

#include "core/lookups/company.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/start.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
namespace syskey = rvlookup::syskey;
namespace button = rv::ui::button;
using rv::ui::Icon;

namespace {

// Stays empty until accept() has passed its last question; a refusal before that gives the lease
// back itself.
std::string leased;  // the lease this program holds ("" none)

// Skips leading blanks and stops at the first character that is not a digit: "  12 x" gives 12,
// while "" and "abc" give 0, which the callers take as no person.
long numberIn(const std::string& text) {
    long n = 0;
    for (char c : text) {
        if (c == ' ' && n == 0) continue;
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// A setting that cannot be parsed as a decimal counts as 0 rather than stopping the start.
rv::Dec amount(const rvlookup::IniKey& k) {
    auto d = rv::Dec::parse(rvlookup::keyValue(k));
    return d ? *d : rv::Dec(0);
}

void readInvoiceSettings() {
    using namespace rvlookup;
    FAKT.FLinje1 = keyValue(syskey::Invoice_FLinje1);
    FAKT.FLinje2 = keyValue(syskey::Invoice_FLinje2);
    FAKT.FLinje3 = keyValue(syskey::Invoice_FLinje3);
    FAKT.PosLinje = keyNumber(syskey::Invoice_PosLinje);
    FAKT.PosKonto = keyNumber(syskey::Invoice_PosKonto);
    FAKT.PosKtr = keyNumber(syskey::Invoice_PosKtr);
    FAKT.PosKid = keyNumber(syskey::Invoice_PosKid);
    FAKT.PosKr = keyNumber(syskey::Invoice_PosKr);
    FAKT.PosOre = keyNumber(syskey::Invoice_PosOre);
    // Gebyr and GebUtl are kept in one byte each, so their settings must lie between 0 and 255.
    FAKT.Gebyr = static_cast<uint8_t>(keyNumber(syskey::Invoice_Gebyr));
    FAKT.GebVare = amount(syskey::Invoice_GebVare);
    FAKT.GebBelop = amount(syskey::Invoice_GebBelop);
    FAKT.GebProsent = amount(syskey::Invoice_GebProsent);
    FAKT.GebUtl = static_cast<uint8_t>(keyNumber(syskey::Invoice_GebUtl));
}

// The factoring company's payee details of the system-wide "Factoring" row.
void readFactoring() {
    rvlookup::SettingsRow row(rvlookup::rowkind::Factoring, rvlookup::kSystemWide);
    // Without the row the factoring fields in FAKT keep the values they had.
    if (!row.read()) return;
    FAKT.FactCompany = row.text("company");
    FAKT.FactClientID = row.text("client");
    FAKT.FactInvoiceName = row.text("payee");
    FAKT.FactInvoiceAttention = row.text("attention");
    FAKT.FactInvoiceAddress1 = row.text("address1");
    FAKT.FactInvoiceAddress2 = row.text("address2");
    FAKT.FactInvoicePCode = row.text("postcode");
    FAKT.FactInvoicePOffice = row.text("place");
    FAKT.FactInvoiceAccount = row.text("giro");
}

// The company context: GET_CCNINFO lays the person's company over GLOP.F; the company's name is then
// the sender.
void readCompany(long person) {
    const std::string file = rvlookup::keyValue(syskey::Default_CCN_File);
    const std::string path = rv::joinPath(rv::workingFolder(), file);
    // A name of nothing but blanks counts as no file, just like a file that does not exist; the
    // program then goes on without a company context.
    if (file.find_first_not_of(' ') == std::string::npos || !rv::storage::tableExists(path)) {
        GLO.CCN_Filename = "";
        rv::clearError();
        return;
    }
    GLO.CCN_Filename = path;
    rvlookup::GET_CCNINFO(person);
    FAKT.CCN_ID = rvlookup::keyNumberFor(rvlookup::userkey::License_CCN_ID, person);
    // 0 means that the person has no company of his own, so the company table is not even opened.
    if (FAKT.CCN_ID == 0) return;
    rvint::TableUse use{CCNNG};
    CCNNG.clearRecord();
    CCN.ID = FAKT.CCN_ID;
    if (use.ok() && CCNNG.get(CCN.CCN_IDKey) == 0) FAKT.FIRMA = CCN.CNAME.clip();
}

// A copy of the fields from one ANSKART row, needed because the next read overwrites the record
// buffer.
struct Person {
    std::string name;
    long number;
    std::string shortName;
};

// The window, its list and the checks behind OK. run() creates the list before the event loop, and
// fill() and accept() use it from there, so neither may be called on its own.
class PersonChoice {
public:
    void run();

private:
    bool fill();
    bool accept();  // "OK": true when the person is accepted
    rv::ui::Window w_{"Revikon Fakturering"};
    rv::ui::DropList* list_ = nullptr;
    // Bound to the drop list and holds the chosen person's number; 0 means none.
    rv::Long chosen_;
    std::vector<Person> persons_;
};

// The active, billable persons in the order of their short names.
bool PersonChoice::fill() {
    persons_.clear();
    // The shared ANSKART table is filtered for the scan only. Both ways out remove the filter
    // again, or later reads of the table could miss people.
    rv::storage::Table& t = ANSKART.table();
    if (t.setFilter("ANSAKTIV = ? AND FAKTURERBAR = ?", {std::string("A"), std::string("1")}) != 0 ||
        t.set(ANSKART_Fields::KORTNVN_KEY) != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(36);
    } else {
        for (;;) {
            const int rc = t.next();
            // The normal end of the scan; any other nonzero code is a read error.
            if (rc == rv::err::RecordNotAvailable) break;
            if (rc != 0) {
                // The error state is saved before the filter is removed, since that call may
                // change it. The false result makes run() close the window, which ends the program
                // because nobody was accepted.
                rvint::SAVEERRORSTATE();
                t.setFilter("");
                rvint::STANDARDWARNING(35, "ANSKART");
                return false;
            }
            persons_.push_back({ANS.ANSATTNAVN.clip(), static_cast<long>(ANS.ANSATTNR), ANS.ANSKORTNVN.clip()});
        }
    }
    t.setFilter("");
    rv::clearError();
    // At the start this is the user who started the program, provided that lookUpPerson() found
    // him billable.
    const long marked = numberIn(FAKT.FaktPersonTxt.clip());
    chosen_ = 0;
    list_->clearRows();
    for (const Person& p : persons_) {
        char number[8];
        // Right-aligns the number in four places, so 12 shows as "  12"; the row's key below is
        // the plain "12".
        std::snprintf(number, sizeof number, "%4ld", p.number);
        list_->row({p.name, number}, std::to_string(p.number));
        // Marks the proposed person only if he is in the list. lookUpPerson() does not test
        // ANSAKTIV but the filter does, so an inactive billable user has his number in
        // FaktPersonTxt and still is not marked.
        if (chosen_ == 0 && marked != 0 && p.number == marked) chosen_ = marked;
    }
    // A person not offered in the list is not chosen behind the user's back.
    if (chosen_ == 0) FAKT.FaktPersonTxt = "";
    return true;
}

bool PersonChoice::accept() {
    // Repeats the lookup for the text as it is now. It clears the text if the person is missing or
    // not billable, and the zero test below catches that.
    lookUpPerson();
    const long person = numberIn(FAKT.FaktPersonTxt.clip());
    if (person == 0) {
        rv::ui::message(" Velg person det skal faktureres for.| Person må ha fått tildelt fakturaansvar. ", "MELDING",
                        Icon::Information);
        w_.select(*list_);
        return false;
    }
    const std::string personNr = FAKT.FaktPersonNr.clip();
    const std::string lease = workTablesLease(personNr);
    // The lease comes before any work on AKTUSER, so a program that is refused leaves the row as
    // it was. Any nonzero result is treated as a person in use.
    if (rv::storage::takeLease(rv::workingFolder(), lease) != 0) {
        rv::clearError();
        rv::ui::message(kPersonInUse, "MELDING", Icon::Exclamation);
        w_.select(*list_);
        return false;
    }
    AKTUSER.clearRecord();
    AKT.BRUKER = numberIn(personNr);
    // Only a clear "not found" adds a row. Every other result, a read error included, leads to the
    // question below.
    if (AKTUSER.get(AKT.Key_Bruker) == rv::err::RecordNotFound) {
        AKTUSER.clearRecord();
        AKT.BRUKER = numberIn(personNr);
        AKTUSER.table().add();  // a row added by another workstation meanwhile is no fault
    } else if (rv::ui::message(" Det ser ut som om denne personen er logget inn på en annen terminal.| Stemmer dette ?",
                               "ADVARSEL!", Icon::Exclamation, button::Yes | button::No) == button::Yes) {
        // Needed here because `leased` is not set yet, so givePersonBack() would not return this
        // lease.
        rv::storage::giveLeaseBack(rv::workingFolder(), lease);
        rv::ui::message(" Velg annen person, eller avslutt fakturering.", "MELDING", Icon::Exclamation);
        w_.select(*list_);
        return false;
    } else {
        rv::ui::message(" NB!: Hvis denne person er logget inn på en annen maskin kan dette føre til problemer !", "MERK!",
                        Icon::Exclamation);
    }
    rv::clearError();
    leased = lease;
    nameWorkTables(personNr);
    readCompany(numberIn(personNr));
    // Tested after readCompany(), because the person's company may have been laid over GLOP.F and
    // then its FACTOR counts.
    if (GLOP.F.FACTOR.clip() == "1") readFactoring();
    return true;
}

// Returns only with an accepted person; every other way out ends the program through halt().
void PersonChoice::run() {
    w_.setSize(253, 96);
    w_.setWallpaper("start_4.jpg");
    // Shows the sender that lookUpPerson() worked out before the window was made.
    w_.textBox(FAKT.FIRMA).setReadOnly();
    rv::ui::Container& g = w_.group("Velg person det skal faktureres for");
    list_ = &g.dropList(chosen_);
    auto& ok = w_.button("OK").setIcon("accept2.ico").isDefault();
    auto& cancel = w_.button("Avbryt").setIcon("cancel2.ico");
    bool accepted = false;
    for (const rv::ui::Event& e : w_.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            if (!fill()) {
                w_.close();
                continue;
            }
        } else if (e.accepted(*list_) || e.newSelection(*list_)) {
            // No choice is stored as an empty text instead of "0". The other person fields are not
            // updated until accept() looks the person up.
            FAKT.FaktPersonTxt = chosen_ == 0 ? std::string() : std::to_string(static_cast<long>(chosen_));
        } else if (e.accepted(ok)) {
            if (accept()) {
                accepted = true;
                w_.close();
            }
        } else if (e.accepted(cancel)) {
            rv::ui::halt(0);
        }
    }
    // Reached without acceptance when the window is closed by other means or when fill() failed.
    if (!accepted) rv::ui::halt(0);
}

}  // namespace

void lookUpPerson() {
    const long n = numberIn(FAKT.FaktPersonTxt.clip());
    ANSKART.clearRecord();
    ANS.ANSATTNR = n;
    // This return leaves the previously looked-up person and the sender as they were.
    if (n == 0 || ANSKART.get(ANS.ANSATT_KEY) != 0) {
        FAKT.FaktPersonTxt = "";
        rv::clearError();
        return;
    }
    // Only the text is cleared for a person who is not billable; FaktPersonNr and BrukNavn still
    // describe the previous one.
    if (ANS.FAKTURERBAR.clip() != "1") {
        FAKT.FaktPersonTxt = "";
    } else {
        FAKT.FaktPersonTxt = std::to_string(n);
        // Cut to four characters, so person numbers must stay within 9999.
        FAKT.FaktPersonNr = FAKT.FaktPersonTxt.clip().substr(0, 4);
        FAKT.AnsattNr = n;
        FAKT.FaktPersonNavn = ANS.ANSATTNAVN.clip();
        FAKT.BrukNavn = static_cast<uint8_t>(rvlookup::numberOf(rvlookup::keyValueFor(rvlookup::empkey::BrukNavn, n)));
    }
    // The sender: the last accepted person's title and name, or the firm's name.
    ANSKART.clearRecord();
    // Reads by FaktPersonNr and not by n: if 12 was looked up before and 34 is not billable, the
    // sender still comes from 12.
    ANS.ANSATTNR = numberIn(FAKT.FaktPersonNr.clip());
    if (FAKT.BrukNavn != 0 && ANSKART.get(ANS.ANSATT_KEY) == 0)
        FAKT.FIRMA = ANS.ANSATTSTILL.clip() + " " + ANS.ANSATTNAVN.clip();
    else
        FAKT.FIRMA = GLOP.F.FIRMA.clip();
    rv::clearError();
}

void FAKTSTARTWIN() {
    // Holds the tables until the function returns, which covers the lookups, the choice window and
    // the AKTUSER work in accept().
    rvint::TableUse use{AKTUSER, ANSKART, CCTTG, Opplysn};
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) != 0) {  // the stop box: end the program, or go on without the firm
        if (rv::ui::message(rv::errorText() + "|Avslutte programmet?", "Stop", Icon::Stop, button::Yes | button::No) ==
            button::Yes)
            rv::ui::halt(1);
    }
    FAKT.FIRMA = OPL.FIRMA.clip();
    GLO.Beoppdrag = OPL.BEOPPDRAG;
    GLO.Bekunde = OPL.BEKUNDE;
    FAKT.BrukAutFord = static_cast<uint8_t>(rvlookup::numberOf(OPL.BRUK_AUTFORD.clip()));
    FAKT.RegnSyst = OPL.REGNSYST;
    // Must precede lookUpPerson(), which takes the firm's name from GLOP.F when the person's own
    // name is not used.
    GLOP.F = OPL;
    // The user who started the program is the one the hand-over granted, not what a file says.
    const long user = startGrant().user;
    // 0 means that no user was granted; without one there is nobody to propose, so the program
    // ends.
    if (user == 0) {
        rv::ui::message(" Feil med INI-fil, kontakt systemkonsulent !");
        rv::ui::halt(1);
    }
    // The user becomes the proposed person, and fill() marks him in the list if he is offered
    // there.
    FAKT.FaktPersonTxt = std::to_string(user);
    lookUpPerson();
    readInvoiceSettings();
    PersonChoice().run();
}

void givePersonBack() {
    // With no lease held there is nothing to return. Clearing the name afterwards makes a second
    // call harmless.
    if (leased.empty()) return;
    rv::storage::giveLeaseBack(rv::workingFolder(), leased);
    leased.clear();
}

}  // namespace rvfakt
