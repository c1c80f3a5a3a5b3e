#pragma once
// The office's KIDs for every reader of its invoices: the printed giro and the accounting exports
// read the accounting system, its switches and the fixed numbers of a KID here, once a run, so
// that both build an invoice's KID from the same settings (invoicing/kid: invoiceKid).
//
//   const OfficeKid office = officeKid(GLOP.F.REGNSYST.clip());
//   rvkid::Kid k = rvkid::invoiceKid(office.system, toPay, office.numbers("1001", 45));

#include <string>
#include <string_view>

#include "invoicing/kid/kid.h"

namespace rvfakt {

struct OfficeKid {
    rvkid::KidSystem system;
    long client = 0;                   // the factoring client number (the person's factoring settings)
    long easyFirm = 0, easyGroup = 0;  // the EasyRegn firm and group numbers (the firm's; the print
                                       // takes the person's in the employee series)
    long firm = 0;                     // the firm's own EasyRegn firm number (OPL.FIRMANREASY)
    // The numbers of invoice `invoice` ("KLADD" in a proof print) of `customer`; the text is the caller's.
    rvkid::KidNumbers numbers(std::string_view invoice, long customer) const;
};

// The KID settings of the office whose accounting system is `system` (the firm record's
// OPL.REGNSYST, or the system of the export being run): SG factoring when OPL.FACTOR is "1" and
// the person's factoring company is "SG", the short EasyRegn KID by [FAKTURA] EasyKidKort.
OfficeKid officeKid(std::string_view system);

}  // namespace rvfakt
