// The demo office as it is made: every row written, and every numbering counter past every number
// the tables it numbers hold, read as the programs that draw from it read it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/frame/demo/rows.h"
#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "core/lookups/counters.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe {
namespace {

using namespace rvdb;

long highest(const rv::storage::TableRef& t, const std::function<long()>& number) {
    long most = 0;
    testing::eachRecord(t, rv::storage::kRecordOrder, [&] { most = std::max(most, number()); });
    return most;
}

long companyCounter(int type) { return std::atol(rvlookup::GET_SYSCOUNT(type, 1, 0).c_str()); }

long firm(const std::function<long()>& field) {
    EXPECT_TRUE(testing::storedRecord(Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; }));
    return field();
}

// The lowest of an employee's own series over every employee.
long lowestOfEmployees(const std::function<long()>& field) {
    long lowest = -1;
    testing::eachRecord(ANSKART, rv::storage::kRecordOrder, [&] { lowest = lowest < 0 ? field() : std::min(lowest, field()); });
    return lowest;
}

class DemoOffice : public ::testing::Test {
protected:
    DemoOffice() : office_("") { made_ = makeDemoOffice(); }
    testing::Office office_;
    bool made_ = false;
};

TEST_F(DemoOffice, EveryRowIsWritten) {
    ASSERT_TRUE(made_);
    EXPECT_EQ(demo::faults(), std::vector<std::string>{});
}

// The first user's drafts, whose files lie in the import folder of the user's settings.
TEST_F(DemoOffice, TheFirstUsersDraftsNameFilesOfItsImportFolder) {
    ASSERT_TRUE(made_);
    std::vector<std::string> sources;
    testing::eachRecord(DokKladd, DokKladd_Fields::VisKey, [&] {
        EXPECT_EQ(long(DIK.IMPAV), 12);
        sources.push_back(DIK.IMPFILNAVN.clip());
    });
    ASSERT_GE(sources.size(), 2u);
    const std::string folder = rv::getIni("12", "Dokimp_Folder", "", GLO.SystemINI.clip());
    for (const std::string& s : sources) {
        EXPECT_EQ(s.rfind(folder, 0), 0u) << s;
        EXPECT_TRUE(rv::fileExists(s)) << s;
    }
}

// Each counter and the numbers it gives: the next number it gives (the last one plus one, or the
// next one to try) is above every number of its field.
TEST_F(DemoOffice, EveryCounterIsPastEveryNumberItsTablesHold) {
    ASSERT_TRUE(made_);
    auto invoice = [] { return static_cast<long>(HIS.FAKTURANR); };
    auto journal = [] { return static_cast<long>(HIS.JOURNALNR); };
    auto customer = [] { return static_cast<long>(KUN.KUNDENUMMER); };
    const struct Case {
        const char* counter;
        std::function<long()> next;
        rv::storage::TableRef table;
        std::function<long()> number;
    } cases[] = {
        {"SysCount 20", [] { return companyCounter(rvlookup::counter::Customer) + 1; }, KUNKART, customer},
        {"SysCount 50", [] { return companyCounter(rvlookup::counter::Invoice) + 1; }, HistFakt, invoice},
        {"SysCount 60", [] { return companyCounter(rvlookup::counter::Journal) + 1; }, HistFakt, journal},
        {"OPL:SISTEKUNDE", [] { return firm([] { return static_cast<long>(OPL.SISTEKUNDE); }) + 1; }, KUNKART, customer},
        {"OPL:SISTEFAKTNR", [] { return firm([] { return static_cast<long>(OPL.SISTEFAKTNR); }) + 1; }, HistFakt, invoice},
        {"OPL:SISTEJOURNALNR", [] { return firm([] { return static_cast<long>(OPL.SISTEJOURNALNR); }) + 1; }, HistFakt, journal},
        {"OPL:SISTEOPPDRAG", [] { return firm([] { return static_cast<long>(OPL.SISTEOPPDRAG); }); }, OPPDRAG,
         [] { return static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt()); }},
        {"OPL:ARKIVNR", [] { return firm([] { return static_cast<long>(OPL.ARKIVNR); }) + 1; }, OPPDRAG,
         [] { return static_cast<long>(OPP.OPPARKIVNR % 100000); }},
        {"ANS:ANSFNR", [] { return lowestOfEmployees([] { return static_cast<long>(ANS.ANSFNR); }) + 1; }, HistFakt, invoice},
        {"ANS:ANSJNR", [] { return lowestOfEmployees([] { return static_cast<long>(ANS.ANSJNR); }) + 1; }, HistFakt, journal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        const long most = highest(c.table, c.number);
        EXPECT_GT(most, 0) << "the demo has no numbers of this counter: the case tests nothing";
        EXPECT_GT(c.next(), most);
    }
    // Every counter row of the demo is one of the cases.
    std::set<long> types;
    testing::eachRecord(SysCount, SysCount_Fields::IDKey, [&] { types.insert(SYC.CTYPE); });
    EXPECT_EQ(types, (std::set<long>{rvlookup::counter::Customer, rvlookup::counter::Invoice, rvlookup::counter::Journal}));
}

// A customer's invoices fall due its due days after the invoice date: every demo customer has the
// firm's default, none 0.
TEST_F(DemoOffice, EveryCustomerHasTheFirmsDueDays) {
    ASSERT_TRUE(made_);
    const long firmDays = firm([] { return static_cast<long>(OPL.FORFALLSDG); });
    EXPECT_GT(firmDays, 0);
    std::vector<long> otherwise;
    testing::eachRecord(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] {
        if (KUN.KUNFDAGER != firmDays) otherwise.push_back(KUN.KUNDENUMMER);
    });
    EXPECT_EQ(otherwise, std::vector<long>{});
}

// Only a time line of a registered activity can be invoiced (its text line and billability are the
// activity's): every demo line has one.
TEST_F(DemoOffice, EveryTimeLineHasARegisteredActivity) {
    ASSERT_TRUE(made_);
    std::set<long> activities;
    testing::eachRecord(ARTKART, rv::storage::kRecordOrder, [&] { activities.insert(ART.ARTSNR); });
    std::vector<long> without;
    testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] {
        if (!activities.contains(TRA.TRAARBART)) without.push_back(TRA.ID);
    });
    EXPECT_EQ(without, std::vector<long>{});
}

}  // namespace
}  // namespace rvframe
