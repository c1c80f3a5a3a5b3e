#pragma once
// "Rediger e-post": the compose window of the mail library. It edits one message of the user's
// MailQ in the thread's record buffer (memos included): a new message or a reply started by the
// request of [CreateMail] (request.h), or a draft or outbox message the mailbox opened. Nothing
// reaches the store before SAVEMAILQ.

#include <string>

namespace rv::ui {
class Window;
}

namespace rvmail {

// What the compose window offers the tabs declared by other files on it (the attachments tab,
// attachments.h): the message's id, its store, the request's customer and assignment, the window.
class ComposeHost {
public:
    virtual ~ComposeHost() = default;
    // LOCAL:MESSAGEID: blank or "0" while the message has never been stored.
    virtual const std::string& messageId() const = 0;
    // Whether the message has been stored (messageId a number other than 0).
    virtual bool stored() const = 0;
    // SAVEMAILQ: the editor's HTML first, then the row (added under the GUID's digits the first
    // time, rewritten after).
    virtual void saveMail() = 0;
    // A message never stored stored as a draft (MQ:MSGTYPE "D", MQ:MSGOPENED 1, SAVEMAILQ) and the
    // user told " E-post lagret som Kladd."; a stored message is left as it is. Before an
    // attachment is added: its row needs the message's id.
    virtual void saveAsDraft() = 0;
    // The request's customer and assignment (To_KUN, To_OPP): 0 when the window was not opened by
    // a request.
    virtual long requestCustomer() const = 0;
    virtual long requestAssignment() const = 0;
    virtual rv::ui::Window& window() = 0;
};

// Registered by name: the compose window of the request in the user's hand-over INI (the message
// id "0"), which the registers call after CREATENEWMAILINFOWIN.
void EDITMAILWIN();
// The compose window on the message of MailQ's buffer: "0" (or blank) a new one or a reply, as
// the request says; else the id of the draft or outbox message the caller made the current
// record. Found by name and signature (rvhandover::ComposeWindow).
void EDITMAILWIN(const std::string& messageId);

}  // namespace rvmail
