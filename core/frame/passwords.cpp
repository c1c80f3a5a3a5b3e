/*
 * Checks typed login passwords against the clear fields of CCF or the hashes of CCFPASS, and turns
 * clear passwords into hashes. The functions that work on an employee first load that employee's
 * row into the thread's CFP buffer with readHashes, then test or change HASH1 and HASH2 there. CCF
 * must already hold the login record when passwordLevel or convertClearPasswords runs, while
 * setPassword is given the employee number.
 */
#include "core/frame/passwords.h"

#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "rvdb/dictionary.h"
#include "runtime/storage/schema.h"

namespace rvframe {

using namespace rvdb;
namespace st = rv::storage;

CCFPASS_Record& buffer_CCFPASS() { return st::threadRecord<CCFPASS_Record>(def_CCFPASS()); }

const st::TableDef& def_CCFPASS() {
    // The initialiser of the static runs once even when threads meet here, so the table is built
    // and registered a single time.
    static const st::TableDef& def = [] () -> const st::TableDef& {
        static st::TableDef d = st::TableBuilder("CCFPASS", "CFP")
                                    .diskName("CCFPASS")
                                    .field("ANSATTNR", st::FieldType::Long)
                                    .string("HASH1", 128)
                                    .string("HASH2", 128)
                                    .key("Ansatt", {"ANSATTNR"}, st::key::Primary)
                                    .build();
        st::registerTable(d);
        return d;
    }();
    return def;
}

namespace {

std::atomic<bool> cheap{false};

void ensureSodium() {
    // Repeated calls do no harm: sodium_init returns 1 once the library is ready, and only a
    // negative result ends the program.
    if (sodium_init() < 0) std::abort();
}

// The seven bytes of a password field, as stored (blank padded).
std::string_view bytes(const rv::String<7>& s) { return s.ansi(); }

bool sameSeven(const rv::String<7>& a, const rv::String<7>& b) { return sodium_memcmp(a.data(), b.data(), 7) == 0; }

bool verify(const rv::String<128>& hash, const rv::String<7>& typed) {
    // Both padded fields are cut to length() first. convertClearPasswords cuts the clear text the
    // same way before hashing; the two must stay alike or converted passwords stop matching.
    return passwordMatches(hash.ansi().substr(0, static_cast<size_t>(hash.length())),
                           bytes(typed).substr(0, static_cast<size_t>(typed.length())));
}

std::string hashOf(std::string_view plain) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    const bool low = cheap.load();
    if (crypto_pwhash_str(out, plain.data(), plain.size(), low ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          low ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return out;
}

// Reads the employee's hashes into CFP; a missing row reads as no hashes.
bool readHashes(long employee) {
    CCFPASS.clearRecord();
    CFP.ANSATTNR = employee;
    if (CCFPASS.get(CFP.Ansatt) == 0) return true;
    CCFPASS.clearRecord();
    // Set again so that a following add() stores the new row under this employee.
    CFP.ANSATTNR = employee;
    return false;
}

// The current password of a level matches: its clear field while that holds one, else its hash.
bool matches(const rv::String<7>& clear, const rv::String<128>& hash, const rv::String<7>& typed) {
    const bool clearMatch = sameSeven(clear, typed);  // always compared, so the time does not tell
    return clear.blank() ? verify(hash, typed) : clearMatch;
}

}  // namespace

void useCheapHashing(bool on) { cheap = on; }

std::string passwordHash(std::string_view plain) { return hashOf(plain); }

bool passwordMatches(std::string_view hash, std::string_view typed) {
    ensureSodium();
    // For an all-blank hash find_last_not_of gives npos, and npos + 1 wraps to 0, so stored is
    // empty and nothing matches.
    const std::string stored(hash.substr(0, hash.find_last_not_of(' ') + 1));
    if (stored.empty()) return false;
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

int passwordLevel(const rv::String<7>& typed) {
    ensureSodium();
    if (typed.blank()) return 0;
    readHashes(CCF.ANSATTNR);
    int level = 0;
    if (matches(CCF.NIVA1, CFP.HASH1, typed)) level = 1;
    // Tested last, so level 2 wins when both levels have the same password.
    if (matches(CCF.NIVA2, CFP.HASH2, typed)) level = 2;
    return level;
}

void convertClearPasswords() {
    if (CCF.NIVA1.blank() && CCF.NIVA2.blank()) return;
    const bool exists = readHashes(CCF.ANSATTNR);
    struct Level {
        rv::String<7>& clear;
        rv::String<128>& hash;
    } levels[] = {{CCF.NIVA1, CFP.HASH1}, {CCF.NIVA2, CFP.HASH2}};
    for (Level& l : levels) {
        if (l.clear.blank()) continue;
        const std::string h = hashOf(bytes(l.clear).substr(0, static_cast<size_t>(l.clear.length())));
        if (h.empty()) return;  // nothing is blanked that was not hashed
        l.hash = h;
    }
    // The hashes are written before a clear field is touched; if this fails, the clear passwords
    // stay in force.
    if ((exists ? CCFPASS.put() : CCFPASS.add()) != 0) return;
    sodium_memzero(CCF.NIVA1.data(), 7);
    sodium_memzero(CCF.NIVA2.data(), 7);
    CCF.NIVA1.clear();
    CCF.NIVA2.clear();
    CCFFG.put();
}

bool setPassword(long employee, int level, std::string_view plain) {
    if (level != 1 && level != 2) return false;
    // Loading the row first keeps the other level's hash when the record is written back.
    const bool exists = readHashes(employee);
    const std::string h = hashOf(plain);
    if (h.empty()) return false;
    (level == 1 ? CFP.HASH1 : CFP.HASH2) = h;
    return (exists ? CCFPASS.put() : CCFPASS.add()) == 0;
}

}  // namespace rvframe
