// The activity area of every time line set to its activity's, inside the maintenance lease and one
// transaction: the counts are told only once it is committed.

#include "admin/admin.h"
#include "admin/jobs.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvadmin {

namespace st = rv::storage;
using namespace rvdb;

// Walks the time lines in file order, looks up each line's activity by number and copies the
// activity's area to the line where the two differ. One variable, rc, carries the result of each
// step, so a transaction or read that fails to start skips the loop and reaches commitJob as the
// cause. When the job is not committed, the count of changed lines goes back to 0 while the count
// of lines read is kept.
AreaOutcome reconcileActivityAreas() {
    AreaOutcome out;
    st::Table& lines = TRAKART.table();
    st::Table& activities = ARTKART.table();
    for (st::Table* t : {&lines, &activities})
        if (!t->isOpen() && t->open() != 0) {
            out.cause = t->def().label + " kan ikke åpnes (" + rv::errorText() + ")";
            rv::clearError();
            return out;
        }
    const int brudd = lines.def().fieldIndex("TRABRUDD");
    int rc = st::beginTransaction({&lines, &activities}, 10000);
    if (rc == 0) rc = lines.set();
    while (rc == 0 && (rc = lines.next()) == 0) {
        ++out.read;
        activities.clearRecord();
        ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART);
        const bool found = activities.get(ARTKART_Fields::ARTNR_KEY) == 0;
        // A line stays as it is when its activity is not found, when the activity has no area (0)
        // or when the two agree. Activity area 3 against line area 5 gives a write; activity area
        // 0 against 5 does not, so an unset area never wipes out one on a line.
        if (!found || ART.ARTBRUDD == 0 || ART.ARTBRUDD == TRA.TRABRUDD) continue;
        TRA.TRABRUDD = static_cast<uint8_t>(static_cast<int>(ART.ARTBRUDD));
        if ((rc = putInJob(lines, "TRAKART", {brudd})) != 0) break;
        ++out.changed;
    }
    // Reading past the last line ends the loop with RecordNotAvailable, which is the normal end
    // and is passed on as 0. Other codes go through unchanged, including one from a failed write.
    if (!(out.committed = commitJob(rc == rv::err::RecordNotAvailable ? 0 : rc, out.cause))) out.changed = 0;
    lines.close();
    activities.close();
    rv::clearError();
    return out;
}

void aktivitetsavstemming() {
    using rv::ui::Icon;
    Get_Opplysn();
    rv::Long total = 0, done = 0;
    rv::ui::Window w("Avstemming aktivitetsområder");
    auto& pages = w.sheet().wizard();
    auto& first = pages.tab("1");
    for (const char* line : {"Denne prosessen gjennomgår samtlige registrerte timer/utlegg,", "og kontrollerer aktivitetsområdet på timen/utlegget.",
                             "Dersom aktivitetsområdet på timen/utlegget ikke er i samsvar med ", "aktivitetsområdet angitt på benyttet aktivitet, ",
                             "byttes aktivitetsområdet på timen/utlegget ut med det som er angitt på aktiviteten.",
                             "Prosessen er ikke reversibel, og det anbefales derfor å ta ekstra sikkerhetskopi",
                             "av Revikon-miljøet før prosessen startes.", "Alle brukere skal være ute av Revikon før denne prosessen startes."})
        first.prompt(line);
    auto& second = pages.tab("2");
    rv::ui::Control& animation = second.image("");
    animation.hide();
    second.prompt("Behandler poster. Vennligst vent...");
    second.prompt("Totalt antall poster:");
    second.entry(total, "@n9.").setReadOnly();
    second.prompt("Antall behandlet:");
    second.entry(done, "@n9.").setReadOnly();
    auto& third = pages.tab("3");
    third.prompt("Behandling fullført!");
    auto& start = w.button("&Start").setTip("Starter beregningen");
    auto& close = w.button("&Lukk");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(close)) break;
        if (!e.accepted(start)) continue;
        // A refused start leaves the window on its first page with the button still enabled. From
        // here on, endJob must be reached before the loop goes round again.
        if (!beginJob()) continue;
        start.disable();
        pages.select(2);
        AreaOutcome out;
        {
            // The inner block ends the running display before endJob and before another page is
            // selected.
            JobRunning shown(w, animation);
            out = reconcileActivityAreas();
        }
        endJob();
        total = out.read;
        done = out.read;
        w.display();
        if (!out.committed) {
            rv::ui::message(" Avstemmingen lot seg ikke fullføre: " + out.cause + ".| Ingenting er endret.", "MELDING", Icon::Exclamation);
            // A failed run goes back to page 1 with the start button enabled for another try.
            // After a success the button stays disabled, so the result line is added to page 3
            // once.
            pages.select(1);
            start.enable();
            continue;
        }
        third.prompt("Endret " + std::to_string(out.changed) + " av " + std::to_string(out.read) + " timer/utlegg.");
        pages.select(3);
    }
}

}  // namespace rvadmin
