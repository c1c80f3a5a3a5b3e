#pragma once
// Real mails (RFC 822 / MIME) for the tests that read a store of .eml files: an inbox mail with a
// text in ISO-8859-1, an encoded subject and sender, a PDF under an RFC 2231 name and an
// attachment whose name climbs out of its folder; an inbox mail without subject and with a date that
// cannot be read, holding two attachments of one name; a sent mail without attachments.
// writeMailFolders puts them in place as a store's Inbox and Sent folders; writeDesktopStore as
// Maildir folders with a contacts folder beside them.

#include <filesystem>
#include <fstream>
#include <string>

namespace rv::office::testing {

// Received 15 December 2026 12:05 UTC (sent 12:00 UTC); "Tilbud på blåbær".
inline const char* const kOfferMail =
    "Received: from mx.example.no by mail.kontor.no; Tue, 15 Dec 2026 12:05:00 +0000\r\n"
    "Received: from sender.example.no by mx.example.no; Tue, 15 Dec 2026 12:04:00 +0000\r\n"
    "From: =?UTF-8?Q?Kjersti_=C3=98stby?= <kjersti@example.no>\r\n"
    "To: Per Hansen <per@kontor.no>\r\n"
    "Subject: =?UTF-8?B?VGlsYnVkIHDDpSBibMOlYsOmcg==?=\r\n"
    "Date: Tue, 15 Dec 2026 13:00:00 +0100\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
    "\r\n"
    "--b1\r\n"
    "Content-Type: text/plain; charset=iso-8859-1\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "Hei, her er tilbudet p=E5 bl=E5b=E6r.\r\n"
    "--b1\r\n"
    "Content-Type: application/pdf; name=\"tilbud.pdf\"\r\n"
    "Content-Disposition: attachment; filename*=UTF-8''Tilbud%20bl%C3%A5b%C3%A6r.pdf\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "JVBERi0xLjQgdGVzdAo=\r\n"
    "--b1\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "Content-Disposition: attachment; filename=\"../../ond.txt\"\r\n"
    "\r\n"
    "ond\r\n"
    "--b1--\r\n";
inline const char* const kOfferPdf = "%PDF-1.4 test\n";

// No subject, a date that cannot be read, two attachments "notat.txt".
inline const char* const kNotesMail =
    "From: ola@example.no\r\n"
    "To: per@kontor.no\r\n"
    "Date: i går\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b2\"\r\n"
    "\r\n"
    "--b2\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "To notater.\r\n"
    "--b2\r\n"
    "Content-Type: text/plain; name=\"notat.txt\"\r\n"
    "Content-Disposition: attachment\r\n"
    "\r\n"
    "en\r\n"
    "--b2\r\n"
    "Content-Type: text/plain; name=\"notat.txt\"\r\n"
    "Content-Disposition: attachment\r\n"
    "\r\n"
    "to\r\n"
    "--b2--\r\n";

// Sent 16 December 2026 09:30 UTC.
inline const char* const kReplyMail =
    "From: per@kontor.no\r\n"
    "To: kjersti@example.no\r\n"
    "Subject: Svar\r\n"
    "Date: Wed, 16 Dec 2026 09:30:00 +0000\r\n"
    "\r\n"
    "Takk.\r\n";

inline void writeMailFile(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// <root>/Inbox: "a-tilbud.eml", "b-notater.EML" (and a hidden .eml and a .txt that are no items);
// <root>/Sent: "svar.eml".
inline void writeMailFolders(const std::filesystem::path& root) {
    writeMailFile(root / "Inbox" / "a-tilbud.eml", kOfferMail);
    writeMailFile(root / "Inbox" / "b-notater.EML", kNotesMail);
    writeMailFile(root / "Inbox" / ".skjult.eml", kReplyMail);
    writeMailFile(root / "Inbox" / "les-meg.txt", "ingen e-post");
    writeMailFile(root / "Sent" / "svar.eml", kReplyMail);
}

// Sent 17 December 2026 07:15 UTC by Ola Nordmann, to two with one in copy, a text and an HTML part.
inline const char* const kTeamMail =
    "From: Ola Nordmann <ola@firma.no>\r\n"
    "To: Per Hansen <per@kontor.no>, kari@kontor.no\r\n"
    "Cc: Lise Berg <lise@kontor.no>\r\n"
    "Subject: Møte torsdag\r\n"
    "Date: Thu, 17 Dec 2026 08:15:00 +0100\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/alternative; boundary=\"b3\"\r\n"
    "\r\n"
    "--b3\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "Vi møtes kl. 10.\r\n"
    "--b3\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "\r\n"
    "<p>Vi møtes kl. 10.</p>\r\n"
    "--b3--\r\n";

// Two cards: Kari Lie of Bygg AS with three addresses, Ola Nordmann without a company.
inline const char* const kContactCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:kari\r\nN:Lie;Kari;;;\r\nORG:Bygg AS\r\n"
    "EMAIL;TYPE=work:kari@bygg.no\r\nEMAIL;TYPE=home:kari@lie.no\r\nEMAIL:kl@bygg.no\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ola\r\nN:Nordmann;Ola;;;\r\nEMAIL:ola@firma.no\r\nEND:VCARD\r\n";

// The store of a desktop mail program in its Maildir form, with its contacts:
//   <root>/mail/Inbox  new/1001.M1.host (kOfferMail: two attachments), cur/1002.M2.host:2,S
//                      (kNotesMail: two), cur/1003.M3.host:2,RS (kTeamMail: none); tmp/ and hidden
//                      files hold no items;
//   <root>/mail/Sent   cur/2001.M1.host:2,S (kReplyMail);
//   <root>/contacts    kontakter.vcf (kContactCards).
struct DesktopStore {
    std::string mail, contacts;
};
inline const char* const kInboxIds[] = {"1001.M1.host", "1002.M2.host", "1003.M3.host"};
inline DesktopStore writeDesktopStore(const std::filesystem::path& root) {
    const auto inbox = root / "mail" / "Inbox";
    writeMailFile(inbox / "new" / "1001.M1.host", kOfferMail);
    writeMailFile(inbox / "cur" / "1002.M2.host:2,S", kNotesMail);
    writeMailFile(inbox / "cur" / "1003.M3.host:2,RS", kTeamMail);
    writeMailFile(inbox / "cur" / ".skjult:2,S", kReplyMail);
    writeMailFile(inbox / "tmp" / "1004.M4.host", kReplyMail);
    writeMailFile(root / "mail" / "Sent" / "cur" / "2001.M1.host:2,S", kReplyMail);
    std::filesystem::create_directories(root / "mail" / "Sent" / "new");
    writeMailFile(root / "contacts" / "kontakter.vcf", kContactCards);
    return {(root / "mail").string(), (root / "contacts").string()};
}

}  // namespace rv::office::testing
