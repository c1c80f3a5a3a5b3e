/*
 * Holds a line-based client conversation over TCP, plain or TLS, on a non-blocking socket. The
 * order is connect, then startTls if wanted, then send and readLine; an operation that would block
 * goes through waitFor, which polls within the caller's Wait. Results are error texts, with an
 * empty string for success. Once a connection is up, a failure goes through fail, which closes
 * everything, so later calls see a negative fd_ and return kBroken. Received bytes collect in
 * buffer_, where start_ marks the first unread byte and scanned_ how far the search for a line end
 * has come.
 */
#include "runtime/net/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "runtime/base/paths.h"

namespace rv::net {
namespace {

constexpr const char* kBroken = "Forbindelsen med tjeneren ble brutt";
constexpr const char* kTimeout = "Tidsgrensen gikk ut før tjeneren svarte";

// SIGPIPE held back on this thread while it writes (OpenSSL writes to the socket without
// MSG_NOSIGNAL); one raised by the write is taken away before the mask is restored.
class NoSigpipe {
public:
    // Whether a SIGPIPE was already pending is noted before the block, so that the destructor
    // leaves such a signal for its owner.
    NoSigpipe() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
    }
    ~NoSigpipe() {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            // A zero timeout takes the signal without waiting. This must come before the mask is
            // restored, or the signal would be delivered then, and its default action ends the
            // process.
            const timespec now{0, 0};
            sigtimedwait(&pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    NoSigpipe(const NoSigpipe&) = delete;
    NoSigpipe& operator=(const NoSigpipe&) = delete;

private:
    sigset_t old_;
    bool wasPending_ = false;
};

// The wait allowed now: the smaller of the limit for one wait and the time left to the end. The
// added 1 rounds up, so a remainder of 0.4 ms gives 1 and not the 0 that waitFor takes as run out.
long remainingMs(const Wait& wait) {
    const auto now = std::chrono::steady_clock::now();
    if (wait.end <= now) return 0;
    const long left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(wait.end - now).count()) + 1;
    return std::min(wait.waitMs, left);
}

bool isIpAddress(const std::string& host) {
    // The IPv6 structure is large enough for either kind of address, and only the return value is
    // used.
    in6_addr a;
    return inet_pton(AF_INET, host.c_str(), &a) == 1 || inet_pton(AF_INET6, host.c_str(), &a) == 1;
}

}  // namespace

// An empty name gives neither path nor error. An unreadable file is only recorded here, and
// startTls reports it.
CaFile caFileOf(const std::string& caFile) {
    if (caFile.empty()) return {};
    CaFile f{nativePath(caFile), ""};
    if (::access(f.path.c_str(), R_OK) != 0) f.error = "Kan ikke lese sertifikatfilen " + caFile;
    return f;
}

// Adds to the certificates the context already holds and does not replace them.
bool trustCaFile(SSL_CTX* context, const std::string& nativePath) {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    return store && X509_STORE_load_file(store, nativePath.c_str()) == 1;
}

Wait Wait::within(long waitMs, long wholeMs) {
    const long day = 24L * 3600 * 1000;  // a longer limit is none
    // With the farthest time point as end, only waitMs limits each wait. Leaving out the addition
    // for long limits also keeps a huge value from overflowing the clock.
    return {waitMs, wholeMs >= day ? std::chrono::steady_clock::time_point::max() : std::chrono::steady_clock::now() + std::chrono::milliseconds(wholeMs)};
}

LineConnection::~LineConnection() { close(); }

// May be called repeatedly, as connect, fail and the destructor do, because each handle is reset
// once released. SSL_free leaves a descriptor given by SSL_set_fd open, so the socket is closed
// separately.
void LineConnection::close() {
    if (ssl_) SSL_free(ssl_);
    ssl_ = nullptr;
    if (context_) SSL_CTX_free(context_);
    context_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    start_ = scanned_ = 0;
}

std::string LineConnection::fail(std::string error) {
    close();
    return error;
}

std::string LineConnection::waitFor(short events, const Wait& wait) {
    for (;;) {
        // Worked out anew each round, so a poll interrupted by a signal does not push the end
        // further away.
        const long ms = remainingMs(wait);
        if (ms <= 0) return fail(kTimeout);
        pollfd p{fd_, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min(ms, 1L << 30)));
        // An error or hang-up on the socket also counts as ready; the caller's next operation on
        // it then brings out the failure.
        if (n > 0) return {};
        if (n == 0) return fail(kTimeout);
        if (errno != EINTR) return fail(kBroken);
    }
}

std::string LineConnection::connect(const std::string& host, uint16_t port, long timeLimitMs) {
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return "Finner ikke tjeneren " + host;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    // One deadline covers the whole list of addresses: of 10 seconds, an address that fails after
    // 8 leaves 2 for the rest.
    const Wait wait = Wait::within(timeLimitMs, timeLimitMs);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0) continue;
        const int on = 1;  // each command goes at once
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0) return {};
        // A non-blocking connect normally reports EINPROGRESS. Becoming writable only means that
        // the attempt is over; SO_ERROR tells whether it succeeded.
        if (errno == EINPROGRESS && waitFor(POLLOUT, wait).empty()) {
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return {};
        }
        close();
    }
    return "Får ikke forbindelse med tjeneren " + host + ":" + std::to_string(port);
}

