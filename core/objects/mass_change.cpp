// The mass change of the name register: country codes swapped and customers made from objects, in
// one pass over every object, with the firm record (and so its customer counter) held for the run.

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "core/objects/bulk_links.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rv::ui;

namespace {

constexpr int kFlushEvery = 100;  // customers made (or objects changed) per transaction
constexpr int kFirmWaitSeconds = 2;

// Trailing blanks go before the upper-casing, so a padded "no " and a typed "NO" compare as equal
// in run().
std::string upperClip(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return rv::upperText(s);
}

// The window's fields write straight into these members and run() reads them afterwards. A ticked
// box holds "1"; run() takes any other value as not ticked.
struct Choices {
    rv::String<1> changeCountry, createCustomers, useReference, onlyWithReference;
    rv::String<3> from, to;
    rv::Long responsible, responsible2;
};

// Looks the number up through Kun_oppslag and its KUN1 buffer, so the KUNKART buffer is left
// alone. This overwrites the KUN1 values of run()'s search by object, whose result must therefore
// be tested before a number is sought.
bool customerNumberTaken(int32_t number) {
    Kun_oppslag.table().clearRecord();
    KUN1.KUNDENUMMER = number;
    return Kun_oppslag.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
}

// Writes in transactions of at most kFlushEvery records, each on its own when no transaction can
// be had (another writer holds the folder).
class Streamed {
public:
    // Commits what is still pending if the object goes out of scope early; after an explicit
    // flush() it does nothing.
    ~Streamed() { flush(); }
    int write(rv::storage::Table& t, bool add) {
        // With no transaction open, every write tries again to begin one. A failed attempt
        // therefore costs that one record its grouping, and later records can be grouped again.
        if (!open_) open_ = rv::storage::beginTransaction({&KUNKART.table(), &Objekt.table()}) == 0;
        const int code = add ? t.add() : t.put();
        // Writes count only inside a transaction, whether or not they succeeded. With 250 such
        // writes, commits come after the 100th and the 200th, and the last 50 wait for flush().
        if (open_ && ++count_ >= kFlushEvery) flush();
        return code;
    }
    void flush() {
        if (open_) rv::storage::commitTransaction();
        open_ = false;
        count_ = 0;
    }

private:
    bool open_ = false;
    int count_ = 0;
};

// The customer made from the object in the Objekt buffer, into the KUNKART buffer.
void customerFromObject(const Choices& c, bool secondShown) {
    // Clearing first keeps fields not set below from carrying over from the customer made before
    // this one.
    KUNKART.table().clearRecord();
    KUN.KUNDENAVN = OBJ.NAVN;
    KUN.KUNDESORT = OBJ.SORT;
    KUN.KUNADR1 = OBJ.ADR1;
    KUN.KUNADR2 = OBJ.ADR2;
    KUN.KUNADR3 = OBJ.ADR3;
    KUN.KUNPOSTNR = OBJ.POSTNR;
    KUN.KUNPOSSTED = OBJ.POSTSTED;
    // The country is taken after run() has swapped it in the same pass, so the new customer gets
    // the new code.
    KUN.KUNLAND = OBJ.LAN_KODE;
    KUN.KUNREVISOR = OBJ.ATT;
    KUN.KUNTLF = OBJ.TLF;
    KUN.KUNFAX = OBJ.FAX;
    KUN.KUNDLMOB = OBJ.MOBTLF;
    KUN.KUNDLEM = OBJ.EPOST;
    KUN.KUNFORETAK = OBJ.ORGNR;
    KUN.KUNPERSNR = OBJ.PERSNR;
    // This link is what run() searches by, so an object that got its customer in one run is passed
    // over in the next.
    KUN.OBJ_ID = OBJ.ID;
    KUN.KUNKATEGORI = "A";
    KUN.KUNSTATUS = "Vanlig";
    // The customer's days are a byte: a firm's default above 255 is held at 255, not wrapped.
    KUN.KUNFDAGER = std::clamp<int32_t>(OPL.FORFALLSDG, 0, 255);
    KUN.KUNANSVAR = c.responsible;
    // When the second list is hidden, no choice could be made in it, and 0 is stored.
    KUN.KUNREGNSKAPF = secondShown ? int32_t(c.responsible2) : 0;
}

// The run; false when the firm record could not be held (nothing was changed).
bool run(const Choices& c, bool secondShown) {
    rv::storage::Table& firm = Opplysn.table();
    firm.clearRecord();
    OPL.NR = "1";
    // The hold is requested before the read and kept until the counter is written back, so the
    // numbers given out in between rest on one reading of it.
    firm.hold(kFirmWaitSeconds);
    if (firm.get(Opplysn_Fields::Nr_Key) != 0) {
        firm.release();
        message("Kan ikke kjøre prosess. Sjekk mulige feilkilder.", "FEILMELDING", Icon::Exclamation);
        return false;
    }
    const bool country = c.changeCountry == "1", create = c.createCustomers == "1";
    const bool useReference = c.useReference == "1", onlyWithReference = c.onlyWithReference == "1";
    const std::string from = upperClip(c.from.clip()), to = upperClip(c.to.clip());
    const bool easyRegn = OPL.REGNSYST.clip() == "EasyRegn";
    // The pass counts in a local copy; the firm record gets the final value once, after the last
    // object.
    int32_t counter = OPL.SISTEKUNDE;

    Window w("Endrer poster");
    w.mdiChild(false);
    w.prompt("Antall poster behandlet:");
    Control& shown = w.prompt("0");
    w.open();
    for (const Event& e : w.events()) {
        // The whole pass runs inside the window's opening event; the close at its end lets the
        // event loop finish.
        if (!e.is(EventKind::OpenWindow)) continue;
        Streamed writes;
        int64_t read = 0;
        rv::storage::Table& objects = Objekt.table();
        objects.set();
        while (objects.next() == 0) {
            // The swap comes before the customer is made. With "no" to "se", objects stored as
            // "NO" or "no" both become "SE", since both codes were upper-cased.
            if (country && upperClip(OBJ.LAN_KODE.clip()) == from) {
                OBJ.LAN_KODE = to;
                writes.write(objects, false);
            }
            Kun_oppslag.table().clearRecord();
            KUN1.OBJ_ID = OBJ.ID;
            // A failed get means that no customer is linked to this object yet, and only then is
            // one made.
            if (create && Kun_oppslag.table().get(KUNKART_Fields::OBJ_IDKey) != 0) {
                int32_t number = 0;
                if (useReference) number = OBJ.NR;
                // An object with reference 512 asks for customer number 512. With reference 0 it
                // takes the next free number, unless only objects with a reference are wanted:
                // then the number stays 0 and no customer is made. Without useReference,
                // onlyWithReference has no effect.
                if (number == 0 && !(useReference && onlyWithReference))
                    number = nextCustomerNumber(counter, easyRegn, customerNumberTaken);
                if (number != 0) {
                    customerFromObject(c, secondShown);
                    KUN.KUNDENUMMER = number;
                    writes.write(KUNKART.table(), true);  // a number in use: passed over
                }
            }
            // Counts objects read, including those that needed no change.
            shown.setText(std::to_string(++read));
        }
        writes.flush();
        w.close();
    }
    // The counter must be stored before the release, or another holder could read the old value
    // and hand out the same numbers. Numbers taken from references do not move it.
    OPL.SISTEKUNDE = counter;
    firm.put();
    firm.release();
    message(" Alle poster er ferdig endret.", "Melding", Icon::Information);
    return true;
}

// The active employees who may be responsible for customers, by short name: name shown, number held.
void fillResponsible(DropList& list, rv::storage::TableRef table, const ANSKART_Fields& a) {
    // The table and the buffer `a` must belong together, as ANSKART with ANS and Tansatt with TAN
    // do, because next() fills the buffer that the filter reads.
    rv::storage::Table& t = table.table();
    t.set(ANSKART_Fields::KORTNVN_KEY);
    while (t.next() == 0) {
        // A blank role counts as allowed, the same as "K".
        if (a.ANSAKTIV != "A" || !(a.ANSVROLLE.blank() || a.ANSVROLLE == "K")) continue;
        list.row({a.ANSATTNAVN.clip()}, rv::Dec(a.ANSATTNR).toString());
    }
}

}  // namespace

