#pragma once
// What the compose and view windows share of a message's document information (MailQ's DOK fields,
// which the filing window MQDOKWIN fills): the "&Dokumentinfo" tab with the names the fields stand
// for and its status line, the clearing of the fields, the call of MQDOKWIN, and the rewrite of
// the message as a window holds it. And the mail windows' message boxes ("MELDING").

#include <string>

#include "runtime/ui/backend.h"

namespace rv::storage {
class Table;
}

namespace rv::ui {
class Button;
class Container;
}  // namespace rv::ui

namespace rvmail {

class DocumentInfoTab {
public:
    // The fields (read-only) and a row of two buttons: `infoCaption` and "&Tøm".
    void declare(rv::ui::Container& tab, const std::string& infoCaption);
    // The names looked up again from the buffer's fields (blank where nothing is found) and the
    // status line from MQ:DOKCREATE.
    void fill();
    rv::ui::Button* info = nullptr;
    rv::ui::Button* empty = nullptr;

private:
    std::string customerName_, assignmentName_, responsibleName_, activeName_, categoryName_, recipientName_, senderName_,
        createText_;
};

// The eleven document fields (DOKCREATE ... DOKAKTIVANS) of the buffer of MailQ or AttachmentQ cleared.
void clearDocumentFields(rv::storage::Table& t);
// MQDOKWIN on a message (kind "MQ") or an attachment ("AQ") by its id and 0, after GLO:TMP_S2 :=
// kind; told "not available" while the window is missing.
void documentInfoWindow(const char* kind, const std::string& id);
// MailQ's buffer as the window holds it written over the stored row of `messageId`: true, or
// STANDARDWARNING 15 and false.
bool rewriteMessage(const std::string& messageId);

// Information ("MELDING", information icon, OK) and a question ("MELDING", question icon, Yes and
// No, `preselected` the default): true on Yes.
void tellMail(const std::string& text, rv::ui::Icon icon = rv::ui::Icon::Information);
bool askMail(const std::string& text, int preselected);

}  // namespace rvmail
