// What the receiving program reads of a mail through GMime besides the headers and parts: the
// Message-ID, the parts shown inside the text (Content-ID) and the fields of a delivery report; texts
// in UTF-8 whatever their charset says, the subject on one line.
#include <gtest/gtest.h>

#include <string>

#include "runtime/base/text.h"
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

// A text part without a charset, or with one not known, is kept when it is UTF-8 and read as
// Windows-1252 when it is not; a known charset is converted.
TEST(MimeRead, TextsInUtf8WhateverTheirCharsetSays) {
    const struct {
        const char* contentType;
        const char* body;
        const char* text;
    } cases[] = {{"text/plain", "Bl\xE5""b\xE6r", "Blåbær"},
                 {"text/plain", "Blåbær", "Blåbær"},
                 {"text/plain; charset=x-ukjent", "S\xF8nn \x80 10", "Sønn € 10"},
                 {"text/html; charset=x-ukjent", "<p>Sønn</p>", "<p>Sønn</p>"},
                 {"text/plain; charset=iso-8859-1", "S\xF8nn", "Sønn"},
                 {"text/plain; charset=utf-8", "Sønn", "Sønn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contentType) + " " + c.body);
        const std::optional<MailMessage> mail = readMail(std::string("Subject: x\r\nMIME-Version: 1.0\r\nContent-Type: ") + c.contentType +
                                                         "\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + c.body + "\r\n");
        ASSERT_TRUE(mail);
        ASSERT_EQ(mail->parts.size(), 1u);
        EXPECT_EQ(mail->parts[0].content.substr(0, std::string(c.text).size()), c.text);
        EXPECT_TRUE(validUtf8(mail->parts[0].content));
    }
}

// A subject decoded with a line break in it comes on one line, each control character a blank.
TEST(MimeRead, TheSubjectOnOneLine) {
    const std::optional<MailMessage> mail =
        readMail("Subject: =?UTF-8?Q?Tilbud=0D=0ABcc:_x@example.no?= =?UTF-8?B?cMOlCWJsw6U=?=\r\n\r\nHei\r\n");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject, "Tilbud  Bcc: x@example.nopå blå");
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
