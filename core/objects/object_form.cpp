// The object form: one person or company of the name register, with the rules of the Objekt table
// (required names, the five values no other object may hold, the default country, the carrying of
// a change to where the object is used, what blocks a delete). The list tabs stand on the sheet
// beside the particulars.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/handover/conflict_search.h"
#include "core/handover/mail_handoff.h"
#include "core/handover/start_token.h"
#include "core/lookups/free_fields.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/journal_context.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

std::string customerTerm() { return rv::shownTerm(GLO.Bekunde); }

// A free field's value as it counts for a change: a number without one is 0.
std::string shownValue(const rvlookup::FreeField& f) {
    if (f.kind == "N" && f.value.find_first_not_of(' ') == std::string::npos) return "0";
    return f.value.substr(0, f.value.find_last_not_of(' ') + 1);
}

class ObjectForm {
public:
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    std::string okChecks();
    std::string check();
    int writeMembers() {
        takeMembers();
        return rvlookup::writeFreeFields(rv::Dec(OBJ.ID), members_);
    }
    bool membersChanged() {
        takeMembers();
        if (members_.size() != membersAtOpening_.size()) return true;
        for (size_t i = 0; i < members_.size(); ++i)
            if (shownValue(members_[i]) != shownValue(membersAtOpening_[i])) return true;
        return false;
    }
    // A postal code found (or chosen): its place, and the focus on to the attention line. A code
    // left as it was (OK's round over the fields) does nothing; an unknown one whose selection was
    // cancelled keeps the focus (the lookup gave it back) and the place.
    void placeFound(bool fromButton) {
        if (OBJ.POSTNR.blank() || (!fromButton && OBJ.POSTNR.clip() == placeOf_)) return;
        POSTSTED.table().clearRecord();
        POS.NUMMER = OBJ.POSTNR;
        const bool found = POSTSTED.table().get(POSTSTED_Fields::Key_Postnr) == 0;
        if (!found && !fromButton) return;
        placeOf_ = OBJ.POSTNR.clip();
        if (found) OBJ.POSTSTED = POS.STED;
        fw_->refresh(true);
        fw_->focus(*attention_);
    }
    void leaving();
    void loadMembers();

private:
    FormWindow* fw_ = nullptr;
    Sheet* sheet_ = nullptr;
    Field *name_ = nullptr, *sort_ = nullptr, *attention_ = nullptr;
    Control *web_ = nullptr, *conflict_ = nullptr;
    Container* conflictGroup_ = nullptr;
    DropList* country_ = nullptr;
    std::string countryChosen_;
    std::string countryName_;    // LANDNAVN
    std::string customerShown_;  // KUNDENR_VIS
    std::string conflictBy_;     // KONFANSNAVN
    std::string placeOf_;        // the postal code the place was last taken for
    bool carry_ = false;         // the change goes on to the object's occurrences on exit
    std::vector<rvlookup::FreeField> members_, membersAtOpening_;
    // The member fields: dates as day numbers, texts cut to their width.
    int32_t born_ = 0, memberFrom_ = 0, memberTo_ = 0;
    std::string department_, memberType_, memberNo2_;
    Container* categoriesTab_ = nullptr;
    BrowseList* journal_ = nullptr;
    BrowseList *links_ = nullptr, *categories_ = nullptr;
    BrowseDecl linksDecl_ = objectLinks(), journalDecl_ = objectJournal();
    Control *mail_ = nullptr, *chooseCategories_ = nullptr;
    void mailLinked();
    Control* fetch_ = nullptr;
    std::string handBack_;  // the file the outside register's pick is awaited in; blank: none
    void startFetch();
    void fetched();
    void changeCategories();
    BrowseDecl documentsDecl_{DOKFIL};
    BrowseList* documents_ = nullptr;
    std::string direction_ = "U";
    Option* directionOption_ = nullptr;
    Control* showDocument_ = nullptr;
    void openDocument();
    std::string linkText_;  // what the selected journal entry is tied to
    std::string journalNote_;

    // The form's values into their free fields' entries (a date as its day number's digits).
    void takeMembers();

    // A date field with its calendar button beside it.
    struct Dated {
        Field* field;
        Control* button;
        int32_t* date;
    };
    std::vector<Dated> dates_;
    void calendar(Container& c, const char* label, int32_t& date) {
        Container& line = c.group("").sideBySide();
        Field& f = line.field(label, date, "@d6.B");
        Button& b = line.button("");
        b.setIcon("kalender.ico").setTip("Kalender");
        dates_.push_back({&f, &b, &date});
    }
    void pickDate(const Dated& d);

    void fillCountries();
    void showCountry();
    void showConflict();
    void openWeb();
    void searchConflicts();
    void afterCall() {
        fw_->restoreRequest();
        fw_->refresh(true);
    }
};

// The member fields' ids.
constexpr long kBorn = 20010, kMemberFrom = 50010, kMemberTo = 50020, kDepartment = 50110, kMemberType = 50210, kMemberNo2 = 50310;

// The customer whose object this is, for the header: the first by its object key.
std::string customerOf(const rv::Dec& id) {
    if (id.isZero()) return {};
    KUNKART.table().clearRecord();
    KUN.OBJ_ID = id;
    if (KUNKART.table().get(KUNKART_Fields::OBJ_IDKey) != 0 || rv::Dec(KUN.OBJ_ID) != id) return {};
    return customerTerm() + " nr.: " + std::to_string(static_cast<long>(KUN.KUNDENUMMER));
}

