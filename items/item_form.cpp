// The item form: an item of any type, and for a property item ("Eiendom") its property record
// (ITEDOM) with the municipality, the cadastral numbers, the address and the country. The new item
// and its property record are one write: the number check, the id (the highest + 1), the item and
// then its property record, all in one transaction.

#include <functional>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "items/items.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvitems {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// Shared by check() and checkInside(), so the user reads the same words whether the number was
// taken before OK or between OK and the write.
constexpr const char* kNumberTaken = " Nr/referanse er allerede benyttet.";

// Decides whether the property fields are shown, read, compared and written. The type is set by
// the question in prime() and cannot be edited in the form.
bool isProperty() { return ITM.TYPE == 2; }

// Another item holding the number in the same letter case.
bool numberHeldByOther() {
    // A blank number is held by nobody, so several items may be stored without one.
    if (ITM.NR.clip().empty()) return false;
    ITM1.NR = ITM.NR;
    ITM1.ID = 0;
    rv::storage::Table& t = ITM_Vis.table();
    if (t.setFrom(ITM_Vis_Record::NrKey) != 0 || t.next() != 0) return false;
    // The text is compared again after the key search, so "ab1" and "AB1" count as different
    // numbers. The id keeps an item from being refused because of its own stored record.
    return ITM1.NR.clip() == ITM.NR.clip() && rv::Dec(ITM1.ID) != rv::Dec(ITM.ID);
}

// The highest id + 1, at least 1; read inside the save's transaction.
rv::Dec nextId() {
    rv::storage::Table& t = ITM_Vis.table();
    if (t.set(ITM_Vis_Record::IDKey) != 0 || t.previous() != 0) return rv::Dec(1);
    rv::Dec next = rv::Dec(ITM1.ID) + rv::Dec(1);
    // A highest id of 41 gives 42. A highest id of -5 would give -4, which is raised to 1.
    return next < rv::Dec(1) ? rv::Dec(1) : next;
}

// State of one run of the form. The item is in the ITM buffer and its property record in ITE; the
// form handles the first as its own record, while the second is read, compared and written by the
// methods here.
struct ItemForm {
    FormWindow* fw = nullptr;
    DropList *mains = nullptr, *subs = nullptr, *countries = nullptr;
    Field *municipality = nullptr, *postCode = nullptr;
    Button *municipalityButton = nullptr, *postButton = nullptr;
    long lastMain = 0;
    bool cancelledType = false;
    bool propertyStored = false;  // the property record was there when the form opened
    RecordImage propertyAtOpen;
    int propertyFailure = 0;
    std::string typeText;  // the heading's "Annet" or "Eiendom"

    // The type question of a new item: "&Eiendom", "&Annet" (the default) or "&Avbryt".
    void prime() {
        ITM.STATUS = 1;
        // With GLO.ReadOnly at 1 the question is skipped, the type stays as it was and
        // cancelledType stays false.
        if (GLO.ReadOnly == 1) return;
        const int answer = message(" Velg type for ny post:", "MELDING", Icon::Information, {"&Eiendom", "&Annet", "&Avbryt"}, 2);
        // An answer other than the first two buttons counts as cancelled, and started() then
        // refuses the new item. The type is still set to 1 in that case, but is not used.
        cancelledType = answer != 1 && answer != 2;
        ITM.TYPE = answer == 1 ? 2 : 1;
    }

    bool started(int request) {
        if (request == 1 && cancelledType) return false;
        // These buffers are global and may still hold the records of an item opened earlier, so
        // they are emptied before anything is read for this one.
        ITEDOM.table().clearRecord();
        Kommune.table().clearRecord();
        POSTSTED.table().clearRecord();
        // The main group as the form opens, so that event() can tell a real change from choosing
        // the same group again.
        lastMain = ITM.ITH_NR;
        if (isProperty()) {
            if (request == 1) {
                const std::string country = rvlookup::keyValue(rvlookup::syskey::Default_OBJ_Landkode);
                // The default country from the settings is cut to three characters; an empty
                // setting leaves the field blank.
                if (!country.empty()) ITE.LAN_KODE = country.substr(0, 3);
            } else {
                ITE.ID = ITM.ID;
                // Remembered for writeProperty(), which adds the record if it was missing and
                // writes it back if it was there.
                propertyStored = ITEDOM.table().get(ITEDOM_Fields::IDKey) == 0;
                if (!propertyStored) {
                    ITEDOM.table().clearRecord();
                    // Clearing the buffer also wiped the id, so it is set again before the image
                    // below is taken.
                    ITE.ID = ITM.ID;
                }
            }
            readPlaces();
        }
        // Taken last, after the default country and the id are filled in, so that these do not
        // count as changes made by the user.
        propertyAtOpen = RecordImage::of(ITEDOM.table());
        return true;
    }