std::string LineConnection::startTls(const std::string& host, const CaFile& caFile, long timeLimitMs) {
    if (fd_ < 0) return kBroken;
    // Unread bytes here arrived unencrypted; if kept, readLine would later hand them out as if
    // they had come through TLS.
    if (buffer_.size() > start_) return fail("Tjeneren sendte data før den sikre forbindelsen var opprettet");
    if (!caFile.error.empty()) return fail(caFile.error);
    context_ = SSL_CTX_new(TLS_client_method());
    if (!context_) return fail("Sikker forbindelse kunne ikke opprettes");
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths(context_) != 1 || (!caFile.path.empty() && !trustCaFile(context_, caFile.path)))
        return fail("Sertifikatfilen kan ikke leses");
    ssl_ = SSL_new(context_);
    if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return fail("Sikker forbindelse kunne ikke opprettes");
    // An address is matched against the certificate's IP entries. The server name extension
    // carries DNS names only, so it is sent just for a host name.
    if (isIpAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl_, host.c_str());
        SSL_set1_host(ssl_, host.c_str());
    }
    const Wait wait = Wait::within(timeLimitMs, timeLimitMs);
    NoSigpipe quiet;
    for (;;) {
        // SSL_get_error also looks at this thread's error queue, where a leftover from an earlier
        // call would distort its answer.
        ERR_clear_error();
        const int r = SSL_connect(ssl_);
        if (r == 1) return {};
        const int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            if (std::string error = waitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, wait); !error.empty()) return error;
            continue;
        }
        // Checked first so that a rejected certificate is reported with its reason; other
        // handshake failures get the general text.
        const long verified = SSL_get_verify_result(ssl_);
        if (verified != X509_V_OK)
            return fail(std::string("Tjenerens sertifikat er ikke godkjent (") + X509_verify_cert_error_string(verified) + ")");
        return fail("Sikker forbindelse kunne ikke opprettes");
    }
}

std::string LineConnection::send(std::string_view bytes, const Wait& wait) {
    if (fd_ < 0) return kBroken;
    NoSigpipe quiet;
    while (!bytes.empty()) {
        if (ssl_) {
            ERR_clear_error();
            // SSL_write takes an int length, hence the cap. When it asks to wait, bytes stays
            // untouched, so the retry passes the same data and length, as OpenSSL requires.
            const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                continue;
            }
            const int e = SSL_get_error(ssl_, n);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return fail(kBroken);
            // TLS may need to read before it can go on writing, so the direction to wait for comes
            // from OpenSSL.
            if (std::string error = waitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, wait); !error.empty()) return error;
        } else {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return fail(kBroken);
            if (std::string error = waitFor(POLLOUT, wait); !error.empty()) return error;
        }
    }
    return {};
}

// Returns after the first data of any size, so readLine can search before waiting again. A peer
// that closes counts as broken, and a partial line is then dropped with the buffer.
std::string LineConnection::fill(const Wait& wait) {
    char chunk[16384];
    for (;;) {
        if (ssl_) {
            NoSigpipe quiet;  // a read may write too (a TLS alert, a key update)
            ERR_clear_error();
            // Reading comes before polling because OpenSSL may already hold decrypted bytes that
            // poll on the socket cannot see.
            const int n = SSL_read(ssl_, chunk, sizeof chunk);
            if (n > 0) {
                buffer_.append(chunk, static_cast<size_t>(n));
                return {};
            }
            const int e = SSL_get_error(ssl_, n);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return fail(kBroken);
            if (std::string error = waitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, wait); !error.empty()) return error;
        } else {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n > 0) {
                buffer_.append(chunk, static_cast<size_t>(n));
                return {};
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return fail(kBroken);
            if (std::string error = waitFor(POLLIN, wait); !error.empty()) return error;
        }
    }
}

std::string LineConnection::readLine(std::string& line, size_t maxBytes, const Wait& wait) {
    if (fd_ < 0) return kBroken;
    const auto tooLong = [&] { return fail("En linje fra tjeneren er lengre enn grensen på " + std::to_string(maxBytes) + " byte"); };
    for (;;) {
        const size_t end = buffer_.find('\n', std::max(start_, scanned_));
        if (end != std::string::npos) {
            // For "OK\r\n" at the start, end is 3 and the length 2. The test end > start_ keeps an
            // empty line from looking at a byte before its own start.
            const size_t length = (end > start_ && buffer_[end - 1] == '\r' ? end - 1 : end) - start_;
            if (length > maxBytes) return tooLong();
            line.assign(buffer_, start_, length);
            start_ = end + 1;
            // Used bytes are erased only when nothing is left or more than 64 KB has piled up,
            // since erasing after each line would move the remainder every time.
            if (start_ == buffer_.size() || start_ > (1 << 16)) {
                buffer_.erase(0, start_);
                start_ = 0;
            }
            scanned_ = start_;
            return {};
        }
        // The next search starts at the new bytes, so a long line arriving in pieces is not
        // scanned from its beginning each time.
        scanned_ = buffer_.size();
        // The extra byte allows for a '\r' whose '\n' has yet to come: with a limit of 10, 11
        // unread bytes may still be a valid line, but 12 cannot.
        if (buffer_.size() - start_ > maxBytes + 1) return tooLong();
        if (std::string error = fill(wait); !error.empty()) return error;
    }
}

}  // namespace rv::net
