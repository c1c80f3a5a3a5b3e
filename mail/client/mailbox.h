#pragma once
// "E-post": the user's mailbox. The messages of the user's MailQ by folder (the tabs "Innboks",
// "Kladd", "Utboks", "Sendt"), newest first, marked messages hidden until "Vis sle&ttede" shows
// them; from it the user opens (the view window for received and sent mail, the compose window for
// drafts and the outbox), writes, answers, deletes and files messages, and runs the programs that
// fetch (recvmail) and send (xmitmail) mail, waiting for them. One mailbox is open at a time: the
// frame keeps it as "MailBoxWin" and brings it to the front on a second request (event 1057).

namespace rvmail {

// Registered by name; the frame starts it on a thread of its own.
void MAILBOXWIN();

}  // namespace rvmail
