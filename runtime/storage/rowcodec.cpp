#include "runtime/storage/bytes.h"
#include "runtime/storage/rowcodec.h"

#include <algorithm>
#include <array>
#include <atomic>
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

// Fills out[0..n) with `pad`: a short run (the blanks after a name) by a few words that overlap
// where they must, a long one by memset.
[[gnu::always_inline]] inline void padField(unsigned char* out, size_t n, unsigned char pad) {
    const uint64_t word = 0x0101010101010101u * pad;
    if (n >= 8) {
        if (n > 64) {
            std::memset(out, pad, n);
            return;
        }
        std::memcpy(out, &word, 8);
        std::memcpy(out + n - 8, &word, 8);
        if (n > 16) {
            std::memcpy(out + 8, &word, 8);
            std::memcpy(out + n - 16, &word, 8);
            if (n > 32) {
                std::memcpy(out + 16, &word, 8);
                std::memcpy(out + 24, &word, 8);
                std::memcpy(out + n - 24, &word, 8);
                std::memcpy(out + n - 32, &word, 8);
            }
        }
    } else if (n >= 4) {
        std::memcpy(out, &word, 4);
        std::memcpy(out + n - 4, &word, 4);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = pad;
    }
}

// Copies s[0..n) to out (room for n bytes) a word at a time, the last word overlapping, as long
// as the bytes are ASCII: the text of nearly every field, which then needs no decoding. How many
// bytes from the start are ASCII and copied so (n for all of them; else the start of the first
// word with a byte beyond ASCII, from where the text is decoded).
[[gnu::always_inline]] inline size_t copiedAscii(const unsigned char* s, size_t n, unsigned char* out) {
    constexpr uint64_t kHigh = 0x8080808080808080u;
    if (n >= 8) {
        uint64_t word;
        size_t i = 0;
        for (; i + 8 < n; i += 8) {
            std::memcpy(&word, s + i, 8);
            std::memcpy(out + i, &word, 8);
            if (word & kHigh) return i;
        }
        std::memcpy(&word, s + n - 8, 8);
        std::memcpy(out + n - 8, &word, 8);
        return word & kHigh ? i : n;
    }
    if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, s, 4);
        std::memcpy(&last, s + n - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + n - 4, &last, 4);
        return ((first | last) & 0x80808080u) == 0 ? n : 0;
    }
    unsigned seen = 0;
    for (size_t i = 0; i < n; ++i) seen |= out[i] = s[i];
    return (seen & 0x80) == 0 ? n : 0;
}

// The bytes s[r..r+8) of a text of n bytes, those beyond its end as zeros, in a word (the first
// byte lowest), read without a byte outside the text; `avail` is how many of them are the text's.
inline uint64_t wordAt(const unsigned char* s, size_t n, size_t r, size_t& avail) {
    uint64_t word = 0;
    if (r + 8 <= n) {
        std::memcpy(&word, s + r, 8);
        avail = 8;
        return word;
    }
    avail = n - r;
    if (n >= 8) {
        std::memcpy(&word, s + n - 8, 8);
        return word >> (8 * (r + 8 - n));
    }
    if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, s, 4);
        std::memcpy(&last, s + n - 4, 4);
        word = first | static_cast<uint64_t>(last) << (8 * (n - 4));  // the bytes both hold are alike
        return word >> (8 * r);
    }
    for (size_t i = r; i < n; ++i) word |= static_cast<uint64_t>(s[i]) << (8 * (i - r));
    return word;
}

