// The assignment form: the one place where an assignment is added, changed, looked at, copied and
// deleted, and the rules every assignment record obeys.

#include <string>

#include "core/assignments/assignment_form.h"
#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/assignments/form_tabs.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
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
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::Icon;
namespace sk = rvlookup::syskey;

namespace {

// Compared as a whole with GLO.TMP_S20 in UPDOPPDRAG, so a caller that wants a copy must leave
// exactly this text there. Any other text opens the form without copying.
constexpr const char* kCopying = "Kopier oppdrag";

std::string assignmentTerm() { return rv::shownTerm(GLO.Beoppdrag); }

void tell(const std::string& text, const char* caption = "MELDING", Icon icon = Icon::Exclamation) {
    rv::ui::message(text, caption, icon);
}

// The "..." that FormWindow::entry put after a look-up's entry in its line.
Control* lastButton(Container& line) {
    // Each button found replaces the one before, so the last one in the line wins. Null comes back
    // when the line has no button, which is why the callers test the result before they use it.
    Control* found = nullptr;
    for (Control* c : line.children())
        if (c->kind() == rv::ui::ControlKind::Button) found = c;
    return found;
}

// A line of its own for a field (and its look-up's "..." and name), so that it hides as one.
Container& line(Container& where) { return where.group("").sideBySide(); }

// An exact comparison on the clipped name, so upper and lower case count. A blank firm record
// matches none of the names asked for.
bool regnsyst(const char* name) { return OPL.REGNSYST.clip() == name; }

// The first `n` characters of a text (UTF-8).
std::string firstChars(const std::string& s, size_t n) {
    // pos counts bytes but moves by whole characters, so the cut cannot split a letter of several
    // bytes. For "Får" and n = 2 it passes F (one byte) and å (two bytes), stops at 3 and gives
    // "Få". A text shorter than n comes back whole.
    size_t pos = 0;
    for (size_t i = 0; i < n && pos < s.size(); ++i) rv::nextCodePoint(s, pos);
    return s.substr(0, pos);
}

}  // namespace

// ---- opening ---------------------------------------------------------------------------------

// Asked before anything is done with the assignment, a delete included, and of the source of a copy.
bool AssignmentForm::started(int req) {
    // Request 1 is an insert, and a plain one has no existing assignment to ask about. A copy is
    // also request 1 but goes on to the access test. The number and the responsible tested were
    // taken in UPDOPPDRAG, so primeNew emptying the record does not change what is asked.
    return (req == 1 && !copying) || rvint::openOrTell(rvint::AccessOwner::Assignment, AktivtOppNr, sourceResponsible);
}

// For a copy the record still holds the source, and whatever is not emptied here follows along,
// such as the description, the budgets and the invoice address. A new column that belongs to one
// assignment alone must therefore be added to this list.
void AssignmentForm::primeNew() {
    if (copying) {
        // The number must be read before it is zeroed two lines down. With the key on, a copy of
        // assignment 1234 gets "1234" as its former number; with the key off the copy keeps the
        // source's own OPPGMLNR.
        const std::string source = Dec(OPP.OPPDRAGNR).toString();
        if (rvlookup::keyOn(sk::OPP_Tidl_id)) OPP.OPPGMLNR = source;
        OPP.OPPDRAGNR = 0;
        OPP.OPPSTART = 0;
        OPP.OPPSLUTT = 0;
        OPP.OPPFDATO = 0;
        OPP.OPPFREM1 = OPP.OPPFREM2 = OPP.OPPFREM3 = "";
        OPP.OPPARKIVNR = 0;
        OPP.OST_ID = 0;
        OPP.OST_DATO = 0;
        OPP.OPPDOKTELL = 0;
        OPP.OPPFRIST = 0;
        OPP.OPPFRIST_OLD = 0;
        OPP.OPPUTF = 0;
        OPP.OPPUTFD = 0;
        OPP.OPPIMPBEL1 = OPP.OPPIMPBEL2 = OPP.OPPIMPBEL3 = OPP.OPPIMPBEL4 = OPP.OPPIMPBEL5 = 0;
        OPP.OPPIMPDATO = 0;
        OPP.BUDINN_BEL = OPP.BUDUT_BEL = OPP.KONSTINN_BEL = OPP.KONSTUT_BEL = OPP.REF_BEL = OPP.PAAL_BEL = 0;
        OPP.AVVIST = "";
        OPP.OBJ_ID_HFRA = 0;
        OPP.DATOHFRA = 0;
        OPP.OBJ_ID_HTIL = 0;
        OPP.DATOHTIL = 0;
        OPP.OPPDRAGSFORMIDLER = "";
        OPP.ALT_NR = "";
    }
    // Set outside the copy branch, so the copy of an archived assignment starts as active too,
    // registered today by the user who is logged in.
    OPP.OPPSTATUS = "A";
    OPP.REGDATO = rv::today();
    OPP.REGAV = GLO.LogAns;
    // The customer card's new assignment belongs to its customer, which is then fixed.
    if (rvframe::GLO_OppLaasKunde == "J") {
        // The request to lock is used once: it is emptied here so that the next new assignment
        // starts with a free customer. opened() reads customerFixed to disable the entry and its
        // button. A copy without the lock keeps the customer number UPDOPPDRAG took from the
        // source.
        customerFixed = true;
        rvframe::GLO_OppLaasKunde = "";
        AktivtKunNr = rvframe::GLO_Kunde;
        OPP.OPPDRKND = rvframe::GLO_Kunde;
    } else if (!copying) {
        AktivtKunNr = 0;
    }
    responsibleDefaults();
    OPP.OPPSTART = rv::today();
    // The customer's district goes before one copied from the source. The office's default comes
    // after and fills a blank only, so the order of these two steps decides which district wins.
    if (!KUN.DIS_NR.blank()) OPP.DIS_NR = KUN.DIS_NR;
    // The office's defaults of district, type and category where it uses them.
    if (rvlookup::keyOn(sk::OPP_Distrikt) && OPP.DIS_NR.blank()) OPP.DIS_NR = rvlookup::keyValue(sk::OPP_DistriktVal);
    // Unlike the district, type and category are overwritten without a test for blank. Where the
    // office uses them, a copy gets the defaults and not the source's values.
    if (rvlookup::keyOn(sk::OPP_Type)) OPP.OTY_NR = rvlookup::keyValue(sk::OPP_TypeVal);
    if (rvlookup::keyOn(sk::OPP_Kategori)) OPP.OPPKAT = rvlookup::keyValue(sk::OPP_KategoriVal);
}

