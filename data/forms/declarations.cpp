/*
 * Checks the names in list and form declarations against the table definitions, and keeps a
 * registry of the declarations that passed. Each problemsOf() walks one declaration with a Names
 * collector, which notes a fault and goes on, so that one run tells of all the misspelt names it
 * meets; stopOn() then prints them and aborts. Registering resolves first and adds afterwards, so
 * the registry holds no declaration with faults. It keeps pointers to the declarations, not
 * copies, and its mutex guards both the adding and the copying out.
 */
#include "data/forms/declarations.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "runtime/storage/schema.h"

namespace rvforms {
namespace {

using rv::storage::TableDef;

// The problems of one declaration, each told as "<owner>: <where> "<name>": <what>".
class Names {
public:
    explicit Names(std::string owner) : owner_(std::move(owner)) {}

    std::vector<std::string> problems;

    void fault(std::string_view where, std::string_view name, const std::string& what) {
        problems.push_back(owner_ + ": " + std::string(where) + " \"" + std::string(name) + "\": " + what);
    }

    // "NAME", or "PRE:NAME" with the table's own prefix (as the lists choose tables: exactly).
    static bool ownPrefix(const TableDef& def, std::string_view name) {
        // For a table with the prefix KUR, "NAVN" and "KUR:NAVN" pass, while "KUT:NAVN" is turned
        // down here before the table is asked for the name.
        const std::string_view pre = prefixOf(name);
        return pre.empty() || pre == def.prefix;
    }

    int field(const TableDef& def, std::string_view name, std::string_view where) {
        const int f = ownPrefix(def, name) ? def.fieldIndex(name) : -1;
        if (f < 0) fault(where, name, def.label + " has no such field");
        return f;
    }

    // joins() needs the returned index to count the key's components and must test it for -1
    // first; the other callers want only the fault that is noted here.
    int key(const TableDef& def, std::string_view name, std::string_view where) {
        const int k = ownPrefix(def, name) ? def.keyIndex(name) : -1;
        if (k < 0) fault(where, name, def.label + " has no such key");
        return k;
    }

    void fieldOrMemo(const TableDef& def, std::string_view name, std::string_view where) {
        if (!ownPrefix(def, name) || (def.fieldIndex(name) < 0 && def.memoIndex(name) < 0))
            fault(where, name, def.label + " has no such field or memo");
    }

    // A field of the table among `tables` that the name's prefix chooses (without one: the first).
    void fieldIn(const std::vector<const TableDef*>& tables, std::string_view name, std::string_view where) {
        // The first table with the prefix decides: if it lacks the field, that is the fault, and a
        // later table with the same prefix is not tried.
        const std::string_view pre = prefixOf(name);
        for (const TableDef* def : tables)
            if (pre.empty() || pre == def->prefix) {
                field(*def, name, where);
                return;
            }
        fault(where, name, "no table here has the prefix " + std::string(pre));
    }

    // Joins in their order: each one's links come from `tables` (the primary and the joins before
    // it), to which its own table is then added.
    void joins(const std::vector<BrowseJoin>& joins, std::vector<const TableDef*>& tables) {
        for (const BrowseJoin& j : joins) {
            const TableDef& def = j.table.def();
            const std::string where = "join to " + def.label;
            const int k = key(def, j.key, where);
            for (const auto& [component, from] : j.links) {
                // Components count from 0: a key of two parts takes links 0 and 1, and 2 or -1 is
                // a fault. When the key itself did not resolve there is nothing to count against,
                // so the check is passed over and the misspelt key is told once, not again for
                // each link.
                const size_t parts = k >= 0 ? def.keys[k].parts.size() : 0;
                if (k >= 0 && (component < 0 || static_cast<size_t>(component) >= parts))
                    fault(where + ", link", std::to_string(component),
                          j.key + " has " + std::to_string(parts) + " component(s)");
                fieldIn(tables, from, where + ", link");
            }
            // Added after the join's own links are checked, so that a link cannot draw on the
            // table it is joining, while later joins and the caller's columns can.
            tables.push_back(&def);
        }
    }

    // The identifiers that a view's condition quotes ("ANSAKTIV"): columns of the primary (texts in
    // single quotes are passed over).
    void condition(const TableDef& def, std::string_view sql) {
        // Walks the condition from one quoted piece to the next; names written without quotes are
        // not checked.
        for (size_t i = 0; i < sql.size(); ++i) {
            if (sql[i] != '\'' && sql[i] != '"') continue;
            const char quote = sql[i];
            std::string text;
            size_t j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] != quote) {
                    text += sql[j];
                } else if (j + 1 < sql.size() && sql[j + 1] == quote) {
                    // A doubled quote stands for one quote inside the text: "A""B" is read as the
                    // single name A"B, not as two names. The extra step of j passes over the
                    // second quote.
                    text += quote;
                    ++j;
                } else {
                    break;
                }
            }
            const bool ownColumn = !text.empty() && text[0] == '$';  // the storage layer's $id and $ver
            if (quote == '"' && !ownColumn && def.fieldIndex(text) < 0) fault("where", text, def.label + " has no such field");
            // Goes on after the closing quote, which would otherwise be taken as the start of a
            // new piece. Without a closing quote j is at the end of the text and the walk stops.
            i = j;
        }
    }

private:
    std::string owner_;
};

// The name that faults are told under when a declaration is resolved without being registered;
// registerDeclaration() passes the registered name instead.
template <class Decl>
std::string ownerOf(const Decl& d) {
    return d.name.empty() ? d.table.def().label : d.name;
}

