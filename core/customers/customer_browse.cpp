// The customer browse: every customer with its object and responsible employee, active or passive,
// in name or number order, narrowed to the user's own customers, one responsible's or all, and to
// a trade, a type and the user as second responsible; with the customer's object, the conflict
// search, a mail, the address copied to the clipboard, an envelope and the customer print-outs.

#include <string>
#include <vector>

#include "core/customers/customer_card.h"
#include "core/customers/printouts.h"
#include "core/frame/session.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/field_write.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/report/printer.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvcustomers {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::DropList;
using rv::ui::Event;
using rv::ui::Icon;
using rv::ui::Option;

namespace {

constexpr int kBrowseOpens = 1027, kBrowseCloses = 1028, kSelectionLists = 1209;  // to the frame
constexpr long kInternalCustomer = 99999;  // the customer of the office's internal time
constexpr const char* kCustomerRoles = "\"ANSVROLLE\" IN ('K', '')";

// The filters of one run of the browse.
struct Filters {
    std::string TestAktiv = "A";  // "A" active, "P" passive
    std::string VisA = "E";       // the responsible: "E" own, "A" all, "F" the one chosen
    std::string VisA2 = "A";      // the second responsible: "E" own, "A" all
    long chosen = 0;              // the employee accepted in the combo, 0 until one is
    long responsible = 0;         // the responsible of the ranged orders
    std::string trade, type;      // the chosen trade and type numbers as text; blank: none
    std::string comboName;        // the combo's text

    bool ranged() const { return VisA != "A"; }
};

thread_local Filters* running = nullptr;

// The view's condition: the category chosen, then the trade, the type and the second responsible,
// each only when chosen; every value bound.
constexpr const char* kCondition =
    "\"KUNKATEGORI\" = ? AND (? = 0 OR \"KUNBRANSJE\" = ?) AND (? = 0 OR \"KUNTYPE\" = ?) AND (? <> 'E' OR \"KUNREGNSKAPF\" = ?)";

std::vector<SqlValue> conditionParams(const Filters& f) {
    const int64_t trade = rvlookup::numberOf(f.trade), type = rvlookup::numberOf(f.type);
    return {f.TestAktiv, trade, trade, type, type, f.VisA2, int64_t{static_cast<long>(GLO.LogAns)}};
}

// An order of the tab without a responsible, and the same order ranged on one (variant 1).
BrowseTab ordered(const char* caption, const char* all, const char* ranged, const char* locatorField, Stops stops,
                  const char* tip) {
    BrowseTab t(caption, all, Locator::Search, stops);
    t.locatorField = locatorField;
    t.locatorTip = tip;
    BrowseTab one("", ranged, Locator::Search, Stops::Fixed);
    one.locatorField = locatorField;
    one.locatorTip = tip;
    one.rangeField = "KUN:KUNANSVAR";
    one.rangeValue = [] { return std::to_string(running ? running->responsible : 0); };
    t.variants = {one};
    return t;
}

// The highlighted customer as stored now, with its object and responsible; false when it is gone.
bool rereadRow() {
    if (KUN.KUNDENUMMER == 0) return false;
    const bool found = KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
    OBJ.ID = KUN.OBJ_ID;
    readOrClear(Objekt, Objekt_Fields::IDKey);
    ANS.ANSATTNR = KUN.KUNANSVAR;
    readOrClear(ANSKART, ANSKART_Fields::ANSATT_KEY);
    return found;
}

}  // namespace

// ---- the clipboard texts ------------------------------------------------------------------------

std::string addressClipText() {
    const std::string CR = "\r", attention = KUN.KUNREVISOR.clip();
    std::string s = KUN.KUNDENAVN.clip() + CR + KUN.KUNADR1.clip() + CR + CR + KUN.KUNPOSTNR.clip() + " " + KUN.KUNPOSSTED.clip() +
                    CR + " " + CR;
    return attention.empty() ? s + CR + CR : s + "Attn: " + attention + CR + " " + CR + " ";
}