// ---- the window -------------------------------------------------------------------------------

void AssignmentForm::declare(FormWindow& f) {
    // Kept because several later steps, check() and told() among them, get no window passed in.
    // The same goes for the control pointers stored below: event() compares them with the control
    // of the event, and opened() enables or disables them. Parts the office does not use are
    // therefore built and then hidden, not left out, so the pointers stay valid.
    fw = &f;
    rv::ui::Window& w = f.window();
    const std::string customers = rv::shownTerm(GLO.Bekunde);

    // The strip of buttons to the assignment's neighbour windows.
    declareToolbar(w.group("").sideBySide());

    // Above the tabs: the assignment, its responsible and its customer.
    Container& head = w.group("").sideBySide();
    Container& me = head.group("");
    me.field("Nr.", OPP.OPPDRAGNR, "@n_11B").setReadOnly();
    me.field("Arkivnr. ", OPP.OPPARKIVNR, "@n_9B").setReadOnly();
    me.entry(OPP.OPPDRAGTXT, "@s40").setReadOnly();
    me.entry(OPP.TXT2, "@s40").setReadOnly();
    me.entry(ANSVNAVN, "@s40").setReadOnly();
    Container& them = head.group("");
    them.entry(KNAVN, "@s57").setReadOnly();
    them.entry(KUN.KUNADR1, "@s40").setReadOnly();
    them.entry(KPOSTNR_STED, "@s46").setReadOnly();
    them.entry(KNUMMER, "@s30").setReadOnly();
    phone = &them.field("Tlf:", KUN.KUNTLF, "@s20").setReadOnly();
    fax = &them.field("Fax:", KUN.KUNFAX, "@s20").setReadOnly();
    mobile = &them.field("Mob:", KUN.KUNDLMOB, "@s20").setReadOnly();

    tabs = &w.sheet();
    // The order is part of the code: the tests below hide tabs by index (2 Parter, 3 Motparter, 4
    // Andre objekter), and the end of declare() hands all six on by position. A new caption in the
    // middle shifts them all. "Opplysninger" is kept apart because it is the tab an insert works
    // in.
    for (const char* caption : {"Dokumenter", "Filer", "Parter", "Motparter", "Andre objekter", "Arkiv"})
        firstTabs.push_back(&tabs->tab(caption));
    if (!(OPL.BRUKPART == "1")) firstTabs[2]->hide();
    if (!(OPL.BRUKMOTPART == "1")) firstTabs[3]->hide();
    if (GLO.Use_OBJ != 1) firstTabs[4]->hide();

    // "Opplysninger": the assignment's own fields.
    Container& t = *(info = &tabs->tab("Opplysninger"));
    Container& number = line(t);
    number.prompt("Nummer:");
    numberEntry = &f.entry(number, "OPP:OPPDRAGNR", "@n_11B");
    Container& customer = line(t);
    // The office's own term is cut to seven characters to keep the prompt short: "Oppdragsgiver"
    // would give "Oppdrag/oppd.giver:".
    customer.prompt(firstChars(customers, 7) + "/oppd.giver:");
    customerEntry = &f.entry(customer, "OPP:OPPDRKND", "@n_6B");
    customerButton = lastButton(customer);
    if (customerButton) customerButton->setTip("Velg oppdragsgiver");
    t.prompt("Beskrivelse:");
    f.entry(t, "OPP:OPPDRAGTXT", "@s40");
    t.prompt("Beskrivelse 2:");
    f.entry(t, "OPP:TXT2", "@s40");
    t.prompt("Sort./søk :");
    sortEntry = &f.entry(t, "OPP:OPPKORT", "@s9");
    t.prompt("Alt. nr.:");
    altEntry = &f.entry(t, "OPP:ALT_NR", "@s15");
    Container& dates = line(t);
    dates.prompt("Startdato :");
    f.entry(dates, "OPP:OPPSTART", "@d6.B");
    dates.prompt("Reg.dato:");
    f.entry(dates, "OPP:REGDATO", "@d6.B").setReadOnly();
    Container& ends = line(t);
    ends.prompt("Ferdigdato:");
    f.entry(ends, "OPP:OPPSLUTT", "@d6.B").setTip("Estimert ferdigdato");
    ends.prompt("Fristdato:");
    f.entry(ends, "OPP:OPPFRIST", "@d6.B")
        .setTip("Fristdato styrer oppfølgingen i gjøremålslisten, oversiktene og rapportene");
    Container& progressLine = line(t);
    progressLine.prompt("Status fremdrift:");
    // The list is bound to the name OST_NAVN while the record stores OST_ID. check() relies on
    // this when it takes an empty name to mean that no progress status is chosen.
    progress = &static_cast<rv::ui::DropList&>(f.own(progressLine.dropList(OST_NAVN)));
    progressLine.prompt("Endret:");
    f.entry(progressLine, "OPP:OST_DATO", "@d6.B").setReadOnly();
    if (!rvlookup::keyOn(sk::OPP_Fremdrift)) progressLine.hide();
    Container& external = line(t);
    external.prompt("Eksternt ref.nr.:");
    f.entry(external, "OPP:OPPEKS_REFNR", "@s15");
    if (!rvlookup::keyOn(sk::OPP_EkstRef)) external.hide();
    Container& former = line(t);
    former.prompt("Tidl. ID:");
    f.entry(former, "OPP:OPPGMLNR", "@s15");
    if (!rvlookup::keyOn(sk::OPP_Tidl_id)) former.hide();
    // Returns the line and not the entry, because check() asks the line whether it is hidden
    // before it requires a code.
    auto code = [&](const char* prompt, const char* field, const rvlookup::IniKey& shown) -> Container& {
        Container& l = line(t);
        l.prompt(prompt);
        f.entry(l, field, "@s5");
        if (!rvlookup::keyOn(shown)) l.hide();
        return l;
    };
    districtLine = &code("Distrikt:", "OPP:DIS_NR", sk::OPP_Distrikt);
    typeLine = &code("Type:", "OPP:OTY_NR", sk::OPP_Type);
    categoryLine = &code("Kategori :", "OPP:OPPKAT", sk::OPP_Kategori);
    Container& activity = line(t);
    activity.prompt("Valg aktivitet:");
    f.entry(activity, "OPP:OPPARTNR", "@n_4B").setTip("Førstevalg aktivitet ved time-/utleggsregistrering");
    Container& free = line(t);
    free.prompt("Frie felt:");
    for (const char* field : {"OPP:OPPSTIKK1", "OPP:OPPSTIKK2", "OPP:OPPSTIKK3"}) f.entry(free, field, "@s10");
    if (!rvlookup::keyOn(sk::OPP_FrieFelt)) free.hide();
    Container& people = line(t);
    people.prompt("Ansvarlig:");
    responsible = &static_cast<rv::ui::DropList&>(f.own(people.dropList(ANAVN)));
    Control& secondPrompt = people.prompt("Ansvarlig 2:");
    second = &static_cast<rv::ui::DropList&>(f.own(people.dropList(SNAVN)));
    if (!rvlookup::keyOn(sk::OPP_Ansv2)) {
        secondPrompt.hide();
        second->hide();
    }
    Container& groups = line(t);
    groups.prompt("Hovedgrp:").setTip("Hovedgruppe");
    mainGroup = &static_cast<rv::ui::DropList&>(f.own(groups.dropList(HGRPNAVN)));
    mainGroup->setTip("Hovedgruppe");
    groups.prompt("Undergrp:").setTip("Undergruppe");
    subGroup = &static_cast<rv::ui::DropList&>(f.own(groups.dropList(UGRPNAVN)));
    subGroup->setTip("Undergruppe");
    // The referring and the referred object: its name, the "..." that chooses it, the date.
    Container& referred = t.group("Henvist");
    // The name is read-only since it follows from the object's id: the button changes the id
    // through chooseReferral(), and referralNames() then renews the text. The button is returned
    // so that event() can tell "Fra" from "Til".
    auto referral = [&](const char* prompt, std::string& name, const char* tip, const char* date) {
        Container& l = line(referred);
        l.prompt(prompt);
        l.entry(name, "@s40").setReadOnly();
        Control& choose = l.button("...").setTip(tip);
        l.prompt("Dato");
        f.entry(l, date, "@d6.B");
        return &choose;
    };
    fromButton = referral("Fra:", HFRANAVN, "Hent objekt henvist fra", "OPP:DATOHFRA");
    toButton = referral("Til:", HTILNAVN, "Hen objekt henvist til", "OPP:DATOHTIL");
    if (GLO.Use_OBJ != 1) referred.hide();
    Container& broker = line(t);
    broker.prompt("Formidler:");
    f.entry(broker, "OPP:OPPDRAGSFORMIDLER", "@s40");
    if (!rvlookup::keyOn(sk::OPP_Formidler)) broker.hide();
    Container& marks = line(t);
    Control& court = f.own(marks.check("Rettsak", OPP.KLASSE1).values("1", ""));
    if (!rvlookup::keyOn(sk::OPP_Rettsak)) court.hide();
    f.own(marks.check("Avvist", OPP.AVVIST).values("1", ""));
    statusOption = &f.own(addChoices(t.option("Status", OPP.OPPSTATUS), {{"Aktiv", "A"}, {"Passiv", "P"}, {"Arkivert", "F"}}));

    Container& comments = tabs->tab("Kommentarer");
    f.entry(comments, "OPP:OPPBEMERK", "");

    // "Økonomisk info": amounts, budgets, the invoice address, the accounting system's figures.
    Container& economy = tabs->tab("Økonomisk info");
    Container& amounts = economy.group("Beløp");
    Container& award = line(amounts);
    award.prompt("Tilkjent:");
    f.entry(award, "OPP:BUDINN_BEL", "@n_10B");
    f.entry(award, "OPP:KONSTINN_BEL", "@n_10B");
    Container& imposed = line(amounts);
    imposed.prompt("Idømt:");
    f.entry(imposed, "OPP:BUDUT_BEL", "@n_10B").hide();
    f.entry(imposed, "OPP:KONSTUT_BEL", "@n_10B");
    amounts.prompt("Fri rettshjelp:");
    f.entry(amounts, "OPP:REF_BEL", "@n_10B");
    amounts.prompt("Salærkrav:");
    f.entry(amounts, "OPP:PAAL_BEL", "@n_10B");
    if (!(OPL.BRUK_BELOP == "1")) amounts.hide();
    Container& budgets = line(economy);
    budgets.prompt("Budsjett 1 :");
    f.entry(budgets, "OPP:OPPRAM1", "@n_7B");
    budgets.prompt("Budsjett 2 :");
    f.entry(budgets, "OPP:OPPRAM2", "@n_7B");
    // Any non-blank value shows the budgets, while the amounts above need exactly "1".
    if (OPL.BRUK_BUDSJETT.blank()) budgets.hide();
    Container& attention = line(economy);
    attention.prompt("Attn:");
    f.entry(attention, "OPP:OPPATTN", "@s40");
    if (!rvlookup::keyOn(sk::OPP_Att)) attention.hide();
    Container& address = economy.group("Fakturaadresse");
    f.entry(address, "OPP:OPPFAKAD1", "@s40");
    f.entry(address, "OPP:OPPFAKAD2", "@s40");
    Container& postal = line(address);
    postal.prompt("Postnr/-sted");
    postalEntry = &f.entry(postal, "OPP:OPPFAPONR", "@s10");
    postalButton = &postal.button("...");
    placeEntry = &f.entry(postal, "OPP:OPPFAKPSTED", "@s35");
    economy.prompt("Sist fakturert :");
    f.entry(economy, "OPP:OPPFDATO", "@d6.B").setReadOnly();
    // Decides between two groups that show some of the same fields, so at most one of them is
    // visible. With the key on, the editable group is shown. With it off, the read-only group is
    // shown for the two accounting systems named below, and for other systems neither is.
    const bool byHand = rvlookup::keyOn(sk::OPP_OPP_OKOMan);
    Container& imported = economy.group("Informasjon fra økonomisystem");
    const char* figures[][2] = {{"Fakturerte, betalte timer", "OPP:OPPIMPBEL1"},
                                {"Fakturerte, ikke betalte timer:", "OPP:OPPIMPBEL2"},
                                {"Ikke fakturerte timer:", "OPP:OPPIMPBEL3"},
                                {"Ikke fakturerte utlegg:", "OPP:OPPIMPBEL4"},
                                {"Saldo klientmidler", "OPP:OPPIMPBEL5"},
                                {"Sist oppdatert:", "OPP:OPPIMPDATO"}};
    for (const auto& [prompt, field] : figures) {
        imported.prompt(prompt);
        // The field name is made a std::string so that the text is compared and not the address of
        // a literal. Only the date row gets the date picture; the five amounts get two decimals.
        f.entry(imported, field, std::string(field) == "OPP:OPPIMPDATO" ? "@d6.B" : "@n-15`2").setReadOnly();
    }
    if (!(regnsyst("Completo") || regnsyst("Ulvaro")) || byHand) imported.hide();
    Container& manual = economy.group("Økonomisk informasjon");
    manual.prompt("Saldo:");
    f.entry(manual, "OPP:OPPIMPBEL2", "@n-15`2");
    manual.prompt("Midler:");
    f.entry(manual, "OPP:OPPIMPBEL5", "@n-15`2");
    manual.prompt("Sist oppdatert:");
    f.entry(manual, "OPP:OPPIMPDATO", "@d6.B");
    if (!byHand) manual.hide();

    // "Annen informasjon": the last archiving.
    Container& other = tabs->tab("Annen informasjon");
    // Prompts and entries are gathered together so that opened() can hide them as one when the
    // assignment has no archive number.
    archiveInfo.push_back(&other.prompt("Arkivnr.:"));
    archiveInfo.push_back(&f.entry(other, "OPP:OPPARKIVNR", "@n_9B").setReadOnly());
    archiveInfo.push_back(&other.prompt("Sist arkivert:"));
    archiveInfo.push_back(&f.entry(other, "OPP:OPPUTFD", "@d6.B").setReadOnly());
    archiveInfo.push_back(&other.prompt("Sist arkivert av:"));
    archiveInfo.push_back(&f.entry(other, "OPP:OPPUTF", "@n_4B").setReadOnly());

    tabLists = std::make_shared<FormTabs>(*this);
    auto tab = [&](size_t i) { return static_cast<Container*>(firstTabs[i]); };
    tabLists->declare({tab(0), tab(1), tab(2), tab(3), tab(4), tab(5), info});
}