std::vector<std::string> problemsOf(const BrowseDecl& d, const std::string& owner) {
    Names n(owner);
    const TableDef& def = d.table.def();
    std::vector<const TableDef*> tables{&def};
    // The joins come before the columns because they fill `tables`, among which a column's prefix
    // chooses. Tabs and conditions are checked against the primary table alone.
    n.joins(d.joins, tables);
    auto tab = [&](const BrowseTab& t) {
        if (!t.key.empty()) n.key(def, t.key, "tab key");  // empty: the stored order
        if (!t.locatorField.empty()) n.field(def, t.locatorField, "tab locator field");
        if (!t.rangeField.empty()) n.field(def, t.rangeField, "tab range field");
        n.condition(def, t.where);
    };
    for (const BrowseTab& t : d.tabs) {
        tab(t);
        // Variants are checked by the same rules as their tab, one level deep: variants of a
        // variant are not visited.
        for (const BrowseTab& v : t.variants) tab(v);
    }
    if (d.tabs.empty() && def.keys.empty()) n.fault("table", def.label, "a list without tabs needs a key");
    // A column may leave its field empty when it has a value or number function. With neither, the
    // empty name is looked up as well; a field that is given is checked even beside a function.
    for (const BrowseColumn& c : d.columns)
        if (!c.field.empty() || (!c.value && !c.number)) n.fieldIn(tables, c.field, "column");
    n.condition(def, d.where);
    // A member of a local object is not moved by a plain return, so without std::move the list
    // would be copied.
    return std::move(n.problems);
}

std::vector<std::string> problemsOf(const FormDecl& d, const std::string& owner) {
    Names n(owner);
    const TableDef& def = d.table.def();
    for (const FormField& f : d.fields) n.fieldOrMemo(def, f.field, "form field");
    for (const FormKey& k : d.keys) n.key(def, k.key, "key");
    // A lookup spans two tables: its field belongs to the form's table, while its key, its code
    // and the fields it shows belong to the table looked up.
    for (const FormLookup& l : d.lookups) {
        const TableDef& other = l.table.def();
        n.field(def, l.field, "lookup");
        n.key(other, l.key, "lookup key");
        n.field(other, l.tableField, "lookup code");
        for (const auto& shown : l.shows) n.field(other, shown.first, "lookup shows");
    }
    std::vector<const TableDef*> tables{&def};
    n.joins(d.joins, tables);
    // The holder of an equal value is sought through a second definition with the same layout. A
    // prefixed key or holder must therefore carry the other definition's prefix, and the field and
    // id field the form's own.
    for (const FormUnique& u : d.unique) {
        const TableDef& other = u.other.def();
        n.field(def, u.field, "unique field");
        if (other.layoutSignature() != def.layoutSignature()) n.fault("unique", other.label, "is no alias of " + def.label);
        n.key(other, u.key, "unique key");
        n.field(def, u.idField, "unique id field");
        if (!u.holder.empty()) n.field(other, u.holder, "unique holder field");
    }
    // An empty field means that the form has no fresh id; the key is then not looked at either.
    if (!d.freshId.field.empty()) {
        n.field(def, d.freshId.field, "fresh id");
        n.key(def, d.freshId.key, "fresh id key");
    }
    return std::move(n.problems);
}

// Prints the whole list before stopping. abort() ends the process without running destructors or
// exit handlers.
void stopOn(const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    for (const std::string& p : problems) std::fprintf(stderr, "declaration %s\n", p.c_str());
    std::abort();
}

struct Registry {
    std::mutex mutex;
    std::vector<Registered> entries;

    // A name already present keeps its place in the order and gets the new pointers, so
    // registering twice leaves one entry.
    void add(Registered r) {
        std::lock_guard lock(mutex);
        for (Registered& e : entries)
            if (e.name == r.name) {
                e = std::move(r);
                return;
            }
        entries.push_back(std::move(r));
    }
};

// Built at the first call, so registering works even while other static objects are still being
// constructed.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::vector<std::string> problems(const BrowseDecl& d) { return problemsOf(d, ownerOf(d)); }
std::vector<std::string> problems(const FormDecl& d) { return problemsOf(d, ownerOf(d)); }
void resolve(const BrowseDecl& d) { stopOn(problems(d)); }
void resolve(const FormDecl& d) { stopOn(problems(d)); }

void resolveEntry(const FormDecl& d, std::string_view name) {
    Names n(ownerOf(d));
    n.fieldOrMemo(d.table.def(), name, "entry");
    stopOn(n.problems);
}

// The function is called once and the address of its result is kept, so it must return an object
// that lives as long as the registry is read, such as a function's static. The check comes before
// the name is moved into the entry.
void registerDeclaration(std::string name, const BrowseDecl& (*declaration)()) {
    const BrowseDecl& d = declaration();
    stopOn(problemsOf(d, name));
    registry().add({std::move(name), &d, nullptr});
}

void registerDeclaration(std::string name, const FormDecl& (*declaration)()) {
    const FormDecl& d = declaration();
    stopOn(problemsOf(d, name));
    registry().add({std::move(name), nullptr, &d});
}

// Returns a copy made under the lock, so the caller can walk it while others register; the
// declarations pointed to are shared.
std::vector<Registered> registeredDeclarations() {
    std::lock_guard lock(registry().mutex);
    return registry().entries;
}

}  // namespace rvforms
