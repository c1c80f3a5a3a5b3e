#pragma once
// A window, declared by the procedure that opens it, and its accept loop.
//
//   Window w("Revikon");
//   auto& nr = w.entry(LOGANS, "@s4");
//   auto& ok = w.button("OK").isDefault();
//   for (const Event& e : w.events()) {
//       if (e.accepted(nr)) showName();
//       else if (e.accepted(ok) && checksPass()) break;
//   }
//
// The loop hands the procedure one event at a time; while it waits for the next one the thread
// gives up the runtime lock. Before each wait every control shows its variable's value again, so a
// procedure only changes variables. A window opened while another of the same thread is open blocks
// that thread's other windows (and only those) until it closes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/control.h"
#include "runtime/ui/event.h"

namespace rv::ui {
namespace detail {
struct UiThread;
}

class Window : public Container {
public:
    explicit Window(std::string title);
    ~Window() override;

    const std::string& title() const { return text_; }
    Window& setTitle(std::string title) {
        setText(std::move(title));
        return *this;
    }
    Window& setIcon(std::string icon);
    const std::string& icon() const { return icon_; }
    // A picture behind the controls: centred, tiled or stretched to the window ("" none).
    enum class WallpaperMode { Centered, Tiled, Stretched };
    Window& setWallpaper(std::string file, WallpaperMode mode = WallpaperMode::Centered);
    const std::string& wallpaper() const { return wallpaper_; }
    WallpaperMode wallpaperMode() const { return wallpaperMode_; }
    // The application frame: the window that holds the others (the MDI children) inside it.
    Window& applicationFrame(bool on = true) {
        frame_ = on;
        return *this;
    }
    bool isApplicationFrame() const { return frame_; }
    // Where the window opens while an application frame is shown: inside it (mdiChild()), as a
    // window of its own (mdiChild(false)), or, undeclared, inside it when the window belongs to
    // another thread than the frame's (a window of the frame's own thread is its dialog).
    enum class Placement { Auto, Child, Own };
    Window& mdiChild(bool on = true);
    bool isMdiChild() const { return placement_ == Placement::Child; }
    Placement placement() const { return placement_; }

    Menu& menuBar() { return *menuBar_; }
    Container& toolbar() { return *toolbar_; }
    // A picture behind the toolbar's buttons ("" none).
    Window& setToolbarPicture(std::string file) {
        toolbarPicture_ = std::move(file);
        touched();
        return *this;
    }
    const std::string& toolbarPicture() const { return toolbarPicture_; }
    // The status bar's zones by their widths in dialog units (0 or less: the rest of the bar).
    void setStatusZones(std::vector<int> widths);
    const std::vector<int>& statusZones() const { return statusWidths_; }
    void setStatus(int zone, std::string text);  // zone 1 first
    const std::vector<std::string>& status() const { return status_; }
    // A key the window takes wherever its focus is (a function key: key::F(n)); each press is an
    // AlertKey event of the window itself.
    Window& alertKey(int code) {
        alertKeys_.push_back(code);
        return *this;
    }
    const std::vector<int>& alertKeys() const { return alertKeys_; }
    // Where the window stands on the screen and its size, in pixels (0 wide: not known). Set before
    // open(), the window opens there; afterwards the backend tells every move and size the user
    // makes (placed), so place() is where the user left it.
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
        bool known() const { return width > 0 && height > 0; }
        bool operator==(const Place&) const = default;
    };
    Window& setPlace(Place p) {
        place_ = p;
        return *this;
    }
    const Place& place() const { return place_; }
    void placed(Place p) { place_ = p; }  // from the backend (under the runtime lock)
    // The place kept in an INI file: read from `section` of `iniFile` (key Place: "x,y,width,height")
    // as the window opens, written there as it closes. Every class-based program keeps its windows'
    // places so, under the procedure's name.
    Window& keepPlace(std::string iniFile, std::string section) {
        placeIni_ = std::move(iniFile);
        placeSection_ = std::move(section);
        return *this;
    }
    // A timer event every `hundredths` (0 stops it).
    void setTimer(int hundredths);
    int timer() const { return timer_; }

    void open();
    bool isOpen() const { return open_; }
    // Posts CloseWindow; the loop delivers it and then ends.
    void close();
    // Called while the procedure handles CloseWindow: the window stays open and the loop goes on
    // (a form that asks whether to save, and the user cancels the close).
    void keepOpen() { closing_ = false; }
    bool accept(Event& e);

