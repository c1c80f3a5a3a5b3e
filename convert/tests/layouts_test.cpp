// The old layouts against the current ones: every pair's byte sizes and its differences counted as
// the table of pairs gives them; the matched fields of a pair go by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/dictionary/version25.h"
#include "rvdb/dictionary.h"
#include "rvdb25/tables.h"

namespace {

namespace st = rv::storage;

// One expected row. The two texts are compared whole with what fieldDifferences and keyDifferences
// return, so wording, the order of the parts and the ", " between them must be exactly as
// counted() writes them.
struct PairRow {
    const char* table;
    // Record sizes in bytes, held against recordSize of the old and the current definition.
    int oldBytes, currentBytes;
    const char* fields;  // added, removed, retyped, order
    const char* keys;    // added, removed, changed, order
};

// The table of pairs. BudLin: the current side is the system's own BudLin with its five keys, of
// which the old file has three; the stored key attribute of value 4 (BudLin, BudVer) has no
// counterpart in our storage.
const PairRow kPairs[] = {
    {"AKONTO", 139, 147, "1 added, 1 retyped", "1 added"},
    {"AKTUSER", 4, 4, "none", "1 changed"},
    {"ANSKART", 608, 611, "1 added, 6 retyped", "1 removed, 3 changed"},
    {"ArkLok", 60, 60, "none", "1 changed"},
    {"Arkobj", 83, 93, "2 retyped", "2 changed"},
    {"Arktype", 42, 48, "1 retyped", "1 changed"},
    {"ARTKART", 67, 61, "1 removed, 1 retyped", "1 changed"},
    {"BRUDDTXT", 31, 31, "none", "1 changed"},
    {"BudLin", 111, 111, "none", "2 added"},
    {"BudVer", 76, 76, "none", "none"},
    {"CCFFG", 20, 23, "1 added", "1 changed"},
    {"CVDet", 146, 158, "3 retyped", "2 changed"},
    {"DIRDOC", 503, 507, "1 retyped", "none"},
    {"DOKFIL", 574, 566, "1 removed, 5 retyped, order", "3 removed, 8 changed, order"},
    {"DOKOPEN", 16, 28, "1 added, 1 retyped", "1 added, 2 changed"},
    {"EGNE", 257, 265, "2 retyped", "1 changed"},
    {"EGNGRP", 48, 56, "2 retyped", "1 changed"},
    {"EGNHGRP", 44, 48, "1 retyped", "1 changed"},
    {"HistFakt", 163, 171, "1 added, 3 retyped", "1 added"},
    {"JouFil", 121, 122, "1 retyped", "1 changed"},
    {"JouKat", 44, 44, "none", "1 changed"},
    {"Journal", 100, 109, "3 retyped", "8 changed"},
    {"Justkart", 24, 32, "1 added", "1 added"},
    {"Kaku", 30, 30, "none", "1 changed"},
    {"Kakuxref", 34, 42, "1 added", "1 added, 1 changed"},
    {"Kommune", 39, 39, "none", "1 changed"},
    {"Kontakt", 186, 196, "3 retyped, order", "2 changed, order"},
    {"KUNKART", 763, 682, "3 removed, 1 retyped", "3 removed, 3 changed"},
    {"KunUser", 9, 17, "1 added", "1 added"},
    {"Kurs", 152, 160, "2 retyped", "2 changed"},
    {"MALFIL", 186, 341, "1 retyped", "1 changed, order"},
    {"MalKatCr", 23, 258, "1 retyped", "1 changed, order"},
    {"MESBOX", 86, 94, "2 retyped", "2 changed"},
    {"MetKat", 44, 48, "1 retyped", "1 changed"},
    {"Metodikk", 138, 150, "3 retyped", "2 changed"},
    {"MOTPART", 813, 822, "4 retyped", "1 added, 3 removed, 1 changed"},
    {"OAMATRIS", 14, 22, "1 added", "1 added, 1 changed"},
    {"Obakobl", 14, 26, "1 added, 1 retyped", "1 added"},
    {"Objekt", 559, 583, "1 added, 2 retyped", "3 added, 7 changed"},
    {"Objkat", 51, 51, "none", "1 changed"},
    {"Objkobl", 70, 88, "1 added, 3 retyped", "1 added, 2 changed"},
    {"OK_Konto", 48, 52, "1 retyped", "order"},
    {"OK_Trans", 80, 92, "1 added, 1 retyped", "1 added"},
    {"OpdUser", 11, 19, "1 added", "1 added"},
    {"OPPART", 10, 18, "1 added", "2 added, 1 changed"},
    {"OPPDRAG", 609, 620, "3 retyped", "1 added, 20 changed"},
    {"OppKat", 45, 45, "none", "1 changed"},
    {"Opplysn", 1844, 2066, "2 removed, 7 retyped", "1 changed"},
    {"OPPSTAT", 36, 39, "1 retyped", "1 changed"},
    {"OPPTYPE", 45, 45, "none", "1 changed"},
    {"PROGFIL", 1932, 932, "10 removed", "none"},
    {"Rolle", 32, 34, "1 retyped", "1 changed"},
    {"Roppsett", 206, 206, "1 retyped", "1 changed"},
    {"Seaarkart", 199, 207, "1 added", "1 added, 1 changed"},
    {"Seakart", 157, 165, "1 added", "1 added, 1 changed"},
    {"STICV", 38, 54, "1 added, 2 retyped", "1 added"},
    {"Stikart", 30, 30, "none", "1 changed"},
    {"STIKKORD", 44, 56, "1 added, 1 retyped", "1 added, 3 changed"},
    {"Task", 251, 275, "7 retyped", "6 changed"},
    {"TaskDok", 11, 24, "1 added, 2 retyped", "1 added"},
    {"TaskKat", 34, 34, "none", "1 changed"},
    {"TaskMal", 28, 272, "1 added, 2 retyped", "1 added"},
    {"TaskN1", 78, 86, "2 retyped", "1 changed"},
    {"TaskN2", 82, 94, "3 retyped", "1 changed"},
    {"TaskN3", 82, 94, "3 retyped", "1 changed"},
    {"TaskTyp1", 45, 45, "none", "1 changed"},
    {"TaskTyp2", 45, 45, "none", "1 changed"},
    {"TaskTyp3", 45, 45, "none", "1 changed"},
    {"TILKUNDE", 33, 41, "1 added", "2 added"},
    {"TRAKART", 91, 77, "2 removed, 7 retyped", "3 removed, 3 changed, order"},
    {"TRANTEXT", 254, 254, "1 retyped", "1 changed"},
    {"TraUt", 79, 77, "3 retyped", "none"},
    {"TraUtSal", 68, 51, "8 retyped", "none"},
    {"Utjevn", 28, 25, "2 retyped", "1 changed"},
    {"UTVHODE", 48, 48, "none", "order"},
    {"UTVLINJE", 16, 24, "2 retyped", "none"},
    {"VAREKART", 78, 78, "none", "1 changed"},
};

// Compares the order of only those items that have a partner on the other side, so an added or
// removed item is not also told as a change of order. With X, Y, Z against X, W, Z both lists
// shrink to X, Z and the order is the same; X, Z against Z, X differs.
template <class T, class Same>
bool sameOrder(const std::vector<T>& a, const std::vector<T>& b, Same same) {
    std::vector<std::string> inA, inB;
    for (const auto& x : a)
        if (std::any_of(b.begin(), b.end(), [&](const T& y) { return same(x, y); })) inA.push_back(x.name);
    for (const auto& y : b)
        if (std::any_of(a.begin(), a.end(), [&](const T& x) { return same(x, y); })) inB.push_back(y.name);
    return inA == inB;
}

// Builds the text that a row of kPairs is compared with; a count of 0 leaves its part out. Counts
// 2, 0, 1 without a reordering and with the word "retyped" give "2 added, 1 retyped".
std::string counted(int added, int removed, int changed, bool reordered, const char* changedWord) {
    std::string out;
    auto part = [&](int n, const char* word) {
        // The separator depends on whether anything is written yet, not on which part this is, so
        // the first part that appears has none.
        if (n) out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + word;
    };
    part(added, "added");
    part(removed, "removed");
    part(changed, changedWord);
    // The order has no count: it follows the other parts, or stands alone as for the keys of
    // OK_Konto.
    if (reordered) out += out.empty() ? "order" : ", order";
    return out.empty() ? "none" : out;
}

// Pairs fields by name: the walk over the current fields finds the added and the retyped ones, the
// walk over the old fields the removed ones. Offsets are not compared, so a field that has only
// moved because an earlier one grew counts as unchanged.
std::string fieldDifferences(const st::TableDef& old, const st::TableDef& cur) {
    int added = 0, removed = 0, retyped = 0;
    for (const auto& f : cur.fields) {
        const int o = old.fieldIndex(f.name);
        if (o < 0) {
            ++added;
            continue;
        }
        const auto& g = old.fields[o];
        // A field counts once however many of its four properties differ; a new size alone is
        // enough, even when the type is the same.
        if (g.type != f.type || g.size != f.size || g.digits != f.digits || g.places != f.places) ++retyped;
    }
    // The comparison yields 0 or 1, so the sum is the number of old fields whose name the current
    // table lacks.
    for (const auto& g : old.fields) removed += cur.fieldIndex(g.name) < 0;
    // The name alone makes two fields partners here, so a retyped field still takes part in the
    // check of the order.
    auto same = [](const st::FieldDef& a, const st::FieldDef& b) { return a.name == b.name; };
    return counted(added, removed, retyped, !sameOrder(old.fields, cur.fields, same), "retyped");
}

// Puts a key into a text that is equal for two keys only when flags, parts, their sequence and
// their directions agree. Flags 1 with A ascending and B descending give "1:+A-B". The key's own
// name is left out, because the caller has already matched on it.
std::string keyText(const st::TableDef& def, const st::KeyDef& k) {
    std::string out = std::to_string(k.flags) + ":";
    // A part holds a position in its own table's field list, so `def` must be the table that owns
    // the key. Names are written instead of positions because an added or removed field shifts the
    // positions after it.
    for (const auto& p : k.parts) out += (p.descending ? "-" : "+") + def.fields[p.field].name;
    return out;
}

// Pairs keys by name and compares what they consist of through keyText. A renamed key therefore
// counts as one removed and one added, not as changed.
std::string keyDifferences(const st::TableDef& old, const st::TableDef& cur) {
    int added = 0, removed = 0, changed = 0;
    for (const auto& k : cur.keys) {
        // Each side's text is built with its own definition, since the same field can have
        // different positions in the two tables.
        const int o = old.keyIndex(k.name);
        if (o < 0) ++added;
        else if (keyText(old, old.keys[o]) != keyText(cur, k)) ++changed;
    }
    for (const auto& k : old.keys) removed += cur.keyIndex(k.name) < 0;
    auto same = [](const st::KeyDef& a, const st::KeyDef& b) { return a.name == b.name; };
    return counted(added, removed, changed, !sameOrder(old.keys, cur.keys, same), "changed");
}

// Walks the rows of kPairs and checks each against the pair specifications and both definitions. A
// difference found with EXPECT lets the remaining checks run, while a failed ASSERT ends the test
// and leaves later rows unchecked.
TEST(Layouts, EveryPairHasTheSizesAndDifferencesOfTheTableOfPairs) {
    // The loop below starts from the rows, so a pair that has no row would go unnoticed without
    // this comparison of the counts.
    ASSERT_EQ(rvdb25::pairSpecs().size(), std::size(kPairs));
    for (const PairRow& row : kPairs) {
        // Adds the table's name to every failure reported in this turn of the loop; the checks
        // themselves do not say which table they concern.
        SCOPED_TRACE(row.table);
        // The string makes the comparison go by content, not by the address that row.table holds.
        const auto pair = std::find_if(rvdb25::pairSpecs().begin(), rvdb25::pairSpecs().end(),
                                       [&](const rvdb25::PairSpec& p) { return std::string(p.current) == row.table; });
        // Must stop the test here, because the next line reads through the iterator.
        ASSERT_NE(pair, rvdb25::pairSpecs().end());
        const st::TableDef& old = rvdb25::definition(pair->oldDefinition);
        const st::TableDef* cur = rvdb::findDefinition(row.table);
        ASSERT_NE(cur, nullptr);
        EXPECT_EQ(old.recordSize, static_cast<uint32_t>(row.oldBytes));
        EXPECT_EQ(cur->recordSize, static_cast<uint32_t>(row.currentBytes));
        // The old side's names follow from the current ones: for AKONTO the label is "AKONTO25",
        // the prefix gets "25" at its end and the file name on disk ".25".
        EXPECT_EQ(old.label, std::string(row.table) + "25");
        EXPECT_EQ(old.prefix, cur->prefix + "25");
        EXPECT_EQ(old.diskName, cur->diskName + ".25");
        EXPECT_EQ(fieldDifferences(old, *cur), row.fields);
        EXPECT_EQ(keyDifferences(old, *cur), row.keys);
        // The matched fields: exactly the fields of one name in both, each once.
        int common = 0;
        for (const auto& f : cur->fields) common += old.fieldIndex(f.name) >= 0;
        // Asserted because matchCount bounds the loop below. The expected number is counted from
        // the two definitions, independently of the stored matches.
        ASSERT_EQ(pair->matchCount, common);
        for (int i = 0; i < pair->matchCount; ++i) {
            // The matches of all pairs lie in one list, and a pair owns a run of it: with
            // firstMatch 10 and matchCount 3 it reads entries 10, 11 and 12.
            const rvdb25::FieldMatch m = rvdb25::fieldMatches()[pair->firstMatch + i];
            EXPECT_EQ(old.fields[m.oldField].name, cur->fields[m.currentField].name);
        }
        // Memos: the same, by name and size.
        ASSERT_EQ(old.memos.size(), cur->memos.size());
        for (size_t m = 0; m < old.memos.size(); ++m) EXPECT_EQ(old.memos[m].name, cur->memos[m].name);
    }
}

// Pins two tables where position and name disagree: TELLER is field 27 in the old DOKFIL and field
// 0 in the current one, and ID goes from 7 to 0 in Kontakt. Pairing fields by position would mix
// up their values.
TEST(Layouts, OldFieldOrderOfDokfilAndKontaktStillPairsByName) {
    const st::TableDef& dok = rvdb25::DOKFIL25.def();
    EXPECT_EQ(dok.fields[7].name, "MAL");
    EXPECT_EQ(dok.fields[27].name, "TELLER");
    EXPECT_EQ(dok.fields[7].offset, 383u);
    EXPECT_EQ(rvdb::DOKFIL.def().fields[0].name, "TELLER");
    EXPECT_EQ(rvdb25::Kontakt25.def().fields[7].name, "ID");
    EXPECT_EQ(rvdb::Kontakt.def().fields[0].name, "ID");
}

// The alias has its own prefix but names the same file on disk as the table it stands for, and the
// same record size, 16, as the old side of UTVLINJE in kPairs.
TEST(Layouts, TheAliasReadsTheOldSelectionLinesWithABufferOfItsOwn) {
    const st::TableDef& alias = rvdb25::UTVLINJE25_C.def();
    EXPECT_EQ(alias.prefix, "UTL_C");
    EXPECT_EQ(alias.diskName, "UTVLINJE.25");
    EXPECT_EQ(alias.aliasOf, "UTVLINJE25");
    EXPECT_EQ(alias.recordSize, 16u);
    EXPECT_EQ(alias.keys.size(), 5u);
    // Two different values show that the buffers are separate: with a shared one the second
    // assignment would turn the 7 into 8.
    rvdb25::UTL25.UTL_ID = 7;
    rvdb25::UTL_C.UTL_ID = 8;
    EXPECT_EQ(rvdb25::UTL25.UTL_ID, 7);
}

}  // namespace
