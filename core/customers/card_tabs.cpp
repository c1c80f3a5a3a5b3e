// The lists on the customer card's tabs and their buttons.

#include "core/customers/card_tabs.h"

#include <array>
#include <string>
#include <vector>

#include "core/customers/customer_card.h"
#include "core/frame/session.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/document_tab.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvcustomers {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Event;

namespace {


// Reads the KUN buffer when called, not when a list is declared; the lists' range and the mail
// details both use it.
std::string customerNumber() { return std::to_string(static_cast<long>(KUN.KUNDENUMMER)); }

// The one order of a list: its key, limited to the card's customer.
BrowseTab ofCustomer(const char* key, const char* rangeField) {
    // The range value is a function rather than a number, so one shared declaration serves
    // whichever customer the card holds when the list is read.
    BrowseTab t("", key, Locator::None, Stops::Fixed);
    t.rangeField = rangeField;
    t.rangeValue = customerNumber;
    return t;
}

// The settings common to the four larger lists. The keyword and category lists start from
// keywordList instead and set readWhenShown themselves.
BrowseDecl listOf(rv::storage::TableRef table, const char* name, int rows) {
    BrowseDecl b(table);
    b.name = name;
    b.rows = rows;
    b.noSelect = true;
    b.readWhenShown = true;
    return b;
}

std::string noPopup(bool, bool) { return {}; }

// A child form by name; one this build does not have answers cancelled.
void callForm(const char* name) {
    if (rvint::callByName(name)) return;
    // The explicit 2 lets a caller test GlobalResponse without knowing whether the form was there;
    // copyAssignment then stops as if the user had cancelled.
    GlobalRequest = 0;
    GlobalResponse = 2;
}

// The assignment form, with the card's record (which the form's customer reads overwrite) kept
// in memory around it.
void callAssignmentForm() {
    const RecordImage card = RecordImage::of(KUNKART.table());
    callForm("UPDOPPDRAG");
    card.restore(KUNKART.table());
}

}  // namespace

// Built once and shared by all cards, so nothing belonging to one card may be stored here. The
// condition has two parameters, and State::declare supplies the status for both. With X the first
// test is true for every row; with A it is false and the rows with status A remain.
const BrowseDecl& cardAssignments() {
    static const BrowseDecl d = [] {
        BrowseDecl b = listOf(OPPDRAG, "UPDKUNDE assignments", 8);
        b.tabs = {ofCustomer("OPP:OPPKUN_KEY", "OPP:OPPDRKND")};
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "OPP:OPPANSVAR"}}}, {OPDHGRP, "HGR:HGRPNR_KEY", {{0, "OPP:OPPHGRPNR"}}}};
        b.columns = {{"OPP:OPPDRAGNR", "Nr", "@N_10.0", 40, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30", 120},
                     {"ANS:ANSKORTNVN", "Ansvarlig", "@s15", 60},
                     {"OPP:OPPSLUTT", "Est.ferdigdato", "@d6.", 50},
                     {"OPP:OPPKORT", "Sort/Søk", "@s9", 40},
                     {"HGR:HGRPTEKST", "Hovedgruppe", "@s35", 120}};
        // The "Vis" choice: every status, or the one chosen.
        b.where = "(? = 'X' OR \"OPPSTATUS\" = ?)";
        // Ny: the new assignment is the customer's, which the form then keeps; Slett: the form hands
        // the customer back when it ends.
        b.form = [] {
            // Request 1 is insert and 3 is delete. Other requests reach the form without touching
            // these globals.
            if (GlobalRequest == 1) {
                rvframe::GLO_OppLaasKunde = "J";
                rvframe::GLO_Kunde = KUN.KUNDENUMMER;
            } else if (GlobalRequest == 3) {
                rvframe::GLO_OppRetur = "1";
                rvframe::GLO_Kunde = KUN.KUNDENUMMER;
                rvframe::GLO_Oppdrag = OPP.OPPDRAGNR;
            }
            // Goes through callAssignmentForm rather than callForm, because the list's range and
            // the hand-overs here read the customer from the KUNKART buffer.
            callAssignmentForm();
        };
        return b;
    }();
    return d;
}

