#pragma once
// The incoming-mail program's fetch from the desktop mail program: the user's inbox rows brought up
// to date with the Inbox of that program's store (rv::office::OutlookClass over the local store).
// An item not stored yet becomes an inbox row (its entry id as MQ:MESSAGEID, the next free GUID of
// the run, the sender, subject, sent time and size; no bodies, lists or attachments); a stored one
// is kept as it is. When the store could be read, every inbox row whose item is no longer in that
// Inbox is removed (its EML file, row and attachments, and a MSG/<GUID>.MSG left in the user's
// folder); a store that cannot be read, or has no inbox, removes nothing.

#include <functional>
#include <string>

namespace rv::office {
class OutlookClass;
}

namespace rvmail {

// The desktop mail program's store of the logged-in user: [OUTLOOK] MailStore of the per-user INI
// when it is not blank, else the local store (rv::office::EmlFolderStore::defaultFolder).
std::string desktopStoreRoot();

struct OutlookReceiveOutcome {
    bool answered = false;  // the store could be read
    long inStore = 0;       // items in its Inbox
    int added = 0, known = 0, removed = 0;
    std::string error;      // "" none; else why the run stopped (the rows so far stay)
};

// One run over `ol` (initialised on `root` first when it is not running). `shown` is told the
// position and the total of each item as it is read. Exchange senders' X.500 addresses become
// internet addresses at `exchangeDomain` (rv::office::x500ToSmtp).
OutlookReceiveOutcome receiveFromDesktopStore(rv::office::OutlookClass& ol, const std::string& root, const std::string& exchangeDomain,
                                              const std::function<void(long, long)>& shown = {});

// Tells the user that the store under `root` did not answer (it or its inbox cannot be read):
// "Kan ikke lese e-postlageret <root>" (caption "MELDING", exclamation).
void tellStoreNotAnswering(const std::string& root);

// The window "Mottar og oppdaterer innkommende e-post": the run over the user's store
// (desktopStoreRoot, [MAIL] olExchangeDomain) with its position and total shown; it starts at
// once and closes when done, telling a store that did not answer (tellStoreNotAnswering) or why
// the run stopped. Called by name by RECVMAIL's choice of the fetch.
void EmailReceiveOutlookWin();

// The recvmail program's procedures by name (EmailReceiveOutlookWin).
void registerRecvmailProcedures();

}  // namespace rvmail
