#include "core/tasks/deadlines.h"

#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/strings.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvtasks {

using namespace rvdb;
using rv::storage::SqlValue;
using rv::storage::View;

bool methodologyCounts(const rv::Dec& methodology, Missing missing) {
    if (methodology.isZero()) return true;
    rvint::TableUse use{Metodikk};
    Metodikk.clearRecord();
    MET.ID = methodology;
    if (!use.ok() || Metodikk.get(Metodikk_Fields::ID_Key) != 0) return missing == Missing::Counts;
    return MET.MTYPE == "S" && !MET.AKTIV.blank();
}

namespace {

// A day as the column of a number field holds it (a decimal by its scaled integer).
int64_t dayColumn(const rv::storage::TableDef& def, const char* field, long day) {
    int64_t v = day;
    for (int i = 0; i < def.fields[def.fieldIndex(field)].places; ++i) v *= 10;
    return v;
}

// The first record of the view; false at the end or on a read error (both end a step quietly).
bool first(View& v) { return v.set() == 0 && v.next() == 0; }

void tell(const std::string& text) {
    rv::ui::beep();
    rv::ui::message(text, "MELDING", rv::ui::Icon::Information, rv::ui::button::Ok);
}

// The first overdue deadline of the user: its detail text, or "" when there is none.
std::string overdue(long user, long today) {
    // The user's assignments, a seek on the responsible's key.
    auto usersAssignments = [&](View& v) {
        OPPDRAG.clearRecord();
        OPP.OPPANSVAR = user;
        v.order(OPPDRAG_Fields::OPPANS_KEY).range(1);
    };
    {
        View v(OPPDRAG.table());
        usersAssignments(v);
        v.where("\"OPPFRIST\" >= ? AND \"OPPFRIST\" <= ?",
                {dayColumn(OPPDRAG.def(), "OPPFRIST", 1), dayColumn(OPPDRAG.def(), "OPPFRIST", today)})
            .reads({"OPPDRAGNR"});
        if (first(v)) return "Frist på " + GLO.Beoppdrag.clip();
    }
    {
        // The documents of the user's assignments due from day 1 to today: per assignment of the
        // user one seek on the documents' key of their assignment, the first hit ending it, so
        // that the other persons' overdue documents are never read.
        View assignments(OPPDRAG.table());
        usersAssignments(assignments);
        assignments.reads({"OPPDRAGNR"});
        if (assignments.set() == 0)
            while (assignments.next() == 0) {
                View v(DOKFIL.table());
                DOKFIL.clearRecord();
                DOK.OPPDRAG = OPP.OPPDRAGNR;
                v.order(DOKFIL_Fields::KeyFrist)
                    .range(1)
                    .where("\"FRISTDATO\" >= 1 AND \"FRISTDATO\" <= ?", {int64_t{today}})
                    .reads({"TELLER"});
                if (first(v)) return "Frist på dokument";
            }
    }
    View v(Task.table());
    v.order(Task_Fields::AktivNrKey)
        .where("\"AKTIVNR\" = ? AND \"FRISTDATO\" >= 1 AND \"FRISTDATO\" <= ? AND \"UTFAV\" = 0", {int64_t{user}, int64_t{today}})
        .reads({"MET_ID"});
    if (v.set() != 0) return {};
    while (v.next() == 0)
        if (methodologyCounts(rv::Dec(TAS.MET_ID), Missing::Counts)) return "Frist på oppgave.";
    return {};
}

// After the mark: a later date, or the same date and a later clock.
const char* const kAfterMark = "(\"%D\" > ? OR (\"%D\" = ? AND \"%T\" > ?))";

std::string afterMark(const char* date, const char* clock) {
    std::string s = kAfterMark;
    for (std::string::size_type p; (p = s.find("%D")) != std::string::npos;) s.replace(p, 2, date);
    for (std::string::size_type p; (p = s.find("%T")) != std::string::npos;) s.replace(p, 2, clock);
    return s;
}

}  // namespace

void SJEKKFRIST() {
    rvint::TableUse use{OPPDRAG, DOKFIL, Task, Metodikk};
    std::string detail;
    {
        rv::ui::BusyCursor busy;
        if (use.ok()) detail = overdue(static_cast<long>(GLO.LogAns), rv::today());
    }
    if (!detail.empty()) {
        rv::String<25> held;  // the detail as its field of 25 characters holds it
        held = detail;
        tell("Du har frist(er) som er forfalt ! " + held.clip());
    }
    GlobalRequest = 0;
    GlobalResponse = 2;
}

void SJEKK_NYE() {
    rvint::TableUse use{Metodikk, MESBOX, Task, MerkSjekk};
    if (!use.ok()) return;
    const long user = static_cast<long>(GLO.LogAns);
    MerkSjekk.clearRecord();
    MER.ANSATT = user;
    if (MerkSjekk.get(MerkSjekk_Fields::Key_Ansatt) != 0) {
        MerkSjekk.clearRecord();
        MER.ANSATT = user;
        MER.SISTEDATO = rv::today();
        MER.SISTEKLOKKE = rv::clockNow();
        MerkSjekk.add();
        return;
    }
    const int64_t date = MER.SISTEDATO, clock = MER.SISTEKLOKKE;
    {
        View v(MESBOX.table());
        v.order(MESBOX_Fields::KEY_MOTTATT)
            .where("\"MOTTAKER\" = ? AND " + afterMark("DATO", "TID"), {int64_t{user}, date, date, clock})
            .reads({"DATO"});
        if (first(v)) tell(" Du har mottatt nytt dokument");
    }
    {
        View v(Task.table());
        v.order(Task_Fields::TilDelt_Key)
            .where("\"AKTIVNR\" = ? AND " + afterMark("TILDELTDATO", "TILDELTKL"), {int64_t{user}, date, date, clock})
            .reads({"MET_ID"});
        if (v.set() == 0)
            while (v.next() == 0)
                if (methodologyCounts(rv::Dec(TAS.MET_ID), Missing::Counts)) {
                    tell(" Du har mottatt ny oppgave");
                    break;
                }
    }
    // The mark moves once, to this run, on the record as read above: a run of the same user
    // elsewhere that moved it meanwhile (the write refused as changed) is read again, and the mark
    // moved only when it still stands earlier.
    const int32_t today = rv::today(), now = rv::clockNow();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (MER.SISTEDATO > today || (MER.SISTEDATO == today && MER.SISTEKLOKKE >= now)) return;
        MER.SISTEDATO = today;
        MER.SISTEKLOKKE = now;
        if (MerkSjekk.put() == 0 || MerkSjekk.table().reread() != 0) return;
    }
}

}  // namespace rvtasks
