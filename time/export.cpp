// "Overføring fakturagrunnlag": the export of the invoice basis for the accounting system "Nav1".

#include "time/export.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "data/integrity/user_files.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "time/bank_forms.h"
#include "time/settlement.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using rv::Dec;
using rv::ui::Icon;

namespace {

// Drops the blanks a picture pads with, so "   120" becomes "120". A result of blanks alone
// becomes empty: the first search finds nothing and the erase takes the whole string.
std::string trimmedFormat(const Dec& v, const char* picture) {
    std::string s = rv::format(v, picture);
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A number through a picture without a sign position: a negative one keeps its minus in front.
std::string signedFormat(const Dec& v, const char* picture) {
    const std::string digits = trimmedFormat(v.abs(), picture);
    return v < Dec(0) ? "-" + digits : digits;
}

}  // namespace

namespace {

// Follows the kind of the line in TRA to a VAREKART record through ARTHBKTO and returns that
// record's KTO. The answer is "0" when either record is missing. ART and VAR are overwritten on
// the way.
std::string basisAccount() {
    std::string account = "0";
    ARTKART.clearRecord();
    ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
    if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) == 0) {
        VAREKART.clearRecord();
        VAR.VARENR = ART.ARTHBKTO;
        if (VAREKART.get(VAREKART_Fields::KEY_VARENR) == 0) account = signedFormat(Dec(VAR.KTO), "N_6");
    }
    // A missing record is an ordinary case here, so its error is cleared and cannot be taken for a
    // failure of the export.
    rv::clearError();
    return account;
}

std::string basisAssignmentText() {
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = TRA.TRAOPPDRAG;
    const std::string text = OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 ? OPP.OPPDRAGTXT.clip() : std::string();
    rv::clearError();
    return text;
}

}  // namespace

// Builds one line of fourteen fields, separated by semicolons, from the TRA buffer. The order of
// the appends is the file format, so a field put in the middle shifts those after it. With lookups
// given, accounts and assignment texts are remembered between calls; with null they are read each
// time.
std::string basisLine(BasisLookups* lookups) {
    auto cached = [](std::map<std::string, std::string>* cache, const std::string& key, std::string (*look)()) {
        if (!cache) return look();
        auto it = cache->find(key);
        // Misses are remembered too: "0" or an empty text is stored like another answer, and the
        // tables are not asked again for that key.
        if (it == cache->end()) it = cache->emplace(key, look()).first;
        return it->second;
    };
    const std::string account =
        cached(lookups ? &lookups->accounts : nullptr, std::to_string(static_cast<long>(TRA.TRAARBART)), basisAccount);
    std::string description = TRA.TRATXT.clip();
    // The line's own text wins, and it is also written in the field before. A text "Reise" ends
    // the line with "Reise;Reise", and an empty one with ";" and the assignment's text.
    if (description.empty())
        description = cached(lookups ? &lookups->assignments : nullptr, Dec(TRA.TRAOPPDRAG).toString(), basisAssignmentText);
    const char sep = ';';
    std::string line;
    line += std::to_string(static_cast<long>(TRA.TRAAAR)) + sep;
    line += std::to_string(static_cast<long>(TRA.TRAPERIODE)) + sep;
    line += rv::format(Dec(static_cast<long>(TRA.TRADATO)), "d12") + sep;
    line += std::to_string(static_cast<long>(TRA.TRAKUNDE)) + sep;
    line += Dec(TRA.TRAOPPDRAG).toString() + sep;
    line += std::to_string(static_cast<long>(TRA.TRAANSATTNR)) + sep;
    line += account + sep;
    line += std::string(TRA.TRAKAT == "K" ? "Stk" : "Time") + sep;
    line += signedFormat(Dec(TRA.TRATIMER), "N_8`2") + sep;
    line += signedFormat(Dec(TRA.TRASATS), "N_9`2") + sep;
    line += signedFormat(Dec(TRA.TRABELOP), "N_14`2") + sep;
    line += signedFormat(Dec(TRA.TRASKOST), "N_14`2") + sep;
    line += TRA.TRATXT.clip() + sep;
    line += description;
    return line;
}

namespace {

// An errno of the export file as the runtime's code, in the error state.
int fileFailure(int error, const std::string& path) {
    rv::setSystemError(error, path);
    return rv::errorCode();
}

}  // namespace