void AssignmentForm::opened() {
    // Taken before the steps below can touch the record, since check() compares against this image
    // to see whether anything was changed.
    copy = RecordImage::of(OPPDRAG.table());
    rv::ui::Window& w = fw->window();
    w.setTitle(assignmentTerm());
    const bool inserting = request == 1;
    if (inserting) {
        numberEntry->enable();
        customerEntry->enable(!customerFixed);
        if (customerButton) customerButton->enable(!customerFixed);
        // On insert the user is held to the assignment's own fields: the six other tabs and the
        // status are closed, so the status cannot be moved from the "A" that primeNew() set.
        tabs->select(*info);
        for (Control* tab : firstTabs) tab->disable();
        statusOption->disable();
    } else {
        // The number and the customer of a saved assignment are fixed.
        numberEntry->disable();
        customerEntry->disable();
        if (customerButton) customerButton->disable();
    }
    if (OPP.OPPARKIVNR == 0)
        for (Control* c : archiveInfo) c->hide();
    // Only the responsible may hand the assignment on where the firm record says so.
    if (!inserting && OPP.OPPANSVAR != GLO.LogAns && OPL.ENDRE_ANSV_OPP == "1") {
        responsible->disable();
        second->disable();
    }
    toolbarOpened(inserting);
    tabLists->opened(inserting);
    customerDisplay();
    referralNames();
    // statusChosen() needs the status as it was before the user's choice, to recognise an
    // assignment that was already archived. The same archiving object later goes to
    // saveAssignment().
    archiving.statusAtOpening = OPP.OPPSTATUS.clip();
    // Without its lists the form cannot be used, so a failure here closes the window at once.
    if (!fillLists()) fw->close();
}

void AssignmentForm::refreshed() {
    // The head shows plain variables, which do not follow the customer record by themselves. They
    // are built anew at each refresh, so code that changes the customer must refresh the window
    // before the head is right.
    KNAVN = KUN.KUNDENAVN.clip();
    KPOSTNR_STED = KUN.KUNPOSTNR.clip() + " " + KUN.KUNPOSSTED.clip();
    KNUMMER = request == 1 || OPP.OPPDRKND == 0 ? ""
                                                : rv::shownTerm(GLO.Bekunde) + " nr.: " + std::to_string(static_cast<long>(OPP.OPPDRKND));
    // A telephone number the customer has not is not shown, nor its label.
    auto label = [](Control* c, bool blank) {
        // The cast is needed to reach the label, and holds because phone, fax and mobile were all
        // made with field(). A null pointer stays null through the cast and is passed over.
        auto* f = static_cast<rv::ui::Field*>(c);
        if (!f) return;
        f->hide(blank);
        if (f->label()) f->label()->hide(blank);
    };
    label(phone, KUN.KUNTLF.blank());
    label(fax, KUN.KUNFAX.blank());
    label(mobile, KUN.KUNDLMOB.blank());
    if (responsible) showChoices();
}

// ---- the user's changes -------------------------------------------------------------------------

