#include "runtime/base/procedures.h"

#include <map>
#include <mutex>

#include "runtime/base/collation.h"

namespace rv {
namespace {

std::mutex mutex;

std::map<std::string, Procedure>& registry() {
    static std::map<std::string, Procedure> procedures;
    return procedures;
}

std::string keyOf(std::string_view name) { return upperText(std::string(name)); }

}  // namespace

void registerProcedure(std::string_view name, Procedure procedure) {
    std::lock_guard lk(mutex);
    registry()[keyOf(name)] = std::move(procedure);
}

void unregisterProcedure(std::string_view name) {
    std::lock_guard lk(mutex);
    registry().erase(keyOf(name));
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
    return names;
}

}  // namespace rv
