#pragma once
// A TCP connection of runtime/net's own protocols (POP3), secured by TLS from the first byte or
// later (STLS), and read line by line under limits: a wait for the server's next bytes, a whole
// reply and a line each have theirs. The TLS check is the one of every connection of runtime/net
// (trustCaFile): TLS 1.2 at least, the certificate against the system's store and the caller's CA
// file, the host name or IP address against the certificate. Writing to a connection the server
// has closed is an error, never a SIGPIPE.

#include <openssl/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rv::net {

// The caller's CA file as OpenSSL opens it, or the error text when it cannot be read.
struct CaFile {
    std::string path;   // the native path, "" for none
    std::string error;  // "" when readable (or none named)
};
CaFile caFileOf(const std::string& caFile);
// Adds the certificates of a CA file (native path) to the context's store beside the system's.
bool trustCaFile(SSL_CTX* context, const std::string& nativePath);

// How long the next read or write may wait: at most waitMs for the server's next bytes, and
// never past end (the end of the whole reply).
struct Wait {
    long waitMs = 60000;
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::time_point::max();
    static Wait within(long waitMs, long wholeMs);  // a reply due within wholeMs from now
};

class LineConnection {
public:
    LineConnection() = default;
    ~LineConnection();
    LineConnection(const LineConnection&) = delete;
    LineConnection& operator=(const LineConnection&) = delete;

    // Each returns "" when done, else the error (Norwegian); after an error the connection is
    // closed and every further call fails.
    // Connects to host:port (a name or an IP address) within timeLimitMs.
    std::string connect(const std::string& host, uint16_t port, long timeLimitMs);
    // TLS over the connection, the server's certificate checked for host; refused when the
    // server has sent bytes not yet read (they would pass for the secure connection's).
    std::string startTls(const std::string& host, const CaFile& caFile, long timeLimitMs);
    std::string send(std::string_view bytes, const Wait& wait);
    // The next line without its line end (CR LF, or a bare LF); longer than maxBytes: an error.
    std::string readLine(std::string& line, size_t maxBytes, const Wait& wait);
    // Drops the connection at once, with no word to the server's protocol.
    void close();

    bool connected() const { return fd_ >= 0; }
    bool secure() const { return ssl_ != nullptr; }

private:
    std::string fail(std::string error);
    std::string fill(const Wait& wait);
    std::string waitFor(short events, const Wait& wait);

    int fd_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string buffer_;
    size_t start_ = 0;    // where the bytes not yet read begin in buffer_
    size_t scanned_ = 0;  // up to here buffer_ holds no line end
};

}  // namespace rv::net
