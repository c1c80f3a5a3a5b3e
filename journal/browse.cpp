// The journal register.

#include "journal/journal.h"

namespace rvjournal {

void TBLJOURNAL() {}

}  // namespace rvjournal
