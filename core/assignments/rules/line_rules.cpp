/*
 * Decides what a time or expense line may hold and what it is worth, in two layers. Plain
 * functions work on the values passed in, such as the rate proposal, the amount, the stopwatch and
 * the closed period test. Reading functions fetch rows through the calling thread's record buffers
 * and hand the values on, as timeCostOf does to timeCost. They open the tables, keep the buffers,
 * clear and fill the key fields, get the row and copy out what they need before the buffers go
 * back. checkActivity departs from this: it works on TRA directly and leaves the ARTKART buffer
 * changed.
 */
#include "core/assignments/rules/line_rules.h"

#include <string>

#include "core/assignments/rules/kept_buffer.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"

namespace rvtimelines {

using namespace rvdb;
using rv::Dec;

namespace {

constexpr int kPlaces = 2;

using detail::KeptBuffer;

std::string rateText(const Dec& rate, bool padded) {
    std::string s = rv::format(rate, "@N8`2");
    if (!padded) s.erase(0, s.find_first_not_of(' '));
    return s;
}

}  // namespace

Kind kindOfCategory(std::string_view category) { return category == "K" ? Kind::Expense : Kind::Time; }

const char* newCategory(Kind kind) { return kind == Kind::Expense ? "K" : "V"; }

// Only the opposite type is refused, so a blank or unknown activity type fits both kinds of line.
KindFit kindFit(Kind line, std::string_view activityType) {
    if (line == Kind::Time && activityType == "M") return KindFit::NotTime;
    if (line == Kind::Expense && activityType == "T") return KindFit::NotExpense;
    return KindFit::Fits;
}

std::string kindText(KindFit fit) {
    switch (fit) {
        case KindFit::NotTime: return "Aktiviteten er ikke definert som timeaktivitet !";
        case KindFit::NotExpense: return "Aktiviteten er ikke definert som utleggsaktivitet !";
        case KindFit::Fits: break;
    }
    return {};
}

bool billable(std::string_view artsFaktbar) { return artsFaktbar != "N"; }

// Two combinations fit: a billable activity on an ordinary customer, and a non-billable one on
// 99999. A blank flag counts as billable, so on 99999 it gives BillableOnMisc.
Billability billability(std::string_view artsFaktbar, long customer) {
    const bool misc = customer == kMiscCustomer;
    if (!billable(artsFaktbar) && !misc) return Billability::NotBillable;
    if (billable(artsFaktbar) && misc) return Billability::BillableOnMisc;
    return Billability::Fits;
}

std::string billabilityText(Billability b, const std::string& customerWord) {
    switch (b) {
        case Billability::NotBillable: return "Aktivitet er ikke fakturerbar, " + customerWord + " ev. aktivitet må endres";
        case Billability::BillableOnMisc: return "Aktiviteten er fakturerbar, men " + customerWord + " er diversetid.  DETTE MÅ ENDRES";
        case Billability::Fits: break;
    }
    return {};
}

const char* billabilityCaption(Billability b) { return b == Billability::NotBillable ? "ADVARSEL !" : "ADVARSEL"; }

Proposal proposeRate(Kind kind, const Dec& current, const RateSources& s, const std::string& assignmentWord, bool padded) {
    Proposal p;
    // timeActivity is the type of the activity, not the kind of the line. The optional is tested
    // before it is dereferenced, since the matrix row may be missing.
    if (s.timeActivity && s.matrix && !s.matrix->isZero()) {
        p.source = RateSource::Matrix;
        p.sourceRate = *s.matrix;
    } else if (!s.activityPrice.isZero()) {
        p.source = RateSource::Activity;
        p.sourceRate = s.activityPrice;
    } else {
        p.source = RateSource::Employee;
        p.sourceRate = s.employeeRate;
    }
    p.rate = current;
    if (current.isZero()) {
        // With no matrix rate, no activity price and an employee rate of 500, an empty time line
        // gets 500 while an empty expense line stays at 0. An activity price of 850 would fill
        // both.
        if (p.source != RateSource::Employee || kind == Kind::Time) p.rate = p.sourceRate;
        return p;
    }
    if (current == p.sourceRate) return p;
    // From here the typed rate stands and only a text is built: 800 against a source of 850 stays
    // 800, and the warning names 850.
    const std::string rate = rateText(p.sourceRate, padded);
    switch (p.source) {
        case RateSource::Matrix: p.warning = "Angitt sats avviker fra sats angitt på Person/" + assignmentWord + " (" + rate + ")."; break;
        case RateSource::Activity: p.warning = "Angitt sats avviker fra sats angitt på aktivitet (" + rate + ")."; break;
        case RateSource::Employee: p.warning = "Angitt sats avviker fra sats angitt på person (" + rate + ")."; break;
    }
    return p;
}

RateSources readRateSources(const Dec& assignment, long employee, long activity) {
    RateSources s;
    rvint::TableUse use{OAMATRIS, ARTKART, ANSKART};
    if (!use.ok()) return s;
    // Declared after `use`, so they are destroyed before it: the buffers are put back while the
    // tables are still in use. What `s` holds by then are copies.
    KeptBuffer keepMatrix(OAMATRIS.table()), keepActivity(ARTKART.table()), keepEmployee(ANSKART.table());
    OAMATRIS.clearRecord();
    OAM.OPPDRAG = assignment;
    OAM.ANSATT = employee;
    if (OAMATRIS.get(OAMATRIS_Fields::KEY_Begge) == 0) s.matrix = Dec(OAM.SATS);
    ARTKART.clearRecord();
    ART.ARTSNR = activity;
    if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) == 0) {
        s.activityFound = true;
        s.timeActivity = ART.ARTSTYPE.clip() == "T";
        s.activityPrice = ART.ARTSPRIS;
    }
    ANSKART.clearRecord();
    ANS.ANSATTNR = employee;
    if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0) {
        s.employeeFound = true;
        s.employeeRate = ANS.ANSATTSATS;
    }
    // A missing row is an ordinary answer here, so the error it set must not be left for the
    // caller's next error check.
    rv::clearError();
    return s;
}

