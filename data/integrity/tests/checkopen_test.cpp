/*
 * Runs CHECKOPEN on tables in a test folder while a Robot answers its message boxes, and checks
 * whether the call returns with the table open, returns 1 or halts the program. The procedure code
 * runs inside r.start, so its results come back through captured locals. The later tests cover
 * browse stops: SETUP_NUMSTEPS or SETUP_TEXTSTEPS sets the limits first, then the NEXT_ calls hand
 * out a hundred values from the low limit to the high one, and textStepState shows the state they
 * work from.
 */
#include "data/integrity/checkopen.h"
#include "runtime/base/collation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/headless.h"

namespace rvint {
namespace {

using rv::storage::Table;
using rv::storage::TableDef;
using rv::storage::TableRef;
using rv::storage::threadTable;
using rv::storage::testing::Customer;
using rv::storage::testing::customerDef;
using rv::storage::testing::DataFolder;
using rv::storage::testing::rec;
using rv::ui::Robot;
namespace button = rv::ui::button;

// The unary plus turns the captureless lambda into a plain function pointer for TableRef's
// constructor.
const TableRef KUNDE(+[]() -> const TableDef& { return customerDef(); });
const TableRef DOKUMENT(+[]() -> const TableDef& { return rv::storage::testing::documentDef(); });

// The customer table's disk file under a definition with another key (its stored key signature
// then differs: 46) and under one with another layout (47).
TableDef& changedKeyDef() {
    // Built once from a copy of customerDef, while registerTable below runs on each call. Turning
    // one key part to descending changes the key and leaves the fields as they were.
    static TableDef def = [] {
        TableDef d = customerDef();
        d.keys[0].parts[0].descending = true;
        d.id = -1;
        d.label = "KUNDE_NYNOKKEL";
        // The label is new but the disk name is not, so opening this definition meets the file
        // that storeCustomers wrote.
        d.diskName = "KUNDE";
        return d;
    }();
    rv::storage::registerTable(def);
    return def;
}

TableDef& changedLayoutDef() {
    static TableDef def = [] {
        TableDef d = rv::storage::TableBuilder("KUNDE_NYLAYOUT", "KNL")
                         .field("NUMMER", rv::storage::FieldType::Long)
                         .string("NAVN", 30)
                         .build();
        d.diskName = "KUNDE";
        return d;
    }();
    rv::storage::registerTable(def);
    return def;
}

// The customer table on disk with two records, closed again.
void storeCustomers() {
    // A failed ASSERT leaves this helper alone; the test that called it goes on.
    Table& t = threadTable(customerDef());
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    for (int nr : {1, 2}) {
        t.clearRecord();
        rec<Customer>(t).number = nr;
        ASSERT_EQ(t.add(), 0);
    }
    // Closed so that CHECKOPEN has to open the file itself; the StoredOpenFirst case opens it
    // again on purpose.
    t.close();
}

enum class Setup { Missing, Stored, StoredOpenFirst };
enum class Def { Customer, ChangedKey, ChangedLayout };

// Called inside r.start, so that the table is looked up on the thread that runs CHECKOPEN.
Table& tableOf(Def d) {
    switch (d) {
        case Def::ChangedKey: return threadTable(changedKeyDef());
        case Def::ChangedLayout: return threadTable(changedLayoutDef());
        default: return threadTable(customerDef());
    }
}

struct CaseCheckopen {
    const char* name;
    Setup setup;
    Def def;
    // CHECKOPEN's second argument. With the file missing, the cases expect 1 to create it, 0 to
    // halt after a message, and -1 to halt with "Disk Error".
    int overrideCreate;
    std::vector<int> answers;  // one per message box, in order
    // Returned with the table open and this many records; or halted (with this text, when given).
    int records;
    // nullptr means that the call must return; an empty text means a halt whose message is not
    // compared.
    const char* haltText;
};

class CheckOpenCases : public ::testing::TestWithParam<CaseCheckopen> {};

// Traced for KeysRebuiltOnYes: two customers are stored, CHECKOPEN meets the descending key and
// asks, the robot answers Yes, and the call returns with the table open and both records in it.
TEST_P(CheckOpenCases, OpensOrEndsTheProgram) {
    const CaseCheckopen& c = GetParam();
    DataFolder folder;
    if (c.setup != Setup::Missing) storeCustomers();
    Robot r;
    bool returned = false, open = false;
    int records = -1;
    r.start([&] {
        Table& t = tableOf(c.def);
        if (c.setup == Setup::StoredOpenFirst) {
            ASSERT_EQ(t.open(), 0);
        }
        CHECKOPEN(t, c.overrideCreate);
        // Reached when CHECKOPEN comes back. A halt ends the procedure inside the call, so
        // returned stays false and records stays -1.
        returned = true;
        open = t.isOpen();
        records = t.records();
    });
    for (int answer : c.answers) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << "a message box";
        // The labels KUNDE_NYNOKKEL and KUNDE_NYLAYOUT contain KUNDE too, so one search serves all
        // three definitions.
        EXPECT_NE(m.text().find("KUNDE"), std::string::npos) << m.text();
        m.answer(answer);
    }
    // A message box beyond the listed answers fails the case here.
    EXPECT_FALSE(r.messagePending());
    if (c.haltText) {
        EXPECT_FALSE(returned);
        EXPECT_TRUE(r.haltCode().has_value());
        if (*c.haltText) {
            EXPECT_EQ(r.haltMessage(), c.haltText);
        }
    } else {
        EXPECT_FALSE(r.haltCode().has_value()) << r.haltMessage();
        EXPECT_TRUE(returned);
        EXPECT_TRUE(open);
        EXPECT_EQ(records, c.records);
    }
}

// The values are name, setup, definition, second argument, answers, records and halt text. Where a
// halt is expected the record count is not looked at. The lambda makes the first value the test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CheckOpen, CheckOpenCases,
    ::testing::Values(
        CaseCheckopen{"MissingIsCreatedEmpty", Setup::Missing, Def::Customer, 1, {}, 0, nullptr},
        CaseCheckopen{"StoredOpens", Setup::Stored, Def::Customer, -1, {}, 2, nullptr},
        CaseCheckopen{"AlreadyOpenIsAccepted", Setup::StoredOpenFirst, Def::Customer, 1, {}, 2, nullptr},
        CaseCheckopen{"KeysRebuiltOnYes", Setup::Stored, Def::ChangedKey, 1, {button::Yes}, 2, nullptr},
        CaseCheckopen{"MissingNotCreatableHaltsDiskError", Setup::Missing, Def::Customer, -1, {button::Ok}, 0, "Disk Error"},
        CaseCheckopen{"MissingCreationRefusedHalts", Setup::Missing, Def::Customer, 0, {button::Ok}, 0, ""},
        CaseCheckopen{"KeysNotRebuiltOnNoHalts", Setup::Stored, Def::ChangedKey, 1, {button::No}, 0, "Invalid Key!"},
        CaseCheckopen{"LayoutDiffersHalts", Setup::Stored, Def::ChangedLayout, 1, {button::Ok}, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckOpenRef, CreatesThroughTheDictionaryNameWithAModeGiven) {
    DataFolder folder;
    Robot r;
    bool open = false;
    r.start([&] {
        CHECKOPEN(KUNDE, 1, kOpenModeDefault);
        open = KUNDE.isOpen();
    });
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(open);
    // Looks for the table by its disk name, apart from the open state that the procedure reported.
    EXPECT_TRUE(rv::storage::tableExists("KUNDE"));
}

// Leaves out the create argument; the missing table then ends as it does with -1.
TEST(CheckOpenRef, DiskErrorHaltsWithCodeOne) {
    DataFolder folder;
    Robot r;
    r.start([&] { CHECKOPEN(KUNDE); });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(button::Ok);
    EXPECT_EQ(r.haltCode(), 1);
    EXPECT_EQ(r.haltMessage(), "Disk Error");
}

// Another station's transaction that lasts longer than the create may wait: message 34, result 1,
// no halt; once it is over the same call makes the table.
TEST(CheckOpenRef, ACreateLockedOutByAnotherStationIsMessage34AndResultOne) {
    DataFolder folder;
    storeCustomers();
    rv::storage::testing::Child writer([](rv::storage::testing::Child& self) {
        Table& t = threadTable(customerDef());
        // 'w' is sent once the transaction has begun, so the create below is sure to meet it; 'x'
        // tells that the open or the begin failed.
        self.signalParent(t.open() == 0 && rv::storage::beginTransaction({&t}) == 0 ? 'w' : 'x');
        self.waitForParent();
        rv::storage::rollbackTransaction();
        self.signalParent();
    });
    ASSERT_EQ(writer.waitForChild(), 'w');

    Robot r;
    int result = -1;
    bool open = true;
    r.start([&] {
        // DOKUMENT is not in the child's transaction. Except on Postgres, its create is locked out
        // all the same.
        Table& t = threadTable(rv::storage::testing::documentDef());
        result = CHECKOPEN(t, 1);
        open = t.isOpen();
    });
    if (rv::storage::testing::onPostgres()) {
        // The server locks rows and a transaction claims only its own tables: the create of another
        // table does not wait for it.
        ASSERT_TRUE(r.settle());
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(open);
        // The child is still waiting for its signal, so it is let go before this early return as
        // well.
        writer.signalChild();
        writer.waitForChild();
        return;
    }
    // The message comes only after the create has given up waiting for the lock, hence the long
    // limit.
    auto m = r.nextMessage(std::chrono::seconds(30));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Transaction Framing Error");
    EXPECT_EQ(m.text(), "Error: (File Is Already Locked (32)) attempting to frame the create transaction on DOKUMENT.  "
                        "Create transaction cancelled.");
    m.answer(button::Ok);
    ASSERT_TRUE(r.settle());
    EXPECT_FALSE(r.haltCode().has_value()) << r.haltMessage();
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(open);

    // A procedure's use of its tables stops there and lets go of those it opened.
    bool ok = true;
    int used = -1;
    r.start([&] {
        {
            // KUNDE is stored, so it opens and its count becomes 1; DOKUMENT then fails and ok()
            // turns false. The inner block ends the use before the count is read: the destructor
            // releases KUNDE, which leaves 0 and a closed table.
            TableUse use{KUNDE, DOKUMENT};
            ok = use.ok();
        }
        used = KUNDE.table().used;
        open = KUNDE.isOpen();
    });
    m = r.nextMessage(std::chrono::seconds(30));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Transaction Framing Error");
    m.answer(button::Ok);
    ASSERT_TRUE(r.settle());
    EXPECT_FALSE(r.haltCode().has_value()) << r.haltMessage();
    EXPECT_FALSE(ok);
    EXPECT_EQ(used, 0);
    EXPECT_FALSE(open);

    writer.signalChild();
    // Waits for the child's second signal, sent after its rollback; without it the next create
    // could still meet the lock.
    writer.waitForChild();
    r.start([&] {
        Table& t = threadTable(rv::storage::testing::documentDef());
        result = CHECKOPEN(t, 1);
        open = t.isOpen();
    });
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(open);
}

// ---- browse stops ----

std::vector<std::string> hundredTextSteps() {
    // Needs a SETUP_TEXTSTEPS just before it. It draws the whole run, so front() is the low
    // limit's stop and back() the high one's.
    std::vector<std::string> out;
    for (int i = 0; i < 100; ++i) out.push_back(NEXT_TEXTSTEP());
    return out;
}

TEST(Steps, NumericStopsRunFromLowToHigh) {
    SETUP_NUMSTEPS(0, 99);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(NEXT_NUMSTEP(), rv::Dec(i));
    // A step is the distance divided by 99: (208 - 10) / 99 = 2.
    SETUP_NUMSTEPS(10, 208);
    EXPECT_EQ(NEXT_NUMSTEP(), rv::Dec(10));
    EXPECT_EQ(NEXT_NUMSTEP(), rv::Dec(12));
    // Two stops are drawn above and 97 here, so the next is the hundredth: 10 + 99 * 2 = 208.
    for (int i = 2; i < 99; ++i) NEXT_NUMSTEP();
    EXPECT_EQ(NEXT_NUMSTEP(), rv::Dec(208));
}

// Exact decimals: an 18-digit key (beyond what a double holds) and amounts keep every digit.
TEST(Steps, NumericStopsAreExact) {
    const rv::Dec low = *rv::Dec::parse("123456789012345678");
    SETUP_NUMSTEPS(low, low + 99);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(NEXT_NUMSTEP(), low + i) << i;
    // The step is 0.99 / 99 = 0.01, so stop 50 is 0.01 + 0.50 = 0.51. toString drops trailing
    // zeros, which makes the last one "1".
    SETUP_NUMSTEPS(*rv::Dec::parse("0.01"), *rv::Dec::parse("1.00"));
    std::vector<std::string> steps;
    for (int i = 0; i < 100; ++i) steps.push_back(NEXT_NUMSTEP().toString());
    EXPECT_EQ(steps[1], "0.02");
    EXPECT_EQ(steps[50], "0.51");
    EXPECT_EQ(steps[99], "1");
    SETUP_NUMSTEPS(0, 1);  // a step of 1/99: the stops between are within 1e-12 of n/99
    NEXT_NUMSTEP();
    EXPECT_EQ(NEXT_NUMSTEP().toString(), "0.010101010101");
}

TEST(Steps, TextStopsShareTheCommonBeginning) {
    // The limits part after AND, and the four characters that follow are what the steps count
    // through. A stop is therefore 3 + 4 = 7 long, and the last N of the limits does not appear.
    SETUP_TEXTSTEPS("ANDERSEN", "ANDRESEN", 8, 1);
    const TextStepState& s = textStepState();
    EXPECT_EQ(s.stringRoot, "AND");
    EXPECT_EQ(s.lowString, "ERSE");
    EXPECT_EQ(s.highString, "RESE");
    auto steps = hundredTextSteps();
    EXPECT_EQ(steps.front(), "ANDERSE");
    EXPECT_EQ(steps.back(), "ANDRESE");
    for (const auto& v : steps) EXPECT_EQ(v.substr(0, 3), "AND") << v;
}

TEST(Steps, SortCharactersFollowTheKeyOrder) {
    struct C {
        // The fourth argument of SETUP_TEXTSTEPS. Its values add up as bits: 1 gives 30 letters, 4
        // gives 10 digits, and 5 gives all 40.
        int flags;
        size_t count;  // 0: any number
        char first, last;  // Windows-1252
    };
    // Upper-case letters in Norwegian order, one step per weight: A-Z, Þ (as "th"), Æ, Ø, Å.
    for (const C& c : {C{1, 30, 'A', '\xC5'}, C{4, 10, '0', '9'}, C{5, 40, '0', '\xC5'}, C{8, 0, 0, 0}, C{2, 0, ' ', '\xA3'},
                       C{9, 0, 'A', '\xB5'}}) {
        SETUP_TEXTSTEPS("A", "B", 1, c.flags);
        const std::string& chars = textStepState().sortCharacters;
        if (c.flags == 8) {
            EXPECT_TRUE(chars.empty());
            continue;
        }
        if (c.count) {
            EXPECT_EQ(chars.size(), c.count) << c.flags;
        }
        ASSERT_FALSE(chars.empty()) << c.flags;
        EXPECT_EQ(chars.front(), c.first) << c.flags;
        EXPECT_EQ(chars.back(), c.last) << c.flags;
        // Strictly rising, since two characters of equal weight would be two steps for one place
        // in the key order.
        for (size_t i = 1; i < chars.size(); ++i)
            EXPECT_LT(rv::sortWeight(static_cast<unsigned char>(chars[i - 1])), rv::sortWeight(static_cast<unsigned char>(chars[i])));
    }
    // Accented letters take their base letter's step.
    SETUP_TEXTSTEPS("ANDERSEN", "ANDRESEN", 8, 1);
    // Kept as a number of its own, because the next SETUP_TEXTSTEPS replaces the state.
    int64_t plain = textStepState().lowValue;
    SETUP_TEXTSTEPS("ANDÉRSEN", "ANDRESEN", 8, 1);
    EXPECT_EQ(textStepState().lowValue, plain);
}

TEST(Steps, LowerCaseCountsAsUpperAndOtherCharactersAsZero) {
    SETUP_TEXTSTEPS("anDersen", "anDresen", 8, 1);
    // The common beginning keeps its case as typed; what follows it is turned to upper case.
    EXPECT_EQ(textStepState().stringRoot, "anD");
    EXPECT_EQ(textStepState().lowString, "ERSE");
    const int64_t erse = textStepState().lowValue;
    EXPECT_EQ(hundredTextSteps().front(), "anDERSE");

    SETUP_TEXTSTEPS("AND1R-SE", "ANDRESEN", 8, 1);
    const int64_t base = static_cast<int64_t>(textStepState().sortCharacters.size()) + 1;  // A = 1 ... Z = 26
    EXPECT_EQ(textStepState().lowString, "1R-S");
    // The 30 letters make the base 31. "1R-S" counts as 0, 18, 0, 19, which gives 18 * 961 + 19 =
    // 17317.
    EXPECT_EQ(textStepState().lowValue, (0 * base + 18) * base * base + 19);  // R = 18, S = 19
    SETUP_TEXTSTEPS("AND RSE", "ANDRESEN", 8, 1);
    // The blank counts as 0, so " RSE" is 18 * 961 + 19 * 31 + 5 = 17892, below "ERSE" with its
    // leading 5.
    EXPECT_EQ(textStepState().lowValue, (0 * base + 18) * base * base + 19 * base + 5);
    EXPECT_LT(textStepState().lowValue, erse);
}

TEST(Steps, ShortHighLimitIsFilledWithTheHighestSortCharacter) {
    SETUP_TEXTSTEPS("HANSEN", "HANS", 6, 1);
    EXPECT_EQ(textStepState().stringRoot, "HANS");
    // HANS is used up by the common beginning. Length 6 leaves room for two fill characters, and
    // blanks make up the four.
    EXPECT_EQ(textStepState().highString, "\xC5\xC5  ");
    auto steps = hundredTextSteps();
    EXPECT_EQ(steps.front(), "HANSEN  ");
    EXPECT_EQ(steps.back(), "HANSÅÅ  ");
}

}  // namespace
}  // namespace rvint
