// Linking customers to their objects in bulk: one pass over the customers with the progress window
// of the report run (runtime/report/run.h), 25 customers a tick.

#include "core/objects/bulk_links.h"

#include <cstdint>
#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/strings.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;

// The dialog stores the matching choice in a process-wide variable, and the run copies it once
// before it starts reading. For each customer still without a link, the run looks up a candidate
// object, checks through a second customer buffer that nobody holds it, and writes the link back.
// The steps pass data through the shared record buffers (KUN, OBJ, KUN1) rather than through
// arguments, so their order matters.
rv::String<1> KOBLE_VIA;

namespace {

// Both sides of a person or organisation number comparison go through this, so trailing blanks and
// letter case make no difference.
std::string upperClip(const std::string& s) {
    std::string out = s;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return rv::upperText(out);
}

// The first object in key order whose number is the customer's by the choice, into the Objekt
// buffer; false when none (or the customer's number is blank or 0).
bool matchingObject(const std::string& via) {
    rv::storage::Table& objects = Objekt.table();
    objects.clearRecord();
    int key = 0;
    std::string value;
    if (via == "R") {
        if (KUN.KUNDENUMMER == 0) return false;
        OBJ.NR = KUN.KUNDENUMMER;
        key = Objekt_Fields::NrKey;
    } else if (via == "P") {
        value = upperClip(KUN.KUNPERSNR.clip());
        OBJ.PERSNR = KUN.KUNPERSNR;
        key = Objekt_Fields::PersNrKey;
    } else if (via == "O") {
        value = upperClip(KUN.KUNFORETAK.clip());
        OBJ.ORGNR = KUN.KUNFORETAK;
        key = Objekt_Fields::OrgNrKey;
    } else {
        return false;
    }
    // Without this test a customer with a blank number would pair with an object whose number is
    // blank too. "R" leaves `value` empty and has made its own zero test above.
    if (via != "R" && value.empty()) return false;
    const int32_t number = KUN.KUNDENUMMER;
    // The read returns the first object at or after the wanted key, not necessarily an equal one,
    // hence the comparison below. With customer 120 and objects 100 and 130, it lands on 130 and
    // the result is false.
    if (objects.setFrom(key) != 0 || objects.next() != 0) return false;
    if (via == "R") return OBJ.NR == number;
    return upperClip(via == "P" ? OBJ.PERSNR.clip() : OBJ.ORGNR.clip()) == value;
}

// Looks through KUN1 so that the customer being processed stays untouched in KUN for the later
// write. Expects the candidate in OBJ.
bool objectTaken() {
    Kun_oppslag.table().clearRecord();
    KUN1.OBJ_ID = OBJ.ID;
    return Kun_oppslag.table().get(KUNKART_Fields::OBJ_IDKey) == 0;
}

}  // namespace

void OBJKOBLWIN() {
    using namespace rv::ui;
    Window w("Kobling kunder mot objekter");
    w.mdiChild(false);
    w.prompt("Denne prosessen vil koble kunder med objekter");
    w.prompt("som ikke allerede har kobling med objekter.");
    Option& via = w.option("Koble via", KOBLE_VIA);
    via.choice(rv::shownTerm(GLO.Bekunde) + "nr/referansenr", "R");
    via.choice("Personnr", "P");
    via.choice("Organisasjonsnr", "O");
    Container& buttons = w.group("").sideBySide();
    Button& ok = buttons.button("OK").isDefault();
    Button& cancel = buttons.button("Avbryt");
    w.open();
    for (const Event& e : w.events()) {
        if (e.accepted(ok)) {
            OBJKOBLPROC();
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

void OBJKOBLPROC() {
    if (GLO.ReadOnly) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{KUNKART, Kun_oppslag, Objekt};
    if (!use.ok()) return;
    const std::string via = KOBLE_VIA.clip();
    int notWritten = 0;
    rv::storage::View view(KUNKART.table());
    view.order(KUNKART_Fields::KUNDENR_KEY);
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    rv::report::RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "KUNKART"); };
    feed.print = [&] {
        // The order is binding: matchingObject fills the OBJ buffer that objectTaken and the
        // assignment below read. Links are written as the pass goes, so if customers 10 and 20
        // share a number, 10 gets the object and 20 is passed over.
        if (!rv::Dec(KUN.OBJ_ID).isZero() || !matchingObject(via) || objectTaken()) return;
        KUN.OBJ_ID = OBJ.ID;
        if (KUNKART.table().put() != 0) ++notWritten;
    };
    rv::report::RunOptions options;
    options.caption = "Processing Records";
    options.startText = "0% Completed";
    // Counts all customers, linked ones included, because the feed reads those too.
    options.total = [] { return int64_t{KUNKART.table().records()}; };
    rv::report::run(feed, options);
    view.close();
    if (notWritten > 0)
        rv::ui::message(" Kunne ikke skrive " + std::to_string(notWritten) +
                            " poster (endret på en annen stasjon eller skrivefeil): de er ikke koblet.",
                        "MELDING", rv::ui::Icon::Information);
}

}  // namespace rvobjects
