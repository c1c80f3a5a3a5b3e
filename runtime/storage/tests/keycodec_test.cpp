#include "runtime/storage/keycodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/fields.h"

namespace {

using namespace rv;
using namespace rv::storage;

int sign(int v) { return (v > 0) - (v < 0); }

int compareBytes(const std::string& a, const std::string& b) {
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c ? sign(c) : sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

// Every text of up to three characters of letters that share a weight in both cases (e, E, é, É),
// others (a, Å, ø, z), a blank, a digit and the escaped byte 1: the byte order of the encoded keys
// is the collation's order of the texts, with and without case, both directions, and with a
// component after the text.
TEST(KeyCodec, EncodedTextKeysOrderAsTheCollation) {
    struct Row {
        char text[3];
        Long number;
    };
    static TableDef def = TableBuilder("KEYCODEC", "KC")
                              .string("T", 3)
                              .field("N", FieldType::Long)
                              .key("NOCASE", {"T"}, key::Dup | key::NoCase)
                              .key("CASE", {"T"}, key::Dup)
                              .key("DOWN", {"-T", "N"}, key::Dup)
                              .build();
    const std::string alphabet = std::string("aeE\xE9\xC9\xC5\xF8z 7\x01", 11);
    std::vector<std::string> texts{""};
    for (size_t from = 0, length = 0; length < 3; ++length) {
        const size_t to = texts.size();
        for (size_t i = from; i < to; ++i)
            for (char c : alphabet) texts.push_back(texts[i] + c);
        from = to;
    }
    struct Encoded {
        std::string text, nocase, cased, down;
    };
    std::vector<Encoded> all;
    Row r{};
    r.number = 5;
    for (const std::string& t : texts) {
        std::memset(r.text, ' ', sizeof r.text);
        std::memcpy(r.text, t.data(), t.size());
        const auto* record = reinterpret_cast<const unsigned char*>(&r);
        all.push_back({t, encodeKey(def, def.keys[0], record), encodeKey(def, def.keys[1], record), encodeKey(def, def.keys[2], record)});
        // The text ignoring case is the start of its key with case (a view's range relies on it).
        ASSERT_EQ(all.back().cased.compare(0, all.back().nocase.size(), all.back().nocase), 0) << t;
    }
    int failures = 0;
    for (const Encoded& a : all)
        for (const Encoded& b : all) {
            const int nocase = sign(collateAnsi(a.text, b.text, true)), cased = sign(collateAnsi(a.text, b.text, false));
            if (compareBytes(a.nocase, b.nocase) != nocase || compareBytes(a.cased, b.cased) != cased ||
                compareBytes(a.down, b.down) != -cased) {
                ADD_FAILURE() << '"' << a.text << "\" against \"" << b.text << '"';
                if (++failures == 5) return;
            }
        }
}

// A number key: eight bytes whose integer (numberKeyValue) has the same order, and back.
TEST(KeyCodec, NumberKeysAreEightBytesOfTheIntegersOrder) {
    struct Row {
        Long number;
    };
    static TableDef def = TableBuilder("KEYNUM", "KN").field("N", FieldType::Long).key("UP", {"N"}, key::Primary).key("DOWN", {"-N"}, key::Primary).build();
    EXPECT_TRUE(isNumberKey(def, def.keys[0]));
    const Long values[] = {-2147483647 - 1, -70000, -1, 0, 1, 255, 256, 2147483647};
    std::string previousUp, previousDown, back;
    for (Long v : values) {
        Row r{v};
        const auto* record = reinterpret_cast<const unsigned char*>(&r);
        const std::string up = encodeKey(def, def.keys[0], record), down = encodeKey(def, def.keys[1], record);
        ASSERT_EQ(up.size(), 8u);
        numberKeyBytes(numberKeyValue(up), back);
        EXPECT_EQ(back, up) << v;
        if (!previousUp.empty()) {
            EXPECT_LT(numberKeyValue(previousUp), numberKeyValue(up)) << v;
            EXPECT_GT(numberKeyValue(previousDown), numberKeyValue(down)) << v;
        }
        previousUp = up, previousDown = down;
    }
    // A shorter bound stands for the least eight bytes not below it.
    EXPECT_EQ(numberKeyValue(std::string("\x80\x01", 2)), numberKeyValue(std::string("\x80\x01\0\0\0\0\0\0", 8)));
}

}  // namespace
