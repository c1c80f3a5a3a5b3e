/*
 * Gathers the fixed settings of a KID from the firm record and the person's factoring values, then
 * joins them with each invoice's number and customer.
 */
#include "invoicing/records/invoice_kid.h"

#include <cstdlib>

#include "core/lookups/ini_keys.h"
#include "invoicing/start/values.h"
#include "rvdb/globals.h"

namespace rvfakt {

rvkid::KidNumbers OfficeKid::numbers(std::string_view invoice, long customer) const {
    return {.invoice = invoice,
            .customer = customer,
            .client = client,
            .easyFirm = easyFirm,
            .easyGroup = easyGroup,
            .firm = firm};
}

OfficeKid officeKid(std::string_view system) {
    const rvdb::Opplysn_Fields& f = rvdb::GLOP.F;
    OfficeKid o;
    o.system.system = std::string(system);
    o.system.sgFactoring = f.FACTOR.clip() == "1" && FAKT.FactCompany.clip() == "SG";
    o.system.easyShort = rvlookup::keyNumber(rvlookup::syskey::FAKTURA_EasyKidKort) == 1;
    // atol gives 0 for a blank or non-numeric client id.
    o.client = std::atol(FAKT.FactClientID.clip().c_str());
    // Starts equal to firm below; a caller may replace easyFirm while firm keeps the firm's own
    // number.
    o.easyFirm = f.FIRMANREASY;
    o.easyGroup = f.GRUPNREASY;
    o.firm = f.FIRMANREASY;
    return o;
}

}  // namespace rvfakt
