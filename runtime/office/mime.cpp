#include "runtime/office/mime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include <gmime/gmime.h>

#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/office/document_text.h"

namespace rv::office {
namespace {

void initGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

struct GObjectUnref {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFree>;

std::string text(const char* s) { return s ? std::string(s) : std::string(); }
std::string taken(char* s) { return text(GText(s).get()); }

MailTime fromDateTime(GDateTime* utc) {
    if (!utc) return {};
    GDateTime* local = g_date_time_to_local(utc);
    if (!local) return {};
    MailTime t;
    t.date = makeDate(g_date_time_get_day_of_month(local), g_date_time_get_month(local), g_date_time_get_year(local));
    t.clock = t.date ? makeClock(g_date_time_get_hour(local), g_date_time_get_minute(local), g_date_time_get_second(local)) : 0;
    g_date_time_unref(local);
    return t;
}

// The bytes a stream of memory holds.
std::string bytesOf(GMimeStream* stream) {
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data), bytes->len) : std::string();
}

std::string addresses(InternetAddressList* list) {
    if (!list || internet_address_list_length(list) == 0) return {};
    return taken(internet_address_list_to_string(list, nullptr, FALSE));
}

void takePart(GMimeObject* /*parent*/, GMimeObject* object, gpointer data) {
    auto& parts = *static_cast<std::vector<MailPart>*>(data);
    if (GMIME_IS_MULTIPART(object)) return;  // its children come on their own
    MailPart part;
    if (GMimeContentType* type = g_mime_object_get_content_type(object)) {
        part.contentType = taken(g_mime_content_type_get_mime_type(type));
        part.charset = text(g_mime_content_type_get_parameter(type, "charset"));
    }
    for (char& c : part.contentType) c = g_ascii_tolower(c);
    const char* disposition = nullptr;
    if (GMimeContentDisposition* d = g_mime_object_get_content_disposition(object)) {
        disposition = g_mime_content_disposition_get_disposition(d);
        if (!GMIME_IS_PART(object)) part.fileName = text(g_mime_content_disposition_get_parameter(d, "filename"));
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
        if (GMimeContentType* type = g_mime_object_get_content_type(object); type && part.fileName.empty())
            part.fileName = text(g_mime_content_type_get_parameter(type, "name"));
        GRef<GMimeStream> out(g_mime_stream_mem_new());
        if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object)))
            g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, out.get());
        part.content = bytesOf(out.get());
        part.attachment = true;  // a forwarded mail is always one of the mail's items
    } else if (GMIME_IS_PART(object)) {
        GMimePart* leaf = GMIME_PART(object);
        part.fileName = text(g_mime_part_get_filename(leaf));
        part.contentId = text(g_mime_object_get_content_id(object));
        part.embedded = !part.contentId.empty() && !(disposition && sameNameIgnoringCase(disposition, "attachment"));
        part.attachment = !part.fileName.empty() || (disposition && sameNameIgnoringCase(disposition, "attachment"));
        if (!part.attachment && GMIME_IS_TEXT_PART(object)) {
            // Converted from its charset; without one, or with one not known here, GMime gives the
            // bytes as they are: UTF-8 when they are, else the office's Windows-1252.
            part.content = decodedText(taken(g_mime_text_part_get_text(GMIME_TEXT_PART(object))));
        } else if (GMimeDataWrapper* content = g_mime_part_get_content(leaf)) {
            GRef<GMimeStream> out(g_mime_stream_mem_new());
            g_mime_data_wrapper_write_to_stream(content, out.get());
            part.content = bytesOf(out.get());
        }
    } else {
        return;
    }
    parts.push_back(std::move(part));
}

// The building of mails.

// A one-line header text (a subject, an attachment's name): each control character a blank.
std::string oneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

