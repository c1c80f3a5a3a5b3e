/*
 * Checks the field rules through the file managers: which codes a field accepts, what a new record
 * starts with, and that an insert obeys the rules. Values are written straight into the record
 * buffer by field offset, so one loop can serve many tables. Each body runs on the procedure
 * thread of runWithLayer, under a program whose list declares the tables used, since fm finds no
 * manager for others. Only the insert test needs a data folder, because the others never open a
 * table.
 */
#include "data/access/fieldrules.h"
#include "data/integrity/linkvalues.h"

#include <cstring>

#include "data/access/tests/access_fixture.h"

namespace rvaccess {
namespace {

using namespace rvdb;
using namespace rvaccess::testing;

// A field's number differs from its index in the definition, as the memos take the first numbers;
// validateField wants the number, the offsets come from the index.
TEST(FieldRules, CodesAreAcceptedExactlyAndTheFieldNumbersCountTheMemosFirst) {
    const struct {
        TableRef table;
        const char* field;
        int number;
        // The refused codes include near misses: a lower-case "j" where "J" is accepted, and "JA"
        // or "Ne" beside "Ja" and "Nei".
        std::vector<const char*> accepted, refused;
    } cases[] = {
        {Objekt, "PERSON", 21, {"J", "K", "M"}, {"j", "", "X", " "}},
        {ANSKART, "ANSEAKID", 39, {"Ja", "Nei", "Ja "}, {"J", "N", "JA", "Ne", ""}},
        {Task, "PRIORITET", 10, {"H", "M", "L"}, {"h", ""}},
        {Objkladd, "PERSON", 20, {"K"}, {"Q"}},
        {TraUt, "BRUK", 10, {"U", "M"}, {"D"}},
        {Objkat, "STATUS", 3, {"A", "P"}, {"a"}},
        {OK_Trans, "POST", 5, {"D", "K"}, {"B"}},
        {DBOBJ, "PERSON", 21, {"M"}, {"F"}},
    };
    // Run as Rvtm because DBOBJ is in that program's list alone.
    runWithLayer(
        [&] {
            for (const auto& c : cases) {
                FileManager& f = fm(c.table);
                const int field = c.table.def().fieldIndex(c.field);
                SCOPED_TRACE(c.table.def().label);
                EXPECT_EQ(f.fieldNumber(field), c.number);
                const auto& def = c.table.def().fields[field];
                // Blanks the whole field before copying the code without its NUL, so no rest of
                // the previous code remains. "Ja" and "Ja " therefore give the same bytes, and so
                // do "" and " ". A code must not be longer than the field, or it would run into
                // the next one.
                auto set = [&](const char* v) {
                    std::memset(f.buffer() + def.offset, ' ', def.size);
                    std::memcpy(f.buffer() + def.offset, v, std::strlen(v));
                };
                for (const char* v : c.accepted) {
                    set(v);
                    EXPECT_EQ(f.validateField(c.number, false), 0) << "'" << v << "'";
                }
                for (const char* v : c.refused) {
                    set(v);
                    EXPECT_EQ(f.validateField(c.number, false), kInvalidField) << "'" << v << "'";
                }
                // Every other field, whatever it holds, is never refused.
                std::memset(f.buffer(), 'x', c.table.def().recordSize);
                // Numbers start at 1 and end at that of the last field in the definition, so the
                // memo numbers are tried too. The field under test is skipped because its "x" is
                // not an accepted code.
                for (int number = 1; number <= f.fieldNumber(static_cast<int>(c.table.def().fields.size()) - 1); ++number)
                    if (number != c.number) {
                        EXPECT_EQ(f.validateField(number, false), 0) << number;
                    }
            }
        },
        Program::Rvtm);
}

TEST(FieldRules, ANewRecordStartsWithItsInitialValues) {
    // Lists only the fields that start with a text. Spaces inside the DUM texts count, as the
    // records are compared byte for byte.
    const struct {
        TableRef table;
        std::vector<std::pair<const char*, const char*>> texts;
    } cases[] = {
        {ARTKART, {{"ARTSFAKTBAR", "J"}, {"ARTVURD", "V"}, {"ARTSTYPE", "T"}}},
        {KUNKART, {{"KUNSTATUS", "Kontakt"}}},
        {Seakart, {{"TYPE", "Personlig"}}},
        {Seaarkart, {{"TYPE", "Personlig"}}},
        {Opplysn, {{"NUMMERTILDEL", "L"}}},
        {EasyExp,
         {{"TYPE", "2"},
          {"DUM1", "0 0     0"},
          {"DUM2", "      0     0 0     0     0"},
          {"DUM3", "           .00                0 0 0"}}},
    };
    runWithLayer(
        [&] {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.table.def().label);
                FileManager& f = fm(c.table);
                // Filling the record with "x" first exposes any byte that primeRecord leaves
                // untouched.
                std::memset(f.buffer(), 'x', c.table.def().recordSize);
                f.primeRecord();
                // Against a cleared record with the values set by hand: every other field is empty.
                Table& t = c.table.table();
                std::string expected(c.table.def().recordSize, '\0');
                // The primed record must be copied before clearRecord, which wipes the same buffer
                // to build the expected one.
                std::string primed(reinterpret_cast<const char*>(t.record()), expected.size());
                t.clearRecord();
                for (const auto& [name, value] : c.texts) {
                    const auto& def = c.table.def().fields[c.table.def().fieldIndex(name)];
                    // Copies the text without padding, so the rest of the field stays as
                    // clearRecord left it and the primed field must end the same way.
                    std::memcpy(t.record() + def.offset, value, std::strlen(value));
                }
                expected.assign(reinterpret_cast<const char*>(t.record()), expected.size());
                EXPECT_EQ(primed, expected);
            }
        },
        Program::Rvtm);
    // A second run under the default Admin program, since Rvtm's list leaves out OpdUser and
    // KunUser.
    runWithLayer([] {
        fm(OpdUser).primeRecord();
        EXPECT_EQ(OPD.TILGANG, 1);
        fm(KunUser).primeRecord();
        EXPECT_EQ(KUD.TILGANG, 1);
    });
}

