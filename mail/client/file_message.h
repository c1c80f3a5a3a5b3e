#pragma once
// "Informasjon nytt dokument" (MQDOKWIN): how a stored message or one of its attachments is filed
// in the archive. It loads the information saved on it, or proposes it from the message; saves it
// ("&Lagre info"); and with "&Start" also makes the documents asked for (CREATEMAILDOKWIN,
// CREATEATTACHDOKWIN, CREATEEMLDOKWIN by name), saves the message as an .EML file in the
// assignment's mail folder, and sets the deletion mark, only once all of that was made.

#include <string>

#include "runtime/base/decimal.h"

namespace rvmail {

// The document information, as the window holds it (the fields DOK... of MailQ and AttachmentQ).
struct DocumentInfo {
    long date = 0, customer = 0, responsible = 0, deadline = 0, active = 0;
    rv::Dec assignment, recipient, sender;
    std::string description, category;
    bool operator==(const DocumentInfo&) const = default;
};

// The defaults the proposal takes from the INI files: [Mail] MailDokKAT and MailDokOPP of the user,
// Aktiv_InnDok and Aktiv_UtDok of the employee's section.
struct ProposalDefaults {
    std::string category;
    rv::Dec assignment;
    bool activeIncoming = false, activeOutgoing = false;
};
ProposalDefaults proposalDefaults();

// The proposal for the message in MailQ's buffer (for an attachment: `attachmentName` not empty),
// with `receivedOpp` the caller's assignment (0 none). Reads the employee, object, customer and
// assignment registers (opened by the caller).
DocumentInfo proposeDocumentInfo(const std::string& attachmentName, const rv::Dec& receivedOpp,
                                 const ProposalDefaults& defaults = proposalDefaults());

// The assignment a message refers to: "AT-", the number and "A" (the "A" within 10 characters),
// searched in the subject, the HTML and the text, in upper case; only an existing active
// assignment counts, the search going on after any other. 0 when none.
rv::Dec referencedAssignment(const std::string& subject, const std::string& html, const std::string& text);

// The options of "Lag nytt" and which of them may be changed.
struct FilingOptions {
    std::string documentText;  // "Lag dokument av meldingstekst" / "Lag dokument av vedlegg"
    bool document = false, emlDocument = false, saveAsFile = false, deleteMark = false;
    bool documentUsable = true, emlUsable = true, fileUsable = true, deleteUsable = true, startUsable = true;
    bool operator==(const FilingOptions&) const = default;
};
// For a message of folder `folder` ("I", "D", "O", "S") in state `state`, or an attachment; the
// defaults from the user's INI ([Mail] MailDokCreate, MailCreateEMLDok, MailSaveAsEML,
// MailDeleteWhenUpdate).
FilingOptions filingOptions(bool attachment, const std::string& folder, long state, const rv::Dec& receivedOpp);

// Saves the message in MailQ's buffer as <subject made safe> (<GUID>).EML in the inmail\ (incoming)
// or outmail\ (sent) folder of its assignment under the document root, the folder made when it is
// missing; told when the folders cannot be made or the file is there already. True when the file
// is there afterwards (saved now or already).
bool saveMessageFile(const std::string& root, const rv::Dec& assignment);

// The window: GLO:TMP_S2 "MQ" (the id a MQ:MESSAGEID) or "AQ" (an AQ:ID as text), taken and cleared.
void MQDOKWIN(const std::string& id, long receivedOpp);

}  // namespace rvmail
