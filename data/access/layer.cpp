/*
 * Builds the calling thread's set of managers, looks them up by table label and tears them down.
 * The set-up runs in three passes: every manager is made, then each is set up with its base table
 * and its own relations, and last each relation is mirrored on the related table. The finished set
 * is stored for the thread only at the end, so a lookup during the set-up gives nullptr.
 */
#include "data/access/layer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/access/messages.h"
#include "data/dictionary/support.h"
#include "data/integrity/relation_rules.h"

namespace rvaccess {
namespace {

using rvint::RelationScope;

// files and relations run in parallel: the position that index holds for a label is valid in both.
// The relation managers are declared after the file managers they work on and so are destroyed
// before them.
struct Layer {
    Program program = Program::Admin;
    std::vector<std::unique_ptr<FileManager>> files;
    std::vector<std::unique_ptr<RelationManager>> relations;
    std::map<std::string, size_t, std::less<>> index;
};

std::unique_ptr<Layer>& thisThread() {
    thread_local std::unique_ptr<Layer> layer;
    return layer;
}

// Tells whether a rule applies in a program. A rule of scope Rapp is registered by Program::Rapp
// and by no other; one of scope Procedures is never registered here.
bool registers(Program p, const rvint::RelationRule& r) {
    switch (r.scope) {
        case RelationScope::Shared: return true;
        case RelationScope::Rapp: return p == Program::Rapp;
        case RelationScope::Rvtm: return p == Program::Rvtm;
        case RelationScope::Procedures: return false;
    }
    return false;
}

// A label without a definition ends the process, so callers need no null check.
const rv::storage::TableDef& definitionOf(const char* label) {
    const rv::storage::TableDef* def = rvdb::findDefinition(label);
    if (!def) {
        std::fprintf(stderr, "access layer: unknown table %s\n", label);
        std::abort();
    }
    return *def;
}

}  // namespace

void AccessLayerInit(Program program) {
    AccessLayerKill();
    auto layer = std::make_unique<Layer>();
    layer->program = program;
    setMessageLanguage(program == Program::Rapp || program == Program::Rvfind ? Language::English
                                                                              : Language::Norwegian);
    // Every manager exists before any is set up: registering a relation takes the other table's.
    for (const char* label : programTables(program)) {
        auto fm = std::make_unique<FileManager>(definitionOf(label));
        // The reference stays good when fm is moved into the vector, because only the pointer
        // moves and not the manager.
        layer->relations.push_back(std::make_unique<RelationManager>(*fm));
        layer->files.push_back(std::move(fm));
        layer->index.emplace(label, layer->files.size() - 1);
    }
    // SIZE_MAX stands for a table that the program does not declare.
    auto managerOf = [&](std::string_view label) -> size_t {
        auto it = layer->index.find(label);
        return it == layer->index.end() ? SIZE_MAX : it->second;
    };
    for (size_t i = 0; i < layer->files.size(); ++i) {
        FileManager& fm = *layer->files[i];
        RelationManager& rm = *layer->relations[i];
        // An alias whose base table is not in the program is set up like an ordinary table.
        const size_t base = fm.def().aliasOf.empty() ? SIZE_MAX : managerOf(fm.def().aliasOf);
        fm.init(base == SIZE_MAX ? nullptr : layer->files[base].get());
        rm.init(base == SIZE_MAX ? nullptr : layer->relations[base].get());
        for (const rvint::ResolvedRule& rr : rvint::declaredRules(fm.def().label)) {
            const size_t related = managerOf(rr.child->label);
            if (related == SIZE_MAX || !registers(program, *rr.rule)) continue;
            rm.addRelation(*layer->relations[related], rr);
        }
    }
    // The mirror entries: each relation also on its related table, as a plain reference.
    for (size_t i = 0; i < layer->files.size(); ++i)
        for (const rvint::ResolvedRule& rr : rvint::declaredRules(layer->files[i]->def().label)) {
            const size_t related = managerOf(rr.child->label);
            // The same test as in the pass above, so that a mirror entry is made exactly where a
            // relation was added.
            if (related == SIZE_MAX || !registers(program, *rr.rule)) continue;
            layer->relations[related]->addReference(*layer->relations[i]);
        }
    thisThread() = std::move(layer);
}

void AccessLayerKill() {
    std::unique_ptr<Layer>& layer = thisThread();
    if (!layer) return;
    // The managers hold pointers to each other, so all are emptied before the first is destroyed.
    for (auto& rm : layer->relations) rm->kill();
    layer.reset();
}

FileManager* fileManager(std::string_view label) {
    const auto& layer = thisThread();
    if (!layer) return nullptr;
    auto it = layer->index.find(label);
    return it == layer->index.end() ? nullptr : layer->files[it->second].get();
}

RelationManager* relationManager(std::string_view label) {
    const auto& layer = thisThread();
    if (!layer) return nullptr;
    auto it = layer->index.find(label);
    return it == layer->index.end() ? nullptr : layer->relations[it->second].get();
}

}  // namespace rvaccess
