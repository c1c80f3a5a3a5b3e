#pragma once
// Drawing pages needs a Qt application object for its fonts. The program's Qt backend has one on
// the main thread; tests and tools that have none call this first, on their main thread.

namespace rv::report {

// Makes a QApplication when the process has no Qt application object yet, on the offscreen
// platform when there is no display. Returns false when one exists that cannot draw (a bare
// QCoreApplication).
bool ensureQtApplication();

}  // namespace rv::report
