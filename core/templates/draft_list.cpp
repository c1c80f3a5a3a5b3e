// The logged-in user's document drafts: the list with the selected draft's details and its six
// buttons (fetch, register, show the source, open, delete, empty), and the draft form over the
// document information panel.

#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "core/templates/draft_panel.h"
#include "core/templates/drafts.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

constexpr const char* kRegisterQuestion =
    " Denne funksjonen vil oppdatere samtlige dokumenter|som angitt.|Dersom dokumentene mangler nødvendig informasjon,|vil disse "
    "ikke bli opprettet.||Ønsker du å fortsette?";
constexpr const char* kEmptyQuestion =
    " Denne funksjonen vil tømme samtlige referanser til dokumenter|angitt i kladden som kan importeres.|Dokumenter vil ikke bli "
    "importert.||Ønsker du å fortsette?";
constexpr const char* kCannotDelete =
    "Kan ikke slette selve dokumentet. Årsaker kan være:| - Dokumentet er åpnet| - Dokumentet finnes ikke lenger| - Ikke rettigheter "
    "til å slette";

std::string day(const rv::Dec& d) { return d.isZero() ? std::string() : rv::format(d, "@d6."); }

// The list's state on its thread: the detail lines of the selected draft, its buttons, and the
// refresh on regaining the focus that the showing of a source skips once.
struct DraftList {
    std::string description, responsible, category, active, deadline, sender, recipient, source, imported;
    Control *senderPrompt = nullptr, *recipientPrompt = nullptr, *senderName = nullptr, *recipientName = nullptr;
    Button *fetch = nullptr, *registerAll = nullptr, *show = nullptr, *empty = nullptr;
    List* list = nullptr;
    bool skipFocusRefresh = false;

    static std::string employee(long nr) {
        if (nr == 0) return {};
        Tansatt.table().clearRecord();
        TAN.ANSATTNR = nr;
        return Tansatt.table().get(ANSKART_Fields::ANSATT_KEY) == 0 ? TAN.ANSATTNAVN.clip() : std::string();
    }
    // The object's current name when the draft names one, else the name the draft keeps.
    static std::string objectName(const rv::Dec& id, const std::string& kept) {
        if (id.isZero()) return kept;
        Objekt.table().clearRecord();
        OBJ.ID = id;
        return Objekt.table().get(Objekt_Fields::IDKey) == 0 ? OBJ.NAVN.clip() : kept;
    }

    void details(int rows) {
        if (rows == 0) {
            for (std::string* s : {&description, &responsible, &category, &active, &deadline, &sender, &recipient, &source, &imported})
                s->clear();
        } else {
            description = DIK.BESKRIVELSE.clip();
            responsible = employee(DIK.ANSATT);
            active = employee(DIK.AKTIV_ANSATT);
            category.clear();
            if (!DIK.KATEGORI.clip().empty()) {
                Kategori.table().clearRecord();
                KAT.NUMMER = DIK.KATEGORI;
                if (Kategori.table().get(Kategori_Fields::Key_nr) == 0) category = KAT.BESKRIVELSE.clip();
            }
            deadline.clear();
            if (!rv::Dec(DIK.FRISTDATO).isZero()) {
                deadline = "Frist: " + day(DIK.FRISTDATO);
                if (!DIK.NOTAT.clip().empty()) deadline += " (" + DIK.NOTAT.clip() + ")";
            }
            sender = objectName(DIK.A_OBJ_ID, DIK.AVSENDER.clip());
            recipient = objectName(DIK.M_OBJ_ID, DIK.MOTTAKER.clip());
            source = DIK.IMPFILNAVN.clip();
            imported.clear();
            if (DIK.IMPAV != 0)
                imported = "Importert " + day(rv::Dec(DIK.IMPDATO)) + " kl. " + rv::format(rv::Dec(DIK.IMPTID), "@t1") + " av " +
                           employee(DIK.IMPAV);
        }
        // A label and its name only while there is a name.
        for (auto [prompt, name, text] : {std::tuple{senderPrompt, senderName, &sender}, std::tuple{recipientPrompt, recipientName, &recipient}}) {
            if (prompt) prompt->hide(text->empty());
            if (name) name->hide(text->empty());
        }
    }