// The list has two orders, by customer and by archive code. The second is ranged on the category
// alone, so the separate condition on KUNDE is what keeps other customers' documents out of it.
const BrowseDecl& cardDocuments() {
    static const BrowseDecl d = [] {
        BrowseDecl b = listOf(DOKFIL, "UPDKUNDE documents", 8);
        BrowseTab byCode("", "DOK:KeyKategori", Locator::None, Stops::Fixed);
        byCode.rangeField = "DOK:KATEGORI";
        b.tabs = {ofCustomer("DOK:KeyKunde", "DOK:KUNDE"), byCode};
        b.where = "\"KUNDE\" = ?";
        b.joins = {{KAT_Vis, "KAT1:Key_nr", {{0, "DOK:KATEGORI"}}},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "DOK:ANSATT"}}},
                   {Kun_oppslag, "KUN1:KUNDENR_KEY", {{0, "DOK:KUNDE"}}}};
        b.columns = {{"DOK:DATO", "Dato", "@d6.", 40},
                     {"DOK:BESKRIVELSE", "Dokumentinfo", "@s100", 160},
                     {"DOK:KATEGORI", "Arkivkode", "@s3", 20},
                     {"KAT1:BESKRIVELSE", "", "@s30", 80},
                     {"ANS:ANSKORTNVN", "Ansvarlig dok.", "@s15", 60},
                     {"KUN1:KUNDESORT", "Kortnavn", "@s10", 44},
                     {"DOK:OPPDRAG", "Oppdrag", "@N_10.0", 40, Align::Right},
                     {"DOK:PROG", "Dok.beh.", "@s8", 36},
                     {"DOK:FILNAVN", "Filnavn", "@s60", 160},
                     {"DOK:DOKNR", "Nr", "@n_4B", 20, Align::Right}};
        // Its Slett is the card's own (a notice first, and only for a document without a number,
        // deadline or active responsible).
        b.remove = false;
        b.insertDeleteKeys = false;
        // The menu holds just the open command, disabled when the list has no rows.
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "Å&pne" : "~Å&pne"); };
        return b;
    }();
    return d;
}

// The link row itself holds keys and a text; name, phone and e-mail come from the joined object.
// The mail button reads OBJ:ID and OBJ:EPOST through that same join, so it is needed for more than
// the columns.
const BrowseDecl& cardObjectLinks() {
    static const BrowseDecl d = [] {
        BrowseDecl b = listOf(Objkobl, "UPDKUNDE object links", 8);
        b.tabs = {ofCustomer("OBK:KUN_NrKey", "OBK:KUN_NR")};
        b.joins = {{Objekt, "OBJ:IDKey", {{0, "OBK:OBJ_ID"}}},
                   {Rolle, "ROL:IDKey", {{0, "OBK:ROL_ID"}}},
                   {Oppdrag_Vis, "OPP1:OPPDRAG_KEY", {{0, "OBK:OPP_NR"}}}};
        b.columns = {{"OBJ:NAVN", "Navn", "@s40", 120}, {"ROL:NAVN", "Rolle", "@s30", 80}, {"OBJ:TLF", "Tlf", "@s20", 60},
                     {"OPP1:OPPDRAGTXT", "Oppdrag", "@s40", 100}, {"OBK:TEKST", "Tekst", "@s30", 80},
                     {"OBJ:EPOST", "Epost", "@s60", 100}};
        // A new link is the customer's, of no assignment and from no other object.
        b.form = [] {
            if (GlobalRequest == 1) {
                rvframe::GLO_NyKunde = KUN.KUNDENUMMER;
                rvframe::GLO_NyOppdrag = 0;
                GLO.TMP_ID = 0;
            }
            callForm("UPDOBJKOBL");
        };
        return b;
    }();
    return d;
}

