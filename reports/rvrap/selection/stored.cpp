/*
 * Turns the selection into one text and back, and stores that text as a definition. A single
 * ordered table of slots drives both directions, so writing and restoring cannot drift apart.
 * saveDefinition takes the image, reads the definition it was given, and either rewrites that
 * record or primes the buffer and lets LAGRERAPDEFWIN add a new one, which reports its result
 * through a thread-local flag. A definition's number and tab reach a new family window through
 * another thread-local, set on the window's own thread.
 */
#include "reports/rvrap/selection/stored.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "runtime/base/decimal.h"
#include "runtime/base/text.h"

namespace rvrap {

namespace {

// One value of the image: how it is written and how it is restored.
struct Slot {
    // The two functions mirror each other: what `write` gives must be something `read` accepts.
    std::function<std::string(const Selection&)> write;
    std::function<void(Selection&, const std::string&)> read;
};

// Text that does not parse, the empty text included, becomes 0, so a damaged or short image still
// restores.
rv::Dec numberOf(const std::string& text) { return rv::Dec::parse(text).value_or(rv::Dec(0)); }

// The overloads pick the conversion by the member's type, so the table below needs only the
// member. Decimals are cut off on the way in, since the field holds whole numbers.
Slot slot(rv::Long Selection::*m) {
    return {[m](const Selection& s) { return std::to_string(static_cast<int32_t>(s.*m)); },
            [m](Selection& s, const std::string& v) { s.*m = numberOf(v).truncated(0); }};
}
template <int N, int P>
Slot slot(rv::Decimal<N, P> Selection::*m) {
    return {[m](const Selection& s) { return (s.*m).value().toString(); },
            [m](Selection& s, const std::string& v) { s.*m = numberOf(v); }};
}
template <int N>
Slot slot(rv::String<N> Selection::*m) {
    return {[m](const Selection& s) { return (s.*m).clip(); }, [m](Selection& s, const std::string& v) { s.*m = v; }};
}

// The order is the storage format: an image holds no names, only positions. Inserting, removing or
// moving an entry would make the definitions already stored restore into the wrong fields. A new
// value can only go at the end, where older images restore it as empty, and kImageValues has to
// follow.
const std::vector<Slot>& slots() {
    using S = Selection;
    static const std::vector<Slot> all{
        slot(&S::Aar), slot(&S::Ansattnr), slot(&S::AarFra), slot(&S::AarTil), slot(&S::PeriodeFra), slot(&S::PeriodeTil),
        slot(&S::KundenrFra), slot(&S::KundenrTil), slot(&S::SumlinjenrFra), slot(&S::SumlinjenrTil),
        slot(&S::UTSKRIFTSNIVAA), slot(&S::KOLONNE), slot(&S::TYPE_BELOP), slot(&S::TYPE), slot(&S::FAKT_FILTER),
        slot(&S::Periode), slot(&S::AnsattnrFra), slot(&S::AnsattnrTil), slot(&S::SPES_PR_ART), slot(&S::Kundenr),
        slot(&S::KunAnsvnrFra), slot(&S::KunAnsvnrTil), slot(&S::ANSATT), slot(&S::BUDSJETT), slot(&S::TYPETRANS),
        slot(&S::KATEGORIKUNDE), slot(&S::OppdragnrFra), slot(&S::OppdragnrTil), slot(&S::EKSTRATEKST), slot(&S::NEI_JA),
        slot(&S::KUNANSV2NRFRA), slot(&S::KUNANSV2NRTIL), slot(&S::BRANSJENR), slot(&S::KUNTYPENR), slot(&S::DISTRIKT_NR),
        slot(&S::KUNDESTATUS), slot(&S::DIVRAP_KUNDE), slot(&S::MERTEKST), slot(&S::MERTEKST1), slot(&S::MERTEKST2),
        slot(&S::OPDANSVNRFRA), slot(&S::OPDANSVNRTIL), slot(&S::DatoFra), slot(&S::DatoTil), slot(&S::KategoriOppdrag),
        slot(&S::UGRPNR), slot(&S::STATUSOPPDRAG), slot(&S::SORTERT), slot(&S::FAKTURERINGSDATO_TOM),
        slot(&S::OPDANSV2NRFRA), slot(&S::OPDANSV2NRTIL), slot(&S::SORT_VALG), slot(&S::STAT_VALG_1),
        slot(&S::HGRPNR_DIVERSE), slot(&S::DIVRAP_OPPDRAG), slot(&S::DIVRAP_ART), slot(&S::Artnr), slot(&S::PASSIV_ART),
        slot(&S::HOVEDGRUPPENR), slot(&S::Oppdragnr), slot(&S::ARTNRTIL), slot(&S::PERIODEFRA1), slot(&S::PERIODETIL1),
    };
    return all;
}

// Only spaces count as blanks. "  ab " starts at 2 and ends at 3, which gives "ab"; a text of
// spaces alone gives the empty text.
std::string trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : s.substr(from, s.find_last_not_of(' ') - from + 1);
}

}  // namespace

