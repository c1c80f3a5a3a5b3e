#pragma once
// The Qt 6 Widgets backend: the windows that procedures declare, shown as real windows.
//
//   QApplication app(argc, argv);          // the process's main thread is the GUI thread
//   rv::ui::QtBackend backend;             // made on the GUI thread
//   rv::ui::setBackend(&backend);
//   rv::ui::startThread(mainProcedure);    // procedures run on threads of their own
//   return app.exec();
//
// Notices about windows arrive on procedure threads under the runtime lock; the backend never
// touches a widget there but queues the work to the GUI thread, which reads the window model only
// while it holds the runtime lock and only for windows still registered. What the user does becomes
// events posted to the window, as the headless robot posts them. Message boxes, pop-up menus and
// file dialogs are shown on the GUI thread without a nested event loop; the asking procedure thread
// waits for the answer, and only its own windows are blocked meanwhile. Qt's own texts come in
// Norwegian (its translation, where installed), message box buttons always.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ui/backend.h"

class QWidget;

namespace rv::ui {

class QtBackend : public Backend {
public:
    QtBackend();  // on the GUI thread, after the QApplication is made
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    void windowOpened(Window& w) override;
    void windowChanged(Window& w) override;
    void windowClosed(Window& w) override;
    void windowToFront(Window& w) override;
    void windowMaximize(Window& w) override;

    // The application frame: the window (by Window::serial()) that is shown as a main window with
    // an MDI area, its menu bar, toolbar and status zones as the main window's; a window that says
    // Window::applicationFrame() is one without this call. While it is open, the windows that say
    // Window::mdiChild(), and those of other threads than the frame's that do not say
    // mdiChild(false), open inside it as subwindows; before it is open, or without one, they open
    // as windows of their own. The frame's own thread's windows are its dialogs. Call it (from any
    // thread) before the frame window opens; 0 means no frame. The frame's close box posts
    // CloseWindow to it; when the frame window closes, every window inside it is asked to close as
    // by its close box (one whose procedure stays open meanwhile becomes a window of its own). The
    // frame opens where the user left it (kept in the settings folder's RVVindu.ini), the first
    // time over the whole screen; the menu with the tile and cascade items lists the windows
    // inside it.
    void setFrame(uint64_t frameWindowSerial);

    int message(const MessageRequest& request) override;
    int popup(const std::vector<PopupItem>& items) override;
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    std::optional<std::vector<std::string>> chooseFiles(const FileRequest& request) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() override;
    void setBusy(bool busy) override;
    void beep() override;

    // The program's icon, on every window that names none of its own (and on the frame's children's
    // title bars): the icon `name` names (images.h; the programs' own are under their names).
    void setProgramIcon(const std::string& name);

    // Writes a picture of the window (by Window::serial()) to a PNG file; false when the window is
    // not shown or the file cannot be written. From any thread that does not hold the runtime lock.
    bool screenshot(uint64_t windowSerial, const std::string& pngPath);
    // The widget of a window (the frame's main window; an MDI child's widget inside its
    // subwindow), nullptr when it has none (yet). GUI thread only.
    QWidget* widgetOf(uint64_t windowSerial) const;

    // Qt's "Tekst (*.txt *.csv);;Alle (*.*)" from "Tekst|*.txt;*.csv|Alle|*.*".
    static std::string qtFilters(const std::string& filters);
    // The decimals of a numeric picture: the digits after its '.' or '`' ("@n-9.2" 2, "@N10`3B" 3,
    // "@n5" 0); 0 for pictures that are not numeric.
    static int pictureDecimals(const std::string& picture);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace rv::ui