const BrowseDecl& cardContacts() {
    static const BrowseDecl d = [] {
        BrowseDecl b = listOf(Kontakt, "UPDKUNDE contacts", 8);
        b.tabs = {ofCustomer("KON:Key_Knr", "KON:KUNDENUMMER")};
        b.columns = {{"KON:NAVN", "Navn", "@s30", 100}, {"KON:TELEFON", "Telefon", "@s11", 50}, {"KON:FAX", "Fax", "@s11", 50},
                     {"KON:MOBIL", "Mobil", "@s10", 50},  {"KON:EMAIL", "E-post", "@s30", 100}};
        b.form = [] {
            // A new contact gets its customer through this global; for other requests it is left
            // as it was.
            if (GlobalRequest == 1) NyKontaktKunde = KUN.KUNDENUMMER;
            UPDKONTAKT();
        };
        return b;
    }();
    return d;
}

namespace {

// Passed to keywordList as a function, like customerNumber, so that the parent is looked up for
// the card's present customer.
rv::Dec customerId() { return rv::Dec(KUN.KUNDENUMMER); }

// The customer's keywords or categories: added and deleted through `form`, never changed in
// place, and without a pop-up menu.
BrowseDecl wordsOf(rv::storage::TableRef table, const char* name, const char* key, const char* parentField, const char* word,
                   void (*form)()) {
    // keywordList makes the columns and must give at least one, since the first one's heading is
    // cleared below.
    BrowseDecl b = keywordList(table, key, parentField, word, customerId, form);
    b.name = name;
    b.readWhenShown = true;
    b.columns[0].heading.clear();
    b.popupText = noPopup;
    return b;
}

// A new keyword is the customer's, of no assignment and no document.
void keywordForm() {
    if (GlobalRequest == 1) {
        rvframe::GLO_NyKunde = KUN.KUNDENUMMER;
        rvframe::GLO_NyOppdrag = 0;
        rvframe::GLO_NyDokTeller = 0;
    }
    callForm("UPD_STI");
}

void categoryForm() { callForm("UPD_KKX"); }

}  // namespace

const BrowseDecl& cardKeywords() {
    static const BrowseDecl d = wordsOf(STIKKORD, "UPDKUNDE keywords", "STI:Key_Kunde", "STI:KUNDE", "STI:STIKKORD", keywordForm);
    return d;
}

const BrowseDecl& cardCategories() {
    static const BrowseDecl d = [] {
        // The tips are set on a local copy before it becomes the shared constant.
        BrowseDecl b = wordsOf(Kakuxref, "UPDKUNDE categories", "KKX:Key_Kun_Kat", "KKX:KUNDE", "KKX:KATEGORI", categoryForm);
        b.newTip = "Ny kategori";
        b.deleteTip = "Slett kategori";
        return b;
    }();
    return d;
}

// ---- the tabs of one card -------------------------------------------------------------------------

struct CardTabs::State {
    // The card's window, not owned here. This and the list and button pointers below are null
    // until declare has run, and the window must outlive their use.
    FormWindow* fw = nullptr;
    // The declarations as this card shows them (the office's terms, the card's own values).
    BrowseDecl assignments = cardAssignments(), documents = cardDocuments(), objects = cardObjectLinks(),
               contacts = cardContacts(), keywords = cardKeywords(), categories = cardCategories();
    // All six lists, for current(). The named pointers below cover the four whose buttons or
    // choices need their own list.
    std::array<BrowseList*, 6> lists{};
    BrowseList *assignmentList = nullptr, *documentList = nullptr, *objectList = nullptr, *contactList = nullptr;

    std::string status = "A";      // "Vis": X every status, A, P, F
    DocumentTab documentTab;
    rv::ui::Option* shows = nullptr;
    Button* copy = nullptr;
    Button *objectNames = nullptr, *objectMail = nullptr, *contactNames = nullptr, *contactMail = nullptr;