    // Brings the names of the municipality and the post town in line with the codes in ITE. A code
    // of 0 or blank empties the matching buffer, so that no earlier name stays on the screen.
    void readPlaces() {
        if (ITE.KOMNR != 0) {
            KOM.NR = ITE.KOMNR;
            readOrClear(Kommune, Kommune_Fields::Key_Nr);
        } else {
            Kommune.table().clearRecord();
        }
        // The post code is text, so it is parsed first: "0150" counts as 150 and is looked up as
        // typed, while "0000", a blank or text that is no number counts as none.
        if (rv::Dec::parse(ITE.POSTNR.clip()).value_or(rv::Dec(0)) != rv::Dec(0)) {
            POS.NUMMER = ITE.POSTNR;
            readOrClear(POSTSTED, POSTSTED_Fields::Key_Postnr);
        } else {
            POSTSTED.table().clearRecord();
        }
    }

    bool propertyChanged() const { return isProperty() && !propertyAtOpen.sameAs(ITEDOM.table()); }

    void declare(FormWindow& f) {
        fw = &f;
        Window& w = f.window();
        w.setSize(300, 250);
        Container& head = w.group("");
        head.entry(ITM.NAME, "@s60").setReadOnly().setFont({{}, 0, true});
        head.prompt("Type:");
        // A type other than 1 or 2 leaves the heading's type empty.
        typeText = ITM.TYPE == 2 ? "Eiendom" : ITM.TYPE == 1 ? "Annet" : "";
        head.entry(typeText, "@s20").setReadOnly();
        head.entry(ITM.NR, "@s20").setReadOnly();
        Sheet& sheet = w.sheet();
        Container& info = sheet.tab("Opplysninger");
        Container& notes = sheet.tab("Kommentarer");
        info.prompt("Sort/søkenavn:");
        f.entry(info, "ITM:SORT", "@s10");
        info.prompt("Nr/ref.:");
        f.entry(info, "ITM:NR", "@s20").setMessage("Eget unikt nr/ID/referanse på gjenstanden");
        info.prompt("Beskrivelse:");
        f.entry(info, "ITM:NAME", "@s60").setMessage("Navn/beskrivelse");
        info.prompt("Hovedgrp.:");
        mains = &info.dropList(ITM.ITH_NR);
        info.prompt("Undergrp.:");
        subs = &info.dropList(ITM.ITU_NR);
        Container& property = info.group("");
        property.prompt("Kommune:");
        // The property entries are bound straight to the ITE buffer, which is not the form's own
        // record. Changes in them are found by propertyChanged().
        municipality = &property.entry(ITE.KOMNR, "@n_5");
        municipalityButton = &property.button("...");
        property.entry(KOM.NAVN, "@s30").setReadOnly();
        property.prompt("Gårdsnr:");
        property.entry(ITE.GNR, "@n_6").setMessage("Gårdsnummer");
        property.prompt("Bruksnr:");
        property.entry(ITE.BNR, "@n_6").setMessage("Bruksnummer");
        property.prompt("Festenr:");
        property.entry(ITE.FNR, "@n_6").setMessage("Festenummer");
        property.prompt("Seksjonsnr:");
        property.entry(ITE.SNR, "@n_6").setMessage("Seksjonsnummer");
        property.prompt("Adresse 1:");
        property.entry(ITE.ADR1, "@s40").setMessage("Adresse linje 1 (stedsadresse 1)");
        property.prompt("Adresse 2:");
        property.entry(ITE.ADR2, "@s40").setMessage("Adresse linje 2 (stedsadresse 2)");
        property.prompt("Postnr:");
        postCode = &property.entry(ITE.POSTNR, "@s10");
        postButton = &property.button("...");
        property.entry(POS.STED, "@s35").setReadOnly();
        property.prompt("Land:");
        countries = &property.dropList(ITE.LAN_KODE);
        // The group is built for every type and only hidden when it does not apply, so the
        // pointers event() compares with are always set.
        if (!isProperty()) property.hide();
        info.prompt("Status:");
        Option& status = info.option("", ITM.STATUS);
        status.choice("Aktiv", "1");
        status.choice("Passiv", "2");
        f.own(status.setMessage("1:Aktiv  2:Passiv"));
        f.entry(notes, "ITM:Notat", "");
    }

