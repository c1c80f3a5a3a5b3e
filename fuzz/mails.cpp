// The .eml files of the mail program's store, as the mail step reads them: every part, its
// display name and its content.

#include "fuzz/targets.h"
#include "runtime/base/paths.h"
#include "runtime/office/mime.h"

namespace rvfuzz {

void mails(std::string_view input) {
    const auto mail = rv::office::readMail(input);
    if (!mail) return;
    for (const rv::office::MailPart& part : mail->parts) (void)rv::safeFileName(part.fileName);
    (void)mail->body();
}

}  // namespace rvfuzz
