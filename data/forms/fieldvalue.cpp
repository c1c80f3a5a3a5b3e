/*
 * Reads and writes record fields by index, directly in the table's buffer, with text passed as
 * UTF-8 and numbers as Dec. The number and text functions hand over to each other when the field
 * is of the other kind; the type test at the start of each keeps them from calling round in a
 * circle. Text fields declared by a picture count as text, but their numbers go through numberAt()
 * and storeNumber(). Indexes are not checked, so callers must have resolved them.
 */
#include "data/forms/fieldvalue.h"
#include "runtime/storage/bytes.h"

#include <cstring>

#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"

namespace rvforms {

using rv::Dec;
using rv::storage::FieldDef;
using rv::storage::FieldType;
using rv::storage::Table;
using rv::storage::TableDef;

// "KUR:NAVN" gives "KUR". The result is a view into `name` and is valid only as long as those
// characters are.
std::string_view prefixOf(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

int fieldIndex(const TableDef& def, std::string_view name) { return def.fieldIndex(name); }

bool isTextField(const FieldDef& f) { return f.type == FieldType::String || f.type == FieldType::CString; }

// When it returns false, low and high are left as they were.
bool integerLimits(const FieldDef& f, Dec& low, Dec& high) {
    switch (f.type) {
        case FieldType::Byte: low = Dec(0), high = Dec(255); return true;
        case FieldType::Short: low = Dec(-32768), high = Dec(32767); return true;
        case FieldType::UShort: low = Dec(0), high = Dec(65535); return true;
        case FieldType::Long: low = Dec(int64_t{-2147483648LL}), high = Dec(int64_t{2147483647LL}); return true;
        case FieldType::ULong: low = Dec(0), high = Dec(int64_t{4294967295LL}); return true;
        default: return false;
    }
}

// A plain text field is parsed: "12" gives 12, and text that is no number gives 0.
Dec fieldNumber(const Table& t, int field) {
    const FieldDef& f = t.def().fields[field];
    if (isTextField(f) && !rv::storage::isPictureField(f)) return Dec::parse(fieldText(t, field)).value_or(Dec(0));
    return rv::storage::numberAt(f, t.record() + f.offset);
}

std::string fieldText(const Table& t, int field) {
    const FieldDef& f = t.def().fields[field];
    const auto* p = reinterpret_cast<const char*>(t.record() + f.offset);
    if (f.type == FieldType::String) return rv::detail::clipToUtf8(p, static_cast<int>(f.size));
    // A CString ends at its terminator, or at the field's size when there is none, so the read
    // stays inside the field.
    if (f.type == FieldType::CString) return rv::ansiToUtf8(std::string_view(p, rv::detail::cstringLength(p, static_cast<int>(f.size))));
    return fieldNumber(t, field).toString();
}

void setFieldNumber(Table& t, int field, const Dec& value) {
    const FieldDef& f = t.def().fields[field];
    if (isTextField(f) && !rv::storage::isPictureField(f)) setFieldText(t, field, value.toString());
    else rv::storage::storeNumber(f, t.record() + f.offset, value);
}

void setFieldText(Table& t, int field, std::string_view utf8) {
    const FieldDef& f = t.def().fields[field];
    auto* p = reinterpret_cast<char*>(t.record() + f.offset);
    if (f.type == FieldType::String) rv::detail::assignFixed(p, static_cast<int>(f.size), utf8);
    else if (f.type == FieldType::CString) rv::detail::assignCString(p, static_cast<int>(f.size), utf8);
    else setFieldNumber(t, field, Dec::parse(utf8).value_or(Dec(0)));
}

std::string formatField(const Table& t, int field, std::string_view picture) {
    const FieldDef& f = t.def().fields[field];
    // A text field declared by a picture holds its number as that picture wrote it: it is read back
    // through it, not parsed as plain digits.
    if (isTextField(f) && !rv::storage::isPictureField(f))
        return picture.empty() ? fieldText(t, field) : rv::formatText(fieldText(t, field), picture);
    // For numbers and picture fields. Without a picture a picture field gives its stored text as
    // it stands.
    return picture.empty() ? fieldText(t, field) : rv::format(fieldNumber(t, field), picture);
}

// With keep 1 on a key of three components, the second and third are cleared; with keep 3 nothing
// is.
void clearKeyFieldsAfter(Table& t, int key, int keep) {
    const auto& parts = t.def().keys[key].parts;
    for (size_t i = static_cast<size_t>(keep); i < parts.size(); ++i) {
        const FieldDef& f = t.def().fields[parts[i].field];
        // Picture fields are blanked here too, not given a zero written through their picture.
        if (isTextField(f)) setFieldText(t, parts[i].field, "");
        else setFieldNumber(t, parts[i].field, Dec(0));
    }
}

rv::storage::SqlValue sqlValueOf(const Table& t, int field) {
    const FieldDef& f = t.def().fields[field];
    if (isTextField(f)) return fieldText(t, field);
    if (f.type == FieldType::Real) return fieldNumber(t, field).toDouble();
    // A decimal is bound as its count of smallest units: 12.5 in a field with two places becomes
    // 1250. A condition must compare it with values scaled the same way.
    if (f.type == FieldType::Decimal) return fieldNumber(t, field).withScale(f.places).units();
    return static_cast<int64_t>(fieldNumber(t, field).toInt());
}

// The functions hold the table's address and read the buffer at each call, so a control sees the
// record that is there at that moment; the table must outlive the binding.
rv::ui::Binding fieldBinding(Table& t, int field) {
    rv::ui::Binding b;
    const FieldDef& f = t.def().fields[field];
    b.address = t.record() + f.offset;
    Table* table = &t;
    if (isTextField(f)) {
        b.text = [table, field] { return fieldText(*table, field); };
        b.setText = [table, field](std::string_view s) { setFieldText(*table, field, s); };
    } else {
        b.numeric = true;
        b.number = [table, field] { return fieldNumber(*table, field); };
        b.setNumber = [table, field](const Dec& d) { setFieldNumber(*table, field, d); };
    }
    return b;
}

rv::ui::Binding memoBinding(Table& t, int memo) {
    rv::ui::Binding b;
    b.address = &t.memo(memo);
    Table* table = &t;
    // The memo is kept in ANSI and converted in both directions. Unlike a String field it is
    // neither clipped nor cut to a size.
    b.text = [table, memo] { return rv::ansiToUtf8(table->memo(memo)); };
    b.setText = [table, memo](std::string_view s) { table->memo(memo) = rv::utf8ToAnsi(s); };
    return b;
}

RecordImage RecordImage::of(const Table& t) {
    RecordImage i;
    // The length is given because a record can contain zero bytes, at which a plain C string copy
    // would stop.
    i.bytes.assign(reinterpret_cast<const char*>(t.record()), t.def().recordSize);
    for (size_t m = 0; m < t.def().memos.size(); ++m) i.memos.push_back(t.memo(static_cast<int>(m)));
    return i;
}

// An image that was never filled has no bytes and no memos, so restoring it changes nothing.
void RecordImage::restore(Table& t) const {
    if (bytes.size() == t.def().recordSize) std::memcpy(t.record(), bytes.data(), bytes.size());
    for (size_t m = 0; m < memos.size() && m < t.def().memos.size(); ++m) t.memo(static_cast<int>(m)) = memos[m];
}

bool RecordImage::sameAs(const Table& t) const {
    // The size is compared first so that memcmp() does not read past the shorter buffer. The
    // comparison is of raw bytes: two records whose texts read alike still differ if the bytes
    // after a CString's terminator do.
    if (bytes.size() != t.def().recordSize || std::memcmp(t.record(), bytes.data(), bytes.size()) != 0) return false;
    for (size_t m = 0; m < memos.size() && m < t.def().memos.size(); ++m)
        if (t.memo(static_cast<int>(m)) != memos[m]) return false;
    return true;
}

}  // namespace rvforms
