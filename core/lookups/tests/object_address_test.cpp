// The object of an e-mail address.
#include "core/lookups/object_address.h"

#include <gtest/gtest.h>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvlookup {
namespace {

using namespace rvdb;

// Objects with addresses, two of them sharing one in different letter case.
class ObjectAddress : public ::testing::Test {
protected:
    rv::storage::testing::DataFolder folder;
    void SetUp() override {
        const std::pair<int, const char*> rows[] = {
            {7, "kari@firma.no"}, {3, "KARI@firma.no"}, {5, "ola@firma.no"}, {9, ""}, {11, "SMTP:per@firma.no"}};
        rvint::TableUse use{Objekt_Vis};
        for (const auto& [id, address] : rows) {
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = id;
            OBJ2.EPOST = address;
            ASSERT_EQ(Objekt_Vis.table().add(), 0);
        }
    }
};

TEST_F(ObjectAddress, MatchesAsItStandsOrBehindThePrefixIgnoringCase) {
    rvint::TableUse use{Objekt_Vis};
    const std::pair<const char*, int> cases[] = {
        {"ola@firma.no", 5},       {"OLA@FIRMA.NO  ", 5},     {"SMTP:ola@firma.no", 5}, {"smtp:Ola@Firma.no", 5},
        {"SMTP:per@firma.no", 11}, {"per@firma.no", 0},       {"nobody@firma.no", 0},   {"", 0},
        {"SMTP:", 0},              {"ola@firma", 0},          {"x-ola@firma.no", 0},
    };
    for (const auto& [address, id] : cases) EXPECT_EQ(objectByEmail(address), rv::Dec(id)) << address;
}

// Where several objects share the address, the first in the key's order wins, whatever the
// letter case of the address asked for.
TEST_F(ObjectAddress, SharedAddressGivesTheFirstInKeyOrder) {
    rvint::TableUse use{Objekt_Vis};
    Objekt_Vis.table().clearRecord();
    OBJ2.EPOST = "kari@firma.no";
    Objekt_Vis.table().setFrom(Objekt_Vis_Record::EpostKey);
    ASSERT_EQ(Objekt_Vis.table().next(), 0);
    const rv::Dec first(OBJ2.ID);
    for (const char* address : {"kari@firma.no", "KARI@FIRMA.NO", "SMTP:Kari@firma.no"})
        EXPECT_EQ(objectByEmail(address), first) << address;
}

}  // namespace
}  // namespace rvlookup