    void declare(Container& w) {
        for (Control* c : w.children())
            if (c->kind() == ControlKind::List) list = static_cast<List*>(c);
        Container& info = w.group("");
        info.entry(description, "@s100").setReadOnly();
        Container& people = info.group("").sideBySide();
        people.prompt("Ansvarlig:");
        people.entry(responsible, "@s40").setReadOnly();
        people.prompt(rv::shownTerm(GLO.Bearkiv) + ":");
        people.entry(category, "@s30").setReadOnly();
        people.prompt("Aktiv for:");
        people.entry(active, "@s40").setReadOnly();
        Container& parties = info.group("").sideBySide();
        senderPrompt = &parties.prompt("Avsender:");
        senderName = &parties.entry(sender, "@s40").setReadOnly();
        recipientPrompt = &parties.prompt("Mottaker:");
        recipientName = &parties.entry(recipient, "@s40").setReadOnly();
        info.entry(deadline, "@s60").setReadOnly();
        info.entry(source, "@s255").setReadOnly();
        info.entry(imported, "@s80").setReadOnly();
        Container& buttons = w.group("").sideBySide();
        fetch = &buttons.button("&Hent inn");
        registerAll = &buttons.button("&Oppdater");
        show = &buttons.button("&Vis dok.");
        empty = &buttons.button("&Tøm kladd");
    }

    // The registration run, told by its counts: how many became documents, how many stayed and why.
    static void registerDrafts() {
        if (message(kRegisterQuestion, " ADVARSEL", Icon::Question, button::Yes | button::No, button::No) != button::Yes) {
            message("Ingen dokumenter er opprettet", "", Icon::Information, button::Ok);
            return;
        }
        Registration run;
        {
            BusyCursor busy;
            run = OPPDATER_DOKKLADD();
        }
        std::string text = "Oppdatering utført|" + std::to_string(run.registered) + " dokument" + (run.registered == 1 ? "" : "er") +
                           " opprettet, " + std::to_string(run.kept) + " ligger igjen i kladden.";
        for (const std::string& why : run.why) text += "|" + why;
        message(text, "MELDING", run.kept == 0 ? Icon::Information : Icon::Exclamation, button::Ok);
    }

    // True when the list is to be read again from its start; the list has the focus after each
    // button of the window's own.
    bool event(const Event& e) {
        const bool again = act(e);
        for (Button* b : {fetch, registerAll, show, empty})
            if (list && e.accepted(*b)) list->window().select(*list);
        return again;
    }

    bool act(const Event& e) {
        if (e.accepted(*fetch)) {
            HENTDOKKLADD();
            return true;
        }
        if (e.accepted(*registerAll)) {
            registerDrafts();
            return true;
        }
        if (e.accepted(*empty)) {
            if (message(kEmptyQuestion, " ADVARSEL", Icon::Question, button::Yes | button::No, button::No) != button::Yes) return false;
            BusyCursor busy;
            TOM_DOKKLADD();
            return true;
        }
        if (e.accepted(*show)) {
            if (!source.empty()) {
                rvint::RV_OPENFILE(source);
                skipFocusRefresh = true;
            }
            return false;
        }
        return false;
    }
};

thread_local DraftList* shown = nullptr;

// The form as the list calls it: after a completed deletion the source file too, when the user
// wants it.
void formFromList() {
    const bool deleting = GlobalRequest == 3;
    const std::string source = DIK.IMPFILNAVN.clip();
    UPDATEDOKKLADD();
    if (!deleting || GlobalResponse != 1) return;
    if (message(" Ønsker du også å slette selve dokumentet?", " SLETTING AV DOUMENT", Icon::Question, button::Yes | button::No,
                button::No) != button::Yes)
        return;
    std::error_code ec;
    if (source.empty() || !std::filesystem::remove(rv::nativePath(source), ec))
        message(kCannotDelete, "MELDING", Icon::Information, button::Ok);
}

}  // namespace