std::string trimmed(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// The entries of an address list, split at "," and ";" outside quotes, angle brackets and
// comments; blank entries left out. A control character stays in its entry, to be refused there.
std::vector<std::string> listEntries(std::string_view list) {
    std::vector<std::string> out;
    std::string entry;
    bool quoted = false, escaped = false;
    int angle = 0, comment = 0;
    for (const char c : list) {
        if (escaped) escaped = false;
        else if (c == '\\' && (quoted || comment)) escaped = true;
        else if (quoted) quoted = c != '"';
        else if (c == '"') quoted = true;
        else if (c == '(') ++comment;
        else if (c == ')' && comment) --comment;
        else if (comment) {
        } else if (c == '<') ++angle;
        else if (c == '>' && angle) --angle;
        else if ((c == ',' || c == ';') && !angle) {
            if (std::string t = trimmed(entry); !t.empty()) out.push_back(std::move(t));
            entry.clear();
            continue;
        }
        entry += c;
    }
    if (std::string t = trimmed(entry); !t.empty()) out.push_back(std::move(t));
    return out;
}

struct Mailbox {
    std::string name, address, envelope;  // envelope: the address as SMTP takes it (IDN domain in ASCII)
};

// One mailbox of an entry, or the refusal of the entry.
std::optional<Mailbox> mailboxOf(const std::string& entry, std::string& error) {
    if (hasControlCharacter(entry)) {
        error = "E-postadressen inneholder et kontrolltegn: " + withControlsShown(entry);
        return std::nullopt;
    }
    GRef<InternetAddressList> list(internet_address_list_parse(nullptr, entry.c_str()));
    InternetAddress* one = list && internet_address_list_length(list.get()) == 1 ? internet_address_list_get_address(list.get(), 0) : nullptr;
    if (one && INTERNET_ADDRESS_IS_MAILBOX(one)) {
        InternetAddressMailbox* mailbox = INTERNET_ADDRESS_MAILBOX(one);
        const std::string address = text(internet_address_mailbox_get_addr(mailbox));
        const size_t at = address.find('@');
        const bool wellFormed = at != std::string::npos && at > 0 && at + 1 < address.size() && address.find('@', at + 1) == std::string::npos &&
                                address.find_first_of(" \t\"<>()[],;:\\") == std::string::npos;
        if (wellFormed) return Mailbox{text(internet_address_get_name(one)), address, text(internet_address_mailbox_get_idn_addr(mailbox))};
    }
    error = "Ugyldig e-postadresse: " + entry;
    return std::nullopt;
}

// Line ends as LF only; GMime writes them out as CR LF.
std::string unixLines(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else out += s[i];
    }
    return out;
}

void setContent(GMimePart* part, std::string_view bytes, GMimeContentEncoding encoding) {
    GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    GRef<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_content_encoding(part, encoding);
}

GMimeObject* textPart(const char* subtype, const std::string& utf8) {
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    setContent(GMIME_PART(part), unixLines(utf8), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", "utf-8");
    return GMIME_OBJECT(part);
}

void utf8Parameter(GMimeParamList* list, const char* name) {
    if (GMimeParam* p = list ? g_mime_param_list_get_parameter(list, name) : nullptr) g_mime_param_set_charset(p, "UTF-8");
}

GMimeObject* attachmentPart(const MailPart& file) {
    std::string type = file.contentType, subtype;
    const size_t slash = type.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == type.size() || hasControlCharacter(type) || type.find_first_of(" ;\"") != std::string::npos) {
        type = "application";
        subtype = "octet-stream";
    } else {
        subtype = type.substr(slash + 1);
        type.resize(slash);
    }
    GMimePart* part = g_mime_part_new_with_type(type.c_str(), subtype.c_str());
    GMimeObject* object = GMIME_OBJECT(part);
    g_mime_object_set_disposition(object, GMIME_DISPOSITION_ATTACHMENT);
    if (const std::string name = oneLine(file.fileName); !name.empty()) {
        g_mime_part_set_filename(part, name.c_str());
        utf8Parameter(g_mime_content_disposition_get_parameters(g_mime_object_get_content_disposition(object)), "filename");
        utf8Parameter(g_mime_content_type_get_parameters(g_mime_object_get_content_type(object)), "name");
    }
    setContent(part, file.content, GMIME_CONTENT_ENCODING_BASE64);
    return object;
}

}  // namespace

