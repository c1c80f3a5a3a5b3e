#include "core/lookups/startup.h"

#include <cstdlib>
#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rvlookup {

using namespace rvdb;

unsigned char reversedScrambleKey() {
    const std::string v = rv::getIni("Default", "ReversedScrambleKey", "31", GLO.SystemINI.str());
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

// A password of the INI in the row's form: unscrambled from the INI's and cut to 80, then sealed
// (helpers.h) when the sealed text fits the row's 80 positions; a longer one keeps the old
// scrambled form, which the row's readers accept too.
std::string rowPassword(const std::string& ini, const char* key) {
    std::string plain = rv::utf8ToAnsi(SCRAMBLE_REVERSED(rv::getIni("MAIL", key, "", ini)));
    if (plain.size() > 80) plain.resize(80);
    plain.erase(plain.find_last_not_of(' ') + 1);
    const std::string text = rv::ansiToUtf8(plain);
    if (text.empty()) return {};
    const std::string sealed = rvint::sealSecret(text);
    if (!sealed.empty() && sealed.size() <= 80) return sealed;
    rv::clearError();
    return rvint::SCRAMBLE_TEXT(text);
}

// Looks the employee's row up from a cleared record; true when it exists.
bool findRow(long employee, const char* code1, const char* code2) {
    CCTTG.clearRecord();
    CCT.USERID = employee;
    CCT.CODE1 = code1;
    CCT.CODE2 = code2;
    return CCTTG.get(CCT.Unik_Key) == 0;
}

// A new row of the employee with the next id after `base`; the slices are the 80-character
// values from position 1 on.
bool addRow(long& base, long employee, const char* code1, const char* code2, std::initializer_list<std::string> slices) {
    CCTTG.clearRecord();
    CCT.ID = ++base;
    CCT.USERID = employee;
    CCT.CODE1 = code1;
    CCT.CODE2 = code2;
    CCT.SECLEVEL = 10;
    int pos = 1;
    for (const std::string& s : slices) {
        CCT.VAL.setSub(pos, 80, s);
        pos += 80;
    }
    return CCTTG.add() == 0;
}

void moveMailAccounts(long employee) {
    const std::string ini = userIni(employee);
    long base = std::atol(rvint::SET_SECID().c_str());
    if (!findRow(employee, "MAILIN", "POP3")) {
        const std::string user = rv::getIni("MAIL", "MailUserReceive", "", ini);
        if (user.find_first_not_of(' ') != std::string::npos &&
            addRow(base, employee, "MAILIN", "POP3", {user, rowPassword(ini, "MailPasswordReceive")})) {
            rv::putIni("MAIL", "MailUserReceive", "", ini);
            rv::putIni("MAIL", "MailPasswordReceive", "", ini);
        }
    }
    if (!findRow(employee, "MAILOUT", "SMTP")) {
        if (addRow(base, employee, "MAILOUT", "SMTP",
                   {rv::getIni("MAIL", "MailFromName", "", ini), rv::getIni("MAIL", "MailFromEmail", "", ini),
                    rv::getIni("MAIL", "MailUserSend", "", ini), rowPassword(ini, "MailPasswordSend")}))
            for (const char* key : {"MailFromName", "MailFromEmail", "MailUserSend", "MailPasswordSend"}) rv::putIni("MAIL", key, "", ini);
    }
}

}  // namespace

void CHECKUSERSTARTUP(long employee) {
    {
        rvint::TableUse use{CCTTG};
        if (rv::getIni("MAIL", "UseExtendedMail", "0", GLO.SystemINI.str()) == "1" && employee != 0) moveMailAccounts(employee);
        if (employee == GLO.LogAns) {
            if (findRow(employee, "BUD", "")) {
                GLO.User.BUD_TOTALACCESS = CCT.VAL.sub(1, 1);
                GLO.User.BUD_DTIACCESS = CCT.VAL.sub(2, 1);
            }
            if (GLO.User.BUD_DTIACCESS.blank()) GLO.User.BUD_DTIACCESS = "0";
        }
    }
    GlobalRequest = 0;
    GlobalResponse = 2;
}

}  // namespace rvlookup
