// FAKTRAPWIN, "Rapporter": the selection of RV-FAKT's report set on five tabs, and the report each
// tab's "&Skriv" runs. The controls show the program's selection (REPORT) itself, so a value typed
// on one tab is the value on the others; each report takes its own copy as it starts.
//
// The "Fra"/"Til" pairs have "..." lookups (customers KUNVALG, persons ANSVALG, assignments OPDVALG):
// a choice fills the field (a cancelled lookup leaves it as it was); after a "from" lookup the
// cursor goes to its "to" field, after a "to" lookup the pair is compared, and a "to" below its
// "from" is told ("Ulogisk valg av fra-til verdier") with the cursor back in "to". Values typed by
// hand are not compared. A customer number typed into a customer field that no customer has opens
// KUNVALG (not while "&Skriv" accepts every field of the tab). "&Skriv" accepts the tab's fields
// and then starts its report: on a thread of its own (the window stays usable, several reports may
// run at once and a report outlives the window), or on the window's thread, which waits for it.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "invoicing/reports/helper_tables.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Field;

namespace {

constexpr int kStack = 25000;
constexpr int kPanelGrey = 0xC0C0C0;

// A report on a thread of its own, with a copy of the selection as it is now.
void startReport(const char* name) {
    const ReportSelection copy = REPORT;
    rvint::startByName(name, [copy] { handSelection(copy); }, kStack);
}

// A report on the window's thread, which waits for it.
void callReport(const char* name) {
    handSelection(REPORT);
    rvint::callByName(name);
    takeSelection();  // a copy the procedure did not take goes
}

enum class Register { Customer, Person, Assignment };

// A "Fra"/"Til" pair of number fields with their lookups, and where the cursor goes after the pair.
struct Pair {
    Register what;
    Field* from = nullptr;
    Field* to = nullptr;
    Button* fromLookup = nullptr;
    Button* toLookup = nullptr;
    Control* after = nullptr;
};

class ReportWindow {
public:
    ReportWindow() : w_("Rapporter") {}

    void run() {
        declare();
        w_.open();
        for (const Event& e : w_.events()) {
            if (e.is(EventKind::OpenWindow)) {
                sheet_->select(FAKT.FraVeiviser == 1 ? 3 : 1);
                showTip();
            } else if (e.newSelection(*sheet_)) {
                showTip();
            } else if (e.accepted(*print_)) {
                w_.acceptAll();
            } else if (e.is(EventKind::Completed)) {
                dispatch();
            } else if (e.is(EventKind::Rejected)) {
                rv::ui::beep();
                w_.display();
                w_.select(*e.control());
            } else if (e.accepted(*type_)) {
                typeRule();
            } else if (e.accepted(*level_)) {
                levelRule();
            } else if (e.accepted(*printOf_)) {
                printOfRule();
            } else {
                for (Pair& p : pairs_)
                    if (handle(p, e)) break;
            }
        }
    }

private:
    // The width of the rows' labels (dialog units), so that the fields of the rows line up.
    static constexpr int kPromptWidth = 76;
    // A row "label  from  to" of a tab; with the lookups of `what` (each "..." beside its field)
    // when it is given.
    template <class T, class U>
    Pair range(Container& tab, const std::string& label, T& from, U& to, const char* picture, const Register* what = nullptr) {
        Container& row = tab.group("").sideBySide();
        row.prompt(label).setSize(kPromptWidth, 0);
        Pair p{what ? *what : Register::Customer};
        p.from = &row.entry(from, picture);
        if (what) p.fromLookup = &lookupButton(row);
        p.to = &row.entry(to, picture);
        if (what) p.toLookup = &lookupButton(row);
        return p;
    }
    template <class T>
    Pair& pair(Container& tab, const std::string& label, Register what, T& from, T& to, const char* picture) {
        pairs_.push_back(range(tab, label, from, to, picture, &what));
        return pairs_.back();
    }
    static Button& lookupButton(Container& row) {
        Button& b = row.button("...");
        b.setTip("Oppslag");
        return b;
    }
    static void headings(Container& tab) {
        Container& row = tab.group("").sideBySide();
        row.prompt("").setSize(kPromptWidth, 0);
        row.prompt("Fra");
        row.prompt("Til");
    }

