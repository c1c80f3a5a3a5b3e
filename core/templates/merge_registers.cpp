// The merge commands (one per file type: the texts around a field name in a template of that type)
// and the merge-field catalogue: their lists and forms. Both are system data: only a login with the
// right to change system data changes them.

#include <string>

#include "core/frame/session.h"
#include "core/lookups/merge_commands.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

constexpr const char* kNoSystemRight = "Du har ikke tilgang til å endre systemopplysninger";

using rvframe::mayChangeSystem;

// The pop-up menu of both lists: the three buttons by their captions, then Velg, dimmed as they are.
auto popupWith(const char* open) {
    return [open](bool hasRows, bool selectMode) {
        const std::string off = hasRows ? "" : "~";
        return "&Ny|" + off + open + "|" + off + "&Slett|-|" + (hasRows && selectMode ? "&Velg" : "~&Velg");
    };
}

// A rule of findable codes that the record breaks, told with the focus on the field at fault (on
// `first` after a read error, which is told already); "" when it breaks none.
std::string refusal(const std::optional<rvlookup::MergeRuleProblem>& problem, const char* first) {
    if (!problem) return {};
    if (problem->field.empty()) return first;
    rv::ui::message(problem->text, "MELDING", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
    return problem->field;
}

FormField withMessage(FormField f, const char* message) {
    f.message = message;
    return f;
}

FormField checkBox(const char* field, const char* caption, const char* message = "") {
    FormField f{field, caption};
    f.check = FormField::Check{"1", ""};
    f.message = message;
    return f;
}

}  // namespace

// ---- merge commands --------------------------------------------------------------------------

const BrowseDecl& mergeCommandBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Mfkomm, "TBL_MFKOMM", "Feltkommando");
        b.tabs = {{"Etter beskrivelse", "MFK:NavnKey"}, {"Etter filtype", "MFK:FiltypeKey"}};
        b.columns = {{"MFK:NAVN", "Beskrivelse", "@s40", 160}, {"MFK:FILTYPE", "Filtype", "@s3", 32}};
        b.popupText = popupWith("Å&pne");
        // Asked before the form is called for any change: without the right the list closes.
        b.mayChange = mayChangeSystem;
        b.guardText = kNoSystemRight;
        b.guardIcon = rv::ui::Icon::Information;
        b.form = UPD_MFKOMM;
        return b;
    }();
    return d;
}

const FormDecl& mergeCommandForm() {
    static const FormDecl d = [] {
        FormDecl f(Mfkomm, "UPD_MFKOMM", "Legger tol en Mfkomm Post", "Endrer en Mfkomm Post");
        FormField name = withMessage({"MFK:NAVN", "Beskrivelse.", "@s40"}, "Beskrivelse av kommando");
        name.required = true;
        FormField type = withMessage({"MFK:FILTYPE", "Filtype:", "@s3"}, "Filtype (endelse) kommandoen gjelder for");
        type.upper = true;
        f.fields = {name,
                    type,
                    withMessage({"MFK:TEKST_F", "Kommando før feltnavn:", "@s100"}, "Kommandotekst før feltnavn"),
                    checkBox("MFK:SPACE_F", "Mellomrom før feltnavn (etter kommando)"),
                    checkBox("MFK:BRUK_FYLLTEGN", "Bruk fylltegn", "Bruk fylltegn mellom kommandotekster"),
                    withMessage({"MFK:FYLLTEGN", "Fylltegn (desimalverdi):", "@n3"}, "Fylltegn som skal benyttes (desimalverdi)"),
                    checkBox("MFK:SPACE_E", "Mellomrom etter feltnavn (før kommando)"),
                    withMessage({"MFK:TEKST_E", "Kommando etter feltnavn:", "@s100"}, "Kommandotekst etter feltnavn")};
        f.keys = {{"MFK:IDKey", "MFK:IDKey"}, {"MFK:NavnKey", "MFK:NavnKey"}, {"MFK:FiltypeKey", "MFK:FiltypeKey"}};
        f.freshId = {"MFK:ID", "MFK:IDKey", {}};
        f.mayChange = mayChangeSystem;
        f.guardText = kNoSystemRight;
        f.guardIcon = rv::ui::Icon::Information;
        // Its codes must be found again in a template, against every merge name of the catalogue.
        f.check = [] { return refusal(rvlookup::mergeCommandProblem(), "MFK:NAVN"); };
        f.alsoOpens = {Mfelt};
        return f;
    }();
    return d;
}

// ---- merge fields ----------------------------------------------------------------------------

const BrowseDecl& mergeFieldBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Mfelt, "TBL_MFELT", "Browse the Mfelt File");
        b.tabs = {{"MFE:GruppeKey", "MFE:GruppeKey"}, {"MFE:NavnKey", "MFE:NavnKey"}};
        b.columns = {{"MFE:GRUPPE", "Gruppe", "@s1", 28},
                     {"MFE:NAVN", "Navn", "@s40", 120},
                     {"MFE:VERDI", "Verdi", "@s40", 120},
                     {"MFE:ANT_TEGN", "Ant tegn", "@n3", 32, Align::Right}};
        b.openCaption = "&Endre";
        b.popupText = popupWith("&Endre");
        // The form itself asks for the right (a delete before its question).
        b.form = UPD_MFELT;
        return b;
    }();
    return d;
}

const FormDecl& mergeFieldForm() {
    static const FormDecl d = [] {
        FormDecl f(Mfelt, "UPD_MFELT", "Legger tol en Mfelt Post", "Endrer en Mfelt Post");
        FormField group = withMessage({"MFE:GRUPPE", "Gruppe"}, "Feltgruppe");
        group.choices = {{"System", "S"}, {"Bruker", "B"},   {"Kunde", "K"}, {"Oppdrag", "O"},
                         {"Dokument", "D"}, {"Mottaker", "M"}, {"Annet", "A"}};
        FormField name = withMessage({"MFE:NAVN", "Navn:", "@s40"}, "Feltnavn");
        FormField value = withMessage({"MFE:VERDI", "Verdi:", "@s40"}, "Feltnavn som skal benyttes i malkommando");
        name.required = value.required = true;
        const char* width = "Totalt antall tegn i felt (v/bruk av fylltegn i kommando)";
        FormField count = withMessage({"MFE:ANT_TEGN", "Ant tegn totalt:", "@n3", width}, width);
        f.fields = {group, name, value, count};
        f.declare = [](FormWindow& fw) { fw.window().prompt("(v/bruk av fylltegn)"); };
        f.keys = {{"MFE:IDKey", "MFE:IDKey"}, {"MFE:GruppeKey", "MFE:GruppeKey"}, {"MFE:VerdiKey", "MFE:VerdiKey"}};
        f.freshId = {"MFE:ID", "MFE:IDKey", {}};
        f.mayChange = mayChangeSystem;
        f.guardsDelete = true;
        f.guardText = kNoSystemRight;
        f.guardIcon = rv::ui::Icon::Information;
        // Its merge name must keep clear of every command's fill character and end text.
        f.check = [] { return refusal(rvlookup::mergeFieldProblem(), "MFE:NAVN"); };
        f.alsoOpens = {Mfkomm};
        return f;
    }();
    return d;
}

void TBL_MFKOMM() { runBrowse(mergeCommandBrowse()); }
void UPD_MFKOMM() { runForm(mergeCommandForm()); }
void TBL_MFELT() { runBrowse(mergeFieldBrowse()); }
void UPD_MFELT() { runForm(mergeFieldForm()); }

}  // namespace rvtemplates
