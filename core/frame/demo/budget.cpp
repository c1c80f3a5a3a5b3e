// The demo office's budget: this year's hours per employee and month in an active version on the
// employee level, last year's version (inactive) beside it, a version on the employee and
// assignment levels with the hours registered on those assignments this year (for the reports
// against time used and the fetch from registered time), both employees' available hours of the
// year, and the budget rights of the two users.

#include <string>
#include <tuple>

#include "core/frame/demo/rows.h"
#include "core/lookups/settings_rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

void addBudgetRows() {
    const int year = rv::yearOf(rv::today());
    struct Version {
        long id;
        const char* nr;
        const char* text;
        int year;
        const char* active;
    };
    const Version versions[] = {{1001, "T1", "Timebudsjett", year, "1"}, {1002, "T0", "Timebudsjett i fjor", year - 1, "0"}};
    for (const Version& v : versions)
        addRecord(BudVer, [&] {
            BUV.ID = v.id;
            BUV.NR = v.nr;
            BUV.TEKST = std::string(v.text) + " " + std::to_string(v.year);
            BUV.USEAVD = BUV.USEKUN = BUV.USEOPP = BUV.USEART = BUV.USETAS = "0";
            BUV.USEANS = "1";
            BUV.TYPE = "A";
            BUV.AAR = v.year;
            BUV.AKTIV = v.active;
        });
    // Kari budgets 120 hours a month, Ola 140, both less in July.
    long line = 10001;
    for (const Version& v : versions)
        for (long employee : {12L, 20L})
            for (int period = 1; period <= 12; ++period)
                addRecord(BudLin, [&] {
                    BUL.ID = line++;
                    BUL.BUV_ID = v.id;
                    BUL.AAR = v.year;
                    BUL.PERIODE = period;
                    BUL.ANS_ID = employee;
                    BUL.ANTALL = rv::Dec(period == 7 ? 40 : employee == 12 ? 120 : 140);
                    BUL.TEKST = "Fakturerbar tid";
                    BUL.AKTIV = "1";
                    BUL.REGAV = 12;
                    BUL.REGDATO = rv::today();
                });
    // The assignment budget: Kari on the annual accounts, Ola on the audit, 20 hours a month each;
    // and what they registered there this year up to this month: ordinary time and some extra time
    // of the assignment's activity (invoiced as its other work), a sick day on the internal time,
    // which is never invoiced and which the budgets never count.
    addRecord(BudVer, [&] {
        BUV.ID = 1003;
        BUV.NR = "O1";
        BUV.TEKST = "Oppdragsbudsjett " + std::to_string(year);
        BUV.USEAVD = BUV.USEKUN = BUV.USEART = BUV.USETAS = "0";
        BUV.USEANS = BUV.USEOPP = "1";
        BUV.TYPE = "A";
        BUV.AAR = year;
        BUV.AKTIV = "1";
    });
    const int month = rv::monthOf(rv::today());
    long transaction = 90001;
    struct Activity {
        long number;
        int area;
    };
    const Activity internal{40, 3};
    for (const auto& entry : {std::tuple{12L, 1001L, 1010L, Activity{21, 2}}, std::tuple{20L, 1003L, 1020L, Activity{10, 1}}})
        for (int period = 1; period <= 12; ++period) {
            addRecord(BudLin, [&] {
                const auto& [employee, assignment, customer, work] = entry;
                BUL.ID = line++;
                BUL.BUV_ID = 1003;
                BUL.AAR = year;
                BUL.PERIODE = period;
                BUL.ANS_ID = employee;
                BUL.KUN_ID = customer;
                BUL.OPP_ID = assignment;
                BUL.ANTALL = rv::Dec(20);
                BUL.AKTIV = "1";
                BUL.REGAV = 12;
                BUL.REGDATO = rv::today();
            });
            if (period > month) continue;
            for (const auto& row : {std::pair{"V", "17.5"}, std::pair{"M", "2"}, std::pair{"S", "7.5"}})
                addRecord(TRAKART, [&] {
                    const auto& [employee, assignment, customer, work] = entry;
                    const auto& [kind, hours] = row;
                    const Activity& activity = std::string(kind) == "S" ? internal : work;
                    TRA.ID = transaction++;
                    TRA.TRAAAR = year;
                    TRA.TRAPERIODE = period;
                    TRA.TRAANSATTNR = employee;
                    TRA.TRAKUNDE = customer;
                    TRA.TRAOPPDRAG = assignment;
                    TRA.TRAKAT = kind;
                    TRA.TRAARBART = activity.number;
                    TRA.TRABRUDD = activity.area;
                    TRA.TRADATO = rv::makeDate(15, period, year);
                    TRA.TRATIMER = *rv::Dec::parse(hours);
                    TRA.TRASATS = rv::Dec(1000);
                    TRA.TRABELOP = *rv::Dec::parse(hours) * 1000;
                    TRA.TRATXT = "Demo";
                });
        }
    // Ordinary hours of 162.50 a month, holiday in July.
    long id = 1;
    for (long employee : {12L, 20L}) {
        addRecord(DisTim, [&] {
            DTI.ID = id++;
            DTI.ANS = employee;
            DTI.AAR = year;
            DTI.KAT = 10;
            for (auto* month : {&DTI.ANT1, &DTI.ANT2, &DTI.ANT3, &DTI.ANT4, &DTI.ANT5, &DTI.ANT6, &DTI.ANT8, &DTI.ANT9,
                                &DTI.ANT10, &DTI.ANT11, &DTI.ANT12})
                *month = *rv::Dec::parse("162.5");
        });
        addRecord(DisTim, [&] {
            DTI.ID = id++;
            DTI.ANS = employee;
            DTI.AAR = year;
            DTI.KAT = 40;
            DTI.ANT7 = *rv::Dec::parse("162.5");
        });
    }
    // Kari has the budget right and sees everyone's hours; Ola sees his own.
    openCreating(CCTTG);
    for (const auto& [employee, total, hours] : {std::tuple{12L, "1", "2"}, std::tuple{20L, "0", "1"}}) {
        rvlookup::SettingsRow rights(rvlookup::rowkind::BUD, employee);
        rights.read();
        rights.set("total", total);
        rights.set("hours", hours);
        rights.save();
    }
    CCTTG.close();
}

}  // namespace rvframe::demo
