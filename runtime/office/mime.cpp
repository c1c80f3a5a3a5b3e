#include "runtime/office/mime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include <gmime/gmime.h>

#include "runtime/base/dates.h"
#include "runtime/base/paths.h"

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
        part.attachment = !part.fileName.empty() || (disposition && sameNameIgnoringCase(disposition, "attachment"));
        if (!part.attachment && GMIME_IS_TEXT_PART(object)) {
            part.content = taken(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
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
    mail.subject = text(g_mime_message_get_subject(message.get()));
    mail.from = addresses(g_mime_message_get_from(message.get()));
    mail.to = addresses(g_mime_message_get_to(message.get()));
    mail.cc = addresses(g_mime_message_get_cc(message.get()));
    mail.sent = fromDateTime(g_mime_message_get_date(message.get()));  // the message keeps its date
    if (const std::string received = mail.header("Received"); !received.empty()) {
        const size_t semicolon = received.rfind(';');
        if (semicolon != std::string::npos) mail.received = mailTime(std::string_view(received).substr(semicolon + 1));
    }
    g_mime_message_foreach(message.get(), takePart, &mail.parts);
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

}  // namespace rv::office
