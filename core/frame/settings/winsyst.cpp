// The system settings window: the firm record Opplysn (row "1"), the office-wide keys of the
// system INI and the system-wide "TRU" row, edited in one dialog and saved together on OK.

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/settings/accounting.h"
#include "core/frame/settings/ini_values.h"
#include "core/frame/settings/settings.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Check;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::DropList;
using rv::ui::Event;
using rv::ui::Field;
using rv::ui::Icon;
using rv::ui::Option;

namespace sk = syskey;

namespace {

constexpr long kStandardCustomer = 99999;  // the customer whose assignments are the standard ones
const char* const kWallpaperFilter = "Bakgrunnsbilder (*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf)|*.BMP;*.GIF;*.JPG;*.JPEG;*.PCX;*.WMF";

// A file or folder dialog that leaves the process's current folder as it found it; the chosen
// name (a folder with "\" appended) or nothing.
std::optional<std::string> pick(const std::string& current, const char* filter, bool folder) {
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    rv::ui::FileRequest r;
    r.title = folder ? "Velg mappe" : "Velg fil";
    r.filters = filter ? filter : "";
    r.folderOnly = folder;
    if (folder) r.folder = current;
    else r.file = current;
    auto chosen = rv::ui::chooseFile(r);
    if (!before.empty()) std::filesystem::current_path(before, ec);
    if (chosen && folder && (chosen->empty() || chosen->back() != '\\')) *chosen += "\\";
    return chosen;
}

// A term, or its word when the term is blank.
std::string termOr(const std::string& term, const char* word) { return term.empty() ? word : term; }

// Fields of the firm record changed in `mine` since `opened`, laid over the stored row in OPL.
void layChangesOver(const Opplysn_Fields& opened, const Opplysn_Fields& mine) {
    const auto* a = reinterpret_cast<const char*>(&opened);
    const auto* b = reinterpret_cast<const char*>(&mine);
    auto* out = reinterpret_cast<char*>(static_cast<Opplysn_Fields*>(&OPL));
    for (const auto& f : Opplysn.def().fields)
        if (std::memcmp(a + f.offset, b + f.offset, f.size) != 0) std::memcpy(out + f.offset, b + f.offset, f.size);
}

class SystemSettings {
public:
    void run();

private:
    void openRecords();
    void build();
    void loadStandardAssignments();
    void applyAccounting();
    void applyFee();
    void applyNumbering();
    void applyTaskTypes();
    void applyCaptions();
    void applyAll();
    bool save();
    void callSettingsWindow(const char* name);

    IniValues ini_;
    Opplysn_Fields opened_{};
    long truYear_ = 0, truPeriod_ = 0;
    rv::ui::Window w_{"Systemopplysninger"};

    // The controls the window's rules reach.
    Container *customerTab_{}, *assignmentTab_{}, *collectionTab_{}, *mailSheet_{}, *externalGroup_{};
    Check *kunKnapp_{}, *docFilename_{}, *extRef_{}, *dRef_{}, *useDbo_{}, *extendedMail_{}, *factorCheck_{}, *kortFormat_{};
    Check *ikkeNullEasy_{}, *ocr_{}, *series_{}, *department_{};
    Check *type_[3]{};
    Field *typeTerm_[3]{};
    Field *nextAssignment_{}, *feeLine_{}, *feeAmount_{}, *feePercent_{}, *dsn_{}, *invoicingNow_{}, *firmName_{};
    Check *feeExpenses_{};
    Option *altNumber_{}, *dimension_{};
    Control *nextAssignmentLabel_{}, *feeLineLabel_{}, *importLabel_{}, *parameterLabel_{};
    Field *importProgram_{}, *parameter_{}, *firmNumber_{}, *groupNumber_{}, *expenseNoVat_{}, *giro_{}, *lastInvoice_{};
    Field *lastJournal_{}, *vat_{}, *exportFile_{}, *dueDays_{};
    Control *firmNumberLabel_{}, *groupNumberLabel_{}, *expenseNoVatLabel_{}, *formTypeLabel_{}, *giroLabel_{};
    Control *vatLabel_{}, *exportFileLabel_{}, *dueDaysLabel_{};
    DropList *formType_{}, *accounting_{}, *standard_{};
    Button *factorButton_{}, *smsButton_{}, *sqlButton_{};
};

void SystemSettings::openRecords() {
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) == 35) {  // no firm record yet: a new row "1", everything else blank
        Opplysn.clearRecord();
        OPL.NR = "1";
        Opplysn.add();
        OPL.NR = "1";
        Opplysn.get(OPL.Nr_Key);
    }
    opened_ = OPL;
    if (OPL.BEKUNDE.blank()) OPL.BEKUNDE = "Kunde";
    if (OPL.BEOPPDRAG.blank()) OPL.BEOPPDRAG = "Oppdrag";
    if (OPL.BEARKIV.blank()) OPL.BEARKIV = "Arkivkode";
    if (OPL.FORSLAG_OPPALTNR.blank()) OPL.FORSLAG_OPPALTNR = "0";
    if (OPL.BETTY1.blank()) OPL.BETTY1 = "Type 1";
    if (OPL.BETTY2.blank()) OPL.BETTY2 = "Type 2";
    if (OPL.BETTY3.blank()) OPL.BETTY3 = "Type 3";
    if (OPL.REGNSYST.blank()) OPL.REGNSYST = kDefaultAccountingSystem;
    if (OPL.BRUK_AUTFORD.blank()) OPL.BRUK_AUTFORD = "0";

    rvlookup::SettingsRow tru(rvlookup::rowkind::TRU, rvlookup::kSystemWide);
    if (tru.read()) {
        truYear_ = tru.number("year");
        truPeriod_ = tru.number("period");
    }
}