    void declare() {
        ReportSelection& s = REPORT;
        setOpeningValues(s);
        const std::string customer = rv::shownTerm(GLO.Bekunde), assignment = rv::shownTerm(GLO.Beoppdrag);
        Container& body = w_.group("").sideBySide();
        Container& panel = body.group("");
        panel.setColors(rv::ui::kNoColor, kPanelGrey);
        print_ = &panel.button("&Skriv");
        print_->setIcon("~print.ico");
        sheet_ = &body.sheet();

        Container& wip = sheet_->tab("Beholdningsliste " + assignment);
        headings(wip);
        Pair& customers = pair(wip, customer, Register::Customer, s.FraKunde, s.TilKunde, "@n_6");
        Pair& assignments = pair(wip, assignment, Register::Assignment, s.FraOppdrag, s.TilOppdrag, "@n_10");
        Pair& customerPersons = pair(wip, customer + "ansvarlig", Register::Person, s.FRAKANSV, s.TILKANSV, "@n_4");
        Pair& assignmentPersons = pair(wip, assignment + "sansvarlig", Register::Person, s.FRAOANSV, s.TILOANSV, "@n_4");
        Container& cutOff = wip.group("Ta med poster tom.:").sideBySide();
        Field& year = cutOff.field("År:", s.Aar, "@n_4");
        cutOff.field("Periode:", s.TilPeriode, "@n_2");
        customers.after = assignments.from;
        assignments.after = customerPersons.from;
        customerPersons.after = assignmentPersons.from;
        assignmentPersons.after = &year;
        Container& choices = wip.group("").sideBySide();
        level_ = &choices.option("Nivå", s.NIVA);
        level_->choice(assignment, "S");
        level_->choice(customer, "K");
        status_ = &choices.option("Status", s.TestAktiv);
        status_->choice("Alle", "X");
        status_->choice("Aktive", "A");
        status_->choice("Passive", "P");
        status_->choice("Arkiverte", "F");
        shown_ = &choices.option("Vis i kolonne Til fakturering", s.VIS_TIL_FAKTURERING);
        shownAll_ = &shown_->choice("Alle", "A");
        shown_->choice("Timer", "T");
        shown_->choice("Utlegg", "U");
        type_ = &choices.option("Type rapport", s.BEH_RAPPOPP);
        type_->choice("Beløp", "B");
        type_->choice("Antall", "A");
        onAccount_ = &wip.check("Kun akonto", s.KUNAKONTO);
        onAccount_->values("1", "");
        onAccount_->setTip("Skriver KUN ut de som har uavregnede akontofakturaer");

        Container& inquiry = sheet_->tab("Forespørring fakturaer");
        headings(inquiry);
        Pair& inquiryCustomers = pair(inquiry, customer, Register::Customer, s.FraKunde, s.TilKunde, "@n_6");
        inquiryCustomers.after = range(inquiry, "År:", s.FraAar, s.TilAar, "@n_4").from;
        Container& periods = inquiry.group("").sideBySide();
        periods.prompt("Periode:");
        periods.entry(s.FraPeriode, "@n_2");
        periods.entry(s.TilPeriode, "@n_2");
        Container& invoices = inquiry.group("").sideBySide();
        invoices.prompt("Faktura");
        invoices.entry(s.FraFakt, "@n_6");
        invoices.entry(s.TilFakt, "@n_6");
        auto& kind = inquiry.option("Faktura Type", s.FaktType);
        kind.choice("Alle", "B");
        kind.choice("Akonto", "A");
        kind.choice("Akto.avregnet", "R");
        kind.choice("Avregningsnota", "V");

        Container& copies = sheet_->tab("Fakturakopi/vedlegg");
        // Every invoice number a LONG holds.
        copies.prompt("Fra Fakturanr :");
        copies.spin(s.FraFakt, "@n-_11", Dec(INT32_MIN), Dec(INT32_MAX));
        copies.prompt("Til Fakturanr :");
        copies.spin(s.TilFakt, "@n-_11", Dec(INT32_MIN), Dec(INT32_MAX));
        printOf_ = &copies.option("Utskrift av", s.VELGSP);
        printOf_->choice("Fakturakopi", "Nota");
        printOf_->choice("Spesifikasjon pr. dato", "Spesifikasjon");
        printOf_->choice("Spesifikason pr tekstlinje", "Spes1");
        printOf_->choice(" Spesifikasjon pr. " + assignment, "Spes2");
        units_ = &copies.check("Bruk benevnelse", s.JA_NEI);
        units_->values("1", "0");
        Container& columns = copies.group("Skriv ut:");
        lineType_ = &columns.option("Type", s.VELG_TYPE);
        lineType_->choice("Alle", "A");
        lineType_->choice("Timer", "T");
        lineType_->choice("Mengder", "M");
        specChecks_ = {&columns.check("Person", s.ANSATT_MED), &columns.check("Antall", s.VELG_TIMER),
                       &columns.check("Beløp", s.VELG_BELOP), &columns.check("Ekstra Tekst", s.EKSTRA_TEKST)};
        for (rv::ui::Check* c : specChecks_) c->values("1", "0");
        columns.check("Sats", s.VELG_SATS).values("1", "0");
        columns.check("Merknad", s.VELG_MERKNAD).values("1", "0");

        Container& hours = sheet_->tab("Timeoversikt");
        headings(hours);
        range(hours, "Person:", s.FraAnsatt, s.TilAnsatt, "@n_4");
        range(hours, assignment, s.FraOppdrag, s.TilOppdrag, "@n_10");
        Container& invoiced = hours.group("").sideBySide();
        invoiced.prompt("Fakturadato:");
        invoiced.entry(s.FRAHISDATO, "@D6.");
        invoiced.entry(s.TILHISDATO, "@D6.");
        invoiced.prompt("(fakturerte timer)");
        Container& registered = hours.group("").sideBySide();
        registered.prompt("Registrert dato:");
        registered.entry(s.FRATRADATO, "@D6.");
        registered.entry(s.TILTRADATO, "@D6.");
        registered.prompt("(ikke fakturerte timer)");

        Container& various = sheet_->tab("Diverse");
        various.field("År:", s.Aar, "@n_4");
        auto& journals = various.option("Oversikt fakt.journaler overført øk.system", s.VELGRAP1);
        journals.choice("Ikke overførte", "1");
        journals.choice("Overførte", "2");

        w_.setIcon("~report1.ico");
        typeRule();
        printOfRule();
    }

