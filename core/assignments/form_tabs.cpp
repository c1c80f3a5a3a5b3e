// The assignment form's lists of its documents, counterparties, parties, keywords, object links and
// archive objects, with their buttons.

#include "core/assignments/form_tabs.h"

#include <string>
#include <vector>

#include "core/assignments/assignment_form.h"
#include "core/assignments/assignments.h"
#include "core/assignments/file_tab.h"
#include "core/assignments/neighbours.h"
#include "core/frame/session.h"
#include "core/handover/conflict_search.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/document_tab.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

constexpr int kWhite = 0xFFFFFF, kGreen = 0x008000;

// A child form by name; one this build does not have answers cancelled.
void callForm(const char* name) {
    if (rvint::callByName(name)) return;
    // The same pair as the document list's insert sets: no request left standing and a response of
    // 2, so that the caller does not act on the response of an earlier form.
    GlobalRequest = 0;
    GlobalResponse = 2;
}

// The settings shared by the lists on these tabs. The keyword list is built by keywordList()
// instead, so declareKeywords() sets readWhenShown and navigate itself.
BrowseDecl listOf(rv::storage::TableRef table, const char* name, int rows = 8) {
    BrowseDecl b(table);
    b.name = name;
    b.rows = rows;
    b.noSelect = true;
    b.readWhenShown = true;
    b.navigate = true;
    return b;
}

// The main party or counterparty: its name white on green, selected or not.
void mainMark(rv::ui::ListRow& row) {
    // Both colour vectors are made as long as the row, with "no colour" in the new places, so only
    // the first cell is changed below.
    row.cellFg.resize(row.cells.size(), rv::ui::kNoColor);
    row.cellBg.resize(row.cells.size(), rv::ui::kNoColor);
    if (row.cells.empty()) return;
    row.cellFg[0] = kWhite;
    row.cellBg[0] = kGreen;
}

Button& iconButton(rv::ui::Container& where, const char* icon, const char* tip) {
    Button& b = where.button("");
    b.setIcon(icon);
    // An empty tip means none is set, as for the new-document button of the object links.
    if (*tip) b.setTip(tip);
    return b;
}

}  // namespace

// Holds the lists, their buttons and the actions behind them. declare() sets `fw` first and then
// runs the declare functions, which fill the null pointers below; event() relies on them all being
// set. The actions read the selected row through the global record buffers, so a list's current()
// or the form's re-read step comes before the fields are used.
struct FormTabs::State {
    AssignmentForm& form;
    FormTabs& owner;
    FormWindow* fw = nullptr;

    BrowseDecl documents = listOf(DOKFIL, "UPDOPPDRAG documents"), counterparties = listOf(MOTPART, "UPDOPPDRAG counterparties"),
               parties = listOf(TILKUNDE, "UPDOPPDRAG parties"), keywords = keywordList(STIKKORD, "STI:Key_Oppdrag", "STI:OPPDRAG", "STI:STIKKORD", nullptr, nullptr),
               links = listOf(Objkobl, "UPDOPPDRAG object links"), archive = listOf(Arkobj, "UPDOPPDRAG archive objects");
    BrowseList *documentList = nullptr, *counterList = nullptr, *partyList = nullptr, *keywordList_ = nullptr,
               *linkList = nullptr, *archiveList = nullptr;
    DocumentTab documentTab;

    std::string VIS_OBJEKT = "O";          // "Vis objekter for": O the assignment's, K the customer's own
    std::string VISE_DOKUMENTKODE = "W";   // "Vis": W all, U, I, A
    bool newDocumentStarted = false;       // the documents list goes to its top when the form is back

    Button *partyDocument = nullptr, *partyMail = nullptr, *partyNames = nullptr;
    Button *conflict = nullptr, *counterDocument = nullptr, *counterMail = nullptr, *counterNames = nullptr;
    Button *linkDocument = nullptr, *linkMail = nullptr, *linkNames = nullptr;
    rv::ui::Option* linkShows = nullptr;
    Button *copyDoc = nullptr, *printDoc = nullptr, *sendDoc = nullptr, *sendTo = nullptr, *copyOut = nullptr,
           *importDoc = nullptr;
    rv::ui::Option* docShows = nullptr;
    rv::ui::Control* keywordLabel = nullptr;

    State(AssignmentForm& f, FormTabs& o) : form(f), owner(o) {}

