// POP3 sessions against Debian's dovecot on loopback (STLS, POP3S, plain with the opt-in): the
// messages listed, their headers and bodies read back byte for byte (dot-stuffing undone), DELE
// taking effect only at QUIT's "+OK", an error or a dropped session deleting nothing; the refusals
// (a password over plain without the opt-in, an untrusted certificate, a certificate of another
// host, a wrong password, STLS refused, a line break in the account); and against the scripted
// server what dovecot never does: a connection dropped in the middle, replies over the limits, a
// silent server, bytes sent before TLS, listings the protocol does not allow.
#include "runtime/net/pop3.h"
#include "runtime/net/testing/pop3_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rv::net {
namespace {

using rvtest::Pop3Raw;
using rvtest::TestPop3Server;
using rvtest::TestScriptedPop3;
using Then = TestScriptedPop3::Then;

const std::string kFirst =
    "From: =?utf-8?q?=C3=85se?= <ase@kontor.no>\r\nSubject: Tilbud\r\nMessage-ID: <1@kontor.no>\r\n\r\n"
    "Linje en\r\n.\r\n..to punktum\r\n.tre\r\n\r\nslutt\r\n";
const std::string kSecond = "From: kari@example.no\r\nSubject: Svar\r\n\r\nKort.\r\n";

std::string headersOf(const std::string& message) { return message.substr(0, message.find("\r\n\r\n") + 4); }

class DovecotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        server_.seed("1000.first", kFirst);
        server_.seed("1001.second", kSecond);
    }
    TestPop3Server server_;
};

TEST_F(DovecotTest, ReadsTheMaildirThroughEachSecurityByteForByte) {
    Pop3Server plain = server_.server(Pop3Security::None);
    plain.allowPlainPassword = true;
    const struct {
        const char* name;
        Pop3Server server;
    } cases[] = {{"STLS", server_.server(Pop3Security::Stls)}, {"POP3S", server_.server(Pop3Security::Implicit)}, {"plain, allowed", plain}};
    std::vector<std::string> uidsBefore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pop3Session pop(c.server);
        ASSERT_TRUE(pop.open().ok) << pop.error();
        std::vector<Pop3Entry> entries;
        ASSERT_TRUE(pop.list(entries).ok) << pop.error();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].number, 1);
        EXPECT_EQ(entries[1].number, 2);
        EXPECT_EQ(entries[0].size, static_cast<int64_t>(kFirst.size()));
        EXPECT_EQ(entries[1].size, static_cast<int64_t>(kSecond.size()));
        EXPECT_FALSE(entries[0].uid.empty());
        EXPECT_NE(entries[0].uid, entries[1].uid);
        if (uidsBefore.empty()) uidsBefore = {entries[0].uid, entries[1].uid};
        EXPECT_EQ(entries[0].uid, uidsBefore[0]) << "the same uid in every session";
        std::string headers, message;
        ASSERT_TRUE(pop.top(1, headers).ok) << pop.error();
        EXPECT_EQ(headers, headersOf(kFirst));
        ASSERT_TRUE(pop.retrieve(1, message).ok) << pop.error();
        EXPECT_EQ(message, kFirst) << "dot-stuffing undone";
        ASSERT_TRUE(pop.retrieve(2, message).ok) << pop.error();
        EXPECT_EQ(message, kSecond);
        EXPECT_TRUE(pop.quit().ok) << pop.error();
        EXPECT_FALSE(pop.isOpen());
    }
    EXPECT_EQ(server_.messages().size(), 2u) << "reading deletes nothing";
}

