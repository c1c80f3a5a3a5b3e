#pragma once
// The lists on the assignment form's tabs (form_tabs.cpp: documents, counterparties, parties,
// keywords, object links and archive objects; file_tab.cpp: the files of the assignment's folders)
// and their buttons. The lists are embedded into the form in the order the form refreshes them;
// each reads only while its tab is shown, re-reads its selected row before any call-out (the form's
// re-read step), calls its child form in the navigation loop and gives the form back its own
// request afterwards.

#include <memory>
#include <string>
#include <vector>

#include "core/assignments/file_folder.h"

namespace rv::ui {
class Container;
class Event;
}  // namespace rv::ui

namespace rvassignments {

class AssignmentForm;

// Where the tabs' lists go: the tab containers of the form.
struct TabPlaces {
    rv::ui::Container *documents = nullptr, *files = nullptr, *parties = nullptr, *counterparties = nullptr,
                      *objects = nullptr, *archive = nullptr, *keywords = nullptr;
};

class FormTabs {
public:
    explicit FormTabs(AssignmentForm& form);
    ~FormTabs();
    FormTabs(const FormTabs&) = delete;
    FormTabs& operator=(const FormTabs&) = delete;

    void declare(const TabPlaces& places);
    void opened(bool inserting);
    // True when the event was one of the tabs' own.
    bool event(const rv::ui::Event& e);
    // Each list with rows reads its selected row again.
    void reread();

private:
    struct State;
    struct Files;
    std::unique_ptr<State> s_;
    std::unique_ptr<Files> f_;
    friend struct State;
};

}  // namespace rvassignments
