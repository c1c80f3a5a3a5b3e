#include "runtime/storage/bytes.h"
#include "runtime/storage/rowcodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/base/decimal.h"
#include "runtime/base/text.h"
#include "runtime/storage/database.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/pgengine.h"

namespace rv::storage {
namespace {

// The length of the run of ASCII bytes at the start of p[0..n), looked at eight at a time.
size_t asciiRun(const unsigned char* p, size_t n) {
    size_t i = 0;
    for (uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080u) break;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

// Windows-1252 bytes appended to `out` as UTF-8. Runs of ASCII go in whole.
void appendAnsiAsUtf8(std::string& out, const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n;) {
        size_t run = asciiRun(p + i, n - i);
        out.append(reinterpret_cast<const char*>(p + i), run);
        i += run;
        if (i < n) appendUtf8(out, ansiToUnicode(p[i++]));
    }
}

// Copies the run of ASCII bytes at the start of s[0..n) to out, which has room for n bytes, and
// returns its length. Bytes are copied a word at a time as they are read (the last word, and a text
// of four to seven bytes, overlapping what is known to be ASCII): what a word copies after the run
// is written again, or padded, by the caller.
size_t copyAsciiRun(const unsigned char* s, size_t n, unsigned char* out) {
    static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");
    constexpr uint64_t kHigh = 0x8080808080808080u;
    uint64_t word;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::memcpy(&word, s + i, 8);
        std::memcpy(out + i, &word, 8);
        if (const uint64_t high = word & kHigh) return i + static_cast<size_t>(std::countr_zero(high)) / 8;
    }
    if (i == n) return n;
    if (n >= 8) {
        std::memcpy(&word, s + n - 8, 8);
        std::memcpy(out + n - 8, &word, 8);
        const uint64_t high = word & kHigh;
        return high ? n - 8 + static_cast<size_t>(std::countr_zero(high)) / 8 : n;
    }
    if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, s, 4);
        std::memcpy(&last, s + n - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + n - 4, &last, 4);
        if (const uint32_t high = first & 0x80808080u) return static_cast<size_t>(std::countr_zero(high)) / 8;
        if (const uint32_t high = last & 0x80808080u) return n - 4 + static_cast<size_t>(std::countr_zero(high)) / 8;
        return n;
    }
    for (; i < n && s[i] < 0x80; ++i) out[i] = s[i];
    return i;
}

// UTF-8 written into a fixed field as Windows-1252: cut at `cap`, the rest filled with `pad`. This
// runs for every text field of every record read: runs of ASCII are copied a word at a time, and
// the letters of U+00A0..U+00FF (æ, ø, å, é, ...), which are the same bytes in Windows-1252, are
// decoded on the spot; anything else goes through the code page's table.
void utf8IntoField(const unsigned char* s, size_t n, unsigned char* out, size_t cap, unsigned char pad) {
    size_t w = 0, pos = 0;
    for (;;) {
        const size_t run = copyAsciiRun(s + pos, std::min(n - pos, cap - w), out + w);
        pos += run;
        w += run;
        if (pos == n || w == cap) break;
        const unsigned char c = s[pos];
        if (pos + 1 < n && (c == 0xC3 || c == 0xC2) && (s[pos + 1] & 0xC0) == 0x80 && (c == 0xC3 || s[pos + 1] >= 0xA0)) {
            out[w++] = static_cast<unsigned char>(((c & 0x03) << 6) | (s[pos + 1] & 0x3F));
            pos += 2;
        } else {
            const int b = unicodeToAnsi(nextCodePoint(std::string_view(reinterpret_cast<const char*>(s), n), pos));
            out[w++] = b < 0 ? '?' : static_cast<unsigned char>(b);
        }
    }
    if (w < cap) std::memset(out + w, pad, cap - w);
}

