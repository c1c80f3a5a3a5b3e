#include "apps/start/ui_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
}

int UiLog::message(const rv::ui::MessageRequest& request) {
    const int answer = defaultAnswer(request);
    record({"message", request.caption, request.text, std::to_string(answer)});
    return answer;
}

}  // namespace rvprogram
