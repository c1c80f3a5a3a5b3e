#pragma once
// Login passwords. The login record CCFFG holds two seven-character passwords, each giving an
// access level; stored in the clear they are read only until their first successful login, which
// moves them into CCFPASS as salted slow hashes (Argon2id, libsodium's string form) and blanks the
// clear fields. A clear password written into CCFFG later (by the administration) is the current
// one for its level again until it is converted in turn.

#include <string>
#include <string_view>

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/tableref.h"

namespace rvframe {

struct CCFPASS_Record {
    rv::Long ANSATTNR;
    rv::String<128> HASH1;  // the hash of the level 1 password, blank none
    rv::String<128> HASH2;
    static constexpr int Ansatt = 0;
};
const rv::storage::TableDef& def_CCFPASS();
inline constexpr rv::storage::TableRef CCFPASS{&def_CCFPASS};
CCFPASS_Record& buffer_CCFPASS();  // the calling thread's record buffer, made on its first use
inline thread_local CCFPASS_Record& CFP = buffer_CCFPASS();

// The access level the typed password gives the employee whose login record is in CCF (read by
// the caller): 2 when it is the level 2 password, else 1 when it is the level 1 password, else 0.
// Exact and case-sensitive, trailing blanks do not count, a blank password never matches; the
// comparisons take the same time whatever they find. CCFPASS must be open.
int passwordLevel(const rv::String<7>& typed);

// After a successful login: the clear passwords of CCF become hashes in CCFPASS, and the clear
// fields are blanked and written. CCFFG and CCFPASS must be open.
void convertClearPasswords();

// Stores the hash of `plain` as the employee's password of `level` (1 or 2). CCFPASS must be open.
bool setPassword(long employee, int level, std::string_view plain);

// A salted slow hash of `plain` (Argon2id, libsodium's string form, at the cost useCheapHashing
// sets), for any password this system keeps; "" when it cannot be made.
std::string passwordHash(std::string_view plain);
// Whether `typed` is the password `hash` was made of; a blank hash never matches.
bool passwordMatches(std::string_view hash, std::string_view typed);

// Tests hash with the least cost libsodium allows; real logins use its interactive cost.
void useCheapHashing(bool cheap);

}  // namespace rvframe
