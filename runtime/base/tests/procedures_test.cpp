// Procedures by name: plain ones and those with arguments, found only by the signature they were
// registered with.
#include <gtest/gtest.h>

#include <string>

#include "runtime/base/procedures.h"
#include "runtime/base/tests/stand_in.h"

namespace {

using rv::findProcedure;
using rv::findTyped;
using rv::procedureNames;
using rv::registerProcedure;
using rv::registerTyped;
using rv::unregisterProcedure;

using TypedWindow = std::string(const std::string&);

// The whole list of names is compared, so the registry must be empty when this test starts, and
// the test leaves it empty again.
TEST(Procedures, ATypedProcedureIsFoundOnlyByItsNameAndSignature) {
    registerTyped<TypedWindow>("Typedwin", [](const std::string& s) { return "<" + s + ">"; });
    auto found = findTyped<TypedWindow>("TYPEDWIN");
    // ASSERT, because found is called on the next line.
    ASSERT_TRUE(found) << "names compare without regard to case";
    EXPECT_EQ(found("a"), "<a>");
    // Signatures must match exactly: taking the string by value instead of by const reference is
    // already another one, though a caller could write the same call.
    EXPECT_FALSE(findTyped<std::string(std::string)>("TYPEDWIN")) << "another signature finds nothing";
    EXPECT_FALSE(findTyped<void()>("TYPEDWIN"));
    EXPECT_FALSE(findProcedure("TYPEDWIN")) << "nor does the plain lookup";
    EXPECT_EQ(procedureNames(), (std::vector<std::string>{"TYPEDWIN"}));

    // Registering a plain procedure under the same name displaces the typed one.
    registerProcedure("TYPEDWIN", [] {});
    EXPECT_FALSE(findTyped<TypedWindow>("TYPEDWIN")) << "a name holds one procedure";
    EXPECT_TRUE(findProcedure("TYPEDWIN"));
    EXPECT_EQ(procedureNames(), (std::vector<std::string>{"TYPEDWIN"}));
    unregisterProcedure("TYPEDWIN");
    EXPECT_TRUE(procedureNames().empty());
    {
        rv::testing::StandIn in("TYPEDWIN", std::function<TypedWindow>([](const std::string&) { return std::string("x"); }));
        ASSERT_TRUE(findTyped<TypedWindow>("TYPEDWIN"));
    }
    EXPECT_FALSE(findTyped<TypedWindow>("TYPEDWIN")) << "unregistered with the stand-in";
}

}  // namespace
