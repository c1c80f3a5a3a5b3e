/*
 * Checks that record fields behave as numbers and text in expressions while keeping a fixed byte
 * layout without gaps. The layout matters because records are copied as raw bytes.
 */
#include "runtime/base/fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"

namespace rv {
namespace {

// A record as the dictionary lays one out: fields packed without gaps.
struct Record {
    Long number;
    String<40> name;
    Decimal<9, 2> amount;
    Byte flag;
    Short small;
    UShort count;
    ULong big;
    Real ratio;
    CString<10> code;
};

// The sizes add up to 76 bytes. With ordinary alignment amount and flag, which end at 50, would be
// followed by padding before the eight-byte ratio, and the offset 58 would not hold.
TEST(Fields, RecordHasTheExactLayoutOfItsFields) {
    EXPECT_EQ(sizeof(Record), 4u + 40 + 5 + 1 + 2 + 2 + 4 + 8 + 10);
    EXPECT_EQ(alignof(Record), 1u);
    EXPECT_EQ(offsetof(Record, name), 4u);
    EXPECT_EQ(offsetof(Record, amount), 44u);
    EXPECT_EQ(offsetof(Record, flag), 49u);
    EXPECT_EQ(offsetof(Record, ratio), 58u);
}

TEST(Fields, NumbersAreLittleEndianAndWrapLikeTheirWidth) {
    Record r;
    r.number = 0x01020304;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);

    r.flag = 255;
    // A Byte holds 0 to 255, so one more wraps to 0.
    ++r.flag;
    EXPECT_EQ(r.flag, 0);
    r.small = -2;
    EXPECT_EQ(r.small, -2);
    r.count = 65535;
    EXPECT_EQ(r.count, 65535);
    r.number = Dec::parse("-12.9").value();  // a decimal into an integer keeps the integer part
    EXPECT_EQ(r.number, -12);
    r.ratio = Dec::parse("0.25").value();
    EXPECT_DOUBLE_EQ(r.ratio, 0.25);
    r.number += 5;
    EXPECT_EQ(r.number, -7);
    // The old value is returned, and the next line sees the increment.
    EXPECT_EQ(r.number++, -7);
    EXPECT_EQ(r.number, -6);
}

TEST(Fields, ClearedRecordHasBlanksNulsAndZeros) {
    Record a, b;
    a.number = 7;
    a.name = "Nordmann";
    a.amount = Dec(3);
    std::memcpy(&b, &a, sizeof a);  // records copy as bytes
    EXPECT_EQ(b.name, "Nordmann");
    EXPECT_EQ(b.amount, Dec(3));
    Record cleared;
    EXPECT_EQ(cleared.number, 0);
    EXPECT_TRUE(cleared.name.blank());
    // The name is filled with blanks to its full width, while the CString is empty.
    EXPECT_EQ(cleared.name.ansi(), std::string(40, ' '));
    EXPECT_EQ(cleared.code.length(), 0);
    EXPECT_EQ(cleared.amount, Dec(0));
}

}  // namespace
}  // namespace rv
