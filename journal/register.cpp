#include "journal/register.h"

#include "data/forms/declarations.h"
#include "journal/inquiry_groups.h"
#include "runtime/base/procedures.h"

namespace rvjournal {

void registerProcedures() {
    registerInquiryGroups();
}

}  // namespace rvjournal
