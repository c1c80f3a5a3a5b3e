// The names of the declarations, resolved against the tables' definitions: each misspelt name is
// told with the register and the name, and a declaration with one stops the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/forms/declarations.h"
#include "data/forms/tests/fixture.h"

namespace rvforms::testing {
namespace {

using Problems = std::vector<std::string>;

// problems() gives back its messages as one list, so the single form here carries four faults at
// once: two fields, a key and a join.
TEST(Declarations, AFormWithAMisspeltFieldKeyJoinAndMemoGetsOneMessageForEach) {
    FormDecl f = courseForm();
    // KUR:NR resolves and adds no message. NOTAT is a memo of KURS and not a field, which is why
    // the expected text for a misspelt one says "field or memo".
    f.fields = {{"KUR:NR", "Nr:", "@n_6"}, {"KUR:NAVNN", "Navn:", "@s20"}, {"KUR:NOTATT", "Notat:", ""}};
    // Only the first string of each pair is looked up: "Nr" and "Kode" match no key of KURS, yet
    // no message is expected for them.
    f.keys = {{"KUR:NR_KEY", "Nr"}, {"KUR:KODEKEY", "Kode"}};
    // The link itself is right, so the unknown key must give one message and none about its
    // component 0.
    f.joins = {{KURSTYPE, "KTY:NRKEY", {{0, "KUR:TYPE"}}}};
    // The whole list is compared, so the order counts too: fields, then keys, then joins.
    EXPECT_EQ(problems(f), (Problems{
                               "UPDKURS_TEST: form field \"KUR:NAVNN\": KURS has no such field or memo",
                               "UPDKURS_TEST: form field \"KUR:NOTATT\": KURS has no such field or memo",
                               "UPDKURS_TEST: key \"KUR:KODEKEY\": KURS has no such key",
                               "UPDKURS_TEST: join to KURSTYPE \"KTY:NRKEY\": KURSTYPE has no such key",
                           }));
}

// One wrong name at a time in the declaration: each is told, with the register's name.
template <class Decl>
struct Spoilt {
    const char* what;
    // A plain function pointer, so the lambdas in the tables of cases can't capture anything.
    void (*spoil)(Decl&);
    // The message without its leading "owner: ", which expectEachTold puts in front.
    const char* told;
};

template <class Decl, size_t N>
void expectEachTold(const Decl& good, const Spoilt<Decl> (&cases)[N], const std::string& owner) {
    // A fault already in the unspoilt declaration would add its message to every case below.
    EXPECT_EQ(problems(good), Problems{}) << "the fixture's own declaration resolves";
    for (const Spoilt<Decl>& c : cases) {
        // Each case spoils its own copy; otherwise the faults would pile up from case to case.
        Decl d = good;
        c.spoil(d);
        // Equality, not a search: one wrong name must give exactly one message, with no follow-on
        // complaints.
        EXPECT_EQ(problems(d), Problems{owner + ": " + c.told}) << c.what;
    }
}

TEST(Declarations, EveryNameOfAFormIsResolved) {
    // Each case leaves the other names valid. KTY:NR_KEY has the single component NR, numbered 0,
    // so a link to component 1 is one past the end. KTY:NR_KEY does exist in KURSTYPE, so the
    // unique case fails on the table alone.
    const Spoilt<FormDecl> cases[] = {
        {"a field of another table's prefix", [](FormDecl& f) { f.fields[1].field = "KTY:NAVN"; },
         "form field \"KTY:NAVN\": KURS has no such field or memo"},
        {"a join's link", [](FormDecl& f) { f.joins = {{KURSTYPE, "KTY:NR_KEY", {{0, "KUR:TYPPE"}}}}; },
         "join to KURSTYPE, link \"KUR:TYPPE\": KURS has no such field"},
        {"a join's component", [](FormDecl& f) { f.joins = {{KURSTYPE, "KTY:NR_KEY", {{1, "KUR:TYPE"}}}}; },
         "join to KURSTYPE, link \"1\": KTY:NR_KEY has 1 component(s)"},
        {"a lookup's key", [](FormDecl& f) { f.lookups = {{"KUR:TYPE", KURSTYPE, "KTY:NRKEY", "KTY:NR", {}, {}}}; },
         "lookup key \"KTY:NRKEY\": KURSTYPE has no such key"},
        {"a lookup's shown field",
         [](FormDecl& f) { f.lookups = {{"KUR:TYPE", KURSTYPE, "KTY:NR_KEY", "KTY:NR", {}, {{"KTY:NAVNN", "@s20"}}}}; },
         "lookup shows \"KTY:NAVNN\": KURSTYPE has no such field"},
        {"a unique value's field", [](FormDecl& f) { f.unique = {{"KUR:KODDE", KURS, "KUR:KODE_KEY", "KUR:NR", "!"}}; },
         "unique field \"KUR:KODDE\": KURS has no such field"},
        {"a unique value looked for in another layout",
         [](FormDecl& f) { f.unique = {{"KUR:KODE", KURSTYPE, "KTY:NR_KEY", "KUR:NR", "!"}}; },
         "unique \"KURSTYPE\": is no alias of KURS"},
        {"a fresh id's key", [](FormDecl& f) { f.freshId = {"KUR:NR", "KUR:NRKEY", {}}; },
         "fresh id key \"KUR:NRKEY\": KURS has no such key"},
    };
    expectEachTold(courseForm(), cases, "UPDKURS_TEST");
}

TEST(Declarations, EveryNameOfABrowseIsResolved) {
    // In the last case the double quote inside the literal 'a"b' must not open a column name; if
    // it did, the quotes after it would pair up wrongly and NAVNN would not be the name told.
    const Spoilt<BrowseDecl> cases[] = {
        {"a tab's key", [](BrowseDecl& b) { b.tabs[1].key = "KUR:NAVNKEY"; },
         "tab key \"KUR:NAVNKEY\": KURS has no such key"},
        {"a tab's locator field", [](BrowseDecl& b) { b.tabs[1].locatorField = "KUR:NAVNN"; },
         "tab locator field \"KUR:NAVNN\": KURS has no such field"},
        {"a tab's range field", [](BrowseDecl& b) { b.tabs[0].rangeField = "KUR:TYPPE"; },
         "tab range field \"KUR:TYPPE\": KURS has no such field"},
        {"a column of the primary", [](BrowseDecl& b) { b.columns[1].field = "KUR:NAVNN"; },
         "column \"KUR:NAVNN\": KURS has no such field"},
        {"a column of a join", [](BrowseDecl& b) { b.columns[2].field = "KTY:KODE"; },
         "column \"KTY:KODE\": KURSTYPE has no such field"},
        {"a column of no table of the list", [](BrowseDecl& b) { b.columns[2].field = "KTX:NAVN"; },
         "column \"KTX:NAVN\": no table here has the prefix KTX"},
        {"a join's key", [](BrowseDecl& b) { b.joins[0].key = "KTY:NR"; },
         "join to KURSTYPE \"KTY:NR\": KURSTYPE has no such key"},
        {"a join's link", [](BrowseDecl& b) { b.joins[0].links[0].second = "KUR:TYPPE"; },
         "join to KURSTYPE, link \"KUR:TYPPE\": KURS has no such field"},
        {"a column that the condition quotes", [](BrowseDecl& b) { b.where = "\"NR\" > 3 AND 'a\"b' <> \"NAVNN\""; },
         "where \"NAVNN\": KURS has no such field"},
    };
    // courseBrowse() sets no name, so the messages begin with the table's name; the next test sets
    // one and expects that instead.
    expectEachTold(courseBrowse(), cases, "KURS");
}

// A misspelt key no longer sorts the list by the first key with a blank column: the browse stops
// before it opens, saying which register and which name.
TEST(DeclarationsDeathTest, AMisspeltNameStopsTheProgramWithTheRegisterAndTheName) {
    // This style starts the test program anew for each death check instead of only forking, which
    // matters once other threads have run in the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BrowseDecl b = courseBrowse();
    b.name = "TBLKURS_TEST";
    b.tabs[1].key = "KUR:NAVNKEY";
    // The statement runs in a child process, and the text is a pattern sought in its error output.
    EXPECT_DEATH(runBrowse(b), "TBLKURS_TEST: tab key \"KUR:NAVNKEY\": KURS has no such key");
    FormDecl f = courseForm();
    f.fields[1].field = "KUR:NAVNN";
    EXPECT_DEATH(resolve(f), "UPDKURS_TEST: form field \"KUR:NAVNN\"");
    // The form passed here is the unspoilt one, so the entry's name is the only fault.
    EXPECT_DEATH(resolveEntry(courseForm(), "KUR:NOTATT"),
                 "UPDKURS_TEST: entry \"KUR:NOTATT\": KURS has no such field or memo");
}

}  // namespace
}  // namespace rvforms::testing
