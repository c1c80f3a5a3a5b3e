#include "core/objects/register.h"

#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvobjects {

void registerProcedures() {
    const std::pair<const char*, void (*)()> procedures[] = {
        {"SELECTOBJEKT2", SELECTOBJEKT2},
        {"TBLOBJEKT", TBLOBJEKT},
        {"FRMOBJEKT1", FRMOBJEKT1},
        {"FRMOBJEKT", FRMOBJEKT},
        {"UPDOBJEKT", UPDOBJEKT},
        {"UPDOBJKOBL", UPDOBJKOBL},
        {"KONFLIKT_SOK_VIS", KONFLIKT_SOK_VIS},
        {"TBLOBJKAT", TBLOBJKAT},
        {"UPDATEOBJKAT", UPDATEOBJKAT},
        {"LEGGTIL_OBAKOBL", LEGGTIL_OBAKOBL},
        {"UPDATEOBJKLADD", UPDATEOBJKLADD},
        {"OBJKLADDWIN", OBJKLADDWIN},
        {"KOBLE_ALLE_OBJ", KOBLE_ALLE_OBJ},
        {"OBJKLADDDELETE", OBJKLADDDELETE},
        {"EKSPORTOBJWIN", EKSPORTOBJWIN},
        {"IMPORTOBJWIN", IMPORTOBJWIN},
        {"IMPOBJOUTLOOKWIN", IMPOBJOUTLOOKWIN},
        {"IMPOBJEXCELWIN", IMPOBJEXCELWIN},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);

    using rvforms::registerDeclaration;
    registerDeclaration("SELECTOBJEKT2", objectSelection);
    registerDeclaration("TBLOBJEKT", objectBrowse);
    registerDeclaration("FRMOBJEKT1", quickObjectForm);
    registerDeclaration("FRMOBJEKT", cardObjectForm);
    registerDeclaration("UPDOBJEKT", objectForm);
    registerDeclaration("UPDOBJEKT journal", objectJournal);
    registerDeclaration("UPDOBJEKT documents", objectDocuments);
    registerDeclaration("UPDOBJEKT links", objectLinks);
    registerDeclaration("UPDOBJEKT categories", objectCategoryList);
    registerDeclaration("UPDOBJKOBL", objectLinkForm);
    registerDeclaration("TBLOBJKAT", categoryBrowse);
    registerDeclaration("UPDATEOBJKAT", categoryForm);
    registerDeclaration("LEGGTIL_OBAKOBL all", allCategories);
    registerDeclaration("LEGGTIL_OBAKOBL used", objectCategories);
    registerDeclaration("UPDATEOBJKLADD", draftForm);
    registerDeclaration("OBJKLADDWIN", draftList);
}

}  // namespace rvobjects
