/*
 * Runs the layer check on made-up sources and compares the violations with what each rule should
 * give. All tests but the last are tables of rows: a place in the tree and a text go to checkFile
 * in memory, so the path need not exist and only decides which rules apply. A row that expects a
 * violation wants exactly one, so a rule that fires twice, or a second rule that fires on the same
 * text, fails the row too. The last test writes a small tree to a temporary folder and lets
 * checkTree walk it.
 */
#include "tools/layers/layers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace rvlayers {
namespace {

// Ends with a newline, so that the line can follow or precede other text as a complete source line
// of its own.
std::string include(const std::string& path) { return "#include \"" + path + "\"\n"; }

// Each case: a file at a place in the tree, its text, and the violation expected ("" for none).
TEST(Layers, AnIncludeMayGoDownOrStayInItsFolderNeverUpNorToAPeer) {
    // A path belongs to the deepest folder the layers table knows, which need not rank with its
    // parent: core/frame/staff lies above core/frame, but core/assignments/rules lies below
    // core/assignments. So invoicing/journal may not include invoicing/records, which counts as
    // plain invoicing, though both are under the same top folder. When a layer is moved or added,
    // the rows on both sides of it have to change with it. The last row has a folder the table
    // does not know, which is a violation whatever the file includes.
    const struct Case {
        const char* file;
        const char* included;
        // Part of the message, not all of it. The wording tells a higher layer from a peer, so a
        // row also fails when the include is refused for the wrong reason.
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
    // The rows share the same assertions, so a failure's line number does not tell which row it
    // was; the trace adds the file and the include.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.included);
        const auto found = checkFile(c.file, "// a file\n" + include(c.included));
        // Looks at the first character, since comparing the pointer with "" would compare
        // addresses and not texts.
        if (*c.found == '\0') {
            // The streamed message is evaluated only when the expectation fails, and then found
            // has at least one element, so front() is valid.
            EXPECT_TRUE(found.empty()) << found.front().what;
        } else {
            // ASSERT and not EXPECT: it leaves the test on a wrong count, and found[0] below would
            // read past the end of an empty vector. The rows after a failing one are then not run.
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
    // Each path must lie in a folder the layers table knows, or the unknown folder would itself be
    // reported and upset the rows that expect nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const auto found = checkFile(c.file, c.text);
        if (c.line == 0) {
            EXPECT_TRUE(found.empty()) << found.front().what;
        } else {
            ASSERT_EQ(found.size(), 1u);
            // Only the count and the line are compared, not the message, which is printed when the
            // line is wrong.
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
    // Here again 0 stands for a row without a violation.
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

// Files are written, renamed and removed directly only by the storage layer, runtime/base and the
// allowed places; elsewhere every way of doing it is found, and what only looks like one is not.
TEST(Layers, FilesAreWrittenDirectlyOnlyWhereAllowed) {
    // What counts is what a call can do. An fstream without a mode opens for reading and writing,
    // and fopen with its mode in a variable cannot be shown to read only, so both are found.
    // std::remove with one argument deletes a file, with three it is the algorithm. "return
    // rename(" is a call, "bool rename(" a declaration, and unlink() without a path is some other
    // function. The marker "direct write:" allows a line only when a reason follows it.
    const struct Case {
        const char* file;
        const char* text;
        // The name as the message gives it. Namespace aliases are resolved, so fs::copy_file and
        // stdfs::rename are both reported under std::filesystem, and disk:: under rv::disk; the C
        // functions keep the prefix they were written with, as ::unlink and unlink do.
        const char* found;  // what the violation names, "" for none
    } cases[] = {
        {"core/customers/a.cpp", "std::ofstream out(path);", "std::ofstream"},
        {"core/customers/a.cpp", "std::ofstream(path, std::ios::app) << line;", "std::ofstream"},
        {"core/customers/a.cpp", "std::fstream f(path, std::ios::in | std::ios::out);", "std::fstream opened for writing"},
        {"core/customers/a.cpp", "std::fstream f(path);", "std::fstream opened for writing"},
        {"core/customers/a.cpp", "FILE* f = fopen(path, \"wb\");", "fopen for writing"},
        {"core/customers/a.cpp", "FILE* f = std::fopen(path.c_str(), mode);", "fopen for writing"},
        {"core/customers/a.cpp", "freopen(\"log.txt\", \"a\", stderr);", "freopen for writing"},
        {"core/customers/a.cpp", "if (::rename(from.c_str(), to.c_str()) != 0) return errno;", "::rename"},
        {"core/customers/a.cpp", "std::rename(from.c_str(), to.c_str());", "std::rename"},
        {"core/customers/a.cpp", "return rename(from.c_str(), to.c_str());", "rename"},
        {"core/customers/a.cpp", "::unlink(path.c_str());", "::unlink"},
        {"core/customers/a.cpp", "(void)unlink(path.c_str());", "unlink"},
        {"core/customers/a.cpp", "std::remove(path.c_str());", "std::remove"},
        {"core/customers/a.cpp", "::remove(path.c_str());", "::remove"},
        {"core/customers/a.cpp", "std::filesystem::remove_all(folder, ec);", "std::filesystem::remove_all"},
        {"core/customers/a.cpp", "std::filesystem::remove(path);", "std::filesystem::remove"},
        {"core/customers/a.cpp", "fs::copy_file(from, to);", "std::filesystem::copy_file"},
        {"core/customers/a.cpp", "namespace stdfs = std::filesystem;\nvoid f() { stdfs::rename(a, b); }", "std::filesystem::rename"},
        {"core/customers/a.cpp", "std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);", "std::filesystem::copy"},
        {"core/customers/a.cpp", "rv::disk::write(fd, bytes);", "rv::disk::write"},
        {"core/customers/a.cpp", "return disk::renameWithoutReplacing(from, to);", "rv::disk::renameWithoutReplacing"},
        {"core/customers/a.cpp", "rv::disk::remove(path);", "rv::disk::remove"},
        {"core/customers/a.cpp", "const int fd = rv::disk::open(path, O_WRONLY | O_CREAT, 0600);", "rv::disk::open"},
        {"core/customers/a.cpp", "rv::office::writeFile(bytes, to, true);", "rv::office::writeFile"},
        {"core/customers/a.cpp", "if (rv::office::copyFile(from, to) != 0) return;", "rv::office::copyFile"},
        {"core/customers/a.cpp", "rv::office::reserveFile(path);", "rv::office::reserveFile"},
        {"core/customers/a.cpp", "rv::FileReplacement out;", "rv::FileReplacement"},
        {"core/customers/a.cpp", "const int fd = ::open(path.c_str(),\n    O_WRONLY | O_CREAT | O_EXCL, 0600);", "::open for writing"},
        {"core/customers/a.cpp", "const int fd = rv::openOrMake(path, O_WRONLY, mode);", "rv::openOrMake"},
        {"core/customers/a.cpp", "::link(temp.c_str(), path.c_str());", "::link"},
        {"core/customers/a.cpp", "symlink(target.c_str(), path.c_str());", "symlink"},
        {"core/customers/a.cpp", "const int fd = ::mkstemp(temp.data());", "::mkstemp"},
        {"core/customers/a.cpp", "auto made = rv::reserveUniqueFile(folder, name);", "rv::reserveUniqueFile"},
        // The algorithm std::remove, reading, folders made, the INI layer, and the same names used
        // otherwise (members, declarations, another class's, comments and texts).
        {"core/customers/a.cpp", "v.erase(std::remove(v.begin(), v.end(), x), v.end());", ""},
        {"core/customers/a.cpp", "std::ifstream in(path, std::ios::binary);", ""},
        {"core/customers/a.cpp", "std::fstream f(path, std::ios::in | std::ios::binary);", ""},
        {"core/customers/a.cpp", "FILE* f = fopen(path, \"rb\");", ""},
        {"core/customers/a.cpp", "const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);", ""},
        {"core/customers/a.cpp", "std::filesystem::create_directories(folder); rv::makeFolder(folder);", ""},
        {"core/customers/a.cpp", "::rmdir(emptyFolder.c_str());", ""},
        {"core/customers/a.cpp", "rv::putIni(\"Bruker\", \"Navn\", name, file); rv::editIni(edits, file);", ""},
        {"core/customers/a.cpp", "// std::remove(path.c_str());\nmessage(\"unlink(path) feilet\");", ""},
        {"core/customers/a.cpp", "if (e.accepted(*unlink_)) unlink(), done();", ""},
        {"core/customers/a.cpp", "t.remove(); list.remove(x); q->rename(a, b); w.open();", ""},
        {"core/customers/a.cpp", "bool rename(const std::string& from, const std::string& to);", ""},
        {"core/customers/a.cpp", "int Folder::rename(const std::string& from, const std::string& to) {", ""},
        {"core/customers/a.cpp", "Hooks(const Decl& d) : update(d.update), remove(d.remove) {}", ""},
        {"core/customers/a.cpp", "void writeTo(std::ofstream& out);", ""},
        {"core/customers/a.cpp", "#include <fstream>\n#include \"runtime/base/replacement.h\"", ""},
        // A line allowed by its marker, on it or on the line above.
        {"core/customers/a.cpp", "std::remove(path.c_str());  // direct write: the user's temporary file", ""},
        {"core/customers/a.cpp", "// direct write: the hand-back file is the user's temporary file\n::unlink(path.c_str());", ""},
        {"core/customers/a.cpp", "// direct write:\n::unlink(path.c_str());", "::unlink"},  // a marker without its reason
        // The layers whose job is files, and the allowed places.
        {"runtime/storage/a.cpp", "rv::disk::rename(temp, path);", ""},
        {"runtime/base/a.cpp", "::unlink(path.c_str());", ""},
        {"runtime/office/a.cpp", "rv::FileReplacement out;", ""},
        {"core/customers/tests/a_test.cpp", "std::ofstream(path) << \"x\";", ""},
        {"apps/rv-shots/a.cpp", "std::ofstream out(file);", ""},
        {"core/frame/demo/a.cpp", "rv::office::writeFile(bytes, to);", ""},
        {"core/frame/a.cpp", "rv::office::writeFile(bytes, to);", "rv::office::writeFile"},
        {"bench/a_bench.cpp", "std::filesystem::remove_all(folder);", ""},
        {"runtime/ui/a.cpp", "std::ofstream out(file);", "std::ofstream"},
    };
    // Only the name and the line differ between these messages, so both are checked for each row
    // that expects a violation.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const auto found = checkFile(c.file, c.text);
        if (*c.found == '\0') {
            EXPECT_TRUE(found.empty()) << found.front().what;
        } else {
            ASSERT_EQ(found.size(), 1u);
            // The brackets are part of the searched text, so the whole name must match: an
            // expected "rename" is not satisfied by a report of "std::rename".
            EXPECT_NE(found[0].what.find("a direct file write (" + std::string(c.found) + ")"), std::string::npos) << found[0].what;
            EXPECT_EQ(found[0].line, std::string(c.text).find('\n') == std::string::npos || std::string(c.text).find("O_WRONLY") != std::string::npos ? 1 : 2);
        }
    }
}

// A figure shows as a Norwegian reads it: the picture rule, judged by what each picture shows.
TEST(Layers, PicturesShowFiguresAndDatesAsANorwegianReadsThem) {
    // One picture gives at most one violation, and comma grouping is judged first: "@n-15.2" also
    // shows a decimal point but is reported only for its commas, while "@n_10.2" has no commas and
    // gets as far as the point. Whether a number names something is read from the fields on the
    // literal's own line, and each of them counts for every picture there. That is why
    // TRA.TRAKUNDE and KUN.KUNKLIMID stand on separate lines in their row: TRAKUNDE ends in KUNDE
    // and names something, but KUNKLIMID does not, since ID counts only alone or after an
    // underscore.
    const struct Case {
        const char* file;
        const char* text;
        const char* found;  // part of the violation, "" for none
    } cases[] = {
        {"items/a.cpp", "f.entry(ITK.BELOP, \"@n-15.2\");", "groups with commas"},
        {"items/a.cpp", "f.entry(ITK.BELOP, \"@N12.2B\");", "groups with commas"},
        {"items/a.cpp", "f.entry(count, \"@n9\");", "groups with commas"},
        {"items/a.cpp", "f.entry(ITK.BELOP, \"@n_10.2\");", "a decimal point"},
        {"items/a.cpp", "f.entry(ITK.BELOP, \"@n-15`2\"); f.entry(n, \"@n9.\"); f.entry(p, \"@n-7`2\");", ""},
        {"items/a.cpp", "f.entry(small, \"@n3\"); f.entry(ITK.BELOP, \"@n-_14`2B\");", ""},  // too narrow to group
        // A number that names something never groups, whichever character would group it.
        {"reports/a.cpp", "ch.field(TRA.TRAKUNDE, \"@n6.\", {0, 0, 700, 0});", "names something"},
        {"reports/a.cpp", "{\"OPP:OPPDRAGNR\", \"Nr\", \"@N11.\", 40},", "names something"},
        {"reports/a.cpp", "ch.field(TRA.TRAKUNDE, \"@n_6\");\nch.field(KUN.KUNKLIMID, \"@n-12`2\");", ""},
        {"docsearch/a.cpp", "{\"DDO:DATO\", \"Dato\", \"@d6\", 40},", "a date with '/'"},
        {"docsearch/a.cpp", "rv::format(d, \"@D2B\");", "a date with '/'"},
        {"docsearch/a.cpp", "rv::format(d, \"@d6.\") + rv::format(d, \"@d17B\") + rv::format(t, \"@t1\");", ""},
        // A picture a layout names stays in its own file, and only there.
        {"invoicing/onaccount/lines.cpp", "fw.entry(tab, \"AKO:SATS\", \"@n-13.2\");", ""},
        {"invoicing/onaccount/window.cpp", "fw.entry(tab, \"AKO:SATS\", \"@n-13.2\");", "groups with commas"},
        // Comments, texts that are no pictures, tests and the pictures' own code.
        {"items/a.cpp", "// \"@n-15.2\" would show 1,000.00\nmessage(\"@n-15.2 is English\");", ""},
        {"items/tests/a_test.cpp", "EXPECT_EQ(rv::format(v, \"@n-15.2\"), \"1,000.00\");", ""},
        {"runtime/base/picture.cpp", "parse(\"@d6\");", ""},
    };
    // The onaccount rows have the same text under two file names, so that only the list of named
    // pictures can make their results differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const auto found = checkFile(c.file, c.text);
        if (*c.found == '\0') {
            EXPECT_TRUE(found.empty()) << found.front().what;
        } else {
            ASSERT_EQ(found.size(), 1u);
            // The line is not compared here, only the reason within the message.
            EXPECT_NE(found[0].what.find(c.found), std::string::npos) << found[0].what;
        }
    }
}

// The walk over a tree: every source file found and checked, build folders passed over.
TEST(Layers, TheTreeIsWalkedWithoutItsBuildFolders) {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the six X in
    // place. Each run gets a new folder, so runs side by side do not disturb each other.
    char templ[] = "/tmp/rv-layers-XXXXXX";
    const std::filesystem::path root = mkdtemp(templ);
    // Takes the path relative to the root with '/', the form in which the violations name their
    // files.
    auto write = [&](const std::string& rel, const std::string& text) {
        // An ofstream does not make missing folders; without this the file would silently not be
        // written.
        std::filesystem::create_directories((root / rel).parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so every file is
        // complete before the tree is walked.
        std::ofstream(root / rel) << text;
    };
    // The included good.h is never written: an include is judged by its path, not by whether the
    // file is there.
    write("runtime/base/good.cpp", include("runtime/base/good.h"));
    write("runtime/base/wrong.h", "#pragma once\n" + include("data/dictionary/support.h"));
    write("core/customers/register.cpp", "void f() { run(\"SELECT * FROM KUNKART\"); }\n");
    // Holds a statement on purpose: only C++ files are read, so a text file must add nothing to
    // the count.
    write("core/customers/notes.txt", "SELECT * FROM KUNKART\n");
    write("core/customers/export.cpp", "void f() {\n    std::ofstream(\"liste.txt\") << \"x\";\n}\n");
    // This file and the one under .git must be passed over, which the exact count of three below
    // confirms.
    write("build/debug/generated.cpp", include("apps/revikon/launcher.h"));
    write(".git/hook.cpp", include("apps/revikon/launcher.h"));
    const auto found = checkTree(root);
    // Removed before the first assertion, since a failing ASSERT_EQ leaves the test at once and
    // the folder would remain. The violations hold their own strings and no longer need the files.
    std::filesystem::remove_all(root);
    ASSERT_EQ(found.size(), 3u);
    // The order is part of what is tested: by path, not in the order the files were written. A
    // directory walk promises no order of its own, so without sorting these indexes would depend
    // on the file system.
    EXPECT_EQ(found[0].file, "core/customers/export.cpp");
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[1].file, "core/customers/register.cpp");
    // The only comparison of a whole violation, file, line and full message, so a change to the
    // wording fails here first. The outer parentheses keep the macro from splitting its arguments
    // at the commas inside the braces.
    EXPECT_EQ(found[2], (Violation{"runtime/base/wrong.h", 2, "\"data/dictionary/support.h\": runtime/base includes the higher layer data/dictionary"}));
}

}  // namespace
}  // namespace rvlayers
