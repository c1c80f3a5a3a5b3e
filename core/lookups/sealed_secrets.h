#pragma once
// The secrets of the settings rows, kept whole. A sealed text (rvint::sealSecret) is longer than
// most secret slices of CCTTG, so the slice holds only a reference, kSealReference followed by
// the id of a row of CCTSEAL ("rvs1#845512345", at most 15 characters, so it fits every slice),
// and that row holds the sealed text together with the settings row and slice it belongs to. A
// reference opens only from the row and slice it was made for: copied into another row it opens
// nothing. CCTSEAL lies beside CCTTG in the data folder's database; each place (owner, codes,
// slice) has at most one row, which a new secret of the place reuses and a blank one removes.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/tableref.h"

namespace rvlookup {

inline constexpr std::string_view kSealReference = "rvs1#";

struct CCTSEAL_Record {
    rv::Long ID;             // the id the reference names
    rv::Long USERID;         // the settings row: CCT.USERID, CCT.CODE1, CCT.CODE2
    rv::String<20> CODE1;
    rv::String<20> CODE2;
    rv::String<20> SLICE;    // the slice's name
    rv::String<400> SEALED;  // the sealed text of up to 80 characters
    static constexpr int Id = 0;
    static constexpr int Place = 1;
};
const rv::storage::TableDef& def_CCTSEAL();
inline constexpr rv::storage::TableRef CCTSEAL{&def_CCTSEAL};
CCTSEAL_Record& buffer_CCTSEAL();  // the calling thread's record buffer, made on its first use
inline thread_local CCTSEAL_Record& CTS = buffer_CCTSEAL();

// Where a secret belongs: its settings row and slice.
struct SecretPlace {
    long owner;
    std::string_view code1, code2, slice;
};

// True when a stored slice is a reference: the prefix, 1 to 10 digits, then blanks only.
bool isSealReference(std::string_view stored);

// Writing needs CCTSEAL open (the caller's transaction covers it and CCTTG, settings_rows.cpp).

// Seals `plain` into the place's row (made, or the place's row rewritten) and gives its reference.
// 0 or the error code (no key, or the table's); nothing is written then.
int sealInPlace(const SecretPlace& place, std::string_view plain, std::string& reference);
// Removes the place's row, if there is one. 0 or the table's error code.
int dropFromPlace(const SecretPlace& place);
// The secret a reference names; "" when it names no row of this place or does not open here
// (sealed with another key, or altered). Opens CCTSEAL for the read when the thread has not.
std::string openReference(const SecretPlace& place, std::string_view reference);

}  // namespace rvlookup
