// "Navneliste": the name register's list. Each row shows whether the object is a customer (and
// whether that customer has assignments or takes part in some), which part the object plays in
// assignments and whether its membership is current; one saved selection can be marked, its
// members shown yellow, and objects added to it or taken out. The buttons act on the object of the
// highlighted row: mail, SMS, a call, a journal entry, the web address, the clipboard, an
// envelope, the card and the reports, the selection lists, the conflict search, a new document,
// the customer (or a new one), a new assignment and the object's assignments.

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/handover/conflict_search.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/journal_context.h"
#include "core/lookups/selection_lines.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/report/printer.h"
#include "runtime/storage/database.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

constexpr int kListOpens = 1049, kListCloses = 1056, kSelectionLists = 1209;  // to the frame
constexpr int kStack = 25000;
constexpr int kAltL = 0x44C, kAltT = 0x454;  // Alt+L, Alt+T: add to and take out of the selection
constexpr long kMemberFrom = 50010, kMemberTo = 50020;
constexpr int kYellow = 0xFFFF00, kBlack = 0x000000, kWhite = 0xFFFFFF;
// The cells of the three icon columns and of the name.
constexpr int kRoleCell = 1, kMemberCell = 2, kNameCell = 3;

std::string trimmed(std::string s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The marked selection of the list running on this thread (0: none).
thread_local long* markedSelection = nullptr;

BrowseTab tab(const char* caption, const char* key, const char* field, Stops stops, const char* prompt = "Søk:",
              const char* tip = "") {
    BrowseTab t(caption, key, Locator::Incremental, stops);
    t.locatorField = field;
    t.locatorPrompt = prompt;
    t.locatorTip = tip;
    return t;
}

// The first record of `key` at or after the buffer's values whose `same` holds.
template <class Same>
bool firstFrom(rv::storage::Table& t, int key, Same same) {
    t.setFrom(key);
    return t.next() == 0 && same();
}

// Whether a record holds the buffer's value of a key of one field: a get, which reads nothing when
// there is none (a walk from the value would read the record after it only to find it another's).
bool holding(rv::storage::Table& t, int key) { return t.get(key) == 0; }

}  // namespace

// What a row shows of the object in the Objekt buffer and its customer in KUNKART's.
ObjectRowFacts objectRowFacts(long selection, int32_t today) {
    ObjectRowFacts f;
    const long customer = KUN.KUNDENUMMER;
    const rv::Dec id = rv::Dec(OBJ.ID);
    bool own = false, further = false;
    if (customer != 0) {
        OPPDRAG.table().clearRecord();
        OPP.OPPDRKND = customer;
        own = firstFrom(OPPDRAG.table(), OPPDRAG_Fields::OPPDRAG_KEY2, [&] { return OPP.OPPDRKND == customer; });
        TILKUNDE.table().clearRecord();
        TIL.KUNDENUMMER = customer;
        further = holding(TILKUNDE.table(), TILKUNDE_Fields::Key_Kunde);
    }
    f.role = own ? '1' : '0';
    if (further) f.role = '2';
    MOTPART.table().clearRecord();
    MOT.OBJ_ID_MO = id;
    bool counterparty = holding(MOTPART.table(), MOTPART_Fields::OBJ_ID_MOKey);
    if (!counterparty) {
        MOTPART.table().clearRecord();
        MOT.OBJ_ID_MA = id;
        counterparty = holding(MOTPART.table(), MOTPART_Fields::OBJ_ID_MAKey);
    }
    if (counterparty) f.role = '3';
    f.roleIcon = f.role == '1' ? 8 : f.role == '2' ? 10 : f.role == '3' ? 9 : 0;

    if (customer != 0) {
        const bool passive = KUN.KUNKATEGORI.clip() == "P";
        const bool active = KUN.KUNKATEGORI.clip() == "A";
        if (own) f.status = active ? "A" : passive ? "P" : "";
        else if (further) f.status = active ? "1" : passive ? "2" : "";
        else f.status = active ? "3" : passive ? "4" : "";
        f.statusIcon = f.status == "A" ? 1 : f.status == "P" ? 5 : f.status == "1" ? 2 : f.status == "2" ? 6 : f.status == "3" ? 3
                     : f.status == "4"                                                                          ? 7
                                                                                                                : 0;
    }

    // The line with the customer's number, else one kept with 0 from before the object became a
    // customer.
    if (selection != 0)
        f.inSelection = rvlookup::inSelection(selection, customer, id) || (customer != 0 && rvlookup::inSelection(selection, 0, id));

    auto dateOf = [&](long field) -> int32_t {
        ObjfldN.table().clearRecord();
        OBN.OBJID = id;
        OBN.FID = field;
        return ObjfldN.table().get(ObjfldN_Fields::OBJID_FIDKey) == 0 ? static_cast<int32_t>(OBN.FVAL) : 0;
    };
    if (const int32_t from = dateOf(kMemberFrom); from != 0) {
        f.membership = 1;
        if (today >= from) {
            f.membership = 2;
            const int32_t to = dateOf(kMemberTo);
            if (to != 0 && to < today) f.membership = 3;
        }
    }
    f.memberIcon = f.membership == 2 ? 11 : f.membership == 0 ? 0 : 4;
    return f;
}

