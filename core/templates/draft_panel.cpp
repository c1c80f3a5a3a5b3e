// The document information panel of a draft (draft_panel.h): its fields over the DokKladd buffer,
// the look-ups of customer, assignment, employees, archive code and objects, its enable rules and
// its checks at saving or on leaving the wizard's page.

#include "core/templates/draft_panel.h"

#include <string>
#include <vector>

#include "core/lookups/assignment_drop.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rv::ui;

namespace {

// The record of `key` whose key `fill` puts in the buffer (rvforms::readOrClear); false, the
// buffer cleared, when there is none: `got` tells it from the key left in the buffer.
template <class Fill, class Got>
bool found(const rv::storage::TableRef& table, int key, Fill fill, Got got) {
    // The key has to be in the buffer before the read, and `got` is asked only afterwards, when
    // the buffer holds either the record or nothing.
    fill();
    rvforms::readOrClear(table, key);
    return got();
}

// The name is read through Tansatt's TAN buffer, not through the ANS buffer that employeeExists
// and the employee selections work in. Number 0 gives an empty name without a read.
std::string employeeName(long nr) {
    if (nr == 0) return {};
    return found(Tansatt, ANSKART_Fields::ANSATT_KEY, [&] { TAN.ANSATTNR = nr; }, [] { return TAN.ANSATTNR != 0; })
               ? TAN.ANSATTNAVN.clip()
               : std::string();
}

// Number 0 counts as existing, so an emptied field opens no selection in lookUp. Whether the
// number may stay 0 is decided in check(), which demands it for DIK.ANSATT but not for
// DIK.AKTIV_ANSATT.
bool employeeExists(long nr) {
    return nr == 0 || found(ANSKART, ANSKART_Fields::ANSATT_KEY, [&] { ANS.ANSATTNR = nr; }, [] { return ANS.ANSATTNR != 0; });
}

// The first 35 characters of an object's name, as a draft keeps it.
std::string draftName(const std::string& name) { return rv::firstCharacters(name, 35); }

}  // namespace

std::vector<rv::storage::TableRef> DraftPanel::tables() {
    return {ANSKART, Tansatt, Kategori, KUNKART, Kun_oppslag, OPPDRAG, Oppdrag_Vis, Objekt_Vis};
}