std::string MailMessage::header(std::string_view name) const {
    for (const MailHeader& h : headers)
        if (sameNameIgnoringCase(h.name, name)) return h.value;
    return {};
}

std::vector<const MailPart*> MailMessage::attachments() const {
    std::vector<const MailPart*> out;
    for (const MailPart& p : parts)
        if (p.attachment) out.push_back(&p);
    return out;
}

const MailPart* MailMessage::body() const {
    const MailPart* html = nullptr;
    for (const MailPart& p : parts) {
        if (p.attachment) continue;
        if (p.contentType == "text/plain" || p.contentType.empty()) return &p;
        if (!html && p.contentType.starts_with("text/")) html = &p;
    }
    return html;
}

const MailPart* MailMessage::firstText(std::string_view contentType) const {
    for (const MailPart& p : parts)
        if (!p.attachment && !p.embedded && p.contentType == contentType) return &p;
    return nullptr;
}

std::string MailMessage::deliveryField(std::string_view name) const {
    for (const MailHeader& h : deliveryStatus)
        if (sameNameIgnoringCase(h.name, name)) return h.value;
    return {};
}

MailTime mailTime(std::string_view headerDate) {
    initGMime();
    const std::string date(headerDate);
    GDateTime* utc = g_mime_utils_header_decode_date(date.c_str());
    const MailTime t = fromDateTime(utc);
    if (utc) g_date_time_unref(utc);
    return t;
}

std::optional<MailMessage> readMail(std::string_view rfc822) {
    initGMime();
    GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(rfc822.data(), rfc822.size()));
    GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) return std::nullopt;
    GMimeObject* top = GMIME_OBJECT(message.get());
    MailMessage mail;
    if (GMimeHeaderList* list = g_mime_object_get_header_list(top)) {
        const int n = g_mime_header_list_get_count(list);
        for (int i = 0; i < n; ++i) {
            GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
            mail.headers.push_back({text(g_mime_header_get_name(h)), text(g_mime_header_get_value(h))});
        }
    }
    if (mail.headers.empty() && !g_mime_message_get_mime_part(message.get())) return std::nullopt;
    mail.subject = oneLine(decodedText(text(g_mime_message_get_subject(message.get()))));  // as a mail is built
    mail.from = addresses(g_mime_message_get_from(message.get()));
    if (InternetAddressList* from = g_mime_message_get_from(message.get()); from && internet_address_list_length(from) > 0) {
        InternetAddress* first = internet_address_list_get_address(from, 0);
        if (INTERNET_ADDRESS_IS_MAILBOX(first)) {
            mail.fromName = text(internet_address_get_name(first));
            mail.fromAddress = text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(first)));
        }
    }
    mail.to = addresses(g_mime_message_get_to(message.get()));
    mail.cc = addresses(g_mime_message_get_cc(message.get()));
    mail.sent = fromDateTime(g_mime_message_get_date(message.get()));  // the message keeps its date
    if (const std::string received = mail.header("Received"); !received.empty()) {
        const size_t semicolon = received.rfind(';');
        if (semicolon != std::string::npos) mail.received = mailTime(std::string_view(received).substr(semicolon + 1));
    }
    mail.messageId = text(g_mime_message_get_message_id(message.get()));
    g_mime_message_foreach(message.get(), takePart, &mail.parts);
    // A delivery report's fields: blocks of header lines, each read as a header section by GMime.
    for (const MailPart& p : mail.parts) {
        if (p.contentType != "message/delivery-status" && p.contentType != "message/global-delivery-status") continue;
        std::string fields;
        for (const char c : p.content)
            if (c != '\r') fields += c;
        for (size_t from = 0; from < fields.size();) {
            const size_t end = fields.find("\n\n", from);
            const std::string block = fields.substr(from, end == std::string::npos ? std::string::npos : end - from) + "\n\n";
            from = end == std::string::npos ? fields.size() : end + 2;
            if (block.find_first_not_of("\n") == std::string::npos) continue;
            if (std::optional<MailMessage> section = readMail(block))
                mail.deliveryStatus.insert(mail.deliveryStatus.end(), section->headers.begin(), section->headers.end());
        }
        break;
    }
    return mail;
}

