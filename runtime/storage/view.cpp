/*
 * Walks the records of a primary table by one of its keys or in record order, narrowed by a
 * condition, a key range and a predicate, and fills the record buffers of joined tables for each
 * record it stops at. The setup methods only store what they are given. A call to set, setFrom,
 * reset or standAt runs open(), which checks the setup and hands condition, range, projection and
 * joins to the primary table, unless that is already done. Stepping then goes through step(),
 * which calls lookUp() for the joins in the order they were added. Methods that return int give 0
 * for success and an error code otherwise, and close() takes back what open() set on the primary
 * table.
 */
#include "runtime/storage/bytes.h"
#include "runtime/storage/view.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/rowcodec.h"

namespace rv::storage {

// One joined table. The first four members come from join(); the rest is derived, so it holds only
// after check() has run on the current setup.
struct View::Join {
    // Not owned; the table must live as long as the view walks.
    Table* table = nullptr;
    int key = 0;
    std::vector<JoinLink> links;
    // When set, a primary record without a match here is skipped; otherwise it is kept and this
    // table's record is cleared.
    bool inner = false;
    // Worked out by check():
    bool full = false;          // every component linked: a get
    KeyDef leading;             // the linked components before the first unlinked one: the seek
    KeyDef rest;                // the linked components after it: compared record by record
    std::vector<int> unlinked;  // key part indexes, set to their lowest values before the seek
    // Encoded values of the linked components, made afresh by lookUp() for each seek and compared
    // with the records that follow.
    std::string wantLeading, wantRest;
};

namespace {

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::CString; }

// The text column of `def` that a condition orders (an operand of <, >, <=, >= or BETWEEN), or "".
// SQLite orders text by the office's collation and PostgreSQL by the server's, so a condition that
// orders text would read different records on the two; the view refuses it on both (ranges of a
// key go through the key's own encoding, which orders alike everywhere).
std::string textOrdered(std::string_view sql, const TableDef& def) {
    // Operand covers literals, words, placeholders and quoted names that are not text columns.
    // Other is punctuation and anything else that neither orders nor can be a text column.
    enum class Kind { TextColumn, Operand, Order, Between, And, Other };
    std::vector<std::pair<Kind, std::string>> tokens;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '"' || c == '\'') {
            std::string text;
            size_t j = i + 1;
            for (; j < sql.size(); ++j) {
                // A doubled quote stands for one quote inside the text, so 'a''b' is a single
                // token and does not end at the second quote.
                if (sql[j] == c && j + 1 < sql.size() && sql[j + 1] == c) text += sql[++j];
                else if (sql[j] == c) break;
                else text += sql[j];
            }
            // Only double quotes name a column; the same word in single quotes is a value, so it
            // stays an Operand even if a field has that name.
            const int f = c == '"' ? def.fieldIndex(text) : -1;
            tokens.push_back({f >= 0 && isText(def.fields[static_cast<size_t>(f)].type) ? Kind::TextColumn : Kind::Operand, text});
            i = j + 1;
        } else if (c == '<' || c == '>') {
            // <> tests for inequality and does not order, so it is let through. It is read as one
            // token, or its two characters would count as two order signs.
            const bool unequal = c == '<' && i + 1 < sql.size() && sql[i + 1] == '>';
            const size_t n = i + 1 < sql.size() && (sql[i + 1] == '=' || unequal) ? 2 : 1;
            tokens.push_back({unequal ? Kind::Other : Kind::Order, std::string(sql.substr(i, n))});
            i += n;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '?') {
            size_t j = i + 1;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
            std::string word(sql.substr(i, j - i));
            std::string upper = word;
            for (char& u : upper) u = static_cast<char>(std::toupper(static_cast<unsigned char>(u)));
            const Kind kind = upper == "BETWEEN" ? Kind::Between : upper == "AND" ? Kind::And : Kind::Operand;
            tokens.push_back({kind, word});
            i = j;
        } else {
            tokens.push_back({Kind::Other, std::string(1, c)});
            ++i;
        }
    }
    auto textAt = [&](size_t k) { return k < tokens.size() && tokens[k].first == Kind::TextColumn; };
    // Looks only at the tokens next to each order sign. For BETWEEN these are the tested operand
    // and the lower bound, and the upper bound is found two tokens further on, after AND: in ?
    // BETWEEN 1 AND "X" the column X is at after + 2.
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Kind kind = tokens[k].first;
        if (kind != Kind::Order && kind != Kind::Between) continue;
        const size_t before = k - 1, after = k + 1;
        if (k > 0 && textAt(before)) return tokens[before].second;
        if (textAt(after)) return tokens[after].second;
        if (kind == Kind::Between && after + 1 < tokens.size() && tokens[after + 1].first == Kind::And && textAt(after + 2))
            return tokens[after + 2].second;
    }
    return {};
}

