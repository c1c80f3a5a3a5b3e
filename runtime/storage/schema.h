#pragma once
// Table definitions as data: what a table looks like on disk and in its record buffer.
//
// A definition is built once (by the dictionary or by a test with TableBuilder), registered, and
// then shared read-only by every thread; each thread works on its own Table made from it.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rv::storage {

enum class FieldType : uint8_t {
    Byte = 1,
    Short = 2,
    UShort = 3,
    Long = 6,
    ULong = 7,
    Real = 9,
    Decimal = 10,
    String = 18,
    CString = 19,
};

struct FieldDef {
    std::string name;  // without the prefix: "KUNDENUMMER"
    FieldType type = FieldType::Long;
    uint32_t offset = 0;  // in the record buffer
    uint32_t size = 0;    // bytes
    uint8_t digits = 0;   // DECIMAL(digits, places)
    uint8_t places = 0;
    std::string picture;  // display picture, where the layout gives one
};

struct KeyPart {
    int field = 0;  // index into TableDef::fields
    bool descending = false;
};

namespace key {
inline constexpr unsigned Primary = 1;
inline constexpr unsigned Dup = 2;     // several records may share a value
inline constexpr unsigned NoCase = 4;  // text compares without regard to case
}  // namespace key

struct KeyDef {
    std::string name;  // without the prefix: "KUNDENR_KEY"
    unsigned flags = 0;
    std::vector<KeyPart> parts;
    bool primary() const { return flags & key::Primary; }
    bool dup() const { return flags & key::Dup; }
    bool nocase() const { return flags & key::NoCase; }
    bool unique() const { return !dup(); }
};

struct MemoDef {
    std::string name;
    uint32_t maxSize = 0;
};

enum class Driver { TopSpeed, Ascii, Dos, MsSql, Odbc };

struct TableDef {
    std::string label;   // "KUNKART"
    std::string prefix;  // "KUN"
    Driver driver = Driver::TopSpeed;
    std::string diskName;                        // a constant disk name, or empty and:
    std::function<std::string()> diskNameGlobal;  // the global that names the file, read at every open
    std::string owner;
    // Outside tables (Odbc, MsSql): the global that holds the connection text, read at every open;
    // when empty, owner is the connection text itself (odbc.h).
    std::function<std::string()> ownerGlobal;
    bool encrypted = false;
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    std::vector<MemoDef> memos;
    uint32_t recordSize = 0;
    std::string aliasOf;  // label of the base definition, for an alias
    int id = -1;          // slot in the registry

    // The disk name now: the constant, or the global's current value.
    std::string currentDiskName() const;
    int fieldIndex(std::string_view name) const;  // -1 when unknown; "KUN:NAME" and "NAME" both work
    int keyIndex(std::string_view name) const;
    int memoIndex(std::string_view name) const;
    // Canonical text of the record layout and of the keys, stored with a table to tell a definition
    // that no longer matches the file.
    std::string layoutSignature() const;
    std::string keySignature() const;
};

// Builds a definition field by field; offsets follow from the order. Key parts name fields, with a
// leading '-' for a descending component: key("KeyDato", {"-DATO", "-TELLER"}, key::Dup).
class TableBuilder {
public:
    TableBuilder(std::string label, std::string prefix);
    TableBuilder& diskName(std::string name);
    TableBuilder& diskNameFrom(std::function<std::string()> global);
    TableBuilder& owner(std::string owner, bool encrypted = true);
    TableBuilder& ownerFrom(std::function<std::string()> global) {  // an outside table's connection text
        def_.ownerGlobal = std::move(global);
        return *this;
    }
    TableBuilder& driver(Driver d);
    TableBuilder& aliasOf(std::string baseLabel);
    TableBuilder& field(std::string name, FieldType type);  // the fixed-width types
    TableBuilder& decimal(std::string name, int digits, int places);
    TableBuilder& string(std::string name, int length, std::string picture = {});
    TableBuilder& cstring(std::string name, int length);
    TableBuilder& key(std::string name, std::initializer_list<std::string_view> parts, unsigned flags = 0);
    TableBuilder& memo(std::string name, int maxSize);
    TableDef build() const;  // a key naming an unknown field aborts: definitions are code

private:
    TableDef def_;
};

int fieldTypeSize(FieldType type);  // 0 for the sized types

// The registry gives each definition its slot, which the threads' tables are kept by, and keeps a
// copy of it for as long as the process lives: the threads' tables refer to that copy.
int registerTable(TableDef& def);
const TableDef* registeredTable(int id);
int registeredTableCount();

}  // namespace rv::storage