void ObjectForm::declare(FormWindow& fw) {
    fw_ = &fw;
    const bool insert = fw.request() == 1;
    placeOf_ = OBJ.POSTNR.clip();
    Window& w = fw.window();

    // The header box: the object's main data, whichever tab is shown.
    Container& header = w.group("").sideBySide();
    Container& who = header.group("");
    who.entry(OBJ.NAVN, "@s40").setReadOnly();
    who.entry(customerShown_, "@s40").setReadOnly();
    who.entry(OBJ.ADR1, "@s40").setReadOnly();
    Container& place = who.group("").sideBySide();
    place.entry(OBJ.POSTNR, "@s10").setReadOnly();
    place.entry(OBJ.POSTSTED, "@s35").setReadOnly();
    who.entry(countryName_, "@s40").setReadOnly();
    Container& reach = header.group("");
    reach.entry(OBJ.ATT, "@s40").setReadOnly();
    reach.entry(OBJ.EPOST, "@s60").setReadOnly();
    reach.field("Tlf:", OBJ.TLF, "@s20").setReadOnly();
    reach.field("Mob:", OBJ.MOBTLF, "@s20").setReadOnly();
    reach.field("Fax:", OBJ.FAX, "@s20").setReadOnly();
    Container& small = header.group("");
    web_ = &small.button("Web");
    web_->setTip("Gå til Web-adresse");
    conflict_ = &small.button("Konfl&ikt");
    conflict_->setTip("Konflikt-/duplikatsøk");

    sheet_ = &w.sheet();
    Container& occurrences = sheet_->tab("Forekomster");
    Container& others = sheet_->tab("Andre objekter");
    Container& documents = sheet_->tab("Dokumenter");
    Container& journal = sheet_->tab("Journal");
    Container& facts = sheet_->tab("Opplysninger");
    Container& comments = sheet_->tab("Kommentarer");
    Container& other = sheet_->tab("Annen informasjon");

    // ---- Opplysninger
    const std::string term = customerTerm();
    Field& number = static_cast<Field&>(fw.own(facts.field(term + "nr/referansenr.:", OBJ.NR, "@n_10b")));
    number.setTip("Benyttes ved import og senere krysskobling mot " + term);
    name_ = &static_cast<Field&>(fw.own(facts.field("Navn:", OBJ.NAVN, "@s40")));
    sort_ = &static_cast<Field&>(fw.own(facts.field("Sort/søkenavn:", OBJ.SORT, "@s10")));
    fw.own(facts.field("Postadresse:", OBJ.ADR1, "@s40"));
    fw.own(facts.field("Postadresse2:", OBJ.ADR3, "@s40"));
    fw.own(facts.field("Besøksadresse:", OBJ.ADR2, "@s40"));
    facts.prompt("Postnr./-sted:");
    fw.entry(facts, "OBJ:POSTNR", "@s10");
    fw.own(facts.entry(OBJ.POSTSTED, "@s35"));
    facts.prompt("Land:");
    country_ = &static_cast<DropList&>(facts.dropList(countryChosen_));
    attention_ = &static_cast<Field&>(fw.own(facts.field("Attention:", OBJ.ATT, "@s40")));
    fw.own(facts.field("Telefon:", OBJ.TLF, "@s20"));
    fw.own(facts.field("Fax:", OBJ.FAX, "@s20"));
    fw.own(facts.field("Mobil tlf:", OBJ.MOBTLF, "@s20"));
    fw.own(facts.field("E-post:", OBJ.EPOST, "@s60"));
    fw.own(facts.field("Organisasjonsnr:", OBJ.ORGNR, "@s9"));
    fw.own(facts.field("Personnr.:", OBJ.PERSNR, "@s11"));
    fw.own(facts.field("Kontonr.:", OBJ.KONTONR, "@s20").setTip("Bankgironummer"));
    fw.own(facts.field("Web:", OBJ.URL, "@s100"));
    Option& kind = facts.option("", OBJ.PERSON);
    kind.choice("Juridisk person", "J");
    kind.choice("Kvinne", "K");
    kind.choice("Mann", "M");
    fw.own(kind);
    fw.own(facts.field("Ekstern ref.1 (medlemsnr):", OBJ.REF1, "@s20"));
    fw.own(facts.field("Ekstern ref.2:", OBJ.REF2, "@s20"));
    fetch_ = &facts.button("&Hent");
    fetch_->setTip("Hent objekt fra eksternt kartotek");
    fetch_->hide(!insert || GLO.Use_DBO != 1);
    calendar(facts, "Født:", born_);
    Sheet& aside = facts.sheet();
    Container& member = aside.tab("Medlem:");
    categoriesTab_ = &aside.tab("&Kategori:");
    if (!insert) {
        categories_ = &fw.embed(objectCategoryList(), *categoriesTab_);
        chooseCategories_ = &categoriesTab_->button("Å&pne");
        chooseCategories_->setTip("Endre kategorier på objektet");
    }
    calendar(member, "Medlem fra dato:", memberFrom_);
    calendar(member, "Medlem til dato:", memberTo_);
    member.field("Medlem i avdeling:", department_, "@s10");
    member.field("Medlemstype:", memberType_, "@s1");
    member.field("Medlemsnr. 2:", memberNo2_, "@s20");

    // ---- Andre objekter: the links this object owns
    if (!insert) {
        others.setMessage("Legge inn relasjoner til andre objekter|(vises som forekomster på de respektives|navnekort)");
        // The e-mail button follows the selected row's address.
        linksDecl_.rowShown = [this](int rows) {
            if (mail_) mail_->enable(rows > 0 && !OBJ2.EPOST.blank());
        };
        links_ = &fw.embed(linksDecl_, others);
        mail_ = &others.button("E-post");
        mail_->setTip("Send e-post");
    }

    // ---- Dokumenter: the direction chooses the order ("U" sent to the object, "I" received from it)
    if (!insert) {
        documentsDecl_ = objectDocuments();
        documentsDecl_.columns[4].heading = rv::shownTerm(GLO.Bearkiv);
        documentsDecl_.columns[7].heading = term;
        documentsDecl_.columns[8].heading = rv::shownTerm(GLO.Beoppdrag);
        documentsDecl_.orderChoice = [this] { return direction_ == "I" ? 2 : 1; };
        documents_ = &fw.embed(documentsDecl_, documents);
        direction_ = "U";
        directionOption_ = &documents.option("", direction_);
        directionOption_->choice("Sendt til", "U");
        directionOption_->choice("Mottatt fra", "I");
        showDocument_ = &documents.button("&Vis dok");
    }

    // ---- Journal
    if (!insert) {
        // The selected entry's link text and long text under the list.
        journalDecl_.rowShown = [this](int rows) {
            linkText_ = rows > 0 ? journalLinkText() : std::string();
            journalNote_ = rows > 0 ? JOU.Notat.text() : std::string();
        };
        journal_ = &fw.embed(journalDecl_, journal);
        journal.field("", linkText_, "@s250").setReadOnly();
        journal.textBox(journalNote_).setReadOnly().setMessage("Utvidet beskrivelse");
    }

    // ---- Kommentarer
    fw.entry(comments, "OBJ:Notat", "");

    // ---- Annen informasjon
    conflictGroup_ = &other.group("Siste konflikt-/duplikatsøk");
    conflictGroup_->prompt("Tidspunkt:");
    Container& when = conflictGroup_->group("").sideBySide();
    when.entry(OBJ.KONFLIKT_DATO, "@d6.B").setReadOnly();
    when.entry(OBJ.KONFLIKT_KL, "@t1").setReadOnly();
    conflictGroup_->field("Utført av:", conflictBy_, "@s30").setReadOnly();

    if (insert) {
        // Nothing can stand on the lists before the object exists.
        sheet_->select(facts);
        for (Container* tab : {&occurrences, &others, &documents, &journal}) tab->disable();
        categoriesTab_->hide();
    } else {
        customerShown_ = customerOf(rv::Dec(OBJ.ID));
        // Where the object occurs, as it is when the form opens.
        occurrences.setMessage("Relasjoner som er registrert på andre navnekort|eller andre steder ");
        const std::string assignments = rv::shownTerm(GLO.Beoppdrag);
        List& list = occurrences.list();
        list.column("Rolle", "@s30", 80)
            .column(term, "@s40", 100)
            .column(assignments, "@s40", 100)
            .column("Objekt", "@s40", 80)
            .column("Tekst", "@s30", 80)
            .column(assignments + "nr", "@s11", 40);
        std::vector<ListRow> rows;
        for (auto& cells : objectOccurrences(rv::Dec(OBJ.ID))) rows.push_back({std::move(cells)});
        list.setRows(std::move(rows));
    }
    showConflict();
}

// The object's free fields (blank entries for the built-in ones it has none of), the member
// fields taken from them.
void ObjectForm::loadMembers() {
    members_ = rvlookup::objectFreeFields(rv::Dec(OBJ.ID));
    membersAtOpening_ = members_;
    auto cut = [](const std::string& v, size_t width) {
        const std::string clipped = v.substr(0, v.find_last_not_of(' ') + 1);
        return clipped.substr(0, width);
    };
    for (const rvlookup::FreeField& f : members_) {
        const int32_t day = static_cast<int32_t>(std::atol(f.value.c_str()));
        switch (f.fieldId) {
            case kBorn: born_ = day; break;
            case kMemberFrom: memberFrom_ = day; break;
            case kMemberTo: memberTo_ = day; break;
            case kDepartment: department_ = cut(f.value, 10); break;
            case kMemberType: memberType_ = cut(f.value, 1); break;
            case kMemberNo2: memberNo2_ = cut(f.value, 20); break;
            default: break;
        }
    }
}

void ObjectForm::takeMembers() {
    for (rvlookup::FreeField& f : members_) {
        switch (f.fieldId) {
            case kBorn: f.value = std::to_string(born_); break;
            case kMemberFrom: f.value = std::to_string(memberFrom_); break;
            case kMemberTo: f.value = std::to_string(memberTo_); break;
            case kDepartment: f.value = department_; break;
            case kMemberType: f.value = memberType_; break;
            case kMemberNo2: f.value = memberNo2_; break;
            default: break;
        }
    }
}

void ObjectForm::opened(FormWindow&) {
    fillCountries();
    showCountry();
    fw_->window().display();
}

// Every country by its description, the code as the row's value.
void ObjectForm::fillCountries() {
    std::vector<DropRow> rows;
    rv::storage::Table& t = LAND.table();
    t.clearRecord();
    t.set(LAND_Fields::LandbeskrKey);
    while (t.next() == 0) {
        const rv::String<35> shown = LAN.LANDBESKR;
        rows.push_back({{shown.clip()}, LAN.LANDKODE.clip()});
    }
    country_->fill(rows, [](const DropRow& r) { return r; });
}

// The object's country, else the first of the list (the code stays as it is until one is chosen).
void ObjectForm::showCountry() {
    countryChosen_.clear();
    countryName_.clear();
    const std::string code = OBJ.LAN_KODE.clip();
    for (const DropRow& r : country_->rows())
        if (r.value == code) {
            countryChosen_ = r.value;
            countryName_ = r.columns.front();
            return;
        }
    if (country_->rows().empty()) return;
    countryChosen_ = country_->rows().front().value;
    countryName_ = country_->rows().front().columns.front();
}

void ObjectForm::showConflict() {
    conflictBy_.clear();
    if (OBJ.KONFLIKT_AV != 0) {
        Tansatt.table().clearRecord();
        TAN.ANSATTNR = OBJ.KONFLIKT_AV;
        if (Tansatt.table().get(ANSKART_Fields::ANSATT_KEY) == 0) {
            const rv::String<30> name = TAN.ANSATTNAVN;
            conflictBy_ = name.clip();
        }
    }
    conflictGroup_->hide(OBJ.KONFLIKT_AV == 0);
}

void ObjectForm::event(FormWindow&, const Event& e) {
    // A tab shown for the first time reads its list.
    if (e.is(EventKind::NewSelection) && e.control() && e.control()->kind() == ControlKind::Sheet) {
        fw_->refresh();
        return;
    }
    if (e.is(EventKind::Timer)) {
        fetched();
        return;
    }
    if (!e.is(EventKind::Accepted) || !e.control()) return;
    const Control* c = e.control();
    if (c == country_) {
        // Only a choice sets the code: OK's round over the fields leaves a code that no country
        // has (or a blank one) as it is, though the list shows its first country.
        if (!countryChosen_.empty() && !e.fromAcceptAll()) OBJ.LAN_KODE = countryChosen_;
        showCountry();
        fw_->window().display();
    } else if (c == sort_) {
        OBJ.SORT = OBJ.SORT.upper();
        fw_->window().display();
    } else if (c == fetch_) {
        startFetch();
    } else if (mail_ && c == mail_) {
        mailLinked();
    } else if (chooseCategories_ && c == chooseCategories_) {
        changeCategories();
    } else if (directionOption_ && c == directionOption_) {
        documents_->requery();
    } else if (showDocument_ && c == showDocument_) {
        openDocument();
    } else if (c == web_) {
        openWeb();
    } else if (auto d = std::find_if(dates_.begin(), dates_.end(), [&](const Dated& x) { return x.button == c; }); d != dates_.end()) {
        pickDate(*d);
    } else if (c == conflict_) {
        searchConflicts();
    }
}

// The date picker from the field's date (today when it has none); the date it returns goes into
// the field, which then has the focus.
void ObjectForm::pickDate(const Dated& d) {
    GLO.RetVal = *d.date;
    if (!rvint::callByName("CALENDAR")) return;
    *d.date = GLO.RetVal;
    fw_->window().display();
    fw_->focus(*d.field);
}

// The document's file with the program that opens it; an opening is logged for the user.
void ObjectForm::openDocument() {
    if (!documents_->current()) return;
    GLO.RetVal = rvint::RV_OPENFILE(DOK.FILNAVN.clip());
    if (GLO.RetVal == 1) rvint::callByName("SET_DOKOPEN");
    afterCall();
}

// A mail to the selected link's object, through the office's mail programs.
void ObjectForm::mailLinked() {
    if (!links_->current()) return;
    if (OBJ2.EPOST.blank()) {
        message("E-post adresse er ikke angitt. ", "MELDING", Icon::Information);
        return;
    }
    rvhandover::NewMail m;
    m.recipient = rv::Dec(OBK.OBJ_ID);
    m.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
    rvhandover::startNewMail(m);
    afterCall();
}

void ObjectForm::changeCategories() {
    GLO.TMP_ID = OBJ.ID;
    rvint::callByName("LEGGTIL_OBAKOBL");
    afterCall();
    categories_->restart();
}

// The outside register's selection, in the transfer program, which hands the pick back in a
// file of the user's own temporary folder; the form looks for it every half second.
void ObjectForm::startFetch() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // The file is made here, under a name nobody can guess, before the program is started: the
    // transfer program writes only such a file, and nobody can plant one for the form to read.
    const std::string folder = rv::joinPath(GLO.UserTmpDir.clip(), "TMP");
    (void)rv::makeFolder(folder, rv::kPrivateFolderMode);
    handBack_.clear();
    std::random_device random;
    for (int attempt = 0; attempt < 5 && handBack_.empty(); ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "%08x%08x.DBO", random(), random());
        const std::string path = rv::joinPath(folder, name);
        // direct write: the hand-back file is the user's temporary file, read by the transfer program
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, rv::kPrivateFileMode);
        if (fd >= 0) {
            ::close(fd);
            handBack_ = path;
        }
    }
    if (handBack_.empty()) {
        message(" Kan ikke starte overføringsprogrammet RVTM.", "MELDING", Icon::Exclamation);
        return;
    }
    fw_->window().setTimer(50);
    rvhandover::handOverStart("Rvtm", {static_cast<long>(GLO.LogAns), GLO.ReadOnly == 1, 0});
    const rv::RunResult started = rvint::runSystemProgram(
        "rvtm", {"user=" + std::to_string(static_cast<long>(GLO.LogAns)), "action=BrowseDBOBJWin", "DBO_File=" + handBack_});
    if (started.error != 0) {
        // Nothing will come: the waiting stops (a missing program has been told).
        if (started.error != 2) message(" Kan ikke starte overføringsprogrammet RVTM.", "MELDING", Icon::Exclamation);
        handBack_.clear();
        fw_->window().setTimer(0);
    }
}

// The hand-back file once the transfer program has finished it: only a regular file of this
// user, never one reached through a symbolic link.
void ObjectForm::fetched() {
    if (handBack_.empty() || fw_->request() != 1 || GLO.Use_DBO != 1) return;
    struct stat st;
    if (::lstat(handBack_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    auto key = [&](const char* name) { return rv::getIni("DBO", name, "", handBack_); };
    auto clipped = [](const std::string& v) { return v.substr(0, v.find_last_not_of(' ') + 1); };
    auto cutTo = [&](const std::string& v, size_t width) { return clipped(v.substr(0, width)); };
    if (clipped(key("Finished")) != "1") return;
    auto number = [&](const char* name) -> long {
        const std::string v = clipped(key(name));
        if (v.empty() || v.find_first_not_of("-0123456789") != std::string::npos) return 0;
        return std::strtol(v.c_str(), nullptr, 10);
    };
    OBJ.NAVN = key("Navn");
    OBJ.SORT = key("Sort");
    OBJ.ADR1 = key("Adr1");
    OBJ.ADR2 = key("Adr2");
    OBJ.ADR3 = key("Adr3");
    OBJ.POSTNR = key("Postnr");
    OBJ.POSTSTED = key("Poststed");
    OBJ.LAN_KODE = key("LAN_Kode");
    OBJ.ATT = key("Att");
    OBJ.TLF = key("Tlf");
    OBJ.FAX = key("Fax");
    OBJ.MOBTLF = key("Mobtlf");
    OBJ.EPOST = key("Epost");
    OBJ.ORGNR = key("OrgNr");
    OBJ.PERSNR = key("PersNr");
    born_ = static_cast<int32_t>(number("FDato"));
    OBJ.KONTONR = key("KontoNr");
    OBJ.URL = key("URL");
    OBJ.PERSON = key("Person");
    OBJ.REF1 = key("Ref1");
    OBJ.REF2 = key("Ref2");
    department_ = cutTo(key("Avd"), 10);
    memberFrom_ = static_cast<int32_t>(number("MFDato"));
    memberTo_ = static_cast<int32_t>(number("MTDato"));
    memberType_ = cutTo(key("MType"), 1);
    memberNo2_ = cutTo(key("MNr2"), 20);
    OBJ.NR = number("Nr");
    ::unlink(handBack_.c_str());  // direct write: the user's temporary hand-back file, read
    handBack_.clear();
    fw_->window().setTimer(0);
    placeOf_ = OBJ.POSTNR.clip();
    showCountry();
    fw_->window().display();
}

void ObjectForm::openWeb() {
    if (OBJ.URL.blank()) {
        message(" Web-adresse ikke angitt", "MELDING", Icon::Information);
        return;
    }
    GLO.RetVal = rvint::OPEN_URL(OBJ.URL.clip());
}

// The values on screen, saved or not; a search that ran to its end stamps the object, and the stamp
// is kept only when the form is saved.
void ObjectForm::searchConflicts() {
    if (rvhandover::searchConflicts("OB")) {
        rvhandover::stampConflictCheck("OB");
        showConflict();
    }
    afterCall();
}

// The name and the sort name are required: a blank one takes the focus, nothing told.
std::string ObjectForm::okChecks() {
    OBJ.SORT = OBJ.SORT.upper();
    if (OBJ.NAVN.blank()) return "OBJ:NAVN";
    if (OBJ.SORT.blank()) return "OBJ:SORT";
    return {};
}

// A change asks, by the firm's setting, whether it goes on to the object's occurrences ("M" asks
// also when nothing changed); the answer holds even when the write then fails.
std::string ObjectForm::check() {
    if (fw_->request() != 2) return {};
    const std::string rule = GLOP.F.OBJ_OPPDAT.clip();
    bool carry = rule == "A";
    if (rule == "M")
        carry = message(" Skal andre forekomster av objektet oppdateres?", "MELDING", Icon::Question, button::Yes | button::No,
                        button::Yes) == button::Yes;
    carry_ = carry;
    if (carry_) GLO.TMP_ID = OBJ.ID;
    return {};
}

void ObjectForm::leaving() {
    if (carry_) rvint::callByName("OBJ_OPPDATSRC");
}

// ---- where the object occurs -------------------------------------------------------------------

struct Occurrence {
    std::string role, customer, assignment, owner, text;
    rv::Dec number;  // the assignment's
};

// Walks the records of `t` in the key from the value `set` gives on, while `same` holds, of those
// `openable` keeps (the user's access, read by the database with the walk).
template <class Set, class Same, class Body>
void walk(const rv::storage::TableRef& ref, const char* key, rvint::Condition openable, Set set, Same same, Body body) {
    rv::storage::Table& t = ref.table();
    const rvint::WalkOnly only(t, std::move(openable));
    if (!only.ok()) return;
    t.clearRecord();
    set();
    t.setFrom(t.def().keyIndex(key));
    while (t.next() == 0 && same()) body();
}

// The field's number in the table's layout.
int fieldOf(const rv::storage::TableRef& ref, const char* name) { return ref.def().fieldIndex(name); }

std::string cut(std::string_view text, size_t width) {
    std::string s(text.substr(0, width));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// A customer's name and responsible employee; blank when it cannot be read.
std::string customerName(long number, long* responsible = nullptr) {
    if (number == 0) return {};
    Kun_oppslag.table().clearRecord();
    KUN1.KUNDENUMMER = number;
    if (Kun_oppslag.table().get(Kun_oppslag.def().keyIndex("KUN1:KUNDENR_KEY")) != 0) return {};
    if (responsible) *responsible = KUN1.KUNANSVAR;
    return KUN1.KUNDENAVN.clip();
}

// An assignment's text and customer (Oppdrag_Vis); false when it cannot be read.
bool readAssignment(const rv::Dec& number) {
    if (number.isZero()) return false;
    Oppdrag_Vis.table().clearRecord();
    OPP1.OPPDRAGNR = number;
    return Oppdrag_Vis.table().get(Oppdrag_Vis.def().keyIndex("OPP1:OPPDRAG_KEY")) == 0;
}

// A row of an assignment (and its customer): its texts, blank where one cannot be read.
void withAssignment(Occurrence& o, const rv::Dec& number, long customer) {
    o.customer = customerName(customer);
    if (readAssignment(number)) {
        o.assignment = OPP1.OPPDRAGTXT.clip();
        o.number = number;
    }
}

// A list of the object's records inside the form: `key` limited to `rangeField` = the object's id,
// read once its tab is shown; `readOnly` lists have no buttons and no pop-up menu.
BrowseDecl objectList(rv::storage::TableRef table, const char* name, int rows, const char* key, const char* rangeField,
                      bool readOnly) {
    BrowseDecl b(table);
    b.name = name;
    b.rows = rows;
    b.noSelect = true;
    b.readWhenShown = true;
    BrowseTab t("", key, Locator::None, Stops::Fixed);
    t.rangeField = rangeField;
    t.rangeValue = [] { return rv::Dec(OBJ.ID).toString(); };
    b.tabs = {t};
    if (readOnly) {
        b.insert = b.change = b.remove = false;
        b.popupText = [](bool, bool) { return std::string(); };
    }
    return b;
}

}  // namespace

std::vector<std::vector<std::string>> objectOccurrences(const rv::Dec& id) {
    rvint::TableUse use{ANSKART, MOTPART, Objkobl, Rolle, Kontakt, KUNKART, TILKUNDE, Kun_oppslag, Oppdrag_Vis, Objekt_relatert};
    std::vector<Occurrence> rows;
    // A row of an assignment, else of a customer, closed to the user by its access list is not read.
    auto either = [](const rv::storage::TableRef& t, const char* assignment, const char* customer) {
        return rvint::assignmentOrCustomerOpenableByUser(t.table(), fieldOf(t, assignment), fieldOf(t, customer));
    };
    walk(ANSKART, "ANS:OBJ_IDKey", {}, [&] { ANS.OBJ_ID = id; }, [&] { return rv::Dec(ANS.OBJ_ID) == id; },
         [&] { rows.push_back({"Ansatt", "", "", "", cut(GLOP.F.FIRMA.clip(), 30), {}}); });
    walk(MOTPART, "MOT:OBJ_ID_MOKey", either(MOTPART, "OPPDRAG", "KUNDE"), [&] { MOT.OBJ_ID_MO = id; }, [&] { return rv::Dec(MOT.OBJ_ID_MO) == id; }, [&] {
        const rv::Dec assignment(MOT.OPPDRAG);
        const long customer = MOT.KUNDE;
        Occurrence o{"Motpart", "", "", "", "", {}};
        withAssignment(o, assignment, customer);
        rows.push_back(std::move(o));
    });
    walk(MOTPART, "MOT:OBJ_ID_MAKey", either(MOTPART, "OPPDRAG", "KUNDE"), [&] { MOT.OBJ_ID_MA = id; }, [&] { return rv::Dec(MOT.OBJ_ID_MA) == id; }, [&] {
        const rv::Dec assignment(MOT.OPPDRAG);
        const long customer = MOT.KUNDE;
        Occurrence o{"Motparts advokat", "", "", "", cut(MOT.NAVN.clip(), 30), {}};
        withAssignment(o, assignment, customer);
        rows.push_back(std::move(o));
    });
    walk(Objkobl, "OBK:OBJ_IDKey", either(Objkobl, "OPP_NR", "KUN_NR"), [&] { OBK.OBJ_ID = id; }, [&] { return rv::Dec(OBK.OBJ_ID) == id; }, [&] {
        Occurrence o{"", "", "", "", OBK.TEKST.clip(), {}};
        Rolle.table().clearRecord();
        ROL.ID = OBK.ROL_ID;
        if (Rolle.table().get(Rolle.def().keyIndex("ROL:IDKey")) == 0) o.role = ROL.NAVN.clip();
        const long customer = OBK.KUN_NR;
        const rv::Dec assignment(OBK.OPP_NR);
        o.customer = customerName(customer);
        if (readAssignment(assignment)) {
            o.assignment = OPP1.OPPDRAGTXT.clip();
            o.number = assignment;
        }
        if (!rv::Dec(OBK.OBJ1_ID).isZero()) {
            Objekt_relatert.table().clearRecord();
            OBJ1.ID = OBK.OBJ1_ID;
            if (Objekt_relatert.table().get(Objekt_relatert.def().keyIndex("OBJ1:IDKey")) == 0) o.owner = OBJ1.NAVN.clip();
        }
        rows.push_back(std::move(o));
    });
    walk(Kontakt, "KON:OBJ_IDKey",
         rvint::openableByUser(rvint::AccessOwner::Customer, Kontakt.table(), fieldOf(Kontakt, "KUNDENUMMER")), [&] { KON.OBJ_ID = id; }, [&] { return rv::Dec(KON.OBJ_ID) == id; }, [&] {
        const long customer = KON.KUNDENUMMER;
        rows.push_back({"Kontaktperson", customerName(customer), "", "", "", {}});
    });
    KUNKART.table().clearRecord();
    KUN.OBJ_ID = id;
    if (KUNKART.table().get(KUNKART_Fields::OBJ_IDKey) == 0 && rv::Dec(KUN.OBJ_ID) == id) {
        const long own = KUN.KUNDENUMMER;
        walk(TILKUNDE, "TIL:Key_Kunde",
             rvint::openableByUser(rvint::AccessOwner::Assignment, TILKUNDE.table(), fieldOf(TILKUNDE, "OPPDRAGNR")), [&] { TIL.KUNDENUMMER = own; }, [&] { return TIL.KUNDENUMMER == own; }, [&] {
            const rv::Dec assignment(TIL.OPPDRAGNR);
            if (!readAssignment(assignment) || OPP1.OPPDRAGTXT.blank()) return;
            const long customer = OPP1.OPPDRKND;
            Occurrence o{"Part", "", OPP1.OPPDRAGTXT.clip(), "", "", assignment};
            o.customer = customerName(customer);
            rows.push_back(std::move(o));
        });
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Occurrence& a, const Occurrence& b) { return rv::collateUtf8(a.role, b.role, false) < 0; });
    std::vector<std::vector<std::string>> out;
    for (const Occurrence& o : rows)
        out.push_back({o.role, o.customer, o.assignment, o.owner, o.text, o.number.isZero() ? "" : o.number.toString()});
    return out;
}

std::string journalLinkText() {
    return rvlookup::journalContext({rv::Dec(JOU.OBJ_ID), JOU.KUNDENR, rv::Dec(JOU.OPPDRAGNR), rv::Dec(JOU.DOKNR)});
}

const BrowseDecl& objectJournal() {
    static const BrowseDecl d = [] {
        BrowseDecl b = objectList(Journal, "UPDOBJEKT journal", 6, "JOU:JOU_OBJ_Key", "JOU:OBJ_ID", true);
        b.insert = true;  // a new entry through the journal's own form, by its button alone
        b.insertDeleteKeys = false;
        // A private entry is its writer's alone.
        b.where = "(\"PRIVAT\" <> '1' OR \"REGAV\" = ?)";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{static_cast<int64_t>(GLO.LogAns)}; };
        b.joins = {{Tansatt, "TAN:ANSATT_KEY", {{0, "JOU:REGAV"}}}, {JouKat, "JKA:JKA_ID_Key", {{0, "JOU:JKA_ID"}}}};
        b.columns = {{"JOU:PRIVAT", "", "@s1", 8},
                     {"JOU:DATO", "Dato", "@d6.B", 40},
                     {"JOU:TID", "Tid", "@t1", 24},
                     {"JOU:EMNE", "Tekst", "@s50", 140},
                     {"JKA:NAVN", "Kategori", "@s40", 80},
                     {"TAN:ANSATTNAVN", "Registrert av", "@s40", 80}};
        b.icons = {"~Privat.ico"};
        b.rowStyle = [](ListRow& row) { row.icon = JOU.PRIVAT.clip() == "1" ? 1 : 0; };
        b.form = [] {
            GLO.TMP_ID = OBJ.ID;
            if (rvlookup::newJournalEntry("", "", "").isZero()) GlobalResponse = 2;
        };
        return b;
    }();
    return d;
}

const BrowseDecl& objectDocuments() {
    static const BrowseDecl d = [] {
        // Sent to the object, or received from it: both newest first.
        BrowseDecl b = objectList(DOKFIL, "UPDOBJEKT documents", 6, "DOK:M_OBJ_IDKey", "DOK:M_OBJ_ID", true);
        b.tabs.push_back(objectList(DOKFIL, "", 6, "DOK:A_OBJ_IDKey", "DOK:A_OBJ_ID", true).tabs.front());
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "DOK:ANSATT"}}},
                   {Kategori, "KAT:Key_nr", {{0, "DOK:KATEGORI"}}},
                   {OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "DOK:OPPDRAG"}}},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "DOK:KUNDE"}}}};
        b.columns = {{"DOK:DOK_TYPE", "", "@s2", 10},
                     {"DOK:DOKUMENT_KODE", "", "@s1", 8},
                     {"DOK:DATO", "Dato", "@d6.B", 40},
                     {"DOK:BESKRIVELSE", "Beskrivelse", "@s100", 140},
                     {"DOK:KATEGORI", "Arkiv", "@s3", 20},
                     {"KAT:BESKRIVELSE", "", "@s30", 60},
                     {"ANS:ANSKORTNVN", "Ansv.dok.", "@s15", 50},
                     {"KUN:KUNDESORT", "Kunde", "@s10", 44},
                     {"OPP:OPPDRAGTXT", "Oppdrag", "@s30", 100},
                     {"DOK:FILNAVN", "Filnavn", "@s150", 160}};
        // A mail is marked by its icon.
        b.icons = {"~mailsml.ico"};
        b.rowStyle = [](ListRow& row) { row.icon = DOK.DOK_TYPE.clip() == "M" ? 1 : 0; };
        return b;
    }();
    return d;
}

const BrowseDecl& objectLinks() {
    static const BrowseDecl d = [] {
        BrowseDecl b = objectList(Objkobl, "UPDOBJEKT links", 6, "OBK:OBJ1_IDKey", "OBK:OBJ1_ID", false);
        b.joins = {{Objekt_Vis, "OBJ2:IDKey", {{0, "OBK:OBJ_ID"}}}, {Rolle, "ROL:IDKey", {{0, "OBK:ROL_ID"}}}};
        b.columns = {{"OBJ2:NAVN", "Navn", "@s40", 120}, {"ROL:NAVN", "Rolle", "@s30", 80},  {"OBJ2:TLF", "Tlf", "@s20", 60},
                     {"OBJ2:MOBTLF", "Mobiltlf", "@s20", 60}, {"OBK:TEKST", "Tekst", "@s30", 80}, {"OBJ2:EPOST", "E-post", "@s40", 100}};
        // A link between two objects: of no customer and no assignment.
        b.primeNew = [] {
            OBK.OBJ1_ID = OBJ.ID;
            GLO.TMP_ID = OBJ.ID;
            rvframe::GLO_NyKunde = 0;
            rvframe::GLO_NyOppdrag = 0;
        };
        b.form = [] {
            if (!rvint::callByName("UPDOBJKOBL")) GlobalResponse = 2;
        };
        return b;
    }();
    return d;
}

const BrowseDecl& objectCategoryList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = objectList(Obakobl, "UPDOBJEKT categories", 5, "OBB:Vis_OBJKey", "OBB:OBJ_ID", true);
        b.joins = {{Objkat, "OBA:SortKey", {{0, "OBB:OBA_SORT"}}}};
        b.columns = {{"OBA:NAVN", "Kategorier", "@s40", 120}};
        return b;
    }();
    return d;
}

namespace {

FormUnique held(const char* field, const char* key, const char* text) {
    return {field, Objekt_Vis, key, "OBJ:ID", text, "OBJ2:NAVN"};
}

}  // namespace

const FormDecl& objectForm() {
    static const FormDecl d = [] {
        FormDecl f(Objekt, "UPDOBJEKT", "Nytt navn", "Endre navn");
        // Looked for among all other objects, in any letter case, inside the save's transaction.
        f.unique = {held("OBJ:NR", "OBJ2:NrKey", " Nr finnes fra før på| "),
                    held("OBJ:ORGNR", "OBJ2:OrgNrKey", " Organisasjonsnr finnes fra før på| "),
                    held("OBJ:PERSNR", "OBJ2:PersNrKey", " Personnr finnes fra før på| "),
                    held("OBJ:REF1", "OBJ2:Ref1Key", " Ekstern ref.1 finnes fra før på| "),
                    held("OBJ:REF2", "OBJ2:Ref2Key", " Ekstern ref.2 finnes fra før på| ")};
        f.uniqueInTransaction = true;
        f.freshId = {"OBJ:ID", "OBJ:IDKey", {}};
        f.lookups = {{"OBJ:POSTNR", POSTSTED, "POS:Key_Postnr", "POS:NUMMER", [] { rvint::selectByName("TPLPOSTSTED"); }, {}}};
        f.lookupsWhenLeft = true;
        f.ditto = DittoScope::Thread;
        f.alsoOpens = {ANSKART, KUNKART, LAND, Tansatt, Objfld1, Objfld10, Objfld20, Objfld40, ObjfldN};
        f.saveTransaction.tables = {Objfld1, Objfld10, Objfld20, Objfld40, ObjfldN};
        return f;
    }();
    return d;
}

void UPDOBJEKT() {
    ObjectForm form;
    FormDecl f = objectForm();
    f.prime = [] {
        Objekt.table().clearRecord();
        POSTSTED.table().clearRecord();
    };
    f.started = [&](int request) {
        if (request == 1) {
            const std::string country = rvlookup::keyValue(rvlookup::syskey::Default_OBJ_Landkode);
            if (!country.empty()) OBJ.LAN_KODE = country.substr(0, 3);
        }
        if (request != 3) form.loadMembers();
        return true;
    };
    f.lookups.front().after = [&](FormWindow&, bool fromButton) { form.placeFound(fromButton); };
    f.declare = [&](FormWindow& fw) { form.declare(fw); };
    f.opened = [&](FormWindow& fw) { form.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { form.event(fw, e); };
    f.okChecks = [&] { return form.okChecks(); };
    f.check = [&] { return form.check(); };
    f.saveTransaction.alsoWrites = [&] { return form.writeMembers(); };
    f.alsoChanged = [&] { return form.membersChanged(); };
    f.leaving = [&](int, bool) { form.leaving(); };
    runForm(f);
}

}  // namespace rvobjects
