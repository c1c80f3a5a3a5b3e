/*
 * Builds a small, known office in the test tables and gives the form tests their tools for driving
 * a form and reading back what it stored. Constructing the fixture fills the tables and the shared
 * TIME and GLOP records; a test then adds its own lines, allowed activities or rates through the
 * static helpers. startForm runs a form through a Robot, the window helpers inspect and answer it,
 * and after the robot has settled, lines and rows read the tables. The helpers fill global record
 * buffers such as TRA and OPL, so values needed later must be copied out.
 */
#pragma once
// The office RV-TIME's entry forms, lists and print-outs are tested in: employee 12 (with wages
// and a rate) registering in 2026 period 3; customers 1010 and 1030 (active), 1020 (passive) and
// 99999; assignments 1001 of 1010, 1002 passive, 1003 archived, 2001 of the passive customer, 3001
// of 1030 and 9001 of 99999 (sickness, by the firm record); time activities 20 (billable, price
// 950), 21 (billable, no price) and 40 (not billable), expense kinds 500 (price 45, cost 30) and
// 501; lines added on the test thread's own connection.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "time/entry.h"
#include "time/register.h"
#include "time/values.h"

namespace rvtime::testing {

using namespace rvdb;
using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using rvframe::testing::storedRecord;

inline Dec dec(const char* s) { return *Dec::parse(s); }

// The defaults make a line that fits the office: one hour at 950 by employee 12 on 10 March 2026.
// Only the id has no default, and it must differ between lines.
struct Line {
    long id;
    const char* category = "V";
    const char* hours = "1";
    const char* rate = "950";
    long customer = 1010;
    long assignment = 1001;
    long activity = 20;
    int day = 10;
    int period = 3;
    long invoice = 0;
    // Null adds no adjustment row, while "0" adds one holding zero; the long text below works the
    // same way.
    const char* adjustment = nullptr;
    const char* text = nullptr;
    long employee = 12;
};

class TimeOffice : public rvframe::testing::Office {
public:
    // The order matters: the employees must be stored before wages can fetch one to change it. The
    // TIME fields are set after a full reset, so nothing from an earlier test remains in them.
    TimeOffice() {
        registerProcedures();
        rvframe::addEmployee(12, "Kari Nordmann", true);
        rvframe::addEmployee(14, "Ola Berg", true);
        wages(12, "400", "600", "800");
        customer(1010, "Fjellbakken AS", "FJELL", "A", 14);
        customer(1020, "Passiv AS", "PASSIV", "P");
        customer(1030, "Havbris AS", "HAVBRIS", "A");
        customer(rvtimelines::kMiscCustomer, "Diversetid", "DIV", "A");
        assignment(1001, 1010, "Løpende regnskap", "A");
        assignment(1002, 1010, "Gammelt", "P");
        assignment(1003, 1010, "Arkivert", "F");
        assignment(2001, 1020, "Hos passiv", "A");
        assignment(3001, 1030, "Havbris årsoppgjør", "A");
        assignment(9001, rvtimelines::kMiscCustomer, "Sykdom", "A");
        activity(20, "Regnskap", "T", "950", "0", "J");
        activity(21, "Årsoppgjør", "T", "0", "0", "J");
        activity(40, "Intern tid", "T", "0", "0", "N");
        activity(500, "Reise", "M", "45", "30", "J");
        activity(501, "Porto", "M", "0", "12.5", "J");
        firm(0, 0);
        TIME = {};
        TIME.Aar = 2026;
        TIME.Periode = 3;
        TIME.GLO_DATO = rv::makeDate(10, 3, 2026);
        TIME.GLO_Ansatt = TIME.LogAns = TIME.GLO_Bruker = 12;
        TIME.GLO_Niva = 2;
        TIME.BEKUNDE = "&Kunde";
        TIME.BEOPPDRAG = "&Oppdrag";
        TIME.GLO_Visning = "M";
        TIME.GLO_Modus = 1;
    }

