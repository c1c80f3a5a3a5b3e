// The link search: the matchers in their order, the skip rules and the tie-breaks, a second run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/objects/line_file.h"
#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "data/integrity/batched_writes.h"

namespace rvobjects::testing {
namespace {

struct Obj {
    long id;
    std::string name{}, phone{}, fax{}, mobile{}, email{}, address{}, place{}, att{};
};
struct Drf {
    long id;
    std::string name{}, phone{}, fax{}, mobile{}, email{}, address{}, place{}, att{};
    long object = 0, suggested = 0;
};

class LinkSearch : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;

    void object(const Obj& x) {
        addRow(Objekt, [&] {
            OBJ.ID = x.id;
            OBJ.NAVN = x.name;
            OBJ.SORT = "S" + std::to_string(x.id);
            OBJ.TLF = x.phone;
            OBJ.FAX = x.fax;
            OBJ.MOBTLF = x.mobile;
            OBJ.EPOST = x.email;
            OBJ.ADR1 = x.address;
            OBJ.POSTSTED = x.place;
            OBJ.ATT = x.att;
        });
    }
    void draft(const Drf& d) {
        addRow(Objkladd, [&] {
            OIK.ID = d.id;
            OIK.NAVN = d.name;
            OIK.TLF_VASKET = d.phone;
            OIK.FAX_VASKET = d.fax;
            OIK.MOBTLF_VASKET = d.mobile;
            OIK.EPOST = d.email;
            OIK.ADR1 = d.address;
            OIK.POSTSTED = d.place;
            OIK.ATT = d.att;
            OIK.OBJ_ID = d.object;
            OIK.OBJ_ID_TMP = d.suggested;
            if (d.suggested) OIK.KOBLING_TMP_TEKST = "Navn";
        });
    }
    // "<draft> <possible link> <text>" of every draft, by id.
    V suggestions() {
        V out;
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::IDKey);
        while (Objkladd.table().next() == 0)
            out.push_back(rv::Dec(OIK.ID).toString() + " " + rv::Dec(OIK.OBJ_ID_TMP).toString() + " " + OIK.KOBLING_TMP_TEKST.clip());
        return out;
    }
    void search() {
        r.start(KOBLE_ALLE_OBJ);
        for (int tick = 0; tick < 1000; ++tick) {
            r.settle();
            if (r.openWindows().empty()) return;
            r.advanceClock(1);
        }
        FAIL() << "the search did not end";
    }
};

// VASK_TLFNR keeps the digits; the drafts' cleaning leaves a lone "0" blank besides.
TEST(CleanedNumbers, OnlyTheDigitsCount) {
    struct Case {
        const char *number, *digits, *cleaned;
    };
    const Case cases[] = {{"22 33-44.55", "22334455", "22334455"},
                          {"+47 900 11 222", "4790011222", "4790011222"},
                          {"+1 (2) 3-4", "1234", "1234"},
                          {"ingen", "", ""},
                          {"0", "0", ""},
                          {" (0) - ", "0", ""},
                          {"00", "00", "00"},
                          {"", "", ""},
                          {"12345678901234567890", "12345678901234567890", "12345678901234567890"}};
    for (const Case& c : cases) {
        EXPECT_EQ(VASK_TLFNR(c.number), c.digits) << c.number;
        EXPECT_EQ(cleanedPhone(c.number), c.cleaned) << c.number;
    }
}

