// Turns the dictionary source (data/dictionary/tables/*.rvd) into C++: a record struct per table
// definition with its keys and memos, the table objects and per-thread buffers, the shared globals,
// and the definitions and type descriptors that the storage layer and the published names use.
//
//   rvdb_gen <output folder> <source files...>
//
// The source reads like the definitions themselves:
//
//   table KUNKART KUN -- the customer card
//     file "KUNKART"                       or: file from GLO:HOD_Filename
//     driver TOPSPEED                      TOPSPEED, ASCII, DOS, MSSQL or ODBC
//     owner standard                       standard or company (the owner password settings), or from GLO:x
//     length 682                           checked against the fields
//     field KUNDENUMMER LONG -- Customer number
//     field BUNKE STRING(5) @N_5.0
//     key KUNDENR_KEY PRIMARY = KUNDENUMMER
//     key KeyDato DUP NOCASE = -DATO -TELLER       '-' marks a descending component
//     memo KUNKOMM 1000 -- Comment
//     alias Kun_oppslag KUN1
//   end
//   table KopiHode KHOD like HODEKART      the same fields, keys and memos as another definition
//     file "KOPIHODE"
//     rename key Key_FaktNr Keu_FaktNr
//   end
//
// and for the globals: thread <name> <type>; global <GRP:name> <type> | record <table>;
// group <GRP:name> ... end and queue <GRP:name> ... end with "part <name> <type>" lines.
// A line that does not fit stops the generator with "file:line: message".
//
//   rvdb_gen --old <output folder> <old layouts> <source files...>
//
// generates the second set, the old layouts of data folders of versions 2.4 and 2.5 (namespace
// rvdb25, prefix <P>25, disk name <F>.25), each written as its differences from a table above:
//
//   old DOKFIL 574                         the table and the old record's bytes (checked)
//     added ID                             a field only the current layout has
//     retype TELLER LONG                   the old field's type
//     removed MAL STRING(20) at 8 offset 383    a field only the old layout has (position and offset checked)
//     order DATO BESKRIVELSE ...           the old order of the fields, when it differs
//     nokey KeyTeller                      a key only the current layout has (keys over added fields go by themselves)
//     keyas KeyFil PRIMARY NOCASE          the old key's attributes [= its components]
//     keycut KeyDato TELLER                the old key lacks these last components
//     key KeyMal DUP NOCASE = MAL          a key only the old layout has
//     keyorder KeyDato KeyFristDato ...    the old order of the keys, when it differs
//   end
//   alias UTL_C of UTVLINJE                a second declaration of an old table, a buffer of its own

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Source {
    std::string file;
    int line = 0;
};

[[noreturn]] void fail(const Source& at, const std::string& message) {
    std::cerr << at.file << ':' << at.line << ": " << message << '\n';
    std::exit(1);
}

struct Type {
    std::string kind;  // BYTE SHORT USHORT LONG ULONG REAL DECIMAL STRING CSTRING
    int size = 0, digits = 0, places = 0;
};

struct Field {
    std::string name, picture, meaning;
    Type type;
    Source at;
};

struct KeyPart {
    std::string field;
    bool descending = false;
};

struct Key {
    std::string name;
    bool primary = false, dup = false, nocase = false;
    std::vector<KeyPart> parts;
};

struct Memo {
    std::string name, meaning;
    int size = 0;
};

struct Table {
    std::string label, prefix, meaning, group;
    std::string diskName, nameGlobal, owner, ownerGlobal, driver = "TOPSPEED", like, aliasOf, fileNote;
    int length = -1;
    std::vector<Field> fields;
    std::vector<Key> keys;
    std::vector<Memo> memos;
    std::vector<std::pair<std::string, std::string>> aliases;  // label, prefix
    Source at;
};

struct Global {
    std::string kind;  // thread, global, group, queue
    std::string group, name, meaning, recordOf;
    Type type;
    std::vector<Field> parts;
    Source at;
};

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Splits "text -- meaning".
std::pair<std::string, std::string> splitMeaning(const std::string& line) {
    size_t p = line.find(" -- ");
    if (p == std::string::npos) return {trim(line), ""};
    return {trim(line.substr(0, p)), trim(line.substr(p + 4))};
}

