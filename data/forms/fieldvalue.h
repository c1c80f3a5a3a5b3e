#pragma once
// A record field chosen by name at run time ("KUR:NAVN"): its value as a number or as text, set
// from either, shown through a picture, and bound to a control. The browse list and the update form
// are declared with field names, so they reach the record buffers through these.

#include <string>
#include <string_view>

#include "runtime/base/decimal.h"
#include "runtime/storage/table.h"
#include "runtime/ui/binding.h"

namespace rvforms {

// The field named in `def`, with or without its prefix; -1 when there is none.
int fieldIndex(const rv::storage::TableDef& def, std::string_view name);
// The prefix of "PRE:NAME" ("" without one).
std::string_view prefixOf(std::string_view name);

bool isTextField(const rv::storage::FieldDef& f);
// The values an integer field (BYTE, SHORT, USHORT, LONG, ULONG) holds; false for other fields.
bool integerLimits(const rv::storage::FieldDef& f, rv::Dec& low, rv::Dec& high);

rv::Dec fieldNumber(const rv::storage::Table& t, int field);
// UTF-8 without trailing blanks for text; a number without trailing decimal zeros otherwise.
std::string fieldText(const rv::storage::Table& t, int field);
// Text into a text field (cut to its size); into a number field the text read as a number (0 when
// it is none). A number into a text field declared by a picture (a line file's number field) is
// stored as the picture shows it, and fieldNumber reads it back through the picture (bytes.h).
void setFieldText(rv::storage::Table& t, int field, std::string_view utf8);
void setFieldNumber(rv::storage::Table& t, int field, const rv::Dec& value);
// The field as the picture shows it (a text field without a picture: its text).
std::string formatField(const rv::storage::Table& t, int field, std::string_view picture);
// Blanks (text) or zero (numbers) in every field of `key` after its first `keep` components.
void clearKeyFieldsAfter(rv::storage::Table& t, int key, int keep);

// The field's value as the view's conditions bind it: integers and scaled decimals as INTEGER,
// reals as REAL, text as UTF-8 without trailing blanks (how the storage layer keeps the columns).
rv::storage::SqlValue sqlValueOf(const rv::storage::Table& t, int field);

// A binding to the field in the table's buffer (the address is the field's byte in that buffer),
// and to one of its memos.
rv::ui::Binding fieldBinding(rv::storage::Table& t, int field);
rv::ui::Binding memoBinding(rv::storage::Table& t, int memo);

// A snapshot of a record buffer and its memos, to put back or compare byte for byte.
struct RecordImage {
    std::string bytes;
    std::vector<std::string> memos;
    static RecordImage of(const rv::storage::Table& t);
    void restore(rv::storage::Table& t) const;
    bool sameAs(const rv::storage::Table& t) const;
};

}  // namespace rvforms