    std::string assignmentText() const { return form.AktivtOppNr.toString(); }
    std::string customerText() const { return std::to_string(form.AktivtKunNr); }

    // A tab limited to one value of a key's field: the assignment's number, or the customer's with
    // byCustomer. The value is given as a function, so it is worked out when asked for and follows
    // the form's current numbers, not those at declaration.
    BrowseTab ranged(const char* key, const char* rangeField, bool byCustomer = false) {
        BrowseTab t("", key, Locator::FirstChar, Stops::Fixed);
        t.rangeField = rangeField;
        if (byCustomer) t.rangeValue = [this] { return customerText(); };
        else t.rangeValue = [this] { return assignmentText(); };
        return t;
    }

    // The re-read step, a call-out, and the form's own request and refresh afterwards.
    void afterCall() {
        // The called form or window works with the same global request, so the form's own is put
        // back before the refresh.
        fw->restoreRequest();
        fw->refresh();
    }

    void declareParties(rv::ui::Container& where) {
        BrowseDecl& b = parties;
        b.tabs = {ranged("TIL:OPP_KUN_IDKey", "TIL:OPPDRAGNR")};
        b.joins = {{Tansatt, "TAN:ANSATT_KEY", {{0, "TIL:ANSVNR"}}}, {Kun_oppslag, "KUN1:KUNDENR_KEY", {{0, "TIL:KUNDENUMMER"}}}};
        b.columns = {{"KUN1:KUNDENAVN", "Navn", "@s40", 123}, {"KUN1:KUNTLF", "Tlf.", "@s20", 72},
                     {"KUN1:KUNFAX", "Fax", "@s20", 72},      {"TAN:ANSKORTNVN", "Ansvarlig", "@s15", 61},
                     {"KUN1:KUNDLEM", "E-post", "@s60", 123}, {"TIL:KUNDENUMMER", "Nr.", "@N_6.0", 27}};
        b.openHidden = true;
        b.rowStyle = [](rv::ui::ListRow& row) {
            if (TIL.HOVED == "1") mainMark(row);
        };
        b.rowShown = [this](int rows) {
            // The button is made after the list is embedded and is null until then, hence the
            // test. It is enabled only when there is a row whose customer has an e-mail address.
            if (partyMail) partyMail->enable(rows > 0 && !KUN1.KUNDLEM.blank());
        };
        b.form = [this] {
            callForm("UPDTILKUNDE");
            fw->restoreRequest();
        };
        partyList = &fw->embed(b, where);
        partyDocument = &iconButton(where, "~nydok.ico", "Nytt dokument");
        partyMail = &iconButton(where, "~epost.ico", "Send e-post");
        partyNames = &iconButton(where, "copy.ico", "Kopier liste til utklippstavle");
    }

    void declareCounterparties(rv::ui::Container& where) {
        BrowseDecl& b = counterparties;
        b.tabs = {ranged("MOT:OPP_Sort_NrKey", "MOT:OPPDRAG")};
        b.columns = {{"MOT:NAVN", "Navn", "@s40", 115},
                     {"MOT:TELEFON", "Tlf.", "@s20", 55},
                     {"MOT:TELEFAX", "Fax", "@s20", 55},
                     {"MOT:EMAIL", "E-post", "@s60", 77},
                     {"MOT:ADVOKATFIRMA", "Advokat navn", "@s35", 104},
                     {"MOT:ADVOKAT", "Advokat attn.", "@s40", 160},
                     {"MOT:KONFLIKT", "Konfliktsøk utført", "@s20", 83},
                     {"MOT:SORT", "Sort/Søk", "@s7", 34}};
        b.newTip = "Legg til motpart";
        b.openTip = "Vis/endre info om motpart";
        b.deleteTip = "Slett valgt motpart";
        b.rowStyle = [](rv::ui::ListRow& row) {
            if (MOT.HOVED == "1") mainMark(row);
        };
        b.rowShown = [this](int rows) {
            // One address is enough, the counterparty's or the lawyer's; mailCounterparty() asks
            // which is meant and then checks that one.
            if (counterMail) counterMail->enable(rows > 0 && !(MOT.EMAIL.blank() && MOT.ASVEMAIL.blank()));
        };
        b.form = [this] {
            // Request 1 is an insert: the new record has no assignment yet, so the form gets the
            // numbers through these globals. An existing record brings its own.
            if (GlobalRequest == 1) {
                rvframe::GLO_NyOppdrag = form.AktivtOppNr;
                rvframe::GLO_NyKunde = form.AktivtKunNr;
            }
            callForm("UPDMOTPART");
            fw->restoreRequest();
        };
        counterList = &fw->embed(b, where);
        conflict = &iconButton(where, "~konflikt.ico", "Konflikt-/duplikatsøk");
        counterDocument = &iconButton(where, "~nydok.ico", "Nytt dokument");
        counterMail = &iconButton(where, "~epost.ico", "Send e-post");
        counterNames = &iconButton(where, "copy.ico", "Kopier liste til utklippstavle");
    }

