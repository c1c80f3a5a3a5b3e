#include "core/lookups/settings_windows.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::Field;
using rv::ui::Icon;

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A window over settings rows: the rows read when it is made, an entry per slice it edits, the
// checks of OK in their order and the save of every row together.
class RowsWindow {
public:
    RowsWindow(std::string title, std::vector<SettingsRow*> rows) : w(std::move(title)), rows_(std::move(rows)) {
        for (size_t i = 0; i < rows_.size(); ++i) exists_.push_back(rows_[i]->read());
    }

    bool exists(size_t row) const { return exists_[row]; }
    // The variable that holds a slice's value while the window is open (read from the row).
    std::string& value(size_t row, const char* slice) {
        auto [it, made] = values_.try_emplace({row, slice});
        if (made) it->second = rows_[row]->text(slice);
        return it->second;
    }
    Field& field(Container& c, std::string label, size_t row, const char* slice, std::string picture) {
        return c.field(std::move(label), value(row, slice), std::move(picture));
    }
    // A masked entry after its prompt.
    Field& password(Container& c, std::string label, size_t row, const char* slice, std::string picture) {
        c.prompt(std::move(label));
        return c.password(value(row, slice), std::move(picture));
    }

    // A blank value stops OK with the text, the focus on `where`; a warning only tells it. A check
    // with a condition applies only while the condition holds.
    void require(size_t row, const char* slice, Control& where, std::string text, std::function<bool()> when = {}) {
        checks_.push_back({&value(row, slice), &where, std::move(text), false, std::move(when)});
    }
    void warn(size_t row, const char* slice, Control& where, std::string text) {
        checks_.push_back({&value(row, slice), &where, std::move(text), true, {}});
    }

    // Runs the window: OK checks, then `beforeSave` adjusts the values, and every row is saved in
    // one transaction; a failed save is told and the window stays open. Avbryt saves nothing.
    void run(rv::ui::Button& ok, rv::ui::Button& cancel, const std::function<void()>& beforeSave,
             const std::function<void(const Event&)>& rules = {}) {
        for (const Event& e : w.events()) {
            if (e.accepted(cancel)) break;
            if (e.accepted(ok)) {
                if (checked() && saved(beforeSave)) break;
                continue;
            }
            if (rules) rules(e);
        }
    }

    rv::ui::Window w;

private:
    struct Check {
        std::string* value;
        Control* where;
        std::string text;
        bool warning;
        std::function<bool()> when;
    };
    bool checked() {
        for (const Check& c : checks_) {
            if ((c.when && !c.when()) || !blank(*c.value)) continue;
            if (c.warning) {
                rv::ui::message(c.text, "ADVARSEL", Icon::Exclamation);
                continue;
            }
            rv::ui::message(c.text, "MELDING", Icon::Information);
            w.select(*c.where);
            return false;
        }
        return true;
    }
    bool saved(const std::function<void()>& beforeSave) {
        if (beforeSave) beforeSave();
        for (const auto& [at, v] : values_) rows_[at.first]->set(at.second, v);
        if (rows_.size() == 1 ? rows_[0]->save() == 0
                              : rows_.size() == 2 && saveTogether({rows_[0], rows_[1]}) == 0)
            return true;
        rvint::STANDARDWARNING(15, "CCTTG");
        return false;
    }

    std::vector<SettingsRow*> rows_;
    std::vector<bool> exists_;
    std::map<std::pair<size_t, std::string>, std::string> values_;
    std::vector<Check> checks_;
};

// Hides a field together with its prompt.
void hideField(Control& c, bool on) {
    c.hide(on);
    if (auto* f = dynamic_cast<Field*>(&c); f && f->label()) f->label()->hide(on);
}

}  // namespace

// ---- the outside SQL connections ---------------------------------------------------------------

void CCT_SQLWIN() {
    rvint::TableUse use{CCTTG};
    if (!use.ok()) return;
    SettingsRow exp(rowkind::DS_EXP, kSystemWide), imp(rowkind::DS_IMP, kSystemWide);
    RowsWindow rw("Eksterne tilkoblinger SQL Server", {&exp, &imp});
    Container& columns = rw.w.group("").sideBySide();
    const char* headings[] = {"Eksport", "Import"};
    const char* presets[] = {"revexp", "revimp"};
    for (size_t row = 0; row < 2; ++row) {
        if (!rw.exists(row)) rw.value(row, "table") = presets[row];
        Container& column = columns.group(headings[row]);
        Container& link = column.group("Tilkobling");
        Field& server = rw.field(link, "Server:", row, "server", "@s100");
        Field& database = rw.field(link, "Database:", row, "database", "@s100");
        Field& table = rw.field(link, "Tabell:", row, "table", "@s40");
        Container& user = column.group("Bruker");
        Field& name = rw.field(user, "Navn:", row, "user", "@s100");
        // The password is sealed whole by the codec, so the entry takes what the codec keeps.
        Field& password = rw.password(user, "Passord:", row, "password", "@s80");
        rw.require(row, "server", server, " Server må angis.");
        rw.require(row, "database", database, " Database må angis.");
        rw.require(row, "table", table, " Tabell må angis.");
        rw.warn(row, "user", name, " Navn er ikke angitt.");
        rw.warn(row, "password", password, " Passord er ikke angitt.");
    }
    auto& ok = rw.w.button("OK").isDefault();
    auto& cancel = rw.w.button("Avbryt");
    rw.run(ok, cancel, {});
}

// ---- the SMS gateway -----------------------------------------------------------------------------

