/*
 * Text is made fit for SQL literals and XML content by two functions without state, and a long job
 * is run in small slices behind a timer-driven window. Opening that window posts a press of its
 * own hidden button; the press runs the caller's start function and sets the timer. Each timer
 * event then runs one tick and copies its counts to the screen, until a tick reports that nothing
 * is left.
 */
#include "transfer/helpers.h"

#include <algorithm>
#include <optional>

#include "runtime/ui/control.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "transfer/program.h"

namespace rvtm {

std::string SQL_QUOTE(std::string_view text) {
    std::string in(text.substr(0, std::min<size_t>(text.size(), 8000)));
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole text
    // is erased.
    in.erase(in.find_last_not_of(' ') + 1);
    std::string out;
    out.reserve(in.size() + 8);
    for (size_t i = 0; i < in.size();) {
        if (in[i] != '\'') {
            out += in[i++];
            continue;
        }
        size_t run = 0;
        while (i < in.size() && in[i] == '\'') {
            ++run;
            ++i;
        }
        // One apostrophe becomes two and three become four, while two stay two.
        out.append(run % 2 == 1 ? run + 1 : run, '\'');
    }
    return out;
}

std::string XML_ESCAPE(long length, std::string_view text) {
    // A negative length gives an empty text, and one beyond the end takes the whole text.
    std::string in(text.substr(0, static_cast<size_t>(std::clamp<long>(length, 0, static_cast<long>(text.size())))));
    in.erase(in.find_last_not_of(' ') + 1);
    std::string out;
    for (const char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
                out += ch;
        }
        // Tested after a whole character or entity, so no entity is cut in two: 249 characters
        // followed by &quot; end at 255.
        if (out.size() >= 250) break;
    }
    return out;
}

void SET_LANGUAGE(std::string_view code) {
    const std::string_view first = code.substr(0, 3);
    if (first == "ENG" || first == "NOR" || first == "SWE") return;
}

void runTickWindow(const char* title, const char* place, const char* text, bool withPhase, const std::function<bool()>& start,
                   const std::function<bool(TickProgress&)>& tick) {
    rv::Long total = 0, done = 0;
    rv::ui::Window w(title);
    w.keepPlace(kIni, place);
    w.setSize(370, 192);
    w.setColors(rv::ui::kNoColor, 0xFFFFFF);
    w.prompt(text);
    w.prompt("Vennligst vent...");
    rv::ui::Control* phase = withPhase ? &w.prompt("") : nullptr;
    w.field("Antall poster å oppdatere:", total, "@n9.").setReadOnly();
    w.field("Antall oppdatert:", done, "@n9.").setReadOnly();
    auto& bar = w.progress();
    bar.setColors(0x00FF00);
    SysAniClass animation;
    animation.InitTarget(w.region());
    auto& go = w.button(".");
    std::optional<rv::ui::BusyCursor> busy;
    TickProgress progress;
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            w.post(rv::ui::EventKind::Accepted, &go);
            continue;
        }
        if (e.accepted(go)) {
            go.hide();
            // When start refuses, no timer has been set, so tick is not called.
            if (!start()) {
                w.close();
                continue;
            }
            if (animation.OpenResource(TRANSDATA_AVI)) animation.Play();
            busy.emplace();
            w.setTimer(1);
            continue;
        }
        if (e.is(rv::ui::EventKind::Timer)) {
            // The counts are copied before `more` is looked at, so the last tick's figures are
            // shown too.
            const bool more = tick(progress);
            total = progress.total;
            done = progress.done;
            if (phase && phase->text() != progress.phase) phase->setText(progress.phase);
            bar.setRange(0, static_cast<int>(progress.total));
            bar.setValue(static_cast<int>(progress.done));
            w.display();
            if (!more) {
                // The timer stops before the window closes, so no tick follows the one that
                // reported the end.
                w.setTimer(0);
                animation.Kill();
                busy.reset();
                w.close();
            }
        }
    }
}

}  // namespace rvtm