    void declareLinks(rv::ui::Container& where) {
        BrowseDecl& b = links;
        // Ranged by customer and not by assignment, because the customer's own links carry
        // assignment 0 and would fall outside an assignment's range.
        b.tabs = {ranged("OBK:KUN_NrKey", "OBK:KUN_NR", true)};
        b.joins = {{Rolle, "ROL:IDKey", {{0, "OBK:ROL_ID"}}}, {Objekt, "OBJ:IDKey", {{0, "OBK:OBJ_ID"}}}};
        b.columns = {{"OBJ:NAVN", "Navn", "@s40", 101}, {"ROL:NAVN", "Rolle", "@s30", 79}, {"OBJ:TLF", "Tlf", "@s20", 56},
                     {"OBJ:FAX", "Fax", "@s20", 56},    {"OBJ:MOBTLF", "Mobtlf", "@s20", 63}, {"OBK:TEKST", "Tekst", "@s30", 102},
                     {"OBJ:EPOST", "Epost", "@s60", 160}};
        // "Oppdrag": this assignment's links; "Kunde": the customer's own (of no assignment).
        b.filter = [this] {
            // With assignment 1200 open, "O" keeps the customer's links with OPP_NR 1200 and "K"
            // those with 0; a link of the same customer to assignment 1201 shows under neither.
            if (VIS_OBJEKT == "O") return Dec(OBK.OPP_NR) == form.AktivtOppNr;
            if (VIS_OBJEKT == "K") return Dec(OBK.OPP_NR).isZero();
            return true;
        };
        b.rowShown = [this](int rows) {
            if (linkMail) linkMail->enable(rows > 0 && !OBJ.EPOST.blank());
        };
        b.form = [this] {
            if (GlobalRequest == 1) {
                rvframe::GLO_NyOppdrag = form.AktivtOppNr;
                rvframe::GLO_NyKunde = form.AktivtKunNr;
                // This global is shared: copyNames() and copyDocument() leave numbers in it. It is
                // emptied so that a new link does not start with one of those.
                GLO.TMP_ID = 0;
            }
            callForm("UPDOBJKOBL");
            fw->restoreRequest();
        };
        linkList = &fw->embed(b, where);
        linkDocument = &iconButton(where, "~nydok.ico", "");
        linkMail = &iconButton(where, "~epost.ico", "Send e-post");
        linkNames = &iconButton(where, "copy.ico", "Kopier liste til utklippstavle");
        linkShows = &addChoices(where.option("Vis objekter for", VIS_OBJEKT), {{"Oppdrag", "O"}, {"Kunde", "K"}});
    }

    void declareArchive(rv::ui::Container& where) {
        BrowseDecl& b = archive;
        b.tabs = {ranged("AOB:OppdragNrKey", "AOB:OPPDRAGNR")};
        b.joins = {{Arktype, "AOY:TypeKey", {{0, "AOB:TYPE"}}}};
        b.columns = {{"AOY:NAVN", "Type", "@s30", 123},
                     {"AOB:NAVN", "Beskrivelse", "@s30", 123},
                     {"AOB:LOKASJON", "Lokasjon", "@s20", 83},
                     {"AOB:NR", "Referansenr", "@s10", 40}};
        // The called form works on the global request, which is the list's while this runs;
        // restoreRequest() puts the form's own back afterwards.
        b.form = [this] {
            callForm("UPDARKIVOBJEKT");
            fw->restoreRequest();
        };
        archiveList = &fw->embed(b, where);
    }

