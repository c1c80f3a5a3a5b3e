#include "core/customers/register.h"

#include "core/customers/code_tables.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvcustomers {

void registerProcedures() {
    const std::pair<const char*, void (*)()> procedures[] = {
        {"TBLBRANSJE", TBLBRANSJE},   {"UPDBRANSJE", UPDBRANSJE}, {"TBLKUNTYPE", TBLKUNTYPE}, {"UPDKUNTYPE", UPDKUNTYPE},
        {"TPLPOSTSTED", TPLPOSTSTED}, {"UPDPOSTSTED", UPDPOSTSTED}, {"TBLLAND", TBLLAND},     {"UPDLAND", UPDLAND},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);

    using rvforms::registerDeclaration;
    registerDeclaration("TBLBRANSJE", tradeList);
    registerDeclaration("UPDBRANSJE", tradeForm);
    registerDeclaration("TBLKUNTYPE", customerTypeList);
    registerDeclaration("UPDKUNTYPE", customerTypeForm);
    registerDeclaration("TPLPOSTSTED", postalPlaceList);
    registerDeclaration("UPDPOSTSTED", postalPlaceForm);
    registerDeclaration("TBLLAND", countryList);
    registerDeclaration("UPDLAND", countryForm);
}

}  // namespace rvcustomers