    // Settles the status, the callbacks and the headings before the lists are embedded, then adds
    // the buttons that event() recognises by their pointers. It must run before event(), which
    // dereferences the Vis choice.
    void declare(FormWindow& w, const CardTabPlaces& p) {
        fw = &w;
        // The user's stored choice is the starting point; without one the list shows active
        // assignments.
        status = rvlookup::keyValue(rvlookup::userkey::OPP_TBLOpp_SelStatus);
        if (status.empty()) status = "A";
        const std::string assignmentTerm = rv::shownTerm(GLO.Beoppdrag), archiveTerm = rv::shownTerm(GLO.Bearkiv),
                          customerTerm = rv::shownTerm(GLO.Bekunde);

        // The lambda reads status each time it is called, so after a new Vis choice a requery is
        // enough. The value is given twice, once for each question mark in the condition.
        assignments.whereParams = [this] { return std::vector<SqlValue>{status, status}; };
        documents.whereParams = [] { return std::vector<SqlValue>{int64_t{static_cast<long>(KUN.KUNDENUMMER)}}; };
        documents.form = [] {
            // Only a new document gets a thread of its own; the other requests run the form here
            // and return its answer.
            if (GlobalRequest != 1) {
                callForm("UPDDOK");
                return;
            }
            // The new-document window on a thread of its own, handed the customer (and no
            // assignment) as values it takes when it starts.
            const long customer = KUN.KUNDENUMMER;
            // No thread is started when the procedure is not found.
            if (rv::Procedure form = rvint::procedureOrTell("FRMDOK"))
                rv::ui::startThread(
                    [form, customer] {
                        rvframe::GLO_DokKunde = customer;
                        rvframe::GLO_Oppdrag = 0;
                        form();
                    },
                    "FRMDOK", kThreadStack);
            // The list is answered at once with cancelled, since the new window runs on by itself
            // and has no result to give here.
            GlobalRequest = 0;
            GlobalResponse = 2;
        };
        // The list is embedded before its mail button is made, hence the null test. The row count
        // is tested before the address, so the OBJ buffer is not consulted for an empty list.
        objects.rowShown = [this](int rows) {
            if (objectMail) objectMail->enable(rows > 0 && !OBJ.EPOST.blank());
        };
        contacts.rowShown = [this](int rows) {
            if (contactMail) contactMail->enable(rows > 0 && !KON.EMAIL.blank());
        };
        // The headings are replaced by position: column 3 of the object links and column 6 of the
        // documents show the assignment, and columns 2 and 5 of the documents the archive code and
        // the customer. Inserting or moving a column in those declarations means changing these
        // indexes. An empty term keeps the declared heading.
        if (!assignmentTerm.empty()) objects.columns[3].heading = documents.columns[6].heading = assignmentTerm;
        if (!archiveTerm.empty()) documents.columns[2].heading = archiveTerm;
        if (!customerTerm.empty()) documents.columns[5].heading = customerTerm;

        // The choice is bound to status, so a click has already changed it when event() requeries
        // the list.
        assignmentList = &w.embed(assignments, *p.assignments);
        shows = &addChoices(p.assignments->option("Vis", status), {{"Alle", "X"}, {"Aktive", "A"}, {"Passive", "P"}, {"Arkiverte", "F"}});
        copy = &p.assignments->button("&Kopier");
        copy->setTip("Kopier " + assignmentTerm + " og overfør informasjon, med ref. til tidligere " + assignmentTerm);

        documentList = &documentTab.declare(w, documents, *p.documents, {archiveTerm, "Velg dok.kat.som skal vises", {}, {}, {}},
                                            [this] { current(); });

        objectList = &w.embed(objects, *p.objects);
        objectNames = &p.objects->button("");
        objectNames->setIcon("copy.ico").setTip("Kopier navneliste til utklippstavle");
        objectMail = &p.objects->button("");
        objectMail->setIcon("email.ico").setTip("Send e-post");

        contactList = &w.embed(contacts, *p.contacts);
        contactNames = &p.contacts->button("");
        contactNames->setIcon("copy.ico").setTip("Kopier navneliste til utklippstavle");
        contactMail = &p.contacts->button("");
        contactMail->setIcon("email.ico").setTip("Send e-post");

        BrowseList& keywordList = w.embed(keywords, *p.keywords);
        BrowseList& categoryList = w.embed(categories, *p.categories);
        lists = {assignmentList, documentList, objectList, contactList, &keywordList, &categoryList};
    }

    // Called before a button's work, so that the handlers then read the selected rows from OPP,
    // OBJ and KON. Empty lists are passed over, and the null test covers the time before declare.
    void current() {
        for (BrowseList* l : lists)
            if (l && l->rows() > 0) l->current();
    }

    // After a button's child window: the card as it was, and its lists re-read.
    void afterCall() {
        fw->restoreRequest();
        fw->refresh(true);
    }

