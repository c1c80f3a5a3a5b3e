// The draft record form: one imported person or company beside the object it is linked to, each
// value of the object taken over with its "<".

#include <utility>
#include <functional>
#include <string>
#include <vector>

#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

// Shows one draft for editing with its linked object beside it, and lets the user pull values
// across one row at a time. draftForm() builds the fixed part once: the table, the key, and the
// join that brings the object named by OIK:OBJ_ID into OBJ2. UPDATEOBJKLADD() takes a copy of it
// and hooks in a DraftForm, whose declare() lays out the rows and records what each "<" button
// takes, and whose event() looks the pressed button up in that record. Values move between the
// global buffers, from OBJ2 to OIK, and nothing here writes to the table itself.
const FormDecl& draftForm() {
    static const FormDecl d = [] {
        FormDecl f(Objkladd, "UPDATEOBJKLADD", "Ny", "Endre kladd");
        f.joins = {{Objekt_Vis, "OBJ2:IDKey", {{0, "OIK:OBJ_ID"}}}};
        f.keys = {{"OIK:IDKey", "OIK:IDKey"}};
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

namespace {

// A value of the object taken into the draft's field: a blank one (or 0) takes nothing.
template <class Draft, class Object>
bool take(Draft& draft, const Object& object) {
    // Chosen at compile time: a field type with clip() counts as text and is tested by its clipped
    // value, while the others, such as the number NR, are compared with 0. An object with NR 0
    // therefore leaves a draft's 1234 standing.
    if constexpr (requires { object.clip(); }) {
        if (object.clip().empty()) return false;
        draft = object.clip();
    } else {
        if (object == 0) return false;
        draft = object;
    }
    return true;
}

// The name in capitals only, or, when it has no lower-case letter, in lower case with a capital at
// its start and after each blank.
std::string toggledCase(const std::string& name) {
    // One lower-case letter is enough to send the whole name to capitals. "Ola Nordmann" becomes
    // "OLA NORDMANN", and the next press gives "Ola Nordmann" again, but "McDonald" comes back as
    // "Mcdonald" because the first capitals are not remembered.
    bool anyLower = false;
    for (unsigned char c : name) anyLower = anyLower || rv::upperAnsi(c) != c;
    std::string out = name;
    bool start = true;
    for (char& c : out) {
        // Letters such as Å lie above 127 in the ANSI set and would be negative in a signed char,
        // so the case functions get the unsigned value.
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(anyLower || start ? rv::upperAnsi(u) : rv::lowerAnsi(u));
        // Only a blank starts a new word: "ANNE-LISE BERG" turns into "Anne-lise Berg".
        start = c == ' ';
    }
    return out;
}

// Shared by the draft's option and the object's, so both sides show the same caption for the same
// stored letter.
constexpr std::pair<const char*, const char*> kPersons[] = {{"Juridisk person", "J"}, {"Kvinne", "K"}, {"Mann", "M"}};

struct DraftForm {
    // What one "<" button does: the copy to run and the control that gets the focus afterwards.
    // The pointers refer to controls of the open window and own nothing.
    struct Copy {
        Button* button;
        Control* focus;
        std::function<bool()> take;
    };
    std::vector<Copy> copies;
    // Null until declare() has run; event() dereferences both this and name without a test, so the
    // layout must come first.
    Button* toggle = nullptr;
    Control* name = nullptr;

    void declare(FormWindow& fw) {
        Window& w = fw.window();
        Container& top = w.group("").sideBySide();
        top.prompt("Importert kladd");
        top.prompt("Koblet objekt");
        // Builds one row and registers its button. It returns the draft's field so that the name
        // row can be extended afterwards.
        auto add = [&](const char* prompt, const char* field, const char* picture, const char* status, auto& draft,
                       auto& object, const char* objectPicture) {
            Container& row = w.group("").sideBySide();
            row.prompt(prompt);
            Field& f = fw.entry(row, field, picture);
            f.setMessage(status);
            Button& b = row.button("<");
            // The object's value is for comparison only and cannot be edited from the draft.
            row.entry(object, objectPicture).setReadOnly().disable();
            // The stored function outlives this call. Capturing by reference is still valid
            // because draft and object refer to fields of the global buffers, not to locals.
            copies.push_back({&b, &f, [&draft, &object] { return take(draft, object); }});
            return &f;
        };
        name = add("Navn:", "OIK:NAVN", "@s40", "Navn", OIK.NAVN, OBJ2.NAVN, "@s40");
        // The case button belongs in the name row, which is reached through the parent of the
        // field just made. The cast relies on add() placing the field directly in a Container.
        toggle = &static_cast<Container*>(name->parent())->button("");
        toggle->setIcon("byttsign.ico");
        add("Sort:", "OIK:SORT", "@s10", "Sortering", OIK.SORT, OBJ2.SORT, "@s10");
        add("Besøksadr.:", "OIK:ADR2", "@s40", "Adresse linje 2 (besøksadresse)", OIK.ADR2, OBJ2.ADR2, "@s40");
        add("Postadr.:", "OIK:ADR1", "@s40", "Adresse linje 1 (postadresse)", OIK.ADR1, OBJ2.ADR1, "@s40");
        add("Postadr.2:", "OIK:ADR3", "@s40", "Adresse linje 3", OIK.ADR3, OBJ2.ADR3, "@s40");
        {
            // Code and place are taken over together.
            Container& row = w.group("").sideBySide();
            row.prompt("Postnr/-sted:");
            Field& code = fw.entry(row, "OIK:POSTNR", "@s10");
            code.setMessage("Postnummer");
            fw.entry(row, "OIK:POSTSTED", "@s35").setMessage("Poststed");
            Button& b = row.button("<");
            row.entry(OBJ2.POSTNR, "@s10").setReadOnly().disable();
            row.entry(OBJ2.POSTSTED, "@s35").setReadOnly().disable();
            copies.push_back({&b, &code, [] {
                                  // The first result is kept in a variable so that both takes run;
                                  // joining the two calls with || would skip the place as soon as
                                  // the code was taken. A blank place in the object leaves the
                                  // draft's place as it was.
                                  const bool any = take(OIK.POSTNR, OBJ2.POSTNR);
                                  return take(OIK.POSTSTED, OBJ2.POSTSTED) || any;
                              }});
        }
        add("Landkode:", "OIK:LAN_KODE", "@s3", "Landkode", OIK.LAN_KODE, OBJ2.LAN_KODE, "@s3");
        add("Att:", "OIK:ATT", "@s40", "Attention", OIK.ATT, OBJ2.ATT, "@s40");
        add("Tlf:", "OIK:TLF", "@s20", "Telefon nr", OIK.TLF, OBJ2.TLF, "@s20");
        add("Fax:", "OIK:FAX", "@s20", "Fax nr", OIK.FAX, OBJ2.FAX, "@s20");
        add("Mobtlf:", "OIK:MOBTLF", "@s20", "Mobiltelefon nr", OIK.MOBTLF, OBJ2.MOBTLF, "@s20");
        add("E-post:", "OIK:EPOST", "@s60", "E-post adresse", OIK.EPOST, OBJ2.EPOST, "@s60");
        {
            Container& row = w.group("").sideBySide();
            Option& person = row.option("", OIK.PERSON);
            for (const auto& [caption, value] : kPersons) person.choice(caption, value);
            person.setMessage("Juridisk person/Mann/Kvinne");
            // This option is made on the row and not through fw.entry(), so it is handed to the
            // form separately.
            fw.own(person);
            Button& b = row.button("<");
            Option& shown = row.option("", OBJ2.PERSON);
            for (const auto& [caption, value] : kPersons) shown.choice(caption, value);
            shown.setReadOnly().disable();
            copies.push_back({&b, &person, [] { return take(OIK.PERSON, OBJ2.PERSON); }});
        }
        add("Org.nr:", "OIK:ORGNR", "@s9", "Organisasjonsnr", OIK.ORGNR, OBJ2.ORGNR, "@s9");
        add("Pers.nr:", "OIK:PERSNR", "@s11", "Personnr", OIK.PERSNR, OBJ2.PERSNR, "@s11");
        add("Ekstern ref.1:", "OIK:REF1", "@s20", "Ekstern referanse 1 (ved kobling import m.m.)", OIK.REF1, OBJ2.REF1, "@s20");
        add("Ekstern ref.2:", "OIK:REF2", "@s20", "Ekstern referanse 2 (ved kobling import m.m.)", OIK.REF2, OBJ2.REF2, "@s20");
        // The number's prompt is the office's term for a customer.
        add((rv::shownTerm(GLO.Bekunde) + "nr/ref.nr.:").c_str(), "OIK:NR", "@n_10b", "Kundenr/ref.nr. ved kobling kunde", OIK.NR, OBJ2.NR,
            "@n_10b");
    }

    void event(FormWindow& fw, const Event& e) {
        if (e.accepted(*toggle)) {
            // The changed name stays in the buffer; refresh() then brings it to the screen.
            if (!OIK.NAVN.clip().empty()) OIK.NAVN = toggledCase(OIK.NAVN.clip());
            fw.refresh();
            fw.focus(*name);
            return;
        }
        for (const Copy& c : copies) {
            if (!e.accepted(*c.button)) continue;
            // The result is not used: the focus moves to the draft's field even when the object
            // had nothing to give.
            c.take();
            fw.refresh();
            fw.focus(*c.focus);
            return;
        }
    }
};

}  // namespace

void UPDATEOBJKLADD() {
    // Must outlive runForm(), since both callbacks below hold a reference to it. Each opening of
    // the form gets its own, with no buttons left over from an earlier window.
    DraftForm state;
    // A copy, so that callbacks bound to this call never end up in the shared static declaration.
    FormDecl f = draftForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    runForm(f);
}

}  // namespace rvobjects
