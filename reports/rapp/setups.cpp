/*
 * Stores the selection window's choices as named report setups, and lists, changes and deletes
 * those already stored. The global record buffer ROP carries the setup in hand through all of it,
 * while ROP1 serves lookups in the same table that must not disturb ROP. FRMRop empties the
 * hand-over as it reads it, fills ROP from the current selection and writes only when OK is
 * accepted, so a cancelled dialog leaves the disk untouched. The browse and its form are
 * declarations built once, whose lambdas read ROP for the row at hand when called.
 */
#include "reports/rapp/setups.h"

#include <mutex>

#include "data/access/layer.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "reports/rapp/program.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rapp {

using namespace rvdb;
using namespace rvforms;

namespace {

constexpr const char* kNameMissing = " Navn ikke angitt.";
constexpr const char* kNameTaken = " Navn finnes fra før. Benytt et annet navn.";
constexpr const char* kOwnerOnly = "Oppsett kan kun endres av eier";

std::mutex hookMutex;
std::function<void()> beforeAdd;

void runBeforeAdd() {
    // The hook is copied under the lock and called after its release, so a hook that itself calls
    // setBeforeSetupAddForTesting does not deadlock.
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        hook = beforeAdd;
    }
    if (hook) hook();
}

// The highest id there is, read through the alias (the record being saved stays as it is).
int32_t highestId() {
    // Stepping back from the end of the id key gives the last record: ids 1, 2 and 7 give 7. A
    // failed step, as in an empty table, gives 0, so the first setup gets id 1.
    rvaccess::FileManager& vis = *rvaccess::fileManager(Roppsett_Vis);
    vis.set(ROP1.IDKey);
    return vis.previous() == 0 ? static_cast<int32_t>(ROP1.ID) : 0;
}

// Adds the record in the buffer with the next id: id and record in one add, the id drawn again
// while another station's add holds it, and again while a record is held. The add's result.
int addWithNextId(rvaccess::FileManager& rop) {
    int rc = rop.openOnDisk();
    if (rc != 0) return rc;
    // Only RecordHeld leads to another round. Success or another error ends the loop at once, and
    // after 100 held rounds the caller gets RecordHeld.
    for (int held = 0; held < 100; ++held) {
        rc = rvint::addWithFreshId(rop.table(), ROP.IDKey, [] {
            ROP.ID = highestId() + 1;
            runBeforeAdd();
        });
        if (rc != rv::err::RecordHeld) break;
    }
    return rc;
}

// A locked setup of another owner: only looked at.
bool lockedForUser() { return ROP.RED_STOPP.clip() == "1" && ROP.EIER != start().BRUKERNR; }

}  // namespace

SetupHandOver& setupHandOver() {
    // One hand-over per thread: the caller must fill it and read the new id on the thread that
    // runs FRMRop.
    thread_local SetupHandOver h;
    return h;
}

void setBeforeSetupAddForTesting(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(hookMutex);
    beforeAdd = std::move(hook);
}