Dec recalculatedRate(const RateSources& s) {
    if (s.matrix) return *s.matrix;
    return s.activityPrice.isZero() ? s.employeeRate : s.activityPrice;
}

bool activityAllowed(const Dec& assignment, long activity, bool& listed) {
    rvint::TableUse use{OPPART, ARTKART};
    if (!use.ok()) return listed = false;
    KeptBuffer keepList(OPPART.table()), keepActivity(ARTKART.table());
    OPPART.clearRecord();
    OAR.OPPDRAG = assignment;
    // With only the assignment set, this get finds out whether the list has a row at all. It may
    // load that row into OAR, so the buffer is cleared and both key fields are set before the
    // lookup of the activity itself.
    listed = OPPART.get(OPPART_Fields::KEY_OPPDRAG) == 0;
    bool found;
    if (!listed) {
        ARTKART.clearRecord();
        ART.ARTSNR = activity;
        found = ARTKART.get(ARTKART_Fields::ARTNR_KEY) == 0;
    } else {
        OPPART.clearRecord();
        OAR.OPPDRAG = assignment;
        OAR.ART = activity;
        found = OPPART.get(OPPART_Fields::KEY_Begge) == 0;
    }
    rv::clearError();
    return found;
}

bool checkActivity(Kind kind, const ActivityDialog& dialog, const std::string& customerTerm) {
    bool listed = false;
    // The dialog opens only for an activity that is not allowed. choose may put another number in
    // TRA.TRAARBART, which is why the lookup below reads the field afresh.
    if (!activityAllowed(TRA.TRAOPPDRAG, static_cast<long>(TRA.TRAARBART), listed) && !dialog.choose(listed)) return false;
    rvint::TableUse use{ARTKART};
    ARTKART.clearRecord();
    ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
    // A failed lookup must not leave an earlier activity's values behind. The cleared record has a
    // blank flag and a blank type, which the checks below take as billable and as fitting both
    // kinds.
    if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) != 0) ARTKART.clearRecord();
    else if (ART.ARTPASSIV != 0) dialog.warn(kPassiveText, "ADVARSEL", false);
    rv::clearError();
    // Set ahead of the two refusals, so the area has already followed the activity when one of
    // them returns false.
    TRA.TRABRUDD = static_cast<long>(ART.ARTBRUDD);
    const Billability b = billability(ART.ARTSFAKTBAR.clip(), TRA.TRAKUNDE);
    if (b != Billability::Fits) {
        dialog.warn(billabilityText(b, b == Billability::NotBillable ? "kunde" : customerTerm), billabilityCaption(b), true);
        return false;
    }
    const KindFit fit = kindFit(kind, ART.ARTSTYPE.clip());
    if (fit != KindFit::Fits) {
        dialog.warn(kindText(fit), "ADVARSEL", true);
        return false;
    }
    return true;
}

