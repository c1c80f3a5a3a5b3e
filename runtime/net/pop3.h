#pragma once
// A POP3 session of our own over OpenSSL: one connection, commands one at a time, every reply
// read under limits. The server is reached by STLS or by TLS from the first byte, its
// certificate checked against the system's store and the caller's CA file and its name (or IP
// address) against the certificate; USER and PASS go over an unencrypted connection only when the
// caller allows it. Any error (a "-ERR" reply, a broken connection, a line or reply over its limit,
// a server silent past the time limit, a reply the protocol does not allow) closes the connection
// at once WITHOUT QUIT: POP3 deletes the messages marked by DELE only when the server answers
// QUIT, so an interrupted session deletes nothing. The only exception is UIDL, an optional
// command: a "-ERR" to it leaves the session open and the entries without uids. Each call gives
// the runtime lock up while it waits on the network (runtime/base/runtime_lock.h). No password is
// ever written to the trace.
//
//   rv::net::Pop3Session pop(server);
//   if (!pop.open().ok) ...;                       // connect, TLS, greeting, USER/PASS
//   std::vector<rv::net::Pop3Entry> entries;
//   if (!pop.list(entries).ok) ...;                // LIST and UIDL
//   std::string headers, message;
//   pop.top(entries[0].number, headers);           // TOP n 0: the header section only
//   pop.retrieve(entries[0].number, message);      // RETR n: the whole message
//   pop.remove(entries[0].number);                 // DELE n: marked, deleted at QUIT
//   if (pop.quit().ok) ...;                        // "+OK" to QUIT: the marked messages are gone

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/net/net.h"

namespace rv::net {

// How the connection to the POP3 server is secured.
enum class Pop3Security {
    None,      // no encryption: USER/PASS only with allowPlainPassword
    Stls,      // plain first, then STLS, which the server must accept (else nothing is sent)
    Implicit,  // TLS from the first byte (pop3s, usually port 995)
};

// A POP3 server, the account and the limits of a session.
struct Pop3Server {
    std::string host;  // a host name or IP address
    uint16_t port = 0;
    Pop3Security security = Pop3Security::Stls;
    std::string user, password;       // USER/PASS; user must not be empty
    bool allowPlainPassword = false;  // USER/PASS with security None only when this is set
    std::string caFile;               // a file of further trusted certificates (PEM), "" none

    // Limits on what the server sends. A longer wait, line or reply is an error of the session.
    long timeLimitMs = 60000;            // the connection, TLS, and each wait for the server's next bytes
                                         // (the name lookup is the system resolver's, with its own limits)
    long replyTimeLimitMs = 600000;      // one whole reply (a message of RETR included)
    size_t maxLineBytes = 1 << 20;       // one line of a multi-line reply (a status line: 4096)
    size_t maxReplyBytes = 256u << 20;   // one whole multi-line reply (a message, a list)

    // The protocol as it goes, one line a call: "> " and the command sent (PASS as "PASS ***"),
    // "< " and the status line received ("+OK …", "-ERR …"), "* " and a note of the session
    // (connected, TLS started, "* Forbindelsen lukket uten QUIT: …"). The lines of a multi-line
    // reply are not shown.
    // It runs while the runtime lock is given up.
    std::function<void(std::string_view)> trace;
};

// One message of the maildrop as LIST and UIDL tell it.
struct Pop3Entry {
    long number = 0;      // the message's number in this session (1, 2, …)
    int64_t size = 0;     // its size in octets as LIST gives it
    std::string uid;      // its unique id (UIDL), the same in every session; "" when the server has no UIDL
};

class Pop3Session {
public:
    explicit Pop3Session(Pop3Server server);
    // Closes the connection without QUIT when quit() has not been answered: nothing is deleted.
    ~Pop3Session();
    Pop3Session(const Pop3Session&) = delete;
    Pop3Session& operator=(const Pop3Session&) = delete;

    // Connects, secures the connection as server.security says, reads the greeting and logs in
    // with USER/PASS. Refused before connecting: no host or port, no user, a password over an
    // unencrypted connection without allowPlainPassword, an unreadable CA file. The error texts
    // are Norwegian, with the server's reply where it gave one.
    Result open();

    // LIST and then UIDL: every message of the maildrop in the server's order, uid filled from
    // UIDL (matched by number). An entry the protocol does not allow (no number, a size not a
    // number, a number listed twice) is an error.
    Result list(std::vector<Pop3Entry>& entries);

    // TOP number 0: the message's header section and the blank line after it, as the server
    // keeps it (CR LF line ends, dot-stuffing undone). A server without TOP answers "-ERR",
    // which ends the session as any error does.
    Result top(long number, std::string& headers);

    // RETR number: the whole message as the server keeps it (CR LF line ends, dot-stuffing undone).
    Result retrieve(long number, std::string& message);

    // DELE number: the server marks the message; it deletes it only when QUIT is answered "+OK".
    Result remove(long number);

    // QUIT: ok only when the server answered "+OK", and only then have the messages marked by
    // remove() been deleted. Any other outcome (an error, "-ERR", no answer) means the server may
    // have deleted nothing; the caller keeps what it would have removed for those messages.
    Result quit();

    // True from a successful open() until an error, quit() or the end of the object.
    bool isOpen() const;
    // The error that ended the session, "" while none did. Every call after it fails with it.
    const std::string& error() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace rv::net