void FRMRop() {
    SetupHandOver& h = setupHandOver();
    const int64_t current = h.O_OPPSETTID;
    // Zeroed at once, so the caller finds 0 after a cancel or an overwrite; only a successful add
    // sets an id again.
    h.O_OPPSETTID = 0;
    rvaccess::FileManager& rop = *rvaccess::fileManager(Roppsett);
    rvaccess::FileManager& vis = *rvaccess::fileManager(Roppsett_Vis);
    rop.open();
    vis.open();
    bool existing = false;
    if (current != 0) {
        ROP.ID = static_cast<int32_t>(current);
        // A setup that can no longer be fetched is treated as new: the buffer is cleared and
        // "Eksisterende" is disabled below.
        existing = rop.fetch(ROP.IDKey) == 0;
    }
    if (!existing) Roppsett.clearRecord();
    const bool wasLocked = existing && !ROP.RED_STOPP.clip().empty();
    // From here the selection replaces what was fetched, so this must follow the fetch or the
    // clearing. Name, lock, private mark and owner are still those of the stored setup.
    ROP.RAPP_VALG = rv::firstCharacters(h.O_RAPPVALG, 3);
    ROP.PARAMETER = h.O_PARAMETER;
    h.O_RAPPVALG.clear();
    h.O_PARAMETER.clear();
    const Selection s = currentSelection();
    ROP.PERIODE_VALG = s.PERIODE_VALG;
    ROP.PERIODE_FRA = static_cast<int32_t>(s.PERIODE_FRA);
    ROP.PERIODE_TIL = static_cast<int32_t>(s.PERIODE_TIL);
    ROP.AAR_FRA = static_cast<int32_t>(s.AAR_FRA);
    ROP.AAR_TIL = static_cast<int32_t>(s.AAR_TIL);
    ROP.OPP_STATUS = s.O_STATUS;
    ROP.OPP_NRFRA = rv::Dec(s.OPP_NRFRA);
    ROP.OPP_NRTIL = rv::Dec(s.OPP_NRTIL);
    ROP.VIS_OPPDRAG = s.VIS_OPPDRAG;
    ROP.HGRPNR = rv::Dec(s.O_HGRPNR);
    ROP.UGRPNR = rv::Dec(s.O_UGRPNR);

    // Edited as copies that save() moves into ROP. The stored name is proposed together with
    // "Nytt", so leaving both unchanged ends in the message that the name is taken.
    std::string name = ROP.NAVN.clip(), lock = ROP.RED_STOPP.clip(), priv = ROP.PRIVAT.clip(), saveAs = "N";
    rv::ui::Window w("Lagre oppsett");
    w.keepPlace(kIni, "FRMRop");
    auto& nameEntry = w.field("Navn:", name, "@s40");
    nameEntry.setMessage("Oppsettnavn");
    auto& as = w.option("Lagre som", saveAs);
    as.choice("Nytt", "N");
    auto& overwrite = as.choice("Eksisterende", "E");
    auto& lockBox = w.check("Sperre senere endringer", lock).values("1", "");
    lockBox.setTip(kOwnerOnly).setMessage(kOwnerOnly);
    // Hidden, so a stored private mark passes through unchanged and a new setup gets an empty one.
    w.check("Privat", priv).values("1", "").hide();
    auto& ok = w.button("OK").setIcon("save.ico").isDefault();
    auto& cancel = w.button("Avbryt").setIcon("cancel.ico");
    w.open();
    // A locked setup can only be saved from here as a new one, by its owner too; the new one
    // starts unlocked.
    if (!existing || wasLocked) overwrite.disable();
    if (wasLocked) lock.clear();

    // The save; false: told, the window stays.
    auto save = [&]() -> bool {
        if (rv::clipped(name).empty()) {
            rv::ui::message(kNameMissing, "MELDING");
            w.select(nameEntry);
            return false;
        }
        ROP.NAVN = name;
        ROP.RED_STOPP = lock;
        ROP.PRIVAT = priv;
        const Start& st = start();
        if (saveAs == "N") {
            // Looked up through ROP1, since a fetch into ROP would overwrite the values about to
            // be saved.
            ROP1.NAVN = name;
            if (vis.fetch(ROP1.NavnKey) == 0) {
                rv::ui::message(kNameTaken, "MELDING");
                w.select(nameEntry);
                return false;
            }
        }
        ROP.ENDRETAV = static_cast<int32_t>(st.BRUKERNR);
        ROP.ENDRETDATO = rv::today();
        if (saveAs != "N") return rop.update() == 0;  // checked: the layer tells a failure
        // Set for a new setup only: overwriting keeps the first owner and creation date and
        // changes just ENDRETAV and ENDRETDATO.
        ROP.EIER = ROP.NYAV = static_cast<int32_t>(st.BRUKERNR);
        ROP.NYDATO = rv::today();
        if (rop.validateRecord(true) != 0) return false;  // told by the field rules
        const int rc = addWithNextId(rop);
        if (rc == 0) {
            h.O_OPPSETTID = ROP.ID;
            return true;
        }
        if (rc == rv::err::DuplicateKey && rop.table().duplicateKey() == "ROP:NavnKey") {  // added meanwhile
            rv::ui::message(kNameTaken, "MELDING");
            w.select(nameEntry);
            return false;
        }
        // Abort ends the program with code 1; Ignore returns to the open window with the entries
        // kept.
        if (rv::ui::message(rv::errorText() + " Feil i lagring av oppsett", "Stop", rv::ui::Icon::Stop,
                            rv::ui::button::Abort | rv::ui::button::Ignore) == rv::ui::button::Abort)
            rv::ui::halt(1);
        return false;
    };
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(ok)) {
            if (save()) w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
    rop.close();
    vis.close();
}

