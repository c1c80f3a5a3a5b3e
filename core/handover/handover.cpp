/*
 * Both sides of the start hand-over in kFile: one writes a program's section, the other compares
 * StartID with today's day number and reads the values, setting StartID and ReadOnly back to "0"
 * once read.
 */
#include "core/handover/handover.h"

#include <cstdlib>

#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvhandover {

std::string startId() { return std::to_string(rv::today()); }

bool writeSection(std::string_view section, std::initializer_list<std::pair<const char*, std::string>> keys) {
    // Keys written before a failing one stay in the file.
    for (const auto& [key, value] : keys)
        if (!rv::putIni(section, key, value, kFile)) return false;
    return true;
}

void acceptStart(std::string_view section, std::initializer_list<const char*> clearToZero) {
    // A missing StartID reads as "0", the same value an accepted start leaves behind, so both are
    // refused.
    if (rv::getIni(section, "StartID", "0", kFile) != startId()) {
        rv::ui::message("Programmet skal startes via Revikon.| Programmet lukkes.", "MELDING", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    rv::putIni(section, "StartID", "0", kFile);
    for (const char* key : clearToZero) rv::putIni(section, key, "0", kFile);
}

bool takeReadOnly(std::string_view section) {
    const bool readOnly = rv::getIni(section, "ReadOnly", "0", kFile) == "1";
    rv::putIni(section, "ReadOnly", "0", kFile);
    return readOnly;
}

long startedUser() {
    // atol gives 0 for text that is no number, so such a value ends like a missing one.
    const long user = std::atol(rv::getIni("RV", "Bruker", "0", kFile).c_str());
    if (user == 0) {
        rv::ui::message(" Feil med INI-fil, kontakt systemkonsulent !", "MELDING", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    return user;
}

}  // namespace rvhandover