// UTF-8 with letters beyond ASCII, or longer than the field, as Windows-1252 into out[0..cap):
// runs of ASCII go a word at a time (a word is written whole and then looked at: what it wrote
// beyond the run is written again, or padded, later), and the letters of U+00A0..U+00FF (æ, ø,
// å, é, ...), which are the same bytes in Windows-1252, are decoded on the spot; anything else
// goes through the code page's table. From byte `from` on, the bytes before being ASCII and
// written already. The number of bytes written.
[[gnu::noinline]] size_t decodeIntoField(const unsigned char* s, size_t n, unsigned char* out, size_t cap, size_t from) {
    constexpr uint64_t kHigh = 0x8080808080808080u;
    size_t r = from, w = from;
    while (r < n && w < cap) {
        if (w + 8 <= cap) {
            size_t avail;
            const uint64_t word = wordAt(s, n, r, avail);
            std::memcpy(out + w, &word, 8);
            const uint64_t high = word & kHigh;
            if (high == 0) {
                r += avail;
                w += avail;
                continue;
            }
            const size_t ascii = static_cast<size_t>(std::countr_zero(high)) / 8;
            r += ascii;
            w += ascii;
        }
        const unsigned char c = s[r];
        if (c < 0x80) {
            out[w++] = c;
            ++r;
        } else if (r + 1 < n && (c == 0xC3 || c == 0xC2) && (s[r + 1] & 0xC0) == 0x80 && (c == 0xC3 || s[r + 1] >= 0xA0)) {
            out[w++] = static_cast<unsigned char>(((c & 0x03) << 6) | (s[r + 1] & 0x3F));
            r += 2;
        } else {
            const int b = unicodeToAnsi(nextCodePoint(std::string_view(reinterpret_cast<const char*>(s), n), r));
            out[w++] = b < 0 ? '?' : static_cast<unsigned char>(b);
        }
    }
    return w;
}

// UTF-8 written into a fixed field as Windows-1252: cut at `cap`, the rest filled with `pad`. This
// runs for every text field of every record read: a text of ASCII that fits is copied as it is.
[[gnu::always_inline]] inline void utf8IntoField(const unsigned char* s, size_t n, unsigned char* out, size_t cap, unsigned char pad) {
    size_t w = n;
    if (n > cap) [[unlikely]]
        w = decodeIntoField(s, n, out, cap, 0);
    else if (const size_t ascii = copiedAscii(s, n, out); ascii != n) [[unlikely]]
        w = decodeIntoField(s, n, out, cap, ascii);
    padField(out + w, cap - w, pad);
}

// A DECIMAL field from its stored units (already at the field's places), as packDecimal packs
// it but in integer arithmetic: this runs for every DECIMAL of every record read.
[[gnu::always_inline]] inline void packUnits(unsigned char* out, int bytes, int digits, int64_t units) {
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
    // Two digits a byte from the last byte on, four at a time (in 32 bits once they fit), the
    // leading zeros too; the first byte holds the sign and one digit.
    int b = bytes - 1;
    for (; b >= 2 && u > 0xFFFFFFFFu; b -= 2) {
        const uint64_t q = u / 10000;
        const auto four = static_cast<uint32_t>(u - q * 10000);
        out[b] = kPairs[four % 100];
        out[b - 1] = kPairs[four / 100];
        u = q;
    }
    auto v = static_cast<uint32_t>(u);
    for (; b >= 2; b -= 2) {
        const uint32_t q = v / 10000;
        const uint32_t four = v - q * 10000;
        out[b] = kPairs[four % 100];
        out[b - 1] = kPairs[four / 100];
        v = q;
    }
    if (b == 1) {
        const uint32_t q = v / 100;
        out[1] = kPairs[v - q * 100];
        v = q;
    }
    out[0] = static_cast<unsigned char>((negative ? 0xF0 : 0) | v % 10);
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

std::string selectColumns(const TableDef& def, const RecordReader& reader, const std::string& alias) {
    std::string s = alias + "\"$id\"," + alias + "\"$ver\"";
    const auto add = [&](const std::string& name) { s += ',' + alias + quoteIdentifier(name); };
    if (!reader.partial) {
        for (const auto& f : def.fields) add(f.name);
        for (const auto& m : def.memos) add(m.name);
        return s;
    }
    for (int f : reader.fields) add(def.fields[f].name);
    if (reader.memos)
        for (const auto& m : def.memos) add(m.name);
    return s;
}

std::string selectColumns(const TableDef& def, const RecordReader& reader) { return selectColumns(def, reader, {}); }

namespace {

RecordReader::Step stepOf(const FieldDef& f) {
    using K = RecordReader::Step::Kind;
    K kind = K::Long;
    switch (f.type) {
        case FieldType::Byte: kind = K::Byte; break;
        case FieldType::Short: kind = K::Short; break;
        case FieldType::UShort: kind = K::UShort; break;
        case FieldType::Long: kind = K::Long; break;
        case FieldType::ULong: kind = K::ULong; break;
        case FieldType::Real: kind = K::Real; break;
        case FieldType::Decimal: kind = K::Decimal; break;
        case FieldType::String: kind = K::String; break;
        case FieldType::CString: kind = K::CString; break;
    }
    return {kind, f.digits, f.offset, f.size};
}

}  // namespace

RecordReader fullReader(const TableDef& def) {
    RecordReader r;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        r.steps.push_back(stepOf(def.fields[i]));
        r.fields.push_back(static_cast<int>(i));
    }
    return r;
}