    // The rows of a drop list from a table in a key's order; false after a read error (message 35
    // naming the table: the form closes).
    bool fill(DropList& list, const rv::storage::TableRef& table, int key, const std::function<bool()>& keep,
              const std::function<DropRow()>& row) {
        std::vector<DropRow> rows;
        // A record that keep() turns down becomes an empty row, which the loop below leaves out
        // because its value is empty. The old rows are cleared only after the whole table was
        // read, so a read error leaves the list as it was.
        if (!codeTableRows(table, key, rows, [&] { return keep() ? row() : DropRow{}; })) return false;
        list.clearRows();
        for (DropRow& r : rows)
            if (!r.value.empty()) list.row(std::move(r.columns), std::move(r.value));
        return true;
    }

    bool fillSubs() {
        // Only the subgroups of the chosen main group are listed: with main group 3, a subgroup
        // whose ITU.ITH_NR is 4 is left out. The number is copied so that it holds for the whole
        // read.
        const long main = ITM.ITH_NR;
        return fill(*subs, ITUGRP, ITUGRP_Fields::ITH_NrKey, [main] { return ITU.ITH_NR == main; },
                    [] { return DropRow{{ITU.NAME.clip(), std::to_string(ITU.NR)}, std::to_string(ITU.NR)}; });
    }

    void opened(FormWindow& f) {
        // The three lists are filled in turn and the first failure skips the rest. The subgroups
        // depend on the item's main group, which is already in the buffer.
        const bool ok =
            fill(*mains, ITHGRP, ITHGRP_Fields::NrKey, [] { return true; },
                 [] { return DropRow{{ITH.NAME.clip(), std::to_string(ITH.NR)}, std::to_string(ITH.NR)}; }) &&
            fillSubs() &&
            fill(*countries, LAND, LAND_Fields::LandbeskrKey, [] { return true; },
                 [] { return DropRow{{LAN.LANDBESKR.clip()}, LAN.LANDKODE.clip()}; });
        if (!ok) f.close();
        f.refresh(true);
    }

    // A code that must name a record of its table when not blank (0): one it does not name opens the
    // selection list, whose choice comes back; a cancelled one leaves the cursor in the entry. The
    // "..." opens the list at once.
    void lookUp(bool fromButton, bool blank, rv::storage::TableRef table, int key, const char* selection, Field& entry,
                const std::function<void()>& toTable, const std::function<void()>& fromTable) {
        if (!fromButton && blank) return;
        // Puts the entry's code in the table's buffer, both as the key for the lookup and as the
        // starting value for the selection list.
        toTable();
        // From the button the table is not read, as the list opens in any case. A typed code that
        // is found opens no list and goes on to the names below.
        if (fromButton || table.table().get(key) != 0) {
            const bool chosen = rvint::selectByName(selection);
            fw->restoreRequest();
            if (chosen) fromTable();
            else if (!fromButton) fw->focus(entry);
        }
        // Needed after a cancelled list too: the lookup and the list work in the same buffers that
        // the names are shown from, so both are read again from the codes in ITE.
        readPlaces();
        fw->refresh(true);
    }
    void chooseMunicipality(bool fromButton) {
        lookUp(fromButton, ITE.KOMNR == 0, Kommune, Kommune_Fields::Key_Nr, "BROWSEKOMMUNE", *municipality,
               [] { KOM.NR = ITE.KOMNR; }, [] { ITE.KOMNR = KOM.NR; });
    }
    void choosePostCode(bool fromButton) {
        // Blank here means empty text, unlike in readPlaces(): a typed "0000" is looked up and
        // opens the list if no record has it.
        lookUp(fromButton, ITE.POSTNR.clip().empty(), POSTSTED, POSTSTED_Fields::Key_Postnr, "BROWSEPOSTSTED", *postCode,
               [] { POS.NUMMER = ITE.POSTNR; }, [] { ITE.POSTNR = POS.NUMMER; });
    }

    void event(FormWindow& f, const Event& e) {
        if (e.accepted(*mains)) {
            // Choosing the same main group again keeps the subgroup. A different one sets it to 0,
            // since the old subgroup belongs to the group just left, and fills the list anew.
            if (ITM.ITH_NR != lastMain) {
                lastMain = ITM.ITH_NR;
                ITM.ITU_NR = 0;
                if (!fillSubs()) f.close();
                f.refresh(true);
            }
        } else if (e.accepted(*municipality)) {
            chooseMunicipality(false);
        } else if (e.accepted(*municipalityButton)) {
            chooseMunicipality(true);
        } else if (e.accepted(*postCode)) {
            choosePostCode(false);
        } else if (e.accepted(*postButton)) {
            choosePostCode(true);
        }
    }