    void declareKeywords(rv::ui::Container& where) {
        BrowseDecl& b = keywords;
        b.name = "UPDOPPDRAG keywords";
        b.readWhenShown = true;
        b.navigate = true;
        b.rows = 4;
        // The ready-made list comes with one tab for the assignment key; it is tied here to the
        // number of the assignment in the form.
        b.tabs[0].rangeValue = [this] { return assignmentText(); };
        // The customers' and the documents' keywords share the table (an assignment of 0).
        b.where = "\"OPPDRAG\" <> 0";
        b.columns[0].heading.clear();
        b.columns[0].width = 120;
        b.newTip = "Nytt stikkord";
        b.deleteTip = "Slett stikkord";
        b.popupText = [](bool, bool) { return std::string(); };
        b.form = [this] {
            if (GlobalRequest == 1) {
                // Since the table also holds the keywords of customers and documents, those two
                // numbers are set to 0, which makes the new keyword the assignment's alone.
                rvframe::GLO_NyOppdrag = form.AktivtOppNr;
                rvframe::GLO_NyKunde = 0;
                rvframe::GLO_NyDokTeller = 0;
            }
            callForm("UPD_STI");
            fw->restoreRequest();
        };
        // The prompt stands in for the column heading emptied above. It is kept so that opened()
        // can hide it together with the list.
        keywordLabel = &where.prompt("Stikkord:");
        keywordList_ = &fw->embed(b, where);
    }