    // Changes a stored employee and leaves the other fields as they were fetched. ASSERT_EQ
    // returns from the function it stands in, which a constructor does not allow, so these checks
    // need a void helper; a failure ends the helper and not the test.
    static void wages(long employee, const char* wage, const char* overtime, const char* rate) {
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = employee;
        ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSTIMELONN = dec(wage);
        ANS.ANSOVERLONN = dec(overtime);
        ANS.ANSATTSATS = dec(rate);
        ASSERT_EQ(ANSKART.put(), 0);
    }
    static void customer(long nr, const char* name, const char* sort, const char* category, long responsible = 0) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = nr;
            KUN.KUNDENAVN = name;
            KUN.KUNDESORT = sort;
            KUN.KUNKATEGORI = category;
            KUN.KUNANSVAR = responsible;
        });
    }
    static void assignment(long nr, long customer, const char* text, const char* status) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = nr;
            OPP.OPPDRKND = customer;
            OPP.OPPDRAGTXT = text;
            OPP.OPPSTATUS = status;
        });
    }
    static void activity(long nr, const char* text, const char* type, const char* price, const char* cost, const char* billable) {
        addRow(ARTKART, [&] {
            ART.ARTSNR = nr;
            ART.ARTSBESKRIV = text;
            ART.ARTSTYPE = type;
            ART.ARTSPRIS = dec(price);
            ART.ARTKOST = dec(cost);
            ART.ARTSFAKTBAR = billable;
        });
    }
    // The constructor adds no such row. Once an assignment has one, the expense form accepts only
    // the kinds listed for it: with 500 allowed on 1001, typing 501 opens the list.
    static void allowed(long id, long assignment, long activity) {
        addRow(OPPART, [&] {
            OAR.ID = id;
            OAR.OPPDRAG = assignment;
            OAR.ART = activity;
        });
    }
    static void matrix(long id, long assignment, long employee, const char* rate) {
        addRow(OAMATRIS, [&] {
            OAM.ID = id;
            OAM.OPPDRAG = assignment;
            OAM.ANSATT = employee;
            OAM.SATS = dec(rate);
        });
    }
    // The firm record's closed period, as stored and in the program's copy; sickness ("S") is
    // posted on activity 40 of assignment 9001 of customer 99999, and the categories are in use.
    static void firm(long year, long period) {
        // The record is fetched by its key before it is changed, so the put keeps the fields not
        // set here.
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(Opplysn_Fields::Nr_Key), 0);
        OPL.AAR = year;
        OPL.PERIODE = period;
        OPL.SYKART = 40;
        OPL.SYKKUNDE = rvtimelines::kMiscCustomer;
        OPL.SYKOPPDRAG = 9001;
        OPL.BRUKTIMETYPE = "1";
        ASSERT_EQ(Opplysn.put(), 0);
        // Copied after the put, so the program's copy and the stored record agree. A test can call
        // firm again to move the closed period in both.
        GLOP.F = OPL;
    }
    static void line(const Line& l) {
        addRow(TRAKART, [&] {
            TRA.ID = l.id;
            TRA.TRAAAR = 2026;
            TRA.TRAPERIODE = l.period;
            TRA.TRAANSATTNR = l.employee;
            // The period doubles as the month, so it must be from 1 to 12.
            TRA.TRADATO = rv::makeDate(l.day, l.period, 2026);
            TRA.TRAKAT = l.category;
            TRA.TRAKUNDE = l.customer;
            TRA.TRAOPPDRAG = l.assignment;
            TRA.TRAARBART = l.activity;
            TRA.TRATIMER = dec(l.hours);
            TRA.TRASATS = dec(l.rate);
            // The amount is derived and cannot be given: 1.5 hours at 950 are stored as 1425.00.
            TRA.TRABELOP = (Dec(TRA.TRATIMER) * Dec(TRA.TRASATS)).rounded(2);
            TRA.TRAFANR = l.invoice;
            TRA.TRATXT = "linje " + std::to_string(l.id);
        });
        if (l.adjustment)
            addRow(Utjevn, [&] {
                UTJ.ID = l.id + 100;
                UTJ.TRAREF = l.id;
                UTJ.ANTALL = dec(l.adjustment);
            });
        if (l.text)
            addRow(TRANTEXT, [&] {
                TTX.TRAID = l.id;
                TTX.TEKST = l.text;
            });
    }

    struct Stored {
        long id = 0;
        std::string text, longText, category;
        long customer = 0, assignment = 0, activity = 0, year = 0, period = 0;
        int32_t date = 0;
        Dec hours, rate, amount, cost, adjustment;
    };
    // Returns the lines in id order as copies, because the TRA buffer is overwritten with each
    // record. The braces fill Stored by position, so its members and this list must keep the same
    // order; two swapped numbers of the same type would still compile.
    static std::vector<Stored> lines() {
        std::vector<Stored> out;
        rvframe::testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] {
            out.push_back({TRA.ID, TRA.TRATXT.clip(), rvtimelines::storedLongText(TRA.ID), TRA.TRAKAT.clip(), TRA.TRAKUNDE,
                           static_cast<long>(Dec(TRA.TRAOPPDRAG).toInt()), static_cast<long>(TRA.TRAARBART), TRA.TRAAAR,
                           TRA.TRAPERIODE, TRA.TRADATO, Dec(TRA.TRATIMER), Dec(TRA.TRASATS), Dec(TRA.TRABELOP), Dec(TRA.TRASKOST),
                           rvtimelines::storedAdjustment(TRA.ID)});
        });
        return out;
    }
    static long rows(const rv::storage::TableRef& t) {
        long n = 0;
        rvframe::testing::eachRecord(t, 0, [&] { ++n; });
        return n;
    }
};

