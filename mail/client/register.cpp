/*
 * Binds names and typed keys to the mail client's windows and procedures, and adds the
 * declarations that the filing window uses. It opens no window itself.
 */
#include "mail/client/register.h"

#include "core/handover/mail_handoff.h"
#include "mail/client/compose.h"
#include "mail/client/desktop_receive.h"
#include "mail/client/desktop_filing.h"
#include "mail/client/documents.h"
#include "mail/client/file_message.h"
#include "mail/client/html_editor_window.h"
#include "mail/client/mailbox.h"
#include "mail/client/mail.h"
#include "mail/client/picker.h"
#include "mail/client/recipient_sources.h"
#include "mail/client/sms.h"
#include "mail/client/utilities.h"
#include "mail/client/view.h"
#include "mail/store/purge.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvmail {

void registerProcedures() {
    rv::registerProcedure("CREATENEWMAILINFOWIN", CREATENEWMAILINFOWIN);
    rv::registerProcedure("EMPTYALLMAILWIN", EMPTYALLMAILWIN);
    rv::registerTyped<rvhandover::SmsWindow>(rvhandover::kSmsWindow, SMSWIN);
    rv::registerTyped<rvhandover::TapiMakeCall>(rvhandover::kTapiMakeCall, TAPI_MAKECALL);
    rv::registerProcedure("IPLIST", IPLIST);
    rv::registerProcedure("EDITATTACHWIN", EDITATTACHWIN);
    // The lambda calls EDITMAILWIN without an id, while the typed compose entry below passes one
    // on. Both end in the same window procedure, so a change to its parameters touches both
    // registrations.
    rv::registerProcedure("EDITMAILWIN", [] { EDITMAILWIN(); });
    rv::registerProcedure("FEHTMLEDITOR", FEHTMLEDITOR);
    rv::registerTyped<rvhandover::ComposeWindow>(rvhandover::kComposeWindow, [](const std::string& id) { EDITMAILWIN(id); });
    registerSourceDeclarations();
    rv::registerTyped<RecipientPicker>(kRecipientPicker, SENDTOWIN);
    rv::registerProcedure("MAILBOXWIN", MAILBOXWIN);
    rv::registerTyped<ViewWindow>(kViewWindow, VIEWMAILWIN);
    // These three share the type DocumentMaker, so just the key tells them apart: swapping two
    // functions would still compile but make the wrong kind of document.
    rv::registerTyped<DocumentMaker>(kMessageDocument, CREATEMAILDOKWIN);
    rv::registerTyped<DocumentMaker>(kAttachmentDocument, CREATEATTACHDOKWIN);
    rv::registerTyped<DocumentMaker>(kWholeMessageDocument, CREATEEMLDOKWIN);
    rv::registerTyped<DocumentInfoWindow>(kDocumentInfoWindow, MQDOKWIN);
    rv::registerProcedure("QN_OUTLOOKRECEIVEWIN", QN_OUTLOOKRECEIVEWIN);
    rv::registerProcedure("GETOUTMAILWIN", GETOUTMAILWIN);
    rv::registerTyped<DesktopDocumentForm>(kDesktopDocumentForm, OUTDOKWIN);
    // The declarations are keyed by plain text, which the compiler can't check; a changed spelling
    // here must be changed wherever the name is used.
    rvforms::registerDeclaration("GETOUTMAILWIN customers", filingCustomers);
    rvforms::registerDeclaration("GETOUTMAILWIN assignments", filingAssignments);
    rvforms::registerDeclaration("GETOUTMAILWIN documents", filingDocuments);
}

}  // namespace rvmail
