#pragma once
// What the generated dictionary headers stand on: the field types, the queues, and the storage
// layer's tables, plus the compact specs from which the definitions are built once per process.

#include <cstdint>
#include <memory>
#include <vector>
#include <span>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/queue.h"
#include "runtime/base/strings.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"

namespace rvdb {

struct FieldSpec {
    const char* name;
    rv::storage::FieldType type;
    uint32_t size;
    uint8_t digits, places;
    const char* picture;
};

struct KeySpec {
    const char* name;
    unsigned flags;     // rv::storage::key bits
    const char* parts;  // field names separated by blanks, '-' before a descending one
};

struct MemoSpec {
    const char* name;
    uint32_t maxSize;
};

struct TableSpec {
    const char* label;
    const char* prefix;
    const char* driver;
    const char* diskName;            // empty when a global names the file
    std::string (*nameGlobal)();     // the global's value, or nullptr
    const char* owner;               // "standard", "company", a connection global, or empty
    std::string (*ownerGlobal)();    // the connection global's value, or nullptr
    bool encrypted;
    uint32_t length;
    const char* aliasOf;             // the base label of an alias, else empty
    int firstField, fieldCount, firstKey, keyCount, firstMemo, memoCount;
};

struct Published {
    const char* name;
    std::string_view bytes;
};

// The generated tables of specs, in the dictionary's fixed order.
const std::span<const TableSpec> tableSpecs();
const std::span<const FieldSpec> fieldSpecs();
const std::span<const KeySpec> keySpecs();
const std::span<const MemoSpec> memoSpecs();
const std::span<const Published> typeDescriptors();

// A definition from its table row and the field, key and memo rows it indexes (this set's, or the
// old layouts').
rv::storage::TableDef buildDefinition(const TableSpec& spec, std::span<const FieldSpec> fields, std::span<const KeySpec> keys,
                                      std::span<const MemoSpec> memos);

// The definitions of one set, built from its rows and registered with the storage layer once.
class DefinitionSet {
public:
    DefinitionSet(std::span<const TableSpec> tables, std::span<const FieldSpec> fields, std::span<const KeySpec> keys,
                  std::span<const MemoSpec> memos);
    const rv::storage::TableDef& at(int index) const { return *defs_[index]; }
    const rv::storage::TableDef* find(std::string_view label) const;

private:
    std::vector<std::unique_ptr<rv::storage::TableDef>> defs_;
};

// The i-th definition, built and registered with the storage layer on first use.
const rv::storage::TableDef& definition(int index);
int definitionCount();
// The definition with that label ("KUNKART", "Kun_oppslag"), or nullptr.
const rv::storage::TableDef* findDefinition(std::string_view label);
// The type descriptor published under that name ("KUNKART$TYPE$KUN:RECORD", "TYPE$GLO:User"); empty
// when there is none.
std::string_view typeDescriptor(std::string_view publishedName);

// The owner passwords of the encrypted tables are settings: [Dictionary] StandardOwner and
// CompanyOwner of the given INI file, with the defaults every deliverable has always used.
std::string ownerPassword(std::string_view setting, std::string_view iniFile);

}  // namespace rvdb