void AssignmentForm::event(const Event& e) {
    // The tabs and then the drop lists get the event first, and one they have handled goes no
    // further. The sort field reacts when it is entered, so its test must stand before the filter
    // that lets only Accepted through. What no branch claims goes to the toolbar.
    if (tabLists && tabLists->event(e)) return;
    if (listEvent(e)) return;
    if (e.selected(*sortEntry)) {
        sortDefault();
        return;
    }
    if (e.kind() != rv::ui::EventKind::Accepted) return;
    if (e.control() == statusOption) {
        // OK's round accepts the controls once more. Without this test the archiving messages
        // would come again on OK, though the user did not touch the status.
        if (!e.fromAcceptAll()) statusChosen();
    } else if (e.control() == postalEntry) {
        postalCodeLeft(e.fromAcceptAll());
    } else if (e.control() == postalButton) {
        choosePostalPlace();
    } else if (e.control() == fromButton || e.control() == toButton) {
        chooseReferral(e.control() == fromButton);
    } else {
        toolbarEvent(e);
    }
}

void AssignmentForm::statusChosen() {
    // Choosing "F" gives the archiving warning. Opened as "F" and changed to "A" or "P" gives the
    // reminder that the number is not given again. A change between "A" and "P" on an assignment
    // opened as either says nothing.
    if (OPP.OPPSTATUS == "F") {
        archivingWarning();
    } else if (archiving.statusAtOpening == "F") {
        tell("NB! " + assignmentTerm() + " har allerede vært arkivert.| Arkivnr. vil ikke bli tildelt på nytt |ved neste arkivering.");
    }
}

