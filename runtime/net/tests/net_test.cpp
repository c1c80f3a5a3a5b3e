// Mails sent to a real SMTP server on loopback (plain; STARTTLS required, with a login; TLS from the
// first byte, with a login) and read back from what it kept; the refusals (a wrong password, a
// certificate not trusted or not of the host, a password over plain, STARTTLS not offered, an
// address with a line break); forms posted to a real HTTPS server: the body's bytes with hostile
// values, no redirect followed, the time limit, no plain http.
#include "runtime/net/net.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/office/mime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rv::net {
namespace {

using rvtest::TestFormServer;
using rvtest::TestMailServer;

office::OutgoingMail offerMail() {
    office::OutgoingMail m;
    m.from = "Åse Ærlig <ase@kontor.no>";
    m.to = "Øystein Blåbær <oystein@example.no>";
    m.cc = "kari@example.no";
    m.bcc = "Skjult Søster <skjult@example.no>";
    m.subject = "Tilbud på blåbær: 100 €";
    m.text = "Prisen er 100 € for blåbær.\r\n.\r\nLinjen over er et punktum alene.";
    m.html = "<p>Prisen er 100 € for blåbær.</p>";
    m.attachments = {{"", "", "Pris æøå €.txt", true, "første"}, {"", "", "Pris æøå €.txt", true, "andre"}};
    return m;
}

class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }
    SmtpServer login(unsigned short port) const {
        SmtpServer s;
        s.host = "127.0.0.1";
        s.port = port;
        s.tls = true;
        s.implicitTlsPort = server_.tls;
        s.user = TestMailServer::kUser;
        s.password = TestMailServer::kPassword;
        s.caFile = server_.caFile();
        return s;
    }
    TestMailServer server_;
};

TEST_F(SmtpTest, SendsThroughEachListenerAndTheMailReadsBackWithBccInTheEnvelopeOnly) {
    const office::BuiltMail built = office::buildMail(offerMail());
    ASSERT_TRUE(built.ok()) << built.error;
    SmtpServer plain;
    plain.host = "127.0.0.1";
    plain.port = server_.plain;
    const struct {
        SmtpServer server;
        const char* listener;
        const char* login;
    } cases[] = {{plain, "plain", ""}, {login(server_.starttls), "starttls", TestMailServer::kUser}, {login(server_.tls), "tls", TestMailServer::kUser}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.listener);
        std::string trace;
        SmtpServer s = c.server;
        s.trace = [&](std::string_view line) { trace += std::string(line) + "\n"; };
        const Result r = sendMail(s, built.sender, built.recipients, built.bytes);
        ASSERT_TRUE(r.ok) << r.error << "\n" << trace;
        EXPECT_EQ(r.error, "");

        const auto got = server_.received();
        ASSERT_FALSE(got.empty());
        const auto& kept = got.back();
        EXPECT_EQ(kept.listener, c.listener);
        EXPECT_EQ(kept.login, c.login);
        EXPECT_EQ(kept.mailFrom, "ase@kontor.no");
        EXPECT_EQ(kept.recipients, (std::vector<std::string>{"oystein@example.no", "kari@example.no", "skjult@example.no"}));
        EXPECT_EQ(kept.eml, built.bytes);
        EXPECT_EQ(kept.eml.find("skjult"), std::string::npos);

        const auto mail = office::readMail(kept.eml);
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->subject, "Tilbud på blåbær: 100 €");
        EXPECT_NE(mail->from.find("Åse Ærlig"), std::string::npos) << mail->from;
        EXPECT_NE(mail->to.find("Øystein Blåbær"), std::string::npos) << mail->to;
        EXPECT_EQ(mail->header("Bcc"), "");
        ASSERT_TRUE(mail->body());
        EXPECT_EQ(mail->body()->content, "Prisen er 100 € for blåbær.\r\n.\r\nLinjen over er et punktum alene.");
        const auto files = mail->attachments();
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0]->fileName, "Pris æøå €.txt");
        EXPECT_EQ(files[0]->content, "første");
        EXPECT_EQ(files[1]->fileName, "Pris æøå €.txt");
        EXPECT_EQ(files[1]->content, "andre");

        // The trace shows the protocol, never the password (as it is or as the login encodes it)
        // nor the message.
        EXPECT_NE(trace.find("> MAIL FROM:<ase@kontor.no>"), std::string::npos) << trace;
        EXPECT_EQ(trace.find(TestMailServer::kPassword), std::string::npos) << trace;
        EXPECT_EQ(trace.find("SGVtbWVsaWct"), std::string::npos) << trace;  // base64 of the password's start
        EXPECT_EQ(trace.find("AGtvbnRvcgBIZW1tZWxpZy"), std::string::npos) << trace;  // AUTH PLAIN of user and password
        EXPECT_EQ(trace.find("punktum"), std::string::npos) << trace;
        if (*c.login) {
            EXPECT_NE(trace.find("> AUTH "), std::string::npos) << trace;
        }
    }
    EXPECT_EQ(server_.received().size(), 3u);
}