std::string faxClipText() {
    const std::string CR = "\r", attention = KUN.KUNREVISOR.clip();
    std::string s = KUN.KUNDENAVN.clip() + CR + CR + "Fax : " + KUN.KUNFAX.clip() + CR;
    return attention.empty() ? s + CR + CR : s + "Attn: " + attention + CR + CR;
}

// ---- the declaration ----------------------------------------------------------------------------

const BrowseDecl& customerBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(KUNKART, "TBLKUNDE", "Kundeoversikt....");
        b.openable = rvint::AccessOwner::Customer;
        b.rows = 15;
        b.joins = {{Objekt, "OBJ:IDKey", {{0, "KUN:OBJ_ID"}}, false}, {ANSKART, "ANS:ANSATT_KEY", {{0, "KUN:KUNANSVAR"}}, false}};
        b.keepJoined = true;  // the responsibles, and the customers without an object
        b.tabs = {ordered("Navn", "KUN:KUNSORT_KEY", "KUN:KUNSORT_KEY1", "KUN:KUNDESORT", Stops::Text, "Søk navn"),
                  ordered("Nummer", "KUN:KUNDENR_KEY", "KUN:KUNDENR_KEY1", "KUN:KUNDENUMMER", Stops::Number, "Søk kundenr")};
        b.variant = [](int) { return running && running->ranged() ? 1 : 0; };
        b.columns = {{"", "", "@s1", 10, Align::Left, [] { return std::string(); }},
                     {"KUN:KUNDENUMMER", "Nr", "@N_6.0", 28, Align::Right},
                     {"KUN:KUNDENAVN", "Navn", "@s40", 120},
                     {"KUN:KUNDESORT", "Sort./Søk", "@s10", 44},
                     {"ANS:ANSATTNAVN", "Ansvarlig", "@s40", 80},
                     {"KUN:KUNTLF", "Telefon", "@s20", 60},
                     {"KUN:KUNFAX", "Fax", "@s20", 60},
                     {"KUN:KUNDLMOB", "Mobiltelefon", "@s20", 60},
                     {"KUN:KUNADR2", "Besøksadresse", "@s40", 100},
                     {"KUN:KUNADR1", "Postadresse", "@s40", 100},
                     {"KUN:KUNADR3", "Postadresse2", "@s40", 100},
                     {"KUN:KUNPOSTNR", "Postnr", "@s10", 30},
                     {"KUN:KUNPOSSTED", "Poststed", "@s35", 80},
                     {"KUN:KUNREVISOR", "Attn.", "@s40", 80},
                     {"KUN:KUNDLEM", "E-post", "@s60", 100},
                     {"KUN:FRIFELT1", "Fritt felt 1", "@s10", 40},
                     {"KUN:FRIFELT2", "Fritt felt 2", "@s10", 40},
                     {"KUN:FRIFELT3", "Fritt felt 3", "@s10", 40}};
        b.fixedColumns = 3;
        b.icons = {"kontakt.ico"};
        b.rowStyle = [](rv::ui::ListRow& row) { row.icon = rv::Dec(OBJ.ID).isZero() ? 0 : 1; };
        b.where = kCondition;
        b.whereParams = [] { return conditionParams(running ? *running : Filters{}); };
        b.noSelect = true;
        b.deleteHidden = true;
        b.form = UPDKUNDE;
        b.alsoOpens = {BRANSJE, KUNTYP};
        return b;
    }();
    return d;
}

namespace {

// The window's own controls and what they do.
struct CustomerBrowse {
    Filters f;
    std::vector<Employee> employees;
    std::vector<rv::ui::DropRow> trades, types;
    Option *active = nullptr, *responsible = nullptr, *second = nullptr;
    DropList *combo = nullptr, *trade = nullptr, *type = nullptr;
    Button *object = nullptr, *newObject = nullptr, *conflict = nullptr, *mail = nullptr, *envelope = nullptr,
           *addressCopy = nullptr, *faxCopy = nullptr, *selections = nullptr, *incomplete = nullptr, *print = nullptr;
    rv::ui::Window* window = nullptr;