// Choosing "Arkivert": uninvoiced lines, and what archiving means.
void AssignmentForm::archivingWarning() {
    const std::string t = assignmentTerm();
    bool uninvoiced = false;
    {
        rvint::TableUse use{TRA_Oppslag};
        TRA_Oppslag.clearRecord();
        // The rest of the key is emptied so that the reading starts at the assignment's first
        // line. It goes on in key order until a line without an invoice number, a line of another
        // assignment, or a non-zero answer from next(). With invoice numbers 55, 0, 56 it stops at
        // the second line, as one is enough for the warning.
        TRA1.TRAOPPDRAG = AktivtOppNr;
        rv::storage::Table& lines = TRA_Oppslag.table();
        lines.setFrom(TRAKART_Fields::KEY_OPPDRAG);
        while (!uninvoiced && lines.next() == 0 && Dec(TRA1.TRAOPPDRAG) == AktivtOppNr) uninvoiced = TRA1.TRAFANR == 0;
    }
    if (uninvoiced) tell(t + " har poster som ikke er fakturert!", "ADVARSEL");
    const std::string start =
        OPP.OPPARKIVNR != 0
            ? t + " har vært arkivert tidligere. |Arkivnr. vil ikke bli tildelt.|" + " Merk at arkivert " + t + " ikke kommer frem"
            : "Arkivering innebærer ikke-reversible prosedyrer!|Arkivnr. vil bli tildelt.|Merk at arkivert " + t + " ikke kommer frem";
    tell(start + " ved import i Rv-Fakt.  Hvis du ikke ønsker å arkivere, trykk på \"Avbryt\" knappen på " + t + "kortet !",
         "ADVARSEL");
    OPP.OPPSTATUS = "F";
}

void AssignmentForm::postalCodeLeft(bool inRound) {
    // A blank or unknown code leaves the place as the user typed it; a known code overwrites it.
    // In OK's round the place is still filled in, but the focus is not moved, as the user is on
    // the way out and not on to the next field.
    if (OPP.OPPFAPONR.blank()) return;
    rvint::TableUse use{POSTSTED};
    POSTSTED.clearRecord();
    POS.NUMMER = OPP.OPPFAPONR;
    if (POSTSTED.get(POSTSTED_Fields::Key_Postnr) != 0) return;
    OPP.OPPFAKPSTED = POS.STED;
    if (!inRound) fw->focus(*placeEntry);
}

void AssignmentForm::choosePostalPlace() {
    {
        // The code already entered is put in the record before the list is opened. A cancelled
        // choice changes neither field, and a chosen row without a code does not overwrite the
        // place.
        rvint::TableUse use{POSTSTED};
        POSTSTED.clearRecord();
        POS.NUMMER = OPP.OPPFAPONR;
    }
    if (rvint::selectByName("TPLPOSTSTED")) {
        OPP.OPPFAPONR = POS.NUMMER;
        if (!POS.NUMMER.blank()) OPP.OPPFAKPSTED = POS.STED;
    }
    fw->restoreRequest();
    fw->refresh();
}

