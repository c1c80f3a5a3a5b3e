/*
 * Keeps two process-wide maps from upper-cased name to callable, one for plain procedures and one
 * for those tagged with a signature. Registering a name in one map erases it from the other under
 * the same lock, so it is in at most one of them. Look-ups hand back copies, so a procedure runs
 * with the mutex released and may itself register or find others.
 */
#include "runtime/base/procedures.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "runtime/base/collation.h"

namespace rv {
namespace {

std::mutex mutex;

// Built on first use, so a static initialiser elsewhere can register before this file's own
// statics would have been set up.
std::map<std::string, Procedure>& registry() {
    static std::map<std::string, Procedure> procedures;
    return procedures;
}

struct Typed {
    std::type_index signature;
    std::any procedure;
};

std::map<std::string, Typed>& typedRegistry() {
    static std::map<std::string, Typed> procedures;
    return procedures;
}

std::string keyOf(std::string_view name) { return upperText(std::string(name)); }

}  // namespace

void registerProcedure(std::string_view name, Procedure procedure) {
    std::lock_guard lk(mutex);
    typedRegistry().erase(keyOf(name));
    registry()[keyOf(name)] = std::move(procedure);
}

void registerTypedAny(std::string_view name, std::type_index signature, std::any procedure) {
    std::lock_guard lk(mutex);
    registry().erase(keyOf(name));
    typedRegistry().insert_or_assign(keyOf(name), Typed{signature, std::move(procedure)});
}

std::any findTypedAny(std::string_view name, std::type_index signature) {
    std::lock_guard lk(mutex);
    auto it = typedRegistry().find(keyOf(name));
    return it == typedRegistry().end() || it->second.signature != signature ? std::any() : it->second.procedure;
}

void unregisterProcedure(std::string_view name) {
    std::lock_guard lk(mutex);
    registry().erase(keyOf(name));
    typedRegistry().erase(keyOf(name));
}

Procedure findProcedure(std::string_view name) {
    std::lock_guard lk(mutex);
    auto it = registry().find(keyOf(name));
    return it == registry().end() ? Procedure() : it->second;
}

std::vector<std::string> procedureNames() {
    std::lock_guard lk(mutex);
    std::vector<std::string> names;
    for (const auto& [name, p] : registry()) names.push_back(name);
    // The maps share no name, so the joined list needs sorting but no removal of duplicates.
    for (const auto& [name, p] : typedRegistry()) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rv
