/*
 * Runs one POP3 session over a LineConnection: open connects, secures and logs in, the commands
 * for listing, fetching and deleting follow, and quit ends it. The session's flags and its error
 * sit in one State and decide what may still be called. Its helpers build on each other: exchange
 * sends a command and reads the status line, require demands "+OK", and body reads the lines after
 * it. A failure on the way goes through fail, which drops the connection without QUIT; by the
 * protocol, messages marked for deletion then stay. A session that was opened or has failed cannot
 * be opened again.
 */
#include "runtime/net/pop3.h"

#include <charconv>
#include <climits>
#include <set>
#include <unordered_map>
#include <utility>

#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/net/connection.h"

namespace rv::net {
namespace {

constexpr size_t kStatusLineBytes = 4096;

Result okResult() {
    Result r;
    r.ok = true;
    return r;
}

// A whole decimal number of at most 18 digits, nothing else; -1 when it is none.
int64_t numberOf(std::string_view text) {
    // 18 digits stay below 10^18 and fit in int64_t, so from_chars cannot overflow and its result
    // needs no check.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) return -1;
    int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// The first word of a line and the rest after one blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
    // Both parts are views into line. "1 120" gives "1" and "120"; after two blanks the rest
    // starts with a blank, so its own first word is empty and numberOf refuses it.
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {line, {}};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

// UIDL's unique id: 1 to 70 characters in 0x21-0x7E.
bool plainUid(std::string_view uid) {
    if (uid.empty() || uid.size() > 70) return false;
    // A byte from 0x80 up fails too: negative where char is signed, above 0x7E where it is not.
    for (const char c : uid)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

}  // namespace

struct Pop3Session::State {
    Pop3Server server;
    LineConnection connection;
    std::string error;
    bool open = false;
    bool connected = false;  // a connection was made and QUIT has not been answered
    bool quitAnswered = false;

    void trace(const std::string& line) const {
        if (server.trace) server.trace(line);
    }

    // Ends the session with error: the connection dropped without QUIT.
    Result fail(std::string text) {
        if (connected) trace("* Forbindelsen lukket uten QUIT: tjeneren sletter ingenting");
        // Cleared so that a later fail does not write the note again.
        connected = false;
        connection.close();
        open = false;
        error = std::move(text);
        Result r;
        r.error = error;
        return r;
    }

    Result ended() const {
        Result r;
        // The error comes first, so a command tried after a failure repeats its cause.
        r.error = !error.empty() ? error : quitAnswered ? "POP3-økten er avsluttet" : "POP3-økten er ikke åpnet";
        return r;
    }

    // Taken once and passed on: the end is a fixed point in time, so a status line and the lines
    // after it share one limit instead of getting a new one each.
    Wait replyWait() const { return Wait::within(server.timeLimitMs, server.replyTimeLimitMs); }

    // The server's status line: "+OK …" (positive) or "-ERR …"; anything else ends the session.
    Result status(std::string& line, bool& positive, const Wait& wait) {
        if (std::string e = connection.readLine(line, kStatusLineBytes, wait); !e.empty()) return fail(e);
        trace("< " + withControlsShown(line));
        const std::string_view word = firstWord(line).first;
        // The whole first word must match, in capitals: "+OKAY" or "+ok" ends the session. A
        // "-ERR" returns ok with positive false and leaves the session open for the caller to
        // judge.
        positive = word == "+OK";
        if (!positive && word != "-ERR") return fail("Uventet svar fra POP3-tjeneren: " + withControlsShown(firstCharacters(line, 200)));
        return okResult();
    }

    // Sends a command and reads its status line; shown is what the trace writes for it.
    Result exchange(const std::string& command, const std::string& shown, std::string& line, bool& positive, const Wait& wait) {
        // shown differs from command for PASS, whose password must not reach the trace.
        trace("> " + shown);
        if (std::string e = connection.send(command + "\r\n", wait); !e.empty()) return fail(e);
        return status(line, positive, wait);
    }

    // A command that must be answered "+OK"; a "-ERR" ends the session with refusal and the reply.
    Result require(const std::string& command, const std::string& shown, const std::string& refusal, const Wait& wait) {
        std::string line;
        bool positive = false;
        if (Result r = exchange(command, shown, line, positive, wait); !r.ok) return r;
        if (!positive) return fail(refusal + ": " + withControlsShown(firstCharacters(line, 200)));
        return okResult();
    }

    // The lines of a multi-line reply up to the lone ".", dot-stuffing undone, each ended by CR LF.
    Result body(std::string& out, const Wait& wait) {
        out.clear();
        std::string line;
        for (;;) {
            if (std::string e = connection.readLine(line, server.maxLineBytes, wait); !e.empty()) return fail(e);
            // Tested before the stuffing is undone: a text line "." arrives as ".." and becomes
            // "." only below.
            if (line == ".") return okResult();
            const size_t from = !line.empty() && line[0] == '.' ? 1 : 0;
            // Counts the line as it will be stored, less a removed dot and with 2 bytes for CR LF:
            // "..a" adds 4. Tested before the append, so out never passes the limit.
            if (out.size() + line.size() - from + 2 > server.maxReplyBytes)
                return fail("Svaret fra POP3-tjeneren er større enn grensen på " + std::to_string(server.maxReplyBytes) + " byte");
            out.append(line, from, std::string::npos);
            out += "\r\n";
        }
    }

    // A command with a multi-line reply after "+OK".
    Result multiLine(const std::string& command, const std::string& refusal, std::string& out) {
        if (!open) return ended();
        const Wait wait = replyWait();
        if (Result r = require(command, command, refusal, wait); !r.ok) return r;
        return body(out, wait);
    }

    Result message(const char* verb, long number, const std::string& suffix, std::string& out) {
        if (!open) return ended();
        if (number < 1) return fail("Ugyldig meldingsnummer " + std::to_string(number));
        // "TOP", 5 and " 0" give "TOP 5 0", the header with no lines of the text. The parentheses
        // make a std::string first, as verb + " " would add two pointers.
        const std::string command = verb + (" " + std::to_string(number)) + suffix;
        return multiLine(command, std::string("Tjeneren avviste ") + verb + " for melding " + std::to_string(number), out);
    }
};

Pop3Session::Pop3Session(Pop3Server server) : state_(std::make_unique<State>()) { state_->server = std::move(server); }

Pop3Session::~Pop3Session() {
    RuntimeLock::Yield waiting;
    // A session left without QUIT is closed through fail, so that the trace tells of it; after a
    // quit that succeeded connected is false.
    if (state_->connected) state_->fail("");
}

Result Pop3Session::open() {
    State& s = *state_;
    const Pop3Server& server = s.server;
    // Opening a session still in use also ends it, since fail drops its connection.
    if (s.open || s.quitAnswered || !s.error.empty()) return s.fail("POP3-økten er allerede brukt");
    if (server.host.empty() || hasControlCharacter(server.host) || server.host.find(' ') != std::string::npos || server.port == 0)
        return s.fail("Server og port for innkommende e-post må angis");
    if (server.user.empty()) return s.fail("Kontonavn for innkommende e-post må angis");
    // A CR LF in either would end the command line and pass the rest to the server as a command of
    // its own, such as "DELE 1".
    if (hasControlCharacter(server.user) || hasControlCharacter(server.password))
        return s.fail("Kontonavnet eller passordet inneholder ugyldige tegn");
    if (server.security == Pop3Security::None && !server.allowPlainPassword)
        return s.fail("Passordet sendes ikke over en forbindelse uten kryptering (TLS)");
    const CaFile caFile = server.security == Pop3Security::None ? CaFile{} : caFileOf(server.caFile);
    if (!caFile.error.empty()) return s.fail(caFile.error);

    RuntimeLock::Yield waiting;
    if (std::string e = s.connection.connect(server.host, server.port, server.timeLimitMs); !e.empty()) return s.fail(e);
    // Set only once connect has succeeded, so a failed connect leaves no note of a closed
    // connection in the trace.
    s.connected = true;
    s.trace("* Forbundet med " + server.host + ":" + std::to_string(server.port));
    const auto secure = [&]() -> std::string {
        if (std::string e = s.connection.startTls(server.host, caFile, server.timeLimitMs); !e.empty()) return e;
        s.trace("* Sikker forbindelse (TLS) opprettet");
        return {};
    };
    // Implicit TLS has to stand before the greeting is read. With STLS the greeting and the answer
    // to STLS come first in plain text, and the login follows under TLS.
    if (server.security == Pop3Security::Implicit)
        if (std::string e = secure(); !e.empty()) return s.fail(e);
    // The greeting, STLS, USER and PASS share this one limit for the whole.
    const Wait wait = s.replyWait();
    std::string line;
    bool positive = false;
    if (Result r = s.status(line, positive, wait); !r.ok) return r;
    if (!positive) return s.fail("POP3-tjeneren tar ikke imot: " + withControlsShown(firstCharacters(line, 200)));
    if (server.security == Pop3Security::Stls) {
        if (Result r = s.require("STLS", "STLS", "Tjeneren tilbyr ikke sikker forbindelse (STLS)", wait); !r.ok) return r;
        if (std::string e = secure(); !e.empty()) return s.fail(e);
    }
    if (Result r = s.require("USER " + server.user, "USER " + server.user, "Innloggingen ble avvist", wait); !r.ok) return r;
    if (Result r = s.require("PASS " + server.password, "PASS ***", "Innloggingen ble avvist", wait); !r.ok) return r;
    s.open = true;
    return okResult();
}

Result Pop3Session::list(std::vector<Pop3Entry>& entries) {
    State& s = *state_;
    entries.clear();
    RuntimeLock::Yield waiting;
    std::string listing;
    if (Result r = s.multiLine("LIST", "Tjeneren avviste LIST", listing); !r.ok) return r;
    std::unordered_map<int64_t, size_t> at;  // a message's number -> its entry
    for (size_t from = 0; from < listing.size();) {
        const size_t end = listing.find("\r\n", from);
        const std::string_view line = std::string_view(listing).substr(from, end - from);
        from = end + 2;
        const auto [number, rest] = firstWord(line);
        const int64_t n = numberOf(number), size = numberOf(firstWord(rest).first);
        // The order matters: only a valid number reaches emplace, which stores the index the entry
        // gets below and gives false for a number listed twice. The test against LONG_MAX counts
        // where long has 32 bits.
        if (n < 1 || size < 0 || n > LONG_MAX || !at.emplace(n, entries.size()).second)
            return s.fail("Ugyldig linje i meldingslisten fra POP3-tjeneren: " + withControlsShown(firstCharacters(line, 200)));
        entries.push_back({static_cast<long>(n), size, {}});
    }

    const Wait wait = s.replyWait();
    std::string line;
    bool positive = false;
    // exchange and not require, because a "-ERR" here must not end the session.
    if (Result r = s.exchange("UIDL", "UIDL", line, positive, wait); !r.ok) return r;
    if (!positive) return okResult();  // an optional command: the entries stay without uids
    std::string uids;
    if (Result r = s.body(uids, wait); !r.ok) return r;
    // The views point into uids, which must stay unchanged while seen is in use.
    std::set<std::string_view> seen;
    for (size_t from = 0; from < uids.size();) {
        const size_t end = uids.find("\r\n", from);
        const std::string_view item = std::string_view(uids).substr(from, end - from);
        from = end + 2;
        const auto [number, uid] = firstWord(item);
        const auto found = at.find(numberOf(number));
        // A bad number gives -1, which at never holds, so it counts as unknown. A second uid for
        // one message, or one uid for two messages, ends the session, as a uid must tell messages
        // apart. A message missing from this list keeps an empty uid.
        if (found == at.end() || !plainUid(uid) || !entries[found->second].uid.empty() || !seen.insert(uid).second)
            return s.fail("Ugyldig linje i UIDL-listen fra POP3-tjeneren: " + withControlsShown(firstCharacters(item, 200)));
        entries[found->second].uid = std::string(uid);
    }
    return okResult();
}

Result Pop3Session::top(long number, std::string& headers) {
    RuntimeLock::Yield waiting;
    return state_->message("TOP", number, " 0", headers);
}

Result Pop3Session::retrieve(long number, std::string& message) {
    RuntimeLock::Yield waiting;
    return state_->message("RETR", number, "", message);
}

Result Pop3Session::remove(long number) {
    State& s = *state_;
    if (!s.open) return s.ended();
    if (number < 1) return s.fail("Ugyldig meldingsnummer " + std::to_string(number));
    RuntimeLock::Yield waiting;
    const std::string command = "DELE " + std::to_string(number);
    // DELE only marks the message on the server; the deletion takes effect with QUIT.
    return s.require(command, command, "Tjeneren avviste sletting av melding " + std::to_string(number), s.replyWait());
}

Result Pop3Session::quit() {
    State& s = *state_;
    if (!s.open) return s.ended();
    RuntimeLock::Yield waiting;
    if (Result r = s.require("QUIT", "QUIT", "Tjeneren avviste QUIT, og meldingene kan være urørt", s.replyWait()); !r.ok) return r;
    s.connection.close();
    // With connected false the destructor has nothing left to close, and later commands get the
    // text for a session that has ended.
    s.open = s.connected = false;
    s.quitAnswered = true;
    return okResult();
}

bool Pop3Session::isOpen() const { return state_->open; }
const std::string& Pop3Session::error() const { return state_->error; }

}  // namespace rv::net