RecordReader keyPartsReader(const TableDef& def, const KeyDef& key) {
    RecordReader r;
    r.partial = true;
    r.memos = false;
    for (const KeyPart& p : key.parts) {
        if (std::find(r.fields.begin(), r.fields.end(), p.field) != r.fields.end()) continue;
        r.steps.push_back(stepOf(def.fields[static_cast<size_t>(p.field)]));
        r.fields.push_back(p.field);
    }
    return r;
}

RecordReader projectedReader(const TableDef& def, const std::vector<int>& fields, bool keys) {
    std::vector<bool> read(def.fields.size(), false);
    for (int f : fields)
        if (f >= 0 && f < static_cast<int>(def.fields.size())) read[f] = true;
    if (keys)
        for (const auto& k : def.keys)
            for (const auto& part : k.parts) read[part.field] = true;
    if (def.memos.empty() && std::all_of(read.begin(), read.end(), [](bool b) { return b; })) return fullReader(def);
    RecordReader r;
    r.partial = true;
    r.memos = false;
    r.blank.resize(def.recordSize);
    clearRecordImage(def, reinterpret_cast<unsigned char*>(r.blank.data()));
    // The bytes no field read covers, as runs in the image's order (fields may be declared in any
    // order of offsets, and a group may overlay others).
    std::vector<bool> covered(def.recordSize, false);
    for (size_t i = 0; i < def.fields.size(); ++i) {
        if (!read[i]) continue;
        r.steps.push_back(stepOf(def.fields[i]));
        r.fields.push_back(static_cast<int>(i));
        const FieldDef& f = def.fields[i];
        for (uint32_t b = f.offset; b < f.offset + f.size && b < def.recordSize; ++b) covered[b] = true;
    }
    for (uint32_t b = 0; b < def.recordSize;) {
        if (covered[b]) {
            ++b;
            continue;
        }
        uint32_t e = b;
        while (e < def.recordSize && !covered[e]) ++e;
        r.gaps.emplace_back(b, e - b);
        b = e;
    }
    return r;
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

// A key of one integral field bound as the integer its column holds (numberKeyValue of its
// encoding: the value, or its complement for a descending part), without encoding it; false for
// any other key.
static bool boundAsNumber(Statement& s, int i, const TableDef& def, const KeyDef& key, const unsigned char* record) {
    if (key.parts.size() != 1) return false;
    const FieldDef& f = def.fields[key.parts[0].field];
    int64_t v = 0;
    if (!integralKeyValue(f, record + f.offset, v)) return false;
    s.bindInt64(i, key.parts[0].descending ? ~v : v);
    return true;
}

int bindKeys(Statement& s, int first, const TableDef& def, const unsigned char* record, std::vector<std::string>& scratch) {
    sizeScratch(scratch, def);
    int i = first;
    size_t base = def.fields.size() + def.memos.size();
    for (size_t k = 0; k < def.keys.size(); ++k, ++i) {
        if (boundAsNumber(s, i, def, def.keys[k], record)) continue;
        std::string& blob = scratch[base + k];
        encodeKey(def, def.keys[k], record, blob);
        s.bindKey(i, blob, isNumberKey(def, def.keys[k]));
    }
    return i;
}

InsertBinder::InsertBinder(const TableDef& def) : def_(def), keys_(def.keys.size()), values_(def.fields.size()) {
    for (const FieldDef& f : def.fields) steps_.push_back(stepOf(f));
    parameters_ = static_cast<int>(def.fields.size() + def.memos.size());
    for (size_t k = 0; k < def.keys.size(); ++k) {
        const KeyDef& key = def.keys[k];
        Key& plan = keys_[k];
        plan.number = isNumberKey(def, key);
        plan.first = parts_.size();
        plan.count = key.parts.size();
        for (const KeyPart& part : key.parts) {
            const FieldDef& f = def.fields[part.field];
            int text = -1;
            if (f.type == FieldType::String || f.type == FieldType::CString) {
                const auto same = [&](const Text& t) { return t.field == part.field && t.nocase == key.nocase(); };
                auto found = std::find_if(texts_.begin(), texts_.end(), same);
                if (found == texts_.end()) found = texts_.insert(texts_.end(), Text{part.field, key.nocase()});
                text = static_cast<int>(found - texts_.begin());
            } else if (f.type == FieldType::Real) {
                plan.whole = false;
            }
            parts_.push_back({part.field, text, part.descending});
        }
        const Part& only = parts_[plan.first];
        if (plan.count == 1 && plan.whole && only.text < 0 && !only.descending) plan.shared = only.field;
        else if (plan.count == 1 && only.text >= 0 && !only.descending) plan.direct = only.text;
        if (plan.shared < 0) ++parameters_;
    }
}

int InsertBinder::bind(Statement& s, int first, const unsigned char* record, const std::vector<std::string>& memos,
                       std::vector<std::string>& scratch) {
    const size_t keysAt = def_.fields.size() + def_.memos.size(), textsAt = keysAt + def_.keys.size();
    if (scratch.size() != textsAt + texts_.size()) scratch.resize(textsAt + texts_.size());
    int i = first;
    for (size_t fi = 0; fi < steps_.size(); ++fi, ++i) {
        const RecordReader::Step& step = steps_[fi];
        const unsigned char* p = record + step.offset;
        int64_t v;
        switch (step.kind) {
            case RecordReader::Step::Byte: v = *p; break;
            case RecordReader::Step::Short: v = load<int16_t>(p); break;
            case RecordReader::Step::UShort: v = load<uint16_t>(p); break;
            case RecordReader::Step::Long: v = load<int32_t>(p); break;
            case RecordReader::Step::ULong: v = load<uint32_t>(p); break;
            case RecordReader::Step::Decimal:
                v = detail::unpackDecimal(p, static_cast<int>(step.size), def_.fields[fi].places).units();
                break;
            case RecordReader::Step::Real: s.bindDouble(i, load<double>(p)); continue;
            case RecordReader::Step::String:
            case RecordReader::Step::CString: {
                // A text of ASCII alone is bound where it lies: the record stays until the statement has run.
                const std::string_view chars = fieldText(def_.fields[fi], p);
                if (asciiRun(p, chars.size()) == chars.size()) {
                    s.bindText(i, chars);
                } else {
                    std::string& text = scratch[fi];
                    text.clear();
                    appendAnsiAsUtf8(text, p, chars.size());
                    s.bindText(i, text);
                }
                continue;
            }
        }
        values_[fi] = v;
        s.bindInt64(i, v);
    }
    i = bindMemos(s, i, def_, memos, scratch);
    for (size_t t = 0; t < texts_.size(); ++t) {
        std::string& out = scratch[textsAt + t];
        out.clear();
        const FieldDef& f = def_.fields[texts_[t].field];
        appendTextKeyPart(f, record + f.offset, texts_[t].nocase, out);
    }
    for (size_t k = 0; k < keys_.size(); ++k) {
        const Key& plan = keys_[k];
        if (plan.shared >= 0) continue;
        if (plan.direct >= 0) {
            s.bindKey(i++, scratch[textsAt + plan.direct], false);
            continue;
        }
        std::string& out = scratch[keysAt + k];
        if (!plan.whole) {
            encodeKey(def_, def_.keys[k], record, out);
            s.bindKey(i++, out, plan.number);
            continue;
        }
        if (plan.number) {  // one whole number, descending: its column holds the complement
            s.bindInt64(i++, ~values_[parts_[plan.first].field]);
            continue;
        }
        // The parts' bytes written in place: a number as encodeKey writes it (big-endian,
        // the sign flipped), a text as its encoding, a descending part inverted.
        size_t size = 0;
        for (size_t p = plan.first; p < plan.first + plan.count; ++p)
            size += parts_[p].text >= 0 ? scratch[textsAt + parts_[p].text].size() : 8;
        out.resize(size);
        char* o = out.data();
        for (size_t p = plan.first; p < plan.first + plan.count; ++p) {
            const Part& part = parts_[p];
            char* const start = o;
            if (part.text >= 0) {
                const std::string& text = scratch[textsAt + part.text];
                std::memcpy(o, text.data(), text.size());
                o += text.size();
            } else {
                const uint64_t u = __builtin_bswap64(static_cast<uint64_t>(values_[part.field]) ^ (uint64_t{1} << 63));
                std::memcpy(o, &u, 8);
                o += 8;
            }
            if (part.descending)
                for (char* b = start; b < o; ++b) *b = static_cast<char>(~static_cast<unsigned char>(*b));
        }
        s.bindKey(i++, out, false);
    }
    return i;
}

int bindFields(Statement& s, int first, const TableDef& def, const unsigned char* record, const std::vector<std::string>* memos,
               const std::vector<bool>& fields, std::vector<std::string>& scratch) {
    sizeScratch(scratch, def);
    int i = first;
    for (size_t fi = 0; fi < def.fields.size(); ++fi)
        if (fields[fi]) bindField(s, i++, def.fields[fi], record, scratch[fi]);
    if (memos) i = bindMemos(s, i, def, *memos, scratch);
    size_t base = def.fields.size() + def.memos.size();
    for (size_t k = 0; k < def.keys.size(); ++k) {
        const KeyDef& key = def.keys[k];
        bool written = false;
        for (const KeyPart& p : key.parts) written = written || fields[p.field];
        if (!written) continue;
        if (boundAsNumber(s, i, def, key, record)) {
            ++i;
            continue;
        }
        std::string& blob = scratch[base + k];
        encodeKey(def, key, record, blob);
        s.bindKey(i++, blob, isNumberKey(def, key));
    }
    return i;
}

namespace {

// An SQLite row's columns, each asked of the statement.
struct SqliteColumns {
    sqlite3_stmt* st;
    int64_t int64(int i) const { return sqlite3_column_int64(st, i); }
    double real(int i) const { return sqlite3_column_double(st, i); }
    // A text column through its value: one call of the statement's (the connections are opened
    // without a mutex of their own, so that its values may be read directly, SQLITE_OPEN_NOMUTEX).
    std::string_view text(int i) const {
        sqlite3_value* v = sqlite3_column_value(st, i);
        const unsigned char* t = sqlite3_value_text(v);
        return {t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_value_bytes(v))};
    }
};

// The same columns read from their values. A result row is one run of registers, so that its
// values stand `stride` bytes apart from the first one's (the size of SQLite's value, which only
// the library knows): one call of the statement's finds the row, the values are read directly,
// without each column call's checks of the statement.
struct SqliteValues {
    unsigned char* first;
    ptrdiff_t stride;
    sqlite3_value* value(int i) const { return reinterpret_cast<sqlite3_value*>(first + i * stride); }
    int64_t int64(int i) const { return sqlite3_value_int64(value(i)); }
    double real(int i) const { return sqlite3_value_double(value(i)); }
    std::string_view text(int i) const {
        sqlite3_value* v = value(i);
        const unsigned char* t = sqlite3_value_text(v);
        return {t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_value_bytes(v))};
    }
};