    class EventRange;
    EventRange events();

    // Focus: the control the user types into; select() also posts Selected to it.
    Control* focus() const { return focus_; }
    void select(Control& c);
    Button* defaultButton() const { return default_; }
    void setDefaultButton(Button* b) { default_ = b; }
    // Accepted for each field in turn, then Completed; stopAcceptAll() (or select()) ends the round.
    void acceptAll();
    void stopAcceptAll();
    bool acceptingAll() const { return acceptingAll_; }  // such a round is under way
    // An event for this window, from this thread.
    void post(EventKind kind, Control* control = nullptr, int number = 0);
    // A row of `source` dropped onto `target` (a list that accepts drops from it; otherwise nothing).
    void postDrop(const List& target, const List& source, int row);
    // GainFocus or LoseFocus, posted only when it changes what the window was last told: the
    // model tells a window when another of its thread covers or uncovers it, the backend when the
    // window system moves the focus, and the two never tell it twice.
    void postFocus(bool gained);
    // Shows every control's variable again now.
    void display();
    // Asks the window system to bring the window to the front and give it the input (a register
    // that is open already and is asked for again); counted, so that a test sees it was asked.
    void toFront();
    int frontRequests() const { return frontRequests_; }
    // The window fills the frame (or the screen) as its maximise button would make it.
    void maximize();
    int maximizeRequests() const { return maximizeRequests_; }

    // Every control of the window, menus and toolbar included, in declaration order.
    const std::vector<Control*>& allControls() const { return all_; }
    Control* control(int id) const;
    uint64_t serial() const { return serial_; }
    int thread() const { return thread_; }
    // The thread's window that takes input now is the one opened last.
    bool active() const;
    uint64_t version() const { return version_; }  // raised by every change a backend must show
    void own(std::unique_ptr<Control> c) { owned_.push_back(std::move(c)); }

private:
    friend class Control;
    friend class Container;
    int registerControl(Control* c);
    void touched() { ++version_; }
    bool prepare(Event& e);
    void leaveThread();
    void tellFocus(detail::UiThread& t, bool gained);  // holding the threads' mutex

    std::vector<std::unique_ptr<Control>> owned_;
    std::string icon_;
    std::string wallpaper_;
    std::string toolbarPicture_;
    WallpaperMode wallpaperMode_ = WallpaperMode::Centered;
    Placement placement_ = Placement::Auto;
    bool frame_ = false;
    Container* menuBarContainer_ = nullptr;
    Menu* menuBar_ = nullptr;
    Container* toolbar_ = nullptr;
    std::vector<int> statusWidths_;
    std::vector<int> alertKeys_;
    std::vector<std::string> status_;
    int timer_ = 0;
    int frontRequests_ = 0;
    int maximizeRequests_ = 0;
    Place place_;
    std::string placeIni_, placeSection_;
    void readPlace();
    void storePlace() const;
    bool open_ = false, closing_ = false, closed_ = false, acceptingAll_ = false;
    int focusTold_ = 0;  // 1 told GainFocus (or opened), -1 told LoseFocus; under the threads' mutex
    std::vector<Control*> all_;
    Control* focus_ = nullptr;
    Button* default_ = nullptr;
    uint64_t serial_;
    int thread_;
    uint64_t version_ = 0;
};

class Window::EventRange {
public:
    class iterator {
    public:
        iterator(Window* w, bool end) : w_(w), end_(end) {
            if (!end_) ++*this;
        }
        const Event& operator*() const { return e_; }
        iterator& operator++() {
            if (!w_->accept(e_)) end_ = true;
            return *this;
        }
        bool operator!=(const iterator& o) const { return end_ != o.end_; }

    private:
        Window* w_;
        bool end_;
        Event e_;
    };
    explicit EventRange(Window& w) : w_(&w) {}
    iterator begin() { return iterator(w_, false); }
    iterator end() { return iterator(w_, true); }

private:
    Window* w_;
};

inline Window::EventRange Window::events() { return EventRange(*this); }

// Tooltips off (or on again) for every window of the program.
void setTipsOff(bool off);
bool tipsOff();

}  // namespace rv::ui