std::string_view textOf(const FieldDef& f, const unsigned char* p) { return fieldText(f, p); }

// Text types give zero here; convertField() takes text sources through its own branch before it
// gets this far.
Dec numberOf(const FieldDef& f, const unsigned char* p) {
    switch (f.type) {
        case FieldType::Byte: return Dec(*p);
        case FieldType::Short: return Dec(load<int16_t>(p));
        case FieldType::UShort: return Dec(load<uint16_t>(p));
        case FieldType::Long: return Dec(load<int32_t>(p));
        case FieldType::ULong: return Dec(load<uint32_t>(p));
        case FieldType::Real: return Dec::fromReal(load<double>(p));
        case FieldType::Decimal: return detail::unpackDecimal(p, static_cast<int>(f.size), f.places);
        default: return Dec();
    }
}

// A number as text: its value without trailing decimal zeros ("12", "2.5", "-3").
std::string numberText(const FieldDef& f, const unsigned char* p) { return numberOf(f, p).toString(); }

// Pads String with spaces and CString with zero bytes, and keeps the last byte of a CString for
// its terminator. "ABCDE" fits a String of size 5 but not a CString of size 5, which takes four
// characters. Nothing is written when the text is too long.
bool putText(const FieldDef& f, unsigned char* p, std::string_view text) {
    size_t room = f.type == FieldType::CString ? f.size - 1 : f.size;
    if (text.size() > room) return false;
    std::memcpy(p, text.data(), text.size());
    std::memset(p + text.size(), f.type == FieldType::CString ? 0 : ' ', f.size - text.size());
    return true;
}

// T is at most 32 bits wide in the calls below, so both limits compare correctly as int64_t. 70000
// is refused for uint16_t instead of being cut to 4464.
template <class T>
bool putInteger(unsigned char* p, int64_t v) {
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    store(p, static_cast<T>(v));
    return true;
}

bool putNumber(const FieldDef& f, unsigned char* p, const Dec& v) {
    if (f.type == FieldType::Real) {
        store(p, v.toDouble());
        return true;
    }
    if (f.type == FieldType::Decimal) {
        Dec r = v.rounded(f.places);
        // A value that changes when rounded to the field's places cannot be held exactly: 1.255 is
        // refused with two places, 1.25 is taken.
        if (!(r == v)) return false;
        // packDecimal() saturates, so a number that is too large must be caught first or it would
        // be stored as a different one. With 5 digits and 2 places largest is 100000: 999.99 is
        // 99999 units and fits, 1000.00 is 100000 units and is refused.
        if (f.digits < 18) {
            int64_t largest = 1;
            for (int i = 0; i < f.digits; ++i) largest *= 10;
            int64_t units = r.withScale(f.places).units();
            if (units >= largest || units <= -largest) return false;
        }
        detail::packDecimal(p, static_cast<int>(f.size), f.digits, f.places, r);
        return true;
    }
    if (!(v.truncated(0) == v)) return false;
    int64_t i = v.toInt();
    switch (f.type) {
        case FieldType::Byte: return putInteger<uint8_t>(p, i);
        case FieldType::Short: return putInteger<int16_t>(p, i);
        case FieldType::UShort: return putInteger<uint16_t>(p, i);
        case FieldType::Long: return putInteger<int32_t>(p, i);
        case FieldType::ULong: return putInteger<uint32_t>(p, i);
        default: return false;
    }
}

// Copies a value from one field into another by value; false when the target cannot hold it
// exactly (a fraction into an integer, a number out of range, text too long, text that is no number).
bool convertField(const FieldDef& from, const unsigned char* src, const FieldDef& to, unsigned char* dst) {
    // Fields of the same layout are copied byte for byte, with no parsing or rounding.
    if (from.type == to.type && from.size == to.size && from.digits == to.digits && from.places == to.places) {
        std::memcpy(dst, src, to.size);
        return true;
    }
    if (isText(to.type)) {
        if (isText(from.type)) return putText(to, dst, textOf(from, src));
        return putText(to, dst, numberText(from, src));
    }
    if (isText(from.type)) {
        std::string_view text = textOf(from, src);
        // Blank or empty text counts as zero; other text must parse as a number or the conversion
        // fails.
        bool blank = text.find_first_not_of(' ') == std::string_view::npos;
        std::optional<Dec> v = blank ? std::optional<Dec>(Dec()) : Dec::parse(text);
        return v && putNumber(to, dst, *v);
    }
    return putNumber(to, dst, numberOf(from, src));
}