// Through an alias too, and whether the record is written at once (insert) or kept for the
// table's INSERT of many (tryQueueInsert, then addQueued): the rule refuses it before anything
// is kept.
TEST(FieldRules, AnInsertThroughAnAliasObeysTheBaseTablesRule) {
    // Four rounds: base table and alias, each inserted at once and queued. A fresh data folder per
    // round lets every one use ID 5 and count from nothing.
    for (const bool queued : {false, true})
        for (const TableRef& t : {Objekt, Objekt_Vis}) {
            SCOPED_TRACE(std::string(t.def().label) + (queued ? " queued" : ""));
            DataFolder data;
            std::vector<int> results;
            auto shown = runWithLayer([&] {
                FileManager& f = fm(t);
                ASSERT_EQ(f.open(), 0);
                const auto& person = t.def().fields[t.def().fieldIndex("PERSON")];
                const auto& id = t.def().fields[t.def().fieldIndex("ID")];
                // The refused code comes first: "M" can then reuse ID 5 only because the refusal
                // stored nothing. Priming again in each pass clears what the previous one left,
                // and "" copies no bytes, so PERSON keeps its primed value.
                for (const char* code : {"", "M"}) {
                    f.primeRecord();
                    // Goes through the definition and the manager's buffer rather than a named
                    // record field, so the same line serves the base table and the alias.
                    rvint::setWholeNumber(id, f.buffer(), 5);
                    std::memcpy(f.buffer() + person.offset, code, std::strlen(code));
                    results.push_back(queued ? f.tryQueueInsert() : f.insert());
                }
                if (queued) {
                    // One queued record, not two, shows that the rule ran before queueing.
                    // addQueued has to follow while the table is open, or the counts below would
                    // find nothing.
                    EXPECT_EQ(f.table().queuedAdds(), 1u);
                    EXPECT_EQ(f.table().addQueued(), 0);
                }
                f.close();
            });
            EXPECT_EQ(results, (std::vector<int>{kInvalidField, 0}));
            // Exactly one message: the refused insert tells the user, the accepted one is silent.
            EXPECT_EQ(shown, (std::vector<Shown>{{"Value Error", "The value of Juridisk person/Mann/Kvinne must be in the "
                                                                 "list : 'Juridisk person','Kvinne','Mann'."}}));
            // Counted in Objekt even when the insert went through Objekt_Vis, as both store in the
            // same table. The second count proves that no record with another code slipped in.
            EXPECT_EQ(count(Objekt, "PERSON = ?", {std::string("M")}), 1);
            EXPECT_EQ(count(Objekt), 1);
        }
}

}  // namespace
}  // namespace rvaccess
