// The SMS window against an HTTPS gateway of the test's own: the form's bytes, the number and text
// rules, the reply rule and the window's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "mail/client/sms.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;

TEST(SmsRules, TheRecipientsNumber) {
    struct Case {
        const char* number;
        const char* country;
        const char* sent;
    } cases[] = {{"900 11 222", "", "4790011222"},    {"0047 900 11 222", "NO", "4790011222"}, {"+47 90011222", "nor", "4790011222"},
                 {"4790011222", "NOR", "4790011222"}, {"08 123 45 67", "SE", "081234567"},      {"0090011222", "", "4790011222"}};
    for (const Case& c : cases) EXPECT_EQ(smsRecipient(c.number, c.country), c.sent) << c.number << " " << c.country;
}

TEST(SmsRules, TheReplyCountsAsSentOnlyWithZeroThenOk) {
    struct Case {
        const char* page;
        bool sent;
    } cases[] = {{"0\r\nOK\r\n", true},        {"  0 \r\nmelding\r\n OK\r\n", true}, {"OK\r\n0\r\n", false},
                 {"0\r\nOK", false},            {"", false},                             {"1\r\nOK\r\n", false}};
    for (const Case& c : cases) EXPECT_EQ(smsSent(c.page), c.sent) << c.page;
    std::string big(40000, 'x');
    EXPECT_FALSE(smsSent("0\r\nOK\r\n" + big)) << "a big page keeps only its end";
}

// The settings row of a gateway at the test's server, the certificate trusted through the office's
// CA file.
class SmsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        GLO.UserINI = rv::joinPath(folder.path(), "RV12.INI");
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        GLAN.F.ANSMOB = "";
        rv::putIni("MAIL", "MailCAFile", server.caFile(), GLO.SystemINI.clip());
        ASSERT_EQ(CCTTG.create(), 0);
    }
    void TearDown() override { GLO.ReadOnly = 0; }
    void gateway(const std::string& url, const std::string& https = "1") {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(rvlookup::rowkind::SMS, rvlookup::kSystemWide);
        row.read();
        row.set("provider", "1");
        row.set("https", https);
        row.set("url", url);
        row.set("user", "kontor&PW=x");
        row.set("password", "p=1 &%");
        row.set("sender", "Firma AS");
        row.set("account", "konto1");
        ASSERT_EQ(row.save(), 0);
    }
    static std::string request(const std::string& number, const std::string& country) {
        std::string r = number;
        r.resize(20, ' ');
        r += country;
        r.resize(1000, ' ');
        return r;
    }
    rv::storage::testing::DataFolder folder;
    rv::testing::ScopedEnv windir{"REVIKON_WINDIR", folder.path()};
    // The window opened for that recipient, its answer into answer when it closes.
    rv::ui::Robot::WindowRef open(const std::string& number, const std::string& country, std::string& answer) {
        r.start([&answer, req = request(number, country)] { answer = SMSWIN(req); });
        return r.window("Send SMS");
    }
    rvtest::TestFormServer server;
    rv::ui::Robot r;
};

TEST_F(SmsWindow, SendsEveryValueEncodedAndHandsBackTheJournalEntry) {
    gateway(server.url("/http4sms/send.asp"));
    server.reply(200, "0\r\nOK\r\n");
    std::string answer = "?";
    auto w = open("900 11 222", "NO", answer);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Til:"), "900 11 222");
    w.type(w.findKind(ControlKind::Text), "50% & mer+\næøå");
    EXPECT_EQ(w.shown("Lengde:"), "14");
    w.tick("Journalføring", true);
    w.press("&Send");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    const auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].pragma, "no-cache");
    EXPECT_EQ(got[0].body,
              "USER=kontor%26PW%3Dx&PW=p%3D1+%26%25&AP=REV%2C0%2Ckonto1%2C12&RCV=4790011222&SND=Firma+AS"
              "&TXT=50%25+%26+mer%2B%0D%0A\xe6\xf8\xe5");
    ASSERT_EQ(rv::utf8ToAnsi(answer).size(), 1000u) << "characters";
    EXPECT_EQ(answer.substr(0, 40), "900 11 222          Firma AS            ");
    EXPECT_EQ(answer.substr(40, 60), std::string(60, ' '));
    EXPECT_EQ(answer.substr(100, 17), "50% & mer+\næøå");
}

TEST_F(SmsWindow, TheOwnMobileAsSenderAndNoEntryWhenNotTicked) {
    gateway(server.url("/http4sms/send.asp"));
    rv::putIni("SMS", "Sender", "1", GLO.UserINI.clip());
    GLAN.F.ANSMOB = "+47 415 00 000";
    server.reply(200, "0\r\nOK\r\n");
    std::string answer = "?";
    auto w = open("12345678", "SE", answer);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type(w.findKind(ControlKind::Text), std::string(160, 'a'));
    w.press("&Send");
    r.settle();
    const auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].body.find("&RCV=12345678&SND=4741500000&TXT=aaa"), std::string::npos) << got[0].body;
    EXPECT_EQ(answer, "");
}

// What the user is told: the window stays open after each refusal and failure.
TEST_F(SmsWindow, TheMessagesAndTheWindowStayingOpen) {
    gateway(server.url("/http4sms/send.asp"));
    server.reply(200, "OK\r\n0\r\n");
    std::string answer = "?";
    auto w = open("90011222", "", answer);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Send");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Ingen melding er angitt.");
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(rv::ui::button::Ok);
    w.type(w.findKind(ControlKind::Text), std::string(161, 'a'));
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Tekst er for lang. Maks. lengde er 160 tegn.");
    m.answer(rv::ui::button::Ok);
    w.press("&Send");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Tekst er for lang. Maks. lengde er 160 tegn.");
    m.answer(rv::ui::button::Ok);
    EXPECT_TRUE(server.requests().empty());
    w.type(w.findKind(ControlKind::Text), "Hei");
    w.press("&Send");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Sending mislykket. Sjekk om mobiltelefonnr er gyldig, evt. om innstillinger er angitt feil.");
    m.answer(rv::ui::button::Ok);
    w.press("&Avbryt");
    r.settle();
    EXPECT_EQ(answer, "");
}

TEST_F(SmsWindow, PlainHttpOnlyWhenTheRowSaysSoAndNoWindowWithoutSettings) {
    std::string answer = "?";
    r.start([&] { answer = SMSWIN(request("90011222", "")); });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Innstillinger for SMS er ikke angitt");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());

    gateway("http://127.0.0.1:1/http4sms/send.asp");  // "Bruk HTTPS" on
    auto w = open("90011222", "", answer);
    ASSERT_TRUE(w.ok());
    w.type(w.findKind(ControlKind::Text), "Hei");
    w.press("&Send");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text().rfind("Kunne ikke sende denne. Feil: 0 = ", 0), 0u) << m.text();
    m.answer(rv::ui::button::Ok);
    w.press("&Avbryt");
    r.settle();

    GLO.ReadOnly = 1;
    r.start([&] { answer = SMSWIN(request("90011222", "")); });
    m = r.nextMessage();
    ASSERT_TRUE(m.ok()) << "the read-only notice";
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvmail
