// "Hurtigutvalg": which parties of the assignment the quick selection takes and which outputs it
// makes; OK runs it on the assignment the window was started for.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/frame/session.h"
#include "core/templates/merge_writers.h"
#include "core/templates/quick_selection.h"
#include "core/templates/templates.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using rv::ui::Check;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// The choices are one set for the program; each window works on its own copy and leaves it back
// as it closes (two windows at once on two threads).
std::mutex choicesMutex;

// The copy is made while the lock is held, so a window then edits its own set without locking and
// never sees a half-written one.
QuickChoices takeChoices() {
    std::lock_guard<std::mutex> lock(choicesMutex);
    return HUTVALG_VALG;
}

// Replaces the whole set and merges nothing: of two windows open at once, the one that closes last
// decides every choice the next window starts with.
void keepChoices(const QuickChoices& c) {
    std::lock_guard<std::mutex> lock(choicesMutex);
    HUTVALG_VALG = c;
}

struct Role {
    std::string name;
    int32_t id;
};

// Every role by name; false (after warning 35) when the table cannot be read to its end.
bool readRoles(std::vector<Role>& roles) {
    rvint::TableUse use{Rolle};
    if (!use.ok()) return false;
    rv::storage::Table& t = Rolle.table();
    // Starts before the first row in name order, so the roles come out sorted for the drop list
    // without a sort of their own.
    t.set(Rolle_Fields::NavnKey);
    for (;;) {
        const int rc = t.next();
        // The end of the table is the one successful way out; on any other code the roles read so
        // far stay in the vector, so the caller must look at the result.
        if (rc == rv::err::RecordNotAvailable) return true;
        if (rc != 0) {
            rvint::STANDARDWARNING(35, "Rolle");
            return false;
        }
        roles.push_back({ROL.NAVN.clip(), ROL.ID});
    }
}

bool on(const rv::String<1>& choice) { return choice == "1"; }

// Name and id are cleared together because the object builder filters on the id alone: an id left
// behind would go on narrowing the run with no role showing.
void clearRole(QuickChoices& c) {
    c.roleName = "";
    c.roleId = 0;
}

// Unticked stores an empty text, and on() accepts nothing but "1". The box works directly on the
// given field, so that field must outlive the window.
Check& choice(Container& where, const std::string& caption, rv::String<1>& value) { return where.check(caption, value).values("1", ""); }

}  // namespace

void H_UTVALG_OPPDRAGW() {
    const rv::Dec assignment = rvframe::GLO_Oppdrag;  // taken once, as the thread starts
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // Declared before the window and the run, so the private Hutvalg exists for both and is
    // removed on every way out of the function.
    QuickTable table;
    if (!table.ok()) return;
    const rv::storage::CodePage codePage = mergeCodePage();
    // Must come before the file name is copied below, since this call fills a blank
    // GLO.EXT_Filnavn with the default name.
    if (!prepareMergeFolder(kQuickPrefix)) return;

    QuickChoices c = takeChoices();
    const bool useParties = GLOP.F.BRUKPART == "1", useCounterparties = GLOP.F.BRUKMOTPART == "1";
    // A hidden box can still hold "1" from an earlier window, and the builders look at the choice,
    // not at the box; hence the clearing.
    if (!useParties) c.parties = "";
    if (!useCounterparties) c.counterparties = c.lawyers = "";
    if (!on(c.objects)) clearRole(c);
    const std::string customerTerm = rv::shownTerm(GLO.Bekunde), assignmentTerm = rv::shownTerm(GLO.Beoppdrag);
    // A copy for the field to edit; the global changes only when OK is accepted.
    rv::String<150> fileName = GLO.EXT_Filnavn;

    rv::ui::Window w("Hurtigutvalg");
    Container& include = w.group("Inkluder");
    choice(include, customerTerm, c.customer);
    choice(include, "Part", c.parties).hide(!useParties);
    choice(include, "Motpart", c.counterparties).hide(!useCounterparties);
    choice(include, "Motparts advokat", c.lawyers).hide(!useCounterparties);
    Check& objects = choice(include, "Andre objekter", c.objects);
    Container& roleLine = include.group("").sideBySide();
    rv::ui::Control& rolePrompt = roleLine.prompt("Rolle:");
    rv::ui::DropList& roleList = roleLine.dropList(c.roleName);
    roleList.setDropRows(15);
    auto showRole = [&] {
        for (rv::ui::Control* shown : {static_cast<rv::ui::Control*>(&roleLine), &rolePrompt, static_cast<rv::ui::Control*>(&roleList)})
            shown->hide(!on(c.objects));
    };
    showRole();
    Check& merge = choice(w, "Dann flettefil", c.mergeFile);
    Container& mergeGroup = w.group("Flettefil");
    mergeGroup.field("Filnavn:", fileName, "@s150");
    mergeGroup.hide(!on(c.mergeFile));
    Check& mail = choice(w, "E-post adresser til utklippstavle", c.mailList);
    Check& address = choice(w, "Informasjon til utklippstavle", c.addressList);
    choice(w, "Dann etiketter", c.labels);
    Container& items = w.group("Utklippstavle");
    choice(items, "Navn", c.name);
    choice(items, "Person", c.person);
    choice(items, "Adresse 1", c.address1);
    choice(items, "Adresse 2", c.address2);
    choice(items, "Adresse 3", c.address3);
    choice(items, "Postnr", c.postcode);
    choice(items, "Poststed", c.place);
    choice(items, "Telefon", c.phone);
    choice(items, "Telefaks", c.fax);
    choice(items, "E-post", c.email);
    // Shown last here, yet this item and the next come first in each address line, whose order
    // follows QuickItem.
    choice(items, "Nr " + assignmentTerm, c.number);
    choice(items, "Navn " + assignmentTerm, c.assignmentName);
    items.hide(!on(c.addressList));
    rv::ui::Control& ok = w.button("OK").isDefault();
    rv::ui::Control& cancel = w.button("Avbryt");

    std::vector<Role> roles;
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            // Closing here ends the event loop, and the choices are still kept afterwards.
            if (!readRoles(roles)) {
                w.close();
                continue;
            }
            roleList.fill(roles, [](const Role& r) { return rv::ui::DropRow{{r.name}, r.name}; });
            // Finds the name again for a kept id that has none, so the list shows the role the run
            // will filter on.
            if (c.roleId != 0 && c.roleName.blank())
                for (const Role& r : roles)
                    if (r.id == c.roleId) c.roleName = r.name;
            if (roles.empty()) c.roleName = "";
            w.display();
        } else if (e.accepted(objects)) {
            if (!on(c.objects)) clearRole(c);
            showRole();
            w.display();
        } else if (e.accepted(roleList)) {
            // Zero first, so a name matching no role means every role. The loop runs on after a
            // match: if ids 3 and 7 share a name, 7 is taken.
            c.roleId = 0;
            for (const Role& r : roles)
                if (c.roleName == r.name) c.roleId = r.id;
        } else if (e.accepted(merge)) {
            mergeGroup.hide(!on(c.mergeFile));
        } else if (e.accepted(mail) || e.accepted(address)) {
            // The two lists go into the same clipboard text, so accepting one box blanks the
            // other: with mailList "1", ticking the address list leaves mailList empty and shows
            // the items.
            if (e.accepted(mail)) c.addressList = "";
            else c.mailList = "";
            items.hide(!on(c.addressList));
            w.display();
        } else if (e.accepted(ok)) {
            GLO.EXT_Filnavn = fileName;
            QuickAssignment a;
            // Read at OK and not at opening, because the assignment may have been deleted while
            // the window stood open.
            if (readQuickAssignment(assignment, a)) runQuickSelection(a, c, fileName.clip(), codePage);
            else rv::ui::message(assignmentTerm + " " + assignment.toString() + " finnes ikke lenger.", "Melding", rv::ui::Icon::Exclamation);
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
    keepChoices(c);  // the name only with OK: "Avbryt" leaves the one proposed next time as it was
}

}  // namespace rvtemplates
