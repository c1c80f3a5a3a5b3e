#pragma once
// The mail step of the fetch: the mails of the user's inbox or sent folder from a day on saved as
// files into the import folder, with their attachments when asked, a draft for each mail, and the
// mail deleted from the store when asked, only once its file and its draft are both made.

#include "core/templates/fetch.h"

namespace rv::office {
class MailStore;
}

namespace rvtemplates {

// HENT_FRA_OUTLOOK over the logged-in user's mail store.
void HENT_FRA_OUTLOOK(const FetchChoice& choice);
// The same over a given store (a fake one in tests).
void fetchMail(rv::office::MailStore& store, const FetchChoice& choice);

}  // namespace rvtemplates
