// The free fields of objects: loading into GLO.OBFQ with the built-in fields completed, and storing
// back in one transaction.
#include "core/lookups/free_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rv::storage::testing::HeldElsewhere;

struct Stored {
    std::string kind;
    long fieldId;
    std::string value;
    bool operator==(const Stored&) const = default;
};

class FreeFields : public ::testing::Test {
protected:
    void SetUp() override { GLO.OBFQ.clear(); }

    template <class Fields>
    void row(const rv::storage::TableRef& t, long id, long object, long field, const std::string& value) {
        rvint::TableUse use{t};
        t.clearRecord();
        auto& r = *reinterpret_cast<Fields*>(t.table().record());
        r.ID = id;
        r.OBJID = object;
        r.FID = field;
        if constexpr (std::is_same_v<decltype(r.FVAL), rv::Long>) {
            r.FVAL = std::stoi(value);
        } else {
            r.FVAL = value;
        }
        ASSERT_EQ(t.add(), 0);
    }
    // Every stored row of an object, through the values the functions give.
    std::vector<Stored> storedOf(long object) {
        std::vector<Stored> out;
        const size_t builtIn = builtInFreeFields().size();
        for (const FreeField& f : objectFreeFields(rv::Dec(object)))
            if (!f.value.empty()) out.push_back({f.kind, f.fieldId, f.value});
        EXPECT_GE(objectFreeFields(rv::Dec(object)).size(), builtIn);
        return out;
    }
    std::vector<GLO_OBFQ_Entry> queue() const { return {GLO.OBFQ.begin(), GLO.OBFQ.end()}; }
    void setInQueue(long field, const std::string& value) {
        for (int i = 1; i <= GLO.OBFQ.count(); ++i) {
            GLO.OBFQ.get(i);
            if (GLO.OBFQ.entry.FID == field) {
                GLO.OBFQ.entry.FVAL = value;
                GLO.OBFQ.put();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << field;
    }
    void addToQueue(const std::string& kind, long field, const std::string& value) {
        GLO.OBFQ.entry = {};
        GLO.OBFQ.entry.TBL = kind;
        GLO.OBFQ.entry.FID = field;
        GLO.OBFQ.entry.FVAL = value;
        GLO.OBFQ.add();
    }

    rv::storage::testing::DataFolder folder;
};

TEST_F(FreeFields, AnObjectWithoutRowsGetsTheThirtyBuiltInFieldsBlank) {
    for (long object : {77L, 0L}) {
        SCOPED_TRACE(object);
        GETOBFQ(std::to_string(object));
        const std::vector<GLO_OBFQ_Entry> q = queue();
        ASSERT_EQ(q.size(), 30u);
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_EQ(q[i].TBL, builtInFreeFields()[i].kind);
            EXPECT_EQ(q[i].FID, builtInFreeFields()[i].fieldId);
            EXPECT_TRUE(q[i].FVAL.blank());
            EXPECT_EQ(rv::Dec(q[i].OBJID), rv::Dec(object));
            if (i > 0) {
                EXPECT_EQ(rv::Dec(q[i].ID), rv::Dec(q[i - 1].ID) + rv::Dec(1)) << "consecutive ids";
            }
        }
    }
    EXPECT_EQ(builtInFreeFields()[11].fieldId, 20010);
    EXPECT_STREQ(builtInFreeFields()[28].kind, "1");
}

// Stored values come first, table by table and by field id; a built-in field is completed only when
// no stored entry has its id, whatever that entry's kind. Object 0 reads no table.
TEST_F(FreeFields, StoredValuesFirstThenTheMissingBuiltInOnes) {
    row<ObjfldN_Fields>(ObjfldN, 1, 5, 20020, "7");
    row<Objfld40_Fields>(Objfld40, 2, 5, 10020, "Andre linje");
    row<Objfld40_Fields>(Objfld40, 3, 5, 10010, "Første linje");
    row<Objfld10_Fields>(Objfld10, 4, 5, 10030, "Kort");  // the id of a built-in "40" field
    row<Objfld20_Fields>(Objfld20, 5, 5, 99001, "Egen");  // not a built-in field
    row<Objfld40_Fields>(Objfld40, 6, 6, 10010, "Annet objekt");
    row<Objfld40_Fields>(Objfld40, 7, 0, 10010, "Objekt null");
    GETOBFQ("5");
    const std::vector<GLO_OBFQ_Entry> q = queue();
    ASSERT_EQ(q.size(), 5u + 26u);
    const std::vector<Stored> first{{"10", 10030, "Kort"}, {"20", 99001, "Egen"}, {"40", 10010, "Første linje"},
                                    {"40", 10020, "Andre linje"}, {"N", 20020, "7"}};
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ((Stored{q[i].TBL.clip(), q[i].FID, q[i].FVAL.clip()}), first[i]) << i;
        EXPECT_EQ(rv::Dec(q[i].OBJID), rv::Dec(5));
    }
    EXPECT_EQ(rv::Dec(q[2].ID), rv::Dec(3));
    for (size_t i = first.size(); i < q.size(); ++i) {
        EXPECT_TRUE(q[i].FVAL.blank());
        for (long stored : {10030L, 10010L, 10020L, 20020L}) EXPECT_NE(q[i].FID, stored);
    }
    EXPECT_EQ(q[5].FID, 10040);
    GETOBFQ("0");
    EXPECT_EQ(queue().size(), 30u);
    EXPECT_TRUE(queue().front().FVAL.blank());
}