    void declareDocuments(rv::ui::Container& where) {
        BrowseDecl& b = documents;
        // The list has two orders: the assignment's documents, and those of one category.
        BrowseTab own = ranged("DOK:KeyOppdrag", "DOK:OPPDRAG");
        own.locator = Locator::None;
        BrowseTab byCode("", "DOK:KeyKategori", Locator::None, Stops::Fixed);
        byCode.rangeField = "DOK:KATEGORI";
        b.tabs = {own, byCode};
        // The category tab ranges on the category alone, so this condition is what keeps other
        // assignments' documents out of it. The number is fetched by a function, to follow the
        // assignment in the form.
        b.where = "\"OPPDRAG\" = ?";
        b.whereParams = [this] { return std::vector<SqlValue>{SqlValue{form.AktivtOppNr.toInt()}}; };
        // "W" lets every document through; another choice must equal the document's code, so "U"
        // shows only rows with code U.
        b.filter = [this] { return VISE_DOKUMENTKODE == "W" || DOK.DOKUMENT_KODE.clip() == VISE_DOKUMENTKODE; };
        b.joins = {{KAT_Vis, "KAT1:Key_nr", {{0, "DOK:KATEGORI"}}},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "DOK:ANSATT"}}},
                   {Tansatt, "TAN:ANSATT_KEY", {{0, "DOK:REGAV"}}}};
        // The column is headed by the installation's own term when one is set, else by the fixed
        // word. The texts further down get an empty string in the second case.
        const std::string archiveTerm = GLO.Bearkiv.blank() ? std::string("ARKIVKODE") : rv::shownTerm(GLO.Bearkiv);
        b.columns = {{"DOK:DOK_TYPE", "", "@s2", 20},
                     {"DOK:DOKUMENT_KODE", "", "@s1", 10},
                     {"DOK:DATO", "Dato", "@D6", 40},
                     {"DOK:BESKRIVELSE", "Dokumentinfo", "@s100", 160},
                     {"DOK:KATEGORI", archiveTerm, "@s3", 20},
                     {"KAT1:BESKRIVELSE", "", "@s30", 80},
                     {"DOK:MOTTAKER", "Mottaker", "@s40", 80},
                     {"DOK:AVSENDER", "Avsender", "@s40", 80},
                     {"ANS:ANSKORTNVN", "Ansv. dok.", "@s15", 50},
                     {"TAN:ANSKORTNVN", "Reg. av", "@s15", 50},
                     {"DOK:DOKNR", "Nr", "@n_4B", 20, Align::Right},
                     {"DOK:FILNAVN", "Filnavn", "@s255", 160}};
        b.icons = {"~mailsml.ico", "~kopisml.ico"};
        // The icon number counts from 1 into the list above: "M" gives the first icon, "K" the
        // second, and 0 leaves the row without one.
        b.rowStyle = [](rv::ui::ListRow& row) { row.icon = DOK.DOK_TYPE.clip() == "M" ? 1 : DOK.DOK_TYPE.clip() == "K" ? 2 : 0; };
        b.remove = false;
        b.insertDeleteKeys = false;
        b.popupText = [](bool, bool) { return std::string(); };
        b.newTip = "Nytt dokument";
        b.openTip = "Vis dokumentinformasjon";
        b.toolbar.inForm = true;
        b.toolbar.whileFocused = true;
        b.toolbar.insert = false;
        b.toolbar.remove = false;
        b.rowShown = [this](int rows) {
            // Copying, sending and copying out need a file, so they are off for a row without a
            // file name and for an empty list.
            const bool file = rows > 0 && !DOK.FILNAVN.blank();
            for (Button* c : {copyDoc, sendDoc, copyOut})
                if (c) c->enable(file);
            // Off only when the document is active with another employee. For logged-in employee
            // 7, a value of 0 or 7 leaves the button on and 12 turns it off. It stays on for an
            // empty list, where sendInternally() does nothing.
            if (sendTo) sendTo->enable(!(rows > 0 && DOK.AKTIV_ANSATT != 0 && DOK.AKTIV_ANSATT != static_cast<long>(GLO.LogAns)));
        };
        b.form = [this] {
            if (GlobalRequest == 1) {
                // A new document is started in a window on its own thread, not through UPDDOK, so
                // there is no inserted row to report: the list is answered as if the insert had
                // been cancelled. The new row shows when the form regains the focus.
                newDocument("KU", 0);
                GlobalRequest = 0;
                GlobalResponse = 2;
            } else {
                callForm("UPDDOK");
            }
            fw->restoreRequest();
        };
        DocumentTabTexts texts{archiveTerm == "ARKIVKODE" ? std::string() : archiveTerm, "Kun dok. for en kategori",
                               "Sletter dokumentinformasjon", "", "Åpne dokument"};
        texts.toggles = true;
        texts.deleteNotice = "Sletter i k k e  dokumentet, kun dokumentoversikten";
        texts.noticeIcon = false;
        texts.me = [] { return static_cast<long>(GLO.LogAns); };
        documentList = &documentTab.declare(*fw, b, where, texts, [this] { form.rereadStep(); });
        copyDoc = &where.button("&Kopier");
        copyDoc->setTip("Kopier dokument");
        printDoc = &where.button("Sk&riv ut");
        printDoc->setTip("Skriv ut dokument");
        sendDoc = &where.button("S&end");
        sendDoc->setTip("Send dokument som vedlegg til e-post");
        sendTo = &where.button("Send &til");
        sendTo->setTip("Send dokument internt");
        copyOut = &iconButton(where, "~kopiut.ico", "Kopier ut dokument");
        importDoc = &iconButton(where, "~importer.ico", "Importer eksternt dokument");
        docShows = &addChoices(where.option("Vis", VISE_DOKUMENTKODE),
                               {{"Alle", "W"}, {"Utgående", "U"}, {"Inngående", "I"}, {"Interne", "A"}});
        where.field("Antall nummererte dokumenter:", OPP.OPPDOKTELL, "@n_6").setReadOnly();
        where.textBox(DOK.BESKRIVELSE).setReadOnly();
    }

    void reread() {
        // Brings the selected row of each list back into the record buffers, which the lists and
        // the windows called from here share. Empty lists, and those not declared yet, are passed
        // over.
        for (BrowseList* l : {documentList, counterList, partyList, keywordList_, linkList, archiveList})
            if (l && l->rows() > 0) l->current();
    }

    // ---- the people tabs' buttons ---------------------------------------------------------------

    // A new document for a row's person, unless the assignment is archived.
    bool archivedNotice(Button* from) {
        // True tells the caller to stop: the assignment is finished and the user has been told.
        if (OPP.OPPSTATUS != "F") return false;
        rv::ui::beep();
        rv::ui::message("Mrk: oppdraget har status \"Ferdig\" ");
        if (from) fw->focus(*from);
        return true;
    }

    void newDocument(const std::string& kind, const Dec& id) {
        if (OPP.OPPSTATUS == "F") {
            rv::ui::message(rv::shownTerm(GLO.Beoppdrag) + " er arkivert.", "MELDING", Icon::Information);
            return;
        }
        startNewDocument(kind, id);
        // Makes event() move the document list to its top the next time the form gets the focus
        // with that tab in front. The buttons on the people tabs call startNewDocument() directly
        // and leave the flag alone.
        newDocumentStarted = true;
    }

    void startNewDocument(const std::string& kind, const Dec& id) {
        // Taken before the re-read step and captured by value below: the new window runs on its
        // own thread, and the form may stand on other values, or be closed, when the function
        // runs.
        const Dec assignment = form.AktivtOppNr;
        const long customer = form.AktivtKunNr;
        form.rereadStep();
        reach({"FRMDOK", Runs::OwnThread, [assignment, customer, kind, id] {
                   rvframe::GLO_Oppdrag = assignment;
                   rvframe::GLO_DokKunde = customer;
                   GLO.TMP_S2 = kind;
                   GLO.TMP_ID = id;
                   GLO.BinFil1Navn = "TMPBinFil1";
                   GLO.BinFil2Navn = "TMPBinFil2";
               }});
        afterCall();
    }

    void copyNames() {
        // The three copy-list buttons all end here with the same values: the window gets the
        // assignment's number and no sign of which list was asked from.
        GLO.TMP_S2 = "OP";
        GLO.TMP_ID = form.AktivtOppNr;
        form.rereadStep();
        rvint::callByName("DANN_CLIPLISTEWIN");
        afterCall();
    }

    void mailTo(const Dec& object) {
        mailRecipient(object, static_cast<long>(OPP.OPPDRKND), Dec(OPP.OPPDRAGNR), static_cast<long>(form.AktivtOppNr.toInt()));
        afterCall();
    }

    // The address is used only to see that there is one; the mail itself is addressed through the
    // object's number.
    void mailPerson(BrowseList& list, const std::string& address, const std::string& name, const Dec& object) {
        if (list.rows() == 0) return;
        if (address.empty()) {
            rv::ui::message("E-post adresse for " + name + " er ikke angitt. ", "MELDING", Icon::None);
            return;
        }
        mailTo(object);
    }

    void mailCounterparty() {
        if (counterList->rows() == 0) return;
        // message() answers with the button's place, counted from 1, so these must follow the
        // order of the texts below. "Ingen" is the default, and an answer other than the first two
        // sends nothing.
        enum { kCounterparty = 1, kLawyer = 2, kNobody = 3 };  // the buttons, in order
        const int answer = rv::ui::message("Hvem vil du sende e-post til ?", "Melding", Icon::Exclamation,
                                           {"&Motpart", "&Advokat", "&Ingen"}, kNobody);
        if (answer != kCounterparty && answer != kLawyer) return;
        // Read again after the question, so that the addresses and object numbers tested below are
        // those of the selected row.
        counterList->current();
        if (answer == kCounterparty) {
            if (MOT.EMAIL.blank()) {
                rv::ui::message("Ingen e-post adresse registrert på motpart.", "Melding", Icon::Information);
                return;
            }
            mailTo(Dec(MOT.OBJ_ID_MO));
        } else {
            if (MOT.ASVEMAIL.blank()) {
                rv::ui::message("Ingen e-post adresse registrert på motparts advokat.", "Melding", Icon::Information);
                return;
            }
            mailTo(Dec(MOT.OBJ_ID_MA));
        }
    }

    // Expects the selected counterparty in the record buffer; event() calls current() first.
    void counterpartyDocument() {
        if (archivedNotice(counterDocument)) return;
        GLO.TMP_S2 = "MO";
        GLO.TMP_ID = MOT.NUMMER;
        callForm("MOTPART_MOTTAKWIN");
        fw->restoreRequest();
        // The two globals work both ways: they go in with "MO" and the counterparty's number, and
        // what the window leaves in them decides the new document's kind and recipient.
        startNewDocument(GLO.TMP_S2.clip(), Dec(GLO.TMP_ID));
    }

    // The conflict search of the selected counterparty; its record is stamped only when the search
    // ran to its end, the stamp written over the stored record (a failure is told).
    void conflictSearch() {
        if (counterList->rows() == 0) return;
        counterList->current();
        counterList->pause();
        form.rereadStep();
        // Short of a completed search nothing is stored, so the row keeps its earlier stamp.
        if (rvhandover::searchConflicts("MO")) rvhandover::storeConflictCheck("MO");
        afterCall();
    }

    // ---- the documents tab's own buttons --------------------------------------------------------

    void printDocument() {
        // Comes first so that the file name below is the selected row's. With an empty list
        // nothing is printed, but the form is still refreshed.
        form.rereadStep();
        if (documentList->rows() > 0) GLO.RetVal = rvint::RV_PRINTFILE(DOK.FILNAVN.clip());
        afterCall();
    }

    void copyDocument() {
        if (documentList->rows() == 0) return;
        // Tells the copy window which document is meant. The list is started again afterwards, so
        // that a copy made there is read in.
        GLO.TMP_ID = DOK.TELLER;
        form.rereadStep();
        rvint::callByName("KOPIERDOK_WIN");
        afterCall();
        documentList->restart();
    }

    // "S&end": the document as an attachment, through the mail library or the MAPI sender.
    void sendDocument() {
        if (documentList->rows() == 0) return;
        form.rereadStep();
        // Tested after the re-read step, on the values that are about to be sent: without a file
        // name or a document number there is nothing to attach.
        if (DOK.FILNAVN.blank() || Dec(DOK.TELLER).isZero()) return;
        const long assignment = static_cast<long>(form.AktivtOppNr.toInt());
        // The first argument is where mailTo() gives the recipient's object number; 0 means that
        // none is picked beforehand.
        mailRecipient(Dec(0), static_cast<long>(OPP.OPPDRKND), Dec(OPP.OPPDRAGNR), assignment, DOK.FILNAVN.clip(),
                      {{"AttachFile", DOK.FILNAVN.clip()},
                       {"AttachType", "D"},
                       {"AttachTeller", Dec(DOK.TELLER).toString()},
                       {"AttachText", DOK.BESKRIVELSE.clip()},
                       {"AttachKAT", DOK.KATEGORI.clip()}});
        form.rereadStep();
        afterCall();
        documentList->requery();
    }

    void sendInternally() {
        if (documentList->rows() == 0) return;
        // Copied out of the record before the re-read step and captured by value, since the
        // message window runs on a thread of its own while the buffer here goes on changing.
        const Dec counter = Dec(DOK.TELLER);
        form.rereadStep();
        reach({"SENDMESBOX", Runs::OwnThread, [counter] { rvframe::GLO_DokTeller = counter; }});
        afterCall();
    }

    void copyOutDocument() {
        if (documentList->rows() == 0) return;
        // Saved because the re-read step loads records into the same buffer; the name is put back
        // below as the key for the look-up.
        const std::string file = DOK.FILNAVN.clip();
        form.rereadStep();
        {
            rv::storage::Table& t = DOKFIL.table();
            DOK.FILNAVN = file;
            // A failed read may have changed the buffer, so the name is set again; the copy then
            // still works on the file that was chosen.
            if (t.get(DOKFIL_Fields::KeyFil) != 0) DOK.FILNAVN = file;
        }
        // Must be set before the call: WIN_SENDTIL() takes its own copy of the name as it opens.
        SEND_FRA = DOK.FILNAVN;
        WIN_SENDTIL();
        afterCall();
    }

    void importDocument() {
        // Tells UPDDOK to fetch a file. The name is left empty, unlike on the file tab, which
        // passes the selected file's path.
        GLO.TMP_S10 = "HentFilC";
        GLO.BinFil1Navn = "";
        form.rereadStep();
        // An insert, set after the re-read step and directly before the call, so that nothing in
        // between can change it.
        GlobalRequest = 1;
        callForm("UPDDOK");
        afterCall();
        documentList->restart();
    }

    bool event(const Event& e) {
        if (e.accepted(*linkShows)) {
            // An accept-all pass also delivers this event; it is used up, but the list is started
            // again only for the user's own choice.
            if (!e.fromAcceptAll()) linkList->restart();
            return true;
        }
        if (e.accepted(*docShows)) {
            // Nothing is read again while the assignment itself is being inserted (request 1).
            if (!e.fromAcceptAll() && form.request != 1) documentList->requery();
            return true;
        }
        if (documentTab.event(e)) return true;
        // Tab 1 is the documents. The flag is cleared first, so the list goes to its top once for
        // a new document, and false lets the file tab see the same focus event.
        if (e.kind() == rv::ui::EventKind::GainFocus && newDocumentStarted && form.tabs->selected() == 1) {
            newDocumentStarted = false;
            documentList->restart();
            return false;
        }
        // The buttons below act only on the user's own press, not when the whole form is being
        // accepted.
        if (!e.is(rv::ui::EventKind::Accepted) || !e.control() || e.fromAcceptAll()) return false;
        const rv::ui::Control* c = e.control();
        if (c == partyDocument) {
            // The archive notice comes before the row test, so a finished assignment is told of
            // even when the list is empty.
            if (!archivedNotice(partyDocument) && partyList->rows() > 0) {
                partyList->current();
                startNewDocument("TK", Dec(TIL.KUNDENUMMER));
            }
        } else if (c == counterDocument) {
            if (counterList->rows() > 0) {
                counterList->current();
                counterpartyDocument();
            } else {
                // With a row selected, counterpartyDocument() gives the notice itself; this call
                // covers the empty list, so the user is told once in either case.
                archivedNotice(counterDocument);
            }
        } else if (c == linkDocument) {
            if (!archivedNotice(linkDocument) && linkList->rows() > 0) {
                linkList->current();
                startNewDocument("AO", Dec(OBJ.ID));
            }
        } else if (c == partyNames || c == counterNames || c == linkNames) {
            copyNames();
        } else if (c == partyMail) {
            // The customer fields passed on the next line come from the joined record, so the
            // selected row is read first. An empty list is turned away inside mailPerson().
            if (partyList->rows() > 0) partyList->current();
            mailPerson(*partyList, KUN1.KUNDLEM.clip(), KUN1.KUNDENAVN.clip(), Dec(KUN1.OBJ_ID));
        } else if (c == linkMail) {
            if (linkList->rows() > 0) linkList->current();
            mailPerson(*linkList, OBJ.EPOST.clip(), OBJ.NAVN.clip(), Dec(OBJ.ID));
        } else if (c == counterMail) {
            mailCounterparty();
        } else if (c == conflict) {
            conflictSearch();
        } else if (c == printDoc) {
            printDocument();
        } else if (c == copyDoc) {
            copyDocument();
        } else if (c == sendDoc) {
            sendDocument();
        } else if (c == sendTo) {
            sendInternally();
        } else if (c == copyOut) {
            copyOutDocument();
        } else if (c == importDoc) {
            importDocument();
        } else {
            return false;
        }
        return true;
    }
};

