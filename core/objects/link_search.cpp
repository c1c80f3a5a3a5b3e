// The link search: every object that no draft is linked to or suggested for is looked for among
// the drafts by its telephone, fax and mobile numbers (cleaned as the imports clean the drafts'),
// e-mail address, name, postal address and attention; the first free draft that matches gets it
// as its possible link.

#include <string>
#include <string_view>

#include "core/objects/line_file.h"
#include "core/objects/objects.h"
#include "data/integrity/batched_writes.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "runtime/report/run.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvobjects {

using namespace rvdb;

namespace {

// A draft of that key holds the value in its key field(s) set by `set`.
template <class Set>
bool found(rv::storage::Table& t, int key, Set set) {
    t.clearRecord();
    set();
    return t.get(key) == 0;
}

// One object's turn: false when it is passed over or nothing matched; true when a draft now has it
// as its possible link (the draft is current, its fields set).
bool matchObject(rv::storage::Table& drafts) {
    const rv::Dec id = rv::Dec(OBJ1.ID);
    if (found(drafts, Objkladd_Fields::OBJ_IDKey, [&] { OIK.OBJ_ID = id; })) return false;
    if (found(drafts, Objkladd_Fields::OBJ_ID_TMPKey, [&] { OIK.OBJ_ID_TMP = id; })) return false;
    struct Matcher {
        std::string value;
        int key;
        void (*set)(const std::string&);
        const char* text;
        bool samePlace;
    };
    const std::string place = OBJ1.POSTSTED.clip();
    const Matcher matchers[] = {
        {cleanedPhone(OBJ1.TLF.ansi()), Objkladd_Fields::Tlf_vasketKey, [](const std::string& v) { OIK.TLF_VASKET = v; }, "Telefon", false},
        {cleanedPhone(OBJ1.FAX.ansi()), Objkladd_Fields::Fax_vasketKey, [](const std::string& v) { OIK.FAX_VASKET = v; }, "Fax", false},
        {cleanedPhone(OBJ1.MOBTLF.ansi()), Objkladd_Fields::Mobtlf_vasketKey, [](const std::string& v) { OIK.MOBTLF_VASKET = v; },
         "Mobiltelefon", false},
        {OBJ1.EPOST.clip(), Objkladd_Fields::EpostKey, [](const std::string& v) { OIK.EPOST = v; }, "E-post", false},
        {OBJ1.NAVN.clip(), Objkladd_Fields::NavnKey, [](const std::string& v) { OIK.NAVN = v; }, "Navn", false},
        {OBJ1.ADR1.clip(), Objkladd_Fields::Adr1Key, [](const std::string& v) { OIK.ADR1 = v; }, "Postadresse", true},
        {OBJ1.ATT.clip(), Objkladd_Fields::AttKey, [](const std::string& v) { OIK.ATT = v; }, "Attention", false},
    };
    for (const Matcher& m : matchers) {
        if (m.value.empty()) continue;
        // The first draft of that value decides; those after it are not looked at.
        if (!found(drafts, m.key, [&] { m.set(m.value); })) continue;
        if (!rv::Dec(OIK.OBJ_ID).isZero() || !rv::Dec(OIK.OBJ_ID_TMP).isZero()) continue;
        if (m.samePlace && OIK.POSTSTED.clip() != place) continue;
        OIK.OBJ_ID_TMP = id;
        OIK.KOBLING_TMP_TEKST = m.text;
        return true;
    }
    return false;
}

}  // namespace

void KOBLE_ALLE_OBJ() {
    rvint::TableUse use{Objekt_relatert, Objkladd};
    if (!use.ok()) return;
    rv::storage::Table& objects = Objekt_relatert.table();
    rv::storage::Table& drafts = Objkladd.table();
    rvint::BatchedWrites writes(drafts);
    objects.set(Objekt_relatert_Record::IDKey);
    objects.readAhead(100);
    rv::report::RecordFeed feed;
    feed.read = [&] { return objects.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Objekt_relatert"); };
    rv::report::RunOptions options;
    options.caption = "Finner mulige koblinger";
    options.estimate = objects.records();
    options.perTick = 25;
    // The draft's suggestion alone is written: its other keys (it has nineteen) stay as they are.
    static const int suggested = drafts.def().fieldIndex("OBJ_ID_TMP"), text = drafts.def().fieldIndex("KOBLING_TMP_TEKST");
    feed.print = [&] {
        if (matchObject(drafts)) writes.putFields({suggested, text});
        writes.handled(options.perTick);
    };
    rv::report::run(feed, options);
}

}  // namespace rvobjects