// The character whose text sorts last in every key: the highest weight, then the highest upper case.
unsigned char highestChar() {
    // Worked out once, on the first call, and kept. The rank puts the sort weight above the
    // upper-case form and the character code lowest, so characters of equal weight and case form
    // still have a definite order.
    static const unsigned char c = [] {
        unsigned best = 0x21;
        auto rank = [](unsigned x) {
            return (uint32_t{sortWeight(static_cast<unsigned char>(x))} << 16) |
                   (uint32_t{upperAnsi(static_cast<unsigned char>(x))} << 8) | x;
        };
        for (unsigned x = 2; x < 256; ++x)
            if (rank(x) > rank(best)) best = x;
        return static_cast<unsigned char>(best);
    }();
    return c;
}

// Puts into a key component the value that comes first in the key's order: the smallest value, or
// the largest for a descending component.
void putLowest(const FieldDef& f, bool descending, unsigned char* p) {
    switch (f.type) {
        case FieldType::Byte: *p = descending ? 0xFF : 0; break;
        case FieldType::Short: store<int16_t>(p, descending ? INT16_MAX : INT16_MIN); break;
        case FieldType::UShort: store<uint16_t>(p, descending ? UINT16_MAX : 0); break;
        case FieldType::Long: store<int32_t>(p, descending ? INT32_MAX : INT32_MIN); break;
        case FieldType::ULong: store<uint32_t>(p, descending ? UINT32_MAX : 0); break;
        case FieldType::Real:
            store<double>(p, descending ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
            break;
        case FieldType::Decimal:
            // Too large for any field: saturates at all nines.
            detail::packDecimal(p, static_cast<int>(f.size), f.digits, f.places,
                                Dec::fromUnits(descending ? INT64_MAX : -INT64_MAX, 0));
            break;
        case FieldType::String: std::memset(p, descending ? highestChar() : ' ', f.size); break;
        case FieldType::CString:
            // The last byte stays zero as terminator, whichever way the component is ordered.
            std::memset(p, descending ? highestChar() : 0, f.size - 1);
            p[f.size - 1] = 0;
            break;
    }
}

}  // namespace

// Keeps a reference; the primary table must outlive the view, because the destructor still calls
// it through close().
View::View(Table& primary) : primary_(primary) {}

View::~View() { close(); }

// Drops the range, whose bounds are encoded for the former key. order() must therefore be called
// before range().
View& View::order(int key) {
    order_ = key;
    range_.clear();
    rangeBounds_.clear();
    prepared_ = false;
    return *this;
}

// Joins are looked up in the order they are added, so a join may link only from the primary table
// or from one added before it; check() enforces this.
View& View::join(Table& table, int key, std::vector<JoinLink> links, bool inner) {
    Join j;
    j.table = &table;
    j.key = key;
    j.links = std::move(links);
    j.inner = inner;
    joins_.push_back(std::move(j));
    prepared_ = false;
    return *this;
}

// Replaces the former condition and its parameters; conditions do not add up over several calls.
View& View::where(std::string condition, std::vector<SqlValue> params) {
    condition_ = std::move(condition);
    params_ = std::move(params);
    prepared_ = false;
    return *this;
}

// Leaves prepared_ alone, since the predicate is run by step() and never reaches the table. A new
// one takes effect at the next step, even in the middle of a walk.
View& View::filter(std::function<bool()> predicate) {
    predicate_ = std::move(predicate);
    return *this;
}

