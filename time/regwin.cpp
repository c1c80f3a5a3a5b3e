/*
 * Sets the working period to today, runs the window in which employee and period are chosen, and
 * opens the lists that work on that choice. The window's fields are bound straight to the shared
 * TIME record, so what is typed there is what the lists find. The employee goes through a local
 * copy first and reaches TIME when a real choice is made. Each list button first checks that a
 * period is given. When the event loop ends, the frame's thread is told to close the program.
 */
#include "time/regwin.h"

#include <string>
#include <vector>

#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "time/frame.h"
#include "time/parties.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;

namespace {

struct Person {
    std::string name;
    long number;
};

// The active employees in short-name order; with the TIME right only the user himself. False
// after a read error (told).
bool readPersons(std::vector<Person>& out) {
    ANSKART.set(ANS.KORTNVN_KEY);
    for (;;) {
        const int r = ANSKART.next();
        if (r == rv::err::RecordNotAvailable) break;
        if (r != 0) {
            rvint::STANDARDWARNING(35, "ANSKART");
            return false;
        }
        if (ANS.ANSAKTIV != "A") continue;
        // With the right "1" every other employee is skipped, so the drop list holds at most the
        // user's own row.
        if (TIME.GLO_TimeRett == "1" && ANS.ANSATTNR != TIME.GLO_Bruker) continue;
        // Name and number are copied out here because the next read reuses the ANS buffer.
        out.push_back({ANS.ANSATTNAVN.clip(), static_cast<long>(ANS.ANSATTNR)});
    }
    return true;
}

}  // namespace

void TIMEREGWIN() {
    rvint::TableUse use{ANSKART};
    {
        const int32_t today = rv::today();
        TIME.Aar = static_cast<int16_t>(rv::yearOf(today));
        TIME.Periode = static_cast<uint8_t>(rv::monthOf(today));
        TIME.GLO_DATO = today;
    }
    std::vector<Person> persons;
    rv::Long chosen;
    // The drop list works on this copy, so TIME.LogAns keeps the last valid employee while the
    // list shows no choice.
    chosen = TIME.LogAns;

    rv::ui::Window w("Time- og utleggsregistrering");
    auto& year = w.field("År", TIME.Aar, "@n_4");
    auto& period = w.field("Periode", TIME.Periode, "@n_2");
    auto& date = w.field("Dato", TIME.GLO_DATO, "@d17");
    auto& calendar = w.button("...");
    calendar.setTip("Kalender");
    w.prompt("Person");
    auto& person = w.dropList(chosen);
    auto& day = w.group("Timer pr.dag");
    auto& viaCustomer = day.button("Via " + TIME.BEKUNDE.clip());
    auto& viaAssignment = day.button("Via " + TIME.BEOPPDRAG.clip());
    auto& hours = w.button("Timer pr periode");
    auto& expenses = w.button("Utlegg pr periode");
    auto& withdrawals = w.button("Timeuttak periode");
    w.image("start_1.jpg");
    (void)year;
    w.open();
    if (TIME.GLO_Niva == 1) person.disable();
    if (!readPersons(persons)) {
        w.close();
    } else {
        bool found = false;
        for (const Person& p : persons) {
            person.row({p.name.substr(0, 30)}, std::to_string(p.number));
            found = found || p.number == TIME.LogAns;
        }
        // LogAns may belong to someone the list leaves out, such as an employee no longer active.
        if (!found) chosen = 0;  // no choice shown
    }
    w.display();

    // A period of 0 counts as not given: the user is told, the cursor goes to the field and the
    // caller must not start its list.
    auto periodGiven = [&] {
        if (TIME.Periode != 0) return true;
        rv::ui::message(" Periode er ikke angitt", "MELDING", rv::ui::Icon::Exclamation);
        w.select(period);
        return false;
    };
    // The display form, the party table and the mode (1 via customer, 2 via assignment) are set
    // before the list is called, and this window is redrawn when it returns.
    auto dayList = [&](int mode) {
        TIME.GLO_Visning = "D";
        newPartyTable();
        TIME.GLO_Modus = static_cast<uint8_t>(mode);
        if (rv::Procedure p = rvint::procedureOrTell("TBLTIMERDAG")) p();
        w.display();
    };

    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(calendar)) {
            rvint::callByName("CALENDAR");
            w.display();
            w.select(date);
        } else if (e.accepted(person) || e.newSelection(person)) {
            // An empty choice changes nothing in TIME.
            if (chosen == 0) continue;
            TIME.LogAns = chosen;
            TIME.GLO_Ansatt = chosen;
            ANSKART.clearRecord();
            ANS.ANSATTNR = chosen;
            // An employee who cannot be read gets a blank name, not the previous one's.
            TIME.ANSNAVN = ANSKART.get(ANS.ANSATT_KEY) == 0 ? ANS.ANSATTNAVN.clip() : std::string();
        } else if (e.accepted(viaCustomer)) {
            if (periodGiven()) dayList(1);
        } else if (e.accepted(viaAssignment)) {
            if (periodGiven()) dayList(2);
        } else if (e.accepted(hours)) {
            if (!periodGiven()) continue;
            TIME.GLO_Visning = "M";
            TIME.GLO_Modus = 1;
            startOnNewThread("TBLTIMERPERIODE");
        } else if (e.accepted(expenses)) {
            if (periodGiven()) startOnNewThread("TBLUTLEGGPERIODE");
        } else if (e.accepted(withdrawals)) {
            if (periodGiven()) startOnNewThread("TBLUTTAK");
        }
    }
    rv::ui::postEvent(TIME.GLO_FrameThread, kCloseProgram);
}

}  // namespace rvtime