std::string periodQuestion(long year, long period, int32_t date, bool namesYears) {
    const int month = rv::monthOf(date), dateYear = rv::yearOf(date);
    if (month == period && dateYear == year) return {};
    // For a line in period 5 of 2024, a date in June 2024 asks about 5 and 6 without years. A date
    // in May 2025 would ask about 5 and 5, so the years are added: "5 i 2024" against "5 i 2025".
    const bool years = namesYears || month == period;
    auto in = [years](long y) { return years ? " i " + std::to_string(y) : std::string(); };
    const std::string m = std::to_string(month);
    return "Inneværende periode er " + std::to_string(period) + in(year) + ".|Datoens periode er " + m + in(dateYear) +
           ".|Vil du bytte til periode " + m + in(dateYear) + " ?";
}

Dec hoursToInvoice(const Dec& hours, const Dec& adjustment) {
    const Dec sum = hours + adjustment;
    return sum.sign() < 0 ? Dec(0) : sum.rounded(kPlaces);
}

Dec lineAmount(const Dec& hours, const Dec& adjustment, const Dec& rate) {
    // The sum enters the product unrounded and only the result is rounded: 1.25 + 0.25 hours at
    // 333.33 is 499.995, kept as 500.00.
    const Dec amount = (hours + adjustment) * rate;
    return amount.sign() < 0 ? Dec(0) : amount.rounded(kPlaces);
}

Dec timeCost(const Dec& hours, std::string_view category, const Dec& wage, const Dec& overtimeWage) {
    if (category == "R") return Dec(0);
    return (hours * (category == "O" ? overtimeWage : wage)).rounded(kPlaces);
}

Dec expenseCost(const Dec& quantity, const Dec& costPrice) { return (quantity * costPrice).rounded(kPlaces); }

Dec timeCostOf(const Dec& hours, std::string_view category, long employee) {
    // Both wages start at 0 and stay there when ANSKART cannot be opened or has no such employee,
    // which makes the cost 0.
    Dec wage, overtime;
    rvint::TableUse use{ANSKART};
    if (use.ok()) {
        KeptBuffer keep(ANSKART.table());
        ANSKART.clearRecord();
        ANS.ANSATTNR = employee;
        if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0) {
            wage = ANS.ANSTIMELONN;
            overtime = ANS.ANSOVERLONN;
        }
        rv::clearError();
    }
    return timeCost(hours, category, wage, overtime);
}

Dec expenseCostOf(const Dec& quantity, long expenseKind) {
    Dec costPrice;
    rvint::TableUse use{ARTKART};
    if (use.ok()) {
        KeptBuffer keep(ARTKART.table());
        ARTKART.clearRecord();
        ART.ARTSNR = expenseKind;
        if (ARTKART.get(ARTKART_Fields::ARTNR_KEY) == 0) costPrice = ART.ARTKOST;
        rv::clearError();
    }
    return expenseCost(quantity, costPrice);
}

Dec perUnit(const Dec& total, const Dec& quantity) { return quantity.isZero() ? Dec(0) : (total / quantity).rounded(kPlaces); }

bool fitsAmount(const Dec& amount) { return decltype(TRAKART_Fields::TRABELOP)::holds(amount); }

long stopwatchSeconds(long startClock, long stopClock) {
    constexpr long kDay = 24L * 60 * 60 * 100;
    long diff = stopClock - startClock;
    // A stop before the start means midnight was passed: start 8639000 and stop 500 differ by
    // -8638500, plus a day 1500, which gives 15 seconds. Equal clocks give 0, so a run of a full
    // day or more cannot be told from a shorter one.
    if (diff < 0) diff += kDay;
    return (diff + 1) / 100;
}