    // The employees who may be responsible for customers, one entry per name, by name.
    bool readLists() {
        std::vector<Employee> all;
        if (!readEmployees(ANSKART, ANSKART_Fields::ANSATT_KEY, kCustomerRoles, true, all)) return false;
        employees.clear();
        for (const Employee& e : all) {
            bool seen = false;
            for (const Employee& o : employees) seen = seen || o.name == e.name;
            if (!seen) employees.push_back(e);
        }
        return codeTableRows(BRANSJE, BRANSJE_Fields::Key_Bransje, trades,
                         [] { return rv::ui::DropRow{{BRA.BRANSJENAVN.clip()}, std::to_string(static_cast<int>(BRA.BRANSJENR))}; }) &&
               codeTableRows(KUNTYP, KUNTYP_Fields::Key_Typenr, types,
                         [] { return rv::ui::DropRow{{KTYP.TYPEBESKRIVELSE.clip()}, std::to_string(static_cast<int>(KTYP.TYPENR))}; });
    }

    void declare(Container& where) {
        window = &where.window();
        // The per-row buttons.
        Container& row = where.group("").sideBySide();
        object = &row.button("&Objekt");
        object->setTip("Åpne objekt");
        newObject = &row.button("N&ytt objekt");
        newObject->setTip("Opprett som nytt objekt");
        conflict = &row.button("Konfl&ikt");
        conflict->setTip("Konflikt-/duplikatsøk");
        mail = &row.button("");
        mail->setIcon("email.ico").setTip("Send e-post");
        envelope = &row.button("");
        envelope->setIcon("konvolutt.ico").setTip("Skriver konvolutt");
        addressCopy = &row.button("");
        addressCopy->setIcon("copy.ico").setTip("Kopierer navn.adresse + attn til utklippstavle");
        faxCopy = &row.button("");
        faxCopy->setIcon("copyfax.ico").setTip("Kopierer navn, fax + attn. til utklippstavle");
        selections = &row.button("");
        selections->setIcon("utvalg.ico").setTip("Utvalg");
        incomplete = &row.button("");
        incomplete->setIcon("ufullst.ico").setTip("Liste over poster med ufullstendig informasjon");
        print = &row.button("Sk&riv ut");

        // The filters under the list.
        Container& below = where.group("").sideBySide();
        rv::ui::Control& tradePrompt = below.prompt("Bransje:");
        trade = &below.dropList(f.trade).fill(trades, [](const rv::ui::DropRow& r) { return r; });
        rv::ui::Control& typePrompt = below.prompt("Type:");
        type = &below.dropList(f.type).fill(types, [](const rv::ui::DropRow& r) { return r; });
        active = &addChoices(below.option("", f.TestAktiv), {{"Aktive", "A"}, {"Passive", "P"}});
        responsible = &addChoices(below.option("Ansvarlig", f.VisA), {{"Egne", "E"}, {"Alle", "A"}, {"For èn ansv.", "F"}});
        std::vector<rv::ui::DropRow> names;
        for (const Employee& e : employees)
            names.push_back({{e.name, std::to_string(e.number)}, e.name, e.active ? rv::ui::kNoColor : kPassiveColour});
        combo = &below.combo(f.comboName).fill(names, [](const rv::ui::DropRow& r) { return r; });
        f.comboName = employees.empty() ? std::string() : employees.front().name;
        combo->enable(f.VisA == "F");
        second = &addChoices(below.option("Ansvarlig 2", f.VisA2), {{"Egne", "E"}, {"Alle", "A"}});

        using namespace rvlookup::syskey;
        for (rv::ui::Control* c : {&tradePrompt, static_cast<rv::ui::Control*>(trade)}) c->hide(!rvlookup::keyOn(KUN_Bransje));
        for (rv::ui::Control* c : {&typePrompt, static_cast<rv::ui::Control*>(type)}) c->hide(!rvlookup::keyOn(KUN_Type));
        second->hide(!rvlookup::keyOn(KUN_Ansv2));
        if (rvframe::LOGNIVA == 1) responsible->disable();
        window->alertKey(rv::ui::key::F(9));
    }