void AssignmentForm::chooseReferral(bool from) {
    // A reference, so the assignment below writes straight into the "Fra" or the "Til" field of
    // the record. The present id is put in OBJ2 before the list opens, and a cancelled choice
    // leaves it as it was. The names must be fetched before the refresh, or the window would show
    // the old one.
    rv::Decimal<15, 0>& id = from ? OPP.OBJ_ID_HFRA : OPP.OBJ_ID_HTIL;
    OBJ2.ID = id;
    if (rvint::selectByName("SELECTOBJEKT2")) id = OBJ2.ID;
    fw->restoreRequest();
    referralNames();
    fw->refresh();
}

// ---- saving ------------------------------------------------------------------------------------

std::string AssignmentForm::check() {
    // On insert the number held so far is from before the form opened, for a copy that of the
    // source, so it is taken again from the record. The tests then stop at the first failure and
    // return the name of the field; an empty text lets the save go on. The record is adjusted
    // after the last test, so a refused check leaves it alone.
    if (request == 1) AktivtOppNr = Dec(OPP.OPPDRAGNR);
    if (OPP.OPPDRKND == 0) {
        tell(rv::shownTerm(GLO.Bekunde) + " er ikke valgt!");
        return "OPP:OPPDRKND";
    }
    if (OPP.OPPDRAGTXT.blank()) {
        tell("Beskrivelse er ikke angitt!");
        return "OPP:OPPDRAGTXT";
    }
    if (OPP.OPPKORT.blank()) {
        tell("Sort./Søk kan ikke være blankt! ");
        return "OPP:OPPKORT";
    }
    if (OPP.OPPANSVAR == 0) {
        tell("Ansvarlig er ikke angitt!");
        // The drop list was not declared as an entry for OPP:OPPANSVAR, so the focus is set on the
        // control itself. The main group below is treated the same way.
        fw->focus(*responsible);
        return "OPP:OPPANSVAR";
    }
    if (OPP.OPPHGRPNR == 0 && rvlookup::keyOn(sk::OPP_HGrpNrReq)) {
        tell("Hovedgruppe er ikke angitt!");
        fw->focus(*mainGroup);
        return "OPP:OPPHGRPNR";
    }
    // A field the office does not use is never required.
    const struct {
        Container* shown;
        const rv::String<5>* code;
        const rvlookup::IniKey& required;
        const char *text, *field;
    } codes[] = {{districtLine, &OPP.DIS_NR, sk::OPP_DistriktReq, "Distrikt er ikke angitt!", "OPP:DIS_NR"},
                 {typeLine, &OPP.OTY_NR, sk::OPP_TypeReq, "Type er ikke angitt!", "OPP:OTY_NR"},
                 {categoryLine, &OPP.OPPKAT, sk::OPP_KategoriReq, "Kategori er ikke angitt!", "OPP:OPPKAT"}};
    // With the district line shown, the code blank and OPP_DistriktReq on, the user is told and
    // the save stops at OPP:DIS_NR. With OPP_Distrikt off the line is hidden, and the same blank
    // code passes.
    for (const auto& c : codes)
        if (!c.shown->hidden() && c.code->blank() && rvlookup::keyOn(c.required)) {
            tell(c.text);
            return c.field;
        }
    if (altNumberTaken()) {
        tellAltNumberTaken();
        return "OPP:ALT_NR";
    }
    // A notice and no refusal: nothing is returned, so the save continues. 999999 passes in
    // silence and 1000000 gives the message.
    if (regnsyst("EasyRegn") && AktivtOppNr > Dec(999999)) tell(assignmentTerm() + "nr. er større enn InfoEasy kan ta imot.");
    // The id is emptied before it is compared, so removing the status counts as a change as well.
    // Opened with 3 and cleared, the id becomes 0 and today's date is set; left at 3, the date
    // stays.
    if (OST_NAVN.empty()) OPP.OST_ID = 0;
    if (OPP.OST_ID != progressAtOpening) OPP.OST_DATO = rv::today();
    // Compared last, so that the adjustments of id and date just above count as changes too. A
    // record equal to the image from opened() keeps its OPPTAG.
    if (!copy.sameAs(OPPDRAG.table())) OPP.OPPTAG = 0;
    return {};
}

// The draws tell what stops them; the form then puts the focus where the user can act.
int AssignmentForm::told(int rc) {
    // Three results have a control to go to; the rest, success included, are returned unchanged.
    // For example kNotArchived moves the focus to the status and becomes kAddTold. A new result
    // that the user can correct needs its control here.
    Control* at = rc == kAltNumberTaken ? altEntry : rc == kNotNumbered ? numberEntry : rc == kNotArchived ? statusOption : nullptr;
    if (!at) return rc;
    fw->focus(*at);
    fw->refresh();
    return kAddTold;
}

int AssignmentForm::add() { return told(addNewAssignment()); }
int AssignmentForm::update() { return told(saveAssignment(archiving)); }