void SystemSettings::build() {
    // Every office-wide key is read, shown or not, so that OK writes each of them back.
    for (const IniKey* k : allIniKeys())
        if (k->file == IniFile::System && k->section && k->windowWrites) ini_.text(*k);
    for (const IniKey* k : {&sk::Default_WPMainDsp, &sk::Default_WPLogDsp})
        if (ini_.text(*k).find_first_not_of(' ') == std::string::npos) ini_.text(*k) = "S";

    const std::string kunde = BEKUNDE.clip(), oppdrag = BEOPPDRAG.clip();  // the terms of the login
    auto& sheet = w_.sheet();
    auto labelled = [](Container& c, const std::string& label, auto& var, const char* pic, Control** labelOut = nullptr) -> Field& {
        Control& p = c.prompt(label);
        if (labelOut) *labelOut = &p;
        return c.entry(var, pic);
    };
    auto displayList = [](Container& c, std::string& var) -> DropList& {
        return c.dropList(var).row({"Midtstilt"}, "C").row({"Side ved side"}, "T").row({"Strukket"}, "S");
    };

    // The firm.
    auto& firm = sheet.tab("Firma");
    firm.setTip("Firmaopplysninger");
    firmName_ = &labelled(firm, "Navn:", OPL.FIRMA, "@s100");
    firmName_->setSize(160, 0);
    labelled(firm, "Adresse 1:", OPL.ADR1, "@s40");
    labelled(firm, "Adresse 2:", OPL.ADR2, "@s40");
    labelled(firm, "Adresse 3:", OPL.ADR3, "@s40");
    labelled(firm, "Postnr/sted:", OPL.PNR, "@s10");
    firm.entry(OPL.PSTED, "@s35");
    labelled(firm, "Telefon:", OPL.TELEFON, "@s15");
    labelled(firm, "Telefax:", OPL.TELEFAX, "@s15");
    labelled(firm, "Org.nr:", OPL.FORETAKSNR, "@s15");

    // General.
    auto& general = sheet.tab("Generelt");
    general.group("Bruk").check("Administrasjon selvangivelse", OPL.BRUKSELVANG).values("1", "");
    auto& look = general.group("Utseende");
    labelled(look, "Bakgrunn hovedvindu:", ini_.text(sk::Default_WPMain), "@s255");
    auto& wpMainButton = look.button("...");
    displayList(look, ini_.text(sk::Default_WPMainDsp));
    labelled(look, "Bakgrunn oppstartsvindu:", ini_.text(sk::Default_WPLog), "@s255");
    auto& wpLogButton = look.button("...");
    displayList(look, ini_.text(sk::Default_WPLogDsp));
    ini_.check(look, "Skjul bakgrunnsbilder", sk::Default_Hide_Wallpaper);
    auto& other = general.group("Annet");
    other.prompt("Filnavn logo:");
    other.entry(OPL.LOGO, "@s255");
    auto& logoButton = other.button("...");
    auto& folders = general.group("Mapper/kataloger");
    folders.prompt("Brukerdata/-filer:");
    folders.entry(OPL.USER_KAT, "@s100");
    auto& userKatButton = folders.button("...");

    // Customers.
    auto& customer = sheet.tab(OPL.BEKUNDE.clip());
    customerTab_ = &customer;
    customer.prompt("Benevnelse");
    auto& term = labelled(customer, "Kunde:", OPL.BEKUNDE, "@s10");
    customer.prompt("Nummertildeling");
    customer.prompt("Neste kundenr :");
    customer.spin(OPL.SISTEKUNDE, "@n_9", 0, 999999999)
        .setTip("Neste ledige nummer som blir foreslått av systemet ved opprettelse av ny " + kunde);
    ikkeNullEasy_ = &customer.check("Ikke 0 i endelse nr Easy", OPL.IKKE_NULL_KNR_EASY).values("1", "");
    auto& kunNew = customer.group("Opprettelse fra navneliste");
    ini_.check(kunNew, "Angi nr", sk::KUN_Vis_nr).setTip("Manuelt kunne overstyre nummer ved opprettelse av " + kunde);
    ini_.check(kunNew, "Vis nr etter opprettelse", sk::KUN_Vis_tildelt)
        .setTip("Nummer fremkommer som opplysning etter opprettelse fra navneliste");
    auto& kunUse = customer.group("Bruk");
    kunKnapp_ = &ini_.check(kunUse, "", sk::Default_KUNKnapp);
    ini_.check(kunUse, "Ansvarlig 2", sk::KUN_Ansv2);
    ini_.check(kunUse, "Attention", sk::KUN_Att);
    ini_.check(kunUse, "Distrikt", sk::KUN_Distrikt);
    ini_.check(kunUse, "Bransje", sk::KUN_Bransje);
    ini_.check(kunUse, "Type", sk::KUN_Type);
    ini_.check(kunUse, "Kategori", sk::KUN_Kategori);
    ini_.check(kunUse, "Frie felt", sk::KUN_FrieFelt);
    ini_.check(customer, "Gammel funksjon for Kontaktpersoner", sk::KUN_Kontakt);
    customer.check("Kun ansvarlig kan endre ansvarlig", OPL.ENDRE_ANSV_KUN).values("1", "");
    ini_.check(customer, "Registrere øk.info. manuelt", sk::KUN_KUN_OKOMan);

    // Assignments.
    auto& assignment = sheet.tab(OPL.BEOPPDRAG.clip());
    assignmentTab_ = &assignment;
    auto& oppTerm = labelled(assignment, "Oppdrag:", OPL.BEOPPDRAG, "@s10");
    nextAssignmentLabel_ = &assignment.prompt("Neste løpenr.:");
    nextAssignment_ = &assignment.spin(OPL.SISTEOPPDRAG, "@n_9", 0, 999999999);
    nextAssignment_->setTip("Neste ledige nummer som blir foreslått av systemet ved opprettelse av " + oppdrag);
    assignment.prompt("Siste arkivnr.:");
    assignment.spin(OPL.ARKIVNR, "@n_9", 0, 999999999);
    auto& numbering = assignment.option("Type løpenrtildeling", OPL.NUMMERTILDEL);
    numbering.choice("Kun løpenummer", "L");
    numbering.choice("Årstall/løpenummer", "Å");
    numbering.choice("Kunde/løpenummer", "K");
    auto& oppNew = assignment.group("Opprettelse fra navneliste");
    ini_.check(oppNew, "Angi nr", sk::OPP_Vis_nr).setTip("Manuelt kunne overstyre nummer ved opprettelse av " + oppdrag);
    ini_.check(oppNew, "Vis nr etter opprettelse", sk::OPP_Vis_tildelt)
        .setTip("Nummer fremkommer som opplysning etter opprettelse fra navneliste");
    ini_.check(oppNew, "Åpne etter opprettelse", sk::OPP_OPP_Open);
    altNumber_ = &assignment.option("Forslag alt. nr.", OPL.FORSLAG_OPPALTNR);
    altNumber_->choice("Ingen", "0");
    altNumber_->choice("åå/nnnn", "1");
    auto& oppUse = assignment.group("Bruk");
    ini_.check(oppUse, "Ansvarlig 2", sk::OPP_Ansv2);
    ini_.check(oppUse, "Attention", sk::OPP_Att);
    ini_.check(oppUse, "Fremdrift", sk::OPP_Fremdrift);
    extRef_ = &ini_.check(oppUse, "Eksternt ref.nr", sk::OPP_EkstRef);
    ini_.check(oppUse, "Tidligere id", sk::OPP_Tidl_id);
    ini_.check(oppUse, "Formidler/henv.instans", sk::OPP_Formidler);
    ini_.check(oppUse, "Rettsak", sk::OPP_Rettsak);
    ini_.check(oppUse, "Frie Felt", sk::OPP_FrieFelt);
    oppUse.check("Part", OPL.BRUKPART).values("1", "");
    oppUse.check("Motpart", OPL.BRUKMOTPART).values("1", "");
    oppUse.check("Beløp", OPL.BRUK_BELOP).values("1", "");
    auto& fieldsGroup = assignment.group("Felter");
    struct FieldRow {
        const char* label;
        const IniKey *use, *req, *val;
    };
    for (const FieldRow& r : {FieldRow{"Distrikt:", &sk::OPP_Distrikt, &sk::OPP_DistriktReq, &sk::OPP_DistriktVal},
                              FieldRow{"Type:", &sk::OPP_Type, &sk::OPP_TypeReq, &sk::OPP_TypeVal},
                              FieldRow{"Kategori:", &sk::OPP_Kategori, &sk::OPP_KategoriReq, &sk::OPP_KategoriVal},
                              FieldRow{"Hovedgruppe:", nullptr, &sk::OPP_HGrpNrReq, nullptr}}) {
        fieldsGroup.prompt(r.label);
        if (r.use) ini_.check(fieldsGroup, "Bruk", *r.use);
        ini_.check(fieldsGroup, "Må angis", *r.req);
        if (r.val) {
            fieldsGroup.prompt("Forslag ny");
            fieldsGroup.entry(ini_.text(*r.val), "@s5");
        }
    }
    auto& onlyResponsible = assignment.group("Kun ansvarlig kan");
    onlyResponsible.check("Endre ansvarlig", OPL.ENDRE_ANSV_OPP).values("1", "");
    onlyResponsible.check("Slette", OPL.SLETT_OPP).values("1", "");
    ini_.check(assignment.group("Andre alternativer"), "Registrere øk.info. manuelt", sk::OPP_OPP_OKOMan);

    // Objects.
    auto& objects = sheet.tab("Objekt");
    ini_.check(objects, "Bruk Objekt", sk::OBJ_Use_OBJ);
    labelled(objects, "Landkode nye objekter:", ini_.text(sk::Default_OBJ_Landkode), "@s3");
    auto& update = objects.option("Oppdater andre forekomster ved endring", OPL.OBJ_OPPDAT);
    update.choice("Automatisk", "A");
    update.choice("Manuelt (angi hver gang)", "M");
    update.choice("Aldri", "X");
    useDbo_ = &ini_.check(objects, "Bruk eksternt kartotek", sk::DBO_Use_DBO);
    externalGroup_ = &objects.group("Eksternt kartotek");
    dsn_ = &labelled(*externalGroup_, "Ekstern datakilde (ODBC):", ini_.text(sk::DBO_DSN_DBO), "@s250");
    auto& test = externalGroup_->button("Test");
    auto& link = externalGroup_->option("Koble eksternt kartotek via:", ini_.number(sk::DBO_Key_DBO));
    link.choice("Ekstern ref. 1", "1");
    link.choice("Ekstern ref. 2", "2");
    link.choice(kunde + "nr/referansenr", "3");
    smsButton_ = &objects.button("SMS");

    // Documents.
    auto& documents = sheet.tab("Dokument");
    labelled(documents, "Arkivkode:", OPL.BEARKIV, "@s15");
    auto& newDoc = documents.group("Nytt dokument");
    ini_.check(newDoc, "Bruk feltet Vår ref", sk::FRMDok_Varref);
    ini_.check(newDoc, "Overskrift lik dok.info", sk::FRMDok_SettOverskrift);
    dRef_ = &ini_.check(newDoc, "Eksternt ref.nr. som Deres ref", sk::OPP_DRef);
    documents.prompt(oppdrag);
    standard_ = &documents.dropList(OPL.STD_OPPNR);
    auto& stdFolders = documents.group("Standard mapper");
    stdFolders.prompt("Dokumenter/filer:");
    stdFolders.entry(OPL.FILMAPPE, "@s100");
    auto& filButton = stdFolders.button("...");
    stdFolders.prompt("Egne maler:");
    stdFolders.entry(OPL.MALMAPPE, "@s100");
    auto& malButton = stdFolders.button("...");
    stdFolders.prompt("Eksterne maler:");
    stdFolders.entry(OPL.EXMALMAPPE, "@s249");
    auto& exMalButton = stdFolders.button("...");
    documents.prompt("Løpenummer filnavn:");
    documents.spin(OPL.TELLER, "@n_9", 0, 999999999);
    docFilename_ = &ini_.check(documents, "", sk::DOK_DOK_Filename);
    documents.group("Bruk").check("Spesiell dokumentbehandler", OPL.BRUK_SDOK).values("1", "");
    ini_.check(documents.group("Format malfelt"), "Kun stor forbokstav i poststed", sk::DOK_PosFirstUpper);

    // The document collection.
    auto& collection = sheet.tab(termOr(ini_.text(sk::DOK_BeDokSam), "Dokumentsamling"));
    collectionTab_ = &collection;
    auto& collectionTerm = labelled(collection, "Dokumentsamling:", ini_.text(sk::DOK_BeDokSam), "@s15");
    auto& collectionFolders = collection.group("Standard mapper/kataloger");
    collectionFolders.prompt(termOr(ini_.text(sk::DOK_BeDokSam), "Dokumentsamling"));
    collectionFolders.entry(OPL.DDOMAPPE, "@s100");
    auto& ddoButton = collectionFolders.button("...");

    // Mail.
    auto& mail = sheet.tab("E-post");
    extendedMail_ = &ini_.check(mail, "Bruk utvidede e-post funksjoner", sk::MAIL_UseExtendedMail);
    mailSheet_ = &mail.group("");
    auto& incoming = mailSheet_->group("Innkommende e-post");
    labelled(incoming, "Server (POP3):", ini_.text(sk::MAIL_MailServerReceive), "@s80");
    labelled(incoming, "Port:", ini_.number(sk::MAIL_MailPortReceive), "@n_5").setTip("Standard port nr. er 110");
    labelled(incoming, "Maks. størrelse (kB) pr. e-post:", ini_.number(sk::MAIL_MaxKBytes), "@n_9");
    ini_.check(incoming, "Stopp og spør dersom e-postmeldingen er for stor", sk::MAIL_AskIfTooBig);
    auto& outgoing = mailSheet_->group("Utgående e-post");
    labelled(outgoing, "Server (SMTP):", ini_.text(sk::MAIL_MailServerSend), "@s80");
    labelled(outgoing, "Port:", ini_.number(sk::MAIL_MailPortSend), "@n_5").setTip("Standard port nr. er 25");
    ini_.check(outgoing, "Logg på server (SMTP-autentisering)", sk::MAIL_MailAuthSend)
        .setTip("Brukernavn og passord angis pr. bruker, med brukerens e-postkonto på ansattkortet");
    ini_.check(outgoing, "Logg på med sikker godkjenning av passord (SSL)", sk::MAIL_MailSecureSend);

    // Methodology and tasks.
    auto& tasks = sheet.tab("Metodikk/oppgave");
    rv::String<1>* uses[3] = {&OPL.BRUKTTY1, &OPL.BRUKTTY2, &OPL.BRUKTTY3};
    rv::String<12>* terms[3] = {&OPL.BETTY1, &OPL.BETTY2, &OPL.BETTY3};
    for (int i = 0; i < 3; ++i) {
        type_[i] = &tasks.check("Type " + std::to_string(i + 1), *uses[i]).values("1", "");
        typeTerm_[i] = &tasks.entry(*terms[i], "@s12");
    }
    tasks.check("Fase", OPL.BRUKFASE).values("1", "");

    // Time registration.
    auto& time = sheet.tab("Time");
    time.setTip("Timeregistreringsopplysninger");
    auto& timeUse = time.group("Bruk");
    timeUse.check("Timetyper", OPL.BRUKTIMETYPE).values("1", "0");
    timeUse.check("Budsjett", OPL.BRUK_BUDSJETT).values("1", "0");
    timeUse.check("EasyLønn", OPL.BRUK_EASYLONN).values("1", "0");
    ini_.check(time, "Tidsfordeling stoppeklokke", sk::TIME_DivSWTime);
    auto& closed = time.group("Siste periode avsluttet");
    closed.prompt("Timeregistrering:");
    closed.entry(OPL.PERIODE, "@n_2");
    closed.entry(OPL.AAR, "@n_4");
    closed.prompt("Timeuttak:");
    closed.entry(truPeriod_, "@n_2");
    closed.entry(truYear_, "@n_4");
    labelled(time, "Aktivitet dokument:", OPL.DOKARTNR, "@n_4");
    labelled(time, "Akt. oppgave/journal:", OPL.TASARTNR, "@n_4");
    labelled(time, "Avspassering aktivitet:", OPL.AVSPAKT, "@n_4");
    labelled(time, "Avspass." + kunde + ":", OPL.AVSPASKUNDE, "@n_9");
    labelled(time, "Avspass." + oppdrag + " :", OPL.AVSPASOPPDRAG, "@n_11");
    labelled(time, "Ferie aktivitet:", OPL.FERIEAKT, "@n_4");
    labelled(time, "Ferie " + kunde + ":", OPL.FERIEKUNDE, "@n_9");
    labelled(time, "Ferie " + oppdrag + ":", OPL.FERIEOPPDRAG, "@n_11");
    labelled(time, "Syk aktivitet:", OPL.SYKART, "@n_4");
    labelled(time, "Syk " + kunde + ":", OPL.SYKKUNDE, "@n_9");
    labelled(time, "Syk " + oppdrag + ":", OPL.SYKOPPDRAG, "@n_11");
    labelled(time, "Syk m/ref aktivitet:", OPL.REFART, "@n_4");
    labelled(time, "Syk m/ref." + kunde + ":", OPL.REFKUNDE, "@n_9");
    labelled(time, "Syk m/ref." + oppdrag + ":", OPL.REFOPPDRAG, "@n_11");

    // Invoicing.
    auto& invoicing = sheet.tab("Fakturering");
    invoicing.setTip("Faktura/regnskapsopplysninger");
    series_ = &invoicing.check("Nummerserie pr. person", OPL.ANSATTSERIE).values("1", "");
    ocr_ = &invoicing.check("OCR", OPL.EASYKID).values("1", "0");
    kortFormat_ = &ini_.check(invoicing, "Kort format", sk::FAKTURA_EasyKidKort);
    kortFormat_->setTip("Gjelder InfoEasy");
    department_ = &invoicing.check("Avdeling", OPL.BRUKAVD).values("1", "");
    factorCheck_ = &invoicing.check("Factoring", OPL.FACTOR).values("1", "0");
    factorButton_ = &invoicing.button("Factoring");
    invoicing.check("Ekstern ref. " + oppdrag + " på faktura", OPL.REF_PAA_FAKT).values("1", "");
    lastInvoice_ = &labelled(invoicing, "Siste fakt.nr", OPL.SISTEFAKTNR, "@n_9");
    lastJournal_ = &labelled(invoicing, "Siste fakt.journ.nr", OPL.SISTEJOURNALNR, "@n_9");
    giro_ = &labelled(invoicing, "Giro nr:", OPL.GIRONR, "@s13", &giroLabel_);
    labelled(invoicing, "Gironr. klientmidler:", OPL.GIRONR_KMIDLER, "@s13");
    formTypeLabel_ = &invoicing.prompt("Blankett type:");
    formType_ = &invoicing.dropList(OPL.BLANKETTTYPE);
    for (const char* t : {"Uten fortrykk", "Med fortrykk", "Uten fortrykk+1", "Med fortrykk+1", "Med logo", "Med logo+1",
                          "Spesial", "Spesial m/logo"})
        formType_->row(t);
    labelled(invoicing, "Konto øresavrunding:", OPL.KONTOAVR, "@n_9");
    labelled(invoicing, "Tekstlinjenr splitt pliktig:", OPL.SPLITTVAREPLIKTIG, "@n_11");
    labelled(invoicing, "Tekstlinjenr splitt fri :", OPL.SPLITTVAREFRI, "@n_11");
    dueDays_ = &labelled(invoicing, "Forslag forfallsdager:", OPL.FORFALLSDG, "@n_2", &dueDaysLabel_);
    dueDays_->setTip("Forsalg til antall forfallsdager som foreslås ved opprettelse av " + kunde + ". Kan overstyres.");
    vat_ = &labelled(invoicing, "Mva prosent:", OPL.MVAPROSENT, "@n_6.2", &vatLabel_);
    invoicingNow_ = &labelled(invoicing, "Ansatt som fakt.nå :", OPL.FRIFELT_LONG_1, "@n_9");
    auto& fee = invoicing.option("Fakturagebyr", ini_.number(sk::Invoice_Gebyr));
    fee.choice("Ikke gebyr", "0");
    fee.choice("Gebyr i beløp", "1");
    fee.choice("Gebyr i prosent", "2");
    feeAmount_ = &invoicing.entry(ini_.amount(sk::Invoice_GebBelop), "@n_10.2");
    feePercent_ = &invoicing.entry(ini_.amount(sk::Invoice_GebProsent), "@n_6.2");
    feeExpenses_ = &ini_.check(invoicing, "Inkl. utlegg", sk::Invoice_GebUtl);
    feeLine_ = &labelled(invoicing, "Tekstlinjenr gebyr:", ini_.number(sk::Invoice_GebVare), "@n_9", &feeLineLabel_);
    auto& forms = invoicing.sheet();
    auto& texts = forms.tab("Tekster fakturablankett");
    labelled(texts, "Tekst org.nr.:", ini_.text(sk::Invoice_OrgnrTxt), "@s24");
    auto& closing = texts.group("Slutt tekstlinjer");
    labelled(closing, "Linje 1:", ini_.text(sk::Invoice_FLinje1), "@s100");
    labelled(closing, "Linje 2:", ini_.text(sk::Invoice_FLinje2), "@s100");
    labelled(closing, "Linje 3:", ini_.text(sk::Invoice_FLinje3), "@s100");
    auto& formFields = forms.tab("Felter på fakturablankett");
    auto& address = formFields.option("Adressefelt faktura", ini_.number(sk::Invoice_FAdr));
    address.choice("Postadresse", "1");
    address.choice("Besøksadresse", "2");
    address.choice("Begge", "0");
    ini_.check(formFields, "Skjul firmanavn på faktura", sk::Invoice_FNavn);
    formFields.prompt("Beløpslinje vertikalt:");
    formFields.spin(ini_.number(sk::Invoice_PosLinje), "@n-_5", -9999, 9999);
    formFields.prompt("Negativt tall løfter linjen opp, positivt skyver linjen ned.");
    for (const auto& [label, key] : {std::pair{"KID nummer horisontalt:", &sk::Invoice_PosKid},
                                     std::pair{"Beløp horisontalt:", &sk::Invoice_PosKr},
                                     std::pair{"Øre horisontalt:", &sk::Invoice_PosOre},
                                     std::pair{"Kontrollsiffer horisontalt:", &sk::Invoice_PosKtr},
                                     std::pair{"Bankkonto horisontalt:", &sk::Invoice_PosKonto}}) {
        formFields.prompt(label);
        formFields.spin(ini_.number(*key), "@n-_5", -9999, 9999);
    }
    formFields.prompt("Negativt tall flytter felt til venstre, positivt flytter felt til høyre.");

    // Accounting.
    auto& accounts = sheet.tab("Regnskap");
    accounts.prompt("Økonomisystem:");
    accounting_ = &accounts.dropList(OPL.REGNSYST);
    accounting_->fill(accountingChoices(OPL.REGNSYST.clip()),
                      [](const AccountingSystem& s) { return rv::ui::DropRow{{s.name}, s.code}; });
    auto& integration = accounts.group("Integrasjon");
    importProgram_ = &labelled(integration, "Importprogram:", ini_.text(sk::OKO_UniMExecute), "@s255", &importLabel_);
    exportFile_ = &labelled(integration, "Navn fil til øk.system:", OPL.EKSPORTFIL, "@s255", &exportFileLabel_);
    parameter_ = &labelled(integration, "PARAMETER:", ini_.text(sk::OKO_UniSPara), "@s255", &parameterLabel_);
    sqlButton_ = &integration.button("Ekstern tilkobling");
    firmNumber_ = &labelled(accounts, "Firmanummer:", OPL.FIRMANREASY, "@n_9", &firmNumberLabel_);
    groupNumber_ = &labelled(accounts, "Gruppenummer:", OPL.GRUPNREASY, "@n_9", &groupNumberLabel_);
    labelled(accounts, "Utleggsart m/mva v/import:", OPL.UTLEGGARTMVA, "@n_9");
    expenseNoVat_ = &labelled(accounts, "Utleggsart u/mva v/import:", OPL.UTLEGGART, "@n_9", &expenseNoVatLabel_);
    dimension_ = &accounts.option("Bruk dimensjon B", OPL.BRUK_DIMB);
    dimension_->choice("Ja", "");
    dimension_->choice("Nei", "N");
    auto& distribution = accounts.option("Inntektsfordeling", OPL.BRUK_AUTFORD);
    distribution.choice("Ansv. " + oppdrag, "0");
    distribution.choice("Utførende", "1");

    auto& ok = w_.button("OK").isDefault();
    auto& cancel = w_.button("Avbryt");

    // The "..." buttons: the variable each one fills, and with what dialog.
    struct Pick {
        Button* button;
        rv::ui::Binding variable;
        const char* filter;
        bool folder;
    };
    using rv::ui::bindTo;
    const std::vector<Pick> picks{
        {&wpMainButton, bindTo(ini_.text(sk::Default_WPMain)), kWallpaperFilter, false},
        {&wpLogButton, bindTo(ini_.text(sk::Default_WPLog)), kWallpaperFilter, false},
        {&logoButton, bindTo(OPL.LOGO), "Punktgrafikkfiler|*.BMP|Alle filer|*.*", false},
        {&userKatButton, bindTo(OPL.USER_KAT), nullptr, true},
        {&filButton, bindTo(OPL.FILMAPPE), nullptr, true},
        {&malButton, bindTo(OPL.MALMAPPE), nullptr, true},
        {&exMalButton, bindTo(OPL.EXMALMAPPE), nullptr, true},
        {&ddoButton, bindTo(OPL.DDOMAPPE), nullptr, true},
    };

    w_.open();
    for (const Event& e : w_.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            if (TILGSYST == 0) {
                rv::ui::message("Du har ikke tilgang til å endre systemopplysninger", "ADVARSEL", Icon::Exclamation);
                break;
            }
            applyAll();
            loadStandardAssignments();
            w_.select(*firmName_);
            continue;
        }
        Control* c = e.control();
        if (e.accepted(cancel)) break;
        if (e.accepted(ok)) {
            if (save()) break;
            continue;
        }
        if (e.is(rv::ui::EventKind::Selected) && c == invoicingNow_) {
            rv::ui::message(" Denne må ikke forandres dersom fakturering pågår!!", "ADVARSEL", Icon::Exclamation);
            continue;
        }
        if (!e.is(rv::ui::EventKind::Accepted)) continue;
        for (const Pick& p : picks)
            if (c == p.button)
                if (auto chosen = pick(p.variable.asText(), p.filter, p.folder)) p.variable.assignText(*chosen);
        if (c == &term || c == &oppTerm || c == extRef_ || c == &collectionTerm) applyCaptions();
        else if (c == &numbering) {
            applyNumbering();
        } else if (c == type_[0] || c == type_[1] || c == type_[2]) {
            applyTaskTypes();
        } else if (c == useDbo_ || c == extendedMail_ || c == factorCheck_) {
            applyAll();
        } else if (c == &fee) {
            applyFee();
        } else if (c == feeLine_ && ini_.number(sk::Invoice_GebVare) != 0) {
            VAREKART.clearRecord();
            VAR.VARENR = ini_.number(sk::Invoice_GebVare);
            if (VAREKART.get(VAR.KEY_VARENR) != 0)
                rv::ui::message("Angitt tekstlinje for gebyr finnes ikke, den må opprettes før det skal faktureres med gebyr.",
                                "MERK!", Icon::Exclamation);
        } else if (c == accounting_) {
            if (OPL.REGNSYST == "EasyRegn")
                rv::ui::message(oppdrag + "nr. må ved bruk av InfoEasy tildeles som løpende nummer, og ikke være større enn 999999.",
                                "Advarsel", Icon::Exclamation);
            applyAccounting();
        } else if (c == &test) {
            std::string source = ini_.text(sk::DBO_DSN_DBO);
            source.erase(source.find_last_not_of(' ') + 1);
            std::string quoted;  // a quote inside the name stays part of it
            for (char ch : source) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            rvint::runSystemProgram("RVTM user=" + std::to_string(GLO.LogAns) + " action=TestDBOWin DSN_DBO=\"" + quoted + "\"");
            rv::clearError();
        } else if (c == smsButton_) {
            callSettingsWindow("CCT_SMSWIN");
        } else if (c == factorButton_) {
            callSettingsWindow("CCT_FACTORINGWIN");
        } else if (c == sqlButton_) {
            callSettingsWindow("CCT_SQLWIN");
        }
    }
}

void SystemSettings::callSettingsWindow(const char* name) {
    rvint::callByName(name);
    w_.display();
}

void SystemSettings::loadStandardAssignments() {
    standard_->clearRows();
    rv::storage::View v(Oppdrag_Vis.table());
    v.order(OPPDRAG_Fields::OPPKUN_KEY).where("\"OPPDRKND\" = ? AND \"OPPSTATUS\" <> 'F'", {int64_t{kStandardCustomer}});
    if (v.set() != 0) rvint::STANDARDWARNING(36);
    int r;
    while ((r = v.next()) == 0) {
        const long number = static_cast<long>(rv::Dec(OPP1.OPPDRAGNR).toInt());
        standard_->row({OPP1.OPPDRAGTXT.clip(), std::to_string(number)}, std::to_string(number));
    }
    if (r != 33) {
        rvint::STANDARDWARNING(35, "Oppdrag_Vis");
        w_.close();
    }
    v.close();
}

void SystemSettings::applyAccounting() {
    const AccountingEnabling e = enablingFor(OPL.REGNSYST.clip());
    auto both = [](Control* label, Control* entry, bool on) {
        if (label) label->enable(on);
        if (entry) entry->enable(on);
    };
    sqlButton_->enable(e.externalConnection);
    both(importLabel_, importProgram_, e.importProgram);
    parameterLabel_->setText(e.parameterLabel);
    both(parameterLabel_, parameter_, e.parameter);
    dimension_->enable(e.dimensionB);
    both(firmNumberLabel_, firmNumber_, e.firmNumber);
    both(groupNumberLabel_, groupNumber_, e.groupNumber);
    ocr_->enable(e.ocr);
    series_->enable(e.seriesPerPerson);
    department_->enable(e.department);
    both(expenseNoVatLabel_, expenseNoVat_, e.expenseWithoutVat);
    both(formTypeLabel_, formType_, e.formType);
    both(giroLabel_, giro_, e.giro);
    lastInvoice_->enable(e.lastInvoice);
    lastJournal_->enable(e.lastJournal);
    both(vatLabel_, vat_, e.vatPercent);
    both(exportFileLabel_, exportFile_, e.exportFile);
    both(dueDaysLabel_, dueDays_, e.dueDays);
    ikkeNullEasy_->hide(!e.easyNoZeroShown);
    kortFormat_->enable(e.shortKid);
}

void SystemSettings::applyFee() {
    const long fee = ini_.number(sk::Invoice_Gebyr);
    feeLineLabel_->enable(fee == 1 || fee == 2);
    feeLine_->enable(fee == 1 || fee == 2);
    feeAmount_->enable(fee == 1);
    feePercent_->enable(fee == 2);
    feeExpenses_->enable(fee == 2);
}

void SystemSettings::applyNumbering() {
    const bool byCustomer = OPL.NUMMERTILDEL == "K";
    nextAssignment_->enable(!byCustomer);
    nextAssignmentLabel_->enable(!byCustomer);
    if (byCustomer) OPL.FORSLAG_OPPALTNR = "0";
    altNumber_->enable(!byCustomer);
}

void SystemSettings::applyTaskTypes() {
    rv::String<1>* uses[3] = {&OPL.BRUKTTY1, &OPL.BRUKTTY2, &OPL.BRUKTTY3};
    for (int i = 0; i < 3; ++i) typeTerm_[i]->hide(uses[i]->blank());
}

void SystemSettings::applyCaptions() {
    const std::string kunde = OPL.BEKUNDE.clip(), oppdrag = OPL.BEOPPDRAG.clip();
    const std::string collection = ini_.text(sk::DOK_BeDokSam);
    customerTab_->setText(termOr(kunde, "Kunde"));
    kunKnapp_->setText(kunde.empty() ? "Knapp for oversikt kunde i hovedmeny" : "Knapp for oversikt " + kunde + " i hovedmeny");
    assignmentTab_->setText(termOr(oppdrag, "Oppdrag"));
    docFilename_->setText(oppdrag.empty() ? "Nr Oppdrag i filnavn" : "Nr " + oppdrag + " i filnavn");
    collectionTab_->setText(termOr(collection.substr(0, collection.find_last_not_of(' ') + 1), "Dokumentsamling"));
    dRef_->hide(ini_.text(sk::OPP_EkstRef) != "1");
}

void SystemSettings::applyAll() {
    applyAccounting();
    applyFee();
    applyTaskTypes();
    applyNumbering();
    applyCaptions();
    mailSheet_->hide(!extendedMail_->ticked());
    externalGroup_->hide(!useDbo_->ticked());
    factorButton_->hide(OPL.FACTOR != "1");
    smsButton_->hide(!keyOn(sk::Default_UseSMS));
}

bool SystemSettings::save() {
    std::string source = ini_.text(sk::DBO_DSN_DBO);
    if (useDbo_->ticked() && source.find_first_not_of(' ') == std::string::npos) {
        rv::ui::message(" Dersom eksternt kartotek skal benyttes, må ekstern datakilde angis.", "MELDING", Icon::Exclamation);
        w_.select(*dsn_);
        return false;
    }
    const long fee = ini_.number(sk::Invoice_Gebyr);
    if ((fee != 0 && ini_.number(sk::Invoice_GebVare) == 0) ||
        (fee == 1 && rv::Dec(ini_.amount(sk::Invoice_GebBelop)) == rv::Dec(0)) ||
        (fee == 2 && rv::Dec(ini_.amount(sk::Invoice_GebProsent)) == rv::Dec(0))) {
        rv::ui::message("Fakturagebyr ikke riktig angitt.", "MELDING", Icon::Exclamation);
        return false;
    }
    std::string& collection = ini_.text(sk::DOK_BeDokSam);
    if (collection.find_first_not_of(' ') == std::string::npos) collection = "Dokumentsamling";
    ini_.writeAll();

    // The row was read once when the window opened; when another workstation has written it since
    // (a counter advanced by a new customer or invoice), only the fields edited here are laid over
    // the stored row, so that its changes are kept.
    int r = Opplysn.put();
    if (r == 89) {
        const Opplysn_Fields mine = OPL;
        OPL.NR = "1";
        if (Opplysn.get(OPL.Nr_Key) == 0) {
            layChangesOver(opened_, mine);
            r = Opplysn.put();
        }
    }
    if (r != 0 && rv::ui::message(rv::errorText(), "Revikon", Icon::Stop, rv::ui::button::Abort | rv::ui::button::Ignore) ==
                      rv::ui::button::Abort)
        rv::ui::halt(1, rv::errorText());

    GLO.TMP_GUID = rv::Dec::parse(rvint::SET_SECID()).value_or(rv::Dec(0));
    rvlookup::SettingsRow tru(rvlookup::rowkind::TRU, rvlookup::kSystemWide);
    tru.read();
    tru.set("year", truYear_);
    tru.set("period", truPeriod_);
    if (!tru.exists()) GLO.TMP_GUID = rv::Dec(GLO.TMP_GUID) + rv::Dec(1);
    tru.save(static_cast<long>(rv::Dec(GLO.TMP_GUID).toInt()));
    rv::clearError();  // errors of the time-payout row are not reported

    rv::ui::message(" Start program på nytt for å aktivere nye instillinger.", "MELDING", Icon::Information);
    return true;
}

void SystemSettings::run() {
    rvint::TableUse use{ARTKART, CCTTG, Oppdrag_Vis, Opplysn, VAREKART};
    if (use.ok()) {
        openRecords();
        build();
    }
    GlobalResponse = 2;
}

}  // namespace

void WINSYST() {
    SystemSettings s;
    s.run();
}

}  // namespace rvframe
