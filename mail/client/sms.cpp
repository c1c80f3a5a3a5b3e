/*
 * Sends a text message through an HTTP form gateway and hands back a fixed-width record for the
 * journal when the user asks for one. SMSWIN copies the settings, runs the window and, on Send,
 * builds the form with smsRecipient and smsText; smsSent then judges the page that comes back. A
 * failed check or sending keeps the window open with its text, so the user can correct it and try
 * again. The result is empty unless a message was sent with journaling ticked.
 */
#include "mail/client/sms.h"

#include <algorithm>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/globals.h"
#include "runtime/base/text.h"
#include "runtime/net/net.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Icon;

namespace {

std::string trimmedText(std::string_view s) {
    const size_t from = s.find_first_not_of(' ');
    // Without this return, substr would throw on a text that is empty or all blanks.
    if (from == std::string_view::npos) return {};
    return std::string(s.substr(from, s.find_last_not_of(' ') - from + 1));
}

std::string clippedText(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string digitsOf(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// Pads by converted characters, not bytes: "Bjørn" is six bytes in UTF-8 but five characters, so a
// width of 20 adds 15 blanks.
std::string padded(std::string s, size_t n) {
    s = rv::firstCharacters(s, n);
    const size_t chars = rv::utf8ToAnsi(s).size();
    if (chars < n) s.append(n - chars, ' ');
    return s;
}

void tell(const std::string& text) { rv::ui::message(text, "MELDING", Icon::Exclamation); }

}  // namespace

// Example: "0047 12345678" loses its two zeros and becomes "4712345678", and a plain "12345678"
// gets "47" in front. For another country the digits are returned as typed, leading zeros
// included.
std::string smsRecipient(std::string_view number, std::string_view country) {
    std::string digits = digitsOf(number);
    std::string land = rv::upperText(trimmedText(country).substr(0, 3));
    if (land.empty() || land == "NO") land = "NOR";
    if (land != "NOR") return digits;
    // Stops at eight digits, so an eight-digit number that begins with 0 keeps it.
    for (int i = 0; i < 2 && digits.size() > 8 && digits.front() == '0'; ++i) digits.erase(0, 1);
    if (digits.size() == 8) digits = "47" + digits;
    return digits;
}

std::string smsText(std::string_view utf8) {
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {  // every line break as CR LF
        // Skips the CR of a CR LF pair, because the LF that follows writes both; otherwise one
        // break would become two.
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
        if (utf8[i] == '\n' || utf8[i] == '\r') text += "\r\n";
        else text += utf8[i];
    }
    return rv::utf8ToAnsi(text);
}

// Success takes a line "0" and, somewhere after it, a line "OK"; the reverse order fails. A line
// counts just when CR LF ends it, so an unfinished last line is ignored.
bool smsSent(std::string_view page) {
    std::string reply;
    // A page of 30000 characters keeps its last 28001, from offset 1999 on, after the notice. The
    // cut to 3000 below then applies to that shortened text.
    if (page.size() > 29999) reply = "<page clipped because it was big>\r\n\r\n" + std::string(page.substr(page.size() - 28001));
    else reply = std::string(page);
    if (reply.size() > 3000) reply.resize(3000);
    bool zero = false;
    size_t at = 0;
    for (size_t end; (end = reply.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string line = reply.substr(at, std::min<size_t>(end - at, 255));
        line = trimmedText(line);
        if (line == "0") zero = true;
        else if (zero && line == "OK") return true;
    }
    return false;
}

std::string SMSWIN(const std::string& request) {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return {};
    }
    const std::string number = clippedText(request.substr(0, std::min<size_t>(request.size(), 20)));
    // `request` is positional: 20 characters of number, then up to 5 of country. The size test
    // matters because substr throws when its start lies past the end.
    const std::string country = request.size() > 20 ? request.substr(20, 5) : std::string();
    const bool ownSender = rvlookup::keyValue(rvlookup::userkey::SMS_Sender) == "1";

    std::string url, user, password, firmSender, account, https;
    {
        // The settings are copied out in this block, so the table isn't held while the window
        // waits for the user.
        rvint::TableUse use{CCTTG};
        if (!use.ok()) return {};
        rvlookup::SettingsRow row(rvlookup::rowkind::SMS, rvlookup::kSystemWide);
        if (row.read()) {
            url = row.text("url");
            user = row.text("user");
            password = row.text("password");
            firmSender = row.text("sender");
            account = row.text("account");
            https = row.text("https");
        }
    }
    if (trimmedText(user).empty()) {
        tell("Innstillinger for SMS er ikke angitt");
        return {};
    }

    const std::string ownMobile = clippedText(GLAN.F.ANSMOB.clip());
    std::string editNumber = number, sentFrom, editText, counter, kind;
    int journal = 0;
    if (!firmSender.empty()) {
        sentFrom = rv::firstCharacters(firmSender, 20);
        kind = "0";
    }
    // Comes after the firm's sender so that the user's own mobile wins when both exist and the
    // user's setting is "1". `kind` must match the row values "0" and "1" of the list below.
    if (!ownMobile.empty() && ownSender) {
        sentFrom = rv::firstCharacters(ownMobile, 20);
        kind = "1";
    }

    rv::ui::Window w("Send SMS");
    w.field("Til:", editNumber, "@s20");
    w.prompt("Fra:");
    auto& senders = w.dropList(kind);
    senders.setTip("Avsender/Svar til");
    if (!firmSender.empty()) senders.row({rv::firstCharacters(firmSender, 20)}, "0");
    if (!ownMobile.empty()) senders.row({rv::firstCharacters(ownMobile, 20)}, "1");
    auto& text = w.textBox(editText);
    w.field("Lengde:", counter, "@s5").setReadOnly();
    w.check("Journalføring", journal).values("1", "0");
    auto& send = w.button("&Send").isDefault();
    auto& cancel = w.button("&Avbryt");

    // Trailing blanks don't count, and a letter such as "å" counts as one.
    const auto length = [&] { return rv::utf8ToAnsi(clippedText(editText)).size(); };
    std::string result;
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(text)) {
            counter = std::to_string(length());
            if (length() > 160) tell("Tekst er for lang. Maks. lengde er 160 tegn.");
        } else if (e.accepted(senders)) {
            sentFrom = rv::firstCharacters(kind == "1" ? ownMobile : firmSender, 20);
        } else if (e.accepted(cancel)) {
            break;
        } else if (e.accepted(send)) {
            const std::string message = clippedText(editText);
            if (message.empty()) {
                tell("Ingen melding er angitt.");
                continue;
            }
            // The check on leaving the text box just warns; this one stops the sending. 160
            // characters pass, 161 don't.
            if (length() > 160) {
                tell("Tekst er for lang. Maks. lengde er 160 tegn.");
                continue;
            }
            rv::ui::BusyCursor busy;
            // The own mobile is reduced to digits, but the firm's sender is just clipped, since
            // digitsOf would remove any letters in it.
            const std::string sender = kind == "1" ? digitsOf(ownMobile) : clippedText(sentFrom);
            // Every value goes through the form's encoding (rv::net::formValue), which is the
            // gateway's table of substitutions, so that no value changes the form.
            rv::net::FormPost post;
            post.url = trimmedText(url);
            // Plain HTTP takes an explicit "0" in the settings; a missing or different value
            // leaves it off.
            post.allowPlainHttp = https == "0";
            post.caFile = rvlookup::keyValue(rvlookup::syskey::MAIL_MailCAFile);
            post.headers = {{"Pragma", "no-cache"}, {"Accept-Encoding", ""}};
            post.fields = {{"USER", rv::utf8ToAnsi(clippedText(user))},
                           {"PW", rv::utf8ToAnsi(clippedText(password))},
                           {"AP", "REV,0," + rv::utf8ToAnsi(clippedText(account)) + "," + std::to_string(static_cast<long>(GLO.LogAns))},
                           {"RCV", smsRecipient(editNumber, country)},
                           {"SND", rv::utf8ToAnsi(sender)},
                           {"TXT", smsText(message)}};
            const rv::net::FormReply reply = rv::net::postForm(post);
            // Must come before the next test, which is also true for these replies and would
            // report them as a download error.
            if (!reply.ok && reply.curlCode == 0 && reply.response == 0) {
                rv::ui::message("Kunne ikke sende denne. Feil: 0 = " + reply.error, "", Icon::None);
                continue;
            }
            if (!reply.ok && reply.response == 0) {
                rv::ui::message("This WebSite could not be downloaded. Error " + std::to_string(reply.curlCode) + " = " + reply.error,
                                "", Icon::None);
                continue;
            }
            // An answer from the server isn't enough: the page itself must also confirm the
            // message.
            if (!reply.ok || !smsSent(reply.body)) {
                tell("Sending mislykket. Sjekk om mobiltelefonnr er gyldig, evt. om innstillinger er angitt feil.");
                continue;
            }
            if (journal == 1) {
                // The record has 1000 characters: number at 0, sender at 20, blanks at 40, message
                // at 100. The number is the one in the field, without smsRecipient's changes.
                result = padded(editNumber, 20) + padded(sentFrom, 20) + std::string(60, ' ') + padded(message, 900);
            }
            break;
        }
    }
    return result;
}

}  // namespace rvmail
