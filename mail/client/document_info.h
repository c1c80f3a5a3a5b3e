#pragma once
// What the compose and view windows share of a message's document information (MailQ's DOK fields,
// which the filing window MQDOKWIN fills): the "&Dokumentinfo" tab with the names the fields stand
// for and its status line, the clearing of the fields, the call of MQDOKWIN, and the rewrite of
// the message as a window holds it. And the mail windows' message boxes ("MELDING").
//
// And the form of that information for a file to be filed in the archive, as the filing windows of
// the mail library ask for it: date, description, customer, assignment (a drop list of the customer's active
// assignments), responsible employee, archive code, deadline, recipient, sender, and the employee
// for whom the document is to be active. One form declaration over a record that carries these
// fields (a stored message, an attachment, a document), made by documentInfoForm from the options
// of each window: the record's field names, the texts of its checks, its buttons and its own
// controls.

#include <functional>
#include <string>
#include <vector>

#include "data/forms/form.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"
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


// The name of object `id` of Objekt_Vis (opened by the caller), blank for 0 or none.
std::string documentObjectName(const rv::Dec& id);

// The record's fields ("MQ:DOKDATO", ...).
struct DocumentInfoFields {
    std::string date, description, customer, assignment, responsible, category, deadline, recipient, sender, active;
};
// The fields of a stored message or attachment: the prefix ("MQ:", "AQ:") and DOKDATO, DOKBESKRIVELSE, ...
DocumentInfoFields storedMailFields(const std::string& prefix);

// Whose checks: the stored mail's and the saved file's windows share them; the new-document window
// of the older mail programs checks only the description ("Beskrivelse må fylles ut ! ", caption
// "Advarsel.....") and the assignment (the term and " må angis!", "Melding").
enum class DocumentInfoTexts { Mail, NewDocument };

// An archive code read as a number, as the checks read it: a code of letters reads as 0 and so
// counts as missing.
long archiveCodeNumber(const std::string& code);

// The first check of the record's fields in the buffer that fails: its text (caption "MELDING") and
// its field; both empty when all pass. Order: date, description, customer, assignment,
// responsible, archive code.
struct DocumentInfoRefusal {
    std::string text, field;
    std::string caption = "MELDING";
};
DocumentInfoRefusal documentInfoRefusal(rv::storage::TableRef table, const DocumentInfoFields& f, DocumentInfoTexts texts);

struct DocumentInfoOptions {
    explicit DocumentInfoOptions(rv::storage::TableRef t) : table(t) {}
    rv::storage::TableRef table;
    std::string name, title;
    DocumentInfoFields fields;
    DocumentInfoTexts texts = DocumentInfoTexts::Mail;
    std::string okText = "OK";
    std::vector<std::string> alsoSaves;  // further buttons that save (FormWindow::savedBy)
    // The window's own controls after the fields (a group of options).
    std::function<void(rv::ui::Window&, rvforms::FormWindow&)> more;
    // Runs once the window is open, and on every event the form does not take itself.
    std::function<void(rvforms::FormWindow&)> opened;
    std::function<void(rvforms::FormWindow&, const rv::ui::Event&)> event;
    // The write of the record once the checks pass (as FormDecl::update: 0 saved).
    std::function<int()> save;
    // The assignment by its number, chosen through the selection of that name ("OPPDRAGSOVERSIKT",
    // GlobalRequest 4, the choice in OPPDRAG's buffer), its name beside it; the customer follows
    // from the assignment and has no field of its own. Blank: the customer's field and the drop
    // list of the customer's active assignments. `assignmentChosen` runs once the assignment
    // entered or chosen is in OPPDRAG's buffer.
    std::string assignmentSelection = {};
    std::function<void(rvforms::FormWindow&)> assignmentChosen = {};
    // The selection of the recipient and the sender object (the choice in Objekt_Vis' buffer).
    std::string objectSelection = "SELECTOBJEKT2";
    // A form that adds a new record (GlobalRequest 1): its proposal, made in the buffer once the
    // tables are open, and its add (as FormDecl::add: 0 added; a failure is told and the form stays).
    std::function<void()> prime;
    std::function<int()> add;
};
// fields.active blank: no field "Sett aktivt for:" (the window sets the active employee itself).

// The form of those options: the lookups (VELGANSATT2, SELECTKATEGORI, SELECTKUNDE, SELECTOBJEKT2 by
// name) with the names beside the numbers, the assignment drop list (a new customer clears the
// assignment and moves to the list), the checks in order with their texts and focus. `runForm`
// runs it (GlobalRequest 2, the record in the table's buffer).
rvforms::FormDecl documentInfoForm(const DocumentInfoOptions& options);

}  // namespace rvmail
