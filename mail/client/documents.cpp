#include "mail/client/documents.h"

#include "rvdb/globals.h"

namespace rvmail {

using namespace rvdb;

long CREATEMAILDOKWIN(const std::string&) { return GLO.RetVal = 0; }
long CREATEATTACHDOKWIN(const std::string&) { return GLO.RetVal = 0; }
long CREATEEMLDOKWIN(const std::string&) { return GLO.RetVal = 0; }

}  // namespace rvmail