const BrowseDecl& draftListBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DokKladd, "DOKKLADDWIN", "Importkladd dokumenter");
        b.tabs = {BrowseTab("", "DIK:VisKey", Locator::None, Stops::Number)};
        // The user's own drafts: without the condition the list shows none.
        b.where = "\"IMPAV\" = ?";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{int64_t{GLO.LogAns}}; };
        b.emptyWithoutCondition = true;
        b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "DIK:OPPDRAG"}}, false}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "DIK:KUNDE"}}, false}};
        b.columns = {{"", "", "", 12, Align::Left, [] { return std::string(); }},
                     {"DIK:DOKUMENT_KODE", "", "@s1", 10, Align::Center},
                     {"DIK:DATO", "Dato", "@d6.B", 44, Align::Right},
                     {"DIK:BESKRIVELSE", "Dokumentinfo", "@s100", 120},
                     {"DIK:OPPDRAG", "Nr", "@n_10B", 36, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40", 90},
                     {"KUN:KUNDENAVN", "", "@s40", 90},
                     {"DIK:ANSATT", "Ansv.", "@n_5B", 24, Align::Right},
                     {"DIK:KATEGORI", "KAT", "@s3", 20},
                     {"DIK:AKTIV_ANSATT", "Aktiv for", "@n_5B", 30, Align::Right}};
        b.icons = {"~mailsml.ico"};
        b.rowStyle = [](ListRow& row) { row.icon = DIK.DOK_TYPE.clip() == "M" ? 1 : 0; };
        b.noSelect = true;
        b.insert = false;
        b.rows = 12;
        b.alsoOpens = {DOKFIL, DOK_Oppslag, Kategori, Objekt, Tansatt};
        b.form = formFromList;
        b.declare = [](Container& w) {
            if (shown) shown->declare(w);
        };
        b.rowShown = [](int rows) {
            if (shown) shown->details(rows);
        };
        b.event = [](const Event& e) { return shown && shown->event(e); };
        b.focusRefreshes = [] {
            if (!shown || !shown->skipFocusRefresh) return true;
            shown->skipFocusRefresh = false;
            return false;
        };
        return b;
    }();
    return d;
}

void DOKKLADDWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    DraftList list;
    DraftList* outer = shown;
    shown = &list;
    BrowseDecl d = draftListBrowse();
    // The headings name the office's terms.
    d.columns[4].heading = rv::shownTerm(GLO.Beoppdrag) + " nr";
    d.columns[8].heading = rv::shownTerm(GLO.Bearkiv);
    GlobalRequest = 0;
    runBrowse(d);
    shown = outer;
}

// ---- the draft form -----------------------------------------------------------------------------

const FormDecl& draftForm() {
    static const FormDecl d = [] {
        FormDecl f(DokKladd, "UPDATEDOKKLADD", "Ny", "Endre");
        f.ditto = DittoScope::Process;
        f.alsoOpens = DraftPanel::tables();
        return f;
    }();
    return d;
}

void UPDATEDOKKLADD() {
    DraftPanel panel(DraftPanel::Use::Form);
    Check* deleteSource = nullptr;
    FormDecl f = draftForm();
    f.started = [](int request) {
        if (request != 1) return true;
        rvint::STANDARDWARNING(19);
        return false;
    };
    f.declare = [&](FormWindow& fw) {
        Window& w = fw.window();
        panel.declare(w, {[&](Control& c) -> Control& { return fw.own(c); }, [&](Control& c) { fw.focus(c); },
                          [&] { fw.restoreRequest(); }});
        deleteSource = &w.check("Slett kilde etter opprettelse (" + DIK.IMPFILNAVN.clip() + ")", DIK.SLETT_KILDE);
        deleteSource->values("1", "");
        fw.own(*deleteSource);
        fw.own(w.entry(DIK.M_TYPE, "@s2").hide());
        fw.own(w.entry(DIK.A_TYPE, "@s2").hide());
    };
    f.opened = [&](FormWindow& fw) {
        if (!panel.fillAssignments()) {
            fw.close();
            return;
        }
        panel.applyRules();
        fw.window().display();
    };
    f.event = [&](FormWindow& fw, const Event& e) {
        if (e.is(EventKind::GainFocus)) panel.applyRules();
        else panel.handle(e);
        (void)fw;
    };
    f.check = [&] { return panel.check() ? std::string() : std::string("*"); };
    runForm(f);
}

}  // namespace rvtemplates
