#pragma once
// Mails as RFC 822 / MIME texts (the .eml files of the mail store, mail_store.h), read and built
// through GMime 3: the headers, the dates, the subject, the addresses, and the parts with their
// content and display names. Plain values, so that a module reading or building mails includes no
// GMime.
//
// Texts come out as UTF-8: header values with their encoded words (RFC 2047) and parameters
// (RFC 2231) decoded, text parts converted from their charset (without one, or with one not known,
// kept when they are UTF-8, else read as Windows-1252: never invalid UTF-8), the subject on one line
// (each control character a blank, as a mail is built). Attachments come out as their bytes, the
// transfer encoding (base64, quoted-printable) undone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::office {

// A moment of a mail in this system's terms: a day number and a clock value (runtime/base/dates.h)
// in the workstation's local time. date 0: no date, or one that cannot be read.
struct MailTime {
    int32_t date = 0;
    int32_t clock = 0;
    bool known() const { return date != 0; }
};

struct MailHeader {
    std::string name, value;  // the value decoded, unfolded
};

// One leaf of the mail's part tree, in the order of the text. A mail attached to the mail
// (message/rfc822) is one part whose content is that mail's text.
struct MailPart {
    std::string contentType;  // "text/plain", lower case
    std::string charset;      // of a text part, as declared ("" none)
    std::string fileName;     // the display name (Content-Disposition filename, else Content-Type name)
    bool attachment = false;  // disposition "attachment", or a part with a display name
    std::string content;      // a text part that is no attachment: its text in UTF-8; else the bytes
    std::string contentId{};  // the Content-ID without its angle brackets ("" none)
    bool embedded = false;    // shown inside the text (a Content-ID, no disposition "attachment")
};

struct MailMessage {
    std::vector<MailHeader> headers;  // of the top level, in order
    std::string subject;              // one line
    std::string from, to, cc;         // the address lists as texts ("Navn <a@b.no>, c@d.no")
    MailTime sent;                    // the Date header
    MailTime received;                // the topmost Received header's date (the last hop's)
    std::vector<MailPart> parts;
    std::string messageId;            // the Message-ID without its angle brackets ("" none)
    // The first mailbox of From: its display name ("" none) and its address.
    std::string fromName{}, fromAddress{};
    // The fields of a delivery report (the message/delivery-status part: the report's own fields,
    // then each recipient's), decoded as headers; empty for any other mail.
    std::vector<MailHeader> deliveryStatus;

    // The first header of that name (letter case does not count); empty when there is none.
    std::string header(std::string_view name) const;
    // The parts that are attachments, in order.
    std::vector<const MailPart*> attachments() const;
    // The first text part that is no attachment (text/plain preferred to text/html); nullptr: none.
    const MailPart* body() const;
    // The first part of that content type ("text/html") that is neither attachment nor embedded.
    const MailPart* firstText(std::string_view contentType) const;
    // The first delivery-report field of that name; empty when there is none.
    std::string deliveryField(std::string_view name) const;
};

// The mail of an RFC 822 text; nullopt when it holds no mail at all (no header, no body).
std::optional<MailMessage> readMail(std::string_view rfc822);
// The same from a file; nullopt also when it cannot be read (errno tells why).
std::optional<MailMessage> readMailFile(const std::string& path);

// A mail to send (buildMail). Texts are UTF-8. Address lists hold mailboxes ("Navn <a@b.no>" or
// "a@b.no") separated by "," or ";"; each must be one mailbox.
struct OutgoingMail {
    std::string from;          // one mailbox
    std::string to, cc, bcc;   // bcc goes into the envelope only, never into a header
    std::string subject;
    std::string text, html;    // either may be empty
    // The attachments, in order: fileName the name the recipient sees, content the bytes,
    // contentType ("" application/octet-stream). Two of one name are two parts.
    std::vector<MailPart> attachments;
};

// A built mail: the bytes to hand to SMTP and its envelope.
struct BuiltMail {
    std::string error;                    // "" built; else why not, in Norwegian, with the text refused
    std::string bytes;                    // the message, CR LF line ends
    std::string sender;                   // the envelope's sender: the address of `from`
    std::vector<std::string> recipients;  // the addresses of To, Cc and Bcc, each once, in that order
    std::string messageId;                // without the angle brackets
    bool ok() const { return error.empty(); }
};

// The mail as RFC 5322 / MIME text, every header written by GMime: From, To, Cc, Subject (an
// encoded word, RFC 2047, where it is not ASCII; a control character in it becomes a blank),
// Date (now), Message-ID (at the sender's domain), MIME-Version. The text part is UTF-8
// quoted-printable, the HTML part UTF-8 quoted-printable (the two as multipart/alternative), the
// attachments base64 with their names as RFC 2231 parameters (all in multipart/mixed). Every
// address is parsed: one holding a control character (CR, LF …), or that is not one mailbox with
// a local part and a domain, refuses the mail with its text. A mail without recipients is refused.
BuiltMail buildMail(const OutgoingMail& mail);

// A date as mail headers write it ("Tue, 15 Dec 2026 10:30:00 +0100", the obsolete forms too) in
// local time; not known when it cannot be read.
MailTime mailTime(std::string_view headerDate);

}  // namespace rv::office