namespace {

// The highlighted object as stored now, with its customer; false when the page is empty or it is
// gone.
bool rereadRow() {
    if (rv::Dec(OBJ.ID).isZero()) return false;
    const bool found = Objekt.table().get(Objekt_Fields::IDKey) == 0;
    KUN.OBJ_ID = OBJ.ID;
    readOrClear(KUNKART, KUNKART_Fields::OBJ_IDKey);
    return found;
}


}  // namespace

const BrowseDecl& objectBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Objekt, "TBLOBJEKT", "Navneliste");
        b.rows = 15;
        b.joins = {{KUNKART, "KUN:OBJ_IDKey", {{0, "OBJ:ID"}}, false}};
        BrowseTab id = tab("ID - Hidden", "OBJ:IDKey", "OBJ:ID", Stops::Fixed, "ID til intern bruk");
        id.shown = [] { return false; };
        b.tabs = {tab("Sort/søk", "OBJ:SortKey", "OBJ:SORT", Stops::Text, "Sortering"),
                  tab("Navn", "OBJ:NavnKey", "OBJ:NAVN", Stops::Text),
                  tab("Personnr", "OBJ:PersNr_IDKey", "OBJ:PERSNR", Stops::Fixed),
                  tab("Organisasjonsnr", "OBJ:OrgNr_IDKey", "OBJ:ORGNR", Stops::Fixed),
                  id,
                  tab("Ekstern ref. 1 (medlemsnr)", "OBJ:Ref1Key", "OBJ:REF1", Stops::Fixed, "Søk:",
                      "Ekstern referanse 1 (ved kobling import m.m.)")};
        auto blank = [] { return std::string(); };
        b.columns = {{"", "", "@s1", 10, Align::Left, blank},
                     {"", "", "@s1", 10, Align::Left, blank},
                     {"", "", "@s1", 10, Align::Left, blank},
                     {"OBJ:NAVN", "Navn", "@s40", 123},
                     {"OBJ:SORT", "Sort/søk", "@s10", 43},
                     {"OBJ:TLF", "Tlf", "@s20", 79},
                     {"OBJ:FAX", "Fax", "@s20", 78},
                     {"OBJ:MOBTLF", "Mobiltlf", "@s20", 81},
                     {"OBJ:PERSNR", "Personnr", "@s11", 47},
                     {"OBJ:ORGNR", "Org.nr.", "@s9", 39},
                     {"OBJ:ATT", "Att", "@s40", 143},
                     {"OBJ:REF1", "Ekst.ref.1 (medl.nr)", "@s20", 80},
                     {"OBJ:EPOST", "Epost", "@s60", 133},
                     {"OBJ:ADR2", "Besøksadr.", "@s40", 103},
                     {"OBJ:ADR1", "Postadresse", "@s40", 103},
                     {"OBJ:ADR3", "Postadresse2", "@s40", 103},
                     {"OBJ:POSTNR", "Postnr", "@s10", 27},
                     {"OBJ:POSTSTED", "Poststed", "@s35", 80},
                     {"OBJ:URL", "Web-adresse", "@s100", 400}};
        b.icons = {"akt_kunde.ico",  "aktiv_part2.ico", "aktiv_uten2.ico", "no1.ico",    "pas_kunde.ico", "passiv_part2.ico",
                   "passiv_uten2.ico", "sak_klient.ico", "sak_motpart.ico", "sak_part.ico", "yes1.ico"};
        b.rowStyle = [](rv::ui::ListRow& row) {
            const ObjectRowFacts f = objectRowFacts(markedSelection ? *markedSelection : 0, rv::today());
            row.icon = f.statusIcon;
            row.cellIcons.assign(row.cells.size(), 0);
            row.cellBg.assign(row.cells.size(), rv::ui::kNoColor);
            if (row.cells.size() > kNameCell) {
                row.cellIcons[kRoleCell] = f.roleIcon;
                row.cellIcons[kMemberCell] = f.memberIcon;
                if (f.inSelection) {
                    row.cellBg[kNameCell] = kYellow;
                    row.colourCells(kBlack, {kNameCell});
                    row.selectedBg = kYellow;
                } else if (f.membership != 0) {
                    row.selectedBg = kWhite;
                }
            }
        };
        b.where = "\"SORT\" <> ''";
        b.hideChangesInSelect = false;
        b.form = UPDOBJEKT;
        b.alsoOpens = {OPPDRAG, TILKUNDE, MOTPART, ObjfldN, UTVHODE, UTVLINJE, Kun_oppslag, Oppdrag_Vis};
        return b;
    }();
    return d;
}

namespace {

// The window's own controls and what they do.
struct ObjectList {
    long marked = 0;              // UTH:UTH_ID of the marked selection, 0 none
    std::string AKTIV_UTH_NAVN;   // its name
    bool mayChange = false;       // the user may change the marked selection
    bool inSelection = false;     // the highlighted row's I_utvalg
    int rows = 0;
    rv::ui::Window* window = nullptr;
    Button *mail = nullptr, *sms = nullptr, *call = nullptr, *journal = nullptr, *web = nullptr, *copy = nullptr, *envelope = nullptr,
           *card = nullptr, *reports = nullptr, *selections = nullptr, *conflict = nullptr, *document = nullptr, *customer = nullptr,
           *newCustomer = nullptr, *newAssignment = nullptr, *assignments = nullptr, *search = nullptr, *mark = nullptr,
           *unmark = nullptr, *add = nullptr, *remove = nullptr;
    bool reposition = false;  // the page is read from the record in the buffer after the event

    void declare(Container& where) {
        window = &where.window();
        Container& row = where.group("").sideBySide();
        mail = &row.button("Ny e-post");
        sms = &row.button("Send SMS");
        sms->hide(rvlookup::keyValue(rvlookup::syskey::Default_UseSMS) != "1");
        call = &row.button("Ring opp");
        journal = &row.button("Ny journalføring");
        web = &row.button("Gå til web-adresse");
        copy = &row.button("Kopier objektinformasjon til utklippstavle");
        envelope = &row.button("Skriv ut konvolutt");
        // A second row, so that the buttons fit a window of the screen's width.
        Container& more = where.group("").sideBySide();
        card = &more.button("&Skriv ut");
        reports = &more.button("Rapporter");
        selections = &more.button("Utvalg");
        conflict = &more.button("Konfl&ikt");
        conflict->setTip("Konflikt-/duplikatsøk");
        document = &more.button("Nytt dokument");
        const std::string customerTerm = rv::shownTerm(GLO.Bekunde), assignmentTerm = rv::shownTerm(GLO.Beoppdrag);
        newCustomer = &more.button("&Ny " + customerTerm);
        newCustomer->setTip("Opprett som ny " + customerTerm);
        customer = &more.button("&" + customerTerm);
        customer->setTip("Åpne " + customerTerm + "kort");
        newAssignment = &more.button("");
        newAssignment->setIcon("nyoppdrag.ico").setTip("Opprett " + assignmentTerm + " tilknyttet objekt");
        assignments = &more.button("");
        assignments->setIcon("oppdrag.ico").setTip("Åpne oversikt " + assignmentTerm + " tilknyttet objekt");

        Container& below = where.group("").sideBySide();
        search = &below.button("S&øk...");
        mark = &below.button("Merk utvalg");
        unmark = &below.button("Ikke merk utvalg");
        add = &below.button("Legg til i utvalg");
        remove = &below.button("Trekk fra i utvalg");
        below.entry(AKTIV_UTH_NAVN, "@s40").disable();
        window->alertKey(kAltL).alertKey(kAltT);
    }

    void rowShown(int shown) {
        rows = shown;
        const bool any = shown > 0;
        const bool hasCustomer = any && KUN.KUNDENUMMER != 0;
        if (any) {
            const ObjectRowFacts f = objectRowFacts(marked, rv::today());
            inSelection = f.inSelection;
            assignments->enable(f.role != '0');
        } else {
            inSelection = false;
            assignments->disable();
        }
        mail->enable(any && !OBJ.EPOST.blank());
        newCustomer->hide(hasCustomer);
        customer->hide(!hasCustomer);
        newAssignment->enable(hasCustomer && KUN.KUNKATEGORI.clip() != "P");
        web->enable(any && !OBJ.URL.blank());
        call->enable(any && (!OBJ.TLF.blank() || !OBJ.MOBTLF.blank()));
        sms->enable(any && !OBJ.MOBTLF.blank());
        mark->hide(marked != 0);
        unmark->hide(marked == 0);
        const bool changes = marked != 0 && mayChange;
        remove->hide(!(changes && inSelection));
        add->hide(!(changes && !inSelection));
    }

    bool event(const Event& e) {
        reposition = false;
        if (e.is(rv::ui::EventKind::AlertKey) && (e.number() == kAltL || e.number() == kAltT)) {
            return changeSelection(e.number() == kAltL);
        }
        if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return false;
        const rv::ui::Control* c = e.control();
        if (c == mark) return markSelection();
        if (c == unmark) {
            marked = 0;
            AKTIV_UTH_NAVN.clear();
            mayChange = false;
            return true;
        }
        if (c == add || c == remove) return changeSelection(c == add);
        if (c == search) return searchObject();
        if (rows == 0 || !rereadRow()) return false;
        if (c == mail) return writeMail();
        if (c == sms) return sendSms();
        if (c == call) return dial();
        if (c == journal) return newJournal();
        if (c == web) {
            GLO.RetVal = rvint::OPEN_URL(OBJ.URL.clip());
            return false;
        }
        if (c == copy) return copyText();
        if (c == envelope) return printEnvelope();
        if (c == card) return rvint::callByName("OBJKORT_RAPP");
        if (c == reports) {
            rvint::startByName("RAPOBJWIN", {}, kStack);
            return false;
        }
        if (c == selections) {
            rv::ui::postEvent(GLO.MainThreadNo, kSelectionLists);
            return false;
        }
        if (c == conflict) return searchConflicts();
        if (c == document) return newDocument();
        if (c == customer) {
            GlobalRequest = 2;
            rvint::callByName("UPDKUNDE");
            return true;
        }
        if (c == newCustomer) return quickForm("OB", rv::Dec(OBJ.ID), "FRMKUNDE");
        if (c == newAssignment) return quickForm(nullptr, rv::Dec(static_cast<long>(KUN.KUNDENUMMER)), "FRMOPPDRAG");
        if (c == assignments) {
            const rv::Dec id = rv::Dec(OBJ.ID);
            const long number = KUN.KUNDENUMMER;
            rvint::startByName("TBLOPPDRAG_OBJEKT", [id, number] {
                GLO.TMP_ID = id;
                GLO.TMP_ID_1 = number;
            }, kStack);
            return false;
        }
        return false;
    }

    // "Merk utvalg": the selection the user chose. A cancelled choice leaves the marking as it
    // was, whatever the selection window left in its buffer.
    bool markSelection() {
        UTVHODE.table().clearRecord();
        if (!rvint::selectByName("SELECT_UTVALG")) return false;
        if (UTH.UTH_ID == 0) return false;
        marked = UTH.UTH_ID;
        AKTIV_UTH_NAVN = UTH.NAVN.clip();
        mayChange = rvlookup::mayChangeSelection(UTH.ANSATTNR);
        return true;
    }

    // Adding or taking out the highlighted object: only while its button is offered (the keys
    // reach here with the buttons hidden), never for a read-only user.
    bool changeSelection(bool adding) {
        if (rows == 0 || !rereadRow()) return false;
        const ObjectRowFacts f = objectRowFacts(marked, rv::today());
        if (marked == 0 || !mayChange || f.inSelection == adding) return false;
        if (GLO.ReadOnly == 1) {
            rvint::READONLYMESSAGE();
            return false;
        }
        const long number = KUN.KUNDENUMMER;
        const rv::Dec id = rv::Dec(OBJ.ID);
        // A line of the object's customer alone is completed with the object, and told as there
        // already; a line that cannot be written is told by the writer.
        if (adding) {
            const rvlookup::LineAdd added = rvlookup::addSelectionLine(marked, number, id);
            if (added == rvlookup::LineAdd::Completed || added == rvlookup::LineAdd::Present) rvlookup::tellAlreadyInSelection();
        } else {
            rvlookup::removeSelectionLine(marked, number, id);
        }
        rereadRow();
        reposition = true;
        return true;
    }

    bool searchObject() {
        GLO.TMP_ID = 0;
        if (!rvint::callByName("SEARCHWINOBJ")) return false;
        const rv::Dec id = rv::Dec(GLO.TMP_ID);
        if (id.isZero()) return false;
        GLO.TMP_ID = 0;
        Objekt.table().clearRecord();
        OBJ.ID = id;
        if (Objekt.table().get(Objekt_Fields::IDKey) != 0 || OBJ.SORT.blank()) return false;
        reposition = true;
        return true;
    }

    bool writeMail() {
        if (OBJ.EPOST.blank()) {
            rv::ui::message("E-post adresse er ikke angitt. ", "MELDING", Icon::Information);
            return false;
        }
        rvhandover::NewMail m;
        m.recipient = rv::Dec(OBJ.ID);
        m.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
        if (!m.mailLibrary && GLO.ReadOnly == 1) {
            rvint::READONLYMESSAGE();
            return false;
        }
        rvhandover::startNewMail(m);
        return true;
    }

    bool sendSms() {
        auto sms = rv::findTyped<rvhandover::SmsWindow>(rvhandover::kSmsWindow);
        if (!sms) {
            rvint::NOTAVAILABLEMESSAGE();
            return false;
        }
        std::string request = OBJ.MOBTLF.clip().substr(0, 20);
        request.resize(20, ' ');
        request += OBJ.LAN_KODE.clip().substr(0, 5);
        request.resize(1000, ' ');
        const std::string answer = sms(request);
        if (answer.find_first_not_of(' ') == std::string::npos) return true;
        auto part = [&](size_t from, size_t n) { return from < answer.size() ? trimmed(answer.substr(from, n)) : std::string(); };
        rereadRow();
        GLO.TMP_ID = rv::Dec(OBJ.ID);
        journalEntry("SMS", "Sendt SMS til " + part(0, 20) + " fra " + part(20, 20), part(100, std::string::npos));
        return true;
    }

    static void journalEntry(const std::string& kind, const std::string& subject, const std::string& note) {
        rvlookup::newJournalEntry(kind, subject.substr(0, 50), note.substr(0, 3000));
    }

    bool dial() {
        const int choice =
            rv::ui::message(" Start samtale ?", "MELDING", Icon::Question, {"&Tlf", "&Mobiltlf", "&Avbryt"}, 3);
        if (choice != 1 && choice != 2) return false;
        const std::string number = choice == 1 ? OBJ.TLF.clip() : OBJ.MOBTLF.clip();
        if (number.empty()) {
            rv::ui::message(choice == 1 ? " Tlf. ikke angitt" : " Mobiltlf. ikke angitt", "MELDING", Icon::Information);
            return false;
        }
        auto call = rv::findTyped<rvhandover::TapiMakeCall>(rvhandover::kTapiMakeCall);
        if (!call) {
            rvint::NOTAVAILABLEMESSAGE();
            return false;
        }
        call(callRecord(number, OBJ.NAVN.clip()));
        return false;
    }

    bool newJournal() {
        GLO.TMP_ID = rv::Dec(OBJ.ID);
        journalEntry("", "", "");
        return true;
    }

    bool copyText() {
        if (OBJ.ID == 0) {
            rv::ui::message(" Objekt er ikke valgt. Kan ikke kopiere", "Melding", Icon::Information);
            return false;
        }
        const int choice = rv::ui::message(" Hva skal kopieres fra objekt?", "Melding", Icon::Question,
                                           {"&E-post adresse", "&Adresseinfo", "&Faksinfo", "&Avbryt"}, 4);
        if (choice == 1) {
            if (OBJ.EPOST.blank()) {
                rv::ui::message("E-post adresse ikke angitt", "MELDING", Icon::Information);
                return false;
            }
            rv::ui::setClipboard(OBJ.EPOST.clip());
        } else if (choice == 2 || choice == 3) {
            rv::ui::setClipboard(choice == 2 ? objectAddressText() : objectFaxText());
        }
        return false;
    }

    // The envelope on the printer the user chooses; a cancelled dialog prints nothing. The printer
    // is set back either way.
    bool printEnvelope() {
        rv::report::PrintService& printers = rv::report::printService();
        const std::string before = printers.currentPrinter();
        if (printers.choosePrinter(rv::report::Document{}, " Velg skriver") && rereadRow()) rvint::callByName("OBJKONV");
        printers.usePrinter(before);
        return false;
    }

