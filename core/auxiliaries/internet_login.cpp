// "Internett": the login through which a customer reaches an assignment from the Internet. One
// row of WPub per assignment: switching access off empties the row rather than removing it, and
// switching it on fills it anew. The password is kept in WPU:PASSORD as typed, because the
// publishing program reads it there; the data folder's file modes are what guard it.

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

namespace st = rv::storage;
using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

constexpr int kTransactionWaitMs = 2000;

// A record buffer put back when the keeper goes.
class Kept {
public:
    explicit Kept(st::Table& t) : t_(t), image_(RecordImage::of(t)) {}
    ~Kept() { image_.restore(t_); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    st::Table& t_;
    RecordImage image_;
};

// Whether another assignment's row with access given has the login id, in any letter case; read
// through a walk of WPub, whose buffer the caller keeps.
bool loginIdTaken(const rv::Dec& assignment, const std::string& id) {
    if (id.empty()) return false;
    st::Table& t = WPub.table();
    t.set(WPub_Fields::WPU_OPPKey);
    while (t.next() == 0)
        if (rv::Dec(WPU.OPPDRAGNR) != assignment && WPU.NETTOK == "1" && rv::collateUtf8(WPU.USERID.clip(), id, true) == 0) return true;
    return false;
}

class InternetLogin {
public:
    explicit InternetLogin(const rv::Dec& assignment) : assignment_(assignment) {}
    void declare(FormWindow& fw);
    void showEntries(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    std::string check(FormWindow& fw);
    int save(FormWindow& fw);

private:
    int write(bool& taken);

    rv::Dec assignment_;
    Control* access_ = nullptr;
    Field* passwordEntry_ = nullptr;
    Control* userEntry_ = nullptr;
    std::vector<Control*> entries_;
};

void InternetLogin::declare(FormWindow& fw) {
    Window& w = fw.window();
    access_ = &fw.own(w.check("Gi tilgang fra Internett", WPU.NETTOK).values("1", ""));
    auto entry = [&](const char* prompt, const char* field, const char* picture, const char* tip) -> Control& {
        entries_.push_back(&w.prompt(prompt));
        Control& c = fw.entry(w, field, picture);
        if (tip) {
            c.setMessage(tip);
            c.setTip(tip);
        }
        entries_.push_back(&c);
        return c;
    };
    userEntry_ = &entry("Bruker ID (Login):", "WPU:USERID", "@s20", "Login ID");
    entries_.push_back(&w.prompt("Passord:"));
    passwordEntry_ = &static_cast<Field&>(fw.own(w.password(WPU.PASSORD, "@s20")));
    entries_.push_back(passwordEntry_);
    entry("Brukernavn:", "WPU:USERNAME", "@s80", nullptr);
    entry("Brukers e-post:", "WPU:EPOST", "@s60", "E-post adresse");
    entry("Vår e-post:", "WPU:EPOST_OSS", "@s255", "E-post adresse");
    fw.entry(w, "WPU:ACCESSLEVEL", "@n3").hide(true);  // set by the switch alone
}

void InternetLogin::showEntries(FormWindow& fw) {
    for (Control* c : entries_) c->hide(WPU.NETTOK != "1");
    fw.window().display();
}

void InternetLogin::event(FormWindow& fw, const Event& e) {
    if (e.is(EventKind::Accepted) && e.control() == access_) showEntries(fw);
}

std::string InternetLogin::check(FormWindow& fw) {
    if (WPU.NETTOK != "1" || !WPU.PASSORD.blank()) return {};
    message("Passord ikke angitt", "MELDING", Icon::Exclamation);
    fw.focus(*passwordEntry_);
    return "WPU:PASSORD";
}

// Inside the transaction: the row added, written over, or emptied. 0 or the failing
// write's code; `taken` when another assignment's login has the id.
int InternetLogin::write(bool& taken) {
    const bool on = WPU.NETTOK == "1";
    const WPub_Record mine = WPU;
    int rc = 0;
    bool exists;
    {
        Kept kept(WPub.table());
        if (on && loginIdTaken(assignment_, WPU.USERID.clip())) {
            taken = true;
            return rv::err::DuplicateKey;
        }
        WPub.clearRecord();
        WPU.OPPDRAGNR = assignment_;
        rc = WPub.get(WPub_Fields::WPU_OPPKey);
        if (rc != 0 && rc != rv::err::RecordNotFound) return rc;
        exists = rc == 0;
    }
    if (!on && !exists) return 0;
    WPU = mine;
    WPU.OPPDRAGNR = assignment_;
    if (on) {
        WPU.NETTOK = "1";
        WPU.ACCESSLEVEL = 1;
    } else {
        WPU.NETTOK = WPU.USERID = WPU.PASSORD = WPU.USERNAME = WPU.EPOST = WPU.EPOST_OSS = "";
        WPU.ACCESSLEVEL = 0;
    }
    return exists ? WPub.put() : WPub.add();
}

// The row in one write transaction, the login id's test inside it; a failure is told after the
// rollback and the window stays open.
int InternetLogin::save(FormWindow& fw) {
    rvint::TableUse use{WPub};
    if (!use.ok()) return kAddTold;
    if (st::beginTransaction({&WPub.table()}, kTransactionWaitMs) != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(34, "Update", "WPub");
        return kAddTold;
    }
    bool taken = false;
    int rc = write(taken);
    if (rc == 0) rc = st::commitTransaction();
    if (rc == 0) return 0;
    rvint::SAVEERRORSTATE();
    st::rollbackTransaction();
    if (taken) {
        message("Bruker ID (Login) " + WPU.USERID.clip() + " er allerede benyttet for et annet " +
                    rv::shownTerm(GLO.Beoppdrag) + ".|Angi en annen Bruker ID.",
                "MELDING", Icon::Exclamation);
        fw.focus(*userEntry_);
    } else {
        rvint::STANDARDWARNING(15, "WPub");
        fw.focus(*access_);
    }
    return kAddTold;
}

}  // namespace

void WPU_WIN() {
    const rv::Dec assignment(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    GlobalRequest = 0;
    GlobalResponse = 2;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    long responsible = 0;
    rvint::storedResponsible(rvint::AccessOwner::Assignment, assignment, responsible);
    if (!rvint::openOrTell(rvint::AccessOwner::Assignment, assignment, responsible)) return;

    bool exists = false;
    {
        rvint::TableUse use{WPub};
        if (!use.ok()) return;
        WPub.clearRecord();
        WPU.OPPDRAGNR = assignment;
        exists = WPub.get(WPub_Fields::WPU_OPPKey) == 0;
        if (!exists) {
            WPub.clearRecord();
            WPU.OPPDRAGNR = assignment;
        }
    }
    InternetLogin form(assignment);
    FormWindow* window = nullptr;
    FormDecl f(WPub, "WPU_WIN", "Internett", "Internett");
    f.ditto = DittoScope::None;
    f.snapshot = [] {};
    f.declare = [&](FormWindow& fw) {
        window = &fw;
        form.declare(fw);
    };
    f.opened = [&](FormWindow& fw) { form.showEntries(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { form.event(fw, e); };
    f.check = [&] { return window ? form.check(*window) : std::string(); };
    f.add = [&] { return form.save(*window); };
    f.update = [&] { return form.save(*window); };
    GlobalRequest = exists ? 2 : 1;
    runForm(f);
    GlobalResponse = 2;
}

}  // namespace rvauxiliaries