// A DECIMAL field from its stored units (already at the field's places), as packDecimal packs
// it but in 64-bit arithmetic: this runs for every DECIMAL of every record read.
void packUnits(unsigned char* out, int bytes, int digits, int64_t units) {
    bool negative = units < 0;
    uint64_t u = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    static constexpr auto kPowers = [] {
        std::array<uint64_t, 20> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
        return p;
    }();
    static constexpr auto kPairs = [] {  // 0..99 as two digits in a byte
        std::array<unsigned char, 100> p{};
        for (int d = 0; d < 100; ++d) p[d] = static_cast<unsigned char>((d / 10) << 4 | d % 10);
        return p;
    }();
    if (digits >= 0 && digits < 20 && u > kPowers[digits] - 1) u = kPowers[digits] - 1;  // saturate, as the field does
    if (u == 0) negative = false;
    // Two digits a byte from the last byte on, four at a time while they last; the first byte
    // holds the sign and one digit.
    int b = bytes - 1;
    for (; b >= 2 && u >= 100; b -= 2) {
        const uint64_t q = u / 10000;
        const auto four = static_cast<uint32_t>(u - q * 10000);
        out[b] = kPairs[four % 100];
        out[b - 1] = kPairs[four / 100];
        u = q;
    }
    for (; b >= 1 && u != 0; --b) {
        const uint64_t q = u / 100;
        out[b] = kPairs[u - q * 100];
        u = q;
    }
    for (; b >= 1; --b) out[b] = 0;
    out[0] = static_cast<unsigned char>((negative ? 0xF0 : 0) | u % 10);
}

// One scratch text per field, memo and key, sized before anything is bound: the statement keeps
// pointers into them until it has run.
void sizeScratch(std::vector<std::string>& scratch, const TableDef& def) {
    size_t n = def.fields.size() + def.memos.size() + def.keys.size();
    if (scratch.size() != n) scratch.resize(n);
}

}  // namespace

std::string keyColumn(const KeyDef& key) { return quoteIdentifier("$k:" + key.name); }
std::string indexedColumn(const TableDef& def, std::string_view field) {
    const int f = def.fieldIndex(field);
    if (f < 0) return {};
    const FieldType type = def.fields[f].type;
    if (type != FieldType::Real && type != FieldType::String && type != FieldType::CString)
        for (const KeyDef& k : def.keys)
            if (k.parts.size() == 1 && k.parts[0].field == f && !k.parts[0].descending) return keyColumn(k);
    return quoteIdentifier(def.fields[f].name);
}
std::string indexName(const std::string& table, const KeyDef& key, Engine engine) {
    std::string name = table + "$" + key.name;
    if (engine == Engine::Postgres && name.size() > kPgNameMax) {
        uint64_t hash = 14695981039346656037u;  // FNV-1a
        for (unsigned char c : name) hash = (hash ^ c) * 1099511628211u;
        char tail[18];
        std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
        size_t keep = kPgNameMax - (sizeof tail - 1);
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // not inside a UTF-8 letter
        name = name.substr(0, keep) + tail;
    }
    return quoteIdentifier(name);
}

std::string selectColumns(const TableDef& def) {
    std::string s = "\"$id\",\"$ver\"";
    for (const auto& f : def.fields) s += ',' + quoteIdentifier(f.name);
    for (const auto& m : def.memos) s += ',' + quoteIdentifier(m.name);
    return s;
}

