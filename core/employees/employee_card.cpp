// The employee card: the form over ANSKART, a window of its own on the form (data/forms): a strip
// with the employee's name and numbers, and a sheet with the employee's documents and CV, the
// particulars, comments, economy, other information and system settings. Besides the record it
// keeps the employee's mail accounts (written in the record's transaction) and the employee's INI
// keys (written once the record is saved).

#include <string>
#include <vector>

#include "core/employees/card_tabs.h"
#include "core/employees/employees.h"
#include "core/frame/session.h"
#include "core/handover/conflict_search.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "core/lookups/sealed_secrets.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvemployees {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// The employee's settings outside ANSKART: the keys of the system INI's section n and of RV<n>.INI,
// and the two mail accounts.
struct Settings {
    // The fields are bound straight to controls on the card, so typing changes them at once, but
    // nothing is stored until writeKeys or writeMail runs. The three hour types are kept as text,
    // "1" for included and empty for not, the same values their check boxes give.
    std::string scanFolder, hoursNormal, hoursSick, hoursSickRefund;
    long useAgent = 0;
    std::string fromName, fromAddress, userReceive, passwordReceive, userSend, passwordSend;

    // Everything is looked up by employee number. For a new card that is the number in the buffer
    // when the form starts, which need not be the one the values are later written under.
    void readKeys(long n) {
        using namespace rvlookup::empkey;
        scanFolder = rvlookup::keyValueFor(Scan_Folder, n);
        hoursNormal = rvlookup::keyValueFor(Var_SalV, n);
        hoursSick = rvlookup::keyValueFor(Var_SalS, n);
        hoursSickRefund = rvlookup::keyValueFor(Var_SalR, n);
        useAgent = rvlookup::keyNumberFor(rvlookup::userkey::DEFAULT_UseAgent, n);
    }
    // Writes all five keys, changed or not, so a value that was read but never shown goes back as
    // it was read.
    void writeKeys(long n) const {
        using namespace rvlookup::empkey;
        rvlookup::writeKeyFor(Scan_Folder, n, scanFolder);
        rvlookup::writeKeyFor(Var_SalV, n, hoursNormal);
        rvlookup::writeKeyFor(Var_SalS, n, hoursSick);
        rvlookup::writeKeyFor(Var_SalR, n, hoursSickRefund);
        rvlookup::writeKeyFor(rvlookup::userkey::DEFAULT_UseAgent, n, std::to_string(useAgent));
    }
    // An account is two settings rows per employee: the incoming one holds user and password, the
    // outgoing one also the sender's name and address. The user and password of the two are
    // separate values.
    void readMail(long n) {
        rvint::TableUse use{CCTTG};
        if (!use.ok()) return;
        rvlookup::SettingsRow in(rvlookup::rowkind::MAILIN, n);
        in.read();
        userReceive = in.text("user");
        passwordReceive = in.text("password");
        rvlookup::SettingsRow out(rvlookup::rowkind::MAILOUT, n);
        out.read();
        fromName = out.text("name");
        fromAddress = out.text("address");
        userSend = out.text("user");
        passwordSend = out.text("password");
    }
    // Inside the caller's transaction when one is active (the save's); the incoming row first.
    void writeMail(long n) const {
        // Writing takes the seal table as well as the settings table, while reading asks for the
        // settings table only. The save transaction in employeeCard lists the same two tables, and
        // the lists must stay in step.
        rvint::TableUse use{CCTTG, rvlookup::CCTSEAL};
        if (!use.ok()) return;
        rvlookup::SettingsRow in(rvlookup::rowkind::MAILIN, n);
        // The row is read before values are set, so the save starts from what is stored and
        // changes only the named values.
        in.read();
        in.set("user", userReceive);
        in.set("password", passwordReceive);
        in.save();
        rvlookup::SettingsRow out(rvlookup::rowkind::MAILOUT, n);
        out.read();
        out.set("name", fromName);
        out.set("address", fromAddress);
        out.set("user", userSend);
        out.set("password", passwordSend);
        out.save();
    }
};

// The first other employee linked to the card's object, by name; "" when none.
std::string objectTakenBy() {
    // No object is not a link, so any number of employees may be without one and none of them
    // counts as a conflict.
    if (rv::Dec(ANS.OBJ_ID).isZero()) return {};
    rv::storage::Table& other = Tansatt.table();
    other.clearRecord();
    TAN.OBJ_ID = ANS.OBJ_ID;
    // Walks the employees in object order from the first with this object and stops at the first
    // with another. With object 40 linked to employees 7 and 12, the card of 7 skips its own row
    // and returns the name of 12. The walk uses the TAN view, so the record being edited in ANS is
    // not touched.
    other.setFrom(Tansatt_Record::OBJ_IDKey);
    while (other.next() == 0 && rv::Dec(TAN.OBJ_ID) == rv::Dec(ANS.OBJ_ID))
        if (TAN.ANSATTNR != ANS.ANSATTNR) return TAN.ANSATTNAVN.clip();
    return {};
}

std::string objectTakenText(const std::string& other) {
    return "Objektet er allerede koblet til " + other + ", og kan ikke benyttes.";
}

// Holds one opening of the card; UPDANSATT makes a new one each time and ties the form's callbacks
// to it. started must come before declare, which uses mailOn_ and binds controls to settings_, and
// the other callbacks use the control pointers that declare fills.
class EmployeeCard {
public:
    bool started(int request);
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void refreshed(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    std::string check();
    void leaving(int request, bool completed);
    // Reached from the save transaction and from leaving. The flag is set only here, after the
    // write, and tells leaving that the rows are done. With the extended mail off it does nothing
    // on either path.
    void writeMail() {
        if (!mailOn_) return;
        settings_.writeMail(ANS.ANSATTNR);
        mailWritten_ = true;
    }

private:
    FormWindow* fw_ = nullptr;
    CardTabs tabs_;
    Settings settings_;
    bool mailOn_ = false, mailWritten_ = false;
    long kept_ = 0;  // the employee number while the window has lost the focus
    // The postal code that the present place belongs to. Each step that sets code and place
    // together must update it, or the next accept of the code field would look the place up again
    // and replace it.
    std::string placeOf_;
    std::string statusShown_;  // the status the option last showed

    // These point to controls made in declare and are null before that. The card does not delete
    // them.
    Sheet* sheet_ = nullptr;
    Container *documentsTab_ = nullptr, *cvTab_ = nullptr, *factsTab_ = nullptr, *economyTab_ = nullptr, *systemTab_ = nullptr;
    Field *number_ = nullptr, *postalCode_ = nullptr;
    Button *objectLookup_ = nullptr, *fetch_ = nullptr, *postalLookup_ = nullptr, *scanLookup_ = nullptr, *conflict_ = nullptr;
    Option *role_ = nullptr, *status_ = nullptr;
    Check* invoicing_ = nullptr;
    Container *invoicingGroup_ = nullptr, *conflictGroup_ = nullptr;
    Radio *roleAssignments_ = nullptr, *roleNone_ = nullptr;

    // Run after a called window has returned: the request comes back first, because the called
    // window uses the same global, and then the form is refreshed.
    void afterCall() {
        fw_->restoreRequest();
        fw_->refresh(true);
    }
    void applyResponsibility();
    void chooseObject();
    void fetchFromObject();
    void lookUpPostalCode();
    void choosePostalPlace();
    void chooseScanFolder();
    void searchConflicts();
    void passive();
};

bool EmployeeCard::started(int request) {
    settings_.readKeys(ANS.ANSATTNR);
    mailOn_ = rvlookup::keyOn(rvlookup::syskey::MAIL_UseExtendedMail);
    // Only an employee already stored can have mail rows, so a new card starts with empty account
    // fields.
    if (mailOn_ && request != 1) settings_.readMail(ANS.ANSATTNR);
    if (request == 1) {
        // Set after the copy: a new card always differs from it.
        ANS.ANSAKTIV = "A";
        // The starting values match choices offered further down: "A" is the active status, and
        // "K" is the role responsible for both customers and assignments.
        ANS.ANSPROFIL = 1;
        ANS.ANSVROLLE = "K";
    }
    return true;
}

void EmployeeCard::declare(FormWindow& fw) {
    fw_ = &fw;
    const bool insert = fw.request() == 1;
    // Both start from the stored values. Accepting an unchanged postal code then keeps a place
    // that was typed by hand, and opening an employee who is already passive gives no warning.
    placeOf_ = ANS.ANSPOSTNR.clip();
    statusShown_ = ANS.ANSAKTIV.clip();
    Window& w = fw.window();
    w.setText(insert ? "Ny person..." : fw.request() == 6 ? "View Record" : "PERSONKORT");
    const std::string customer = rv::shownTerm(GLO.Bekunde), assignment = rv::shownTerm(GLO.Beoppdrag);

    // The strip: what the card is about, whichever tab is shown.
    Container& strip = w.group("").sideBySide();
    // These are bound to the same ANS fields as the entries on the particulars tab but are
    // read-only, so a display of the window shows here what was changed there.
    Container& who = strip.group("");
    who.entry(ANS.ANSATTNAVN, "@s40").setReadOnly();
    who.entry(ANS.ANSADR1, "@s40").setReadOnly();
    Container& place = who.group("").sideBySide();
    place.entry(ANS.ANSPOSTNR, "@s10").setReadOnly();
    place.entry(ANS.ANSPOSTSTED, "@s35").setReadOnly();
    who.entry(ANS.ANSEMAIL, "@s60").setReadOnly();
    Container& numbers = strip.group("");
    numbers.entry(ANS.ANSATTNR, "@n_4b").setReadOnly();
    numbers.field("Tlf:", ANS.ANSTLF, "@s20").setReadOnly();
    numbers.field("Fax:", ANS.FAX, "@s20").setReadOnly();
    numbers.field("Mob:", ANS.ANSMOB, "@s20").setReadOnly();

    sheet_ = &w.sheet();
    documentsTab_ = &sheet_->tab("Dokumenter");
    documentsTab_->setTip("Dokumentoversikt personkort");
    cvTab_ = &sheet_->tab("CV");
    factsTab_ = &sheet_->tab("Opplysninger");
    factsTab_->setTip("Personkort tilleggsopplysninger");
    Container& comments = sheet_->tab("Kommentarer");
    comments.setTip("Personkort kommentarer");
    economyTab_ = &sheet_->tab("Økonomisk info");
    economyTab_->setTip("Personkort");
    Container& other = sheet_->tab("Annen informasjon");
    systemTab_ = &sheet_->tab("Systeminnstillinger");

    // ---- Opplysninger
    Container& t = *factsTab_;
    // The cast down to Field is valid because the control passed in was made as a field in the
    // same expression.
    number_ = &static_cast<Field&>(fw.own(t.field("Nummer:", ANS.ANSATTNR, "@n_4b")));
    number_->setMessage("Ansatt nummer (ID)");
    Field& name = static_cast<Field&>(fw.own(t.field("Navn :", ANS.ANSATTNAVN, "@s40")));
    name.setMessage("Ansatts navn");
    objectLookup_ = &t.button("...");
    objectLookup_->setTip("Hent person fra navnekartoteket/objekt");
    Field& sort = static_cast<Field&>(fw.own(t.field("Sort/søkenavn:", ANS.ANSKORTNVN, "@s15")));
    sort.setMessage("Sort./søkenavn");
    fw.own(t.field("Stilling :", ANS.ANSATTSTILL, "@s30").setMessage("Stilling"));
    fw.own(t.field("Initialer:", ANS.INIT, "@s5").setMessage("Initialer").setTip("Angi initialer (forbokstaver)"));
    Field& postal = static_cast<Field&>(fw.own(t.field("Postadresse:", ANS.ANSADR1, "@s40")));
    Field& visiting = static_cast<Field&>(fw.own(t.field("Besøksadresse:", ANS.ANSADR2, "@s40")));
    Field& postal2 = static_cast<Field&>(fw.own(t.field("Postadresse2:", ANS.ANSADR3, "@s40")));
    postalCode_ = &static_cast<Field&>(fw.own(t.field("Postnr/-sted:", ANS.ANSPOSTNR, "@s10")));
    postalCode_->setMessage("Postnummer");
    postalLookup_ = &t.button("...");
    Field& postalPlace = static_cast<Field&>(fw.own(t.entry(ANS.ANSPOSTSTED, "@s35")));
    postalPlace.setMessage("Poststed for ansatt");
    Control& objectPrompt = t.prompt("Objekt:");
    // The name belongs to the joined object record, not to the employee, so it cannot be typed. It
    // changes when another object is chosen.
    Field& objectName = t.entry(OBJ2.NAVN, "@s40");
    objectName.setReadOnly();
    fetch_ = &t.button("Hent informasjon fra objekt");
    fetch_->setTip("Hent informasjon fra objekt");
    Field& profile = static_cast<Field&>(fw.own(t.field("Dok.beh.profil:", ANS.ANSPROFIL, "@n3")));
    profile.setTip("Benyttes kun dersom gammel metodikk\nfor maler/dokumentopprettelse benyttes");
    Field& begun = static_cast<Field&>(fw.own(t.field("Begynt dato :", ANS.ANSBDATO, "@d6")));
    fw.own(t.field("Sluttet dato :", ANS.ANSSDATO, "@d6"));
    Field& phone = static_cast<Field&>(fw.own(t.field("Telefon:", ANS.ANSTLF, "@s20")));
    Field& fax = static_cast<Field&>(fw.own(t.field("Fax:", ANS.FAX, "@s20")));
    fax.setMessage("Fax nr");
    Field& mobile = static_cast<Field&>(fw.own(t.field("Mobil tlf:", ANS.ANSMOB, "@s20")));
    Field& email = static_cast<Field&>(fw.own(t.field("E-post:", ANS.ANSEMAIL, "@s60")));
    Field& personNo = static_cast<Field&>(fw.own(t.field("Personnr :", ANS.ANSPNR, "@s11")));
    t.prompt("Frie felt:");
    for (auto* f : {&ANS.FRIFELT1, &ANS.FRIFELT2, &ANS.FRIFELT3})
        fw.own(t.entry(*f, "@s10").setMessage("Felt til fri benyttelse - til maler etc."));
    role_ = &t.option("Ansvarlig nivå", ANS.ANSVROLLE);
    // This choice has no pointer kept because it is never disabled. The two others are kept for
    // applyResponsibility.
    role_->choice("Ansvarlig " + customer + " og " + assignment, "K");
    roleAssignments_ = &role_->choice("Ansvarlig " + assignment, "O");
    roleNone_ = &role_->choice("Ikke ansvarlig", "I");
    role_->setMessage("Rolle ansvarlig");
    fw.own(*role_);
    status_ = &addChoices(t.option("Status", ANS.ANSAKTIV), {{"Aktiv", "A"}, {"Passiv", "P"}});
    fw.own(*status_);

    // ---- Kommentarer
    fw.entry(comments, "ANS:ANSKOMM", "");

    // ---- Økonomisk info
    Container& hours = economyTab_->group("Tmeregnskapsopplysninger");
    fw.own(hours.field("Timesats :", ANS.ANSATTSATS, "@n-12`2B").setMessage("Timesats").setTip("Timesats fakturering"));
    fw.own(hours.field("Kostpris pr.time:", ANS.ANSTIMELONN, "@n-12`2B")
               .setMessage("Timelønn")
               .setTip("Timesats som benyttes i økonomiske rapporter"));
    fw.own(hours.field("Kostpris pr.overtidstime: :", ANS.ANSOVERLONN, "@n-12`2B")
               .setMessage("Timesats overtidslønn")
               .setTip("Timesats som benyttes i økonomiske rapporter"));
    fw.own(hours.field("Månedslønn :", ANS.ANSMNDL, "@s10"));
    Container& bank = economyTab_->group("Timetyper inkludert i grunnlag timebank");
    bank.check("Vanlig", settings_.hoursNormal).values("1", "").setTip("Inkluder timetype Vanlig tid i timebank");
    bank.check("Sykdom", settings_.hoursSick).values("1", "").setTip("Inkluder timetype Sykdom i timebank");
    bank.check("Syk m/ref", settings_.hoursSickRefund).values("1", "").setTip("Inkluder timetype Syk m/ref. i timebank");
    Option& level = addChoices(economyTab_->option("Nivå budsjettering", ANS.ANSNIVA), {{"Leder", "Ansvarlig"}, {"Medarbeider", "Medarbeider"}});
    level.setMessage("Ansatt nivå for budsjettering");
    fw.own(level);
    // Checked stores "1" and unchecked stores blank, so the tests of this field elsewhere ask
    // whether it is blank and not whether it is zero.
    invoicing_ = &economyTab_->check("Fakturaansvar", ANS.FAKTURERBAR).values("1", "");
    invoicing_->setMessage("Om det kan faktureres på denne ansatte").setTip("Person tildeles faktureringsansvar");
    fw.own(*invoicing_);
    invoicingGroup_ = &economyTab_->group("Faktureringsopplysninger");
    Container& inv = *invoicingGroup_;
    fw.own(inv.field("Organisasjonsnr.:", ANS.ORGNR, "@s15").setMessage("Foretaksnr pr. ansatt - til bruk i fakturering"));
    fw.own(inv.field("Inntektskonto:", ANS.ANSKONTO, "@n_6b"));
    // Collects the controls that are shown only when employees have their own invoice number
    // series. Each label is added beside its field, otherwise it would be left standing alone when
    // the field is hidden.
    std::vector<Control*> series;
    auto seriesField = [&](const char* label, auto& field, const char* picture, const char* text) -> Field& {
        Field& f = static_cast<Field&>(fw.own(inv.field(label, field, picture)));
        // A null text skips both message and tip, so the caller can set a message alone on the
        // field that is returned, as the client funds account does.
        if (text) f.setMessage(text).setTip(text);
        series.push_back(&f);
        series.push_back(f.label());
        return f;
    };
    seriesField("Giro Nr:", ANS.ANSGIRO, "@s13", "Gironummer for ansatt hvis valgt i OPPLYSN");
    seriesField("Gironr klientmidler:", ANS.GIRONR_KMIDLER, "@s13", nullptr).setMessage("Bankgironr klientmidler");
    seriesField("Siste Fakt Nr:", ANS.ANSFNR, "@n_6b", "Start fakt.nr for ansatt hvis valgt i OPPLYSN");
    seriesField("Siste Journal Nr:", ANS.ANSJNR, "@n_7b", "Start journalnr hvis valgt i OPPLYSN");
    seriesField("Firmanr økonomisystem:", ANS.ANSEAFIRM, "@n_3b", "Ansatts firmanummer i EasyRegn");
    seriesField("Gruppenr:", ANS.ANSEAGRP, "@n_2b", "Ansatts gruppenr i EasyRegn");
    // Kept out of the series list because it has a stricter condition of its own below.
    Field& department = static_cast<Field&>(fw.own(inv.field("Avd.:", ANS.AVDELING, "@n_6b")));
    seriesField("Eksportfil økonomisystem:", ANS.ANSEXPFIL, "@s50", "Navn Eksportfil for ansatt til Easyregn");
    Option& kid = addChoices(inv.option("OCR-giro ", ANS.ANSEAKID), {{"Nei", "Nei"}, {"Ja", "Ja"}});
    kid.setMessage("J/N om ansatt bruker OCR/KID").setTip("J/N om ansatt bruker OCR/KID");
    fw.own(kid);
    series.push_back(&kid);

    // ---- Annen informasjon
    conflictGroup_ = &other.group("Siste konflikt-/duplikatsøk");
    Container& when = conflictGroup_->group("").sideBySide();
    when.entry(ANS.KONFLIKT_DATO, "@d6.B").setReadOnly();
    when.entry(ANS.KONFLIKT_KL, "@t1").setReadOnly();
    // The employee whose number stands in KONFLIKT_AV, read into TAN by the form's join.
    conflictGroup_->entry(TAN.ANSATTNAVN, "@s30").setReadOnly();

    // ---- Systeminnstillinger
    Check& agent = systemTab_->check("Bruk Revikon Agent", settings_.useAgent);
    // Hidden, yet still bound to the setting: the value read at the start is written back with the
    // other keys on saving.
    agent.hide();
    Container& document = systemTab_->group("Dokument");
    document.field("Mappe skannede dokumenter:", settings_.scanFolder, "@s255")
        .setTip("Mappe hvor scanner lagrer\ndenne brukerens scannede dokumenter");
    scanLookup_ = &document.button("...");
    Container& mail = systemTab_->group("E-post");
    Container& user = mail.group("Brukerinformasjon");
    user.field("Navn:", settings_.fromName, "@s80").setTip("Hvilket navn som skal vises som avsender");
    user.field("E-postadresse:", settings_.fromAddress, "@s80").setTip("Hvilken e-post adresse som skal vises som avsender");
    Container& server = mail.group("Server").sideBySide();
    Container& incoming = server.group("Innkommende e-post");
    incoming.field("Kontonavn:", settings_.userReceive, "@s80");
    incoming.prompt("Passord:");
    incoming.password(settings_.passwordReceive, "@s80");
    Container& outgoing = server.group("Utgående e-post");
    outgoing.field("Kontonavn:", settings_.userSend, "@s80");
    outgoing.prompt("Passord:");
    outgoing.password(settings_.passwordSend, "@s80");

    // ---- the lists
    tabs_.declare(fw, *documentsTab_, *cvTab_);

    Container& buttons = w.group("").sideBySide();
    conflict_ = &buttons.button("");
    conflict_->setIcon("konflikt.ico").setTip("Konflikt-/duplikatsøk");

    // ---- what the card shows
    if (insert) {
        // A new card opens on the particulars, where the number must be entered; its document list
        // has nothing to show yet.
        sheet_->select(*factsTab_);
        cvTab_->hide();
    }
    // A setting of "1" shows the series fields and "0" hides them. The department also needs
    // BRUKAVD to be "1" and the accounting system to be the one named, so it is never shown
    // without the series fields.
    const bool employeeSeries = rvlookup::numberOf(GLOP.F.ANSATTSERIE.clip()) != 0;
    for (Control* c : series) c->hide(!employeeSeries);
    const bool agresso = employeeSeries && GLOP.F.BRUKAVD == "1" && GLOP.F.REGNSYST.clip() == "Agresso";
    for (Control* c : {static_cast<Control*>(&department), department.label()}) c->hide(!agresso);
    fetch_->enable(!rv::Dec(ANS.OBJ_ID).isZero());
    conflictGroup_->hide(ANS.KONFLIKT_AV == 0);
    applyResponsibility();
    // With this setting the name register owns these particulars. The controls disabled here are
    // the fields that fetchFromObject fills, plus the postal lookup button, and the two lists
    // should be kept alike. The fetch button is not needed, since chooseObject fetches by itself
    // in this mode.
    if (GLOP.F.OBJ_OPPDAT == "A") {
        fetch_->hide();
        for (Control* c : std::initializer_list<Control*>{&name, &sort, &postal, &visiting, &postal2, postalCode_, postalLookup_,
                                                          &postalPlace, &phone, &fax, &mobile, &email, &personNo})
            c->disable();
    }
    invoicingGroup_->hide(ANS.FAKTURERBAR.blank());
    // Without this access level both tabs are hidden, but their settings are still read, and
    // written back on saving.
    if (rvframe::TILGSYST == 0) {
        economyTab_->hide();
        systemTab_->hide();
    }
    for (Control* c : {static_cast<Control*>(&profile), profile.label()}) c->hide(GLOP.F.BRUK_SDOK != "1");
    // The same flag stops writeMail, so the accounts are saved only when these fields can be in
    // use.
    mail.hide(!mailOn_);
    // Comes after the enabling above and has the last word: when objects are not used, the
    // object's controls are hidden whatever is linked.
    if (GLO.Use_OBJ != 1)
        for (Control* c : std::initializer_list<Control*>{&objectPrompt, &objectName, objectLookup_, fetch_}) c->hide();
    (void)begun;
}

// A responsible for customers keeps that role; one for assignments cannot be none.
void EmployeeCard::applyResponsibility() {
    // Looks for a customer first and for an assignment only when there is none, because a customer
    // already rules out both lesser roles. Number 0 skips the lookups and leaves every role open.
    const long n = ANS.ANSATTNR;
    bool customers = false, assignments = false;
    if (n != 0) {
        Kun_oppslag.table().clearRecord();
        KUN1.KUNANSVAR = n;
        customers = Kun_oppslag.table().get(Kun_oppslag_Record::KUNANSVAR_K) == 0;
        if (!customers) {
            Oppdrag_Vis.table().clearRecord();
            OPP1.OPPANSVAR = n;
            OPP1.OPPSLUTT = 0;
            Oppdrag_Vis.table().setFrom(Oppdrag_Vis_Record::OPPANS_KEY);
            // The read starts at this employee's place in the key but may land on a row of the
            // next one when this employee has none, so the number found is compared as well.
            assignments = Oppdrag_Vis.table().next() == 0 && OPP1.OPPANSVAR == n;
        }
    }
    // An employee with a customer can keep only "K", one with just assignments can take "K" or
    // "O", and one with neither can take all three. This only enables the choices; the stored role
    // is not changed.
    roleAssignments_->enable(!customers);
    roleNone_->enable(!customers && !assignments);
}

void EmployeeCard::opened(FormWindow& fw) {
    if (fw.request() == 1) fw.focus(*number_);
    else number_->disable();
}

void EmployeeCard::refreshed(FormWindow&) { conflictGroup_->hide(ANS.KONFLIKT_AV == 0); }

void EmployeeCard::event(FormWindow& fw, const Event& e) {
    // The tabs come first and end the handling when the event was one of theirs.
    if (tabs_.event(e)) return;
    std::string& status = statusShown_;
    if (e.is(EventKind::LoseFocus)) {
        kept_ = ANS.ANSATTNR;
        return;
    }
    if (e.is(EventKind::GainFocus)) {
        // The record is read again only when the buffer has lost its number meanwhile. If 17 was
        // kept and the buffer now holds 0, employee 17 is fetched as stored. If the number is
        // still there nothing is fetched, so unsaved typing remains.
        if (ANS.ANSATTNR == 0 && kept_ != 0) {
            ANS.ANSATTNR = kept_;
            ANSKART.table().get(ANSKART_Fields::ANSATT_KEY);
        }
        fw.refresh(true);
        return;
    }
    // A list on the tab now shown reads its page.
    if (e.is(EventKind::NewSelection) && e.control() && e.control()->kind() == ControlKind::Sheet) {
        fw.refresh();
        return;
    }
    if (e.accepted(*status_)) {
        // Told when the choice becomes "Passiv", not again as OK accepts every field.
        if (ANS.ANSAKTIV == "P" && status != "P") passive();
        // Remembered for either choice. Going from "A" to "P" warns once; accepting "P" again is
        // silent; going back to "A" and then to "P" warns anew.
        status = ANS.ANSAKTIV.clip();
        return;
    }
    if (e.accepted(*invoicing_)) {
        invoicingGroup_->hide(ANS.FAKTURERBAR.blank());
        return;
    }
    if (!e.is(EventKind::Accepted) || !e.control()) return;
    const Control* c = e.control();
    if (c == postalCode_) lookUpPostalCode();
    else if (c == postalLookup_) choosePostalPlace();
    else if (c == objectLookup_) chooseObject();
    else if (c == fetch_) fetchFromObject();
    else if (c == scanLookup_) chooseScanFolder();
    else if (c == conflict_) searchConflicts();
}

void EmployeeCard::passive() {
    message("Person settes passiv. Merk at denne persons ansvar for " + rv::shownTerm(GLO.Beoppdrag) + " og " + rv::shownTerm(GLO.Bekunde) +
                " bør overføres til andre personer før person settes passiv, da passive personer ikke vil kunne benyttes som "
                "ansvarlige.  Hvis du ikke ønsker å passivere, trykk på \"Avbryt\" eller sett personen \"Aktiv\" !",
            "Advarsel", Icon::Exclamation);
    // The warning does not undo the choice: the employee stays passive until the user picks the
    // active status or cancels the card.
    ANS.ANSAKTIV = "P";
    fw_->window().display();
}

// Another employee's object is refused, and the card keeps the one it had; with the name register's
// data the card takes the new object's at once.
void EmployeeCard::chooseObject() {
    // Taken by value before the selector runs, both to see whether the object really changed and
    // to have something to go back to.
    const rv::Dec before = rv::Dec(ANS.OBJ_ID);
    tabs_.current();
    // The selector works on OBJ2, so it is handed the present object there, and its answer is
    // taken only when something was selected.
    OBJ2.ID = ANS.OBJ_ID;
    if (rvint::selectByName("SELECTOBJEKT2")) ANS.OBJ_ID = OBJ2.ID;
    afterCall();
    // Removing the object or choosing the same one again needs no check. The refresh in afterCall
    // comes before this because fetchFromObject copies from OBJ2, which the form joins on the
    // card's object number.
    if (!rv::Dec(ANS.OBJ_ID).isZero() && rv::Dec(ANS.OBJ_ID) != before) {
        const std::string other = objectTakenBy();
        if (!other.empty()) {
            message(objectTakenText(other), "Melding", Icon::Information);
            ANS.OBJ_ID = before;
            // Refreshed once more because the object number has gone back, and the joined object
            // must follow it.
            fw_->refresh(true);
        } else if (GLOP.F.OBJ_OPPDAT == "A") {
            fetchFromObject();
        }
    }
    fetch_->enable(!rv::Dec(ANS.OBJ_ID).isZero());
    fw_->window().display();
}

void EmployeeCard::fetchFromObject() {
    // Equal numbers need nothing. If the object has a number it is copied, with a warning first
    // when the card held a different one. If the object has none, the user is told and the card
    // keeps its own. The particulars below are copied without such a test, so a blank on the
    // object blanks the card's field.
    if (OBJ2.PERSNR != ANS.ANSPNR) {
        if (!OBJ2.PERSNR.blank()) {
            if (!ANS.ANSPNR.blank())
                message(" Eksisterende personnr blir overskrevet med nr fra objekt.", "Advarsel", Icon::Exclamation);
            ANS.ANSPNR = OBJ2.PERSNR;
        } else {
            message(" Personnr er ikke oppgitt på objektet,| og blir derfor ikke hentet.", "Melding", Icon::Information);
        }
    }
    ANS.ANSATTNAVN = OBJ2.NAVN;
    // Passes through a ten-character string, so at most ten characters reach the sort name,
    // although its field on the card shows fifteen.
    const rv::String<10> sort = OBJ2.SORT;
    ANS.ANSKORTNVN = sort;
    ANS.ANSADR1 = OBJ2.ADR1;
    ANS.ANSADR2 = OBJ2.ADR2;
    ANS.ANSADR3 = OBJ2.ADR3;
    ANS.ANSPOSTNR = OBJ2.POSTNR;
    ANS.ANSPOSTSTED = OBJ2.POSTSTED;
    ANS.ANSTLF = OBJ2.TLF;
    ANS.FAX = OBJ2.FAX;
    ANS.ANSMOB = OBJ2.MOBTLF;
    ANS.ANSEMAIL = OBJ2.EPOST;
    // The place came from the object together with the code, so a later accept of the unchanged
    // code must not look it up in the register.
    placeOf_ = ANS.ANSPOSTNR.clip();
    fw_->window().display();
}

// A number that is not the one the place was last taken for: its place from the register, or none.
void EmployeeCard::lookUpPostalCode() {
    // Accepting a field does not mean it was changed. With the place taken for 0150, accepting
    // 0150 again does nothing, while 5003 is looked up. A code the register does not have clears
    // the place, so the old one is not left beside a new code.
    if (ANS.ANSPOSTNR.clip() == placeOf_) return;
    placeOf_ = ANS.ANSPOSTNR.clip();
    POSTSTED.table().clearRecord();
    POS.NUMMER = ANS.ANSPOSTNR;
    if (POSTSTED.table().get(POSTSTED_Fields::Key_Postnr) == 0) ANS.ANSPOSTSTED = POS.STED;
    else ANS.ANSPOSTSTED.clear();
    fw_->window().display();
}

// Only a choice is taken.
void EmployeeCard::choosePostalPlace() {
    tabs_.current();
    if (rvint::selectByName("TPLPOSTSTED")) {
        ANS.ANSPOSTNR = POS.NUMMER;
        ANS.ANSPOSTSTED = POS.STED;
        // Code and place were chosen as a pair, so the code is recorded as already looked up.
        placeOf_ = ANS.ANSPOSTNR.clip();
    }
    // Set whether or not a place was chosen, so the selector's own answer does not remain in the
    // shared response.
    GlobalResponse = 2;
    afterCall();
}

void EmployeeCard::chooseScanFolder() {
    // Browsing begins in the employee's folder, or in the common one when none is set. Without a
    // choice the setting stays as it was.
    const std::string start = settings_.scanFolder.empty() ? GLOP.F.FILMAPPE.clip() : settings_.scanFolder;
    if (auto chosen = chooseFileOrFolder(start, nullptr, true, "Velg mappe")) settings_.scanFolder = *chosen;
    fw_->window().display();
}

// The search is handed the employee's values; a search that ran to its end stamps the card, and the
// stamp is stored only when the card is saved.
void EmployeeCard::searchConflicts() {
    tabs_.current();
    // The result is kept while afterCall restores the form, and the stamp is put on the card after
    // that refresh.
    const bool checked = rvhandover::searchConflicts("AN");
    afterCall();
    if (checked) {
        rvhandover::stampConflictCheck("AN");
        // Shown directly, as the group was hidden at the start if the employee had never been
        // searched.
        conflictGroup_->unhide();
    }
    fw_->window().display();
}

// An empty answer lets the save go on; otherwise the name of the field at fault is returned after
// the user has been told.
std::string EmployeeCard::check() {
    if (ANS.ANSATTNR == 0) {
        message(" Nr. må angis.", "Melding", Icon::Information);
        return "ANS:ANSATTNR";
    }
    // Asked again on saving, since another employee may have been linked to the object after it
    // was chosen here, and a link made before the card was opened has not been tested by
    // chooseObject.
    const std::string other = objectTakenBy();
    if (!other.empty()) {
        message(objectTakenText(other), "Melding", Icon::Information);
        return "ANS:OBJ_ID";
    }
    tabs_.current();
    return {};
}

// The INI keys only once the record is stored; the mail rows went with the record's write, or
// (nothing of the record changed) are written now.
void EmployeeCard::leaving(int request, bool completed) {
    // Requests 1 and 2 are insert and change. A view, a deletion or a cancelled card writes no
    // settings.
    if (!completed || (request != 1 && request != 2)) return;
    if (!mailWritten_) writeMail();
    // By now the number is the one the record was saved with, so a new employee's settings are
    // stored under the number entered on the card.
    settings_.writeKeys(ANS.ANSATTNR);
}

}  // namespace

// The fixed part of the form, built once and shared. It holds nothing of a single card, so the
// callbacks are added to a copy in UPDANSATT.
const FormDecl& employeeCard() {
    static const FormDecl d = [] {
        FormDecl f(ANSKART, "UPDANSATT", "Ny person...", "PERSONKORT");
        f.keys = {{"ANS:ANSATT_KEY", "ANS:ANSATT_KEY"}};
        // Two joined records follow the employee: OBJ2 is the linked object, and TAN is the
        // employee who made the last conflict search.
        f.joins = {{Objekt_Vis, "OBJ2:IDKey", {{0, "ANS:OBJ_ID"}}}, {Tansatt, "TAN:ANSATT_KEY", {{0, "ANS:KONFLIKT_AV"}}}};
        f.askSave = true;
        f.addFailFocus = "ANS:ANSATTNR";
        // The tables that writeMail changes, so that the mail rows are written in the same
        // transaction as the employee.
        f.saveTransaction.tables = {CCTTG, rvlookup::CCTSEAL};
        // Includes the tables the card's own code reads besides the joins: for the responsibility
        // check, the postal code lookup, the object check and the mail accounts.
        f.alsoOpens = {Tansatt, Kun_oppslag, Oppdrag_Vis, POSTSTED, CCTTG, rvlookup::CCTSEAL};
        f.okTip = "Oppdaterer og lukker bildet";
        f.cancelTip = "Lukker bildet uten å lagre ev. endringer";
        return f;
    }();
    return d;
}

void UPDANSATT() {
    EmployeeCard card;
    // A copy, because the callbacks set below refer to this call's card and must not be left in
    // the shared declaration after the function returns.
    FormDecl f = employeeCard();
    f.started = [&](int request) { return card.started(request); };
    f.declare = [&](FormWindow& fw) { card.declare(fw); };
    f.opened = [&](FormWindow& fw) { card.opened(fw); };
    f.refreshed = [&](FormWindow& fw) { card.refreshed(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { card.event(fw, e); };
    f.check = [&] { return card.check(); };
    f.saveTransaction.alsoWrites = [&] {
        card.writeMail();  // tells its own failures; the save goes on
        return 0;
    };
    f.leaving = [&](int request, bool completed) { card.leaving(request, completed); };
    runForm(f);
}

}  // namespace rvemployees
