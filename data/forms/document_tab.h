#pragma once
// The document list on a card's tab (a customer's, an employee's): the card's documents in its own
// order, or, once an archive code has been chosen with "Velg <archive term>", only those of that
// code (for as long as the card is open); "&Slett" removes the register entry after its notice,
// only for a document without a number, deadline or active handler; "&Vis dok" opens the file
// and records the opening. The card declares the list's particulars (its two orders, the second
// ranged on DOK:KATEGORI) and hands the tab its events.

#include <functional>
#include <string>

#include "data/forms/browse.h"

namespace rv::ui {
class Button;
class Container;
class Event;
}  // namespace rv::ui

namespace rvforms {

class FormWindow;

struct DocumentTabTexts {
    std::string archiveTerm;  // the office's term for archive codes, clipped ("" : "arkivkode")
    std::string chooseTip;
    std::string deleteTip, deleteMessage, showTip;
    // The assignment form's kind of the tab: "Velg <term>" turns the archive-code order on (its text
    // then "Vis alle", the code the choice leaves, a cancelled one the code that stood there) and
    // off again; the notice before Slett (default the card's) with or without its icon; and a
    // document active for the employee `me` gives may still be deleted.
    bool toggles = false;
    std::string deleteNotice = "Sletter i k k e  dokumentet, kun dokumentoversikt";
    bool noticeIcon = true;
    std::function<long()> me = {};
};

class DocumentTab {
public:
    // Embeds `decl` (its order chosen here, its archive-code range and its row hook set) into
    // `where` with the three buttons (a row hook of the declaration's own runs after the tab's);
    // `current` re-reads the selected rows of every list of the
    // card before a button acts.
    BrowseList& declare(FormWindow& fw, BrowseDecl& decl, rv::ui::Container& where, const DocumentTabTexts& texts,
                        std::function<void()> current);
    // True when the event was one of the tab's buttons.
    bool event(const rv::ui::Event& e);

private:
    void chooseArchiveCode();
    void deleteDocument();
    void openDocument();
    void afterCall();
    std::string chooseText() const;

    FormWindow* fw_ = nullptr;
    BrowseList* list_ = nullptr;
    std::function<void()> current_;
    int order_ = 1;  // 1 the card's order, 2 by archive code (once chosen, for good)
    std::string archiveCode_;
    DocumentTabTexts texts_;
    rv::ui::Button *chooseCode_ = nullptr, *delete_ = nullptr, *show_ = nullptr;

public:
    BrowseList* list() const { return list_; }
    rv::ui::Button* deleteButton() const { return delete_; }
    rv::ui::Button* showButton() const { return show_; }
    rv::ui::Button* chooseButton() const { return chooseCode_; }
    bool filtered() const { return order_ == 2; }
};

}  // namespace rvforms
