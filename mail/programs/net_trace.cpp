/*
 * Turns the command-line switches into one process-wide flag, which netTraceFor reads once, when
 * it makes the callback, and not again per line.
 */
#include "mail/programs/net_trace.h"

#include <strings.h>

#include <atomic>
#include <cstdio>

namespace rvmail {

namespace {
std::atomic<bool> traceOn{false};
}

bool readNetSwitches(int argc, char** argv) {
    bool on = false, off = false;
    for (int i = 1; i < argc; ++i) {
        const auto is = [&](const char* s) { return ::strcasecmp(argv[i], s) == 0; };
        if (is("/netnolog")) off = true;
        else if (is("/nettalklog") || is("/nettalklogerrors") || is("/neterrors") || is("/netall")) on = true;
        else {
            setNetTrace(false);
            return false;
        }
    }
    // Order does not matter: "/netall /netnolog" and the reverse both leave the trace off.
    setNetTrace(on && !off);
    return true;
}

void setNetTrace(bool on) { traceOn = on; }
bool netTrace() { return traceOn; }

std::function<void(std::string_view)> netTraceFor(const char* program) {
    if (!traceOn) return {};
    // Captures the pointer, not the text, so the program name must outlive the callback.
    return [program](std::string_view line) {
        std::fprintf(stderr, "%s: %.*s\n", program, static_cast<int>(line.size()), line.data());
    };
}

}  // namespace rvmail
