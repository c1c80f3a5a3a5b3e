#pragma once
// The rules on single fields that the file managers apply: the codes a field may hold (checked
// before a record is written) and the initial values of a new record.

#include <span>
#include <string_view>

namespace rv::storage {
struct TableDef;
}

namespace rvaccess {

struct ValidationRule {
    const char* table;   // the base table's label; its aliases obey the rule too
    const char* field;   // "OBJ:PERSON"
    const char* codes;   // each allowed value between ']' and '[': "]J[]K[]M["
    const char* prompt;  // names the field to the user (%Field of message 17)
    const char* list;    // names the codes (%Message of message 17)
};

struct InitialValue {
    const char* table;
    const char* field;
    const char* value;  // a text, or a number's digits for a numeric field
};

std::span<const ValidationRule> validationRules();
std::span<const InitialValue> initialValues();

// The rule of a field of the (base) definition, or nullptr.
const ValidationRule* ruleOf(const rv::storage::TableDef& base, int field);

// Whether the field's value, without trailing blanks, is one of the rule's codes exactly.
bool allowed(const ValidationRule& rule, const rv::storage::TableDef& def, const unsigned char* record);
// The first field (in the definition's order) of the record whose value its rule does not allow,
// -1 when every rule holds: the rules looked at once each, not once for every field.
int firstDisallowedField(const rv::storage::TableDef& base, const unsigned char* record);

// Sets the initial values of the base definition's new records into a record of its layout.
void prime(const rv::storage::TableDef& base, unsigned char* record);

}  // namespace rvaccess