std::optional<MailMessage> readMailFile(const std::string& path) {
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            errno = e;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return readMail(bytes);
}

BuiltMail buildMail(const OutgoingMail& mail) {
    initGMime();
    BuiltMail built;
    GRef<GMimeMessage> message(g_mime_message_new(FALSE));

    const std::vector<std::string> senders = listEntries(mail.from);
    if (senders.empty()) {
        built.error = "Avsenderens e-postadresse mangler";
        return built;
    }
    if (senders.size() > 1) {
        built.error = "Avsenderen må være én e-postadresse: " + mail.from;
        return built;
    }
    std::optional<Mailbox> sender = mailboxOf(senders.front(), built.error);
    if (!sender) return built;
    built.sender = sender->envelope;

    // One list into the message (bcc into the envelope only) and its addresses into the envelope.
    auto add = [&](const std::string& list, std::optional<GMimeAddressType> type) {
        for (const std::string& entry : listEntries(list)) {
            std::optional<Mailbox> box = mailboxOf(entry, built.error);
            if (!box) return false;
            if (type) {
                GRef<InternetAddress> address(internet_address_mailbox_new(box->name.c_str(), box->address.c_str()));
                internet_address_set_charset(address.get(), "UTF-8");
                internet_address_list_add(g_mime_message_get_addresses(message.get(), *type), address.get());
            }
            bool known = false;
            for (const std::string& r : built.recipients) known = known || sameNameIgnoringCase(r, box->envelope);
            if (!known) built.recipients.push_back(box->envelope);
        }
        return true;
    };
    {
        GRef<InternetAddress> from(internet_address_mailbox_new(sender->name.c_str(), sender->address.c_str()));
        internet_address_set_charset(from.get(), "UTF-8");
        internet_address_list_add(g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_FROM), from.get());
    }
    if (!add(mail.to, GMIME_ADDRESS_TYPE_TO) || !add(mail.cc, GMIME_ADDRESS_TYPE_CC) || !add(mail.bcc, std::nullopt)) {
        built.recipients.clear();
        return built;
    }
    if (built.recipients.empty()) {
        built.error = "Meldingen har ingen mottaker";
        return built;
    }

    g_mime_message_set_subject(message.get(), oneLine(mail.subject).c_str(), "UTF-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    const std::string domain = sender->address.substr(sender->address.rfind('@') + 1);
    built.messageId = taken(g_mime_utils_generate_message_id(domain.c_str()));
    g_mime_message_set_message_id(message.get(), built.messageId.c_str());
    g_mime_object_set_header(GMIME_OBJECT(message.get()), "MIME-Version", "1.0", nullptr);

    GRef<GMimeObject> body;
    if (!mail.html.empty() && !mail.text.empty()) {
        GMimeMultipart* alternative = g_mime_multipart_new_with_subtype("alternative");
        GRef<GMimeObject> plain(textPart("plain", mail.text)), html(textPart("html", mail.html));
        g_mime_multipart_add(alternative, plain.get());
        g_mime_multipart_add(alternative, html.get());
        body.reset(GMIME_OBJECT(alternative));
    } else {
        body.reset(mail.text.empty() && !mail.html.empty() ? textPart("html", mail.html) : textPart("plain", mail.text));
    }
    if (!mail.attachments.empty()) {
        GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
        g_mime_multipart_add(mixed, body.get());
        for (const MailPart& file : mail.attachments) {
            GRef<GMimeObject> part(attachmentPart(file));
            g_mime_multipart_add(mixed, part.get());
        }
        body.reset(GMIME_OBJECT(mixed));
    }
    g_mime_message_set_mime_part(message.get(), body.get());

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    g_mime_format_options_set_param_encoding_method(options, GMIME_PARAM_ENCODING_METHOD_RFC2231);
    GRef<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, out.get());
    g_mime_format_options_free(options);
    built.bytes = bytesOf(out.get());
    return built;
}

}  // namespace rv::office