TEST_F(DovecotTest, DeleIsCarriedOutOnlyByQuitsOk) {
    // Marked and then: QUIT answered, an error of the session, the session given up.
    const struct {
        const char* name;
        int end;  // 0 QUIT, 1 an error (RETR of a message not there), 2 the object goes without quit()
        size_t left;
    } cases[] = {{"QUIT", 0, 1}, {"error", 1, 2}, {"no QUIT", 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPop3Server server;
        ASSERT_TRUE(server.start());
        server.seed("1000.first", kFirst);
        server.seed("1001.second", kSecond);
        {
            Pop3Session pop(server.server());
            ASSERT_TRUE(pop.open().ok) << pop.error();
            ASSERT_TRUE(pop.remove(2).ok) << pop.error();
            if (c.end == 0) {
                EXPECT_TRUE(pop.quit().ok) << pop.error();
            } else if (c.end == 1) {
                std::string message;
                const Result r = pop.retrieve(9, message);
                EXPECT_FALSE(r.ok);
                EXPECT_NE(r.error.find("RETR"), std::string::npos) << r.error;
                EXPECT_FALSE(pop.isOpen());
                EXPECT_FALSE(pop.quit().ok) << "no QUIT after an error";
            }
        }
        const auto left = server.messages();
        ASSERT_EQ(left.size(), c.left);
        EXPECT_EQ(left[0].first, "1000.first");
    }
}

TEST_F(DovecotTest, RefusesWhatMustNotPass) {
    Pop3Server plain = server_.server(Pop3Security::None);
    Pop3Server untrusted = server_.server(Pop3Security::Implicit);
    untrusted.caFile = "";  // the run's certificate is in no store
    Pop3Server otherHost = server_.server(Pop3Security::Stls);
    otherHost.host = "localhost";  // the certificate is of 127.0.0.1 only
    Pop3Server wrongPassword = server_.server(Pop3Security::Implicit);
    wrongPassword.password = "feil";
    Pop3Server lineBreak = server_.server(Pop3Security::Implicit);
    lineBreak.user = std::string(TestPop3Server::kUser) + "\r\nDELE 1";
    Pop3Server noUser = server_.server();
    noUser.user = "";
    Pop3Server missingCa = server_.server();
    missingCa.caFile = "/finnes/ikke.pem";
    Pop3Server nothingListening = server_.server();
    nothingListening.port = rvtest::netFreePort();
    const struct {
        const char* name;
        Pop3Server server;
        const char* error;
    } cases[] = {
        {"plain without the opt-in", plain, "uten kryptering"},
        {"untrusted certificate", untrusted, "sertifikat er ikke godkjent"},
        {"certificate of another host", otherHost, "sertifikat er ikke godkjent"},
        {"wrong password", wrongPassword, "Innloggingen ble avvist"},
        {"line break in the account", lineBreak, "ugyldige tegn"},
        {"no account", noUser, "Kontonavn"},
        {"CA file missing", missingCa, "sertifikatfilen"},
        {"nothing listening", nothingListening, "Får ikke forbindelse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pop3Session pop(c.server);
        const Result r = pop.open();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(pop.error(), r.error);
        std::vector<Pop3Entry> entries;
        EXPECT_FALSE(pop.list(entries).ok);
    }
    EXPECT_EQ(server_.messages().size(), 2u);
}

TEST_F(DovecotTest, TheTraceShowsCommandsAndRepliesButNeverThePassword) {
    std::vector<std::string> trace;
    Pop3Server s = server_.server();
    s.trace = [&](std::string_view line) { trace.emplace_back(line); };
    Pop3Session pop(s);
    ASSERT_TRUE(pop.open().ok) << pop.error();
    std::string message;
    ASSERT_TRUE(pop.retrieve(1, message).ok);
    ASSERT_TRUE(pop.quit().ok);
    std::string all;
    for (const std::string& l : trace) all += l + "\n";
    EXPECT_EQ(all.find(TestPop3Server::kPassword), std::string::npos) << all;
    for (const char* shown : {"> STLS", "> USER kontor", "> PASS ***", "> RETR 1", "> QUIT", "< +OK"})
        EXPECT_NE(all.find(shown), std::string::npos) << shown << " in\n" << all;
    EXPECT_EQ(all.find("Linje en"), std::string::npos) << "no message line in the trace";
}

TEST_F(DovecotTest, TheBareClientSendsTheSameCommands) {
    Pop3Raw raw;
    ASSERT_EQ(raw.open(server_.server(Pop3Security::Implicit)), "");
    std::string uids, message;
    EXPECT_TRUE(raw.command("UIDL", &uids).starts_with("+OK"));
    EXPECT_EQ(std::count(uids.begin(), uids.end(), '\n'), 2);
    EXPECT_TRUE(raw.command("RETR 1", &message).starts_with("+OK"));
    EXPECT_NE(message.find("\n...to punktum\n"), std::string::npos) << "as sent: stuffed";
    EXPECT_TRUE(raw.command("QUIT").starts_with("+OK"));
}

// The scripted server: what a session sends and gets when the server misbehaves.
class ScriptedTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    static std::vector<TestScriptedPop3::Step> login() { return {{"+OK\r\n"}, {"+OK\r\n"}}; }
    Pop3Server plain() const {
        Pop3Server s = server_.server(Pop3Security::None);
        s.allowPlainPassword = true;
        return s;
    }
    TestScriptedPop3 server_;
};

TEST_F(ScriptedTest, ADroppedConnectionEndsTheSessionWithoutQuit) {
    // After DELE the connection goes: in the middle of a message, or with QUIT unanswered.
    const struct {
        const char* name;
        std::vector<TestScriptedPop3::Step> steps;
        bool quit;  // the caller gets as far as quit()
    } cases[] = {
        {"in RETR", {{"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\n"}, {"+OK 100 octets\r\nFrom: a@b\r\n\r\nhalv", Then::Drop}}, false},
        {"QUIT unanswered", {{"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\nFrom: a@b\r\n\r\nhel\r\n.\r\n"}, {"", Then::Drop}}, true},
        {"QUIT refused", {{"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\nFrom: a@b\r\n\r\nhel\r\n.\r\n"}, {"-ERR kan ikke slette\r\n"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScriptedPop3 server;
        ASSERT_TRUE(server.start());
        server.script(c.steps);
        Pop3Server s = server.server(Pop3Security::None);
        s.allowPlainPassword = true;
        std::string traced;
        s.trace = [&](std::string_view line) { traced += std::string(line) + "\n"; };
        Pop3Session pop(s);
        ASSERT_TRUE(pop.open().ok) << pop.error();
        ASSERT_TRUE(pop.remove(1).ok) << pop.error();
        std::string message;
        const Result fetched = pop.retrieve(1, message);
        EXPECT_EQ(fetched.ok, c.quit) << fetched.error;
        if (!c.quit) {
            EXPECT_NE(fetched.error.find("brutt"), std::string::npos) << fetched.error;
        }
        const Result quit = pop.quit();
        EXPECT_FALSE(quit.ok) << "the caller removes nothing";
        EXPECT_FALSE(pop.isOpen());
        const std::vector<std::string> sent = server.commands();
        EXPECT_EQ(sent.back(), c.quit ? "QUIT" : "RETR 1") << "no QUIT after the drop";
        EXPECT_NE(traced.find("* Forbindelsen lukket uten QUIT"), std::string::npos) << traced;
    }
}

TEST_F(ScriptedTest, UndoesDotStuffingAndKeepsLineEnds) {
    server_.script({{"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\nA: b\r\n\r\n..\r\n...\r\n.. x\r\n.x\r\nbare\n\r\n.\r\n"}, {"+OK bye\r\n"}});
    Pop3Session pop(plain());
    ASSERT_TRUE(pop.open().ok) << pop.error();
    std::string message;
    ASSERT_TRUE(pop.retrieve(1, message).ok) << pop.error();
    EXPECT_EQ(message, "A: b\r\n\r\n.\r\n..\r\n. x\r\nx\r\nbare\r\n\r\n");
    EXPECT_TRUE(pop.quit().ok);
}

TEST_F(ScriptedTest, LimitsAndRepliesOutsideTheProtocolEndTheSession) {
    const std::string long40(40, 'x');
    const struct {
        const char* name;
        std::vector<TestScriptedPop3::Step> after;  // after the login
        const char* command;                        // "RETR", "LIST", "STAT" (quit)
        const char* error;
    } cases[] = {
        {"a line over the line limit", {{"+OK\r\n" + long40 + "\r\n.\r\n"}}, "RETR", "lengre enn grensen"},
        {"a reply over the reply limit", {{"+OK\r\n" + long40.substr(0, 30) + "\r\n" + long40.substr(0, 30) + "\r\n.\r\n"}}, "RETR", "større enn grensen"},
        {"a status line over 4096", {{"+OK " + std::string(5000, 'y') + "\r\n"}}, "RETR", "lengre enn grensen på 4096"},
        {"a silent server", {{"", Then::Silent}}, "RETR", "Tidsgrensen"},
        {"a reply neither +OK nor -ERR", {{"OK\r\n"}}, "RETR", "Uventet svar"},
        {"a listing without a size", {{"+OK\r\n1\r\n.\r\n"}}, "LIST", "meldingslisten"},
        {"a number listed twice", {{"+OK\r\n1 10\r\n1 12\r\n.\r\n"}}, "LIST", "meldingslisten"},
        {"a uid of a message not listed", {{"+OK\r\n1 10\r\n.\r\n"}, {"+OK\r\n2 abc\r\n.\r\n"}}, "LIST", "UIDL-listen"},
        {"one uid for two messages", {{"+OK\r\n1 10\r\n2 10\r\n.\r\n"}, {"+OK\r\n1 abc\r\n2 abc\r\n.\r\n"}}, "LIST", "UIDL-listen"},
        {"a uid with a control character", {{"+OK\r\n1 10\r\n.\r\n"}, {"+OK\r\n1 a\x01" "b\r\n.\r\n"}}, "LIST", "UIDL-listen"},
        {"QUIT answered -ERR", {{"-ERR nei\r\n"}}, "QUIT", "QUIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TestScriptedPop3::Step> steps = login();
        steps.insert(steps.end(), c.after.begin(), c.after.end());
        steps.push_back({"+OK\r\n"});  // a QUIT, were one sent
        server_.script(steps);
        Pop3Server s = plain();
        s.maxLineBytes = 32;
        s.maxReplyBytes = 50;
        s.timeLimitMs = 300;
        Pop3Session pop(s);
        ASSERT_TRUE(pop.open().ok) << pop.error();
        std::string message;
        std::vector<Pop3Entry> entries;
        const std::string command = c.command;
        const Result r = command == "RETR" ? pop.retrieve(1, message) : command == "LIST" ? pop.list(entries) : pop.quit();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_FALSE(pop.isOpen());
        EXPECT_FALSE(pop.quit().ok);
    }
    for (const std::string& sent : server_.commands()) EXPECT_TRUE(sent == "USER kontor" || sent == "PASS hemmelig" || sent.starts_with("RETR") ||
                                                                   sent == "LIST" || sent == "UIDL" || sent == "QUIT")
        << sent;
}

TEST_F(ScriptedTest, UidlRefusedLeavesTheEntriesWithoutUids) {
    server_.script({{"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\n1 10\r\n2 20 extra\r\n.\r\n"}, {"-ERR no UIDL\r\n"}, {"+OK\r\n"}});
    Pop3Session pop(plain());
    ASSERT_TRUE(pop.open().ok) << pop.error();
    std::vector<Pop3Entry> entries;
    ASSERT_TRUE(pop.list(entries).ok) << pop.error();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].size, 20);
    EXPECT_EQ(entries[0].uid, "");
    EXPECT_TRUE(pop.quit().ok) << pop.error();
}

TEST_F(ScriptedTest, TheLoginRefusesAServerThatDoesNotSecureTheConnection) {
    const struct {
        const char* name;
        std::vector<TestScriptedPop3::Step> steps;
        std::string greeting;
        const char* error;
        Pop3Security security = Pop3Security::Stls;
    } cases[] = {
        {"STLS refused", {{"-ERR no\r\n"}}, "+OK klar\r\n", "STLS"},
        {"bytes after STLS's +OK, before TLS", {{"+OK\r\n+OK Logged in.\r\n", Then::Tls}}, "+OK klar\r\n", "før den sikre forbindelsen"},
        {"a greeting of -ERR", {}, "-ERR opptatt\r\n", "tar ikke imot"},
        {"plain without the opt-in", {{"+OK\r\n"}, {"+OK\r\n"}}, "+OK klar\r\n", "uten kryptering", Pop3Security::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.script(c.steps, false, c.greeting);
        Pop3Session pop(server_.server(c.security));
        const Result r = pop.open();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    for (const std::string& sent : server_.commands()) EXPECT_EQ(sent, "STLS") << "no USER or PASS unsecured";
}

TEST_F(ScriptedTest, StlsThenTheLoginOverTls) {
    server_.script({{"+OK starting\r\n", Then::Tls}, {"+OK\r\n"}, {"+OK\r\n"}, {"+OK\r\n"}});
    Pop3Session pop(server_.server(Pop3Security::Stls));
    ASSERT_TRUE(pop.open().ok) << pop.error();
    EXPECT_TRUE(pop.quit().ok) << pop.error();
    EXPECT_EQ(server_.commands(), (std::vector<std::string>{"STLS", "USER kontor", "PASS hemmelig", "QUIT"}));
}

}  // namespace
}  // namespace rv::net
