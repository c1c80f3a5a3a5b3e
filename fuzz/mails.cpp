// The .eml files of the mail program's store, as the mail step reads them: every part, its
// display name and its content. The texts are UTF-8 whatever the charsets say, the subject one line.

#include "fuzz/targets.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/office/mime.h"

namespace rvfuzz {

void mails(std::string_view input) {
    const auto mail = rv::office::readMail(input);
    if (!mail) return;
    for (const rv::office::MailPart& part : mail->parts) {
        (void)rv::safeFileName(part.fileName);
        if (!part.attachment && part.contentType.starts_with("text/")) promise(rv::validUtf8(part.content), "a text part in UTF-8");
    }
    (void)mail->body();
    promise(rv::validUtf8(mail->subject), "the subject in UTF-8");
    promise(mail->subject.find_first_of("\r\n") == std::string::npos, "the subject on one line");
}

}  // namespace rvfuzz