// Walks the whole of TRAKART and gathers the chosen lines in batches of kExportBatch, each with a
// transaction of its own that covers the marks and the staged text. When a run stops halfway, the
// batches before it stay exported and marked, and a later run passes over them because their
// TRAOVERDATO is set.
ExportOutcome exportBasis(const ExportChoice& c, const std::function<void(long)>& progress) {
    ExportOutcome out;
    rv::storage::Table& t = TRAKART.table();
    // A second access to the same lines with its own buffer, TRA1. Reading and marking by key here
    // leaves the scan's place in TRAKART alone.
    rv::storage::Table& mark = TRA_Oppslag.table();
    out.total = t.records();
    const int32_t today = rv::today();
    std::vector<std::pair<Dec, std::string>> batch;  // the transaction, and its line or "" (no amount)
    BasisLookups lookups;  // the run's accounts and assignment texts, each looked up once
    std::string path = BinFil1.table().diskName();
    path.erase(path.find_last_not_of(' ') + 1);
    // Each batch's lines are staged with its marks and appended once they committed (exportunit.h).
    rv::storage::StagedWrite file(rv::nativePath(path), rv::storage::WriteMode::Append);

    // Marks and stages the gathered lines, commits, and returns 0 or an error code. An empty batch
    // opens no transaction, which matters for the last call when the lines filled the batches
    // exactly.
    auto flushBatch = [&]() -> int {
        if (batch.empty()) return 0;
        if (int rc = rv::storage::beginTransaction({&mark, file.table()})) return rc;
        auto fail = [&](int rc) {
            // Rolling back and abandoning the file can change the error state, so the first
            // failure is saved before them and put back afterwards.
            const rv::ErrorState failure = rv::errorState();
            rv::storage::rollbackTransaction();
            file.abandon();
            rv::restoreErrorState(failure);
            return rc;
        };
        std::string lines;
        // Counted apart from out until the commit has succeeded, so a batch rolled back does not
        // show in the totals.
        long marked = 0, written = 0;
        for (const auto& [id, text] : batch) {
            mark.clearRecord();
            TRA1.ID = id;
            // Read again inside the transaction, because the line was gathered earlier and another
            // user may have been at it since.
            if (mark.get(TRAKART_Fields::KEY_ID) != 0 || TRA1.TRAOVERDATO != 0) continue;  // gone, or exported meanwhile
            TRA1.TRAOVERDATO = today;
            // The mark alone: of the line's many keys only the export date's is written again.
            static const int exported = mark.def().fieldIndex("TRAOVERDATO");
            if (int rc = mark.putFields({exported})) return fail(rc);
            ++marked;
            // A line without a positive amount is marked but writes nothing. Ten lines of which
            // two have amount 0 add 10 to selected and 8 to lines.
            if (!text.empty()) {
                lines += text + "\r\n";
                ++written;
            }
        }
        // A batch without text stages nothing. When staging fails at the table step the code is
        // already the runtime's own; at other steps it is an errno, which fileFailure translates.
        if (!lines.empty())
            if (const int e = file.stage(rv::utf8ToAnsi(lines)))
                return fail(file.failedStep() == rv::storage::StagedWrite::Step::Table ? e : fileFailure(e, path));
        // The named fault point makes the commit fail on demand, and that failure takes the same
        // way out as a real one.
        int rc = rv::faultAt("export.commit") ? rv::failWith(rv::err::FileSystemError, TRAKART.table().def().label) : 0;
        if (rc == 0) rc = rv::storage::commitTransaction();
        if (rc != 0) return fail(rc);
        out.selected += marked;
        out.lines += written;
        // The marks are committed by now, so the batch is emptied before finish can fail. A
        // failure from here on must not go through fail, as there is no transaction left to roll
        // back; pending records the difference.
        batch.clear();
        if (const int e = file.finish()) {
            out.pending = true;
            return fileFailure(e, path);
        }
        return 0;
    };

    // Comes before the first batch, whose transaction includes the file's own table.
    int rc = file.join(mark);
    long seen = 0;
    if (rc == 0) rc = t.set();
    while (rc == 0 && (rc = t.next()) == 0) {
        if (TRA.TRAOVERDATO != 0 || TRA.TRAAAR != c.year) continue;
        // Both ends count: periods 3 to 5 take 3, 4 and 5. The dates below narrow this choice
        // further and do not replace it.
        if (TRA.TRAPERIODE < c.periodFrom || TRA.TRAPERIODE > c.periodTo) continue;
        if (c.byDate && (TRA.TRADATO < c.dateFrom || TRA.TRADATO > c.dateTo)) continue;
        ++seen;
        // The text is built now, while TRA holds the line; when the batch is flushed the scan has
        // moved on.
        batch.emplace_back(Dec(TRA.ID), Dec(TRA.TRABELOP) > Dec(0) ? basisLine(&lookups) : std::string());
        if (static_cast<int>(batch.size()) == kExportBatch) {
            if ((out.failure = flushBatch())) break;
            if (progress) progress(seen);
        }
    }
    // The scan ends with RecordNotAvailable when the table is used up, which is the normal end.
    // Another code is a failure.
    if (!out.failure && rc != 0 && rc != rv::err::RecordNotAvailable) out.failure = rc;
    // Takes the last, partly filled batch. After a failure it is skipped, so a batch that was
    // rolled back is not tried again.
    if (!out.failure) out.failure = flushBatch();
    // With pending set, the last batch is marked and included in the number shown, and only its
    // text is incomplete in the file. Otherwise that batch was rolled back and is not counted.
    if (out.failure && out.pending)
        rv::ui::message("Eksporten er stoppet: " + std::to_string(out.selected) + " poster er overført og merket. De siste " +
                            "postene er ikke skrevet ferdig til eksportfilen (feil " + std::to_string(out.failure) +
                            "); de skrives ved neste eksport.",
                        "ADVARSEL", Icon::Exclamation);
    else if (out.failure)
        rv::ui::message("Eksporten er stoppet: " + std::to_string(out.selected) + " poster er overført og merket. De siste postene er " +
                            "verken skrevet til eksportfilen eller merket (feil " + std::to_string(out.failure) + ").",
                        "ADVARSEL", Icon::Exclamation);
    // The end of the scan would otherwise be left behind as an error; the result is carried by
    // out.
    rv::clearError();
    return out;
}