// The distance between a result row's values, found on the first row of three columns or more
// read and checked there for every column; 0 until then, -1 when the row was not one run (then
// every row is read column by column).
std::atomic<ptrdiff_t> valueStride{0};

ptrdiff_t strideOf(sqlite3_stmt* st) {
    const ptrdiff_t known = valueStride.load(std::memory_order_relaxed);
    if (known != 0) return known;
    const int n = sqlite3_column_count(st);
    if (n < 3) return -1;  // too few to tell: this row column by column
    auto at = [st](int i) { return reinterpret_cast<uintptr_t>(sqlite3_column_value(st, i)); };
    const ptrdiff_t stride = static_cast<ptrdiff_t>(at(1) - at(0));
    bool run = stride > 0;
    for (int i = 2; run && i < n; ++i) run = at(i) == at(0) + static_cast<uintptr_t>(i) * stride;
    valueStride.store(run ? stride : -1, std::memory_order_relaxed);
    return run ? stride : -1;
}

template <class Columns>
[[gnu::always_inline]] inline void readColumns(const Columns& s, int first, const RecordReader& reader, unsigned char* record, std::vector<std::string>& memos) {
    using K = RecordReader::Step::Kind;
    int i = first;
    for (const RecordReader::Step& f : reader.steps) {
        unsigned char* p = record + f.offset;
        switch (f.kind) {
            case K::Byte: *p = static_cast<unsigned char>(s.int64(i)); break;
            case K::Short: store(p, static_cast<int16_t>(s.int64(i))); break;
            case K::UShort: store(p, static_cast<uint16_t>(s.int64(i))); break;
            case K::Long: store(p, static_cast<int32_t>(s.int64(i))); break;
            case K::ULong: store(p, static_cast<uint32_t>(s.int64(i))); break;
            case K::Real: store(p, s.real(i)); break;
            case K::Decimal: packUnits(p, static_cast<int>(f.size), f.digits, s.int64(i)); break;
            case K::String: {
                const std::string_view t = s.text(i);
                utf8IntoField(reinterpret_cast<const unsigned char*>(t.data()), t.size(), p, f.size, ' ');
                break;
            }
            case K::CString: {
                const std::string_view t = s.text(i);
                utf8IntoField(reinterpret_cast<const unsigned char*>(t.data()), t.size(), p, f.size - 1, 0);
                p[f.size - 1] = 0;
                break;
            }
        }
        ++i;
    }
    if (reader.partial) {
        for (const auto& [offset, length] : reader.gaps) std::memcpy(record + offset, reader.blank.data() + offset, length);
        for (auto& m : memos) m.clear();
        return;
    }
    for (size_t m = 0; m < memos.size(); ++m, ++i) memos[m] = utf8ToAnsi(s.text(i));
}

}  // namespace

