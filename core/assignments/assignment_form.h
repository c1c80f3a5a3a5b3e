#pragma once
// The state of one assignment form while it runs (assignment_form.cpp: opening, layout, saving,
// returning; form_lists.cpp: its drop lists and the look-ups that fill fields and the display).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assignments/assignment_rules.h"
#include "core/assignments/numbering.h"
#include "data/forms/fieldvalue.h"
#include "runtime/base/decimal.h"
#include "runtime/ui/control.h"

namespace rv::ui {
class Event;
}
namespace rvforms {
class FormWindow;
}

namespace rvassignments {

class FormTabs;

class AssignmentForm {
public:
    // --- what the opening decided -----------------------------------------------------------
    int request = 0;           // 1 insert (a copy too), 2 change, 3 delete, 6 view
    bool copying = false;      // a copy of the assignment the caller handed over
    bool customerFixed = false;  // the customer card's new assignment of its own customer
    rv::Dec AktivtOppNr;       // the assignment and customer the tabs' lists show
    long AktivtKunNr = 0;
    long progressAtOpening = 0;  // OPP.OST_ID
    Archiving archiving;         // the status at opening; whether to tell the archive number
    rvforms::RecordImage copy;   // the record as the form took it, for the change mark
    bool readOnlyLook = false;   // view mode

    long sourceResponsible = 0;  // OPP.OPPANSVAR as handed over (a copy's source's)

    // The defaults of a new assignment, before its window opens.
    void primeNew();
    bool started(int request);  // false: refused (told)

    // --- the window --------------------------------------------------------------------------
    rvforms::FormWindow* fw = nullptr;
    void declare(rvforms::FormWindow& f);
    void opened();
    void refreshed();
    void event(const rv::ui::Event& e);
    std::string check();  // the save's checks: "" or the field that gets the focus
    int add();
    int update();
    void leaving(bool completed);

    // --- the drop lists and look-ups (form_lists.cpp) -------------------------------------------
    // The shown values: the chosen row's value (a number as text), blank for none.
    std::string OST_NAVN, ANAVN, SNAVN, HGRPNAVN, UGRPNAVN;
    rv::ui::DropList *progress = nullptr, *responsible = nullptr, *second = nullptr, *mainGroup = nullptr,
                     *subGroup = nullptr;
    std::vector<Employee> responsibles, seconds;
    rv::Dec subGroupsOf;                // the main group the sub-group list was filled for
    bool responsibleDefaultsPending = true;
    // The customer's name and postal line, the referring and referred objects' names.
    std::string KNAVN, KADR1, KPOSTNR_STED, KNUMMER, HFRANAVN, HTILNAVN, ANSVNAVN;

    bool fillLists();          // false after a read error (told): the form closes
    void fillSubGroups();
    void showChoices();        // the shown values from the record
    bool listEvent(const rv::ui::Event& e);  // a choice in a list (true: taken)
    void responsibleDefaults();
    void customerDisplay();
    void sortDefault();
    void referralNames();
    // The customer entry was left or its "..." chose (the insert's customer-dependent steps).
    void customerChosen(bool fromButton);

    // --- the form's own controls -----------------------------------------------------------
    rv::ui::Control *numberEntry = nullptr, *customerEntry = nullptr, *customerButton = nullptr,
                    *sortEntry = nullptr, *altEntry = nullptr, *statusOption = nullptr, *postalEntry = nullptr,
                    *postalButton = nullptr, *placeEntry = nullptr, *fromButton = nullptr, *toButton = nullptr;
    rv::ui::Container *districtLine = nullptr, *typeLine = nullptr, *categoryLine = nullptr;
    rv::ui::Container* info = nullptr;  // the tab "Opplysninger"
    rv::ui::Control *phone = nullptr, *fax = nullptr, *mobile = nullptr;
    std::vector<rv::ui::Control*> archiveInfo;  // "Annen informasjon", hidden while never archived
    std::vector<rv::ui::Control*> firstTabs;    // the tabs an assignment has only once it is saved
    rv::ui::Sheet* tabs = nullptr;

    // --- the buttons to the assignment's neighbour windows (time_button.cpp) -------------------------
    rv::ui::Control* timeButton = nullptr;  // its time and expense lines; disabled on insert
    void declareTimeButton(rv::ui::Container& strip);
    void openTimeLines();

    // --- the toolbar to the other neighbours (form_toolbar.cpp) -------------------------------------
    rv::ui::Control *methodsButton = nullptr, *tasksButton = nullptr, *economyButton = nullptr, *accessButton = nullptr,
                    *contractsButton = nullptr, *journalButton = nullptr, *mailButton = nullptr, *internetButton = nullptr,
                    *budgetButton = nullptr, *postingsButton = nullptr;
    // The re-read step before every call-out: the tabs' lists read their highlighted rows again.
    std::vector<std::function<void()>> rereads;
    void declareToolbar(rv::ui::Container& strip);
    void toolbarOpened(bool inserting);
    bool toolbarEvent(const rv::ui::Event& e);  // true: a toolbar button, taken
    void rereadStep();
    void fetchBudget();
    void openPostings();

    // --- the lists on the tabs (form_tabs.cpp, file_tab.cpp) -----------------------------------------
    std::shared_ptr<FormTabs> tabLists;

private:
    int told(int rc);  // a draw's refusal: the focus where the user can act
    void archivingWarning();
    void statusChosen();
    void postalCodeLeft(bool inRound);
    void choosePostalPlace();
    void chooseReferral(bool from);
};

}  // namespace rvassignments