// The counter is moved past each number tried, taken or not, so the next call does not test it
// again. The caller must store the counter afterwards.
int32_t nextCustomerNumber(int32_t& counter, bool easyRegn, bool (*taken)(int32_t)) {
    for (;;) {
        int32_t candidate;
        if (easyRegn) {
            // In this mode numbers are tens: counter 12 gives 130 and becomes 13, and if 130 is
            // taken, 140 and 14 follow. In the other mode 12 simply gives 13.
            candidate = counter * 10 + 10;
            counter = candidate / 10;
        } else {
            candidate = counter + 1;
            counter = candidate;
        }
        if (!taken(candidate)) return candidate;
    }
}

void ENDREOBJWIN() {
    // The run changes every object and may make thousands of customers: it needs the right to
    // change data and to system data, whatever path started it.
    if (GLO.ReadOnly) {
        rvint::READONLYMESSAGE();
        return;
    }
    if (rvframe::TILGSYST == 0) {
        message("Du har ikke tilgang til å endre systemopplysninger", "ADVARSEL", Icon::Exclamation);
        return;
    }
    // Opened before the window is built, since the lists are filled from ANSKART and Tansatt
    // below, and kept for checked() and run(), which use the other tables.
    rvint::TableUse use{ANSKART, KUNKART, Kun_oppslag, LAND, Objekt, Opplysn, Tansatt};
    if (!use.ok()) return;
    Choices c;
    // Read once and handed on to run(), so the list shown, the check made and the value stored
    // agree.
    const bool secondShown = rvlookup::keyOn(rvlookup::syskey::KUN_Ansv2);
    const std::string term = rv::shownTerm(GLO.Bekunde);

    Window w("Denne prosessen vil endre alle poster permanent.");
    w.mdiChild(false);
    Container& sides = w.group("").sideBySide();
    Container& left = sides.group("");
    left.image("stop.ico");
    for (const char* text : {"Denne prosessen vil endre alle poster permanent.", "Lukk alle andre vinduer i programmet før denne",
                             "prosessen kjøres.", "Alle andre brukere skal ha avsluttet programmet."})
        left.prompt(text).setFont({.bold = true});
    Container& right = sides.group("");
    Check& create = right.check("Opprette alle objekter som " + term, c.createCustomers);
    Container& customers = right.group("");
    Check& useReference = customers.check("Bruk objektets referansenr. som " + term + "nr.", c.useReference);
    Check& onlyWithReference = customers.check("Opprett kun objekter med referansenr", c.onlyWithReference);
    customers.prompt("Ansvarlig:");
    DropList& responsible = customers.dropList(c.responsible);
    Control& secondPrompt = customers.prompt("Ansvarlig 2:");
    DropList& responsible2 = customers.dropList(c.responsible2);
    fillResponsible(responsible, ANSKART, ANS);
    fillResponsible(responsible2, Tansatt, TAN);
    secondPrompt.hide(!secondShown);
    responsible2.hide(!secondShown);
    // Hidden to match the empty choices at the start; ticking the box above shows the group.
    customers.hide();
    Check& country = right.check("Endre landkode", c.changeCountry);
    Container& codes = right.group("");
    Field& from = codes.field("fra:", c.from, "@s3");
    Field& to = codes.field("til:", c.to, "@s3");
    codes.hide();
    Container& buttons = w.group("").sideBySide();
    Button& ok = buttons.button("OK").isDefault();
    Button& cancel = buttons.button("Avbryt");

    // Returns false so that checked() can tell the reason and fail in one statement. With a null
    // control the selection is left where it was.
    auto refuse = [&](const char* text, Control* at) {
        message(text, "MELDING", Icon::Information);
        if (at) w.select(*at);
        return false;
    };
    // Tests only the parts that are ticked, so a code left in a hidden field does not stop the
    // run.
    auto checked = [&] {
        const bool creating = c.createCustomers == "1", changing = c.changeCountry == "1";
        if (creating && c.responsible == 0) return refuse(" Ansvarlig er ikke valgt", nullptr);
        if (creating && secondShown && c.responsible2 == 0) return refuse(" Ansvarlig 2 er ikke valgt", nullptr);
        if (changing && c.from.blank()) return refuse(" Land Fra er ikke valgt", &from);
        if (changing && c.to.blank()) return refuse(" Land Til er ikke valgt", &to);
        if (changing) {
            LAND.table().clearRecord();
            LAN.LANDKODE = c.to;
            // The stored code must also equal the typed one exactly, letter case included; a
            // record found by the key is not enough.
            if (LAND.table().get(LAND_Fields::Key_Landkode) != 0 || LAN.LANDKODE.clip() != c.to.clip())
                return refuse(" Land Til er ikke opprettet", &to);
        }
        return true;
    };

    w.open();
    for (const Event& e : w.events()) {
        if (e.accepted(create)) {
            const bool on = c.createCustomers == "1";
            customers.hide(!on);
            // Ticking creation starts with both reference choices on, the narrowest selection.
            // Unticking clears both, so nothing hidden stays set.
            c.useReference = c.onlyWithReference = on ? "1" : "";
            onlyWithReference.enable(on);
        } else if (e.accepted(useReference)) {
            const bool on = c.useReference == "1";
            // Follows useReference, because the restriction means nothing without it.
            c.onlyWithReference = on ? "1" : "";
            onlyWithReference.enable(on);
        } else if (e.accepted(country)) {
            codes.hide(c.changeCountry != "1");
        } else if (e.accepted(ok)) {
            // No is the default button, and any answer but Yes closes the window with nothing
            // changed.
            if (message(" Denne prosessen kan ikke reverseres.| Skal alle poster endres permanent?", "ADVARSEL", Icon::Exclamation,
                        button::Yes + button::No, button::No) != button::Yes) {
                w.close();
                continue;
            }
            // A refused check keeps the window open with the choices intact; the next OK asks for
            // confirmation again.
            if (!checked()) continue;
            // The result is not needed here, as run() tells the user about both outcomes itself.
            run(c, secondShown);
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvobjects
