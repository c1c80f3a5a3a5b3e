// The users: the employee list with their login records, the per-user settings form (passwords,
// rights rows, the user's INI and read-only right) and the company selection.

#include <algorithm>
#include <string>

#include "admin/admin.h"
#include "core/frame/passwords.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/access/layer.h"
#include "data/forms/browse.h"
#include "data/forms/declarations.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvadmin {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Icon;
using rvlookup::SettingsRow;
namespace rowkind = rvlookup::rowkind;

namespace {

std::function<int(std::string_view)> userSaveFault;

int injected(std::string_view step) { return userSaveFault ? userSaveFault(step) : 0; }

// The form's own values: what the user's rights rows and INI keys hold, and the two passwords as typed.
struct UserValues {
    long employee = 0;
    rv::String<7> level1, level2;  // start empty: a stored password is never shown
    rv::Long company;
    rv::Byte readOnly, timeOwn, budTotal, truBalances, truSettlement;
    rv::String<1> budHours;  // "0" Ingen, "1" Egne, "2" Alle
    rv::Byte useOutlook, contactsAtOnce, getInbox, getOutMail;
    std::string failure;  // why the last save was rolled back

    void wipe() {
        for (rv::String<7>* p : {&level1, &level2}) {
            std::fill(p->data(), p->data() + 7, ' ');
            p->clear();
        }
    }
};
UserValues user;

bool flagOf(const rvlookup::IniKey& k, long employee) { return rvlookup::keyValueFor(k, employee, "") == "1"; }

// The three rights rows of the employee, created when missing (once: they are found again by key).
void loadRights() {
    SettingsRow time(rowkind::TIMERIGHT, user.employee), bud(rowkind::BUD, user.employee), tru(rowkind::TRURIGHT, user.employee);
    const bool hadTime = time.read(), hadBud = bud.read(), hadTru = tru.read();
    if (!hadTime || !hadBud || !hadTru) {
        std::vector<SettingsRow*> missing;
        for (auto [row, had] : {std::pair{&time, hadTime}, {&bud, hadBud}, {&tru, hadTru}})
            if (!had) missing.push_back(row);
        int rc = 0;
        for (SettingsRow* row : missing)
            if (rc == 0) rc = row->save();
        if (rc != 0) rvint::STANDARDWARNING(14, "CCTTG");
    }
    user.timeOwn = time.text("own") == "1" ? 1 : 0;
    user.budTotal = bud.text("total") == "1" ? 1 : 0;
    const std::string hours = bud.text("hours");
    user.budHours = hours.empty() ? "0" : hours;
    user.truBalances = tru.number("balances") == 1 ? 1 : 0;
    user.truSettlement = tru.number("settlement") == 1 ? 1 : 0;
}

void loadIniValues() {
    const long n = user.employee;
    user.useOutlook = flagOf(rvlookup::userkey::OUTLOOK_UseOutlook, n) ? 1 : 0;
    user.contactsAtOnce = flagOf(rvlookup::userkey::OUTLOOK_olGetContactsIMM, n) ? 1 : 0;
    user.getInbox = flagOf(rvlookup::userkey::OUTLOOK_olGetInbox, n) ? 1 : 0;
    user.getOutMail = flagOf(rvlookup::userkey::OUTLOOK_UseGetOutMailWin, n) ? 1 : 0;
    user.company = static_cast<int32_t>(rvlookup::numberOf(rvlookup::keyValueFor(rvlookup::userkey::License_CCN_ID, n, "0")));
    user.readOnly = flagOf(rvlookup::empkey::ReadOnly, n) ? 1 : 0;
}

// The INI keys of the save, staged as steps of its transaction (runtime/storage/exportunit.h): the
// per-user INI's keys and the employee's read-only right in the system INI change with the rows or
// not at all. 0, or the error of the pending files.
int stageIniValues(rv::storage::FileSteps& files) {
    const long n = user.employee;
    auto flag = [](rv::Byte b) { return b == 1 ? "1" : "0"; };
    auto put = [](const rvlookup::IniKey& k, std::string value) { return rv::IniEdit{rv::IniEdit::Put, k.section, k.name, std::move(value)}; };
    namespace uk = rvlookup::userkey;
    const rvlookup::IniKey& company = uk::License_CCN_ID;
    const std::vector<rv::IniEdit> own{
        put(uk::OUTLOOK_UseOutlook, flag(user.useOutlook)), put(uk::OUTLOOK_olGetContactsIMM, flag(user.contactsAtOnce)),
        put(uk::OUTLOOK_olGetInbox, flag(user.getInbox)), put(uk::OUTLOOK_UseGetOutMailWin, flag(user.getOutMail)),
        user.company != 0 ? put(company, std::to_string(user.company)) : rv::IniEdit{rv::IniEdit::DeleteKey, company.section, company.name, ""}};
    // A system key without a section of its own is kept in the employee's (as writeKeyFor keeps it).
    const rvlookup::IniKey& readOnly = rvlookup::empkey::ReadOnly;
    const std::vector<rv::IniEdit> system{{rv::IniEdit::Put, std::to_string(n), readOnly.name, flag(user.readOnly)}};
    int rc = injected("INI");
    if (rc == 0) rc = files.editIni(rvlookup::userIniPath(n), own);
    if (rc == 0) rc = files.editIni(rvlookup::iniPathOf(readOnly), system);
    return rc;
}

// Whether `typed` is the employee's stored password of `level` (its clear field while that holds
// one, else its hash). CCFPASS must be open; CFP is read.
bool isStored(int level, const rv::String<7>& typed) {
    const rv::String<7>& clear = level == 1 ? CCF.NIVA1 : CCF.NIVA2;
    if (!clear.blank()) return clear.clip() == typed.clip();
    rvframe::CFP.ANSATTNR = user.employee;
    if (rvframe::CCFPASS.get(rvframe::CFP.Ansatt) != 0) {
        rv::clearError();
        return false;
    }
    return rvframe::passwordMatches((level == 1 ? rvframe::CFP.HASH1 : rvframe::CFP.HASH2).clip(), typed.clip());
}

// A level 1 password equal to the level 2 one never reaches level 1 at the login.
std::string passwordCheck() {
    rvint::TableUse use{rvframe::CCFPASS};
    const bool typed1 = !user.level1.blank(), typed2 = !user.level2.blank();
    bool same = false;
    if (typed1 && typed2) same = user.level1.clip() == user.level2.clip();
    else if (typed1) same = isStored(2, user.level1);
    else if (typed2) same = isStored(1, user.level2);
    if (!same) return {};
    rv::ui::message(" Passordet for nivå 1 kan ikke være det samme som passordet for nivå 2.", "MELDING", Icon::Exclamation);
    return "level1";
}

// The writes of the save inside the login record's transaction: the rights rows, the hashes of the
// passwords (a clear one still stored is hashed too), the clear fields blanked. False, with
// user.failure set, rolls the whole save back.
bool writeInside() {
    auto failed = [](std::string what, int rc) {
        user.failure = what + " (feil " + std::to_string(rc) + ")";
        return false;
    };
    SettingsRow time(rowkind::TIMERIGHT, user.employee), bud(rowkind::BUD, user.employee), tru(rowkind::TRURIGHT, user.employee);
    time.read();
    bud.read();
    tru.read();
    time.set("own", user.timeOwn == 1 ? "1" : "");
    bud.set("total", user.budTotal == 1 ? "1" : "");
    bud.set("hours", user.budHours.clip());
    tru.set("balances", user.truBalances == 1 ? 1L : 0L);
    tru.set("settlement", user.truSettlement == 1 ? 1L : 0L);
    struct Step {
        const char* name;
        SettingsRow* row;
    } steps[] = {{"TIME", &time}, {"BUD", &bud}, {"TRU", &tru}};
    for (const Step& s : steps) {
        int rc = injected(s.name);
        if (rc == 0) rc = s.row->save();
        if (rc != 0) return failed(std::string("Rettigheter ") + s.name + " i CCTTG", rc);
    }
    for (int level : {1, 2}) {
        const rv::String<7>& typed = level == 1 ? user.level1 : user.level2;
        const rv::String<7>& clear = level == 1 ? CCF.NIVA1 : CCF.NIVA2;
        const std::string plain = !typed.blank() ? typed.clip() : clear.clip();
        if (plain.empty()) continue;
        int rc = injected("CCFPASS");
        if (rc == 0 && !rvframe::setPassword(user.employee, level, plain)) rc = rv::errorCode() != 0 ? rv::errorCode() : 1;
        if (rc != 0) return failed("Passord i CCFPASS", rc);
    }
    CCF.NIVA1.clear();  // a clear value there would be a valid login again
    CCF.NIVA2.clear();
    return true;
}

int saveUser() {
    const rv::String<7> clear1 = CCF.NIVA1, clear2 = CCF.NIVA2;
    user.failure.clear();
    int rc;
    rv::storage::FileSteps files;
    {
        rvint::TableUse use{rvframe::CCFPASS, CCTTG};
        if (!use.ok()) {
            rc = 1;  // told by the open
        } else if (const int joined = files.join(CCTTG.table()); joined != 0) {
            user.failure = "INI-innstillingene (feil " + std::to_string(joined) + ")";
            rc = rvint::kRefusedInside;
        } else {
            rc = rvint::updateRecord("CCFFG", 1, [&] {
                if (!writeInside()) return false;
                if (const int staged = stageIniValues(files); staged != 0) {
                    user.failure = "INI-innstillingene (feil " + std::to_string(staged) + ")";
                    return false;
                }
                return true;
            });
        }
    }
    if (rc != 0) {
        CCF.NIVA1 = clear1;  // the buffer as stored again: a retry converts them once more
        CCF.NIVA2 = clear2;
    }
    if (rc == rvint::kRefusedInside) {
        rv::ui::message(" Brukeren ble ikke lagret: " + user.failure + ".| Ingenting er endret.", "Feil ved oppdatering", Icon::Exclamation);
        return kAddTold;
    }
    if (rc == 0) {
        // A step not carried out now stays pending for the next start.
        if (files.finish() != 0) rv::ui::message(" " + files.failure(), "MELDING", Icon::Exclamation);
        user.wipe();
    }
    return rc;
}

void setUserTitle(FormWindow& fw) {
    ANSKART.clearRecord();
    ANS.ANSATTNR = CCF.ANSATTNR;
    const std::string name = ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0 ? ANS.ANSATTNAVN.clip() : std::string();
    rv::clearError();
    fw.window().setTitle("Systemopplysninger for " + std::to_string(CCF.ANSATTNR) + " " + name);
}

struct UserControls {
    rv::ui::Container* outlookTabs = nullptr;
    rv::ui::Control* useOutlook = nullptr;
    rv::ui::Control* chooseCompany = nullptr;
    rv::ui::Control* companyEntry = nullptr;
    rv::ui::Control* level1 = nullptr;
};
UserControls controls;

void declareUser(FormWindow& fw) {
    rv::ui::Window& w = fw.window();
    rv::ui::Sheet& sheet = w.sheet();
    rv::ui::Container& general = sheet.tab("&Generelt");
    rv::ui::Container& passwords = general.group("Passord");
    passwords.prompt("Nivå 1:");
    controls.level1 = &fw.own(passwords.password(user.level1, "@s7"));
    passwords.prompt("Nivå 2:");
    fw.own(passwords.password(user.level2, "@s7"));
    fw.own(general.check("Tilgang endre faste opplysninger", CCF.TILG_FASTE).setTip("Angir om bruker har tilgang til faste opplysn."));
    fw.own(general.check("Tilgang endre systemopplysninger", CCF.TILG_SYST).setTip("Angir om tilgang til syst.oppl"));
    fw.own(general.check("Kun oppslag", user.readOnly));
    rv::ui::Container& company = general.group("Firma");
    company.prompt("Firma:");
    controls.companyEntry = &fw.own(company.entry(user.company, "@n_4"));
    controls.chooseCompany = &company.button("...");
    if (values().companyFile.empty()) company.hide();

    rv::ui::Container& time = sheet.tab("&Time");
    fw.own(time.check("Kun registrere egne timer i Timeregistrering", user.timeOwn));
    rv::ui::Container& withdrawals = time.group("Timeuttak");
    fw.own(withdrawals.check("Tilgang åpningssaldo", user.truBalances));
    fw.own(withdrawals.check("Tilgang oppgjør", user.truSettlement));

    rv::ui::Container& budget = sheet.tab("&Budsjett");
    fw.own(budget.check("Tilgang til totalbudsjett", user.budTotal));
    rv::ui::Option& hours = budget.option("Tilgang disponible timer", user.budHours);
    hours.choice("Ingen", "0");
    hours.choice("Egne", "1");
    hours.choice("Alle", "2");
    fw.own(hours);

    rv::ui::Container& outlook = sheet.tab("&Outlook");
    controls.useOutlook = &fw.own(outlook.check("Bruk tilgjengelig Outlookfunksjonalitet i utvidede e-post funksjoner", user.useOutlook));
    rv::ui::Sheet& inner = outlook.sheet();
    controls.outlookTabs = &inner;
    rv::ui::Container& contacts = inner.tab("Kontakter");
    fw.own(contacts.check("Hent automatisk når arkfane med Kontakter velges", user.contactsAtOnce)
               .setTip("Henter kontakter automatisk ved behov,\nuten at man trykker Hent-knapp e.l."));
    rv::ui::Container& mail = inner.tab("E-post");
    mail.check("Hent inngående e-post", user.getInbox).hide();  // written back as read
    fw.own(mail.check("Bruk menyvalg \"Hent e-post fra Outlook\"", user.getOutMail));
    inner.hide(user.useOutlook != 1);
}

void userEvent(FormWindow& fw, const rv::ui::Event& e) {
    if (controls.useOutlook && e.accepted(*controls.useOutlook)) {
        controls.outlookTabs->hide(user.useOutlook != 1);
    } else if (controls.chooseCompany && e.accepted(*controls.chooseCompany)) {
        values().handOver = 0;
        rvint::selectByName("SelectCCN");
        fw.restoreRequest();
        if (values().handOver != 0) {
            user.company = static_cast<int32_t>(values().handOver);
            values().handOver = 0;
        }
        fw.refresh();
        fw.focus(*controls.companyEntry);
    }
}

const FormDecl& userForm() {
    static const FormDecl d = [] {
        FormDecl f(CCFFG, "UPDPass", "SYSTEMOPPLYSNINGER BRUKER", "SYSTEMOPPLYSNINGER BRUKER");
        f.viewTitle = "SYSTEMOPPLYSNINGER BRUKER";
        f.ditto = DittoScope::None;  // no copy of a login record is kept
        f.alsoOpens = {ANSKART, CCTTG};
        f.started = [](int request) {
            if (request == 1 || request == 3) {  // the form only changes
                rvint::STANDARDWARNING(19);
                return false;
            }
            user.employee = CCF.ANSATTNR;
            user.wipe();
            loadRights();
            loadIniValues();
            return true;
        };
        f.declare = declareUser;
        f.opened = setUserTitle;
        f.refreshed = setUserTitle;
        f.event = userEvent;
        f.alsoChanged = [] { return true; };  // the passwords, rights and settings are the form's own
        f.check = [] {
            const std::string focus = passwordCheck();
            if (!focus.empty() && controls.level1) controls.level1->window().select(*controls.level1);
            return focus;
        };
        f.update = saveUser;
        f.leaving = [](int, bool) { user.wipe(); };
        return f;
    }();
    return d;
}

const BrowseDecl& userList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(ANSKART, "TBLAnsatte", "Systemopplysninger pr. bruker");
        b.joins = {{CCFFG, "CCF:Ansatt", {{0, "ANS:ANSATTNR"}}, false}};
        b.tabs = {{"", "ANS:ANSATT_KEY", Locator::Incremental, Stops::Number}};
        b.columns = {{"ANS:ANSATTNR", "Nr", "@N_4.0", 20, Align::Right}, {"ANS:ANSATTNAVN", "Navn", "@s40", 160}};
        b.insert = false;  // the list adds and deletes no employee
        b.remove = false;
        b.form = [] {
            values().handOver = ANS.ANSATTNR;
            // Every employee opened here has a login record.
            rvaccess::FileManager& logins = *rvaccess::fileManager(CCFFG);
            logins.open();
            CCFFG.clearRecord();
            CCF.ANSATTNR = ANS.ANSATTNR;
            if (logins.fetch(CCFFG_Fields::Ansatt) != 0) {
                CCFFG.clearRecord();
                CCF.ANSATTNR = ANS.ANSATTNR;
                logins.insert();
            }
            logins.close();
            UPDPass();
        };
        return b;
    }();
    return d;
}

const BrowseDecl& companyPicker() {
    static const BrowseDecl d = [] {
        BrowseDecl b(CCNNG, "SelectCCN", "Velg firma");
        b.tabs = {{"", "CCN:CCN_CNameKey", Locator::Incremental}};
        b.columns = {{"CCN:ID", "ID", "@n_4", 20, Align::Right}, {"CCN:CNAME", "Firma", "@s40", 160}};
        b.selectOnly = true;
        b.chooseNeedsRow = true;
        b.afterChoice = [] { values().handOver = CCN.ID; };
        return b;
    }();
    return d;
}

}  // namespace

void setUserSaveFault(std::function<int(std::string_view step)> fault) { userSaveFault = std::move(fault); }

void TBLAnsatte() {
    GlobalRequest = 0;
    runBrowse(userList());
}

void UPDPass() {
    {
        rvaccess::FileManager& logins = *rvaccess::fileManager(CCFFG);
        logins.open();
        CCFFG.clearRecord();
        CCF.ANSATTNR = static_cast<int32_t>(values().handOver);
        logins.fetch(CCFFG_Fields::Ansatt);
        values().handOver = 0;
        rv::clearError();
        logins.close();
    }
    runForm(userForm());
}

void SelectCCN() { runBrowse(companyPicker()); }

// The declarations by name, resolved when the program registers them.
void registerUserDeclarations() {
    registerDeclaration("TBLAnsatte", userList);
    registerDeclaration("UPDPass", userForm);
    registerDeclaration("SelectCCN", companyPicker);
}

}  // namespace rvadmin