void CCT_SMSWIN() {
    rvint::TableUse use{CCTTG};
    if (!use.ok()) return;
    SettingsRow sms(rowkind::SMS, kSystemWide);
    RowsWindow rw("Innstillinger SMS", {&sms});
    std::string& provider = rw.value(0, "provider");
    std::string& https = rw.value(0, "https");
    if (!rw.exists(0)) {
        provider = "1";
        https = "1";  // a new account goes over HTTPS: the password is never sent in the clear
    }
    Container& user = rw.w.group("Bruker");
    Field& name = rw.field(user, "Navn:", 0, "user", "@s80");
    Field& password = rw.password(user, "Passord:", 0, "password", "@s80");
    rw.field(user, "Sender:", 0, "sender", "@s60").setSize(44, 0);
    rw.field(user, "Konto:", 0, "account", "@s15");
    user.check("Bruk HTTPS", https).values("1", "0");
    rw.require(0, "user", name, " Navn må angis.");
    rw.require(0, "password", password, " Passord må angis.");
    auto& ok = rw.w.button("OK").isDefault();
    auto& cancel = rw.w.button("Avbryt");
    rw.run(ok, cancel, [&] {
        if (https != "1") https = "0";
        if (numberOf(provider) != 1) return;  // another provider keeps the address it has
        const bool secure = https == "1";
        const std::string host = keyValue(secure ? syskey::SMS_SecureHost : syskey::SMS_PlainHost);
        rw.value(0, "url") = blank(host) ? std::string() : (secure ? "https://" : "http://") + host + "/http4sms/send.asp";
    });
}

// ---- the factoring export -------------------------------------------------------------------------

namespace {

struct FactoringWindow {
    RowsWindow& rw;
    std::string& company;
    Control *client = nullptr, *folder = nullptr, *pick = nullptr, *invoice = nullptr, *customer = nullptr,
            *information = nullptr;

    // The controls of the chosen company; the file names it takes.
    void arrange() {
        for (Control* c : {client, folder, pick, invoice, customer, information}) hideField(*c, true);
        std::string& invoiceFile = rw.value(0, "invoiceFile");
        std::string& customerFile = rw.value(0, "customerFile");
        if (company == "FP") {
            for (Control* c : {folder, pick, invoice}) hideField(*c, false);
            customerFile.clear();
            if (blank(invoiceFile) || invoiceFile == "SGFaktura.xml") invoiceFile = "FPFaktura.txt";
        } else if (company == "SG") {
            for (Control* c : {client, folder, pick, invoice, customer, information}) hideField(*c, false);
            if (blank(invoiceFile) || invoiceFile == "FPFaktura.txt") invoiceFile = "SGFaktura.xml";
            if (blank(customerFile)) customerFile = "SGKunde.xml";
        }
        rw.w.display();
    }
};

}  // namespace

void CCT_FACTORINGWIN() {
    rvint::TableUse use{CCTTG};
    if (!use.ok()) return;
    SettingsRow row(rowkind::Factoring, kSystemWide);
    RowsWindow rw("Innstillinger Eksport Factoring", {&row});
    FactoringWindow f{rw, rw.value(0, "company")};
    Container& top = rw.w;
    top.prompt("Factoringselskap:");
    auto& companies = top.dropList(f.company);
    companies.row({"FakturaPartner"}, "FP").row({"SG Factoring"}, "SG");
    f.client = &rw.field(top, "Klientnr:", 0, "client", "@s20").setSize(20, 0);
    Container& files = top.group("Eksportfiler");
    Field& folder = rw.field(files, "Mappe:", 0, "folder", "@s200");
    f.folder = &folder;
    f.pick = &files.button("...");
    Field& invoice = rw.field(files, "Filnavn faktura:", 0, "invoiceFile", "@s50");
    f.invoice = &invoice;
    const std::string term = rv::shownTerm(GLO.Bekunde);
    Field& customer = rw.field(files, "Filnavn " + term + ":", 0, "customerFile", "@s50");
    f.customer = &customer;
    Container& info = top.group("Fakturainformasjon");
    f.information = &info;
    rw.field(info, "Navn:", 0, "payee", "@s60").setSize(160, 0);
    rw.field(info, "Attention:", 0, "attention", "@s40");
    rw.field(info, "Adresse1:", 0, "address1", "@s40");
    rw.field(info, "Adresse 2:", 0, "address2", "@s10");
    rw.field(info, "Postnr./-sted:", 0, "postcode", "@s10");
    info.entry(rw.value(0, "place"), "@s35");
    rw.field(info, "Gironr.:", 0, "giro", "@s20").setSize(52, 0);

    auto sg = [&] { return f.company == "SG"; };
    rw.require(0, "company", companies, " Factoringselskap må angis.");
    rw.require(0, "folder", folder, " Mappe må angis.");
    rw.require(0, "invoiceFile", invoice, " Filnavn må angis.");
    rw.require(0, "client", *f.client, " Klientnr må angis.", sg);
    rw.require(0, "customerFile", customer, " Filnavn må angis.", sg);
    auto& ok = rw.w.button("OK").isDefault();
    auto& cancel = rw.w.button("Avbryt");
    f.arrange();
    std::string& folderValue = rw.value(0, "folder");
    rw.run(ok, cancel, [&] { folderValue = rvforms::withBackslash(folderValue); },
           [&](const Event& e) {
               if (e.accepted(companies)) f.arrange();
               else if (e.accepted(*f.pick)) {
                   if (auto chosen = rvforms::chooseFileOrFolder(folderValue, nullptr, true, "Velg mappe")) {
                       folderValue = *chosen;
                       rw.w.display();
                   }
               }
           });
}

}  // namespace rvlookup