void AssignmentForm::leaving(bool completed) {
    if (completed && archiving.tell) rv::ui::message("Arkivnr. er: " + std::to_string(static_cast<long>(OPP.OPPARKIVNR)));
    // Emptied first, so that a cancelled copy leaves 0 and no old number. A completed copy leaves
    // the new assignment's number for the caller.
    GLO.TMP_GUID = 0;
    if (completed && copying) GLO.TMP_GUID = OPP.OPPDRAGNR;
    if (completed && request == 1) rvframe::GLO_Kunde = OPP.OPPDRKND;
    // Done after a cancel as well, unlike the lines above.
    if (rvframe::GLO_OppRetur == "1") KUN.KUNDENUMMER = AktivtKunNr;
}

// ---- the declaration and the procedure -----------------------------------------------------------

const FormDecl& assignmentForm() {
    // Built at the first call and then shared, so it holds nothing that belongs to one opening of
    // the form. UPDOPPDRAG takes a copy and ties its own state to that.
    static const FormDecl d = [] {
        FormDecl f(OPPDRAG, "UPDOPPDRAG", "Oppdrag", "Oppdrag");
        f.keys = {{"OPP:OPPDRAG_KEY", "OPP:OPPDRAG_KEY"}, {"OPP:OPPDRAG_KEY2", "OPP:OPPDRAG_KEY2"}};
        auto by = [](const char* name) { return [name] { rvint::selectByName(name); }; };
        // The customer must stay first: UPDOPPDRAG hangs the customer-dependent steps on
        // lookups[0].
        f.lookups = {{"OPP:OPPDRKND", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER", by("SELECTKUNDE"), {}},
                     {"OPP:DIS_NR", Distrikt, "DIS:NrKey", "DIS:NR", by("TBLDISTRIKT"), {{"DIS:NAVN", "@s40"}}},
                     {"OPP:OTY_NR", OPPTYPE, "OTY:NrKey", "OTY:NR", by("TBLOPPTYPE"), {{"OTY:NAVN", "@s40"}}},
                     {"OPP:OPPKAT", OppKat, "OKA:NrKey", "OKA:NR", by("TBLOPPKAT"), {{"OKA:NAVN", "@s40"}}},
                     {"OPP:OPPARTNR", ARTKART, "ART:ARTNR_KEY", "ART:ARTSNR", SELECTARTKART, {{"ART:ARTSBESKRIV", "@s30"}}}};
        f.lookupsWhenLeft = true;
        f.askSave = true;
        f.okTip = "Oppdaterer og lukker vinduet";
        f.cancelTip = "Lukker vinduet uten oppdatering";
        f.alsoOpens = {ANSKART, Tansatt,  OPPSTAT, OPDHGRP, OPDUGRP,  Oppdrag_Vis, Opplysn,
                       KunOppNr, TRA_Oppslag, Objekt_H, POSTSTED, Objekt};
        return f;
    }();
    return d;
}

void UPDOPPDRAG() {
    AssignmentForm st;
    st.request = GlobalRequest;
    st.copying = GLO.TMP_S20 == kCopying;
    // Emptied as soon as it is read, or the next opening of the form would also be taken for a
    // copy.
    GLO.TMP_S20 = "";
    // These four are taken from the record as the caller left it. primeNew() empties the number
    // and the progress status of a copy, so they cannot be read later.
    st.AktivtOppNr = Dec(OPP.OPPDRAGNR);
    st.AktivtKunNr = OPP.OPPDRKND;
    st.progressAtOpening = OPP.OST_ID;
    st.sourceResponsible = OPP.OPPANSVAR;
    {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        // A failed read leaves a cleared record and not what was there before, so the tests for
        // "1" in declare() fail and those parts are hidden.
        if (Opplysn.get(Opplysn_Fields::Nr_Key) != 0) Opplysn.clearRecord();
    }
    // A copy, since the steps below hold references to st, which lives only in this call. Put into
    // the shared declaration, they would point to a state that is gone at the next opening.
    FormDecl f = assignmentForm();
    // The customer's look-up: on insert the customer-dependent steps follow, in OK's round too.
    f.lookups[0].after = [&st](FormWindow&, bool fromButton) { st.customerChosen(fromButton); };
    f.prime = [&st] { st.primeNew(); };
    f.started = [&st](int request) { return st.started(request); };
    f.declare = [&st](FormWindow& w) { st.declare(w); };
    f.opened = [&st](FormWindow&) { st.opened(); };
    f.refreshed = [&st](FormWindow&) { st.refreshed(); };
    f.event = [&st](FormWindow&, const Event& e) { st.event(e); };
    f.check = [&st] { return st.check(); };
    f.add = [&st] { return st.add(); };
    f.update = [&st] { return st.update(); };
    f.leaving = [&st](int, bool completed) { st.leaving(completed); };
    runForm(f);
}

}  // namespace rvassignments