namespace {

std::string areaText() {
    const std::string a = ROP.RAPP_VALG.clip();
    if (a == "OPP") return start().BEOPPDRAG;
    if (a == "KUN") return start().BEKUNDE;
    if (a == "OBJ") return "Objekt";
    return "Ukjent";
}

const BrowseDecl& setupBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Roppsett, "TBL_Roppsett", "Rapportoppsett");
        b.mdiChild = false;
        // Joined on EIER, so the column "Opprettet av" shows the name of the setup's owner.
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "ROP:EIER"}}, false}};
        b.tabs = {{"Etter navn", "ROP:NavnKey"},
                  {"Etter kartotek", "ROP:Rapp_valgKey"},
                  {"Etter person", "ROP:EierKey", Locator::FirstChar, Stops::Number}};
        BrowseColumn icon{"", "", "@s1", 10};
        // Always empty: the column is there to carry the icon that rowStyle picks, 1 for the first
        // entry of icons and 0 for none.
        icon.value = [] { return std::string(); };
        BrowseColumn area{"", "Kartotek", "@s10", 50};
        area.value = areaText;
        b.columns = {icon, {"ROP:NAVN", "Navn", "@s40", 120}, area, {"ANS:ANSATTNAVN", "Opprettet av", "@s40", 100}};
        b.icons = {"lock.ico"};
        b.rowStyle = [](rv::ui::ListRow& row) { row.icon = ROP.RED_STOPP.clip() == "1" ? 1 : 0; };
        b.insert = false;
        b.noSelect = true;
        b.openIcon = "open.ico";
        b.deleteIcon = "delete.ico";
        b.deleteFollowsRow = [] { return !lockedForUser(); };
        // Another owner's locked setup: opened for viewing only, never deleted.
        b.form = [] {
            if (lockedForUser()) {
                // Request 3 is the delete and is dropped; any other request on such a row becomes
                // 6, viewing.
                if (GlobalRequest == 3) return;
                GlobalRequest = 6;
            }
            UPDRop();
        };
        return b;
    }();
    return d;
}

const FormDecl& setupForm() {
    static const FormDecl d = [] {
        FormDecl f(Roppsett, "UPDRop", "Ny", "Endre");
        FormField name{"ROP:NAVN", "Navn:", "@s40"};
        name.message = "Oppsettnavn";
        FormField lock{"ROP:RED_STOPP", "Sperre endringer", "", kOwnerOnly};
        lock.message = kOwnerOnly;
        // The same values as the box in FRMRop; lockedForUser and the row icon test for "1".
        lock.check = FormField::Check{"1", ""};
        f.fields = {name, lock};
        // The unique name key, told by the layer's message naming it.
        f.keys = {{"ROP:NavnKey", "Navn"}, {"ROP:IDKey", "Id"}};
        // Through the data-access layer, which tells a failure itself (a name taken: message 15
        // naming the key).
        f.update = [] { return rvaccess::fileManager(Roppsett)->update() == 0 ? 0 : kAddTold; };
        f.remove = [] { return rvaccess::fileManager(Roppsett)->erase() == 0 ? 0 : kAddTold; };
        f.started = [](int request) {
            // The browse offers no insert, so this stops a request 1 that reaches the form some
            // other way.
            if (request != 1) return true;
            rvint::STANDARDWARNING(19);  // setups are added by "Lagre oppsett" only
            return false;
        };
        return f;
    }();
    return d;
}

}  // namespace

void TBL_Roppsett() {
    ThreadLayer layer;
    runBrowse(setupBrowse());
}

void UPDRop() { runForm(setupForm()); }

}  // namespace rapp
