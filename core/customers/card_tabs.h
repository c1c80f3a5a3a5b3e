#pragma once
// The lists on the customer card's tabs: the customer's assignments, documents, links to other
// objects, contacts, keywords and categories. Each reads only while its tab is shown (a hidden one
// is read when it shows, when the card regains the focus, or when the customer changes); each calls
// its child form with the presets that form reads, set just before the call.

#include <memory>
#include <string>

#include "data/forms/browse.h"

namespace rvforms {
class FormWindow;
}

namespace rvcustomers {

// The lists' declarations (their particulars; the card gives them their buttons).
const rvforms::BrowseDecl& cardAssignments();
const rvforms::BrowseDecl& cardDocuments();
const rvforms::BrowseDecl& cardObjectLinks();
const rvforms::BrowseDecl& cardContacts();
const rvforms::BrowseDecl& cardKeywords();
const rvforms::BrowseDecl& cardCategories();

// The containers the lists stand on.
struct CardTabPlaces {
    rv::ui::Container *assignments, *documents, *objects, *contacts, *keywords, *categories;
};

class CardTabs {
public:
    CardTabs();
    ~CardTabs();
    CardTabs(const CardTabs&) = delete;
    CardTabs& operator=(const CardTabs&) = delete;

    void declare(rvforms::FormWindow& fw, const CardTabPlaces& places);
    // The event of one of the tabs' own controls (true: taken).
    bool event(const rv::ui::Event& e);
    // Every list that holds rows reads its selected row again into its buffers (before the card
    // or a button acts).
    void current();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace rvcustomers