TEST_F(SmtpTest, RefusesWhatMustNotGoAndReportsWhatTheServerRefused) {
    const office::BuiltMail built = office::buildMail(offerMail());
    ASSERT_TRUE(built.ok()) << built.error;

    SmtpServer wrongPassword = login(server_.starttls);
    wrongPassword.password = "feil";
    SmtpServer untrusted = login(server_.starttls);
    untrusted.caFile.clear();
    SmtpServer untrustedTls = login(server_.tls);
    untrustedTls.caFile.clear();
    SmtpServer otherHost = login(server_.tls);
    otherHost.host = "localhost";  // the certificate is 127.0.0.1's
    SmtpServer overPlain = login(server_.plain);
    overPlain.tls = false;
    SmtpServer noStartTls = login(server_.plain);
    noStartTls.user.clear();
    SmtpServer noPort = login(0);

    const struct {
        const char* what;
        SmtpServer server;
        std::vector<std::string> recipients;
        int curlCode;
        std::string error;
    } cases[] = {
        {"wrong password", wrongPassword, built.recipients, 67, "Innloggingen ble avvist: 535"},
        {"untrusted certificate, STARTTLS", untrusted, built.recipients, 60, "Tjenerens sertifikat er ikke godkjent"},
        {"untrusted certificate, TLS", untrustedTls, built.recipients, 60, "Tjenerens sertifikat er ikke godkjent"},
        {"certificate of another host", otherHost, built.recipients, 60, "Tjenerens sertifikat er ikke godkjent"},
        {"STARTTLS not offered", noStartTls, built.recipients, 64, "Tjeneren tilbyr ikke sikker forbindelse (STARTTLS)"},
        {"password over plain", overPlain, built.recipients, 0, "Passordet sendes ikke over en forbindelse uten kryptering (TLS)"},
        {"no port", noPort, built.recipients, 0, "Server og port for utgående e-post må angis"},
        {"line break in an address", login(server_.starttls), {"per@example.no\r\nRCPT TO:<x@y.no>"}, 0,
         "Ugyldig mottakeradresse: per@example.no\\r\\nRCPT TO:<x@y.no>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool connected = false;
        SmtpServer s = c.server;
        s.trace = [&](std::string_view) { connected = true; };
        const Result r = sendMail(s, built.sender, c.recipients, built.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.curlCode, c.curlCode) << r.error;
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
        if (c.curlCode == 0) {
            EXPECT_FALSE(connected) << "refused before connecting";
        }
    }
    EXPECT_TRUE(server_.received().empty());
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }
    FormPost post(const std::string& path) const {
        FormPost p;
        p.url = server_.url(path);
        p.caFile = server_.caFile();
        return p;
    }
    TestFormServer server_;
};

TEST_F(FormTest, PostsEveryValueEncodedSoThatNoneChangesTheForm) {
    server_.reply(200, "0\r\nOK\r\n");
    FormPost p = post("/http4sms/send.asp");
    p.fields = {{"USER", "kontor&PW=stjålet"},
                {"PW", "p=1&2 +%"},
                {"AP", "REV,0,konto,12"},
                {"TXT", "50% & mer\r\n\xe6\xf8\xe5 $,/:;?@\\{}|^~[]`#"}};  // æøå as Windows-1252 bytes
    p.headers = {{"Pragma", "no-cache"}, {"Accept-Encoding", ""}};
    const FormReply r = postForm(p);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.response, 200);
    EXPECT_EQ(r.body, "0\r\nOK\r\n");

    const auto got = server_.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "/http4sms/send.asp");
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(got[0].pragma, "no-cache");
    EXPECT_EQ(got[0].acceptEncoding, "");
    EXPECT_EQ(got[0].body,
              "USER=kontor%26PW%3Dstj\xc3\xa5let&PW=p%3D1%262+%2B%25&AP=REV%2C0%2Ckonto%2C12"
              "&TXT=50%25+%26+mer%0D%0A\xe6\xf8\xe5+%24%2C%2F%3A%3B%3F%40%5C%7B%7D%7C%5E%7E%5B%5D%60#");
}

TEST_F(FormTest, FollowsNoRedirectAndKeepsAFailedReply) {
    server_.reply(302, "", "/annet-sted");
    FormReply r = postForm(post("/send"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.response, 302);
    EXPECT_NE(r.error.find("viser videre til"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("som ikke følges"), std::string::npos) << r.error;
    ASSERT_EQ(server_.requests().size(), 1u) << "the redirect is not followed";

    server_.reply(500, "Feil hos oss");
    r = postForm(post("/send"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.response, 500);
    EXPECT_EQ(r.error, "Tjeneren svarte med kode 500");
    EXPECT_EQ(r.body, "Feil hos oss");
}

TEST_F(FormTest, RefusesPlainHttpAndAnUntrustedCertificateAndKeepsItsTimeLimit) {
    FormPost plain = post("/send");
    plain.url = "http://127.0.0.1:" + std::to_string(server_.port) + "/send";
    FormReply r = postForm(plain);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.curlCode, 0);
    EXPECT_EQ(r.error, "Adressen må begynne med https:// (sikker forbindelse): " + plain.url);

    FormPost untrusted = post("/send");
    untrusted.caFile.clear();
    r = postForm(untrusted);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.curlCode, 60) << r.error;
    EXPECT_TRUE(server_.requests().empty());

    server_.reply(200, "0\r\nOK\r\n", "", 30);  // a server that answers late
    FormPost limited = post("/send");
    limited.timeLimitMs = 300;
    r = postForm(limited);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.curlCode, 28) << r.error;
    EXPECT_TRUE(r.error.starts_with("Tidsgrensen gikk ut før tjeneren svarte")) << r.error;
}

}  // namespace
}  // namespace rv::net
