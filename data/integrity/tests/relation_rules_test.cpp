#include "data/integrity/relation_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/integrity/ri_routines.h"
#include "rvdb/dictionary.h"

namespace rvint {
namespace {

using rv::storage::FieldDef;
using rv::storage::TableDef;

std::vector<std::string> labels(const std::vector<const TableDef*>& defs) {
    std::vector<std::string> out;
    for (const TableDef* d : defs) out.push_back(d->label);
    return out;
}

std::vector<std::string> children(std::string_view table, Operation op) {
    std::vector<std::string> out;
    for (const ResolvedRule& rr : routineRules(table, op)) out.push_back(rr.child->label);
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// How the rules of a set of routines add up: the routines with rules, the rules the table owns
// itself, and those it applies for an alias of it.
struct Tally {
    int withRules = 0, own = 0, throughAlias = 0, restrict = 0, cascade = 0;
};

template <class Routines>
Tally tally(const Routines& routines, Operation op) {
    Tally t;
    for (const auto& r : routines) {
        const auto& rules = routineRules(r.table, op);
        if (!rules.empty()) ++t.withRules;
        for (const ResolvedRule& rr : rules) {
            (std::string(rr.rule->parent) == r.table ? t.own : t.throughAlias) += 1;
            (rr.mode == RelationMode::Restrict ? t.restrict : t.cascade) += 1;
        }
    }
    return t;
}

// The restrict rules of the records that hold an employee's, a customer's, an assignment's or a
// municipality's number (or a budget version's id) without following a change of it (keyGuards):
// they keep their record alive. An assignment's rates and allowed activities hold its number too,
// but go with it when it is deleted (TheRatesAndActivitiesOfAnAssignmentGoWithIt).
const struct {
    const char* parent;
    const char* child;
    const char* childKey;
} kHeldNumbers[] = {
    {"ANSKART", "OAMATRIS", "OAM:KEY_ANSATT"},   {"ANSKART", "OPPDRAG", "OPP:OPPANS_KEY"},
    {"ANSKART", "OPPDRAG", "OPP:OPPNR_KEY_A2"},  {"ANSKART", "KUNKART", "KUN:KUNANSVAR_K"},
    {"ANSKART", "TRAKART", "TRA:ANS_KEY"},       {"KUNKART", "MOTPART", "MOT:Key_Kunde"},
    {"KUNKART", "HistFakt", "HIS:Key_Kunde"},
    {"OPPDRAG", "HistFakt", "HIS:Key_Oppdrag"},
    {"Kommune", "Seakart", "SEA:Key_Kommune"},   {"Kommune", "Seaarkart", "SEAA:Key_Kom"},
    {"BudVer", "BudLin", "BUL:BUL_BUV_IDKey"},
};

TEST(RelationRules, TheRoutinesAndTheirRulesAddUp) {
    // With the invoicing program's ten tables of its own (VAREKART had its routines already); TraUt and
    // TraUtSal have no dependents: their routines frame the one record. RapDef, the report program's
    // stored definitions, has none either.
    // And the tax-return program's taxpayers and yearly rows.
    EXPECT_EQ(deleteRoutines().size(), 72u + 10 + 5 + 1 + 1 + 1 + 2);  // and a contract's item links, and the document folders
    const Tally d = tally(deleteRoutines(), Operation::Delete);
    EXPECT_EQ(d.withRules, 46 + 2 + 5);  // a draft head by its lines, an on-account type by its lines
    // And the assignment's rates and allowed activities, which its delete takes with it, and the
    // access lists of customers and assignments by owner, which go with them (an employee's
    // entries stay), and the time line's adjustment, which goes with the line.
    // And a document's sender and a journal entry, which keep their object alive, and an
    // on-account line and an activity, which keep their text line.
    // And the CV and course keywords, which keep their keyword of the register alive.
    // And an item's property record and contract links, and the records and sub groups that carry
    // the number of an item group or an inquiry group.
    EXPECT_EQ(d.own, 106 + 2 + 2 + 1 + 2 + static_cast<int>(std::size(kHeldNumbers)) + 2 + 2 + 1 + 8);
    // Objkobl by the related object, UTVLINJE and MOTPART by the object, TILKUNDE by the customer
    // and by the responsible employee, Task by the active employee.
    EXPECT_EQ(d.throughAlias, 6);

    EXPECT_EQ(updateRoutines().size(), 69u + 10 + 5 + 1 + 1 + 1 + 2);  // and the contracts, the document folders and the tax returns
    const Tally u = tally(updateRoutines(), Operation::Update);
    EXPECT_EQ(u.withRules, 40 + 1 + 5);  // an on-account type keeps its number while lines carry it
    // The owners' access lists follow a new number, and the object's sender and journal; the CV and
    // course keywords follow a renamed keyword.
    // A customer's yearly tax returns follow its new number.
    EXPECT_EQ(u.own, 82 + 2 + 2 + 1 + 1 + 8 + 1);  // and the items' and the inquiries' groups
    EXPECT_EQ(u.throughAlias, 4);
    EXPECT_EQ(u.restrict, 1 + 1);  // POSTSTED on Objekt, AKONTO on AkntoTyp

    EXPECT_EQ(snapshotRoutines().size(), 78u + 10 + 5 + 1 + 1 + 1 + 2);  // RapDef, the contracts, the document folders and the tax returns
    int copying = 0;
    for (const SnapshotRoutine& s : snapshotRoutines())
        if (!linkingFields(s.table).empty()) ++copying;
    EXPECT_EQ(copying, 40 + 1 + 5);

    std::set<std::string> snapshotTables;
    for (const SnapshotRoutine& s : snapshotRoutines()) snapshotTables.insert(s.table);
    for (const UpdateRoutine& u : updateRoutines()) EXPECT_TRUE(snapshotTables.count(u.table)) << u.table;
}

TEST(RelationRules, TheSharedRelationsCarryTheRelationManagersModes) {
    std::map<RelationMode, int> onUpdate, onDelete;
    std::map<RelationScope, int> scopes;
    for (const RelationRule& r : relationRules()) {
        ++scopes[r.scope];
        if (r.scope != RelationScope::Shared) continue;
        ++onUpdate[r.onUpdate];
        ++onDelete[r.onDelete];
    }
    // 134 relations, five more of records that hold an employee's, a customer's or an
    // assignment's number (time lines, second responsible, posted invoice lines by assignment,
    // the access lists of customers and assignments), and the assignment's allowed activities
    // (none, cascade: they go with it). Of the 134, the customer look-up's link to the object
    // links follows the customer's own (cascade, restrict), nine more keep their record alive
    // (restrict on delete), and the assignment's rates go with it (cascade on delete): a later
    // assignment typed with the same number would otherwise inherit them; so does a time line's
    // adjustment (cascade on delete), which the next line given the number inherited. The
    // access lists by customer and by assignment follow their owner's new number and go with it
    // (cascade, cascade), so that nobody inherits a list made for another; by person they carry
    // no action (none, none): an employee's delete leaves the entries that close the records.
    // + the object as a document's sender and a journal entry's, + the CV and course keywords
    EXPECT_EQ(scopes[RelationScope::Shared], 134 + 5 + 1 + 2 + 1);
    EXPECT_EQ(scopes[RelationScope::Rapp], 9);
    EXPECT_EQ(scopes[RelationScope::Rvtm], 2);
    // + the invoicing program's draft heads and on-account types, and the text lines named by
    // on-account lines and activities, a journal entry's inquiry and file links
    EXPECT_EQ(scopes[RelationScope::Procedures], 4 + 2 + 2 + 8 + 2);  // + the items and the two pairs of groups
    // A customer's yearly tax returns follow its new number and stay when it is deleted.
    EXPECT_EQ(onUpdate[RelationMode::None], 44 - 1 + 5 + 1 - 2 - 1);
    EXPECT_EQ(onUpdate[RelationMode::Restrict], 1);
    EXPECT_EQ(onUpdate[RelationMode::Cascade], 89 + 1 + 2 + 2 + 1 + 1);
    EXPECT_EQ(onDelete[RelationMode::None], 18 - 11 - 1 + 2 + 1);
    EXPECT_EQ(onDelete[RelationMode::Restrict], 94 + 10 + 5 - 4 + 2 + 1 - 1);
    EXPECT_EQ(onDelete[RelationMode::Cascade], 22 + 2 + 2 + 1);
    EXPECT_EQ(onUpdate[RelationMode::Clear] + onDelete[RelationMode::Clear], 0);
}

// Every name of every relation is the dictionary's: the tables, the key, the fields with their
// tables' prefixes; the linked fields lead the key and have one type and size, except the two
// links that pair numbers of different types. A relation without a key is one whose related table has
// none on the field (else the key would be named): one link that only restricts, in the
// procedure-based programs.
TEST(RelationRules, EveryRelationNamesTheDictionarysTablesKeysAndFields) {
    const std::set<std::string> mixedNumbers{"OPP:OPPDRAGNR TIL:OPPDRAGNR", "ART:ARTSNR TRA:TRAARBART"};
    auto split = [](std::string_view q) {
        const size_t colon = q.find(':');
        return std::pair{std::string(q.substr(0, colon)), std::string(q.substr(colon + 1))};
    };
    int keyless = 0;
    for (const RelationRule& r : relationRules()) {
        SCOPED_TRACE(std::string(r.parent) + " -> " + r.child + " " + (r.childKey ? r.childKey : "(no key)"));
        const TableDef* owner = rvdb::findDefinition(r.parent);
        const TableDef* related = rvdb::findDefinition(r.child);
        ASSERT_TRUE(owner && related);
        if (!r.childKey) {
            ++keyless;
            EXPECT_EQ(r.scope, RelationScope::Procedures);
            ASSERT_EQ(r.linkCount(), 1);
            EXPECT_NE(r.onUpdate, RelationMode::Cascade);
            EXPECT_NE(r.onDelete, RelationMode::Cascade);
            const int cf = related->fieldIndex(split(r.links[0].child).second);
            ASSERT_GE(cf, 0);
            EXPECT_GE(owner->fieldIndex(split(r.links[0].parent).second), 0);
            for (const auto& k : related->keys) EXPECT_NE(k.parts.front().field, cf) << "a key leads with the field: " << k.name;
            continue;
        }
        const auto [keyPrefix, keyName] = split(r.childKey);
        EXPECT_EQ(keyPrefix, related->prefix);
        const int key = related->keyIndex(keyName);
        ASSERT_GE(key, 0);
        const auto& parts = related->keys[key].parts;
        ASSERT_LE(r.linkCount(), static_cast<int>(parts.size()));
        for (int i = 0; i < r.linkCount(); ++i) {
            const auto [pp, pn] = split(r.links[i].parent);
            const auto [cp, cn] = split(r.links[i].child);
            EXPECT_EQ(pp, owner->prefix);
            EXPECT_EQ(cp, related->prefix);
            const int pf = owner->fieldIndex(pn), cf = related->fieldIndex(cn);
            ASSERT_GE(pf, 0);
            ASSERT_GE(cf, 0);
            EXPECT_EQ(parts[i].field, cf) << "the linked fields lead the key";
            const FieldDef &a = owner->fields[pf], &b = related->fields[cf];
            if (!mixedNumbers.count(std::string(r.links[i].parent) + " " + r.links[i].child)) {
                EXPECT_EQ(a.type, b.type);
                EXPECT_EQ(a.size, b.size);
            }
        }
    }
    EXPECT_EQ(keyless, 2) << "the text line named by an on-account line and by an activity";
}

TEST(RelationRules, EveryRoutineIsNamedByItsTableAndReReadsByItsPrimaryKey) {
    for (const DeleteRoutine& r : deleteRoutines()) {
        EXPECT_EQ(std::string(r.name), "RIDELETE_" + upper(r.table));
        const TableDef* def = rvdb::findDefinition(r.table);
        ASSERT_TRUE(def) << r.table;
        const std::string key(r.reReadKey);
        EXPECT_EQ(key.substr(0, key.find(':')), def->prefix);
        const int k = def->keyIndex(key.substr(key.find(':') + 1));
        ASSERT_GE(k, 0) << key;
        EXPECT_TRUE(def->keys[k].primary()) << key;
    }
    for (const UpdateRoutine& r : updateRoutines()) {
        EXPECT_EQ(std::string(r.name), "RIUPDATE_" + upper(r.table));
        EXPECT_TRUE(rvdb::findDefinition(r.table)) << r.table;
    }
    for (const SnapshotRoutine& r : snapshotRoutines()) {
        EXPECT_EQ(std::string(r.name), "RISNAP_" + upper(r.table));
        EXPECT_TRUE(rvdb::findDefinition(r.table)) << r.table;
    }
}

// The forms take a table's routines by its label, with the argument its forms pass: 0 for these
// 36 tables (a record changed elsewhere is told with message 15), 1 for the other 51.
TEST(RelationRules, AFormFindsItsTablesRoutinesAndTheArgumentItPasses) {
    const std::set<std::string> zero{"ANSKART",  "ARTKART",  "BRANSJE", "BRUDDTXT", "DOKFIL",   "EGNE",     "EGNGRP",
                                     "EGNHGRP",  "Kategori", "Kommune", "Kontakt", "KUNKART",  "KUNTYP",   "LAND",     "MALFIL",
                                     "MOTPART",  "OAMATRIS", "OPDHGRP", "OPDUGRP",  "OPPART",   "OPPDRAG",  "POSTSTED",
                                     "PROGFIL",  "TILKUNDE", "TRAKART", "UTVHODE",  "UTVLINJE", "VAREKART",
                                     // the invoicing program's drafts, pick lists and adjustments
                                     "HODEKART", "LINJEKAR", "KontLin", "Justkart", "Imphjp", "Hjpimpkun",
                                     // the tax-return program's taxpayers and yearly rows
                                     "Seakart", "Seaarkart"};
    int ones = 0;
    for (const UpdateRoutine& u : updateRoutines()) {
        const TableRoutines r = routinesOf(u.table);
        EXPECT_EQ(r.update, u.run) << u.table;
        EXPECT_EQ(r.fromForm, zero.count(u.table) ? 0 : 1) << u.table;
        ones += r.fromForm;
    }
    EXPECT_EQ(ones, 39 + 6 + 5 + 1 + 1 + 1);  // + AkntoTyp, AKONTO, Factor, TRAOPD, TraUt, TraUtSal; the items and their groups; RapDef; the contracts; the document folders
    const TableRoutines kurs = routinesOf("Kurs");
    EXPECT_EQ(kurs.snapshot, &RISNAP_KURS);
    EXPECT_EQ(kurs.update, &RIUPDATE_KURS);
    EXPECT_EQ(kurs.remove, &RIDELETE_KURS);
    const TableRoutines keywords = routinesOf("STICV");  // only added and deleted
    EXPECT_EQ(keywords.update, nullptr);
    EXPECT_EQ(keywords.remove, &RIDELETE_STICV);
    for (const char* none : {"KUR_Vis", "KURS", "Nothing"}) {
        const TableRoutines r = routinesOf(none);
        EXPECT_TRUE(!r.snapshot && !r.update && !r.remove) << none;
    }
}

// A transaction is refused over tables of two databases: every table that the routines and the
// relation managers take into one is a keyed table with a constant name in the data folder, or one
// of the invoicing person's work tables, whose names the program makes as a prefix and four digits
// (never a folder).
TEST(RelationRules, EveryTableOfATransactionLivesInTheDataFolder) {
    const std::set<std::string> workTables{"HODEKART", "LINJEKAR", "KontLin", "TRAOPD", "Imphjp", "Hjpimpkun"};
    std::set<std::string> labels;
    for (const RelationRule& r : relationRules())
        if (r.onUpdate != RelationMode::None || r.onDelete != RelationMode::None) labels.insert({r.parent, r.child});
    for (const auto& r : deleteRoutines()) labels.insert(r.table);
    for (const auto& r : updateRoutines()) labels.insert(r.table);
    labels.insert("CCTTG");  // the settings rows change with their sealed texts in one transaction
    for (const std::string& label : labels) {
        const TableDef* def = baseDefinition(label);
        ASSERT_NE(def, nullptr) << label;
        EXPECT_EQ(def->driver, rv::storage::Driver::TopSpeed) << label;
        EXPECT_EQ(static_cast<bool>(def->diskNameGlobal), workTables.count(label) == 1) << label << " is named by a global";
        EXPECT_EQ(def->diskName.find_first_of("\\/"), std::string::npos) << label << ": " << def->diskName;
    }
    EXPECT_GT(labels.size(), 60u);
}

TEST(RelationRules, TransactionListsAndRuleOrder) {
    using V = std::vector<std::string>;
    const struct {
        const char* table;
        Operation op;
        V tables;
    } cases[] = {
        {"OPPDRAG", Operation::Update,
         {"Arkobj", "Arktra", "Metodikk", "OK_Trans", "Objkobl", "OpdUser", "STIKKORD", "Task", "TaskDok", "TaskMal",
          "TaskN1", "TaskN2", "TaskN3"}},
        {"Objekt", Operation::Update,
         {"ANSKART", "CVDet", "DOKFIL", "DOKOPEN", "Journal", "KUNKART", "Kakuxref", "Kontakt", "KunUser", "Kurs", "MESBOX",
          "MOTPART", "Metodikk", "Obakobl", "Objkobl", "STICV", "STIKKORD", "Seaarkart", "Task", "TaskDok", "TaskMal",
          "TaskN1", "TaskN2", "TaskN3", "TraUt", "TraUtSal", "UTVHODE", "UTVLINJE"}},
        {"POSTSTED", Operation::Update, {"Objekt"}},
        {"UTVHODE", Operation::Update, {"UTVLINJE"}},
        {"BRANSJE", Operation::Update, {}},
        {"ANSKART", Operation::Delete,
         {"CVDet", "DOKFIL", "KUNKART", "Metodikk", "OAMATRIS", "OPPDRAG", "TILKUNDE", "TRAKART", "Task", "TraUt",
          "TraUtSal", "UTVHODE", "UTVLINJE"}},
        {"Kontakt", Operation::Delete, {}},
        {"Journal", Operation::Delete, {"JouFil", "Jouinc"}},
        {"Journal", Operation::Update, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(labels(transactionTables(c.table, c.op)), c.tables) << c.table;

    EXPECT_EQ(children("ANSKART", Operation::Delete),
              (V{"CVDet", "DOKFIL", "KUNKART", "Metodikk", "OAMATRIS", "OPPDRAG", "OPPDRAG", "TILKUNDE", "TRAKART",
                 "Task", "Task", "TraUt", "TraUtSal", "UTVHODE"}));
    EXPECT_EQ(children("KUNKART", Operation::Delete),
              (V{"DOKFIL", "HistFakt", "Kakuxref", "Kontakt", "KunUser", "MOTPART", "Metodikk", "OPPDRAG", "Objkobl",
                 "STIKKORD", "Seakart", "TILKUNDE", "TRAKART", "Task", "UTVLINJE"}));
    // The customer look-up's link to the object links is the customer's own rule.
    for (const ResolvedRule& rr : routineRules("KUNKART", Operation::Delete))
        if (rr.child->label == "Objkobl") {
            EXPECT_EQ(std::string(rr.rule->parent), "KUNKART");
        }
    EXPECT_EQ(children("KUNKART", Operation::Update),
              (V{"Kakuxref", "KunUser", "Metodikk", "Objkobl", "STIKKORD", "Seaarkart", "Task", "UTVLINJE"}));
    EXPECT_EQ(children("ANSKART", Operation::Update),
              (V{"CVDet", "Metodikk", "Task", "Task", "TraUt", "TraUtSal", "UTVHODE"}));
    // The employee's own task link comes before the one of the active employee.
    EXPECT_EQ(std::string(routineRules("ANSKART", Operation::Update)[2].rule->childKey), "TAS:AnsattNrKey");
    EXPECT_EQ(std::string(routineRules("ANSKART", Operation::Update)[3].rule->childKey), "TAS:AktivNrKey");

    const std::vector<int>& groupFields = linkingFields("OPDUGRP");
    ASSERT_EQ(groupFields.size(), 2u);
    const TableDef* ugr = rvdb::findDefinition("OPDUGRP");
    EXPECT_EQ(ugr->fields[groupFields[0]].name, "HGRPNR");
    EXPECT_EQ(ugr->fields[groupFields[1]].name, "UGRPNR");
    EXPECT_TRUE(linkingFields("BRANSJE").empty());
}

TEST(RelationRules, TheRecordsThatHoldANumberKeepItsRecordAlive) {
    for (const auto& h : kHeldNumbers) {
        SCOPED_TRACE(std::string(h.parent) + " -> " + h.child + " " + h.childKey);
        auto is = [&](const ResolvedRule& rr) { return rr.child->label == h.child && std::string(rr.rule->childKey) == h.childKey; };
        const auto& deletes = routineRules(h.parent, Operation::Delete);
        const auto rule = std::find_if(deletes.begin(), deletes.end(), is);
        ASSERT_NE(rule, deletes.end());
        EXPECT_EQ(rule->mode, RelationMode::Restrict);
        const auto& guards = keyGuards(h.parent);
        EXPECT_TRUE(std::any_of(guards.begin(), guards.end(), is));
        // A guard only reads: its table stays out of the update's transaction.
        const auto& updates = routineRules(h.parent, Operation::Update);
        EXPECT_FALSE(std::any_of(updates.begin(), updates.end(), is));
    }
    // A change of an object's id is refused while custom fields hold it: they follow its delete only.
    const auto& objectGuards = keyGuards("Objekt");
    EXPECT_EQ(std::count_if(objectGuards.begin(), objectGuards.end(),
                            [](const ResolvedRule& g) { return g.child->label.rfind("Objfld", 0) == 0; }),
              5);
    // Code tables that a customer only looks up stay free: a trade or customer type in use may go.
    for (const char* code : {"BRANSJE", "KUNTYP", "POSTSTED", "LAND"})
        for (const ResolvedRule& rr : routineRules(code, Operation::Delete)) EXPECT_NE(rr.child->label, "KUNKART") << code;
    EXPECT_TRUE(routineRules("BRANSJE", Operation::Delete).empty());
    EXPECT_TRUE(routineRules("KUNTYP", Operation::Delete).empty());
    EXPECT_TRUE(keyGuards("BRANSJE").empty());
    EXPECT_TRUE(keyGuards("KUNTYP").empty());
}

// An assignment's special rates and allowed activities are deleted with it, in its delete's
// transaction; a change of its number is still refused while they exist.
TEST(RelationRules, TheRatesAndActivitiesOfAnAssignmentGoWithIt) {
    for (const char* child : {"OAMATRIS", "OPPART"}) {
        SCOPED_TRACE(child);
        auto is = [&](const ResolvedRule& rr) { return rr.child->label == child; };
        const auto& deletes = routineRules("OPPDRAG", Operation::Delete);
        const auto rule = std::find_if(deletes.begin(), deletes.end(), is);
        ASSERT_NE(rule, deletes.end());
        EXPECT_EQ(rule->mode, RelationMode::Cascade);
        const auto tables = labels(transactionTables("OPPDRAG", Operation::Delete));
        EXPECT_NE(std::find(tables.begin(), tables.end(), child), tables.end());
        const auto& guards = keyGuards("OPPDRAG");
        EXPECT_TRUE(std::any_of(guards.begin(), guards.end(), is));
    }
}

}  // namespace
}  // namespace rvint