std::string selectionImage(const Selection& s) {
    std::string image;
    bool first = true;
    // An empty value still gets its separator: "A", "" and "B" become "A;;B", so B keeps the third
    // place.
    for (const Slot& v : slots()) {
        std::string text = trimmed(v.write(s));
        std::erase(text, ';');
        if (!first) image += ';';
        image += text;
        first = false;
    }
    return image;
}

void restoreImage(std::string_view image, Selection& s) {
    size_t from = 0;
    for (const Slot& v : slots()) {
        std::string value;
        // Once the last value is read, `from` lies one past the size, which marks the image as
        // used up. "5;7" has size 3: "5" leaves `from` at 2, "7" leaves it at 4, and the remaining
        // slots get the empty text. They are still read, so that no earlier value of `s` stays
        // behind. Text after the last slot is ignored.
        if (from <= image.size()) {
            size_t to = image.find(';', from);
            if (to == std::string_view::npos) to = image.size();
            value = std::string(image.substr(from, to - from));
            from = to + 1;
        }
        // The cut comes first, so that blanks left at the end of the shortened text are removed
        // too.
        value = rv::clipped(rv::firstCharacters(value, kImageValueChars));
        v.read(s, value);
    }
}

bool refusesInImage(std::string_view typed) { return typed.find(';') != std::string_view::npos; }

const char* familyWindow(int family) {
    switch (family) {
        case kOfficeFamily: return "RAPKONTORWIN";
        case kPersonnelFamily: return "RAPPERSONWIN";
        case kCustomerFamily: return "RAPKUNDEWIN";
        case kAssignmentFamily: return "RAPOPPDRAGWIN";
        case kActivityFamily: return "RAPAKTIVITETWIN";
        default: return nullptr;
    }
}

std::string familyName(int family) {
    switch (family) {
        case kOfficeFamily: return "Kontorrapport";
        case kPersonnelFamily: return "Personalrapport";
        // The office's words make the name: "Kunde" gives "Kunderapport", and below "Oppdrag"
        // gives "Oppdragsrapport".
        case kCustomerFamily: return rv::shownTerm(RAP.BEKUNDE) + "rapport";
        case kAssignmentFamily: return rv::shownTerm(RAP.BEOPPDRAG) + "srapport";
        case kActivityFamily: return "Aktivitetsrapport";
        default: return "";
    }
}

namespace {
thread_local DefinitionStart handedStart;
}

// Reading and clearing are one step, so a later call on the same thread gets {0, 0}.
DefinitionStart takeDefinitionStart() { return std::exchange(handedStart, DefinitionStart{}); }

bool startFamilyWindow(int family, DefinitionStart start) {
    const char* name = familyWindow(family);
    if (!name) return false;
    // Looked up before the start, while the caller can still be told and answered false.
    if (!rv::findProcedure(name)) {
        rvint::NOTAVAILABLEMESSAGE();
        return false;
    }
    // `start` is captured by value because this function returns without waiting for the window.
    // The lambda has to run on the new thread, since handedStart is separate for each thread.
    rvint::startByName(name, [start] { handedStart = start; }, 25000);
    return true;
}

namespace {

constexpr const char* kApp = "Rvrap";

std::string quoted(const rv::String<40>& name) { return "\"" + name.clip() + "\""; }

// The number after the highest stored one (through Rap_Oppslag, whose buffer and walk are its
// own), 1 in an empty table; 0 after a read error (told).
int32_t nextNumber() {
    rvint::TableUse use{rvdb::Rap_Oppslag};
    rv::storage::Table& t = rvdb::Rap_Oppslag.table();
    // With the key order set and no record read yet, one step backwards lands on the highest
    // number.
    t.set(rvdb::RAP1.Key_Id);
    const int rc = t.previous();
    if (rc == rv::err::RecordNotAvailable) return 1;
    if (rc != 0) {
        rvint::STANDARDWARNING(35, "RapDef");
        return 0;
    }
    // Added in 64 bits, so the highest 32-bit number does not overflow: 2147483647 gives
    // 2147483648, which is out of range and becomes 1.
    const int64_t next = static_cast<int64_t>(rvdb::RAP1.ID) + 1;
    return next > 0 && next <= INT32_MAX ? static_cast<int32_t>(next) : 1;
}

// Adds the buffer's new definition under the next free number: a number another station took
// in between (a duplicate key) is drawn again. 0, or the failed add's code.
int addUnderNextNumber() {
    // Each try reads the highest number afresh. If two stations both see 41 and draw 42, the later
    // add is refused as a duplicate and the next try draws 43. Any other result, success included,
    // ends the loop at once.
    for (int tries = 0; tries < 20; ++tries) {
        const int32_t id = nextNumber();
        if (id == 0) return rv::err::FileSystemError;
        rvdb::RAP.ID = id;
        const int rc = rvdb::RapDef.table().add();
        if (rc != rv::err::DuplicateKey) return rc;
    }
    return rv::err::DuplicateKey;
}

// The buffer as a new definition of this family, tab and selection.
void primeNew(int family, int tab, const std::string& image) {
    // Cleared first so that no name, owner or date of the record read before ends up in the new
    // one.
    rvdb::RapDef.table().clearRecord();
    rvdb::RAP.APP = kApp;
    rvdb::RAP.PROSEDYRE = family;
    rvdb::RAP.AKTTAB = tab;
    rvdb::RAP.STRENG = image;
}

std::string currentImage() {
    rv::RuntimeLock::Hold lock;
    return selectionImage(RAP);
}

// Tells saveDefinition whether the dialog, which returns nothing, added a record.
thread_local bool lastAdded = false;

}  // namespace

