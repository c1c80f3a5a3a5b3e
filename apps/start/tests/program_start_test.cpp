// The start every program shares: SQL without a data source ends the program before its body runs.

#include "apps/start/program_start.h"

#include <gtest/gtest.h>

#include "rvdb/dictionary.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"

namespace rvprogram {
namespace {

using namespace rvdb;
namespace button = rv::ui::button;

TEST(ProgramStart, SqlWithoutADataSourceEndsTheProgram) {
    const struct Case {
        int useSql;
        const char* source;
        bool starts;
    } cases[] = {{0, "", true}, {1, "", false}, {1, "srv,db", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useSql);
        GLO.UseSQL = c.useSql;
        GLO.DS_SQL = c.source;
        rv::ui::Robot r;
        int ended = -1;
        bool ran = false;
        startMain([&] { ran = true; }, "MAIN", [&](int code) { ended = code; });
        if (!c.starts) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), "No SQL Data Source");
            EXPECT_EQ(m.caption(), "WARNING");
            m.answer(button::Ok);
        }
        r.settle();
        EXPECT_EQ(ran, c.starts);
        EXPECT_EQ(ended, c.starts ? 0 : 1);
    }
    GLO.UseSQL = 0;
}

}  // namespace
}  // namespace rvprogram