// Asks for year, periods and optional dates, then runs the export in the same window and closes
// it. A read-only user is stopped before a file is opened.
void OVERFGRUNNLAGWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // The export file is the one the settings name: a folder that is not there is told here, and
    // the window does not open.
    if (!rvint::openUserFile(BinFil1.table(), rvint::FileUse::Write)) return;
    // Includes ARTKART, VAREKART and OPPDRAG, which basisLine reads for the account and the
    // assignment text.
    const rvint::TableUse use{TRAKART, TRA_Oppslag, ARTKART, VAREKART, OPPDRAG, TRANTEXT, BinFil1};
    if (!use.ok()) return;
    rv::String<50> TXT;
    rv::Long TRA_AAR, DATO_FRA, DATO_TIL;
    rv::Short PER_FRA, PER_TIL;
    std::string DATOVALG;
    rv::String<40> TOTRECTXT, COUNTERTXT;
    TXT = "Angi hva som skal eksporteres:";
    TRA_AAR = static_cast<long>(TIME.Aar);
    PER_FRA = PER_TIL = static_cast<int16_t>(TIME.Periode);
    DATO_FRA = DATO_TIL = TIME.GLO_DATO;
    rv::ui::Window w("Overføring fakturagrunnlag");
    w.entry(TXT, "@s50").setReadOnly();
    rv::ui::Field& year = w.field("År:", TRA_AAR, "@n_4");
    rv::ui::Container& periods = w.group("Periode:").sideBySide();
    rv::ui::Field& from = periods.field("Fra", PER_FRA, "@n-7");
    rv::ui::Field& to = periods.field("Til", PER_TIL, "@n-7");
    rv::ui::Check& byDate = w.check("Angi også dato", DATOVALG).values("1", "");
    rv::ui::Container& dates = w.group("Dato:").sideBySide();
    dates.field("Fra", DATO_FRA, "@d6.");
    rv::ui::Button& calFrom = dates.button("...");
    dates.field("Til", DATO_TIL, "@d6.");
    rv::ui::Button& calTo = dates.button("...");
    w.entry(TOTRECTXT, "@s40").setReadOnly();
    w.entry(COUNTERTXT, "@s40").setReadOnly();
    rv::ui::Container& buttons = w.group("").sideBySide();
    rv::ui::Button& ok = buttons.button("OK");
    rv::ui::Button& cancel = buttons.button("Avbryt");
    dates.hide();
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(byDate)) {
            // Unticking hides the dates but keeps their values; the export ignores them because
            // byDate is then false.
            dates.hide(DATOVALG != "1");
        } else if (e.accepted(calFrom)) {
            DATO_FRA = calendarDate(DATO_FRA);
            w.display();
        } else if (e.accepted(calTo)) {
            DATO_TIL = calendarDate(DATO_TIL);
            w.display();
        } else if (e.accepted(cancel)) {
            w.close();
        } else if (e.accepted(ok)) {
            const int answer = rv::ui::message("Skal eksport startes?", "MELDING", Icon::Question, {"&Ja", "&Nei"}, 2);
            // A no leaves the window open with the choices as they were.
            if (answer == 2) continue;
            if (answer == 1) {
                // Hides the choices and the buttons during the run, leaving the heading and the
                // two counter texts.
                for (rv::ui::Control* c : {static_cast<rv::ui::Control*>(&year), static_cast<rv::ui::Control*>(&periods),
                                           static_cast<rv::ui::Control*>(&byDate), static_cast<rv::ui::Control*>(&dates),
                                           static_cast<rv::ui::Control*>(&buttons)})
                    c->hide();
                (void)from;
                (void)to;
                rv::ui::BusyCursor busy;
                TXT = "Eksporterer fakturagrunnlag. Vent litt...";
                TOTRECTXT = "Totalt antall: " + trimmedFormat(Dec(static_cast<long>(TRAKART.records())), "N_9");
                w.display();
                const ExportChoice choice{TRA_AAR, PER_FRA, PER_TIL, DATOVALG == "1", DATO_FRA, DATO_TIL};
                // The outcome is not used here, as exportBasis tells of a failure itself. The
                // counter moves once per full batch, so a run smaller than kExportBatch shows no
                // progress.
                exportBasis(choice, [&](long n) {
                    COUNTERTXT = "Nå behandles: " + trimmedFormat(Dec(n), "N_9");
                    w.display();
                });
            }
            w.close();
        }
    }
}

}  // namespace rvtime