void LAGRERAPDEFWIN() {
    lastAdded = false;
    rvint::TableUse use{rvdb::RapDef, rvdb::Rap_Oppslag};
    // The number is only a preview: the add draws its own, so the stored number can be higher if
    // another station saved meanwhile. The lookup uses a separate buffer and leaves the primed
    // definition intact.
    int32_t shownId = nextNumber();
    if (shownId == 0) return;
    rvdb::RAP.ID = shownId;
    rv::ui::Window w("Lagrer rapportdefinisjonen");
    w.prompt("Rapport nr:");
    w.prompt(std::to_string(shownId));
    w.prompt("Rapport navn:");
    rv::ui::Field& name = w.entry(rvdb::RAP.NAVN, "@s40");
    name.setTip("Navn på rapporten").setMessage("Navn på rapporten");
    rv::ui::Button& ok = w.button("&OK").isDefault();
    rv::ui::Button& cancel = w.button("Avbryt");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(cancel)) break;
        if (!e.accepted(ok)) continue;
        rvdb::RAP.DATO_LAGET = rv::today();
        rvdb::RAP.DATO_ENDRET = rv::today();
        {
            rv::RuntimeLock::Hold lock;
            rvdb::RAP.USER = RAP.BRUKERNR;
        }
        // OK makes one attempt; the window closes whether the add succeeds or fails.
        const int rc = addUnderNextNumber();
        if (rc != 0) {
            rv::ui::message("Feil ved lagring av rappordefinisjonen, kode : " + std::to_string(rc));
        } else {
            lastAdded = true;
            rv::ui::message("Rapportdefinisjonen er lagret !");
        }
        break;
    }
}

bool saveDefinition(int family, int tab, int32_t definition) {
    rvint::TableUse use{rvdb::RapDef};
    // Taken before any question is shown, so that changes other windows make while the user
    // decides are not stored.
    const std::string image = currentImage();
    rv::storage::Table& t = rvdb::RapDef.table();
    primeNew(family, tab, "");
    rvdb::RAP.ID = definition;
    // Number 0 counts as not found without reading the table, which leads straight to a new
    // definition.
    int rc = definition == 0 ? rv::err::RecordNotFound : t.get(rvdb::RAP.Key_Id);
    if (rc == 0 && rvdb::RAP.APP.clip() != kApp) rc = rv::err::RecordNotFound;  // another program's number now
    int32_t user = 0;
    {
        rv::RuntimeLock::Hold lock;
        user = RAP.BRUKERNR;
    }
    // Three outcomes follow. Another owner's record, or none, continues to the new definition
    // below; the user's own is rewritten after a yes; any other read error ends here.
    if (rc == 0 && rvdb::RAP.USER != user) {
        // Another user's definition stays as it is; the selection may become a new one.
        rv::ui::message(kNotOwnerSave, " MERK !", rv::ui::Icon::Exclamation);
    } else if (rc == 0) {
        const std::string question = " Dette vil endre innstilngene for den lagrede rapporten " + quoted(rvdb::RAP.NAVN) +
                                     ". Ønsker du å gjøre det ? ";
        if (rv::ui::message(question, "Endre ?", rv::ui::Icon::Exclamation, {"&Ja", "&Nei"}, 1) != 1) return false;
        // Only the image and the change date are altered on the record just read, so its other
        // fields are written back as they were.
        rvdb::RAP.STRENG = image;
        rvdb::RAP.DATO_ENDRET = rv::today();
        if (const int put = t.put(); put != 0) {
            rv::ui::message(" Feil ved lagring av rapport definisjoner, kode : " + std::to_string(put));
            return false;
        }
        rv::ui::message(" Rapportdefinisjonen for rapporten " + quoted(rvdb::RAP.NAVN) + " er lagret med nye instillinger ");
        return true;
    } else if (rc != rv::err::RecordNotFound) {
        rvint::STANDARDWARNING(35, "RapDef");
        return false;
    }
    // The read above may have filled the buffer with somebody else's record, so it is primed
    // again, now with the image.
    primeNew(family, tab, image);
    LAGRERAPDEFWIN();
    return lastAdded;
}

}  // namespace rvrap