StopwatchHours stopwatchHours(long seconds, bool divided) {
    if (seconds < 0) seconds = 0;
    const long whole = seconds / 3600, minutes = (seconds % 3600) / 60;
    Dec rounded(whole);
    // Seconds below a full minute are already dropped, so 3659 seconds is one hour and 0 minutes
    // and stays at 1.00. Without the test on `whole`, a full hour would gain a quarter; with it, a
    // run of 0 seconds still goes on to 0.25.
    if (minutes == 0 && whole > 0) {
        // whole hours: nothing to round up
    } else if (minutes <= 15) {
        rounded += Dec::fromUnits(25, 2);
    } else if (minutes <= 30) {
        rounded += Dec::fromUnits(50, 2);
    } else if (minutes <= 45) {
        rounded += Dec::fromUnits(75, 2);
    } else {
        rounded += Dec(1);
    }
    StopwatchHours out;
    if (!divided) {
        out.hours = rounded;
        return out;
    }
    // The two parts add up to the rounded time. 3725 seconds gives 1.03 and 0.22 for 1.25. The
    // adjustment can be negative: 3659 seconds gives 1.02 and -0.02 for 1.00.
    out.hours = (Dec(seconds) / Dec(3600)).rounded(kPlaces);
    out.adjustment = rounded - out.hours;
    return out;
}

// `out` is written only for the four categories; on false it keeps what the caller had in it.
bool categoryPosting(std::string_view category, CategoryPosting& out) {
    const auto& f = GLOP.F;
    if (category == "A") out = {static_cast<long>(f.AVSPAKT), static_cast<long>(f.AVSPASKUNDE), Dec(f.AVSPASOPPDRAG)};
    else if (category == "F") out = {static_cast<long>(f.FERIEAKT), static_cast<long>(f.FERIEKUNDE), Dec(f.FERIEOPPDRAG)};
    else if (category == "S") out = {static_cast<long>(f.SYKART), static_cast<long>(f.SYKKUNDE), Dec(f.SYKOPPDRAG)};
    else if (category == "R") out = {static_cast<long>(f.REFART), static_cast<long>(Dec(f.REFKUNDE).toInt()), Dec(f.REFOPPDRAG)};
    else return false;
    return true;
}

bool assignmentOfCustomer(const Dec& assignment, long customer) {
    rvint::TableUse use{OPPDRAG};
    if (!use.ok()) return false;
    KeptBuffer keep(OPPDRAG.table());
    OPPDRAG.clearRecord();
    OPP.OPPDRKND = customer;
    OPP.OPPDRAGNR = assignment;
    const bool found = OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY2) == 0;
    rv::clearError();
    return found;
}

Allowed allowedOnAssignment(const Dec& assignment, long activity) {
    rvint::TableUse use{OPPART};
    if (!use.ok()) return Allowed::NoList;
    KeptBuffer keep(OPPART.table());
    OPPART.clearRecord();
    OAR.OPPDRAG = assignment;
    Allowed out = Allowed::NoList;
    // The first get asks whether the assignment has a list, the second whether the activity is on
    // it. An OPPART that cannot be opened has already answered NoList above.
    if (OPPART.get(OPPART_Fields::KEY_OPPDRAG) == 0) {
        OPPART.clearRecord();
        OAR.OPPDRAG = assignment;
        OAR.ART = activity;
        out = OPPART.get(OPPART_Fields::KEY_Begge) == 0 ? Allowed::Listed : Allowed::NotListed;
    }
    rv::clearError();
    return out;
}

bool inClosedPeriod(long year, long period, const ClosedPeriod& closed) {
    // Without this test a line with year 0 and period 0 would count as closed when nothing is.
    if (closed.year == 0 && closed.period == 0) return false;
    // With 2024 period 6 closed, 2023 period 12 and 2024 period 6 are closed and 2024 period 7 is
    // open. 2025 period 3 is open too: its period is low enough, but its year is not.
    return year < closed.year || (period <= closed.period && year <= closed.year);
}

int storedClosedPeriod(ClosedPeriod& out) {
    out = {};
    rvint::TableUse use{Opplysn};
    // The fallback code keeps a failed open from being returned as 0, which would mean that the
    // period was read.
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen;
    KeptBuffer keep(Opplysn.table());
    Opplysn.clearRecord();
    OPL.NR = "1";
    const int rc = Opplysn.get(Opplysn_Fields::Nr_Key);
    if (rc == rv::err::RecordNotFound) {
        rv::clearError();
        return 0;
    }
    // Unlike a missing row, a failed read keeps its error set for the caller to report, and `out`
    // stays at 0 and 0.
    if (rc != 0) return rc;
    out.year = static_cast<long>(Dec(OPL.AAR).toInt());
    out.period = OPL.PERIODE;
    return 0;
}

}  // namespace rvtimelines
