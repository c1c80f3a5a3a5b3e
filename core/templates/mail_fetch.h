#pragma once
// The mail step of the fetch: the mails of the user's inbox or sent folder from a day on saved as
// files into the import folder, with their attachments when asked, a draft for each mail, and the
// mail deleted from the store when asked, only once its file and its draft are both made.
//
// The items are listed once and visited by their identity. A mail dated before the first day is
// left, and so is one whose date cannot be read. Each file is made under a name of its own in the
// import folder (rv::reserveUniqueFile): the mail's as an .eml file (RFC 822; the store holds no
// other form), the attachments' under their display names made safe, never outside the folder and
// never over a file that lies there. A mail whose file, an attachment or its draft could not be
// made stays in the store; a file it did make stays in the import folder, where the folder pass
// drafts it as a file.

#include <string>
#include <vector>

#include "core/templates/fetch.h"

namespace rv::office {
class MailStore;
}

namespace rvtemplates {

// What the mail step did: the mails drafted, and those of the day range that could not be fetched
// whole, which the store keeps (with why, one line each); whether the store could be read at all.
struct MailFetch {
    bool read = true;
    int drafted = 0;
    int kept = 0;
    std::vector<std::string> why;
};

// HENT_FRA_OUTLOOK over the logged-in user's mail store (rv::office::EmlFolderStore's default
// folder); a store that cannot be read or mails that stayed are told.
MailFetch HENT_FRA_OUTLOOK(const FetchChoice& choice);
// The same over a given store (a fake one in tests), telling nothing.
MailFetch fetchMail(rv::office::MailStore& store, const FetchChoice& choice);

// LAG_KLADD_EPOST's values for a mail of `folder` (5 sent, 6 inbox) with that subject and date:
// the subject (its first 100 characters), or "E-post fra Outlook av " and the date (dd.mm.yyyy)
// when it is blank; the date by the choice's rule; document code "I" for the inbox and "U" for sent
// mails whatever the wizard's; kind "M"; the rest from the choice's values.
DraftValues mailDraft(const FetchChoice& choice, int folder, const std::string& subject, int32_t mailDate);

}  // namespace rvtemplates
