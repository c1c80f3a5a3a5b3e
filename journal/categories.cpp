// The journal categories "Kategorier journal": the names by name ignoring case, a name added from
// the entry above the list, a category no entry uses deleted (UPD_JKA, RIDELETE_JOUKAT).

#include <string>

#include "data/forms/browse.h"
#include "data/forms/declarations.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "journal/journal.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvjournal {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// Shared by both refusals through tellInUse, the early one in UPD_JKA and the one inside
// RIDELETE_JOUKAT's transaction, so the user reads the same text either way.
const char* const kInUse = "Kan ikke slette kategori. Kategori er i bruk";

void tellInUse() { message(kInUse, "MELDING", Icon::Exclamation); }

}  // namespace

// The lambda builds the declaration on the first call and later calls hand out the same object, so
// the window and the registration in registerCategories share one list.
const BrowseDecl& categoryList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(JouKat);
        b.name = "JouKat";
        b.rows = 15;
        // Fixed stops: the thumb dragged to an end jumps there, elsewhere it moves nothing.
        b.tabs = {{"", "JKA:JKA_Navn_Key", Locator::FirstChar, Stops::Fixed}};
        b.columns = {{"JKA:NAVN", "", "@s40", 160}};
        // The list offers neither selecting, inserting nor changing. Names come in through the
        // entry field above it, and UPD_JKA refuses requests 1 and 2 as well.
        b.noSelect = true;
        b.insert = false;
        b.change = false;
        b.toolbar.drives = false;
        b.popupText = [](bool, bool) { return std::string(); };
        // Deleting from the list runs this procedure, which makes the checks and calls
        // RIDELETE_JOUKAT.
        b.form = UPD_JKA;
        return b;
    }();
    return d;
}

// Looks for one entry instead of counting them: the key is set just before the newest possible
// entry of the category and the next row is read. This overwrites the Journal record in memory, so
// a caller must not rely on JOU afterwards.
bool categoryInUse(long id) {
    rvint::TableUse use{Journal};
    rv::storage::Table& t = Journal.table();
    t.clearRecord();
    JOU.JKA_ID = id;
    JOU.DATO = 99999999;  // date and time run descending: before every entry of the category
    JOU.TID = 99999999;
    if (t.setFrom(Journal_Fields::JOU_JKA_Key) != 0 || t.next() != 0) return false;
    // With no entry in the category, next() runs on into a neighbouring one. Asked for 7, a row
    // with JKA_ID 8 comes back and the answer is false.
    return JOU.JKA_ID == id;
}

// Leaves the new row in JKA and tells the caller which of three ways it ended; messages are the
// caller's work. The caller may supply its own source of ids through drawId.
CategoryAdd addCategory(const std::string& name, const std::function<rv::Dec()>& drawId) {
    rvint::TableUse use{JouKat};
    if (!use.ok()) return CategoryAdd::Failed;
    rv::storage::Table& t = JouKat.table();
    t.clearRecord();
    // Cut to 40 characters, the width of the entry field and of the list column.
    JKA.NAVN = rv::firstCharacters(name, 40);
    if (rv::faultAt("journal.category.add")) return CategoryAdd::Failed;
    // An id of the seconds' form repeats within a second and across stations: drawn again while
    // another category holds it, so that only a name that exists reads as one.
    const int rc = rvint::addWithFreshId(t, JouKat_Fields::JKA_ID_Key, [&] { JKA.ID = static_cast<int32_t>(drawId().toInt()); });
    if (rc == 0) return CategoryAdd::Added;
    // Clashing ids are drawn again inside addWithFreshId, so a duplicate that still comes out
    // means the name is taken.
    if (rc == rv::err::DuplicateKey) return CategoryAdd::Exists;
    return CategoryAdd::Failed;
}

// Deletes the category current in JKA. Returns 0 when deleted, 1 when it failed and a warning was
// shown, 2 when an entry uses it and the user was told; UPD_JKA offers a retry for 1 but not for
// 2.
int RIDELETE_JOUKAT() {
    rv::storage::Table& kat = JouKat.table();
    // Position and id are taken before the transaction, so the row can be read again inside it
    // just before it is erased.
    const std::string position = kat.position(JouKat_Fields::JKA_ID_Key);
    const long id = JKA.ID;
    rvint::TableUse use{Journal};
    // The in-use test and the delete in one write transaction: no entry can take the category
    // between them.
    if (rv::storage::beginTransaction({&kat, &Journal.table()}, 2000) != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(34, "JouKat", "Delete");
        return 1;
    }
    if (categoryInUse(id)) {
        // Rolled back before the message, or the transaction would stay open for as long as the
        // box waits for an answer.
        rv::storage::rollbackTransaction();
        kat.reget(position);
        tellInUse();
        return 2;
    }
    // Each step runs only while rc is 0, so the first failing code is the one that reaches the
    // warning.
    int rc = kat.reget(position);
    if (rc == 0) rc = rv::faultAt("journal.category.delete");
    if (rc == 0) rc = kat.erase();
    if (rc != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(17, "JouKat");
        return 1;
    }
    if (rv::storage::commitTransaction() != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(17, "JouKat");
        return 1;
    }
    return 0;
}