// Builds the controls and keeps pointers to those the other methods use, so it must run before any
// of them. In the form rule_ and nameCheck_ stay null. `own` and `called` may be left empty in the
// host, but `focus` is called without a test and must be set.
void DraftPanel::declare(Container& where, Host host) {
    host_ = std::move(host);
    auto own = [&](Control& c) -> Control& { return host_.own ? host_.own(c) : c; };
    auto row = [&where]() -> Container& { return where.group("").sideBySide(); };

    // The document code and the source kind, side by side.
    auto kinds = [&](Container& r) {
        Option& code = r.option("", DIK.DOKUMENT_KODE);
        code.choice("Utgående", "U");
        code.choice("Internt", "A");
        code.choice("Inngående", "I");
        own(code);
        Option& kind = r.option("Kilde", DIK.DOK_TYPE);
        // "X" is the stored value for a kind that is not stated; registerDraft leaves the
        // document's DOK_TYPE blank for it.
        kind.choice(wizard() ? "Ikke angi" : "Ikke angitt", "X");
        kind.choice("E-post", "M");
        own(kind);
    };
    if (wizard()) {
        // The date rule beside the kinds; the date and the description on one line below.
        Container& a = row();
        rule_ = &a.option("", dateRule);
        rule_->choice("Angi dato:", "A");
        rule_->choice("Fildato", "F");
        rule_->choice("Dagens dato", "D");
        kinds(a);
        Container& b = row();
        b.prompt("Dato:");
        date_ = &b.entry(DIK.DATO, "@d6.B");
        nameCheck_ = &b.check("Filnavn", fromName);
        // Ticked stores "1" and unticked stores an empty string; applyRules and check() compare
        // with exactly "1".
        nameCheck_->values("1", "");
        b.prompt("Beskrivelse:");
        description_ = &b.entry(DIK.BESKRIVELSE, "@s100");
    } else {
        Container& r = row();
        r.prompt("Dato:");
        // `own` hands back a plain Control&, so the cast holds only if the host returns the field
        // it was given, or another Field.
        date_ = &static_cast<Field&>(own(r.entry(DIK.DATO, "@d6.B")));
        r.prompt("Dokumentinfo:");
        description_ = &static_cast<Field&>(own(r.entry(DIK.BESKRIVELSE, "@s100")));
        kinds(row());
    }
    {
        Container& r = row();
        r.prompt(rv::shownTerm(GLO.Bekunde) + ":");
        // The number can't be typed: it changes through the customer button, or follows the
        // assignment in assignmentAccepted.
        own(r.entry(DIK.KUNDE, "@n_9B").setReadOnly());
        customerButton_ = &r.button("...");
        customerButton_->setTip("Velg " + rv::shownTerm(GLO.Bekunde));
        r.entry(customerName, "@s40").setReadOnly();
    }
    {
        Container& r = row();
        r.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
        // The list is bound to the string `assignment`, not to DIK.OPPDRAG. fillAssignments
        // carries the number into the string, and handle carries a selected row back.
        assignments_ = &r.dropList(assignment);
        assignmentNr_ = &static_cast<Field&>(own(r.entry(DIK.OPPDRAG, "@n_10B")));
        assignmentNr_->setTip(rv::shownTerm(GLO.Beoppdrag) + " nr");
        assignmentButton_ = &r.button("...");
        assignmentButton_->setTip("Velg " + rv::shownTerm(GLO.Beoppdrag));
    }
    // Takes a Code whose entry and button are still null, creates both controls, fills them in and
    // stores the result in codes_, where handle finds it by its control. The three functions are
    // plain pointers without captures, so they work directly on the global buffers.
    auto code = [&](Container& r, auto& field, const char* picture, std::string& name, Code c, std::string tip) {
        c.entry = &static_cast<Field&>(own(r.entry(field, picture)));
        c.button = &r.button("...");
        c.button->setTip(std::move(tip));
        r.entry(name, "@s40").setReadOnly();
        codes_.push_back(c);
        return c.entry;
    };
    {
        Container& r = row();
        r.prompt("Ansvarlig:");
        employee_ = code(r, DIK.ANSATT, "@n_5B", responsibleName,
                         {nullptr, nullptr, [] { return employeeExists(DIK.ANSATT); }, [] { ANS.ANSATTNR = DIK.ANSATT; },
                          [] { DIK.ANSATT = ANS.ANSATTNR; }, "VELGANSATT1"},
                         "Velg ansvarlig");
    }
    {
        Container& r = row();
        r.prompt(rv::shownTerm(GLO.Bearkiv) + ":");
        category_ = code(r, DIK.KATEGORI, "@s3", categoryName,
                         {nullptr, nullptr,
                          [] {
                              // The code is copied out first because the read goes through KAT. A
                              // blank code passes here and is stopped by check().
                              const std::string c = DIK.KATEGORI.clip();
                              return c.empty() || found(Kategori, Kategori_Fields::Key_nr, [&] { KAT.NUMMER = c; },
                                                        [] { return !KAT.NUMMER.clip().empty(); });
                          },
                          [] { KAT.NUMMER = DIK.KATEGORI; }, [] { DIK.KATEGORI = KAT.NUMMER; }, "SELECTKATEGORI"},
                         "Velg " + rv::shownTerm(GLO.Bearkiv));
    }
    {
        Container& r = row();
        r.prompt("Aktivt for person:");
        code(r, DIK.AKTIV_ANSATT, "@n_5B", activeName,
             {nullptr, nullptr, [] { return employeeExists(DIK.AKTIV_ANSATT); }, [] { ANS.ANSATTNR = DIK.AKTIV_ANSATT; },
              [] { DIK.AKTIV_ANSATT = ANS.ANSATTNR; }, "VELGANSATT1"},
             "Velg person");
    }
    // One pass for the sender and one for the recipient. The name is read-only, so in this panel
    // it changes only together with its object id, in chooseObject and resetObject.
    for (bool sender : {true, false}) {
        Container& r = row();
        r.prompt(sender ? "Avsender:" : "Mottaker:");
        own(r.entry(sender ? DIK.AVSENDER : DIK.MOTTAKER, "@s35").setReadOnly());
        Button& choose = r.button("...");
        choose.setTip(sender ? "Velg avsender" : "Velg mottaker");
        Button& reset = r.button("Nullstill objekt");
        reset.setTip(sender ? "Nullstill avsender" : "Nullstill mottaker");
        (sender ? senderButton_ : recipientButton_) = &choose;
        (sender ? senderReset_ : recipientReset_) = &reset;
    }
    {
        Container& r = row();
        r.prompt(wizard() ? "Fristdato:" : "Frist Dato:");
        deadline_ = &static_cast<Field&>(own(r.entry(DIK.FRISTDATO, "@d6.B")));
        r.prompt("Fristnotat:");
        note_ = &static_cast<Field&>(own(r.entry(DIK.NOTAT, "@s35")));
    }
}