    // The tip of "&Skriv" is the tab's.
    void showTip() {
        static const char* tips[] = {"Starter utskrift", "Starter utskriften", "Start utskrift", "", "Start utskrift"};
        const int tab = sheet_->selected();
        print_->setTip(tab >= 1 && tab <= 5 ? tips[tab - 1] : "");
    }

    // "Type rapport": amounts show "Alle", the level and "Kun akonto"; quantities do not, and turn
    // "Alle" into "Timer" (which stays when amounts are chosen again).
    void typeRule() {
        ReportSelection& s = REPORT;
        const bool amounts = s.BEH_RAPPOPP.clip() == "B";
        if (amounts) {
            shown_->setText("Vis i kolonne Til fakturering");
            shownAll_->enable();
            level_->enable();
            levelRule();
        } else if (s.BEH_RAPPOPP.clip() == "A") {
            shown_->setText("Vis");
            shownAll_->disable();
            if (s.VIS_TIL_FAKTURERING.clip() == "A") s.VIS_TIL_FAKTURERING = "T";
            level_->disable();
            onAccount_->disable();
        }
    }
    // "Nivå": "Kun akonto" only per assignment; disabled it keeps its value.
    void levelRule() { onAccount_->enable(REPORT.NIVA.clip() == "S"); }
    // "Utskrift av": the breakdowns' line choices, or the invoice copy's units.
    void printOfRule() {
        const bool copy = REPORT.VELGSP.clip() == "Nota";
        lineType_->enable(!copy);
        for (rv::ui::Check* c : specChecks_) c->enable(!copy);
        units_->enable(copy);
    }

    // A lookup's choice into the field; false when the list was left without one.
    static bool lookUp(Register what, Field& field) {
        const Dec value = field.binding().number();
        switch (what) {
            case Register::Customer:
                KUNKART.clearRecord();
                KUN.KUNDENUMMER = static_cast<int32_t>(value.toInt());
                if (!rvint::selectByName("KUNVALG")) return false;
                field.binding().setNumber(Dec(KUN.KUNDENUMMER));
                return true;
            case Register::Person:
                ANSKART.clearRecord();
                ANS.ANSATTNR = static_cast<int32_t>(value.toInt());
                if (!rvint::selectByName("ANSVALG")) return false;
                field.binding().setNumber(Dec(ANS.ANSATTNR));
                return true;
            case Register::Assignment:
                OPPDRAG.clearRecord();
                OPP.OPPDRAGNR = value;
                if (!rvint::selectByName("OPDVALG")) return false;
                field.binding().setNumber(OPP.OPPDRAGNR.value());
                return true;
        }
        return false;
    }

