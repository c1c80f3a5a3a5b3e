// The form of one transaction of an assignment's economy ledger ("Oppdatere transaksjoner").
//
// A transaction is a claim ("D", "Krav") or a payment ("K", "Betaling") on an account type chosen
// from a drop list in sort order. Account type 1 takes payments only: its claim is the invoiced
// amount, so choosing it forces "Betaling" and disables "Krav". A claim that is stored on type 1
// (older data) is never counted: opening it says so and lets the user make it a payment or leave
// it as stored, rather than turning it into a payment unasked.

#include <string>
#include <utility>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

const char* const kClaimOnInvoicedAccount =
    "Et krav på denne typen telles aldri: typens krav er det fakturerte beløpet.|Vil du gjøre det om til en betaling?";

namespace {

bool invoicedAccount() { return OKT.OKK_NR == rv::Dec(1); }

struct LedgerForm {
    FormWindow* fw = nullptr;
    DropList* types = nullptr;
    Radio* claim = nullptr;
    Control* side = nullptr;
    std::string typeName;                                // the drop list's value
    std::vector<std::pair<std::string, rv::Dec>> known;  // the types' names and numbers
    bool keepStoredClaim = false;                        // a claim on type 1 left as stored

    void declare(FormWindow& w) {
        fw = &w;
        Window& win = w.window();
        win.prompt("Type:");
        types = &win.dropList(typeName);
        Option& post = win.option("", OKT.POST);
        claim = &post.choice("Krav", "D");
        post.choice("Betaling", "K");
        post.setMessage("Postering (debet/kredit)");
        side = &w.own(post);
        win.prompt("Dato:");
        w.entry(win, "OKT:DATO", "@d6.B").setMessage("Beløps-/bilagsdato");
        win.prompt("Belop:");
        w.entry(win, "OKT:BELOP", "@n-_18`2").setMessage("Transakasjonsbeløp").setTip("Transakasjonsbeløp");
        win.prompt("Tekst:");
        w.entry(win, "OKT:TEKST", "@s30").setMessage("Navn");
    }

    // Type 1: payments only (unless a stored claim is kept as it is); any other type: a claim
    // when no side is chosen yet.
    void rule() {
        if (invoicedAccount()) {
            if (!keepStoredClaim) OKT.POST = "K";
            claim->disable();
        } else {
            if (OKT.POST.blank()) OKT.POST = "D";
            claim->enable();
        }
    }

    bool started(int request) {
        if (request == 2 && invoicedAccount() && OKT.POST.clip() == "D")
            keepStoredClaim = message(kClaimOnInvoicedAccount, "MELDING", Icon::Question, button::Yes | button::No) != button::Yes;
        return true;
    }

    void opened(FormWindow& w) {
        if (w.request() == 3) return;
        rule();
        types->clearRows();
        known.clear();
        typeName.clear();
        rv::storage::Table& t = OK_Konto.table();
        t.set(OK_Konto_Fields::SortKey);
        int rc;
        while ((rc = t.next()) == 0) {
            known.emplace_back(OKK.NAVN.clip(), rv::Dec(OKK.NR));
            types->row({OKK.NAVN.clip()}, OKK.NAVN.clip());
            if (typeName.empty() && rv::Dec(OKK.NR) == rv::Dec(OKT.OKK_NR)) typeName = OKK.NAVN.clip();
        }
        if (rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "OK_Konto");
            w.close();
            return;
        }
        w.window().display();
    }

    void chosen() {
        // Accepted again at saving with the same choice: a kept claim stays as it is.
        for (const auto& [name, number] : known)
            if (name == typeName && number != rv::Dec(OKT.OKK_NR)) {
                OKT.OKK_NR = number;
                keepStoredClaim = false;
                break;
            }
        rule();
        fw->window().display();
    }

    std::string check() {
        if (OKT.POST.blank()) {
            message(" Transaksjon er ikke komplett", "MELDING", Icon::Exclamation, button::Ok);
            fw->focus(*side);
            return "OKT:POST";
        }
        if (typeName.empty()) {
            message(" Type er ikke valgt", "MELDING", Icon::Exclamation, button::Ok);
            fw->focus(*types);
            return "OKT:OKK_NR";
        }
        return {};
    }
};

}  // namespace

const FormDecl& ledgerEntryForm() {
    static const FormDecl d = [] {
        FormDecl f(OK_Trans, "UPD_OKO_TRANS", "Oppdatere transaksjoner", "Oppdatere transaksjoner");
        f.freshId = {"OKT:ID", "OKT:OKT_IDKey", {}};
        f.alsoOpens = {OK_Konto};
        f.ditto = DittoScope::Thread;
        // The window has cleared the record and set the assignment; GLO:TMP_ID presets the type.
        f.prime = [] {
            OKT.DATO = rv::today();
            OKT.REGDATO = rv::today();
            OKT.REGAV = static_cast<long>(GLO.LogAns);
            if (GLO.TMP_ID != 0) {
                OKT.OKK_NR = GLO.TMP_ID;
                GLO.TMP_ID = 0;
            }
        };
        return f;
    }();
    return d;
}

void UPD_OKO_TRANS() {
    LedgerForm state;
    FormDecl f = ledgerEntryForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.started = [&](int request) { return state.started(request); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow&, const Event& e) {
        if (state.types && e.accepted(*state.types)) state.chosen();
    };
    f.check = [&] { return state.check(); };
    runForm(f);
}

}  // namespace rvauxiliaries
