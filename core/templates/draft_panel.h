#pragma once
// The document information of a draft as one panel: the draft form (UPDATEDOKKLADD) shows it over
// the draft being changed, the fetch wizard (HENTDOKKLADD) asks for it on its third page and gives
// it to every draft it makes. Both keep the values in the DokKladd buffer (DIK), so the panel, its
// field rules and its checks are the same code in both; the wizard adds its date rule and its
// "Filnavn" choice in place of the form's date and description alone.

#include <functional>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"

namespace rv::ui {
class Button;
class Check;
class Container;
class Control;
class DropList;
class Event;
class Field;
class Option;
}  // namespace rv::ui

namespace rvtemplates {

class DraftPanel {
public:
    enum class Use { Form, Wizard };
    // What the host lends the panel: `own` makes a control one of its fields (the form's ditto and
    // view mode; the wizard's returns it as it is), `focus` puts the cursor on a control, `called`
    // runs after each procedure the panel called (the form's request restored).
    struct Host {
        std::function<rv::ui::Control&(rv::ui::Control&)> own;
        std::function<void(rv::ui::Control&)> focus;
        std::function<void()> called;
    };

    explicit DraftPanel(Use use) : use_(use) {}

    // The tables the panel reads, for the host to open.
    static std::vector<rv::storage::TableRef> tables();

    void declare(rv::ui::Container& where, Host host);
    // FYLL_OPPDRAGSLISTE over DIK.KUNDE: the customer's active assignments by text, the draft's
    // own selected; false after a read error (told: message 35), and the host closes.
    bool fillAssignments();
    // The enable rules (date, description, deadline note, the reset buttons) and the names shown
    // beside the numbers, as the values stand.
    void applyRules();
    // The field rules: true when the event was one of the panel's.
    bool handle(const rv::ui::Event& e);
    // The checks in order: the first that fails beeps, is told ("MELDING") and gets the focus;
    // false then.
    bool check();

    // The wizard's choices: the date rule ("A" entered, "F" the file's, "D" today) and whether a
    // file draft is described by its file name ("1").
    std::string dateRule = "F";
    std::string fromName = "1";

    // The names shown (for the tests and the hosts).
    std::string customerName, responsibleName, categoryName, activeName;
    std::string assignment;  // the drop list's value: the chosen assignment's number

    rv::ui::Field* dateField() const { return date_; }
    rv::ui::Button* customerButton() const { return customerButton_; }
    rv::ui::DropList* assignmentList() const { return assignments_; }
    rv::ui::Field* assignmentField() const { return assignmentNr_; }
    rv::ui::Button* senderButton() const { return senderButton_; }
    rv::ui::Button* senderReset() const { return senderReset_; }
    rv::ui::Button* recipientButton() const { return recipientButton_; }
    rv::ui::Button* recipientReset() const { return recipientReset_; }

private:
    bool wizard() const { return use_ == Use::Wizard; }
    bool stop(const std::string& text, rv::ui::Control& c);
    void customerChosen();
    void assignmentAccepted();
    void chooseAssignment();
    void chooseObject(bool sender);
    void resetObject(bool sender);
    void refreshNames();

    // A number or code typed in that must exist in its register: missing, its selection opens (a
    // cancel keeps the cursor in the field); its button opens the selection directly.
    struct Code {
        rv::ui::Field* entry = nullptr;
        rv::ui::Button* button = nullptr;
        bool (*exists)() = nullptr;   // the value in the entry's field
        void (*position)() = nullptr;  // the selection's start, in its table's buffer
        void (*take)() = nullptr;      // the chosen record into the entry's field
        const char* selection = "";
    };
    void lookUp(const Code& c, bool fromButton);

    Use use_;
    Host host_;
    // The assignment and the deadline as last handled: a form's round over its fields on OK accepts
    // them again unchanged, and that does nothing.
    rv::Dec seenAssignment_, seenDeadline_;
    std::vector<Code> codes_;
    rv::ui::Option* rule_ = nullptr;
    rv::ui::Check* nameCheck_ = nullptr;
    rv::ui::Field *date_ = nullptr, *description_ = nullptr, *deadline_ = nullptr, *note_ = nullptr;
    rv::ui::Field* assignmentNr_ = nullptr;
    rv::ui::DropList* assignments_ = nullptr;
    rv::ui::Control *employee_ = nullptr, *category_ = nullptr;
    rv::ui::Button *customerButton_ = nullptr, *assignmentButton_ = nullptr;
    rv::ui::Button *senderButton_ = nullptr, *senderReset_ = nullptr, *recipientButton_ = nullptr, *recipientReset_ = nullptr;
};

}  // namespace rvtemplates