    static bool customerExists(const Dec& number) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = static_cast<int32_t>(number.toInt());
        return Dec(KUN.KUNDENUMMER) == number && KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0;
    }

    bool handle(Pair& p, const Event& e) {
        if (p.fromLookup && e.accepted(*p.fromLookup)) {
            if (lookUp(p.what, *p.from)) w_.select(*p.to);
            return true;
        }
        if (p.toLookup && e.accepted(*p.toLookup)) {
            if (!lookUp(p.what, *p.to)) return true;
            w_.display();
            if (p.to->binding().number() < p.from->binding().number()) {
                rv::ui::beep();
                rv::ui::message("Ulogisk valg av fra-til verdier", "A D V A R S E L !", rv::ui::Icon::Information);
                w_.select(*p.to);
            } else if (p.after) {
                w_.select(*p.after);
            }
            return true;
        }
        if (p.what == Register::Customer && !e.fromAcceptAll()) {
            for (Field* f : {p.from, p.to}) {
                if (!e.accepted(*f)) continue;
                const Dec typed = f->binding().number();
                if (!typed.isZero() && !customerExists(typed)) {
                    KUN.KUNDENUMMER = static_cast<int32_t>(typed.toInt());
                    if (rvint::selectByName("KUNVALG")) f->binding().setNumber(Dec(KUN.KUNDENUMMER));
                    else w_.select(*f);
                }
                return true;
            }
        }
        return false;
    }

    // What "&Skriv" runs on the tab shown.
    void dispatch() {
        ReportSelection& s = REPORT;
        switch (sheet_->selected()) {
            case 1:
                if (s.BEH_RAPPOPP.clip() == "A") startReport("RAPBEHANTALL");
                else if (s.BEH_RAPPOPP.clip() == "B") startReport(s.NIVA.clip() == "S" ? "RAPBEHOPPDRAG" : "RAPBEHKLIENT");
                break;
            case 2: startReport("RAPFORESPFAKT"); break;
            case 3: {
                const std::string what = s.VELGSP.clip();
                if (what == "Nota") {
                    callReport("RAPFAKTKOPI");
                    break;
                }
                // The basis is this choice's own; a basis that did not get whole prints nothing.
                HelperTables own;
                if (!own.ok()) break;
                GlobalResponse = 1;
                callReport("DANN_HJP1");
                if (GlobalResponse != 1) break;
                if (what == "Spesifikasjon") callReport("RAPSPES");
                else if (what == "Spes1") callReport("RAPSPESTEKST");
                else if (what == "Spes2") callReport("RAPSPESOPPDRAG");
                break;
            }
            case 4: {
                // The two helper tables are this choice's own, gone when it ends.
                HelperTables own;
                if (!own.ok()) break;
                const ReportSelection copy = REPORT;
                for (const char* step : {"DANN_TMP_HIS", "DANN_TMP_TRA2", "RAPTIMEOVERSIKT"}) {
                    handSelection(copy);
                    GlobalResponse = 1;
                    rvint::callByName(step);
                    takeSelection();
                    if (GlobalResponse != 1) break;  // a builder that failed: nothing to print
                }
                break;
            }
            case 5: startReport("RAPJOURNALOVERF"); break;
            default: break;
        }
        w_.display();
    }

    rv::ui::Window w_;
    rv::ui::Sheet* sheet_ = nullptr;
    Button* print_ = nullptr;
    std::deque<Pair> pairs_;  // stable while more are added
    rv::ui::Option *level_ = nullptr, *status_ = nullptr, *shown_ = nullptr, *type_ = nullptr, *printOf_ = nullptr,
                   *lineType_ = nullptr;
    rv::ui::Radio* shownAll_ = nullptr;
    rv::ui::Check *onAccount_ = nullptr, *units_ = nullptr;
    std::vector<rv::ui::Check*> specChecks_;
};

}  // namespace

void FAKTRAPWIN() {
    rvint::TableUse use{ANSKART, KUNKART, OPPDRAG};
    if (!use.ok()) return;
    ReportWindow w;
    w.run();
}

}  // namespace rvfakt