// Setting a field adds or changes its row, blanking it (a number 0) deletes it; texts are cut to
// their table's width; a field outside the 30 goes back as it came; the queue ends empty.
TEST_F(FreeFields, StoringAddsChangesAndDeletesRows) {
    row<ObjfldN_Fields>(ObjfldN, 1, 5, 20010, "3");
    row<ObjfldN_Fields>(ObjfldN, 2, 5, 20020, "4");
    row<Objfld40_Fields>(Objfld40, 3, 5, 10010, "Gammel");
    row<Objfld20_Fields>(Objfld20, 4, 5, 99001, "Egen");
    row<Objfld40_Fields>(Objfld40, 5, 6, 10010, "Annet objekt");
    GETOBFQ("5");
    setInQueue(20010, "0");
    setInQueue(20020, "12");
    setInQueue(10010, "");
    setInQueue(10060, "Mer enn ti tegn");
    setInQueue(50210, "J");
    setInQueue(50020, "0");  // blank and 0: nothing to add
    addToQueue("X", 10020, "Ukjent slag");
    UPDATEOBFQ("5");
    EXPECT_EQ(GLO.OBFQ.count(), 0);
    const std::vector<Stored> expected{{"1", 50210, "J"}, {"10", 10060, "Mer enn ti"}, {"20", 99001, "Egen"}, {"N", 20020, "12"}};
    EXPECT_EQ(storedOf(5), expected);
    EXPECT_EQ(storedOf(6), (std::vector<Stored>{{"40", 10010, "Annet objekt"}}));

    GETOBFQ("5");
    UPDATEOBFQ("5");  // loaded and stored unchanged
    EXPECT_EQ(storedOf(5), expected);
    GLO.OBFQ.clear();
    addToQueue("40", 10010, "Ny");
    UPDATEOBFQ("5");  // the entry's own object (0) is not used
    EXPECT_EQ(storedOf(5), (std::vector<Stored>{{"1", 50210, "J"}, {"10", 10060, "Mer enn ti"}, {"20", 99001, "Egen"},
                                                 {"40", 10010, "Ny"}, {"N", 20020, "12"}}));
    EXPECT_TRUE(storedOf(0).empty());
}

// A write that fails halfway (a row another station holds) is told after the rollback, and every
// row of the object is as it was.
TEST_F(FreeFields, AFailureHalfwayLeavesTheRowsAsTheyWere) {
    row<Objfld40_Fields>(Objfld40, 1, 5, 10010, "Første");
    row<ObjfldN_Fields>(ObjfldN, 2, 5, 20010, "3");
    const std::vector<Stored> before = storedOf(5);
    HeldElsewhere holder(ObjfldN.def(), [](rv::storage::Table& t) {
        OBN.ID = 2;
        return t.get(ObjfldN_Fields::IDKey);
    });
    ASSERT_TRUE(holder.held());
    rv::ui::Robot r;
    r.start([] {
        GLO.OBFQ.clear();
        for (const FreeField& f : objectFreeFields(rv::Dec(5))) {
            GLO.OBFQ.entry = {};
            GLO.OBFQ.entry.TBL = f.kind;
            GLO.OBFQ.entry.FID = f.fieldId;
            GLO.OBFQ.entry.FVAL = f.fieldId == 10010 ? "Endret" : f.fieldId == 20010 ? "9" : f.fieldId == 10020 ? "Ny" : f.value;
            GLO.OBFQ.add();
        }
        UPDATEOBFQ("5");
    });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Feil ved oppdatering");
    EXPECT_NE(m.text().find("ObjfldN"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    holder.letGo();
    EXPECT_EQ(storedOf(5), before);
    EXPECT_EQ(GLO.OBFQ.count(), 0);
}

}  // namespace
}  // namespace rvlookup