// Row ids are never given again (AUTOINCREMENT; an identity's sequence on PostgreSQL): a position
// saved before a record was deleted can then never reach a record added later. Text columns on
// PostgreSQL compare byte by byte ("C"): keys have their own encoded order, and nothing depends on a
// collation of the server.
std::string createTableSql(const TableDef& def, const std::string& schema, const std::string& table, Engine engine) {
    const bool pg = engine == Engine::Postgres;
    const std::string name = pg && schema == "main" ? quoteIdentifier(table) : quoteIdentifier(schema) + '.' + quoteIdentifier(table);
    std::string s = "CREATE TABLE " + name +
                    (pg ? "(\"$id\" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, \"$ver\" BIGINT NOT NULL DEFAULT 1"
                        : "(\"$id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"$ver\" INTEGER NOT NULL DEFAULT 1");
    const char* integer = pg ? " BIGINT NOT NULL DEFAULT 0" : " INTEGER NOT NULL DEFAULT 0";
    const char* text = pg ? " TEXT NOT NULL DEFAULT '' COLLATE \"C\"" : " TEXT NOT NULL DEFAULT '' COLLATE NORWEGIAN";
    for (const auto& f : def.fields) {
        s += ',' + quoteIdentifier(f.name);
        switch (f.type) {
            case FieldType::Real: s += pg ? " DOUBLE PRECISION NOT NULL DEFAULT 0" : " REAL NOT NULL DEFAULT 0"; break;
            case FieldType::String:
            case FieldType::CString: s += text; break;
            default: s += integer; break;
        }
    }
    for (const auto& m : def.memos) s += ',' + quoteIdentifier(m.name) + " TEXT NOT NULL DEFAULT ''";
    for (const auto& k : def.keys)
        s += ',' + keyColumn(k) + (!pg ? " BLOB NOT NULL DEFAULT ''" : isNumberKey(def, k) ? " BIGINT NOT NULL DEFAULT 0" : " BYTEA NOT NULL DEFAULT '\\x'::bytea");
    return s + ')';
}

std::string createIndexSql(const TableDef&, const KeyDef& key, const std::string& schema, const std::string& table, Engine engine) {
    const std::string name =
        engine == Engine::Postgres ? indexName(table, key, engine) : quoteIdentifier(schema) + '.' + indexName(table, key, engine);
    return std::string("CREATE ") + (key.unique() ? "UNIQUE " : "") + "INDEX " + name + " ON " + quoteIdentifier(table) + '(' +
           keyColumn(key) + ')';
}

void bindField(Statement& s, int i, const FieldDef& f, const unsigned char* record, std::string& scratch) {
    const unsigned char* p = record + f.offset;
    switch (f.type) {
        case FieldType::Byte: s.bindInt64(i, *p); break;
        case FieldType::Short: s.bindInt64(i, load<int16_t>(p)); break;
        case FieldType::UShort: s.bindInt64(i, load<uint16_t>(p)); break;
        case FieldType::Long: s.bindInt64(i, load<int32_t>(p)); break;
        case FieldType::ULong: s.bindInt64(i, load<uint32_t>(p)); break;
        case FieldType::Real: s.bindDouble(i, load<double>(p)); break;
        case FieldType::Decimal:
            s.bindInt64(i, detail::unpackDecimal(p, static_cast<int>(f.size), f.places).units());
            break;
        case FieldType::String:
        case FieldType::CString: {
            std::string_view chars = fieldText(f, p);
            scratch.clear();
            appendAnsiAsUtf8(scratch, p, chars.size());
            s.bindText(i, scratch);
            break;
        }
    }
}

// The memos from parameter `i` on (their converted text in scratch after the fields'); the next.
static int bindMemos(Statement& s, int i, const TableDef& def, const std::vector<std::string>& memos, std::vector<std::string>& scratch) {
    for (size_t m = 0; m < def.memos.size(); ++m, ++i) {
        std::string& text = scratch[def.fields.size() + m];
        text.clear();
        const std::string& memo = memos[m];
        size_t n = memo.size() < def.memos[m].maxSize ? memo.size() : def.memos[m].maxSize;
        appendAnsiAsUtf8(text, reinterpret_cast<const unsigned char*>(memo.data()), n);
        s.bindText(i, text);
    }
    return i;
}

int bindRecord(Statement& s, int first, const TableDef& def, const unsigned char* record,
               const std::vector<std::string>& memos, std::vector<std::string>& scratch) {
    sizeScratch(scratch, def);
    int i = first;
    for (size_t fi = 0; fi < def.fields.size(); ++fi, ++i) bindField(s, i, def.fields[fi], record, scratch[fi]);
    return bindMemos(s, i, def, memos, scratch);
}

