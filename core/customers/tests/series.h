#pragma once
// The two series of customer numbers as a test reads them (the firm record's last number, a
// company's counter row), and another station holding either, for the tests of the forms that add
// a customer.

#include <memory>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvcustomers::testing {

// OPL:SISTEKUNDE of the firm record, -1 without one.
inline long firmLastCustomer() {
    using namespace rvdb;
    rvint::TableUse use{Opplysn};
    Opplysn.clearRecord();
    OPL.NR = "1";
    return Opplysn.get(Opplysn_Fields::Nr_Key) == 0 ? static_cast<long>(OPL.SISTEKUNDE) : -1;
}

// The company's last customer number, -1 without a counter row.
inline long companyLastCustomer(long company) {
    using namespace rvdb;
    rvint::TableUse use{SysCount};
    SysCount.clearRecord();
    SYC.CTYPE = 20;
    SYC.CCN_ID = company;
    return SysCount.get(SysCount_Fields::CounterKey) == 0 ? static_cast<long>(rv::Dec(SYC.IDCOUNT).toInt()) : -1;
}

// Another station holding the company's customer counter row, or the firm record.
inline std::unique_ptr<rv::storage::testing::HeldElsewhere> counterHeldElsewhere(long company) {
    using namespace rvdb;
    return std::make_unique<rv::storage::testing::HeldElsewhere>(SysCount.def(), [company](rv::storage::Table& t) {
        SYC.CTYPE = 20;
        SYC.CCN_ID = company;
        SYC.ANS_ID = 0;
        return t.get(SysCount_Fields::CounterKey);
    });
}
inline std::unique_ptr<rv::storage::testing::HeldElsewhere> firmRecordHeldElsewhere() {
    using namespace rvdb;
    return std::make_unique<rv::storage::testing::HeldElsewhere>(Opplysn.def(), [](rv::storage::Table& t) {
        OPL.NR = "1";
        return t.get(Opplysn_Fields::Nr_Key);
    });
}

}  // namespace rvcustomers::testing
