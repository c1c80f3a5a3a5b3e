#pragma once
// The Internet login of an assignment (WPU_WIN): one row of WPub per assignment, which the office's
// Internet publishing program reads. The password is never kept as typed: WPU:PASSORD stays blank
// and WPUBPASS, beside WPub in the data folder, holds a salted slow hash of it
// (rvframe::passwordHash), so the publishing program checks a login with webPasswordMatches.

#include <string_view>

#include "runtime/base/decimal.h"
#include "runtime/base/strings.h"
#include "runtime/storage/tableref.h"

namespace rvauxiliaries {

struct WPUBPASS_Record {
    rv::Decimal<11, 0> OPPDRAGNR;  // the assignment of the WPub row
    rv::String<128> HASH;          // the hash of its password
    static constexpr int OppKey = 0;
};
const rv::storage::TableDef& def_WPUBPASS();
inline constexpr rv::storage::TableRef WPUBPASS{&def_WPUBPASS};
inline thread_local WPUBPASS_Record& WPP = rv::storage::threadRecord<WPUBPASS_Record>(def_WPUBPASS());

// Whether `typed` is the password stored for the assignment's login, while its access is given
// (WPU:NETTOK "1"). Opens WPub and WPUBPASS for the read; the thread's buffers of both are left as
// they were.
bool webPasswordMatches(const rv::Dec& assignment, std::string_view typed);

}  // namespace rvauxiliaries