// A form on a robot thread: a new line (the buffer cleared) or stored line `id`, with a request;
// its answer in `response`.
inline void startForm(Robot& r, void (*form)(), std::atomic<int>& response, int request, long id = 0) {
    // The form, request and id are copied into the callable, but response is held by reference and
    // must outlive the form. It is atomic because the form's thread writes it while the test
    // thread reads it, and it keeps its earlier value until the form returns.
    r.start([=, &response] {
        rvint::TableUse use{TRAKART};
        TRAKART.clearRecord();
        // Id 0 leaves the cleared buffer for a new line, as with request 1 in the expense tests;
        // their delete passes request 3 and the id of a stored line.
        if (id) {
            TRA.ID = id;
            TRAKART.get(TRAKART_Fields::KEY_ID);
        }
        GlobalRequest = request;
        form();
        response = GlobalResponse;
    });
}

// The next message box: its text checked and answered (OK unless told).
inline void expectMessage(Robot& r, const std::string& text, int answer = rv::ui::button::Ok) {
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok()) << "no message: " << text;
    // A wrong text is only recorded, so the message is still answered and the form is not left
    // waiting.
    EXPECT_EQ(m.text(), text);
    m.answer(answer);
}

inline std::string trimmed(std::string s) {
    // For a string of blanks the search gives npos and everything is erased; the next search gives
    // npos too, and adding 1 wraps it to 0, which is valid on an empty string.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The button of that caption (without its hot-key mark), whether it may be pressed now.
inline rv::ui::Control* buttonOf(const Robot::WindowRef& w, const std::string& caption) {
    // The window belongs to another thread, so the lock is held while its controls are walked. The
    // first match is returned, or null if there is none.
    rv::RuntimeLock::Hold gui;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == ControlKind::Button && rv::ui::withoutHotKey(c->text()) == caption) return c;
    return nullptr;
}
inline bool usable(rv::ui::Control* c) {
    rv::RuntimeLock::Hold gui;
    // Null counts as not usable, so the result of buttonOf can be passed straight in.
    return c && c->usable();
}

}  // namespace rvtime::testing
