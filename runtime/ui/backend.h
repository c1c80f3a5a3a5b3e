#pragma once
// What stands between the window model and a screen: message boxes, pop-up menus, file dialogs and
// the clipboard, and the notices a backend gets about windows. The headless backend (tests) and the
// Qt backend (people) implement it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv::ui {

class Window;

namespace button {
inline constexpr int Ok = 1;
inline constexpr int Yes = 2;
inline constexpr int No = 4;
inline constexpr int Abort = 8;
inline constexpr int Retry = 16;
inline constexpr int Ignore = 32;
inline constexpr int Cancel = 64;
}  // namespace button

enum class Icon { None, Stop, Question, Exclamation, Information };

struct MessageRequest {
    std::string text;     // "|" is a line break
    std::string caption;
    Icon icon = Icon::None;
    int buttons = button::Ok;  // a sum of button values
    int defaultButton = 0;     // 0: the first of the buttons
    // Buttons of the message's own captions ("J&a til alle"), in order, in place of `buttons`: the
    // answer (and `defaultButton`) is a button's number from 1, 0 when the box is closed otherwise.
    std::vector<std::string> texts{};
};

struct PopupItem {
    std::string text;
    bool separator = false;
    bool enabled = true;
};

struct FileRequest {
    std::string title;
    std::string filters;  // "Tekstfiler|*.txt;*.csv|Alle|*.*"
    std::string folder;   // where the dialog starts
    std::string file;     // the proposed name
    bool save = false;
    bool folderOnly = false;
    bool several = false;  // several existing files at once (chooseFiles)
};

class Backend {
public:
    virtual ~Backend();
    // Notices, on the window's thread under the runtime lock.
    virtual void windowOpened(Window&) {}
    virtual void windowChanged(Window&) {}
    virtual void windowClosed(Window&) {}
    virtual void windowToFront(Window&) {}
    virtual void windowMaximize(Window&) {}
    // Requests, on the asking thread without the runtime lock; they block until the user answers.
    virtual int message(const MessageRequest& request) = 0;  // the button pressed
    virtual int popup(const std::vector<PopupItem>& items) = 0;  // 1-based among the items that are not separators, 0 none
    virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;
    // Several existing files (request.several set): their full paths in the order picked; a backend
    // that has no such dialog gives the one file of chooseFile.
    virtual std::optional<std::vector<std::string>> chooseFiles(const FileRequest& request);
    virtual void setClipboard(const std::string& text) = 0;
    virtual std::string clipboard() = 0;
    // The wait cursor on or off for the whole program (BusyCursor counts the nested requests).
    virtual void setBusy(bool /*busy*/) {}
    // The warning sound.
    virtual void beep() {}
};

// The backend in use; nullptr restores none (requests then answer as if cancelled).
void setBackend(Backend* backend);
Backend* currentBackend();

// The warning sound of the workstation.
void beep();

// Shows a message box and returns the button pressed. "|" in the text is a line break.
int message(std::string_view text, std::string_view caption = {}, Icon icon = Icon::None, int buttons = button::Ok,
            int defaultButton = 0);
// A message box with buttons of its own captions: the number of the button pressed (from 1), 0 when
// closed without one; `defaultButton` a number too.
int message(std::string_view text, std::string_view caption, Icon icon, std::vector<std::string> buttonTexts, int defaultButton);
// A pop-up menu given as one text: "|" between items, "-" a separator, "~" before a disabled item
// ("&Ny|Å&pne|-|~&Velg"). Returns the number of the chosen item counting items only, 0 for none.
int popup(std::string_view items);
std::vector<PopupItem> parsePopup(std::string_view items);
// A file or folder dialog; nothing when the user cancels.
std::optional<std::string> chooseFile(const FileRequest& request);
// The dialog of several existing files (`several` set here): the full paths picked, nothing when the
// user cancels. The dialog starts in request.folder; the process's working folder is never changed.
// The filters are matched without regard to case, as matchesFilter does.
std::optional<std::vector<std::string>> chooseFiles(FileRequest request);
// Whether a file name matches a filter's patterns ("*.txt;*.CSV"), without regard to case.
bool matchesFilter(std::string_view fileName, std::string_view patterns);
void setClipboard(std::string_view text);
std::string clipboard();

// Shows the wait cursor while it lives; nested ones count, from any thread.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace rv::ui
