#pragma once
// The network: a mail sent by SMTP and a form posted over HTTPS, both by libcurl over OpenSSL.
// Certificates are checked against the system's store and, when the caller names one, a file of
// further trusted certificates; the host name is checked against the certificate. No password or
// message body is ever logged. Each call gives the runtime lock up while it waits on the network
// (runtime/base/runtime_lock.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv::net {

// What a call came to.
struct Result {
    bool ok = false;
    std::string error;  // "" when ok; else in Norwegian, with the server's reply where it gave one
    int curlCode = 0;   // libcurl's code (0: none, also when the layer refused before connecting)
    long response = 0;  // the server's last reply code (SMTP 250, 535 …; HTTP 200, 302 …), 0 none
};

// An SMTP server and how to reach it.
struct SmtpServer {
    std::string host;
    uint16_t port = 0;
    // A secure connection: on implicitTlsPort TLS from the first byte (smtps), on any other port
    // STARTTLS, which the server must offer (else the mail is not sent).
    bool tls = false;
    uint16_t implicitTlsPort = 465;
    std::string user, password;   // a login when user is not empty
    bool allowPlainPassword = false;  // a login without tls only when this is set
    std::string caFile;           // a file of further trusted certificates (PEM), "" none
    // The protocol as it goes (commands, replies, the library's notes), one line a call; never the
    // password nor the message. It runs while the runtime lock is given up.
    std::function<void(std::string_view)> trace;
};

// One message to the recipients: the envelope's sender and recipients (addresses without angle
// brackets) and the message as RFC 5322 bytes with CR LF line ends (rv::office::buildMail).
Result sendMail(const SmtpServer& server, const std::string& sender, const std::vector<std::string>& recipients,
                std::string_view message);

// A form posted as application/x-www-form-urlencoded; a redirect is not followed.
struct FormPost {
    std::string url;  // https://…; http://… only with allowPlainHttp
    bool allowPlainHttp = false;
    std::string caFile;  // as SmtpServer::caFile
    // The fields in order, each value encoded by formValue: no value can change the form.
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::pair<std::string, std::string>> headers;  // further header fields ("Pragma", "no-cache")
    long timeLimitMs = 30000;  // the whole post, connection included
};

struct FormReply : Result {
    std::string body;  // the reply's body, as received (at most 1 MiB)
};

// ok when the server answered 2xx; any other answer (a redirect too) is an error with its code,
// and the body is kept.
FormReply postForm(const FormPost& post);

// A value as the form carries it: a blank as "+", each of % + $ & , / : ; = ? @ \ { } | ^ ~ [ ] `
// and each control character as %XX, every other byte as it stands (the gateways read the
// bytes of their code page).
std::string formValue(std::string_view bytes);
// The body of the form: name=value pairs joined by "&", each name and value through formValue.
std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace rv::net
