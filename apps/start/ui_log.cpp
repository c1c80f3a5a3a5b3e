#include "apps/start/ui_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvprogram {

namespace button = rv::ui::button;

std::unique_ptr<UiLog> UiLog::fromEnvironment(rv::ui::Backend& shown) {
    const char* path = std::getenv("REVIKON_UI_LOG");
    if (!path || !*path) return nullptr;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "REVIKON_UI_LOG: cannot open %s: %s\n", path, std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<UiLog> log(new UiLog(shown, fd));
    if (const char* fill = std::getenv("REVIKON_UI_FILL"); fill && *fill) {
        std::string_view rest = fill;
        for (bool first = true;; first = false) {
            const size_t bar = rest.find('|');
            const std::string part(rest.substr(0, bar));
            if (first) log->script_.fillTitle = part;
            else log->script_.texts.push_back(part);
            if (bar == std::string_view::npos) break;
            rest.remove_prefix(bar + 1);
        }
    }
    if (const char* close = std::getenv("REVIKON_UI_CLOSE"); close && *close) log->script_.closeTitle = close;
    log->record({"start", std::to_string(::getpid())});
    return log;
}

UiLog::~UiLog() { ::close(fd_); }

int UiLog::defaultAnswer(const rv::ui::MessageRequest& request) {
    const int buttons = request.buttons ? request.buttons : button::Ok;
    if (request.defaultButton & buttons) return request.defaultButton;
    for (int b : {button::Ok, button::Yes, button::No, button::Abort, button::Retry, button::Ignore, button::Cancel})
        if (buttons & b) return b;
    return button::Ok;
}

// One line written at once, so that a reader never sees half a record; tabs and line breaks inside
// a field become blanks.
void UiLog::record(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& f : fields) {
        if (!line.empty()) line += '\t';
        for (char c : f) line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    line += '\n';
    std::lock_guard lk(m_);
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void UiLog::windowOpened(rv::ui::Window& w) {
    record({"window", w.title()});
    shown_.windowOpened(w);
    // On the window's own thread, before its first event: what the script does comes after it.
    bool fills = false, closes = false;
    {
        std::lock_guard lk(m_);  // windows of several threads open at once
        if ((fills = !script_.fillTitle.empty() && w.title() == script_.fillTitle)) script_.fillTitle.clear();
        if ((closes = !script_.closeTitle.empty() && w.title() == script_.closeTitle)) script_.closeTitle.clear();
    }
    if (fills) fill(w);
    if (closes) w.post(rv::ui::EventKind::CloseWindow);
}

// Each text typed into the next field that takes input, then the default button pressed: the
// events a user's typing and click make, in their order.
void UiLog::fill(rv::ui::Window& w) {
    using rv::ui::ControlKind;
    size_t next = 0;
    for (rv::ui::Control* c : w.allControls()) {
        if (next == script_.texts.size()) break;
        if ((c->kind() != ControlKind::Entry && c->kind() != ControlKind::Password) || !c->usable() || c->readOnly()) continue;
        w.post(rv::ui::EventKind::Selected, c);
        static_cast<rv::ui::Field*>(c)->setEditText(script_.texts[next++]);
        w.post(rv::ui::EventKind::Accepted, c);
    }
    if (rv::ui::Control* ok = w.defaultButton()) w.post(rv::ui::EventKind::Accepted, ok);
}

int UiLog::message(const rv::ui::MessageRequest& request) {
    const int answer = defaultAnswer(request);
    record({"message", request.caption, request.text, std::to_string(answer)});
    return answer;
}

}  // namespace rvprogram