bool isName(const std::string& s) {
    if (s.empty() || !(isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

Type parseType(const std::string& w, const Source& at) {
    Type t;
    size_t paren = w.find('(');
    t.kind = w.substr(0, paren);
    static const std::map<std::string, int> fixed = {{"BYTE", 1}, {"SHORT", 2}, {"USHORT", 2}, {"LONG", 4}, {"ULONG", 4}, {"REAL", 8}};
    if (auto it = fixed.find(t.kind); it != fixed.end()) {
        if (paren != std::string::npos) fail(at, "type " + t.kind + " takes no size");
        t.size = it->second;
        return t;
    }
    if (paren == std::string::npos || w.back() != ')') fail(at, "unknown type \"" + w + "\"");
    std::string args = w.substr(paren + 1, w.size() - paren - 2);
    try {
        if (t.kind == "DECIMAL") {
            size_t comma = args.find(',');
            if (comma == std::string::npos) fail(at, "DECIMAL needs digits and places: " + w);
            t.digits = std::stoi(args.substr(0, comma));
            t.places = std::stoi(args.substr(comma + 1));
            if (t.digits < 1 || t.digits > 18 || t.places < 0 || t.places > t.digits) fail(at, "bad DECIMAL " + w);
            t.size = t.digits / 2 + 1;
        } else if (t.kind == "STRING" || t.kind == "CSTRING") {
            t.size = std::stoi(args);
            if (t.size < 1 || t.size > 65535) fail(at, "bad length in " + w);
        } else {
            fail(at, "unknown type \"" + w + "\"");
        }
    } catch (const std::logic_error&) {
        fail(at, "bad number in " + w);
    }
    return t;
}

std::string cppType(const Type& t) {
    if (t.kind == "BYTE") return "rv::Byte";
    if (t.kind == "SHORT") return "rv::Short";
    if (t.kind == "USHORT") return "rv::UShort";
    if (t.kind == "LONG") return "rv::Long";
    if (t.kind == "ULONG") return "rv::ULong";
    if (t.kind == "REAL") return "rv::Real";
    if (t.kind == "DECIMAL") return "rv::Decimal<" + std::to_string(t.digits) + ", " + std::to_string(t.places) + ">";
    if (t.kind == "STRING") return "rv::String<" + std::to_string(t.size) + ">";
    return "rv::CString<" + std::to_string(t.size) + ">";
}

int typeCode(const Type& t) {
    static const std::map<std::string, int> codes = {{"BYTE", 1},  {"SHORT", 2}, {"USHORT", 3},   {"LONG", 6},    {"ULONG", 7},
                                                     {"REAL", 9},  {"DECIMAL", 10}, {"STRING", 18}, {"CSTRING", 19}};
    return codes.at(t.kind);
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A record field's type: a STRING declared by a picture stores numbers as the picture shows them.
std::string fieldType(const Field& f) {
    if (f.type.kind == "STRING" && !f.picture.empty())
        return "rv::PictureString<" + std::to_string(f.type.size) + ", " + quote(f.picture) + ">";
    return cppType(f.type);
}

std::string comment(const std::string& meaning) { return meaning.empty() ? "" : "  // " + meaning; }

// A key line's flags and components from word `from` on: "<flags> = <fields>", '-' before a
// descending component.
Key parseKeyLine(const std::vector<std::string>& w, size_t from, const Source& at, bool needParts) {
    Key k;
    k.name = w[1];
    size_t eq = std::find(w.begin(), w.end(), "=") - w.begin();
    for (size_t i = from; i < std::min(eq, w.size()); ++i) {
        if (w[i] == "PRIMARY") k.primary = true;
        else if (w[i] == "DUP") k.dup = true;
        else if (w[i] == "NOCASE") k.nocase = true;
        else if (w[i] != "UNIQUE") fail(at, "unknown key flag " + w[i]);
    }
    if (k.primary && k.dup) fail(at, "a primary key cannot allow duplicates");
    for (size_t i = eq + 1; i < w.size(); ++i) {
        KeyPart part;
        part.descending = w[i][0] == '-';
        part.field = part.descending ? w[i].substr(1) : w[i];
        k.parts.push_back(part);
    }
    if (needParts && k.parts.empty()) fail(at, "expected \"key <name> <flags> = <fields>\"");
    return k;
}

struct Dictionary {
    std::vector<Table> tables;
    std::vector<Global> globals;
    std::vector<std::string> groups;  // one per source file, in order

    const Table* find(const std::string& label) const {
        for (const auto& t : tables)
            if (t.label == label) return &t;
        return nullptr;
    }
};

void parseFile(const std::string& path, Dictionary& d) {
    std::ifstream in(path);
    Source at{path, 0};
    if (!in) fail(at, "cannot read the file");
    std::string group = path.substr(path.find_last_of('/') + 1);
    group = group.substr(0, group.find('.'));
    d.groups.push_back(group);
    Table* table = nullptr;
    Global* block = nullptr;
    for (std::string raw; std::getline(in, raw);) {
        ++at.line;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto [text, meaning] = splitMeaning(line);
        auto w = words(text);
        const std::string& op = w[0];
        if (op == "end") {
            if (!table && !block) fail(at, "\"end\" without a table, group or queue");
            if (w.size() != 1) fail(at, "\"end\" takes nothing after it");
            table = nullptr;
            block = nullptr;
            continue;
        }
        if (block) {
            if (op != "part" || w.size() != 3 || !isName(w[1])) fail(at, "expected \"part <name> <type>\" or \"end\"");
            block->parts.push_back({w[1], "", meaning, parseType(w[2], at), at});
            continue;
        }
        if (!table) {
            if (op == "table") {
                if (w.size() != 3 && !(w.size() == 5 && w[3] == "like")) fail(at, "expected \"table <label> <prefix> [like <label>]\"");
                if (!isName(w[1]) || !isName(w[2])) fail(at, "a label and a prefix are names");
                if (d.find(w[1])) fail(at, "table " + w[1] + " is defined twice");
                Table t;
                t.label = w[1];
                t.prefix = w[2];
                t.meaning = meaning;
                t.group = group;
                t.at = at;
                if (w.size() == 5) {
                    const Table* base = d.find(w[4]);
                    if (!base) fail(at, "like: no table " + w[4] + " defined before");
                    t.like = w[4];
                    t.fields = base->fields;
                    t.keys = base->keys;
                    t.memos = base->memos;
                    t.driver = base->driver;
                    t.length = base->length;
                    t.diskName = base->diskName;
                    t.nameGlobal = base->nameGlobal;
                    t.owner = base->owner;
                    t.ownerGlobal = base->ownerGlobal;
                }
                d.tables.push_back(std::move(t));
                table = &d.tables.back();
            } else if (op == "thread" || op == "global") {
                if (w.size() < 3) fail(at, "expected \"" + op + " <name> <type>\"");
                Global g;
                g.kind = op;
                g.meaning = meaning;
                g.at = at;
                std::string full = w[1];
                size_t colon = full.find(':');
                if (op == "global") {
                    if (colon == std::string::npos) fail(at, "a global is named <group>:<name>");
                    g.group = full.substr(0, colon);
                    g.name = full.substr(colon + 1);
                } else {
                    g.name = full;
                }
                if (!isName(g.name) || (op == "global" && !isName(g.group))) fail(at, "bad global name " + full);
                if (w[2] == "record") {
                    if (w.size() != 4 || !d.find(w[3])) fail(at, "expected \"record <table defined before>\"");
                    g.recordOf = w[3];
                } else {
                    if (w.size() != 3) fail(at, "expected \"" + op + " <name> <type>\"");
                    g.type = parseType(w[2], at);
                }
                d.globals.push_back(std::move(g));
            } else if (op == "group" || op == "queue") {
                if (w.size() != 2 || w[1].find(':') == std::string::npos) fail(at, "expected \"" + op + " <group>:<name>\"");
                Global g;
                g.kind = op;
                g.group = w[1].substr(0, w[1].find(':'));
                g.name = w[1].substr(w[1].find(':') + 1);
                g.meaning = meaning;
                g.at = at;
                d.globals.push_back(std::move(g));
                block = &d.globals.back();
            } else {
                fail(at, "expected \"table\", \"global\", \"thread\", \"group\" or \"queue\", not \"" + op + "\"");
            }
            continue;
        }
        Table& t = *table;
        if (op == "file") {
            if (w.size() == 3 && w[1] == "from") {
                t.nameGlobal = w[2];
                t.diskName.clear();
            } else {
                size_t q1 = text.find('"'), q2 = text.rfind('"');
                if (q1 == std::string::npos || q2 == q1) fail(at, "expected file \"<name>\" or file from <global>");
                t.diskName = text.substr(q1 + 1, q2 - q1 - 1);
                t.nameGlobal.clear();
            }
            t.fileNote = meaning;
        } else if (op == "driver") {
            static const std::set<std::string> drivers = {"TOPSPEED", "ASCII", "DOS", "MSSQL", "ODBC"};
            if (w.size() != 2 || !drivers.count(w[1])) fail(at, "driver is TOPSPEED, ASCII, DOS, MSSQL or ODBC");
            t.driver = w[1];
        } else if (op == "owner") {
            if (w.size() == 3 && w[1] == "from") t.ownerGlobal = w[2], t.owner.clear();
            else if (w.size() == 2 && (w[1] == "standard" || w[1] == "company")) t.owner = w[1], t.ownerGlobal.clear();
            else fail(at, "owner is standard, company or from <global>");
        } else if (op == "length") {
            if (w.size() != 2) fail(at, "expected \"length <bytes>\"");
            t.length = std::atoi(w[1].c_str());
        } else if (op == "field") {
            if (w.size() < 3 || w.size() > 4 || !isName(w[1])) fail(at, "expected \"field <name> <type> [@picture]\"");
            Field f{w[1], w.size() == 4 ? w[3] : "", meaning, parseType(w[2], at), at};
            if (!f.picture.empty() && f.picture[0] != '@') fail(at, "a picture begins with @");
            t.fields.push_back(std::move(f));
        } else if (op == "key") {
            size_t eq = std::find(w.begin(), w.end(), "=") - w.begin();
            if (w.size() < 4 || eq == w.size() || eq < 2 || eq + 1 == w.size() || !isName(w[1]))
                fail(at, "expected \"key <name> <flags> = <fields>\"");
            t.keys.push_back(parseKeyLine(w, 2, at, true));
        } else if (op == "memo") {
            if (w.size() != 3 || !isName(w[1])) fail(at, "expected \"memo <name> <size>\"");
            t.memos.push_back({w[1], meaning, std::atoi(w[2].c_str())});
        } else if (op == "alias") {
            if (w.size() != 3 || !isName(w[1]) || !isName(w[2])) fail(at, "expected \"alias <label> <prefix>\"");
            t.aliases.push_back({w[1], w[2]});
        } else if (op == "rename") {
            if (w.size() != 4 || w[1] != "key") fail(at, "expected \"rename key <old> <new>\"");
            bool found = false;
            for (auto& k : t.keys)
                if (k.name == w[2]) k.name = w[3], found = true;
            if (!found) fail(at, "rename: no key " + w[2]);
        } else {
            fail(at, "unknown line \"" + op + "\" in table " + t.label);
        }
    }
    if (table || block) fail(at, "the file ends before \"end\"");
}

void check(Dictionary& d) {
    std::set<std::string> labels, prefixes;
    for (auto& t : d.tables) {
        if (t.diskName.empty() && t.nameGlobal.empty()) fail(t.at, t.label + " has no file");
        int length = 0;
        std::set<std::string> names;
        for (const auto& f : t.fields) {
            length += f.type.size;
            if (!names.insert(f.name).second) fail(f.at, "field " + f.name + " is defined twice");
        }
        if (t.length >= 0 && t.length != length)
            fail(t.at, t.label + ": the fields add up to " + std::to_string(length) + " bytes, not " + std::to_string(t.length));
        t.length = length;
        for (const auto& k : t.keys) {
            if (!names.insert(k.name).second) fail(t.at, t.label + ": key " + k.name + " repeats a name");
            for (const auto& p : k.parts) {
                bool known = false;
                for (const auto& f : t.fields) known = known || f.name == p.field;
                if (!known) fail(t.at, t.label + ": key " + k.name + " names no field " + p.field);
            }
        }
        for (const auto& m : t.memos)
            if (!names.insert(m.name).second) fail(t.at, t.label + ": memo " + m.name + " repeats a name");
        for (const auto& [label, prefix] : t.aliases) {
            if (!labels.insert(label).second) fail(t.at, "label " + label + " is used twice");
            if (!prefixes.insert(prefix).second) fail(t.at, "prefix " + prefix + " is used twice");
        }
        if (!labels.insert(t.label).second) fail(t.at, "label " + t.label + " is used twice");
        if (!prefixes.insert(t.prefix).second) fail(t.at, "prefix " + t.prefix + " is used twice");
    }
    for (const auto& g : d.globals) {
        if (g.recordOf.empty() && (g.kind == "global" || g.kind == "thread") && g.type.kind.empty()) fail(g.at, "global without type");
    }
}

// The definitions in registration order: each base followed by its aliases.
struct Definition {
    const Table* table;
    std::string label, prefix;
    bool alias;
};

std::vector<Definition> definitions(const Dictionary& d) {
    std::vector<Definition> out;
    for (const auto& t : d.tables) {
        out.push_back({&t, t.label, t.prefix, false});
        for (const auto& [label, prefix] : t.aliases) out.push_back({&t, label, prefix, true});
    }
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

// The type descriptor: marker 0x0016, size, count, length, then per field type, flags, size, picture, name.
std::string descriptor(const std::vector<Field>& fields, const std::string& prefix) {
    std::string body;
    int size = 0;
    for (const auto& f : fields) {
        body += static_cast<char>(typeCode(f.type));
        body += static_cast<char>(f.picture.empty() ? 0x02 : 0x06);
        if (f.type.kind == "DECIMAL") {
            body += static_cast<char>(f.type.size);
            body += static_cast<char>(f.type.places);
        } else if (f.type.kind == "STRING" || f.type.kind == "CSTRING") {
            int n = f.type.size;
            if (n < 0x20) {
                body += static_cast<char>(n);
            } else if (n < 0x2000) {
                body += static_cast<char>(0x20 + (n >> 8));
                body += static_cast<char>(n & 0xFF);
            } else {
                body += static_cast<char>(0x40 + (n >> 16));
                body += static_cast<char>((n >> 8) & 0xFF);
                body += static_cast<char>(n & 0xFF);
            }
        }
        if (!f.picture.empty()) {
            body += f.picture.substr(1);
            body += '\0';
        }
        body += upper(prefix.empty() ? f.name : prefix + ":" + f.name);
        body += '\0';
        size += f.type.size;
    }
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string head = std::string("\x16\x00", 2) + le32(size) + le32(static_cast<uint32_t>(fields.size())) +
                       le32(static_cast<uint32_t>(14 + body.size()));
    return head + body;
}

std::string fieldsStructName(const Table& t) { return t.label + "_Fields"; }
std::string recordStructName(const std::string& label) { return label + "_Record"; }

void writeFile(const std::string& path, const std::string& text) {
    // Leave an unchanged file alone, so that its dependents are not rebuilt.
    std::ifstream old(path, std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return;
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << path << ": cannot write\n";
        std::exit(1);
    }
}

std::string globalExpression(const std::string& qualified) {
    size_t colon = qualified.find(':');
    return "rvdb::" + qualified.substr(0, colon) + "." + qualified.substr(colon + 1);
}

// A table's record struct, its keys' numbers, and per definition (the table and its aliases) the
// record type, table name and thread buffer.
void emitTableStructs(std::ostream& h, const Table& t) {
    h << "// " << t.label << " (" << t.prefix << ")" << (t.meaning.empty() ? "" : ": " + t.meaning) << "\n";
    h << "struct " << fieldsStructName(t) << " {\n";
    for (const auto& f : t.fields) h << "    " << fieldType(f) << ' ' << f.name << ';' << comment(f.meaning) << '\n';
    for (size_t k = 0; k < t.keys.size(); ++k) h << "    static constexpr int " << t.keys[k].name << " = " << k << ";\n";
    h << "};\nstatic_assert(sizeof(" << fieldsStructName(t) << ") == " << t.length << ");\n";
    std::vector<std::pair<std::string, std::string>> all = {{t.label, t.prefix}};
    for (const auto& a : t.aliases) all.push_back(a);
    for (const auto& [label, prefix] : all) {
        h << "namespace detail { const rv::storage::TableDef& def_" << label << "(); }\n";
        h << "struct " << recordStructName(label) << " : " << fieldsStructName(t) << " {\n"
          << "    " << recordStructName(label) << "() = default;\n"
          << "    " << recordStructName(label) << "(const " << fieldsStructName(t) << "& r) : " << fieldsStructName(t) << "(r) {}\n"
          << "    " << recordStructName(label) << "& operator=(const " << fieldsStructName(t) << "& r) {\n"
          << "        " << fieldsStructName(t) << "::operator=(r);\n        return *this;\n    }\n";
        for (size_t m = 0; m < t.memos.size(); ++m)
            h << "    static constexpr rv::storage::MemoRef " << t.memos[m].name << "{&detail::def_" << label << ", " << m << "};"
              << comment(t.memos[m].meaning) << '\n';
        h << "};\n";
        h << "inline constexpr rv::storage::TableRef " << label << "{&detail::def_" << label << "};\n";
        // The buffer stays an inline thread_local reference (first use on a thread makes it), but
        // its initialiser is one call of a function compiled once, in rvdb_tables.cpp: every source
        // that includes the headers compiles the initialisation of all of them.
        h << "namespace detail { " << recordStructName(label) << "& buffer_" << label << "(); }\n";
        h << "inline thread_local " << recordStructName(label) << "& " << prefix << " = detail::buffer_" << label << "();\n";
    }
    h << '\n';
}

void emitGroupHeader(const Dictionary& d, const std::string& group, const std::string& outDir) {
    std::ostringstream h;
    h << "// Generated from data/dictionary/tables/" << group << ".rvd: do not edit.\n#pragma once\n\n"
      << "#include \"data/dictionary/support.h\"\n\nnamespace rvdb {\n\n";
    for (const auto& t : d.tables)
        if (t.group == group) emitTableStructs(h, t);
    h << "}  // namespace rvdb\n";
    writeFile(outDir + "/rvdb/" + group + ".h", h.str());
}

void emitGlobals(const Dictionary& d, const std::string& outDir) {
    std::ostringstream h;
    h << "// Generated from data/dictionary/tables/globals.rvd: do not edit.\n#pragma once\n\n"
      << "#include \"data/dictionary/support.h\"\n";
    std::set<std::string> needed;
    for (const auto& g : d.globals)
        if (!g.recordOf.empty()) needed.insert(d.find(g.recordOf)->group);
    for (const auto& n : needed) h << "#include \"rvdb/" << n << ".h\"\n";
    h << "\nnamespace rvdb {\n\n";
    // Part structs of groups and queues.
    for (const auto& g : d.globals) {
        if (g.kind != "group" && g.kind != "queue") continue;
        h << "struct " << g.group << '_' << g.name << (g.kind == "queue" ? "_Entry" : "") << " {" << comment(g.meaning) << '\n';
        for (const auto& p : g.parts) h << "    " << cppType(p.type) << ' ' << p.name << ';' << comment(p.meaning) << '\n';
        h << "};\n";
    }
    // One struct per global group name (GLO, GLAN, GLOP), one object each.
    std::vector<std::string> groups;
    for (const auto& g : d.globals)
        if (g.kind != "thread" && std::find(groups.begin(), groups.end(), g.group) == groups.end()) groups.push_back(g.group);
    for (const auto& grp : groups) {
        h << "\nstruct " << grp << "_Globals {\n";
        for (const auto& g : d.globals) {
            if (g.kind == "thread" || g.group != grp) continue;
            std::string type;
            if (!g.recordOf.empty()) type = fieldsStructName(*d.find(g.recordOf));
            else if (g.kind == "group") type = g.group + "_" + g.name;
            else if (g.kind == "queue") type = "rv::Queue<" + g.group + "_" + g.name + "_Entry>";
            else type = cppType(g.type);
            h << "    " << type << ' ' << g.name << ';' << comment(g.meaning) << '\n';
        }
        h << "};\ninline " << grp << "_Globals " << grp << ";  // shared by every thread of the process\n";
    }
    h << '\n';
    for (const auto& g : d.globals)
        if (g.kind == "thread") h << "inline thread_local " << cppType(g.type) << ' ' << g.name << ';' << comment(g.meaning) << '\n';
    h << "\n}  // namespace rvdb\n";
    writeFile(outDir + "/rvdb/globals.h", h.str());
}

// The field, key, memo and table rows of the definitions (kFields, kKeys, kMemos, kTables).
void emitSpecs(std::ostream& c, const std::vector<Table>& tables, const std::vector<Definition>& defs) {
    // Field, key and memo tables, one entry per line.
    c << "const FieldSpec kFields[] = {\n";
    std::map<const Table*, int> firstField, firstKey, firstMemo;
    int nf = 0, nk = 0, nm = 0;
    for (const auto& t : tables) {
        firstField[&t] = nf;
        for (const auto& f : t.fields) {
            c << "    {" << quote(f.name) << ", FieldType(" << typeCode(f.type) << "), " << f.type.size << ", " << f.type.digits << ", "
              << f.type.places << ", " << quote(f.picture) << "},\n";
            ++nf;
        }
    }
    c << "};\n\nconst KeySpec kKeys[] = {\n";
    for (const auto& t : tables) {
        firstKey[&t] = nk;
        for (const auto& k : t.keys) {
            std::string parts;
            for (const auto& p : k.parts) parts += (parts.empty() ? "" : " ") + std::string(p.descending ? "-" : "") + p.field;
            unsigned flags = (k.primary ? 1 : 0) | (k.dup ? 2 : 0) | (k.nocase ? 4 : 0);
            c << "    {" << quote(k.name) << ", " << flags << ", " << quote(parts) << "},\n";
            ++nk;
        }
    }
    c << "    {nullptr, 0, nullptr},\n};\n\nconst MemoSpec kMemos[] = {\n";
    for (const auto& t : tables) {
        firstMemo[&t] = nm;
        for (const auto& m : t.memos) {
            c << "    {" << quote(m.name) << ", " << m.size << "},\n";
            ++nm;
        }
    }
    c << "    {nullptr, 0},\n};\n\n";
    // Name globals as functions.
    std::set<std::string> nameGlobals;  // the globals that name files or hold connection texts
    for (const auto& t : tables) {
        if (!t.nameGlobal.empty()) nameGlobals.insert(t.nameGlobal);
        if (!t.ownerGlobal.empty()) nameGlobals.insert(t.ownerGlobal);
    }
    for (const auto& g : nameGlobals) {
        std::string fn = g;
        for (char& ch : fn)
            if (ch == ':') ch = '_';
        c << "std::string name_" << fn << "() { return " << globalExpression(g) << ".clip(); }\n";
    }
    c << "\nconst TableSpec kTables[] = {\n";
    for (const auto& def : defs) {
        const Table& t = *def.table;
        std::string fn = "nullptr";
        if (!t.nameGlobal.empty()) {
            fn = "&name_" + t.nameGlobal;
            for (char& ch : fn)
                if (ch == ':') ch = '_';
        }
        std::string owner = t.owner.empty() ? t.ownerGlobal : t.owner;
        std::string ownerFn = "nullptr";
        if (!t.ownerGlobal.empty()) {
            ownerFn = "&name_" + t.ownerGlobal;
            for (char& ch : ownerFn)
                if (ch == ':') ch = '_';
        }
        c << "    {" << quote(def.label) << ", " << quote(def.prefix) << ", " << quote(t.driver) << ", " << quote(t.diskName) << ", " << fn
          << ", " << quote(owner) << ", " << ownerFn << ", " << (t.owner.empty() ? "false" : "true") << ", " << t.length << ", "
          << quote(def.alias ? t.label : "") << ", " << firstField[&t] << ", " << t.fields.size() << ", " << firstKey[&t] << ", "
          << t.keys.size() << ", " << firstMemo[&t] << ", " << t.memos.size() << "},\n";
    }
    c << "};\n\n";
}

// Per definition: its definition function and the calling thread's record buffer.
void emitDefinitionFunctions(std::ostream& c, const std::vector<Definition>& defs) {
    c << "namespace detail {\n";
    for (size_t i = 0; i < defs.size(); ++i)
        c << "const rv::storage::TableDef& def_" << defs[i].label << "() { return definition(" << i << "); }\n";
    c << "\n// The calling thread's record buffer of each definition (the headers' thread_local references).\n";
    for (const auto& def : defs)
        c << recordStructName(def.label) << "& buffer_" << def.label << "() { return rv::storage::threadRecord<"
          << recordStructName(def.label) << ">(def_" << def.label << "()); }\n";
    c << "}  // namespace detail\n";
}

void emitSource(const Dictionary& d, const std::string& outDir) {
    std::ostringstream c;
    c << "// Generated from data/dictionary/tables/*.rvd: do not edit.\n#include \"rvdb/dictionary.h\"\n\n"
      << "#include <string>\n#include <string_view>\n\nnamespace rvdb {\nnamespace {\n\n"
      << "using rv::storage::FieldType;\n\n";
    const auto defs = definitions(d);
    emitSpecs(c, d.tables, defs);
    // Type descriptors by published name.
    c << "const Published kDescriptors[] = {\n";
    for (const auto& def : defs) {
        std::string desc = descriptor(def.table->fields, def.prefix);
        c << "    {" << quote(def.label + "$TYPE$" + upper(def.prefix) + ":RECORD") << ", {" << quote(desc) << ", " << desc.size() << "}},\n";
    }
    for (const auto& g : d.globals) {
        if (g.kind != "group" && g.kind != "queue") continue;
        std::string desc = descriptor(g.parts, "");
        c << "    {" << quote("TYPE$" + g.group + ":" + g.name) << ", {" << quote(desc) << ", " << desc.size() << "}},\n";
    }
    c << "};\n\n}  // namespace\n\n";
    c << "const std::span<const TableSpec> tableSpecs() { return kTables; }\n";
    c << "const std::span<const FieldSpec> fieldSpecs() { return kFields; }\n";
    c << "const std::span<const KeySpec> keySpecs() { return {kKeys, std::size(kKeys) - 1}; }\n";
    c << "const std::span<const MemoSpec> memoSpecs() { return {kMemos, std::size(kMemos) - 1}; }\n";
    c << "const std::span<const Published> typeDescriptors() { return kDescriptors; }\n\n";
    emitDefinitionFunctions(c, defs);
    c << "}  // namespace rvdb\n";
    writeFile(outDir + "/rvdb_tables.cpp", c.str());

    std::ostringstream all;
    all << "// Generated from data/dictionary/tables/*.rvd: do not edit.\n#pragma once\n\n";
    for (const auto& g : d.groups) all << "#include \"rvdb/" << g << ".h\"\n";
    writeFile(outDir + "/rvdb/dictionary.h", all.str());
}

// ---- the old layouts (--old)

const Field* findField(const std::vector<Field>& fields, const std::string& name) {
    for (const auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}


// Derives the old tables from the current ones by the differences the old source gives; the
// pairs of fields with one name, old and current, go with them.
struct OldPair {
    std::string current;  // the current table's label
    std::vector<std::pair<int, int>> matched;  // old field index, current field index
};

void parseOld(const std::string& path, const Dictionary& current, Dictionary& old, std::vector<OldPair>& pairs) {
    std::ifstream in(path);
    Source at{path, 0};
    if (!in) fail(at, "cannot read the file");
    old.groups.push_back("version25");
    Table* t = nullptr;
    const Table* base = nullptr;
    int bytes = 0;
    std::vector<std::string> added, order, keyOrder;
    std::vector<std::pair<Field, std::pair<int, int>>> removed;  // field, position and offset
    std::set<std::string> noKeys;
    auto finish = [&]() {
        // The fields: the current ones without those added since, old types, and the old ones.
        std::vector<Field> fields;
        for (const auto& f : t->fields)
            if (std::find(added.begin(), added.end(), f.name) == added.end()) fields.push_back(f);
        for (const auto& a : added)
            if (!findField(t->fields, a)) fail(t->at, t->label + ": added: no field " + a);
        if (!order.empty()) {
            std::vector<Field> ordered;
            for (const auto& name : order) {
                const Field* f = findField(fields, name);
                for (const auto& [r, pos] : removed)
                    if (r.name == name) f = &r;
                if (!f) fail(t->at, t->label + ": order names no field " + name);
                ordered.push_back(*f);
            }
            if (ordered.size() != fields.size() + removed.size()) fail(t->at, t->label + ": order does not name every field");
            fields = ordered;
        } else {
            for (const auto& [r, pos] : removed) {
                if (pos.first < 1 || pos.first > static_cast<int>(fields.size()) + 1) fail(r.at, "removed: bad position");
                fields.insert(fields.begin() + (pos.first - 1), r);
            }
        }
        for (const auto& [r, pos] : removed) {
            int offset = 0, index = 0;
            for (const auto& f : fields) {
                if (f.name == r.name) break;
                offset += f.type.size;
                ++index;
            }
            if (index + 1 != pos.first || offset != pos.second)
                fail(r.at, t->label + ": " + r.name + " is field " + std::to_string(index + 1) + " at offset " + std::to_string(offset));
        }
        t->fields = fields;
        int length = 0;
        for (const auto& f : fields) length += f.type.size;
        if (length != bytes) fail(t->at, t->label + ": the old fields add up to " + std::to_string(length) + " bytes, not " + std::to_string(bytes));
        t->length = bytes;
        // The keys: without those over fields the old layout lacks and those named, then ordered.
        std::vector<Key> keys;
        for (const auto& k : t->keys) {
            bool over = std::all_of(k.parts.begin(), k.parts.end(), [&](const KeyPart& p) { return findField(fields, p.field); });
            if (over && !noKeys.count(k.name)) keys.push_back(k);
        }
        for (const auto& n : noKeys)
            if (std::none_of(t->keys.begin(), t->keys.end(), [&](const Key& k) { return k.name == n; }))
                fail(t->at, t->label + ": nokey: no key " + n);
        if (!keyOrder.empty()) {
            std::vector<Key> ordered;
            for (const auto& name : keyOrder) {
                auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == name; });
                if (it == keys.end()) fail(t->at, t->label + ": keyorder names no key " + name);
                ordered.push_back(*it);
            }
            if (ordered.size() != keys.size()) fail(t->at, t->label + ": keyorder does not name every key");
            keys = ordered;
        }
        t->keys = keys;
        OldPair pair{base->label, {}};
        for (size_t i = 0; i < base->fields.size(); ++i)
            for (size_t j = 0; j < fields.size(); ++j)
                if (fields[j].name == base->fields[i].name) pair.matched.push_back({static_cast<int>(j), static_cast<int>(i)});
        pairs.push_back(std::move(pair));
        t = nullptr;
    };
    for (std::string raw; std::getline(in, raw);) {
        ++at.line;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto [text, meaning] = splitMeaning(line);
        auto w = words(text);
        const std::string& op = w[0];
        if (!t) {
            if (op == "old") {
                if (w.size() != 3) fail(at, "expected \"old <table> <old record bytes>\"");
                base = current.find(w[1]);
                if (!base || !base->aliasOf.empty()) fail(at, "no table " + w[1]);
                if (base->diskName.empty()) fail(at, w[1] + " has no fixed file name");
                old.tables.push_back(*base);
                t = &old.tables.back();
                t->label = base->label + "25";
                t->prefix = base->prefix + "25";
                t->diskName = base->diskName + ".25";
                t->group = "version25";
                t->aliases.clear();
                t->at = at;
                bytes = std::atoi(w[2].c_str());
                added.clear(), order.clear(), keyOrder.clear(), removed.clear(), noKeys.clear();
            } else if (op == "alias") {
                if (w.size() != 5 || w[3] != "of") fail(at, "expected \"alias <label> <prefix> of <table>\"");
                bool found = false;
                for (auto& o : old.tables)
                    if (o.label == w[4] + "25") o.aliases.push_back({w[1], w[2]}), found = true;
                if (!found) fail(at, "alias: no old table of " + w[4]);
            } else {
                fail(at, "expected \"old\" or \"alias\"");
            }
            continue;
        }
        if (op == "end") {
            finish();
        } else if (op == "added") {
            for (size_t i = 1; i < w.size(); ++i) added.push_back(w[i]);
        } else if (op == "retype") {
            if (w.size() != 3) fail(at, "expected \"retype <field> <old type>\"");
            bool found = false;
            for (auto& f : t->fields)
                if (f.name == w[1]) f.type = parseType(w[2], at), f.picture.clear(), found = true;
            if (!found) fail(at, "retype: no field " + w[1]);
        } else if (op == "removed") {
            if (w.size() != 7 || w[3] != "at" || w[5] != "offset") fail(at, "expected \"removed <field> <type> at <n> offset <bytes>\"");
            Field f{w[1], "", meaning, parseType(w[2], at), at};
            removed.push_back({f, {std::atoi(w[4].c_str()), std::atoi(w[6].c_str())}});
        } else if (op == "order") {
            order.assign(w.begin() + 1, w.end());
        } else if (op == "nokey") {
            for (size_t i = 1; i < w.size(); ++i) noKeys.insert(w[i]);
        } else if (op == "keyas") {
            if (w.size() < 2) fail(at, "expected \"keyas <key> <flags> [= <fields>]\"");
            Key k = parseKeyLine(w, 2, at, false);
            bool found = false;
            for (auto& key : t->keys)
                if (key.name == k.name) {
                    key.primary = k.primary, key.dup = k.dup, key.nocase = k.nocase;
                    if (!k.parts.empty()) key.parts = k.parts;
                    found = true;
                }
            if (!found) fail(at, "keyas: no key " + k.name);
        } else if (op == "keycut") {
            if (w.size() < 3) fail(at, "expected \"keycut <key> <last fields...>\"");
            bool found = false;
            for (auto& key : t->keys) {
                if (key.name != w[1]) continue;
                found = true;
                size_t cut = w.size() - 2;
                if (key.parts.size() <= cut) fail(at, "keycut: " + w[1] + " has no components left");
                for (size_t i = 0; i < cut; ++i)
                    if (key.parts[key.parts.size() - cut + i].field != w[2 + i]) fail(at, "keycut: " + w[1] + " does not end in " + w[2 + i]);
                key.parts.resize(key.parts.size() - cut);
            }
            if (!found) fail(at, "keycut: no key " + w[1]);
        } else if (op == "key") {
            t->keys.push_back(parseKeyLine(w, 2, at, true));
        } else if (op == "keyorder") {
            keyOrder.assign(w.begin() + 1, w.end());
        } else {
            fail(at, "unknown line \"" + op + "\" in the old " + t->label);
        }
    }
    if (t) fail(at, "the file ends before \"end\"");
}

void emitOld(const Dictionary& old, const std::vector<OldPair>& pairs, const std::string& outDir) {
    std::ostringstream h;
    h << "// Generated from data/dictionary/tables/version25.rvd: do not edit.\n#pragma once\n\n"
      << "#include \"data/dictionary/support.h\"\n#include \"data/dictionary/version25.h\"\n\nnamespace rvdb25 {\n\n";
    for (const auto& t : old.tables) emitTableStructs(h, t);
    h << "}  // namespace rvdb25\n";
    writeFile(outDir + "/rvdb25/tables.h", h.str());

    std::ostringstream c;
    c << "// Generated from data/dictionary/tables/version25.rvd: do not edit.\n#include \"rvdb25/tables.h\"\n\n"
      << "namespace rvdb25 {\nnamespace {\n\nusing rv::storage::FieldType;\nusing rvdb::FieldSpec;\nusing rvdb::KeySpec;\n"
      << "using rvdb::MemoSpec;\nusing rvdb::TableSpec;\n\n";
    const auto defs = definitions(old);
    emitSpecs(c, old.tables, defs);
    c << "const FieldMatch kMatches[] = {\n";
    std::vector<int> first;
    int n = 0;
    for (const auto& p : pairs) {
        first.push_back(n);
        for (const auto& [o, cur] : p.matched) c << "    {" << o << ", " << cur << "},\n", ++n;
    }
    c << "};\n\nconst PairSpec kPairs[] = {\n";
    int index = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        c << "    {" << quote(pairs[i].current) << ", " << index << ", " << first[i] << ", " << pairs[i].matched.size() << "},\n";
        index += 1 + static_cast<int>(old.tables[i].aliases.size());
    }
    c << "};\n\n}  // namespace\n\n";
    c << "const std::span<const TableSpec> tableSpecs() { return kTables; }\n";
    c << "const std::span<const FieldSpec> fieldSpecs() { return kFields; }\n";
    c << "const std::span<const KeySpec> keySpecs() { return {kKeys, std::size(kKeys) - 1}; }\n";
    c << "const std::span<const MemoSpec> memoSpecs() { return {kMemos, std::size(kMemos) - 1}; }\n";
    c << "const std::span<const PairSpec> pairSpecs() { return kPairs; }\n";
    c << "const std::span<const FieldMatch> fieldMatches() { return kMatches; }\n\n";
    emitDefinitionFunctions(c, defs);
    c << "}  // namespace rvdb25\n";
    writeFile(outDir + "/rvdb25_tables.cpp", c.str());
}

int oldMain(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: rvdb_gen --old <output folder> <old layouts> <source files...>\n";
        return 2;
    }
    Dictionary current, old;
    for (int i = 4; i < argc; ++i) parseFile(argv[i], current);
    check(current);
    std::vector<OldPair> pairs;
    parseOld(argv[3], current, old, pairs);
    for (auto& t : old.tables) t.length = -1;  // checked again as the fields add up
    check(old);
    std::string out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out + "/rvdb25", ec);
    if (ec) {
        std::cerr << out << ": " << ec.message() << '\n';
        return 1;
    }
    emitOld(old, pairs, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--old") return oldMain(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: rvdb_gen <output folder> <source files...>\n";
        return 2;
    }
    Dictionary d;
    for (int i = 2; i < argc; ++i) parseFile(argv[i], d);
    check(d);
    std::string out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out + "/rvdb", ec);
    if (ec) {
        std::cerr << out << ": " << ec.message() << '\n';
        return 1;
    }
    for (const auto& g : d.groups)
        if (g != "globals") emitGroupHeader(d, g, out);
    emitGlobals(d, out);
    emitSource(d, out);
    return 0;
}
