#pragma once
// A procedure of another library stood in for by name while the object lives (a test of a register
// that calls it by name, without that library).

#include <string>

#include "runtime/base/procedures.h"

namespace rv::testing {

class StandIn {
public:
    StandIn(std::string name, rv::Procedure p) : name_(std::move(name)) { rv::registerProcedure(name_, std::move(p)); }
    // One with arguments, found by its signature (rv::findTyped).
    template <class Sig>
    StandIn(std::string name, std::function<Sig> p) : name_(std::move(name)) {
        rv::registerTyped<Sig>(name_, std::move(p));
    }
    ~StandIn() { rv::unregisterProcedure(name_); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    std::string name_;
};

}  // namespace rv::testing