bool DraftPanel::fillAssignments() {
    std::vector<rvlookup::AssignmentEntry> entries;
    const bool read = rvlookup::activeAssignments(DIK.KUNDE, rvlookup::AssignmentOrder::TextNoCase, entries);
    assignments_->fill(entries, rvlookup::assignmentRow);
    // The value is set after the rows are filled, so that current() can look for it among them. If
    // the draft has assignment 1200 and 1200 is not among the customer's active ones, current() is
    // 0 and the string is emptied, while DIK.OPPDRAG keeps 1200.
    assignment = rv::Dec(DIK.OPPDRAG).isZero() ? std::string() : rv::Dec(DIK.OPPDRAG).toString();
    if (assignments_->current() == 0) assignment.clear();
    seenAssignment_ = DIK.OPPDRAG;
    return read;
}

// Each name is read again from its number, so a number that is 0 or has no record shows an empty
// name, not the previous one.
void DraftPanel::refreshNames() {
    const long customer = DIK.KUNDE;
    customerName = customer != 0 && found(Kun_oppslag, KUNKART_Fields::KUNDENR_KEY, [&] { KUN1.KUNDENUMMER = customer; },
                                          [] { return KUN1.KUNDENUMMER != 0; })
                       ? KUN1.KUNDENAVN.clip()
                       : std::string();
    responsibleName = employeeName(DIK.ANSATT);
    activeName = employeeName(DIK.AKTIV_ANSATT);
    const std::string c = DIK.KATEGORI.clip();
    categoryName = !c.empty() && found(Kategori, Kategori_Fields::Key_nr, [&] { KAT.NUMMER = c; }, [] { return !KAT.NUMMER.clip().empty(); })
                       ? KAT.BESKRIVELSE.clip()
                       : std::string();
}

void DraftPanel::applyRules() {
    if (wizard()) {
        const bool entered = dateRule == "A";
        // The rules change values as well as controls: with "F" or "D" a date already typed is set
        // to 0, and going back to "A" does not restore it. The description is treated the same way
        // below.
        if (!entered) DIK.DATO = rv::Dec(0);
        date_->enable(entered);
        if (fromName == "1") DIK.BESKRIVELSE.clear();
        description_->enable(fromName != "1");
    }
    const bool deadline = !rv::Dec(DIK.FRISTDATO).isZero();
    // Takes over the deadline of a draft that already has one, so that accepting it unchanged
    // doesn't count as a new deadline in handle.
    if (seenDeadline_.isZero()) seenDeadline_ = DIK.FRISTDATO;
    // A note can't stand without a deadline: removing the date empties the note and disables its
    // field.
    if (!deadline) DIK.NOTAT.clear();
    note_->enable(deadline);
    senderReset_->hide(rv::Dec(DIK.A_OBJ_ID).isZero());
    recipientReset_->hide(rv::Dec(DIK.M_OBJ_ID).isZero());
    refreshNames();
}

