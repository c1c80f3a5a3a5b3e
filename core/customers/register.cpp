#include "core/customers/register.h"

#include "core/customers/card_tabs.h"
#include "core/customers/code_tables.h"
#include "core/customers/customer_card.h"
#include "core/customers/numbering.h"
#include "core/customers/printouts.h"
#include "core/frame/session.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvcustomers {

void registerProcedures() {
    const std::pair<const char*, void (*)()> procedures[] = {
        {"TBLBRANSJE", TBLBRANSJE},   {"UPDBRANSJE", UPDBRANSJE}, {"TBLKUNTYPE", TBLKUNTYPE}, {"UPDKUNTYPE", UPDKUNTYPE},
        {"TPLPOSTSTED", TPLPOSTSTED}, {"UPDPOSTSTED", UPDPOSTSTED}, {"TBLLAND", TBLLAND},     {"UPDLAND", UPDLAND},
        // The print-outs of the caller's thread, for the customer in its KUNKART buffer.
        {"RAPKONV", RAPKONV},         {"KUNDEKORT_RAPP", KUNDEKORT_RAPP},
        // The card, its contacts and the selection of an active customer.
        {"TBLKUNDE", TBLKUNDE},       {"UPDKUNDE", UPDKUNDE},       {"UPDKONTAKT", UPDKONTAKT}, {"SELECTKUNDE", SELECTKUNDE},
        // The quick new-customer form's save of its new customer (GlobalResponse 1 when added).
        {"ADDNEWCUSTOMER", ADDNEWCUSTOMER}, {"ADDQUICKCUSTOMER", ADDQUICKCUSTOMER},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);
    // Started on threads of their own: the selection is what the starter left in the presets when
    // the thread started, whatever the starter sets them to afterwards.
    rv::registerProcedure("RAPKONV1", [] { RAPKONV1(rvframe::GLO_Ansatt); });
    rv::registerProcedure("UTSUKOMPLETT", [] { UTSUKOMPLETT({UtsuAnsvFilter.ansi()[0], UtsuAnsvNr}); });

    using rvforms::registerDeclaration;
    registerDeclaration("TBLBRANSJE", tradeList);
    registerDeclaration("UPDBRANSJE", tradeForm);
    registerDeclaration("TBLKUNTYPE", customerTypeList);
    registerDeclaration("UPDKUNTYPE", customerTypeForm);
    registerDeclaration("TPLPOSTSTED", postalPlaceList);
    registerDeclaration("UPDPOSTSTED", postalPlaceForm);
    registerDeclaration("TBLLAND", countryList);
    registerDeclaration("UPDLAND", countryForm);
    registerDeclaration("TBLKUNDE", customerBrowse);
    registerDeclaration("UPDKUNDE", customerCard);
    registerDeclaration("UPDKUNDE assignments", cardAssignments);
    registerDeclaration("UPDKUNDE documents", cardDocuments);
    registerDeclaration("UPDKUNDE object links", cardObjectLinks);
    registerDeclaration("UPDKUNDE contacts", cardContacts);
    registerDeclaration("UPDKUNDE keywords", cardKeywords);
    registerDeclaration("UPDKUNDE categories", cardCategories);
    registerDeclaration("UPDKONTAKT", contactForm);
    registerDeclaration("SELECTKUNDE", customerSelection);
}

}  // namespace rvcustomers