// Takes the bounds from the primary's record buffer as it stands now, so the key fields must be
// filled in first; later changes to the buffer do not move the range. Without a component count
// above zero, or without a valid key as order, the range is just removed.
View& View::range(int components) {
    range_.clear();
    rangeBounds_.clear();
    prepared_ = false;
    const TableDef& d = primary_.def();
    if (components <= 0 || order_ < 0 || order_ >= static_cast<int>(d.keys.size())) return *this;
    const KeyDef& k = d.keys[order_];
    // The leading components, compared as a key without regard to case: the encoding of a text
    // ignoring case is the start of its encoding with case, and no component's encoding is the
    // start of another's, so the keys in the range are exactly those that begin with `low`.
    KeyDef leading{k.name, k.flags | key::NoCase, {}};
    // A count larger than the key has parts means the whole key.
    for (int i = 0; i < components && i < static_cast<int>(k.parts.size()); ++i) leading.parts.push_back(k.parts[i]);
    const std::string low = encodeKey(d, leading, primary_.record());
    std::string high = low;  // the least value above every key that begins with `low`
    while (!high.empty() && static_cast<unsigned char>(high.back()) == 0xFF) high.pop_back();
    // Trailing FF bytes were dropped because adding one to them would wrap to 00. For low = 41 FF
    // this leaves 41, raised to 42, and every key that begins with 41 FF lies below 42.
    if (!high.empty()) high.back() = static_cast<char>(static_cast<unsigned char>(high.back()) + 1);
    const std::string column = keyColumn(k);
    range_ = column + ">=?";
    rangeBounds_ = {low};
    // If low is empty or holds only FF bytes, no such upper value exists and the lower bound
    // stands alone. The bounds are stored in the order of their question marks.
    if (!high.empty()) range_ += " AND " + column + "<?", rangeBounds_.push_back(high);
    return *this;
}

View& View::reads(std::vector<std::string> fields, KeyFields keys) {
    reads_ = std::move(fields);
    readsKeys_ = keys;
    prepared_ = false;
    return *this;
}

// Validates the setup and splits each join's key into linked and unlinked parts. With parts A, B,
// C, D and links to A and C, leading is A, rest is C, unlinked holds the indexes of B and D, and
// full is false.
int View::check() {
    const TableDef& pd = primary_.def();
    if (order_ < kRecordOrder || order_ >= static_cast<int>(pd.keys.size())) return failWith(err::InvalidFilespec, pd.label);
    std::vector<const Table*> earlier{&primary_};
    auto isEarlier = [&](const Table* t) { return std::find(earlier.begin(), earlier.end(), t) != earlier.end(); };
    for (Join& j : joins_) {
        const TableDef& d = j.table->def();
        // A table may appear only once, the primary included: each has a single record buffer, and
        // a second use would overwrite the first.
        if (isEarlier(j.table) || j.key < 0 || j.key >= static_cast<int>(d.keys.size())) return failWith(err::InvalidFilespec, d.label);
        const KeyDef& k = d.keys[j.key];
        std::vector<bool> linked(k.parts.size(), false);
        for (const JoinLink& l : j.links) {
            // The order of the tests matters: the component is range-checked before it indexes
            // linked, and the source table is known to be an earlier one before its definition is
            // read. A component linked twice is refused.
            if (l.component < 0 || l.component >= static_cast<int>(k.parts.size()) || linked[l.component] || !isEarlier(l.from) ||
                l.field < 0 || l.field >= static_cast<int>(l.from->def().fields.size()))
                return failWith(err::InvalidFilespec, d.label);
            linked[l.component] = true;
        }
        j.full = std::all_of(linked.begin(), linked.end(), [](bool b) { return b; });
        j.leading = KeyDef{k.name, k.flags, {}};
        j.rest = KeyDef{k.name, k.flags, {}};
        j.unlinked.clear();
        size_t i = 0;
        for (; i < k.parts.size() && linked[i]; ++i) j.leading.parts.push_back(k.parts[i]);
        for (; i < k.parts.size(); ++i) {
            if (linked[i]) j.rest.parts.push_back(k.parts[i]);
            else j.unlinked.push_back(static_cast<int>(i));
        }
        // Added only after its own links are checked, so a join cannot link from itself.
        earlier.push_back(j.table);
    }
    return 0;
}

// The join whose table a name's prefix names ("OPP:OPPANSVAR"), when not the primary's; joins_.size()
// for none.
size_t View::joinNamed(std::string_view name) const {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return joins_.size();
    const std::string_view prefix = name.substr(0, colon);
    if (prefix == primary_.def().prefix) return joins_.size();
    for (size_t i = 0; i < joins_.size(); ++i)
        if (prefix == joins_[i].table->def().prefix) return i;
    return joins_.size();
}