    // OK's checks in their order: the number (blank asked, held by another refused), the sort name,
    // the description.
    std::string check() {
        if (ITM.NR.clip().empty()) {
            // No is the default, so an item without a number is stored only after a deliberate
            // yes.
            if (message(" Nr/referanse er ikke angitt.| Vil du likevel lagre?", "MELDING", Icon::Question,
                        button::Yes | button::No, button::No) != button::Yes)
                return "ITM:NR";
        } else if (numberHeldByOther()) {
            message(kNumberTaken, "MELDING", Icon::Exclamation, button::Ok);
            return "ITM:NR";
        }
        if (ITM.SORT.clip().empty()) {
            message(" Sortering ikke angitt.", "MELDING", Icon::Exclamation, button::Ok);
            return "ITM:SORT";
        }
        if (ITM.NAME.clip().empty()) {
            message(" Beskrivelse ikke angitt.", "MELDING", Icon::Exclamation, button::Ok);
            return "ITM:NAME";
        }
        if (fw->request() == 1) {
            ITM.REGDATE = rv::today();
            ITM.REGBY = GLO.LogAns;
        }
        return {};
    }

    // Inside the write transaction: the number again, so that no other station takes it between.
    WriteRefusal checkInside() {
        if (numberHeldByOther()) return {kNumberTaken, "ITM:NR", nullptr, Icon::Exclamation};
        return {};
    }

    // The property record written with its item: added after a new item, and for a stored item
    // written back (or added when it had none).
    int writeProperty() {
        // Reset for each attempt, so that propertyRefused() never acts on the failure of an
        // earlier one.
        propertyFailure = 0;
        if (!isProperty()) return 0;
        // A fault point: a code other than 0 is returned as if the write itself had failed.
        if (int e = rv::faultAt("items.property")) return propertyFailure = e;
        rv::storage::Table& t = ITEDOM.table();
        // A new item gets its id only during the save, so the link is set here, after the item,
        // and not when the form opens.
        ITE.ID = ITM.ID;
        int rc;
        // Covers a stored property item that had no property record: it is added now, with today
        // as its date of registration. An existing record keeps its date and employee.
        if (fw->request() == 1 || !propertyStored) {
            ITE.REGDATE = rv::today();
            ITE.REGBY = GLO.LogAns;
            rc = t.add();
        } else {
            rc = t.put();
        }
        return propertyFailure = rc;
    }

    // A property record another station changed since it was read: message 38, its version shown.
    WriteRefusal propertyRefused() {
        // Other failures get an empty refusal and are left to the form's own handling.
        if (propertyFailure != rv::err::RecordChanged) return {};
        rvint::STANDARDWARNING(38);
        ITE.ID = ITM.ID;
        // The stored version replaces what the user typed in the property fields. The image is
        // then taken from it, so that changes are counted from the new version, and the place
        // names are read to match.
        readOrClear(ITEDOM, ITEDOM_Fields::IDKey);
        propertyAtOpen = RecordImage::of(ITEDOM.table());
        readPlaces();
        fw->refresh(true);
        WriteRefusal told;
        // The message was already given above, so the refusal is marked as told and carries only
        // the field to return to.
        told.told = true;
        told.field = "ITM:SORT";
        return told;
    }
};

}  // namespace

const FormDecl& itemForm() {
    static const FormDecl d = [] {
    FormDecl f(ITEMS, "UPDATEITEMS", "Ny", "Endre");
    // The id is drawn by nextId during the save, so two stations adding items at once do not
    // settle on an id before they write.
    f.freshId = {"ITM:ID", "ITM:IDKey", nextId};
    f.keys = {{"ITM:IDKey", "ITM:IDKey"}};
    f.alsoOpens = {ITEDOM, ITHGRP, ITM_Vis, ITUGRP, Kommune, LAND, POSTSTED};
    f.okTip = "Accept data and close the window";
    f.cancelTip = "Cancel operation";
    f.askCancel = true;
    f.dittoKey = key::CtrlH;
    f.addFailFocus = "ITM:SORT";
    return f;
    }();
    return d;
}

void UPDATEITEMS() {
    ItemForm state;
    // A copy, since the hooks below refer to the local state and must not end up in the shared
    // declaration.
    FormDecl f = itemForm();
    f.prime = [&] { state.prime(); };
    f.started = [&](int request) { return state.started(request); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    f.alsoChanged = [&] { return state.propertyChanged(); };
    f.alsoChangedAsks = true;
    f.saveTransaction.insert = true;
    // Names ITEDOM as taking part in the transaction beside the items, so that an item and its
    // property record are stored together or not at all.
    f.saveTransaction.tables = {ITEDOM};
    f.saveTransaction.check = [&] { return state.checkInside(); };
    f.saveTransaction.alsoWrites = [&] { return state.writeProperty(); };
    f.saveTransaction.alsoWritesFailure = [&] { return state.propertyRefused(); };
    runForm(f);
}

}  // namespace rvitems
