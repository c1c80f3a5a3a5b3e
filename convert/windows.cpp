/*
 * Leads the user through a conversion: StartWin's event loop calls runConversion, which runs
 * convertFolder on the working folder and then shows the finish window or a message with the
 * cause. While it runs, convertFolder reports through callbacks to a StepWindow and asks its two
 * questions through message boxes. The backup may report from a thread of its own, so its latest
 * file and percentage are shared under a lock, and backup() draws only on the thread that built
 * the window.
 */
#include "convert/windows.h"

#include <mutex>
#include <thread>

#include "convert/run.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvconvert {
namespace {

using rv::ui::Icon;
namespace button = rv::ui::button;

constexpr rv::ui::Font kBold{{}, 10, true};

// Each table starts with "|", so the list can follow directly on a sentence: table A with 3 rows
// gives "|A (3 rader)", and an empty list gives "".
std::string listed(const std::vector<Removal>& removals) {
    std::string out;
    for (const Removal& r : removals) out += "|" + r.table + " (" + std::to_string(r.rows) + " rader)";
    return out;
}

// The step window: the backup's file and percentage, the copy's table and counters.
class StepWindow {
public:
    // The controls belong to the window; the pointers kept here let later reports change their
    // texts without building the window again.
    StepWindow() : w_(kTitle) {
        w_.setSize(370, 192);
        w_.image("conv.bmp");
        text_ = &w_.prompt("Forbereder konvertering av database.").setFont(kBold);
        line1_ = &w_.prompt("");
        line2_ = &w_.prompt("");
        bar_ = &w_.progress();
        bar_->setRange(0, 100);
        w_.open();
        w_.display();
    }
    // Closing in the destructor removes the window however its scope is left.
    ~StepWindow() { w_.close(); }

    // The backup's file and percentage. Beside the copy (told on the backup's own thread) they are
    // kept and shown in place of the copy's steps until the archive is packed (100), so that the
    // window shows the backup first and the conversion after it, as when the backup runs alone.
    void backup(const std::string& file, int percent) {
        {
            // Held only while the two values are stored, so that the drawing below does not make
            // the other thread wait.
            std::lock_guard lock(backupGuard_);
            backupFile_ = file;
            backupPercent_ = percent;
        }
        // From another thread the values are only kept; the next call of step() puts them on the
        // screen.
        if (std::this_thread::get_id() == owner_) showBackup(file, percent);
    }

    void step(const std::string& text, int64_t done, int64_t total) {
        std::string file;
        int percent = -1;
        {
            // Both values are copied under one lock, so the file and the percentage come from the
            // same report.
            std::lock_guard lock(backupGuard_);
            file = backupFile_;
            percent = backupPercent_;
        }
        // From 0 to 99 the backup takes the window and this step's text and counters are not
        // shown. With -1, when no backup has reported, or 100, the step itself is shown.
        if (percent >= 0 && percent < 100) return showBackup(file, percent);
        text_->setText(text);
        // Without a total the counters are blank and the bar gets the range 0 to 1, so its range
        // is never empty.
        const bool counting = total > 0;
        line1_->setText(counting ? "Antall konvertert: " + std::to_string(done) : "");
        line2_->setText(counting ? "Totalt antall: " + std::to_string(total) : "");
        bar_->setRange(0, counting ? static_cast<int>(total) : 1).setValue(static_cast<int>(done));
        w_.display();
    }

private:
    rv::ui::Window w_;
    rv::ui::Control *text_ = nullptr, *line1_ = nullptr, *line2_ = nullptr;
    rv::ui::Progress* bar_ = nullptr;
    // Set while the object is built, so the owner is the thread that creates the StepWindow.
    const std::thread::id owner_ = std::this_thread::get_id();
    std::mutex backupGuard_;
    std::string backupFile_;
    int backupPercent_ = -1;  // the backup's last percentage; -1 none told yet

