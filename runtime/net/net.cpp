/*
 * Sends one mail over SMTP or posts one form over HTTPS, each as a single blocking libcurl
 * transfer. sendMail and postForm check their arguments first, so that bad input is refused before
 * a connection exists, then fill a Transfer and hand it to perform. libcurl gets the Transfer's
 * address as the user pointer of its callbacks, which feed the upload, collect the reply and note
 * the server's lines there. perform gives up the runtime lock while they run, then turns libcurl's
 * code into a Result.
 */
#include "runtime/net/net.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/net/connection.h"

namespace rv::net {
namespace {

void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

Result refused(std::string error) {
    Result r;
    r.error = std::move(error);
    return r;
}

// One transfer: the handle, its error buffer, the server's last reply line and the trace.
struct Transfer {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle{curl_easy_init(), &curl_easy_cleanup};
    char errors[CURL_ERROR_SIZE] = {};
    std::string lastReply;
    const std::function<void(std::string_view)>* trace = nullptr;
    bool inLogin = false;  // the client's lines after AUTH, up to the server's verdict, are secrets
    std::string caFile;
    std::string_view upload;
    size_t uploaded = 0;
    std::string received;
    bool tooBig = false;

    CURL* h() const { return handle.get(); }
};

// A line the client sends, as the trace may show it: the commands as they are, AUTH with its
// mechanism only, and every other line (the login's answers) hidden.
std::string shownCommand(Transfer& t, std::string_view line) {
    const std::string verb = upper(line.substr(0, line.find(' ')));
    if (verb == "AUTH") {
        t.inLogin = true;
        const size_t mechanism = line.find(' ');
        if (mechanism == std::string_view::npos) return "AUTH";
        const std::string_view rest = line.substr(mechanism + 1);
        // The first login answer may follow the mechanism on the same line and is a secret: "AUTH
        // PLAIN abc" is shown as "AUTH PLAIN ***", while "AUTH LOGIN" stays as it is.
        return "AUTH " + std::string(rest.substr(0, rest.find(' '))) + (rest.find(' ') == std::string_view::npos ? "" : " ***");
    }
    static const char* const kCommands[] = {"EHLO", "HELO", "MAIL", "RCPT", "DATA", "QUIT", "RSET", "NOOP", "STARTTLS"};
    // During the login even a line that starts with a known verb is hidden, since an encoded
    // answer can happen to spell one, such as "QUIT".
    if (!t.inLogin)
        for (const char* c : kCommands)
            if (verb == c) return std::string(line);
    return "***";
}

// One call may carry several lines, and data has no closing NUL, so the text is cut by size:
// "250-SIZE" and "250 HELP" in one call give two trace lines and leave "250 HELP" in lastReply.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;  // no body, no TLS bytes
    std::string_view rest(data, size);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The npos case needs its own branch: npos + 1 wraps to 0, and the loop would see the same
        // line for ever.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        std::string shown;
        if (type == CURLINFO_HEADER_IN) {
            t.lastReply = line;
            // A blank after the code marks a reply's last line ("250 ok"), a hyphen one with more
            // to come ("250-SIZE"). 334 asks for the next login answer, so the secrets go on;
            // another final code, such as 235 or 535, ends them.
            if (line.size() >= 4 && line[3] == ' ' && !line.starts_with("334")) t.inLogin = false;  // the login's verdict
            shown = "< " + std::string(line);
        } else if (type == CURLINFO_HEADER_OUT) {
            shown = "> " + shownCommand(t, line);
        } else {
            shown = "* " + std::string(line);
        }
        if (t.trace && *t.trace) (*t.trace)(shown);
    }
    return 0;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    // With 40000 bytes to send and a buffer of 16384 the calls give 16384, 16384 and 7232. When
    // nothing is left n is 0, libcurl's sign for the end of the upload.
    const size_t n = std::min(size * count, t.upload.size() - t.uploaded);
    std::copy_n(t.upload.data() + t.uploaded, n, buffer);
    t.uploaded += n;
    return n;
}