    // A copy of the selected assignment: the form starts from it, and once the new one is saved the
    // copy window takes over the parts to copy (handed the new and the copied assignment's numbers in
    // GLO:TMP_GUID and GLO:TMP_ID, as the copy window by name takes them).
    void copyAssignment() {
        // Without a row there is no selected assignment for the form to start from.
        if (assignmentList->rows() == 0) return;
        current();
        // Kept in a local because the form and the re-reading afterwards use the same OPP buffer.
        const rv::Dec source = rv::Dec(OPP.OPPDRAGNR);
        GLO.TMP_S20 = "Kopier oppdrag";
        GLO.TMP_GUID = 0;
        GlobalRequest = 1;
        callAssignmentForm();
        // The answer and the new number are taken before afterCall(), which refreshes the card and
        // may change the globals. Copying 1040 into a saved 1055 gives source 1040 and made 1055.
        const bool saved = GlobalResponse == 1;
        const rv::Dec made = rv::Dec(GLO.TMP_GUID);
        afterCall();
        if (!saved) {
            assignmentList->requery();
            return;
        }
        // Set again after the refresh: the copy window gets the new number, 1055 in the example,
        // here and the copied one, 1040, in TMP_ID.
        GLO.TMP_GUID = made;
        GLO.TMP_ID = source;
        rvint::callByName("KOPIEROPPWIN");
        afterCall();
        // The second refresh may have left another row in the buffer, so the new assignment is
        // read by its key, and the list moves to it only if it was found.
        OPP.OPPDRAGNR = made;
        if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0) assignmentList->locate();
    }

    // Serves both the object and the contact button. The hand-over is the customer, not a selected
    // row, so the two give the same one.
    void copyNames() {
        current();
        GLO.TMP_S2 = "KU";
        GLO.TMP_ID = KUN.KUNDENUMMER;
        rvint::callByName("DANN_CLIPLISTEWIN");
        afterCall();
    }

    // An empty list is passed over silently, while a row without an address gets the message. The
    // caller must run current() before it reads the object and address it passes in.
    void mailTo(BrowseList& list, const rv::Dec& object, const std::string& address) {
        if (list.rows() == 0) return;
        if (address.empty()) {
            rv::ui::message("E-post adresse er ikke angitt. ", "MELDING", rv::ui::Icon::Information);
            return;
        }
        rvhandover::NewMail m;
        m.recipient = object;
        // Only the value 1 turns this on; an empty or different setting leaves it off.
        m.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
        m.details = {{"To_KUN", customerNumber()}};
        rvhandover::startNewMail(m);
        afterCall();
    }

    // Returns true when the event was dealt with here and false when it is left to the caller. The
    // Vis choice and the document tab come first; what remains is matched by control pointer,
    // since four of the buttons have no text.
    bool event(const Event& e) {
        if (e.accepted(*shows)) {
            assignmentList->requery();
            return true;
        }
        if (documentTab.event(e)) return true;
        if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return false;
        const rv::ui::Control* c = e.control();
        if (c == copy) copyAssignment();
        else if (c == objectNames || c == contactNames) copyNames();
        else if (c == objectMail) {
            current();
            mailTo(*objectList, rv::Dec(OBJ.ID), OBJ.EPOST.clip());
        } else if (c == contactMail) {
            // The recipient is the object the contact refers to, KON:OBJ_ID, not the contact's own
            // record. Both values are read after current(), when the selected contact is in the
            // buffer.
            current();
            mailTo(*contactList, rv::Dec(KON.OBJ_ID), KON.EMAIL.clip());
        } else return false;
        return true;
    }
};

// The state lives on the heap because its callbacks capture its address, which must stay the same
// for as long as the lists can call them.
CardTabs::CardTabs() : s_(std::make_unique<State>()) {}
// Defined here, where State is a complete type, as the unique_ptr needs to delete it.
CardTabs::~CardTabs() = default;
void CardTabs::declare(FormWindow& fw, const CardTabPlaces& places) { s_->declare(fw, places); }
bool CardTabs::event(const Event& e) { return s_->event(e); }
void CardTabs::current() { s_->current(); }

}  // namespace rvcustomers
