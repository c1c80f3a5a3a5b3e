#pragma once
// The one helper of the invoice basis's pick windows (by assignment, by customer, the settlement of
// on-account invoices): the candidates on the left, the person's pick list on the right, ">" and a
// row dragged across adding the candidate, "<" and "<<" taking rows out, ">>" filling the list,
// the run's options, the check print on a thread of its own, and "&Start": the overwrite warning,
// the pick table filled, the import, and from then on only "Lukk". Included by the pick windows
// only.

#include <functional>
#include <memory>
#include <string>

#include "data/forms/browse.h"
#include "runtime/storage/tableref.h"
#include "runtime/ui/event.h"

namespace rv::ui {
class Button;
class Container;
class Field;
class Option;
class Window;
}  // namespace rv::ui

namespace rvfakt {

// What differs between the pick windows.
struct PickKind {
    rv::storage::TableRef pickTable;
    int pickKey;
    // Puts the candidate in the buffers (read by the left list) into the pick table's buffer.
    std::function<void()> setKey;
    std::string already;  // ">"'s message; a drop's has a leading blank
    int fillMode;         // the pick table's mode for the import
    std::function<void()> import;
    const char* report = nullptr;  // the check print's procedure, when the window has one
    std::function<void()> mark;    // what the marking button does (a window on a thread of its own)
    const char* title = "Import fra Timeregistrering";
    // ">>" empties the pick list and fills it anew; without it ">>" adds to it, passing over the
    // candidates picked already.
    bool allRefills = true;
};

class PickWindow {
public:
    PickWindow(const PickKind& kind, const rvforms::BrowseDecl& left, const rvforms::BrowseDecl& right);
    ~PickWindow();

    rv::ui::Window& window() { return *w_; }

    // The lists and the buttons between them, in `where` side by side; `leftBelow` under the
    // candidates (the owner choice), `rightBelow` beside the pick list (the options).
    void declareLists(rv::ui::Container& where, const std::string& pickCaption,
                      const std::function<void(rv::ui::Container&)>& leftBelow,
                      const std::function<void(rv::ui::Container&)>& rightBelow);
    void declareEnd();
    void setTips(const char* add, const char* all, const char* remove, const char* clear);
    rv::ui::Button& print(rv::ui::Container& where);
    rvforms::BrowseList& left() { return *left_; }
    rvforms::BrowseList& right() { return *right_; }
    // The controls the windows share: the due-date override with its entry, the owner choice under
    // the candidates (none in the settlement) and the marking button.
    void common(rv::ui::Option& override, rv::ui::Field& due, rv::ui::Option* owner, rv::ui::Button& mark);

    // Runs the window; `own` takes the events of the window's own controls (true: taken, and the
    // pick list is read again), `fillAll` is ">>" and `beforeRun` what Start and print set first.
    void run(const std::function<bool(const rv::ui::Event&)>& own, const std::function<void()>& fillAll,
             const std::function<void()>& beforeRun);

    // Empties the pick list ("<<", and before the automatic picks); a failed empty is the stop
    // message. False when it failed.
    bool emptyPicks();

private:
    void pauseLists();
    bool ownButton(const rv::ui::Event& e);
    void addCandidate(const std::string& already);
    void startRun(const std::function<void()>& beforeRun);

    const PickKind& kind_;
    std::unique_ptr<rv::ui::Window> w_;
    const rvforms::BrowseDecl& leftDecl_;
    const rvforms::BrowseDecl& rightDecl_;
    std::unique_ptr<rvforms::BrowseList> left_, right_;
    rv::ui::Button *add_ = nullptr, *all_ = nullptr, *remove_ = nullptr, *clear_ = nullptr;
    rv::ui::Button *start_ = nullptr, *close_ = nullptr, *print_ = nullptr, *mark_ = nullptr;
    rv::ui::Option *override_ = nullptr, *owner_ = nullptr;
    rv::ui::Field* due_ = nullptr;
};

// The due-date override ("Overstyre forfallsdato ?") and its entry "Forfall:" in `where`.
rv::ui::Field& declareDueDate(rv::ui::Container& where, rv::ui::Option*& override);
// The due date follows its override: "Nei" clears it and greys it with its prompt.
void dueDateFollows(rv::ui::Field& due);
// A stop message with the error code ("Errorkoden er : 90").
void tellStopCode(int rc);

}  // namespace rvfakt
