#pragma once
// What the tests over real widgets share: running the GUI thread's events until something holds,
// and finding the windows a procedure shows.

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/ui/threads.h"

namespace rv::ui::testing {

// Runs the GUI thread's events until `done` holds; false when it never did (a bounded number of
// rounds, not a measured time).
inline bool until(const std::function<bool()>& done, int rounds = 5000) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Runs the GUI thread's events until the procedure threads have taken every event and the widgets
// show what they left (settled over a few rounds in a row).
inline bool settle() {
    int quiet = 0;
    return until([&] {
        quiet = proceduresSettled() ? quiet + 1 : 0;
        return quiet >= 3;
    });
}

// The shown window of its own with the title.
inline QWidget* topLevel(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

inline QMessageBox* messageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

}  // namespace rv::ui::testing