// Follows the request and response globals: 1 and 2 are refused with a warning, 3 deletes, other
// values do nothing.
void UPD_JKA() {
    const int request = GlobalRequest;
    GlobalRequest = 0;
    // Set to 2 before the first return, so that every early exit reads as not completed; it
    // becomes 1 only after RIDELETE_JOUKAT returns 0.
    GlobalResponse = 2;
    if (request == 1) {
        rvint::STANDARDWARNING(19);
        return;
    }
    if (request == 2) {
        rvint::STANDARDWARNING(20);
        return;
    }
    if (request != 3) return;
    if (GLO.ReadOnly) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{JouKat, Journal};
    if (!use.ok()) return;
    const std::string position = JouKat.table().position(JouKat_Fields::JKA_ID_Key);
    // Every entry counts, other users' private ones too.
    const bool inUse = categoryInUse(JKA.ID);
    JouKat.table().reget(position);
    if (inUse) {
        tellInUse();
        return;
    }
    if (rvint::STANDARDWARNING(32) != button::Ok) return;
    for (;;) {
        int rc;
        {
            // The block ends before the retry question, so the busy cursor object is gone by then.
            BusyCursor busy;
            rc = RIDELETE_JOUKAT();
        }
        if (rc == 0) {
            GlobalResponse = 1;
            return;
        }
        // Code 2 leaves at once, since its message has been shown; code 1 goes round again for as
        // long as the user answers Yes.
        if (rc == 2 || rvint::STANDARDWARNING(18) != button::Yes) return;
    }
}

void TBLJOURNALKATEGORI() {
    rvint::TableUse use{JouKat, Journal};
    if (!use.ok()) return;
    std::string name;
    Window w("Kategorier journal");
    w.prompt("Ny kategori:");
    Container& row = w.group("").sideBySide();
    Field& entry = row.entry(name, "@s40");
    Button& add = row.button("&Legg til");
    BrowseList list(categoryList(), w, w.group(""));
    Container& foot = w.group("").sideBySide();
    Button& ok = foot.button("&OK");
    Button& cancel = foot.button("&Avbryt");
    w.setDefaultButton(&ok);
    // Looks at the stored name and at the text on screen, so the button is enabled as soon as one
    // of them is not blank.
    auto follow = [&] { add.enable(!rv::clipped(name).empty() || !rv::clipped(entry.shown()).empty()); };
    // The name added (or the one of that name that exists) shown selected; the entry cleared.
    auto addPending = [&] {
        const std::string typed = rv::clipped(name);
        if (GLO.ReadOnly) {
            rvint::READONLYMESSAGE();
        } else {
            // The list stands on the same JouKat table that addCategory is about to move, so it is
            // paused first.
            list.pause();
            switch (addCategory(typed)) {
                case CategoryAdd::Added: break;
                case CategoryAdd::Exists: message(" Finnes fra før", "MELDING", Icon::Information); break;
                case CategoryAdd::Failed: rvint::STANDARDWARNING(14, "JouKat"); break;
            }
            // Runs after success, duplicate and failure alike: the typed name goes into a cleared
            // record and the list looks it up, which for a duplicate finds the row already there.
            JouKat.table().clearRecord();
            JKA.NAVN = typed;
            list.locate();
        }
        name.clear();
        follow();
        w.select(entry);
    };
    add.disable();
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            list.refresh(true);
            w.select(list.list());
        } else if (e.is(EventKind::GainFocus)) {
            list.refresh(true);
        } else if ((e.is(EventKind::Accepted) || e.is(EventKind::Selected)) && e.control() == &entry) {
            follow();
        } else if (e.accepted(add)) {
            if (!rv::clipped(name).empty()) addPending();
        } else if (e.accepted(ok)) {
            // A name still in the entry is added before the window closes, and the window closes
            // whatever came of it. Cancel drops such a name.
            if (!rv::clipped(name).empty()) addPending();
            break;
        } else if (e.accepted(cancel)) {
            break;
        } else {
            // Whatever the window does not claim goes to the list, deleting included.
            list.handle(e);
        }
        if (list.failed()) break;
    }
    GlobalResponse = 2;
}

void registerCategories() {
    rv::registerProcedure("TBLJOURNALKATEGORI", TBLJOURNALKATEGORI);
    rv::registerProcedure("UPD_JKA", UPD_JKA);
    registerDeclaration("TBLJOURNALKATEGORI", categoryList);
}

}  // namespace rvjournal