    // The buttons that follow the highlighted customer.
    void rowShown(int rows) {
        mail->enable(rows > 0 && !KUN.KUNDLEM.blank());
        showObjectButtons(*object, *newObject, rows > 0 && KUN.KUNDENUMMER != 0, rv::Dec(OBJ.ID));
    }

    // "Egne" and "For èn ansv." set the responsible the ranged orders read; "Alle" sets nothing.
    void applyResponsible() {
        combo->enable(f.VisA == "F");
        if (f.VisA == "E") f.responsible = static_cast<long>(GLO.LogAns);
        else if (f.VisA == "F") f.responsible = f.chosen;
    }

    // The combo's name, looked up by exact name; a name that is none keeps the previous choice.
    void acceptName() {
        bool found = false;
        for (const Employee& e : employees)
            if (e.name == f.comboName) {
                f.chosen = e.number;
                found = true;
            }
        if (!found) window->select(*combo);
        f.responsible = f.chosen;
    }

    bool event(const Event& e) {
        if (e.accepted(*active) || e.accepted(*second)) return true;
        if (e.accepted(*trade) || e.accepted(*type)) return true;
        if (e.accepted(*responsible)) {
            applyResponsible();
            return true;
        }
        if (e.accepted(*combo)) {
            acceptName();
            return true;
        }
        if (e.is(rv::ui::EventKind::AlertKey) && e.number() == rv::ui::key::F(9)) return openInternal();
        if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return false;
        const rv::ui::Control* c = e.control();
        if (c == object) return openObject();
        if (c == newObject) return makeObject();
        if (c == conflict) return searchConflict();
        if (c == mail) return writeMail();
        if (c == envelope) return printEnvelope();
        if (c == addressCopy || c == faxCopy) return copy(c == addressCopy);
        if (c == selections) {
            if (rereadRow()) rv::ui::postEvent(GLO.MainThreadNo, kSelectionLists);
            return false;
        }
        if (c == incomplete) return listIncomplete();
        if (c == print) {
            if (rereadRow()) KUNDEKORT_RAPP();
            return true;
        }
        return false;
    }

    // F9: the customer of internal time, when the office has one.
    bool openInternal() {
        const RecordImage highlighted = RecordImage::of(KUNKART.table());
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = kInternalCustomer;
        if (KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) != 0) {
            highlighted.restore(KUNKART.table());  // the buttons go on with the highlighted row
            rv::ui::message(" " + rv::shownTerm(GLO.Bekunde) + " 99999 (internt) finnes ikke", "MELDING", Icon::Information);
            return false;
        }
        GlobalRequest = 2;
        UPDKUNDE();
        return true;
    }

    bool openObject() {
        if (!rereadRow()) return true;
        GlobalRequest = 2;
        rvint::callByName("UPDOBJEKT");
        return true;
    }

    // The new object's form on a thread of its own, handed the customer as values the thread
    // takes when it starts.
    bool makeObject() {
        if (rereadRow()) rvhandover::startNewObject("KU", KUN.KUNDENUMMER, kThreadStack);
        return true;
    }

    // A search that ran to its end writes its stamp alone over the customer as stored: another
    // station's change since the list read it is kept, and a failure is told.
    bool searchConflict() {
        if (!rereadRow()) return true;
        if (rvhandover::searchConflicts("KU")) rvhandover::storeConflictCheck("KU");
        return true;
    }

