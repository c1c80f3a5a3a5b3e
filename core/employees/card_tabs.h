#pragma once
// The lists on the employee card's tabs: the employee's documents and CV entries. Each reads only
// while its tab is shown; each calls its form in the navigation loop, with the presets that form
// reads set just before the call.

#include <memory>

namespace rv::ui {
class Container;
class Event;
}  // namespace rv::ui

namespace rvforms {
class FormWindow;
}

namespace rvemployees {

class CardTabs {
public:
    CardTabs();
    ~CardTabs();
    CardTabs(const CardTabs&) = delete;
    CardTabs& operator=(const CardTabs&) = delete;

    void declare(rvforms::FormWindow& fw, rv::ui::Container& documents, rv::ui::Container& cv);
    // The event of one of the tabs' own controls (true: taken).
    bool event(const rv::ui::Event& e);
    // Both lists read their selected rows again into their buffers, the documents first.
    void current();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace rvemployees
