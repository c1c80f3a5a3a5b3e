#pragma once
// The office the time-line window and the entry form are tested in: the register's office with
// assignment 1001 of customer 1010 (responsible 12, default activity 20), the miscellaneous
// customer 99999, employees with their wages and rates, time activities and an expense kind, and
// lines added on the test thread's own connection; the window and the form started on a robot
// thread with a context passed as a value.

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/lines.h"
#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "core/assignments/tests/register_office.h"

namespace rvassignments::testing {

struct LineRow {
    long id;
    long employee = 12;
    const char* category = "V";
    const char* hours = "1";
    const char* rate = "950";
    const char* amount = "950";
    long invoice = 0, transferred = 0;
    long activity = 20;
    long year = 2026;
    int period = 3;
};

class LinesOffice : public RegisterOffice {
public:
    LinesOffice() {
        customer(1010, "Fjellbakken AS", "FJELL", 12, {}, 20);
        customer(rvtimelines::kMiscCustomer, "Diversetid", "DIV");
        rates(12, "400", "600", "800");
        rates(20, "300", "450", "700");
        area(2, "Regnskap");
        area(9, "Utlegg");
        priced(20, "Regnskap", 'T', "950", "0");
        priced(21, "Årsoppgjør", 'T', "0", "0");
        priced(500, "Reise", 'M', "45", "30");
        priced(501, "Porto", 'M', "0", "12.5");
        priced(40, "Intern tid", 'T', "0", "0", "N");
        assignment({.number = 1001, .customer = 1010, .text = "Løpende regnskap", .responsible = 12, .second = 14});
        rvframe::LOGNIVA = 2;
        rvframe::INVOICENUMBERSWITCH = "";
        rvframe::TMP_S1 = "";
    }
    ~LinesOffice() { rvframe::INVOICENUMBERSWITCH = ""; }

    void rates(long employee, const char* wage, const char* overtime, const char* rate) {
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = employee;
        ASSERT_EQ(ANSKART.table().get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSTIMELONN = *rv::Dec::parse(wage);
        ANS.ANSOVERLONN = *rv::Dec::parse(overtime);
        ANS.ANSATTSATS = *rv::Dec::parse(rate);
        ASSERT_EQ(ANSKART.table().put(), 0);
    }
    void priced(long nr, const std::string& text, char kind, const char* price, const char* cost, const char* billable = "J") {
        activity(nr, text, kind, kind == 'M' ? 9 : 2);
        rvint::TableUse use{ARTKART};
        ART.ARTSNR = nr;
        ASSERT_EQ(ARTKART.table().get(ARTKART_Fields::ARTNR_KEY), 0);
        ART.ARTSPRIS = *rv::Dec::parse(price);
        ART.ARTKOST = *rv::Dec::parse(cost);
        ART.ARTSFAKTBAR = billable;
        ASSERT_EQ(ARTKART.table().put(), 0);
    }
    void line(const LineRow& l) {
        add(TRAKART, [&] {
            TRA.ID = l.id;
            TRA.TRAOPPDRAG = 1001;
            TRA.TRAKUNDE = 1010;
            TRA.TRAANSATTNR = l.employee;
            TRA.TRAKAT = l.category;
            TRA.TRAARBART = l.activity;
            TRA.TRAAAR = l.year;
            TRA.TRAPERIODE = l.period;
            TRA.TRADATO = rv::makeDate(28 - static_cast<int>(l.id), l.period, static_cast<int>(l.year));
            TRA.TRATIMER = *rv::Dec::parse(l.hours);
            TRA.TRASATS = *rv::Dec::parse(l.rate);
            TRA.TRABELOP = *rv::Dec::parse(l.amount);
            TRA.TRAFANR = l.invoice;
            TRA.TRAOVERDATO = l.transferred;
            TRA.TRATXT = "linje " + std::to_string(l.id);
        });
    }
    void matrix(long id, long employee, const char* rate) {
        add(OAMATRIS, [&] {
            OAM.ID = id;
            OAM.OPPDRAG = 1001;
            OAM.ANSATT = employee;
            OAM.SATS = *rv::Dec::parse(rate);
        });
    }
    void allowed(long id, long activity) {
        add(OPPART, [&] {
            OAR.ID = id;
            OAR.OPPDRAG = 1001;
            OAR.ART = activity;
        });
    }
    bool storedLine(long id) {
        return stored(TRAKART, TRAKART_Fields::KEY_ID, [&] { TRA.ID = id; });
    }
    std::vector<long> lineIds() {
        std::vector<long> out;
        each(TRAKART, TRAKART_Fields::KEY_ID, [&] { out.push_back(TRA.ID); });
        return out;
    }
};

inline LineContext context(long lastInvoiced = 80000, const char* status = "A", long responsible = 12) {
    LineContext c;
    c.assignment = rv::Dec(1001);
    c.customer = 1010;
    c.defaultActivity = 20;
    c.responsible = responsible;
    c.second = 14;
    c.customerResponsible = 12;
    c.customerAccountant = 20;
    c.lastInvoiced = lastInvoiced;
    c.status = status;
    return c;
}

// The window on a robot thread, and its window.
inline Robot::WindowRef openLines(Robot& r, const LineContext& c) {
    r.start([c] { lineWindow(c); });
    return r.window("Timer/Utlegg Fjellbakken AS / Løpende regnskap");
}

// The entry form on a robot thread for a new line (the buffer cleared but for the assignment) or
// for stored line `id` with a request; its answer in `response`.
inline void startLineForm(Robot& r, std::atomic<int>& response, const LineContext& c, int request, long id = 0) {
    r.start([c, request, id, &response] {
        rvint::TableUse use{TRAKART};
        TRAKART.table().clearRecord();
        TRA.TRAOPPDRAG = c.assignment;
        if (id) {
            TRA.ID = id;
            TRAKART.table().get(TRAKART_Fields::KEY_ID);
        }
        GlobalRequest = request;
        lineForm(c);
        response = GlobalResponse;
    });
}

// The nth button of that caption (the three tabs each have their own "Ny", "Åpne", "Slett").
inline rv::ui::Control* buttonOf(const Robot::WindowRef& w, const std::string& caption, int nth = 1) {
    rv::RuntimeLock::Hold gui;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == ControlKind::Button && rv::ui::withoutHotKey(c->text()) == caption && --nth == 0) return c;
    return nullptr;
}

inline bool enabledNow(rv::ui::Control* c) {
    rv::RuntimeLock::Hold gui;
    return c && c->usable();
}

}  // namespace rvassignments::testing