void readRecord(const Statement& s, int first, const RecordReader& reader, unsigned char* record, std::vector<std::string>& memos) {
    if (s.pg()) return readColumns(PgColumns(s.pg()), first, reader, record, memos);
    sqlite3_stmt* st = s.get();
    if (const ptrdiff_t stride = strideOf(st); stride > 0)
        readColumns(SqliteValues{reinterpret_cast<unsigned char*>(sqlite3_column_value(st, 0)), stride}, first, reader, record, memos);
    else readColumns(SqliteColumns{st}, first, reader, record, memos);
}

namespace {

// An SQL function's arguments.
struct SqliteArguments {
    sqlite3_value** values;
    int64_t int64(int i) const { return sqlite3_value_int64(values[i]); }
    double real(int i) const { return sqlite3_value_double(values[i]); }
    std::string_view text(int i) const {
        const unsigned char* t = sqlite3_value_text(values[i]);
        return {t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_value_bytes(values[i]))};
    }
};

}  // namespace

void readRecord(sqlite3_value** values, const RecordReader& reader, unsigned char* record, std::vector<std::string>& memos) {
    readColumns(SqliteArguments{values}, 0, reader, record, memos);
}

void readRecord(const Statement& s, RowHead& head, const RecordReader& reader, unsigned char* record, std::vector<std::string>& memos) {
    if (s.pg()) {
        const PgColumns c(s.pg());
        head = {c.int64(0), c.int64(1)};
        return readColumns(c, 2, reader, record, memos);
    }
    sqlite3_stmt* st = s.get();
    auto read = [&](const auto& c) {
        head = {c.int64(0), c.int64(1)};
        readColumns(c, 2, reader, record, memos);
    };
    if (const ptrdiff_t stride = strideOf(st); stride > 0)
        read(SqliteValues{reinterpret_cast<unsigned char*>(sqlite3_column_value(st, 0)), stride});
    else read(SqliteColumns{st});
}

void clearRecordImage(const TableDef& def, unsigned char* record) {
    std::memset(record, 0, def.recordSize);
    for (const auto& f : def.fields)
        if (f.type == FieldType::String) std::memset(record + f.offset, ' ', f.size);
}

}  // namespace rv::storage