// Each draft's possible link after a run over objects of every kind of match; a second run adds
// nothing.
TEST_F(LinkSearch, TheMatchersInTheirOrderAndTheTieBreaks) {
    object({.id = 11, .phone = "22 33 44 55"});
    object({.id = 12, .phone = "ingen", .fax = "22-11 00 00"});                   // no digits: the fax is tried
    object({.id = 13, .email = "post@a.no"});                                      // the first draft of it is linked
    object({.id = 14, .name = "Solberg Bygg AS", .phone = "73809010"});            // the telephone wins over the name
    object({.id = 15, .address = "Storgata 1", .place = "OSLO", .att = "Kari"});  // another place: the attention
    object({.id = 16, .phone = "22334455"});                                       // the draft is taken by 11
    object({.id = 17, .name = "Fjell"});                                           // the draft has a possible link
    object({.id = 18, .phone = "11111111"});                                       // a draft has it already
    object({.id = 19, .mobile = "900 11 222"});
    object({.id = 20, .name = "Nullbakken", .phone = "0"});                        // "0" is no number
    object({.id = 99, .email = "x@y.no"});                                         // a draft is linked to it

    draft({.id = 1, .phone = "22334455"});
    draft({.id = 2, .fax = "22110000"});
    draft({.id = 3, .email = "POST@A.NO", .object = 99});
    draft({.id = 4, .email = "post@a.no"});
    draft({.id = 5, .name = "solberg bygg as", .phone = "73809010"});
    draft({.id = 6, .address = "Storgata 1", .place = "Oslo"});
    draft({.id = 7, .att = "kari"});
    draft({.id = 8, .name = "Fjell", .suggested = 18});
    draft({.id = 9, .phone = "11111111"});
    draft({.id = 10, .mobile = "90011222"});
    draft({.id = 11, .name = "Nullbakken", .phone = "0"});
    draft({.id = 12, .email = "x@y.no"});

    const V expected = {"1 11 Telefon", "2 12 Fax",      "3 0 ",           "4 0 ",           "5 14 Telefon", "6 0 ",
                        "7 15 Attention", "8 18 Navn", "9 0 ", "10 19 Mobiltelefon", "11 20 Navn", "12 0 "};
    search();
    EXPECT_EQ(suggestions(), expected);
    search();
    EXPECT_EQ(suggestions(), expected) << "a second run adds nothing";
}

// More than a tick's objects and a batch's writes: every free draft gets its object.
TEST_F(LinkSearch, ManyObjectsAreMatchedAcrossTicksAndBatches) {
    for (long i = 1; i <= 120; ++i) {
        object({.id = 1000 + i, .email = "p" + std::to_string(i) + "@x.no"});
        draft({.id = i, .email = "P" + std::to_string(i) + "@X.NO"});
    }
    search();
    const V found = suggestions();
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const std::string& s) { return s.ends_with(" E-post"); }), 120);
    EXPECT_EQ(found[119], "120 1120 E-post");
}

// The batches a run writes in: one stays open after a write, commits at its size, is committed by
// a tick once it has been open kHeldAtMost and by the flush at the end; every write is there, and
// only the fields named were written (the draft's name, changed in the buffer, stays as stored).
TEST_F(LinkSearch, BatchesCommitAtTheirSizeOnceHeldLongAndAtTheEnd) {
    for (long d = 1; d <= 5; ++d) draft({.id = d, .name = "Kladd " + std::to_string(d)});
    {
        rvint::TableUse use{Objkladd};
        rv::storage::Table& t = Objkladd.table();
        const int text = t.def().fieldIndex("KOBLING_TMP_TEKST");
        rvint::BatchedWrites writes(t, 3);
        auto suggest = [&](long id) {
            t.clearRecord();
            OIK.ID = id;
            ASSERT_EQ(t.get(Objkladd_Fields::IDKey), 0);
            OIK.KOBLING_TMP_TEKST = "Navn";
            OIK.NAVN = "Endret";
            writes.putFields({text});
        };
        suggest(1);
        EXPECT_TRUE(rv::storage::inTransaction()) << "a batch stays open";
        suggest(2);
        suggest(3);
        EXPECT_FALSE(rv::storage::inTransaction()) << "at its size";
        suggest(4);
        std::this_thread::sleep_for(rvint::BatchedWrites::kHeldAtMost);
        writes.tick();
        EXPECT_FALSE(rv::storage::inTransaction()) << "held long: the tick commits it";
        suggest(5);
        writes.flush();
        EXPECT_FALSE(rv::storage::inTransaction()) << "the end";
        EXPECT_EQ(writes.failed(), 0);
    }
    EXPECT_EQ(suggestions(), (V{"1 0 Navn", "2 0 Navn", "3 0 Navn", "4 0 Navn", "5 0 Navn"}));
    rvint::TableUse use{Objkladd};
    Objkladd.table().set(Objkladd_Fields::IDKey);
    while (Objkladd.table().next() == 0) EXPECT_TRUE(OIK.NAVN.clip().starts_with("Kladd ")) << OIK.NAVN.clip();
}

}  // namespace
}  // namespace rvobjects::testing
