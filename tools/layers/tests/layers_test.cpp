#include "tools/layers/layers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace rvlayers {
namespace {

std::string include(const std::string& path) { return "#include \"" + path + "\"\n"; }

// Each case: a file at a place in the tree, its text, and the violation expected ("" for none).
TEST(Layers, AnIncludeMayGoDownOrStayInItsFolderNeverUpNorToAPeer) {
    const struct Case {
        const char* file;
        const char* included;
        const char* found;
    } cases[] = {
        {"runtime/base/a.cpp", "runtime/base/strings.h", ""},
        {"runtime/base/a.cpp", "runtime/storage/table.h", "includes the higher layer runtime/storage"},
        {"runtime/ui/a.cpp", "runtime/storage/table.h", "includes its peer runtime/storage"},
        {"runtime/storage/a.cpp", "data/integrity/helpers.h", "includes the higher layer data/integrity"},
        {"runtime/report/a.cpp", "runtime/ui/window.h", ""},
        {"runtime/ui/qt/a.cpp", "runtime/ui/window.h", ""},
        {"runtime/ui/a.cpp", "core/frame/session.h", "includes the higher layer core/frame"},
        {"data/dictionary/a.cpp", "data/integrity/helpers.h", "includes the higher layer data/integrity"},
        {"data/integrity/a.cpp", "rvdb/dictionary.h", ""},
        {"data/integrity/a.cpp", "data/access/layer.h", "includes the higher layer data/access"},
        {"data/access/a.cpp", "data/forms/form.h", "includes its peer data/forms"},
        {"data/forms/tests/a.cpp", "core/frame/demo_office.h", "includes the higher layer core/frame"},
        {"core/lookups/a.cpp", "core/frame/session.h", "includes the higher layer core/frame"},
        {"core/lookups/a.cpp", "core/handover/handover.h", "includes the higher layer core/handover"},
        {"core/handover/a.cpp", "core/lookups/settings_rows.h", ""},
        {"core/handover/a.cpp", "core/assignments/rules/line_rules.h", "includes its peer core/assignments/rules"},
        {"core/frame/frame.cpp", "core/frame/staff/staff.h", "includes the higher layer core/frame/staff"},
        {"core/frame/staff/a.cpp", "core/frame/settings/settings.h", "includes its peer core/frame/settings"},
        {"core/customers/a.cpp", "core/frame/session.h", ""},
        {"core/customers/a.cpp", "core/lookups/ini_keys.h", ""},
        {"core/customers/tests/a.cpp", "core/customers/customers.h", ""},
        {"core/customers/a.cpp", "core/assignments/assignments.h", "includes its peer core/assignments"},
        {"core/customers/a.cpp", "apps/revikon/launcher.h", "includes the higher layer apps"},
        {"time/a.cpp", "core/lookups/ini_keys.h", ""},
        {"time/a.cpp", "invoicing/drafts.h", "includes its peer invoicing"},
        // The journal driver lies below RV-FAKT: the exchange programs link it, not RV-FAKT.
        {"exchange/a.cpp", "invoicing/journal/journal.h", ""},
        {"exchange/a.cpp", "invoicing/transfer/transfer.h", "includes its peer invoicing"},
        {"invoicing/journal/a.cpp", "invoicing/records/invoice_kid.h", "includes the higher layer invoicing"},
        // The rules of a time line lie below the registers: the register and the programs link them.
        {"time/a.cpp", "core/assignments/rules/line_rules.h", ""},
        {"core/assignments/a.cpp", "core/assignments/rules/line_store.h", ""},
        {"core/assignments/rules/a.cpp", "core/assignments/assignments.h", "includes the higher layer core/assignments"},
        {"core/assignments/rules/a.cpp", "core/frame/session.h", "includes the higher layer core/frame"},
        {"mail/programs/a.cpp", "mail/client/client.h", ""},
        {"apps/rv-time/main.cpp", "time/time.h", ""},
        {"bench/a_bench.cpp", "apps/revikon/launcher.h", "includes its peer apps"},
        {"runtime/net2/a.cpp", "runtime/base/strings.h", "not in the layers table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.included);
        const auto found = checkFile(c.file, "// a file\n" + include(c.included));
        if (*c.found == '\0') {
            EXPECT_TRUE(found.empty()) << found.front().what;
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found[0].what.find(c.found), std::string::npos) << found[0].what;
            EXPECT_EQ(found[0].line, std::string(c.found).find("table") == std::string::npos ? 2 : 0);
        }
    }
}

TEST(Layers, SqlAndTheSqliteApiStayBehindTheStorageSeam) {
    const struct Case {
        const char* file;
        const char* text;
        int line;  // of the violation, 0 for none
    } cases[] = {
        {"core/customers/a.cpp", "int n = count(\n  \"SELECT COUNT(*) FROM KUNKART\");", 2},
        {"core/customers/a.cpp", "t.execute(\"DELETE FROM \\\"KUNKART\\\"\");", 1},
        {"core/customers/a.cpp", "run(\"  INSERT INTO x VALUES(1)\");", 1},
        {"core/customers/a.cpp", "run(\"UPDATE \" + table + \" SET x = 1\");", 1},
        {"core/customers/a.cpp", "run(\"x = 1; DROP TABLE y\");", 1},
        {"core/customers/a.cpp", "const char* s = R\"sql(\nPRAGMA user_version)sql\";", 1},
        {"data/forms/a.cpp", "run(\"BEGIN IMMEDIATE\");", 1},
        {"data/forms/a.cpp", "sqlite3_exec(db, q, nullptr, nullptr, nullptr);", 1},
        {"data/forms/a.cpp", "\n#include <sqlite3.h>", 2},
        // Words of texts, names and comments are not statements.
        {"data/integrity/a.cpp", "return \"Process DELETE Error\";", 0},
        {"data/integrity/a.cpp", "call(\"SELECTKATEGORI\"); call(\"UPDKURS\");", 0},
        {"data/integrity/a.cpp", "// SELECT * FROM KUNKART, as sqlite3_exec( would\n/* DELETE FROM x */", 0},
        {"data/integrity/a.cpp", "message(\"Select a row\"); char q = '\"'; s = \"; x\";", 0},
        {"core/frame/a.cpp", "v.where(\"\\\"OPPSTATUS\\\" <> 'F'\");", 0},
        {"core/frame/a.cpp", "long n = 1'000; run(\"DELETE FROM x\"); char c = 'a';", 1},
        // The storage layer, and the files that need raw SQLite on purpose.
        {"runtime/storage/a.cpp", "sqlite3_exec(db, \"CREATE TABLE x(y)\", nullptr, nullptr, nullptr);", 0},
        {"bench/storage_bench.cpp", "rawExec(db, \"CREATE TABLE x(y)\"); sqlite3_close(db);", 0},
        {"bench/report_bench.cpp", "rawExec(db, \"CREATE TABLE x(y)\");", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const auto found = checkFile(c.file, c.text);
        if (c.line == 0) {
            EXPECT_TRUE(found.empty()) << found.front().what;
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].line, c.line) << found[0].what;
        }
    }
}

