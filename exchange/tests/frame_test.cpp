// The exchange programs' frame: the name split, the person list and the per-program table.

#include <string>

#include "exchange/tests/exchange_office.h"

namespace rvexchange::testing {
namespace {

TEST(ExchangeFrame, TheExportNameSplitsOnTheFileNameItself) {
    struct Case {
        const char* name;
        const char* folder;
        const char* base;
        bool eight;
    };
    const Case cases[] = {
        {"C:\\EASY\\DATA\\EXPORT01.TXT", "C:\\EASY\\DATA\\", "EXPORT01", true},
        {"/srv/easy/data/EXPORT01.TXT", "/srv/easy/data/", "EXPORT01", true},
        {"/srv/easy.v2/data/EXPORT01.TXT", "/srv/easy.v2/data/", "EXPORT01", true},  // a "." in a folder
        {"/srv/easy/EXP.TXT", "/srv/easy/", "EXP", false},
        {"/srv/easy/EXPORT01", "/srv/easy/", "EXPORT01", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SplitName s = splitExportName(c.name);
        EXPECT_EQ(s.folder, c.folder);
        EXPECT_EQ(s.base, c.base);
        EXPECT_EQ(s.eight, c.eight);
    }
}

}  // namespace
}  // namespace rvexchange::testing