// Does nothing while the setup is unchanged since the last success. prepared_ is set last, so
// after a failure the next start of a walk tries everything again.
int View::open() {
    if (prepared_) return 0;
    if (int rc = check()) return rc;
    if (const std::string column = textOrdered(condition_, primary_.def()); !column.empty())
        return failWith(err::FileSystemError, primary_.def().label + ": tekstfeltet " + column + " kan ikke ordnes med < eller > i et vilkår");
    std::string condition = condition_;
    // The parentheses keep an OR inside the condition from escaping the range: A OR B AND range
    // would let through records that match A outside it.
    if (!range_.empty()) condition = condition.empty() ? range_ : "(" + condition + ") AND " + range_;
    if (int rc = primary_.setFilter(condition, params_, range_.empty() ? std::vector<std::string>{} : rangeBounds_, order_)) return rc;
    // Noted at once, so that close() removes the filter even if a later step here fails.
    conditionSet_ = !condition.empty();
    std::vector<int> fields;
    std::vector<std::vector<int>> joinFields(joins_.size());
    for (const std::string& name : reads_) {
        if (const size_t i = joinNamed(name); i < joins_.size()) {
            const int f = joins_[i].table->def().fieldIndex(name);
            if (f < 0) return failWith(err::InvalidFilespec, name);
            joinFields[i].push_back(f);
            continue;
        }
        const int f = primary_.def().fieldIndex(name);
        if (f < 0) return failWith(err::InvalidFilespec, primary_.def().label + ':' + name);
        fields.push_back(f);
    }
    // A joined table's fields that later joins link from are read too.
    for (const Join& j : joins_)
        for (const JoinLink& l : j.links)
            for (size_t i = 0; i < joins_.size(); ++i)
                if (l.from == joins_[i].table && !joinFields[i].empty()) joinFields[i].push_back(l.field);
    // lookUp() reads the link fields from the primary's buffer, so a narrowed read must include
    // them. An empty list stays empty, because that means no projection, as in close().
    if (!fields.empty())
        for (const Join& j : joins_)
            for (const JoinLink& l : j.links)
                if (l.from == &primary_) fields.push_back(l.field);
    // With KeyFields::Order, project() is also given the key of the walk, or an empty list in
    // record order.
    const bool orderKey = readsKeys_ == KeyFields::Order && !fields.empty();
    const std::vector<int> keys = order_ == kRecordOrder ? std::vector<int>{} : std::vector<int>{order_};
    if (int rc = orderKey ? primary_.project(fields, keys) : primary_.project(fields)) return rc;
    projectionSet_ = primary_.projected();
    // Look-ups by a key of one number from a field of the primary, none of them kept (keepJoined
    // answers few records from memory): asked inside the walk's query, not one get per record.
    std::vector<Table::WalkJoin> walkJoins;
    // All or nothing: a single join that does not qualify sends all of them through separate
    // look-ups. When all qualify, walkJoins has the same order as joins_, which lets lookUp() pass
    // its join index to loadJoined().
    for (const Join& j : joins_)
        if (!keepJoined_ && j.full && j.links.size() == 1 && j.links[0].from == &primary_) {
            const std::vector<int>& named = joinFields[&j - joins_.data()];
            walkJoins.push_back({j.table, j.key, j.links[0].field, named, !(readsKeys_ == KeyFields::Order && !named.empty())});
        }
    joinedInWalk_ = !joins_.empty() && walkJoins.size() == joins_.size() && primary_.joinInWalk(walkJoins);
    // Removes joins that an earlier setup may have left in the primary's walk.
    if (!joinedInWalk_) primary_.joinInWalk({});
    prepared_ = true;
    return 0;
}

int View::set() {
    // Cleared first, so that after a failed start step() refuses to go on with the former walk.
    walking_ = false;
    if (int rc = open()) return rc;
    int rc = primary_.set(order_);
    walking_ = rc == 0;
    return rc;
}

int View::setFrom() {
    walking_ = false;
    if (int rc = open()) return rc;
    int rc = primary_.setFrom(order_);
    walking_ = rc == 0;
    return rc;
}

int View::reset(const std::string& position) { return place(position, false); }
int View::standAt(const std::string& position) { return place(position, true); }

int View::place(const std::string& position, bool past) {
    walking_ = false;
    int key;
    // A position carries the key it was made for, and one from another order is refused before
    // anything is opened or moved.
    if (!positionKey(position, key) || key != order_) return failWith(err::InvalidFilespec, primary_.openName());
    if (int rc = open()) return rc;
    int rc = past ? primary_.standAt(position) : primary_.reset(position);
    walking_ = rc == 0;
    return rc;
}