int bindKeys(Statement& s, int first, const TableDef& def, const unsigned char* record, std::vector<std::string>& scratch) {
    sizeScratch(scratch, def);
    int i = first;
    size_t base = def.fields.size() + def.memos.size();
    for (size_t k = 0; k < def.keys.size(); ++k, ++i) {
        std::string& blob = scratch[base + k];
        encodeKey(def, def.keys[k], record, blob);
        s.bindKey(i, blob, isNumberKey(def, def.keys[k]));
    }
    return i;
}

int bindFields(Statement& s, int first, const TableDef& def, const unsigned char* record, const std::vector<std::string>& memos,
               const std::vector<bool>& fields, std::vector<std::string>& scratch) {
    sizeScratch(scratch, def);
    int i = first;
    for (size_t fi = 0; fi < def.fields.size(); ++fi)
        if (fields[fi]) bindField(s, i++, def.fields[fi], record, scratch[fi]);
    i = bindMemos(s, i, def, memos, scratch);
    size_t base = def.fields.size() + def.memos.size();
    for (size_t k = 0; k < def.keys.size(); ++k) {
        const KeyDef& key = def.keys[k];
        bool written = false;
        for (const KeyPart& p : key.parts) written = written || fields[p.field];
        if (!written) continue;
        std::string& blob = scratch[base + k];
        encodeKey(def, key, record, blob);
        s.bindKey(i++, blob, isNumberKey(def, key));
    }
    return i;
}

namespace {

// An SQLite row's columns, read straight from the statement.
struct SqliteColumns {
    sqlite3_stmt* st;
    int64_t int64(int i) const { return sqlite3_column_int64(st, i); }
    double real(int i) const { return sqlite3_column_double(st, i); }
    std::string_view text(int i) const {
        const unsigned char* t = sqlite3_column_text(st, i);
        return {t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(st, i))};
    }
};

template <class Columns>
void readColumns(const Columns& s, int first, const TableDef& def, unsigned char* record, std::vector<std::string>& memos) {
    int i = first;
    for (const auto& f : def.fields) {
        unsigned char* p = record + f.offset;
        switch (f.type) {
            case FieldType::Byte: *p = static_cast<unsigned char>(s.int64(i)); break;
            case FieldType::Short: store(p, static_cast<int16_t>(s.int64(i))); break;
            case FieldType::UShort: store(p, static_cast<uint16_t>(s.int64(i))); break;
            case FieldType::Long: store(p, static_cast<int32_t>(s.int64(i))); break;
            case FieldType::ULong: store(p, static_cast<uint32_t>(s.int64(i))); break;
            case FieldType::Real: store(p, s.real(i)); break;
            case FieldType::Decimal: packUnits(p, static_cast<int>(f.size), f.digits, s.int64(i)); break;
            case FieldType::String:
            case FieldType::CString: {
                const std::string_view t = s.text(i);
                const auto* text = reinterpret_cast<const unsigned char*>(t.data());
                const size_t n = t.size();
                if (f.type == FieldType::String) {
                    utf8IntoField(text, n, p, f.size, ' ');
                } else {
                    utf8IntoField(text, n, p, f.size - 1, 0);
                    p[f.size - 1] = 0;
                }
                break;
            }
        }
        ++i;
    }
    for (size_t m = 0; m < def.memos.size(); ++m, ++i) {
        memos[m] = utf8ToAnsi(s.text(i));
    }
}

}  // namespace

void readRecord(const Statement& s, int first, const TableDef& def, unsigned char* record, std::vector<std::string>& memos) {
    if (s.pg()) readColumns(PgColumns(s.pg()), first, def, record, memos);
    else readColumns(SqliteColumns{s.get()}, first, def, record, memos);
}

void clearRecordImage(const TableDef& def, unsigned char* record) {
    std::memset(record, 0, def.recordSize);
    for (const auto& f : def.fields)
        if (f.type == FieldType::String) std::memset(record + f.offset, ' ', f.size);
}

}  // namespace rv::storage