    // The search first; only one that ran to its end is stamped, and only the three stamp fields
    // are written over the stored object, so that another station's change since the list read it
    // is kept (a read-only user's search ends at its notice and stamps nothing).
    bool searchConflicts() {
        if (rvhandover::searchConflicts("OB")) rvhandover::storeConflictCheck("OB");
        return true;
    }

    bool newDocument() {
        const std::string t = rv::shownTerm(GLO.Beoppdrag);
        const rv::Dec standard = rv::Dec(GLOP.F.STD_OPPNR);
        if (standard.isZero()) {
            rv::ui::message(t + " for nytt dokument ikke angitt|i Systemopplysninger", "MELDING", Icon::Information);
            return false;
        }
        rvint::TableUse use{Oppdrag_Vis};
        Oppdrag_Vis.table().clearRecord();
        OPP1.OPPDRAGNR = standard;
        if (!use.ok() || Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) {
            rv::ui::message("Ugyldig " + t + " for nytt dokument angitt|i Systemopplysninger", "MELDING", Icon::Information);
            return false;
        }
        if (OPP1.OPPSTATUS.clip() == "F") {
            rv::ui::message("Arkivert " + t + " angitt for nytt dokument|i Systemopplysninger.", "MELDING", Icon::Information);
            return false;
        }
        rvframe::GLO_Oppdrag = rv::Dec(OPP1.OPPDRAGNR);
        rvframe::GLO_DokKunde = OPP1.OPPDRKND;
        const rv::Dec id = rv::Dec(OBJ.ID);
        GLO.TMP_S2 = id.isZero() ? "" : "OB";
        GLO.TMP_ID = id;
        GLO.BinFil1Navn = "TMPBinFil1";
        GLO.BinFil2Navn = "TMPBinFil2";
        DOKFIL.table().clearRecord();
        rvint::callByName("FRMDOK");
        return true;
    }

    // FRMKUNDE and FRMOPPDRAG: the page is read again on the same object, whose customer and
    // role may have changed.
    bool quickForm(const char* kind, const rv::Dec& id, const char* name) {
        const rv::Dec object = rv::Dec(OBJ.ID);
        if (kind) GLO.TMP_S2 = kind;
        GLO.TMP_ID = id;
        const int request = GlobalRequest;
        rvint::callByName(name);
        GlobalRequest = request;
        Objekt.table().clearRecord();
        OBJ.ID = object;
        rereadRow();
        reposition = true;
        return true;
    }
};

}  // namespace

std::string objectAddressText() {
    const std::string CR = "\r";
    return OBJ.NAVN.clip() + CR + OBJ.ADR1.clip() + CR + CR + OBJ.POSTNR.clip() + " " + OBJ.POSTSTED.clip() + CR + " " + CR +
           "Attn: " + OBJ.ATT.clip() + CR + " " + CR + " ";
}

std::string objectFaxText() {
    const std::string CR = "\r";
    return OBJ.NAVN.clip() + CR + CR + "Fax : " + OBJ.FAX.clip() + CR + "Attn: " + OBJ.ATT.clip() + CR + CR;
}

// TAPINUMBER (30, ending in a null), TAPISHOWNAME (120, likewise), TAPIAPPNAME (120) and
// TAPIERROR (four bytes 0): 274 characters.
std::string callRecord(const std::string& number, const std::string& name) {
    std::string r(274, '\0');
    r.replace(0, std::min<size_t>(number.size(), 29), number.substr(0, 29));
    r.replace(30, std::min<size_t>(name.size(), 119), name.substr(0, 119));
    return r;
}

void TBLOBJEKT() {
    ObjectList s;
    long* outer = markedSelection;
    markedSelection = &s.marked;
    rv::ui::postEvent(GLO.MainThreadNo, kListOpens);
    BrowseDecl b = objectBrowse();
    b.declare = [&s](Container& where) { s.declare(where); };
    b.rowShown = [&s](int rows) { s.rowShown(rows); };
    b.event = [&s](const Event& e) { return s.event(e); };
    b.locateSaved = [&s] { return s.reposition; };
    runBrowse(b);
    markedSelection = outer;
    rv::ui::postEvent(GLO.MainThreadNo, kListCloses);
}

}  // namespace rvobjects
