#pragma once
// Procedures by name: how the frame starts registers and how libraries that would otherwise need
// each other call one another. A library registers its procedures once at start-up; a caller finds
// a procedure by its name and runs it (on its own thread or a new one, as it chooses).

#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <string_view>
#include <vector>

namespace rv {

using Procedure = std::function<void()>;

// Registers (or replaces) the procedure of that name. Names compare without regard to case.
void registerProcedure(std::string_view name, Procedure procedure);
void unregisterProcedure(std::string_view name);
// The procedure of that name, or an empty function when none is registered.
Procedure findProcedure(std::string_view name);
// Every registered name, those with arguments too (registerTyped), sorted, each once.
std::vector<std::string> procedureNames();

// Procedures with arguments and a result, by name and signature:
//
//   rv::registerTyped<std::string(const std::string&)>("SMSWIN", smsWindow);
//   if (auto sms = rv::findTyped<std::string(const std::string&)>("SMSWIN")) answer = sms(request);
//
// A lookup with another signature than the one registered finds nothing, so a caller never runs a
// procedure with arguments it does not take. A name holds one procedure: registering a typed one
// replaces a plain one of that name and the other way round; unregisterProcedure removes either.
void registerTypedAny(std::string_view name, std::type_index signature, std::any procedure);
std::any findTypedAny(std::string_view name, std::type_index signature);

template <class Sig>
void registerTyped(std::string_view name, std::function<Sig> procedure) {
    registerTypedAny(name, std::type_index(typeid(Sig)), std::any(std::move(procedure)));
}

// The procedure of that name and signature, or an empty function.
template <class Sig>
std::function<Sig> findTyped(std::string_view name) {
    std::any p = findTypedAny(name, std::type_index(typeid(Sig)));
    const auto* f = std::any_cast<std::function<Sig>>(&p);
    return f ? *f : std::function<Sig>();
}

}  // namespace rv
