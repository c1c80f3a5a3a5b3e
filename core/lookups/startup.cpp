#include "core/lookups/startup.h"

#include <cstdlib>
#include <string>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvlookup {

using namespace rvdb;

unsigned char reversedScrambleKey() {
    const std::string v = keyValue(syskey::Default_ReversedScrambleKey);
    char* end = nullptr;
    const long key = std::strtol(v.c_str(), &end, 10);
    return end != v.c_str() && key >= 1 && key <= 255 ? static_cast<unsigned char>(key) : 31;
}

std::string SCRAMBLE_REVERSED(std::string_view text) {
    std::string a = rv::utf8ToAnsi(text);
    const size_t k = a.find_last_not_of(' ') + 1;  // 0 for a blank text
    const unsigned char key = reversedScrambleKey();
    for (size_t i = 0; i < k / 2; ++i) std::swap(a[i], a[k - 1 - i]);
    for (size_t i = 0; i < k; ++i) a[i] = static_cast<char>(static_cast<unsigned char>(a[i]) ^ key);
    return rv::ansiToUtf8(a);
}

namespace {

std::string userIni(long employee) { return rv::joinPath(rv::workingFolder(), "RV" + std::to_string(employee) + ".INI"); }

// A password of the INI, unscrambled; the row seals it (settings_rows.h).
std::string iniPassword(const std::string& ini, const char* key) { return SCRAMBLE_REVERSED(rv::getIni("MAIL", key, "", ini)); }

void moveMailAccounts(long employee) {
    const std::string ini = userIni(employee);
    long base = std::atol(rvint::SET_SECID().c_str());  // the two rows get the next ids after it
    SettingsRow in(rowkind::MAILIN, employee);
    if (!in.read()) {
        const std::string user = rv::getIni("MAIL", "MailUserReceive", "", ini);
        if (user.find_first_not_of(' ') != std::string::npos) {
            in.set("user", user);
            in.set("password", iniPassword(ini, "MailPasswordReceive"));
            if (in.save(++base) == 0) {
                rv::putIni("MAIL", "MailUserReceive", "", ini);
                rv::putIni("MAIL", "MailPasswordReceive", "", ini);
            }
        }
    }
    SettingsRow out(rowkind::MAILOUT, employee);
    if (!out.read()) {
        out.set("name", rv::getIni("MAIL", "MailFromName", "", ini));
        out.set("address", rv::getIni("MAIL", "MailFromEmail", "", ini));
        out.set("user", rv::getIni("MAIL", "MailUserSend", "", ini));
        out.set("password", iniPassword(ini, "MailPasswordSend"));
        if (out.save(++base) == 0)
            for (const char* key : {"MailFromName", "MailFromEmail", "MailUserSend", "MailPasswordSend"}) rv::putIni("MAIL", key, "", ini);
    }
}

}  // namespace

void CHECKUSERSTARTUP(long employee) {
    {
        rvint::TableUse use{CCTTG};
        if (use.ok() && keyOn(syskey::MAIL_UseExtendedMail) && employee != 0) moveMailAccounts(employee);
        if (use.ok() && employee == GLO.LogAns) {
            if (SettingsRow bud(rowkind::BUD, employee); bud.read()) {
                GLO.User.BUD_TOTALACCESS = bud.text("total");
                GLO.User.BUD_DTIACCESS = bud.text("hours");
            }
            if (GLO.User.BUD_DTIACCESS.blank()) GLO.User.BUD_DTIACCESS = "0";
        }
    }
    GlobalRequest = 0;
    GlobalResponse = 2;
}

}  // namespace rvlookup
