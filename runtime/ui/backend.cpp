/*
 * Passes message boxes, popups, file choosers, clipboard and busy-cursor requests to the installed
 * Backend, and gives a fixed neutral answer, or does nothing, when there is none. Calls that wait
 * for the user hold a Blocked while the backend runs, so other threads can take the runtime lock;
 * clipboard calls only yield that lock. Popup and file-filter strings are parsed here too.
 */
#include "runtime/ui/backend.h"

#include <atomic>
#include <mutex>

#include "runtime/base/collation.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/ui/ui_state.h"

namespace rv::ui {
namespace {

std::atomic<Backend*> current{nullptr};

// While the calling thread waits for the user, it gives up the runtime lock and counts as blocked.
class Blocked {
public:
    Blocked() {
        {
            std::lock_guard lk(detail::mutex());
            auto& t = detail::current();
            previous_ = t.state;
            t.state = detail::UiThread::State::Blocked;
        }
        // Runs after the inner scope has released the UI mutex.
        detail::notifySettling();
    }
    ~Blocked() {
        bool settling;
        {
            std::lock_guard lk(detail::mutex());
            auto& t = detail::current();
            t.state = previous_;
            // Judged under the mutex with the restored state, then carried out so that the
            // notification is sent unlocked.
            settling = detail::settled(t);
        }
        if (settling) detail::notifySettling();
    }

private:
    // As a member it outlives the destructor's body: the thread's state is put back, and the UI
    // mutex released, before the yield ends.
    RuntimeLock::Yield yield_;
    // Restoring the saved state keeps a thread Blocked when one wait ends inside another.
    detail::UiThread::State previous_;
};

// Matches without recursion, ignoring case, by remembering only the latest '*' and where its text
// began.
bool globMatch(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || upperAnsi(static_cast<unsigned char>(pattern[p])) ==
                                                             upperAnsi(static_cast<unsigned char>(name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last '*' swallows one more character and matching resumes behind
            // it. With "a.txt.txt" and "*.txt" the first ".txt" uses up the pattern too early, so
            // the star grows until it covers "a.txt".
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Only stars may be left over: "abc" meets "abc*" but not "abc?".
    return p == pattern.size();
}

}  // namespace

Backend::~Backend() = default;

// Only the pointer is stored, so the caller keeps the backend alive while it is installed.
void setBackend(Backend* backend) { current = backend; }
Backend* currentBackend() { return current; }

void beep() {
    if (Backend* b = current) b->beep();
}

int message(std::string_view text, std::string_view caption, Icon icon, int buttons, int defaultButton) {
    Backend* b = current;
    // With nobody to ask, Cancel is preferred, then No, then Ok; a mask of 0 gives Ok.
    if (!b) return buttons & button::Cancel ? button::Cancel : buttons & button::No ? button::No : button::Ok;
    // The texts are copied before Blocked gives up the runtime lock.
    MessageRequest r{std::string(text), std::string(caption), icon, buttons ? buttons : button::Ok, defaultButton};
    Blocked waiting;
    return b->message(r);
}

int message(std::string_view text, std::string_view caption, Icon icon, std::vector<std::string> buttonTexts, int defaultButton) {
    Backend* b = current;
    if (!b || buttonTexts.empty()) return 0;
    MessageRequest r{std::string(text), std::string(caption), icon, 0, defaultButton, std::move(buttonTexts)};
    Blocked waiting;
    return b->message(r);
}

// "Open|-|~Delete" gives an enabled item, a separator and a disabled "Delete".
std::vector<PopupItem> parsePopup(std::string_view items) {
    std::vector<PopupItem> out;
    size_t start = 0;
    // The <= lets an empty last piece through: "A|" gives two items, and an empty string gives
    // one.
    while (start <= items.size()) {
        size_t bar = items.find('|', start);
        std::string_view item = items.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        PopupItem p;
        if (item == "-") {
            p.separator = true;
        } else {
            // Tested after the separator, so "~-" is a disabled item with the text "-".
            if (!item.empty() && item[0] == '~') {
                p.enabled = false;
                item.remove_prefix(1);
            }
            p.text = std::string(item);
        }
        out.push_back(std::move(p));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

int popup(std::string_view items) {
    Backend* b = current;
    if (!b) return 0;
    std::vector<PopupItem> parsed = parsePopup(items);
    Blocked waiting;
    return b->popup(parsed);
}

std::optional<std::string> chooseFile(const FileRequest& request) {
    Backend* b = current;
    if (!b) return std::nullopt;
    Blocked waiting;
    return b->chooseFile(request);
}

// Built on chooseFile: one chosen file becomes a list of one, and no choice stays nullopt, not an
// empty list.
std::optional<std::vector<std::string>> Backend::chooseFiles(const FileRequest& request) {
    FileRequest one = request;
    one.several = false;
    std::optional<std::string> file = chooseFile(one);
    if (!file) return std::nullopt;
    return std::vector<std::string>{*file};
}

std::optional<std::vector<std::string>> chooseFiles(FileRequest request) {
    Backend* b = current;
    if (!b) return std::nullopt;
    // Set on the by-value copy, whatever the caller asked for.
    request.several = true;
    request.save = false;
    request.folderOnly = false;
    Blocked waiting;
    return b->chooseFiles(request);
}

bool matchesFilter(std::string_view fileNameUtf8, std::string_view patternsUtf8) {
    // Compared as Windows-1252, so that '?' stands for one character and case folds for æ ø å too.
    std::string fileAnsi = utf8ToAnsi(fileNameUtf8), patternsAnsi = utf8ToAnsi(patternsUtf8);
    std::string_view fileName = fileAnsi, patterns = patternsAnsi;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t semi = patterns.find(';', start);
        std::string_view p = patterns.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
        while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
        while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
        // "*.*" is accepted outright because globMatch would demand a dot and refuse "README".
        // Empty pieces between semicolons match nothing.
        if (p == "*.*" || p == "*" || (!p.empty() && globMatch(fileName, p))) return true;
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return false;
}

// The clipboard belongs to the backend's thread: let others run while it answers.
void setClipboard(std::string_view text) {
    Backend* b = current;
    if (!b) return;
    RuntimeLock::Yield waiting;
    b->setClipboard(std::string(text));
}

std::string clipboard() {
    Backend* b = current;
    if (!b) return {};
    RuntimeLock::Yield waiting;
    return b->clipboard();
}

namespace {
std::mutex busyMutex;
// Counts the live BusyCursor objects of all threads; only the first and the last reach the
// backend.
int busyCount = 0;
}  // namespace

BusyCursor::BusyCursor() {
    std::lock_guard lock(busyMutex);
    // The backend is called with the mutex held, so on and off arrive in the order of the count.
    if (busyCount++ == 0)
        if (Backend* b = current) b->setBusy(true);
}

BusyCursor::~BusyCursor() {
    std::lock_guard lock(busyMutex);
    if (--busyCount == 0)
        if (Backend* b = current) b->setBusy(false);
}

}  // namespace rv::ui
