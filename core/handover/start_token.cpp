/*
 * Hands a program's start over through a database row found by a random token, with only the token
 * going into the INI file. handOverStart stores the row and writes the token; takeStart reads the
 * token, deletes the row and returns the grant, or ends the program. The grant is then kept for
 * the whole process by setStartGrant, which takeStart does not call itself. Exchange programs take
 * the same path once their name has been turned into a section name.
 */
#include "core/handover/start_token.h"

#include <sys/random.h>

#include <ctime>

#include "core/handover/handover.h"
#include "core/lookups/sealed_secrets.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvhandover {

namespace {

using rvlookup::SettingsRow;
namespace rowkind = rvlookup::rowkind;

constexpr std::size_t kTokenBytes = 10;  // 20 hex digits: the whole second code of the row

std::string freshToken() {
    unsigned char bytes[kTokenBytes];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop goes on from where it stopped.
    // An error gives "", which handOverStart takes as failure before anything is stored.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) return {};
        got += static_cast<std::size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string t;
    for (unsigned char b : bytes) {
        // High half first: the byte 0x3f becomes "3" and then "f".
        t += digits[b >> 4];
        t += digits[b & 15];
    }
    return t;
}

// Accepts just what freshToken makes, 20 lower-case hex digits, so a blank or edited value is
// refused before the database is opened.
bool wellFormed(const std::string& token) {
    if (token.size() != 2 * kTokenBytes) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// takeStart relies on this never returning: it goes on after each call as if the check had passed.
[[noreturn]] void refuse() {
    rv::ui::message(" Programmet skal startes via Revikon.| Programmet lukkes.", "MELDING", rv::ui::Icon::Exclamation);
    rv::ui::halt(1);
}

}  // namespace

std::string handOverStart(std::string_view program, const StartGrant& grant) {
    const std::string token = freshToken();
    if (token.empty()) return {};
    rvint::TableUse use{rvdb::CCTTG};
    SettingsRow row(rowkind::START, rvlookup::kSystemWide, token);
    row.set("program", program);
    row.set("user", grant.user);
    row.set("readOnly", grant.readOnly ? 1L : 0L);
    row.set("level", static_cast<long>(grant.level));
    row.set("expires", static_cast<long>(std::time(nullptr)) + kStartValidFor);
    row.set("event", grant.event);
    row.set("messageId", grant.messageId);
    // The row is stored before the token is written, so a program that reads the token can already
    // find its row.
    if (row.save() != 0) return {};
    writeSection(program, {{"Token", token}});
    return token;
}

StartGrant takeStart(std::string_view program) {
    const std::string token = rv::getIni(program, "Token", "", kFile);
    if (!wellFormed(token)) refuse();
    StartGrant g;
    {
        rvint::TableUse use{rvdb::CCTTG};
        rvint::TableUse seals{rvlookup::CCTSEAL};
        // The read, the check of the program and the delete in one write transaction: of two takers
        // at once the second reads only after the first has committed, so it finds no row. Another
        // program's token stays for it. Used once, also when it has expired.
        if (rv::storage::beginTransaction({&rvdb::CCTTG.table(), &rvlookup::CCTSEAL.table()}) != 0) refuse();
        SettingsRow row(rowkind::START, rvlookup::kSystemWide, token);
        const bool ours = row.read() && row.text("program") == program;
        if (!ours || !row.take()) {
            rv::storage::rollbackTransaction();
            refuse();
        }
        if (rv::storage::commitTransaction() != 0) refuse();
        // Tested after the commit, because refusing earlier would leave the expired row in place.
        // A start stored at second 1000 gets expires 1120: it still passes at 1120 and is refused
        // from 1121.
        if (row.number("expires") < static_cast<long>(std::time(nullptr))) refuse();
        g.user = row.number("user");
        g.readOnly = row.number("readOnly") == 1;
        g.level = static_cast<int>(row.number("level"));
        g.event = row.text("event");
        g.messageId = row.text("messageId");
    }
    rv::deleteIniKey(program, "Token", kFile);
    rv::deleteIniKey(program, "ReadOnly", kFile);
    return g;
}

namespace {
StartGrant granted;
}

const StartGrant& startGrant() { return granted; }
void setStartGrant(const StartGrant& grant) {
    granted = grant;
    // Keeps the global flag in step with the grant, for code that looks only at GLO.
    rvdb::GLO.ReadOnly = grant.readOnly ? 1 : 0;
}

std::string exchangeSection(std::string_view program) {
    std::string name(program);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // Works only after the blanks are cut and the letters raised: "rvuni.exe " becomes
    // "RVUNI.EXE", then "RVUNI", and the loop below returns "RvUni", the spelling of the section.
    if (name.ends_with(".EXE")) name.resize(name.size() - 4);
    for (const char* known : {"RvEasy", "RvUni", "RvScenario", "RvVisma"}) {
        std::string upper = known;
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (name == upper) return known;
    }
    return {};
}

void handOverExchange(std::string_view program, const StartGrant& grant) {
    const std::string section = exchangeSection(program);
    if (!section.empty()) handOverStart(section, grant);
}

}  // namespace rvhandover