constexpr size_t kMaxReply = 1 << 20;

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before the append, so received never grows past the limit. Returning less than n
    // makes libcurl abort the transfer with a write error.
    if (t.received.size() + n > kMaxReply) {
        t.tooBig = true;
        return 0;
    }
    t.received.append(data, n);
    return n;
}

// The caller's certificates added to the system's store that libcurl has loaded.
CURLcode onSslContext(CURL*, void* context, void* user) {
    const auto& t = *static_cast<Transfer*>(user);
    // A code other than CURLE_OK stops the connection, and perform reports it with curlText's
    // words for the certificate file.
    return trustCaFile(static_cast<SSL_CTX*>(context), t.caFile) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Certificates checked (peer and host), TLS 1.2 at least, the caller's file beside the system's
// store, no store kept between calls.
std::optional<std::string> secure(Transfer& t, const std::string& caFile) {
    curl_easy_setopt(t.h(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(t.h(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(t.h(), CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(t.h(), CURLOPT_CA_CACHE_TIMEOUT, 0L);
    const CaFile file = caFileOf(caFile);
    if (file.path.empty()) return std::nullopt;
    if (!file.error.empty()) return file.error;
    // onSslContext runs later, inside perform, and takes the path from the Transfer, so the path
    // has to be kept there.
    t.caFile = file.path;
    curl_easy_setopt(t.h(), CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(t.h(), CURLOPT_SSL_CTX_DATA, &t);
    return std::nullopt;
}

std::string curlText(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return "Adressens protokoll er ikke tillatt";
    case CURLE_URL_MALFORMAT: return "Ugyldig adresse";
    case CURLE_COULDNT_RESOLVE_HOST: return "Finner ikke tjeneren";
    case CURLE_COULDNT_CONNECT: return "Får ikke forbindelse med tjeneren";
    case CURLE_OPERATION_TIMEDOUT: return "Tidsgrensen gikk ut før tjeneren svarte";
    case CURLE_PEER_FAILED_VERIFICATION: return "Tjenerens sertifikat er ikke godkjent";
    case CURLE_SSL_CACERT_BADFILE: return "Sertifikatfilen kan ikke leses";
    case CURLE_SSL_CONNECT_ERROR: return "Sikker forbindelse kunne ikke opprettes";
    case CURLE_USE_SSL_FAILED: return "Tjeneren tilbyr ikke sikker forbindelse (STARTTLS)";
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR: return "Innloggingen ble avvist";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "Forbindelsen med tjeneren ble brutt";
    default: return "Overføringen mislyktes";
    }
}

// Runs the transfer with the runtime lock given up, and tells how it went.
Result perform(Transfer& t, bool serverReplyTells) {
    Result r;
    CURLcode code;
    {
        // The inner block ends the yield, so the lock is held again before the result is built.
        // onDebug, and with it the caller's trace, runs without the lock.
        RuntimeLock::Yield waiting;
        code = curl_easy_perform(t.h());
    }
    curl_easy_getinfo(t.h(), CURLINFO_RESPONSE_CODE, &r.response);
    r.curlCode = code;
    if (code == CURLE_OK) {
        r.ok = true;
        return r;
    }
    r.error = curlText(code);
    // A refused login with the last line "535 denied" gives "Innloggingen ble avvist: 535 denied".
    // With a code below 400, as when the connection breaks after a 250, the last reply does not
    // explain the failure, so libcurl's text is used.
    if (serverReplyTells && r.response >= 400 && !t.lastReply.empty()) r.error += ": " + t.lastReply;
    else if (t.errors[0]) r.error += " (" + std::string(t.errors) + ")";
    return r;
}

// The host as the address writes it, or "" when it is no host name or IP address.
std::string urlHost(const std::string& host) {
    // Characters such as "@" and "/" would change how the address is parsed, so a host holding one
    // is refused. A colon is taken as IPv6, which needs brackets: "2001:db8::1" becomes
    // "[2001:db8::1]", and a host already in brackets is refused.
    if (host.empty() || host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:") != std::string::npos)
        return {};
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// sendMail puts the address between angle brackets in an SMTP command: a ">" would end it early,
// and a CR LF would start a command of its own.
bool plainAddress(const std::string& a) {
    return !a.empty() && !hasControlCharacter(a) && a.find_first_of("<> ") == std::string::npos;
}

}  // namespace

Result sendMail(const SmtpServer& server, const std::string& sender, const std::vector<std::string>& recipients,
                std::string_view message) {
    initCurl();
    const std::string host = urlHost(server.host);
    if (host.empty() || server.port == 0) return refused("Server og port for utgående e-post må angis");
    if (!server.user.empty() && !server.tls && !server.allowPlainPassword)
        return refused("Passordet sendes ikke over en forbindelse uten kryptering (TLS)");
    if (!plainAddress(sender)) return refused("Ugyldig avsenderadresse: " + withControlsShown(sender));
    if (recipients.empty()) return refused("Meldingen har ingen mottaker");
    // One bad address refuses the whole mail, before any recipient has been sent it.
    for (const std::string& r : recipients)
        if (!plainAddress(r)) return refused("Ugyldig mottakeradresse: " + withControlsShown(r));

    Transfer t;
    if (!t.h()) return refused("Nettverksbiblioteket kunne ikke startes");
    // With implicitTlsPort 465, tls on port 465 gives smtps, tls on 587 gives smtp with STARTTLS,
    // and port 465 without tls is plain smtp.
    const bool implicit = server.tls && server.port == server.implicitTlsPort;
    const std::string url = std::string(implicit ? "smtps://" : "smtp://") + host + ":" + std::to_string(server.port);
    curl_easy_setopt(t.h(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(t.h(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(t.h(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.h(), CURLOPT_ERRORBUFFER, t.errors);
    curl_easy_setopt(t.h(), CURLOPT_CONNECTTIMEOUT, 30L);
    // The whole mail has no limit of its own, so a large message may take its time while bytes
    // keep moving.
    curl_easy_setopt(t.h(), CURLOPT_LOW_SPEED_LIMIT, 1L);  // a server silent for a minute
    curl_easy_setopt(t.h(), CURLOPT_LOW_SPEED_TIME, 60L);
    // CURLUSESSL_ALL makes the transfer fail when STARTTLS is not offered, where CURLUSESSL_TRY
    // would go on in plain text.
    curl_easy_setopt(t.h(), CURLOPT_USE_SSL, static_cast<long>(server.tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    if (server.tls)
        if (auto error = secure(t, server.caFile)) return refused(*error);
    if (!server.user.empty()) {
        curl_easy_setopt(t.h(), CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(t.h(), CURLOPT_PASSWORD, server.password.c_str());
    }
    const std::string from = "<" + sender + ">";
    curl_easy_setopt(t.h(), CURLOPT_MAIL_FROM, from.c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> to(nullptr, &curl_slist_free_all);
    for (const std::string& r : recipients) to.reset(curl_slist_append(to.release(), ("<" + r + ">").c_str()));
    // libcurl keeps the pointer and does not copy the list, so it must live until perform returns.
    curl_easy_setopt(t.h(), CURLOPT_MAIL_RCPT, to.get());
    t.upload = message;
    curl_easy_setopt(t.h(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(t.h(), CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(t.h(), CURLOPT_READDATA, &t);
    curl_easy_setopt(t.h(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    t.trace = &server.trace;
    // On even without a trace, because libcurl calls the debug function only then and perform
    // needs lastReply for its error text.
    curl_easy_setopt(t.h(), CURLOPT_VERBOSE, 1L);  // to onDebug, which keeps the last reply and writes the trace
    curl_easy_setopt(t.h(), CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(t.h(), CURLOPT_DEBUGDATA, &t);
    return perform(t, true);
}

// "a b&c" becomes "a+b%26c" and "50%" becomes "50%25"; an unencoded percent sign would be read as
// the start of a code.
std::string formValue(std::string_view bytes) {
    static constexpr std::string_view kEncoded = "%+$&,/:;=?@\\{}|^~[]`";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // As a signed char a byte such as 0xE6 would be negative and count as a control character;
        // unsigned, it passes through.
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ') {
            out += '+';
        } else if (u < 0x20 || u == 0x7F || kEncoded.find(c) != std::string_view::npos) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // A field adds at least its "=", so an empty body means that this is the first one.
        if (!body.empty()) body += '&';
        body += formValue(name) + "=" + formValue(value);
    }
    return body;
}

FormReply postForm(const FormPost& post) {
    initCurl();
    FormReply reply;
    auto refuse = [&](std::string error) {
        reply.error = std::move(error);
        return reply;
    };
    const std::string scheme = upper(post.url.substr(0, post.url.find("://") == std::string::npos ? 0 : post.url.find("://") + 3));
    if (post.url.empty() || hasControlCharacter(post.url) || post.url.find(' ') != std::string::npos) return refuse("Ugyldig adresse: " + withControlsShown(post.url));
    if (scheme != "HTTPS://" && !(scheme == "HTTP://" && post.allowPlainHttp))
        return refuse("Adressen må begynne med https:// (sikker forbindelse): " + post.url);

    Transfer t;
    if (!t.h()) return refuse("Nettverksbiblioteket kunne ikke startes");
    curl_easy_setopt(t.h(), CURLOPT_URL, post.url.c_str());
    curl_easy_setopt(t.h(), CURLOPT_PROTOCOLS_STR, post.allowPlainHttp ? "https,http" : "https");
    // A 3xx answer comes back as it is, so the fields do not travel on to an address the caller
    // did not name.
    curl_easy_setopt(t.h(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(t.h(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.h(), CURLOPT_ERRORBUFFER, t.errors);
    curl_easy_setopt(t.h(), CURLOPT_TIMEOUT_MS, post.timeLimitMs);
    curl_easy_setopt(t.h(), CURLOPT_CONNECTTIMEOUT_MS, post.timeLimitMs);
    if (auto error = secure(t, post.caFile)) return refuse(*error);

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    for (const auto& [name, value] : post.headers) {
        // A CR LF in a value would add header lines of its own, and a colon or semicolon in the
        // name would clash with the two forms built below.
        if (name.empty() || hasControlCharacter(name) || hasControlCharacter(value) || name.find_first_of(":; ") != std::string::npos)
            return refuse("Ugyldig felt i forespørselen: " + withControlsShown(name));
        // "Name;" is libcurl's way to send a field with an empty value.
        headers.reset(curl_slist_append(headers.release(), (value.empty() ? name + ";" : name + ": " + value).c_str()));
    }
    curl_easy_setopt(t.h(), CURLOPT_HTTPHEADER, headers.get());
    const std::string body = formBody(post.fields);
    curl_easy_setopt(t.h(), CURLOPT_POST, 1L);
    // With the size stated libcurl does not measure the body by its NUL. It reads the bytes
    // straight from body, which must live until perform returns.
    curl_easy_setopt(t.h(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(t.h(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(t.h(), CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(t.h(), CURLOPT_WRITEDATA, &t);

    // Assigns only the Result part of reply. The bytes received follow separately, after a failure
    // too, so the caller can read what arrived.
    static_cast<Result&>(reply) = perform(t, false);
    reply.body = std::move(t.received);
    if (t.tooBig) {
        reply.error = "Svaret fra tjeneren er for stort";
    } else if (reply.ok && (reply.response < 200 || reply.response > 299)) {
        reply.ok = false;
        char* location = nullptr;
        // The address belongs to the handle and is copied into the error while t lives; without a
        // Location it stays null and only the code is told.
        if (reply.response >= 300 && reply.response < 400 && curl_easy_getinfo(t.h(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            reply.error = "Tjeneren viser videre til " + std::string(location) + " (kode " + std::to_string(reply.response) + "), som ikke følges";
        else
            reply.error = "Tjeneren svarte med kode " + std::to_string(reply.response);
    }
    return reply;
}

}  // namespace rv::net