// State and Files are separate objects that share the form by reference, so the form must outlive
// both.
FormTabs::FormTabs(AssignmentForm& form) : s_(std::make_unique<State>(form, *this)), f_(std::make_unique<Files>(form)) {}
// Defined here and not in the class, because deleting the two owned objects needs their full
// types, and State is known only in this file.
FormTabs::~FormTabs() = default;

void FormTabs::declare(const TabPlaces& p) {
    State& s = *s_;
    // The declare functions embed their lists in this window, so the form's window must exist
    // before declare() is called.
    s.fw = s.form.fw;
    // In the order the form refreshes them.
    s.declareDocuments(*p.documents);
    s.declareCounterparties(*p.counterparties);
    s.declareParties(*p.parties);
    s.declareKeywords(*p.keywords);
    s.declareLinks(*p.objects);
    s.declareArchive(*p.archive);
    f_->declare(*p.files);
    // Adds the lists here to the form's re-read step; the file list is not among them, as it has
    // no record. The function holds `this`, so the form may run it only while these tabs exist.
    s.form.rereads.push_back([this] { reread(); });
}

// Sets the tabs back for a newly opened form. It uses the keyword controls without a test, so
// declare() must have run.
void FormTabs::opened(bool inserting) {
    s_->VIS_OBJEKT = "O";
    s_->VISE_DOKUMENTKODE = "W";
    // A new assignment has no keywords until it is saved.
    s_->keywordLabel->hide(inserting);
    s_->keywordList_->hide(inserting);
    f_->opened(inserting);
}

bool FormTabs::event(const Event& e) {
    // Another tab chosen: the form refreshed, so that the lists now shown read.
    if (e.is(rv::ui::EventKind::NewSelection) && e.control() == s_->form.tabs) s_->fw->refresh();
    // The file tab gets only what State has not used up. State answers false for a regained focus
    // that it does not handle itself, which the file tab needs to refresh its listing.
    return s_->event(e) || f_->event(e);
}

void FormTabs::reread() { s_->reread(); }

}  // namespace rvassignments