// The code of invoicing and time registration holds no binary floating point: its amounts and
// hours are exact decimals.
TEST(Layers, InvoicingAndTimeCodeHasNoBinaryFloatingPoint) {
    const struct Case {
        const char* file;
        const char* text;
        int line;  // of the violation, 0 for none
    } cases[] = {
        {"invoicing/drafts/a.cpp", "double sum = 0;", 1},
        {"invoicing/records/a.h", "\nfloat rate(float x);", 2},
        {"invoicing/tests/a.cpp", "LIN.BELOP = rv::Dec::fromDouble(x);", 1},
        {"invoicing/print/a.cpp", "w.value(amount.toDouble());", 1},
        {"invoicing/kid/a.cpp", "long double x;", 1},
        {"time/bank.cpp", "const double hours = TRU.ANTALL;", 1},
        {"time/tests/a.cpp", "\n\nEXPECT_EQ(sum.toDouble(), 4.5);", 3},
        // Words in comments and texts, longer names, and code elsewhere are not its concern.
        {"invoicing/drafts/a.cpp", "// a double click opens the line\nmessage(\"float\");", 0},
        {"invoicing/drafts/a.cpp", "int doubled = 2; bool floating = doubleClick;", 0},
        {"core/customers/a.cpp", "double width = 2.5;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const auto found = checkFile(c.file, c.text);
        if (c.line == 0) {
            EXPECT_TRUE(found.empty()) << found.front().what;
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].line, c.line) << found[0].what;
        }
    }
}

// The walk over a tree: every source file found and checked, build folders passed over.
TEST(Layers, TheTreeIsWalkedWithoutItsBuildFolders) {
    char templ[] = "/tmp/rv-layers-XXXXXX";
    const std::filesystem::path root = mkdtemp(templ);
    auto write = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("runtime/base/good.cpp", include("runtime/base/good.h"));
    write("runtime/base/wrong.h", "#pragma once\n" + include("data/dictionary/support.h"));
    write("core/customers/register.cpp", "void f() { run(\"SELECT * FROM KUNKART\"); }\n");
    write("core/customers/notes.txt", "SELECT * FROM KUNKART\n");
    write("build/debug/generated.cpp", include("apps/revikon/launcher.h"));
    write(".git/hook.cpp", include("apps/revikon/launcher.h"));
    const auto found = checkTree(root);
    std::filesystem::remove_all(root);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].file, "core/customers/register.cpp");
    EXPECT_EQ(found[1], (Violation{"runtime/base/wrong.h", 2, "\"data/dictionary/support.h\": runtime/base includes the higher layer data/dictionary"}));
}

}  // namespace
}  // namespace rvlayers