void DraftPanel::lookUp(const Code& c, bool fromButton) {
    // Only a typed value is tested. The test may leave the buffer cleared, which is why position()
    // writes the value into it again before the selection opens.
    if (!fromButton && c.exists()) return;
    c.position();
    const bool chosen = rvint::selectByName(c.selection);
    // Runs whether or not a record was chosen, and before the focus is moved.
    if (host_.called) host_.called();
    if (chosen) c.take();
    else if (!fromButton) host_.focus(*c.entry);
}

void DraftPanel::customerChosen() {
    KUN.KUNDENUMMER = DIK.KUNDE;
    if (rvint::selectByName("SELECTKUNDE")) DIK.KUNDE = KUN.KUNDENUMMER;
    if (host_.called) host_.called();
    // The number is zeroed before the list is filled, so fillAssignments selects no row and
    // remembers 0 as the last handled assignment.
    DIK.OPPDRAG = rv::Dec(0);
    fillAssignments();
    assignment.clear();
    host_.focus(*assignments_);
}

// Makes the customer follow a typed or chosen assignment. With 0 last handled, typing 4711 that
// belongs to customer 12 sets DIK.KUNDE to 12, lists that customer's assignments and remembers
// 4711; accepting 4711 again returns at once.
void DraftPanel::assignmentAccepted() {
    const rv::Dec nr = DIK.OPPDRAG;
    if (nr.isZero() || nr == seenAssignment_) return;
    if (!found(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP.OPPDRAGNR = nr; }, [] { return !rv::Dec(OPP.OPPDRAGNR).isZero(); })) {
        // The failed read cleared the buffer, so the typed number is put back as the starting
        // point of the selection. After a cancel seenAssignment_ is unchanged, and accepting the
        // same number tries again.
        OPP.OPPDRAGNR = nr;
        const bool chosen = rvint::selectByName("VELGOPPDRAG3");
        if (host_.called) host_.called();
        if (!chosen) {
            host_.focus(*assignmentNr_);
            return;
        }
        DIK.OPPDRAG = OPP.OPPDRAGNR;
    }
    // OPP holds the assignment here on both paths, from the read or from the selection. The
    // customer must be set before fillAssignments, which lists by DIK.KUNDE.
    DIK.KUNDE = OPP.OPPDRKND;
    fillAssignments();
    host_.focus(*assignmentButton_);
}

void DraftPanel::chooseAssignment() {
    OPPDRAG.table().clearRecord();
    OPP.OPPDRAGNR = DIK.OPPDRAG;
    const bool chosen = rvint::selectByName("VELGOPPDRAG3");
    if (host_.called) host_.called();
    if (chosen) DIK.OPPDRAG = OPP.OPPDRAGNR;
    // After a cancel the number is normally the one last handled, and this does nothing. A new
    // choice is read again there and brings its customer.
    assignmentAccepted();
}

void DraftPanel::chooseObject(bool sender) {
    OBJ2.ID = sender ? DIK.A_OBJ_ID : DIK.M_OBJ_ID;
    const bool chosen = rvint::selectByName("SELECTOBJEKT2");
    if (host_.called) host_.called();
    if (!chosen) return;
    const std::string name = draftName(OBJ2.NAVN.clip());
    if (sender) {
        DIK.AVSENDER = name;
        DIK.A_OBJ_ID = OBJ2.ID;
    } else {
        DIK.MOTTAKER = name;
        DIK.M_OBJ_ID = OBJ2.ID;
    }
}

