/*
 * Builds table definitions and keeps the registered ones for the life of the process. TableBuilder
 * appends fields to one definition and lays each at the end of the record so far, so the order of
 * the calls fixes the offsets, and a key can name only fields added before it. A definition then
 * goes through registerTable, which stores a copy under a mutex and gives it the slot number that
 * registeredTable looks it up by. Errors in a definition end the process instead of being
 * returned.
 */
#include "runtime/storage/schema.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "runtime/base/collation.h"

namespace rv::storage {
namespace {

// Ignores case by upperAnsi, byte by byte. Trailing blanks count, since names of unequal length
// never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAnsi(static_cast<unsigned char>(a[i])) != upperAnsi(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// "KUN:KUNDENUMMER" -> "KUNDENUMMER"
std::string_view withoutPrefix(std::string_view name) {
    // Cuts at the first colon without comparing the prefix to the table's own, so "XYZ:NAME" finds
    // NAME as well.
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Serves fields, keys and memos alike. With duplicate names the first one added wins.
template <class Items>
int indexOf(const Items& items, std::string_view name) {
    name = withoutPrefix(name);
    for (size_t i = 0; i < items.size(); ++i)
        if (sameName(items[i].name, name)) return static_cast<int>(i);
    return -1;
}

[[noreturn]] void badDefinition(const std::string& table, const std::string& what) {
    std::fprintf(stderr, "table definition %s: %s\n", table.c_str(), what.c_str());
    std::abort();
}

struct Registry {
    std::mutex mutex;
    // Held by pointer so that a definition keeps its address when the vector grows; pointers
    // handed out by registeredTable rely on that, and on no entry being removed.
    std::vector<std::unique_ptr<TableDef>> defs;  // copies, so that callers may keep theirs anywhere
};

Registry& registry() {
    // Made on first use, so a definition registered during static initialisation finds it ready.
    static Registry r;
    return r;
}

}  // namespace

int fieldTypeSize(FieldType type) {
    switch (type) {
        case FieldType::Byte: return 1;
        case FieldType::Short:
        case FieldType::UShort: return 2;
        case FieldType::Long:
        case FieldType::ULong: return 4;
        case FieldType::Real: return 8;
        // Zero marks a type whose size comes from its declaration; field() aborts on it.
        default: return 0;
    }
}

std::string TableDef::currentDiskName() const { return diskNameGlobal ? diskNameGlobal() : diskName; }
int TableDef::fieldIndex(std::string_view name) const { return indexOf(fields, name); }
int TableDef::keyIndex(std::string_view name) const { return indexOf(keys, name); }
int TableDef::memoIndex(std::string_view name) const { return indexOf(memos, name); }

// Offsets are left out because they follow from order and sizes. A LONG named NR gives "NR 6 4;"
// and a DECIMAL(15,0) named OFFSET gives "OFFSET 10 8 15,0;". The numbers of FieldType are part of
// this text, so renumbering them changes every signature.
std::string TableDef::layoutSignature() const {
    std::string s;
    for (const auto& f : fields) {
        s += f.name + ' ' + std::to_string(static_cast<int>(f.type)) + ' ' + std::to_string(f.size);
        if (f.type == FieldType::Decimal) s += ' ' + std::to_string(f.digits) + ',' + std::to_string(f.places);
        s += ';';
    }
    for (const auto& m : memos) s += "memo " + m.name + ';';
    return s;
}

// Parts appear by field name, not index: key("KeyDato", {"-DATO", "-TELLER"}, key::Dup) gives
// "KeyDato 2 -DATO -TELLER;".
std::string TableDef::keySignature() const {
    std::string s;
    for (const auto& k : keys) {
        s += k.name + ' ' + std::to_string(k.flags);
        for (const auto& p : k.parts) s += std::string(p.descending ? " -" : " ") + fields[p.field].name;
        s += ';';
    }
    return s;
}

TableBuilder::TableBuilder(std::string label, std::string prefix) {
    def_.label = std::move(label);
    def_.prefix = std::move(prefix);
    def_.diskName = def_.label;
}

TableBuilder& TableBuilder::diskName(std::string name) {
    def_.diskName = std::move(name);
    // The constant and the global exclude each other, and the later call wins; a global left set
    // would take precedence in currentDiskName.
    def_.diskNameGlobal = nullptr;
    return *this;
}
TableBuilder& TableBuilder::diskNameFrom(std::function<std::string()> global) {
    def_.diskName.clear();
    def_.diskNameGlobal = std::move(global);
    return *this;
}
TableBuilder& TableBuilder::owner(std::string owner, bool encrypted) {
    def_.owner = std::move(owner);
    def_.encrypted = encrypted;
    return *this;
}
TableBuilder& TableBuilder::driver(Driver d) {
    def_.driver = d;
    return *this;
}
TableBuilder& TableBuilder::aliasOf(std::string baseLabel) {
    def_.aliasOf = std::move(baseLabel);
    return *this;
}

TableBuilder& TableBuilder::field(std::string name, FieldType type) {
    int size = fieldTypeSize(type);
    if (size == 0) badDefinition(def_.label, name + " needs a size");
    FieldDef f;
    f.name = std::move(name);
    f.type = type;
    // No alignment padding: a LONG after a single BYTE starts at offset 1.
    f.offset = def_.recordSize;
    f.size = static_cast<uint32_t>(size);
    def_.recordSize += f.size;
    def_.fields.push_back(std::move(f));
    return *this;
}

TableBuilder& TableBuilder::decimal(std::string name, int digits, int places) {
    if (digits < 1 || digits > 18 || places < 0 || places > digits) badDefinition(def_.label, name + ": bad DECIMAL");
    FieldDef f;
    f.name = std::move(name);
    f.type = FieldType::Decimal;
    f.offset = def_.recordSize;
    // Packed decimal, two digits a byte with a half byte for the sign: 15 digits take 8 bytes, and
    // 6 digits take 4.
    f.size = static_cast<uint32_t>(digits / 2 + 1);
    f.digits = static_cast<uint8_t>(digits);
    f.places = static_cast<uint8_t>(places);
    def_.recordSize += f.size;
    def_.fields.push_back(std::move(f));
    return *this;
}

TableBuilder& TableBuilder::string(std::string name, int length, std::string picture) {
    if (length < 1) badDefinition(def_.label, name + ": bad STRING length");
    FieldDef f;
    f.name = std::move(name);
    f.type = FieldType::String;
    f.offset = def_.recordSize;
    f.size = static_cast<uint32_t>(length);
    f.picture = std::move(picture);
    def_.recordSize += f.size;
    def_.fields.push_back(std::move(f));
    return *this;
}

TableBuilder& TableBuilder::cstring(std::string name, int length) {
    if (length < 1) badDefinition(def_.label, name + ": bad CSTRING length");
    FieldDef f;
    f.name = std::move(name);
    f.type = FieldType::CString;
    f.offset = def_.recordSize;
    f.size = static_cast<uint32_t>(length);
    def_.recordSize += f.size;
    def_.fields.push_back(std::move(f));
    return *this;
}

TableBuilder& TableBuilder::key(std::string name, std::initializer_list<std::string_view> parts, unsigned flags) {
    KeyDef k;
    k.name = std::move(name);
    k.flags = flags;
    for (std::string_view p : parts) {
        // A leading '-' or '+' is a direction and not part of the name; without either the part
        // ascends.
        bool descending = !p.empty() && p[0] == '-';
        if (descending || (!p.empty() && p[0] == '+')) p.remove_prefix(1);
        int field = def_.fieldIndex(p);
        if (field < 0) badDefinition(def_.label, k.name + " names an unknown field " + std::string(p));
        k.parts.push_back({field, descending});
    }
    if (k.parts.empty()) badDefinition(def_.label, k.name + " has no components");
    def_.keys.push_back(std::move(k));
    return *this;
}

TableBuilder& TableBuilder::memo(std::string name, int maxSize) {
    def_.memos.push_back({std::move(name), static_cast<uint32_t>(maxSize)});
    return *this;
}

TableDef TableBuilder::build() const { return def_; }

int registerTable(TableDef& def) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // A definition that already has its slot is not copied again, so changes made to it after the
    // first call don't reach the registry.
    if (def.id >= 0) return def.id;
    // Set before the copy is made, so that the registered copy carries its own slot too.
    def.id = static_cast<int>(r.defs.size());
    r.defs.push_back(std::make_unique<TableDef>(def));
    return def.id;
}

const TableDef* registeredTable(int id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The pointer stays valid after the lock is released; an id out of range, such as the -1 of an
    // unregistered definition, gives null.
    return id >= 0 && id < static_cast<int>(r.defs.size()) ? r.defs[id].get() : nullptr;
}

int registeredTableCount() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return static_cast<int>(r.defs.size());
}

}  // namespace rv::storage
