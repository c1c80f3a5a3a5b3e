#pragma once
// The object register entry of an e-mail address.

#include <string>

#include "runtime/base/decimal.h"

namespace rvlookup {

// The `OBJ2.ID` of the object whose e-mail address is `address`, 0 for none. The address matches
// ignoring letter case, as it stands or behind the address-type prefix "SMTP:" that mail programs
// put before it; an object whose own address carries the prefix matches too. Read by the
// register's e-mail key: where several objects share the address, the first in key order wins.
// Leaves the object buffer on the last record read.
rv::Dec objectByEmail(const std::string& address);

}  // namespace rvlookup