    void showBackup(const std::string& file, int percent) {
        text_->setText("Tar sikkerhetskopi av database før konvertering påbegynnes");
        line1_->setText(file);
        // 7 gives "  7%" and 100 gives "100%", which takes five bytes with the ending zero;
        // snprintf never writes beyond the given size.
        char shown[8];
        std::snprintf(shown, sizeof shown, "%3d%%", percent);
        line2_->setText(shown);
        bar_->setRange(0, 100).setValue(percent);
        w_.display();
    }
};

// Adds up the counts of all tables for one line: two tables with 10 and 5 rows read, 9 and 5
// written, 1 and 0 dropped give "2 tabeller: 15 rader lest, 14 skrevet, 1 utelatt". Returns when
// the window is closed.
void finished(const Outcome& out) {
    rv::ui::Window w(kTitle);
    w.setSize(370, 192);
    w.image("finish.bmp");
    w.prompt("Konvertering fullført!").setFont(kBold);
    w.prompt("Konvertering av database er nå fullført,");
    w.prompt("og programmet kan tas i bruk.");
    int64_t read = 0, written = 0, dropped = 0;
    for (const TableCount& c : out.counts) read += c.read, written += c.written, dropped += c.dropped;
    w.prompt(std::to_string(out.counts.size()) + " tabeller: " + std::to_string(read) + " rader lest, " + std::to_string(written) +
             " skrevet, " + std::to_string(dropped) + " utelatt");
    w.prompt("Logg: " + out.log);
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) w.close();
}

void runConversion() {
    Outcome out;
    {
        // Lives only in this block, so the step window is gone before the finish window or the
        // message opens; the outcome is declared outside because it is needed afterwards.
        StepWindow steps;
        Steps s;
        // The callbacks refer to `steps`, which is declared before `s` and so outlives it. This
        // one may be called on the backup's thread.
        s.backup = [&](const std::string& file, int percent) { steps.backup(file, percent); };
        s.progress = [&](const std::string& text, int64_t done, int64_t total) { steps.step(text, done, total); };
        // Only Yes lets the removals go on; No is the default button.
        s.confirmRemovals = [](const std::vector<Removal>& r) {
            return rv::ui::message(" Disse tabellene slettes ved konverteringen:" + listed(r) + "| Vil du fortsette?", "ADVARSEL", Icon::Question,
                                   button::Yes | button::No, button::No) == button::Yes;
        };
        s.confirmUnfinished = [](const std::vector<Removal>& r) {
            return rv::ui::message(" Disse tabellene har e-post eller fakturautkast som ikke er ferdige:" + listed(r) +
                                       "| Skal de likevel slettes?",
                                   "ADVARSEL", Icon::Exclamation, button::Yes | button::No, button::No) == button::Yes;
        };
        out = convertFolder(rv::workingFolder(), s);
    }
    if (out.code == 0) {
        finished(out);
        return;
    }
    // On a failure the cause is followed by a full stop and the assurance about the data folder,
    // so the cause comes without a stop of its own; a cancelled run shows the cause alone.
    std::string text = " " + out.cause + (out.cancelled ? "" : ".| Datamappen er som før konverteringen.");
    if (!out.log.empty()) text += "| Logg: " + out.log;
    rv::ui::message(text, "MELDING", Icon::Exclamation);
}

}  // namespace

void StartWin() {
    rv::ui::Window w(kTitle);
    w.setSize(347, 88);
    w.setIcon("conv.ico");
    w.prompt("NB! All bruk av Revikon må være avsluttet før konvertering påbegynnes!").setFont(kBold);
    w.prompt("Vil du starte konverteringen nå?");
    auto& ok = w.button("OK").setIcon("ok.ico").isDefault();
    auto& cancel = w.button("Avbryt").setIcon("cancel.ico");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(ok)) {
            // Returns only after the finish window or the message is done with. The start window
            // then closes whatever the outcome, so another attempt means starting StartWin again.
            runConversion();
            w.close();
        } else if (e.accepted(cancel)) {
            // Any answer but Yes goes back to waiting for events with the start window still open.
            if (rv::ui::message(" Oppgradering er ikke fullført før konvertering er utført.| Vil du likevel avbryte?", "ADVARSEL",
                                Icon::Question, button::Yes | button::No, button::No) != button::Yes)
                continue;
            rv::ui::message(" Konvertering er avbrutt.", "MELDING", Icon::Exclamation);
            w.close();
        }
    }
}

void registerProcedures() { rv::registerProcedure("StartWin", StartWin); }

}  // namespace rvconvert