void DraftPanel::resetObject(bool sender) {
    if (sender) {
        DIK.AVSENDER.clear();
        DIK.A_OBJ_ID = rv::Dec(0);
    } else {
        DIK.MOTTAKER.clear();
        DIK.M_OBJ_ID = rv::Dec(0);
    }
    // The focus moves to the choose button because applyRules, run by handle right after, hides
    // the reset button once the id is 0.
    host_.focus(sender ? *senderButton_ : *recipientButton_);
}

bool DraftPanel::handle(const Event& e) {
    bool mine = true;
    if (e.accepted(*customerButton_)) customerChosen();
    else if (e.accepted(*assignments_) || e.newSelection(*assignments_)) {
        // Both numbers are set together, so a later acceptance of the number field finds nothing
        // new. An empty list value leaves DIK.OPPDRAG as it is.
        if (!assignment.empty()) seenAssignment_ = DIK.OPPDRAG = rv::Dec::parse(assignment).value_or(rv::Dec(0));
    }
    else if (e.accepted(*assignmentNr_)) assignmentAccepted();
    else if (e.accepted(*assignmentButton_)) chooseAssignment();
    else if (e.accepted(*senderButton_)) chooseObject(true);
    else if (e.accepted(*recipientButton_)) chooseObject(false);
    else if (e.accepted(*senderReset_)) resetObject(true);
    else if (e.accepted(*recipientReset_)) resetObject(false);
    else if ((rule_ && e.accepted(*rule_)) || (nameCheck_ && e.accepted(*nameCheck_)) || e.accepted(*deadline_)) {
        const rv::Dec deadline = DIK.FRISTDATO;
        // Compared before seenDeadline_ is updated. The first acceptance of a new date moves the
        // cursor to the note; accepting the same date again doesn't.
        const bool deadlineGiven = e.accepted(*deadline_) && !deadline.isZero() && deadline != seenDeadline_;
        seenDeadline_ = deadline;
        // Must come before the focus, since it is what enables the note field.
        applyRules();
        if (deadlineGiven) host_.focus(*note_);
    } else {
        mine = false;
        for (const Code& c : codes_)
            if (e.accepted(*c.entry) || e.accepted(*c.button)) {
                lookUp(c, e.accepted(*c.button));
                mine = true;
                break;
            }
    }
    if (mine) {
        applyRules();
        e.control()->window().display();
    }
    return mine;
}

// Returns false so that check() can report and leave in one statement.
bool DraftPanel::stop(const std::string& text, Control& c) {
    rv::ui::beep();
    message(text, "MELDING", Icon::Information, button::Ok);
    host_.focus(c);
    return false;
}

bool DraftPanel::check() {
    // With "F" or "D" applyRules keeps the date at 0, so it is demanded only where it is entered.
    // The description follows the same pattern with the file name choice.
    if ((!wizard() || dateRule == "A") && rv::Dec(DIK.DATO).isZero()) return stop("Dato er ikke angitt", *date_);
    if ((!wizard() || fromName != "1") && DIK.BESKRIVELSE.clip().empty()) return stop("Beskrivelse må angis", *description_);
    if (DIK.KUNDE == 0) return stop(rv::shownTerm(GLO.Bekunde) + " må velges", *customerButton_);
    // Tests the number, not the list's string, so an assignment outside the active list is
    // accepted.
    if (rv::Dec(DIK.OPPDRAG).isZero()) return stop(rv::shownTerm(GLO.Beoppdrag) + " må velges", *assignmentNr_);
    if (DIK.ANSATT == 0) return stop("Ansvarlig må velges", *employee_);
    if (DIK.KATEGORI.clip().empty()) return stop(rv::shownTerm(GLO.Bearkiv) + " må velges", *category_);
    return true;
}

}  // namespace rvtemplates