int View::next() { return step(true); }
int View::previous() { return step(false); }

// Moves until a record passes the joins and the predicate, so one call may pass over many records.
// An error from the primary, including the one that ends the walk, goes straight back to the
// caller.
int View::step(bool forward) {
    if (!walking_) return failWith(err::RecordNotAvailable, primary_.openName());
    for (;;) {
        if (int rc = forward ? primary_.next() : primary_.previous()) return rc;
        bool keep = true;
        for (size_t i = 0; i < joins_.size(); ++i) {
            Join& j = joins_[i];
            int rc = lookUp(j, i);
            if (rc == 0) continue;
            // Only "no such record" counts as a missing match; any other error stops the step, so
            // that a failed read is not taken for an absent record.
            if (rc != err::RecordNotAvailable && rc != err::RecordNotFound) return rc;
            if (j.inner) {
                keep = false;
                break;
            }
            // Without this the buffer would still show the match of an earlier primary record.
            j.table->clearRecord();
        }
        // Runs after the look-ups, so the predicate can test the joined tables' fields as well.
        if (keep && predicate_ && !predicate_()) keep = false;
        if (keep) {
            if (errorCode()) clearError();  // a look-up that found nothing
            return 0;
        }
    }
}

// 0 with the joined record in the buffer; 35 (or 33) when there is none.
int View::lookUp(Join& j, size_t index) {
    Table& t = *j.table;
    const TableDef& d = t.def();
    const KeyDef& k = d.keys[j.key];
    unsigned char* buf = t.record();
    for (const JoinLink& l : j.links) {
        const FieldDef& from = l.from->def().fields[l.field];
        const FieldDef& to = d.fields[k.parts[l.component].field];
        // A value the key field cannot hold matches no record, so it counts as not found: 70000
        // linked to a UShort component, for example.
        if (!convertField(from, l.from->record() + from.offset, to, buf + to.offset)) return failWith(err::RecordNotFound, t.openName());
    }
    if (j.full) {
        if (joinedInWalk_)
            if (int rc = primary_.loadJoined(index); rc >= 0) return rc;
        return keepJoined_ ? t.getKept(j.key) : t.get(j.key);
    }

    // Left-over values in these fields could start the seek after records that match; the lowest
    // values start it no later than the first of them.
    for (int part : j.unlinked) {
        const FieldDef& f = d.fields[k.parts[part].field];
        putLowest(f, k.parts[part].descending, buf + f.offset);
    }
    // Encoded before the seek, because each next() overwrites the buffer that holds the wanted
    // values.
    j.wantLeading = encodeKey(d, j.leading, buf);
    if (!j.rest.parts.empty()) j.wantRest = encodeKey(d, j.rest, buf);
    if (int rc = t.setFrom(j.key)) return rc;
    for (;;) {
        if (int rc = t.next()) return rc;
        // Records come in key order, so the first one with another leading part ends the search.
        // With parts A, B, C and links A = 7, C = 2, the scan passes (7,1,5), returns (7,3,2), and
        // would give up at (8,1,2).
        if (encodeKey(d, j.leading, buf) != j.wantLeading) return failWith(err::RecordNotFound, t.openName());
        // With nothing linked after the gap, the first record of the leading group is the match.
        if (j.rest.parts.empty() || encodeKey(d, j.rest, buf) == j.wantRest) return 0;
    }
}

// The result fits reset() and standAt() only while order() keeps the same key.
std::string View::position() const { return primary_.position(order_); }

// Undoes only what open() put on the primary table. The setup itself is kept, so a later set()
// opens the view again with the same condition, range and joins.
void View::close() {
    if (conditionSet_ && primary_.isOpen()) {
        // Each undo call may change the error state, which is put back so that the caller, or code
        // running while the view is destroyed, still sees the error from before.
        ErrorState saved = errorState();
        primary_.setFilter("");
        restoreErrorState(saved);
    }
    if (projectionSet_) {
        ErrorState saved = errorState();
        primary_.project({});
        restoreErrorState(saved);
    }
    if (joinedInWalk_ && primary_.isOpen()) {
        ErrorState saved = errorState();
        primary_.joinInWalk({});
        restoreErrorState(saved);
    }
    joinedInWalk_ = false;
    conditionSet_ = false;
    projectionSet_ = false;
    prepared_ = false;
    walking_ = false;
}

}  // namespace rv::storage
