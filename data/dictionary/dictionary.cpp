#include <memory>
#include <mutex>
#include <vector>

#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"

namespace rvdb {
namespace {

using rv::storage::Driver;
using rv::storage::FieldDef;
using rv::storage::KeyDef;
using rv::storage::TableDef;

Driver driverOf(std::string_view name) {
    if (name == "ASCII") return Driver::Ascii;
    if (name == "DOS") return Driver::Dos;
    if (name == "MSSQL") return Driver::MsSql;
    if (name == "ODBC") return Driver::Odbc;
    return Driver::TopSpeed;
}

}  // namespace

TableDef buildDefinition(const TableSpec& t, std::span<const FieldSpec> fieldSpecs, std::span<const KeySpec> keySpecs,
                         std::span<const MemoSpec> memoSpecs) {
    TableDef def;
    def.label = t.label;
    def.prefix = t.prefix;
    def.driver = driverOf(t.driver);
    def.diskName = t.diskName;
    if (t.nameGlobal) def.diskNameGlobal = t.nameGlobal;
    def.owner = t.owner;
    if (t.ownerGlobal) def.ownerGlobal = t.ownerGlobal;
    def.encrypted = t.encrypted;
    def.aliasOf = t.aliasOf;
    for (int i = 0; i < t.fieldCount; ++i) {
        const FieldSpec& f = fieldSpecs[t.firstField + i];
        FieldDef fd;
        fd.name = f.name;
        fd.type = f.type;
        fd.offset = def.recordSize;
        fd.size = f.size;
        fd.digits = f.digits;
        fd.places = f.places;
        fd.picture = f.picture;
        def.recordSize += f.size;
        def.fields.push_back(std::move(fd));
    }
    for (int i = 0; i < t.keyCount; ++i) {
        const KeySpec& k = keySpecs[t.firstKey + i];
        KeyDef kd;
        kd.name = k.name;
        kd.flags = k.flags;
        std::string_view parts = k.parts;
        while (!parts.empty()) {
            size_t blank = parts.find(' ');
            std::string_view p = parts.substr(0, blank);
            parts = blank == std::string_view::npos ? std::string_view{} : parts.substr(blank + 1);
            bool descending = p[0] == '-';
            kd.parts.push_back({def.fieldIndex(descending ? p.substr(1) : p), descending});
        }
        def.keys.push_back(std::move(kd));
    }
    for (int i = 0; i < t.memoCount; ++i) {
        const MemoSpec& m = memoSpecs[t.firstMemo + i];
        def.memos.push_back({m.name, m.maxSize});
    }
    return def;
}

DefinitionSet::DefinitionSet(std::span<const TableSpec> tables, std::span<const FieldSpec> fields, std::span<const KeySpec> keys,
                             std::span<const MemoSpec> memos) {
    for (const TableSpec& t : tables) {
        defs_.push_back(std::make_unique<TableDef>(buildDefinition(t, fields, keys, memos)));
        rv::storage::registerTable(*defs_.back());
    }
}

const TableDef* DefinitionSet::find(std::string_view label) const {
    for (const auto& d : defs_)
        if (d->label == label) return d.get();
    return nullptr;
}

namespace {

const DefinitionSet& all() {
    static const DefinitionSet d(tableSpecs(), fieldSpecs(), keySpecs(), memoSpecs());
    return d;
}

}  // namespace

const TableDef& definition(int index) { return all().at(index); }
int definitionCount() { return static_cast<int>(tableSpecs().size()); }
const TableDef* findDefinition(std::string_view label) { return all().find(label); }

std::string_view typeDescriptor(std::string_view publishedName) {
    for (const Published& p : typeDescriptors())
        if (publishedName == p.name) return p.bytes;
    return {};
}

std::string ownerPassword(std::string_view setting, std::string_view iniFile) {
    if (setting == "standard") return rv::getIni("Dictionary", "StandardOwner", "vbxw", iniFile);
    if (setting == "company") return rv::getIni("Dictionary", "CompanyOwner", "vbxw30418", iniFile);
    return {};
}

}  // namespace rvdb
