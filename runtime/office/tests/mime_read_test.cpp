// What the receiving program reads of a mail through GMime besides the headers and parts: the
// Message-ID, the parts shown inside the text (Content-ID) and the fields of a delivery report.
#include <gtest/gtest.h>

#include <string>

#include "runtime/office/mime.h"

namespace rv::office {
namespace {

TEST(MimeRead, TheMessageIdTheEmbeddedPartsAndTheHtmlText) {
    const std::string eml =
        "From: Kari <kari@kontor.no>\r\nTo: ola@firma.no\r\nMessage-ID: <abc.123@kontor.no>\r\nSubject: Bilde\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"R\"\r\n\r\n"
        "--R\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Hei <img src=\"cid:img1@x\"></p>\r\n"
        "--R\r\nContent-Type: image/png; name=\"image001.png\"\r\nContent-ID: <img1@x>\r\nContent-Disposition: inline; "
        "filename=\"image001.png\"\r\nContent-Transfer-Encoding: base64\r\n\r\naGVp\r\n"
        "--R\r\nContent-Type: application/pdf; name=\"avtale.pdf\"\r\nContent-ID: <pdf@x>\r\nContent-Disposition: attachment; "
        "filename=\"avtale.pdf\"\r\n\r\n%PDF\r\n--R--\r\n";
    const std::optional<MailMessage> mail = readMail(eml);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->messageId, "abc.123@kontor.no");
    ASSERT_EQ(mail->parts.size(), 3u);
    EXPECT_FALSE(mail->parts[0].embedded);
    EXPECT_EQ(mail->parts[1].contentId, "img1@x");
    EXPECT_TRUE(mail->parts[1].embedded);
    EXPECT_EQ(mail->parts[1].content, "hei");
    EXPECT_EQ(mail->parts[2].contentId, "pdf@x");
    EXPECT_FALSE(mail->parts[2].embedded) << "an attachment stays one";
    ASSERT_TRUE(mail->firstText("text/html"));
    EXPECT_NE(mail->firstText("text/html")->content.find("cid:img1@x"), std::string::npos);
    EXPECT_EQ(mail->firstText("text/plain"), nullptr);
    EXPECT_TRUE(mail->deliveryStatus.empty());
    EXPECT_EQ(readMail("Subject: x\r\n\r\ntekst\r\n")->messageId, "");
}

TEST(MimeRead, TheFieldsOfADeliveryReport) {
    const std::string eml =
        "From: MAILER-DAEMON@kontor.no\r\nTo: kari@kontor.no\r\nSubject: Undelivered\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/report; report-type=delivery-status; boundary=\"B\"\r\n\r\n"
        "--B\r\nContent-Type: text/plain\r\n\r\nIkke levert.\r\n"
        "--B\r\nContent-Type: message/delivery-status\r\n\r\n"
        "Reporting-MTA: dns; mx.kontor.no\r\n\r\n"
        "Original-Recipient: rfc822; ola@firma.no\r\nFinal-Recipient: rfc822; ola@firma.no\r\nAction: failed\r\n"
        "Status: 5.1.1\r\nRemote-MTA: dns; mx.firma.no\r\nDiagnostic-Code: smtp; 550 5.1.1 unknown\r\n"
        "Last-Attempt-Date: Fri, 4 Dec 2026 20:41:18 +0100\r\n\r\n--B--\r\n";
    const std::optional<MailMessage> mail = readMail(eml);
    ASSERT_TRUE(mail);
    const struct Case {
        const char *name, *value;
    } cases[] = {{"Reporting-MTA", "dns; mx.kontor.no"},     {"Original-Recipient", "rfc822; ola@firma.no"},
                 {"Final-Recipient", "rfc822; ola@firma.no"}, {"Action", "failed"},
                 {"Status", "5.1.1"},                         {"Remote-MTA", "dns; mx.firma.no"},
                 {"diagnostic-code", "smtp; 550 5.1.1 unknown"}, {"Last-Attempt-Date", "Fri, 4 Dec 2026 20:41:18 +0100"}};
    for (const Case& c : cases) EXPECT_EQ(mail->deliveryField(c.name), c.value) << c.name;
    ASSERT_TRUE(mail->firstText("text/plain"));
    EXPECT_EQ(mail->firstText("text/plain")->content, "Ikke levert.");
}

}  // namespace
}  // namespace rv::office
