#pragma once
// The assignment list's buttons that act on the selected assignment (list_actions.cpp): copy,
// deadline done, the card and the list report, the mail to its customer, its file folder and its
// neighbour windows.

#include "rvdb/dictionary.h"

namespace rv::ui {
class Container;
class Control;
class Event;
}  // namespace rv::ui

namespace rvassignments {

struct ListActions {
    // The list's filters as the list report takes them ("E", "A", "F"; the status; the one chosen).
    const std::string* responsibleFilter = nullptr;
    const std::string* statusFilter = nullptr;
    const long* chosenResponsible = nullptr;
    int deadlinesTab = -1;  // the tab "Frister" (0-based)
    int tab = 0;            // the tab shown now

    rv::ui::Control *copy = nullptr, *done = nullptr, *print = nullptr, *mail = nullptr, *journal = nullptr,
                    *methods = nullptr, *tasks = nullptr, *folder = nullptr, *merge = nullptr, *overview = nullptr,
                    *collection = nullptr, *budget = nullptr, *contracts = nullptr;

    // The copy's window once the list shows the copy: its number and its source's.
    rv::Dec copyMade, copySource;
    bool locateSaved = false;

    void declare(rv::ui::Container& where);
    void shown(int rows);  // "&Utført" on the tab "Frister" only
    // True when the list's page must be read again (locateSaved: at the record in the buffer).
    bool event(const rv::ui::Event& e);

private:
    bool markDone();
    bool copyAssignment();
};

}  // namespace rvassignments
