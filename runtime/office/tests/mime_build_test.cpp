// Mails built through GMime and read back through it: Norwegian letters and the euro sign in the
// subject, the names, the texts and the attachments' names; two attachments of one name; Bcc in
// the envelope only; every header written by GMime; addresses refused with their text.
#include "runtime/office/mime.h"

#include <gtest/gtest.h>

#include <string>

namespace rv::office {
namespace {

// Fills an OutgoingMail, passes it to buildMail and checks the outcome on three levels: the
// envelope (sender and recipients), the raw bytes, and the mail that readMail parses from those
// bytes. Reading back shows that the encodings undo each other, while the byte checks catch what a
// lenient reader would hide, such as a bare line feed. The last test covers the other outcome,
// where an error text is set and the bytes and recipients stay empty.
OutgoingMail norwegianMail() {
    OutgoingMail m;
    m.from = "Åse Ærlig <ase@kontor.no>";
    // Semicolon and comma both separate addresses. The second address also stands in Bcc, so that
    // the envelope has a duplicate to drop.
    m.to = "Øystein Blåbær <oystein@example.no>; per@example.no";
    // The comma inside the quotes belongs to the name and must not split the address in two.
    m.cc = "\"Hansen, Kari\" <kari@example.no>";
    m.bcc = "skjult@example.no, per@example.no";
    m.subject = "Tilbud på blåbær: 100 €";
    m.text = "Hei!\r\nPrisen er 100 € for blåbær og søt saft.\r\n";
    m.html = "<p>Prisen er <b>100 €</b> for blåbær.</p>";
    // The length 10 is given because the content holds a NUL after its first 8 bytes; built from
    // the literal alone, the string would end there.
    m.attachments = {{"application/pdf", "", "Tilbud æøå €.pdf", true, std::string("%PDF-1.4\0\xff", 10)},
                     {"", "", "Tilbud æøå €.pdf", true, "andre fil"}};
    return m;
}

TEST(MimeBuildTest, BuildsAMailThatReadsBackWithItsLettersPartsAndAttachments) {
    const BuiltMail built = buildMail(norwegianMail());
    ASSERT_TRUE(built.ok()) << built.error;
    EXPECT_EQ(built.sender, "ase@kontor.no");
    // The order is To, Cc, Bcc, and an address given twice is kept at its first place.
    EXPECT_EQ(built.recipients, (std::vector<std::string>{"oystein@example.no", "per@example.no", "kari@example.no", "skjult@example.no"}));

    // Seven-bit text, CR LF line ends only, Bcc nowhere in it.
    for (size_t i = 0; i < built.bytes.size(); ++i) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, and would
        // pass the comparison.
        ASSERT_LT(static_cast<unsigned char>(built.bytes[i]), 0x80) << "8-bit byte at " << i;
        if (built.bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && built.bytes[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    EXPECT_EQ(built.bytes.find("skjult"), std::string::npos);
    EXPECT_EQ(built.bytes.find("Bcc"), std::string::npos);
    EXPECT_NE(built.bytes.find("=?UTF-8?"), std::string::npos) << "subject and names as encoded words";
    EXPECT_NE(built.bytes.find("filename*=UTF-8''"), std::string::npos) << "attachment names as RFC 2231 parameters";

    const auto mail = readMail(built.bytes);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject, "Tilbud på blåbær: 100 €");
    EXPECT_NE(mail->from.find("Åse Ærlig"), std::string::npos) << mail->from;
    EXPECT_NE(mail->to.find("Øystein Blåbær"), std::string::npos) << mail->to;
    EXPECT_NE(mail->cc.find("Hansen, Kari"), std::string::npos) << mail->cc;
    EXPECT_EQ(mail->header("Bcc"), "");
    // messageId is held without the angle brackets that the header has.
    EXPECT_EQ(mail->header("Message-ID"), "<" + built.messageId + ">");
    // The outgoing mail was given no date, so the time read here comes from the building.
    EXPECT_TRUE(mail->sent.known());
    EXPECT_EQ(mail->header("MIME-Version"), "1.0");

    // Text, HTML and two attachments, in that order; the multipart containers around them are not
    // counted. The indexes below rely on this size.
    ASSERT_EQ(mail->parts.size(), 4u);
    EXPECT_EQ(mail->parts[0].contentType, "text/plain");
    EXPECT_EQ(mail->parts[0].charset, "utf-8");
    EXPECT_EQ(mail->parts[0].content, "Hei!\r\nPrisen er 100 € for blåbær og søt saft.\r\n");
    EXPECT_EQ(mail->parts[1].contentType, "text/html");
    EXPECT_EQ(mail->parts[1].content, "<p>Prisen er <b>100 €</b> for blåbær.</p>");
    const auto files = mail->attachments();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->fileName, "Tilbud æøå €.pdf");
    EXPECT_EQ(files[0]->contentType, "application/pdf");
    // Compared with its length again, so the NUL and the byte 0xFF must both survive the transfer
    // encoding.
    EXPECT_EQ(files[0]->content, std::string("%PDF-1.4\0\xff", 10));
    // Equal names are not made unique in the mail; only the order tells the two files apart.
    EXPECT_EQ(files[1]->fileName, "Tilbud æøå €.pdf");
    // The second attachment was given no content type and gets this general one.
    EXPECT_EQ(files[1]->contentType, "application/octet-stream");
    EXPECT_EQ(files[1]->content, "andre fil");

    // Text and HTML as quoted-printable.
    const std::string head = built.bytes.substr(0, built.bytes.find("<p>"));
    EXPECT_NE(head.find("Content-Transfer-Encoding: quoted-printable"), std::string::npos);
}

TEST(MimeBuildTest, ATextAloneIsOnePartAndASubjectKeepsToItsOneHeader) {
    OutgoingMail m;
    m.from = "ase@kontor.no";
    m.to = "per@example.no";
    // The line break would begin a second header if it were written as it stands.
    m.subject = "Hei\r\nBcc: skjult@example.no";
    m.text = "Bare tekst";
    const BuiltMail built = buildMail(m);
    ASSERT_TRUE(built.ok()) << built.error;
    // Searched with the line break before it, because the word itself rightly remains inside the
    // subject.
    EXPECT_EQ(built.bytes.find("\r\nBcc:"), std::string::npos);
    const auto mail = readMail(built.bytes);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->header("Bcc"), "");
    // CR and LF each become a blank, hence the two blanks after Hei.
    EXPECT_EQ(mail->subject, "Hei  Bcc: skjult@example.no");
    ASSERT_EQ(mail->parts.size(), 1u);
    EXPECT_EQ(mail->parts[0].content, "Bare tekst\r\n");  // a text part ends with its line end
    // The address inside the subject does not reach the envelope either.
    EXPECT_EQ(built.recipients, std::vector<std::string>{"per@example.no"});
}

TEST(MimeBuildTest, RefusesEachAddressThatIsNotOneMailboxWithItsText) {
    struct Case {
        const char* from;
        const char* to;
        const char* bcc;
        const char* error;
    };
    // Control characters are shown escaped in the error, and even a line feed at the end of an
    // address is refused, not trimmed. The group is cited only up to its comma, as the list is
    // split there first. A list with nothing but a separator counts as no recipient, not as an
    // invalid address.
    const Case cases[] = {
        {"ase@kontor.no", "per@example.no\r\nBcc: x@y.no", "", "E-postadressen inneholder et kontrolltegn: per@example.no\\r\\nBcc: x@y.no"},
        {"Åse <ase@kontor.no>\n", "per@example.no", "", "E-postadressen inneholder et kontrolltegn: Åse <ase@kontor.no>\\n"},
        {"ase@kontor.no", "per@example.no", "skjult\x01@example.no", "E-postadressen inneholder et kontrolltegn: skjult\\x01@example.no"},
        {"ase@kontor.no", "Per Hansen", "", "Ugyldig e-postadresse: Per Hansen"},
        {"ase@kontor.no", "venner: a@b.no, c@d.no;", "", "Ugyldig e-postadresse: venner: a@b.no"},
        {"ase@kontor.no", "per@", "", "Ugyldig e-postadresse: per@"},
        {"ase@kontor.no", "per@@example.no", "", "Ugyldig e-postadresse: per@@example.no"},
        {" <>", "per@example.no", "", "Ugyldig e-postadresse: <>"},
        {"", "per@example.no", "", "Avsenderens e-postadresse mangler"},
        {"a@kontor.no, b@kontor.no", "per@example.no", "", "Avsenderen må være én e-postadresse: a@kontor.no, b@kontor.no"},
        {"ase@kontor.no", " ; ", "", "Meldingen har ingen mottaker"},
    };
    for (const Case& c : cases) {
        OutgoingMail m;
        m.from = c.from;
        m.to = c.to;
        m.bcc = c.bcc;
        // The mail has a text, so the addresses are what the refusal is about.
        m.text = "x";
        const BuiltMail built = buildMail(m);
        EXPECT_EQ(built.error, c.error) << c.to;
        // A refused mail leaves nothing that could be sent: no bytes, and no recipients even where
        // some of the addresses were valid.
        EXPECT_TRUE(built.bytes.empty());
        EXPECT_TRUE(built.recipients.empty());
    }
}

}  // namespace
}  // namespace rv::office
