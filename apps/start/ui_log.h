#pragma once
// A test and automation aid: with REVIKON_UI_LOG set to a file, a program of the system appends to
// that file, one tab-separated record a line, what it shows, and answers its message boxes itself,
// so that another process can start it, see what it does and wait for it:
//
//   start   <pid>                          once, before the program's body runs
//   window  <title>                        each window as it opens
//   message <caption> <text> <answer>      each message box, never shown: answered with its default
//                                          button (the first of its buttons when it names none)
//
// Everything else (the windows, pop-up menus, file dialogs) goes to the backend it wraps.
//
// Two more variables let a script go through a window of its own, each once, with the log set:
//   REVIKON_UI_FILL   <title>|<text>|<text>...   when that window opens, its typing fields (entry,
//                                                password, in their order, those that take input)
//                                                get the texts and its default button is pressed
//   REVIKON_UI_CLOSE  <title>                    that window is closed (as by its close box) as
//                                                soon as it opens

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/ui/backend.h"

namespace rvprogram {

class UiLog : public rv::ui::Backend {
public:
    // The log of REVIKON_UI_LOG around `shown`, or nullptr when the variable is unset or empty (or
    // the file cannot be opened, which is told on stderr).
    static std::unique_ptr<UiLog> fromEnvironment(rv::ui::Backend& shown);
    ~UiLog() override;

    // The button a message box answers with when nobody presses one.
    static int defaultAnswer(const rv::ui::MessageRequest& request);

    void windowOpened(rv::ui::Window& w) override;
    // The steps of REVIKON_UI_FILL and REVIKON_UI_CLOSE, each taken once; read when the log starts.
    struct Script {
        std::string fillTitle;
        std::vector<std::string> texts;
        std::string closeTitle;
    };
    void windowChanged(rv::ui::Window& w) override { shown_.windowChanged(w); }
    void windowClosed(rv::ui::Window& w) override { shown_.windowClosed(w); }
    int message(const rv::ui::MessageRequest& request) override;
    int popup(const std::vector<rv::ui::PopupItem>& items) override { return shown_.popup(items); }
    std::optional<std::string> chooseFile(const rv::ui::FileRequest& request) override { return shown_.chooseFile(request); }
    void setClipboard(const std::string& text) override { shown_.setClipboard(text); }
    std::string clipboard() override { return shown_.clipboard(); }
    void setBusy(bool busy) override { shown_.setBusy(busy); }
    void beep() override { shown_.beep(); }

private:
    UiLog(rv::ui::Backend& shown, int fd) : shown_(shown), fd_(fd) {}
    void record(std::initializer_list<std::string> fields);
    void fill(rv::ui::Window& w);

    Script script_;
    rv::ui::Backend& shown_;
    int fd_;
    std::mutex m_;
};

}  // namespace rvprogram