    bool writeMail() {
        if (KUN.KUNDENUMMER == 0) return false;
        if (KUN.KUNDLEM.blank()) {
            rv::ui::message("E-post adresse er ikke angitt. ", "MELDING", Icon::Information);
            return false;
        }
        const long customer = KUN.KUNDENUMMER;
        rvhandover::NewMail m;
        m.recipient = rv::Dec(OBJ.ID);
        m.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
        m.details = {{"To_KUN", std::to_string(customer)}};
        rvhandover::startNewMail(m);
        rereadRow();
        return m.mailLibrary;
    }

    // The envelope on the printer the user chooses; a cancelled dialog prints nothing. The printer
    // is set back afterwards.
    bool printEnvelope() {
        rv::report::PrintService& printers = rv::report::printService();
        const std::string before = printers.currentPrinter();
        if (printers.choosePrinter(rv::report::Document{}, " Velg skriver") && rereadRow()) RAPKONV();
        printers.usePrinter(before);
        return true;
    }

    bool copy(bool address) {
        if (!rereadRow()) return false;
        rv::ui::setClipboard(address ? addressClipText() : faxClipText());
        return false;
    }

    bool listIncomplete() {
        ResponsibleFilter selection{f.VisA.empty() ? ' ' : f.VisA[0], static_cast<long>(UtsuAnsvNr)};
        if (f.VisA == "E") selection.responsible = static_cast<long>(GLO.LogAns);
        else if (f.VisA == "F") selection.responsible = f.chosen;
        UtsuAnsvFilter = std::string(1, selection.filter);
        UtsuAnsvNr = selection.responsible;
        rereadRow();
        rv::ui::startThread([selection] { UTSUKOMPLETT(selection); }, "UTSUKOMPLETT", kThreadStack);
        return true;
    }
};

}  // namespace

void TBLKUNDE() {
    CustomerBrowse s;
    s.f.VisA = rvlookup::keyValue(rvlookup::empkey::TBLKun_VisA);
    if (s.f.VisA.empty()) s.f.VisA = "E";
    s.f.VisA2 = rvlookup::keyValue(rvlookup::empkey::TBLKun_VisA2);
    if (s.f.VisA2.empty()) s.f.VisA2 = "A";
    s.f.responsible = static_cast<long>(GLO.LogAns);
    {
        rvint::TableUse use{ANSKART, BRANSJE, KUNTYP};
        if (!use.ok() || !s.readLists()) return;
    }
    Filters* outer = running;
    running = &s.f;
    rv::ui::postEvent(GLO.MainThreadNo, kBrowseOpens);

    BrowseDecl b = customerBrowse();
    b.title = rv::shownTerm(GLO.Bekunde) + "oversikt...";
    b.newHidden = GLOP.F.OBJ_OPPDAT == "A";
    // A new customer of a ranged order is that order's responsible's.
    b.primeNew = [&s] {
        if (s.f.ranged()) KUN.KUNANSVAR = s.f.responsible;
    };
    b.form = [] {
        if (GlobalRequest == 1 && GLOP.F.OBJ_OPPDAT == "A") {
            GlobalRequest = 0;
            GlobalResponse = 2;
            rv::ui::message(" Informasjon oppdateres automatisk fra objekt.| Ny " + rv::shownTerm(GLO.Bekunde) +
                                " opprettes fra navneliste",
                            "Melding", Icon::Information);
            return;
        }
        UPDKUNDE();
    };
    b.declare = [&s](Container& where) { s.declare(where); };
    b.rowShown = [&s](int rows) { s.rowShown(rows); };
    b.event = [&s](const Event& e) { return s.event(e); };
    runBrowse(b);
    running = outer;
    rv::ui::postEvent(GLO.MainThreadNo, kBrowseCloses);
}

}  // namespace rvcustomers
