#pragma once
// What the tests of the program share: the demo office in a folder of its own, logged into
// through the login window's widgets, and the test program's main, with Qt on the main thread on
// the offscreen platform and one screen of 1366 by 728 (a 1366 by 768 screen less its taskbar).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>

#include "apps/revikon/launcher.h"
#include "core/frame/passwords.h"
#include "runtime/base/paths.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/qt/tests/qt_testing.h"
#include "runtime/ui/threads.h"

namespace rvapp::testing {

using rv::ui::testing::topLevel;
using rv::ui::testing::until;

inline constexpr int kScreenWidth = 1366, kScreenHeight = 728;

// The demo office in a folder of its own, with a settings folder of its own.
struct DemoOffice {
    QTemporaryDir dir;
    rvapp::Options options;
    std::atomic<int> ended{-1};

    DemoOffice() {
        ::setenv("REVIKON_WINDIR", dir.filePath(QStringLiteral("windows")).toUtf8().constData(), 1);
        rv::makeFolder(dir.filePath(QStringLiteral("windows")).toStdString());
        rvframe::useCheapHashing(true);
        options.dataFolder = dir.filePath(QStringLiteral("data")).toStdString();
        options.demo = true;
    }
    ~DemoOffice() { ::unsetenv("REVIKON_WINDIR"); }

    // Starts the program and logs in as employee 12 through the login window's widgets.
    QMainWindow* logIn() {
        rvapp::startMain([this](int code) { ended = code; });
        QWidget* login = nullptr;
        if (!until([&] { return (login = topLevel(QStringLiteral("Revikon"))) != nullptr; }, 8000)) return nullptr;
        QLineEdit *number = nullptr, *password = nullptr;
        for (QLineEdit* e : login->findChildren<QLineEdit*>()) {
            if (e->echoMode() == QLineEdit::Password) password = e;
            else if (!number && !e->isReadOnly()) number = e;
        }
        QPushButton* ok = nullptr;
        for (auto* b : login->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) ok = b;
        if (!number || !password || !ok) return nullptr;
        number->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(number, QStringLiteral("12"));
        password->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(password, QStringLiteral("kari12"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QWidget* frame = nullptr;
        until([&] { return (frame = topLevel(QStringLiteral("Revikon - Demokontoret AS"))) != nullptr; }, 8000);
        return qobject_cast<QMainWindow*>(frame);
    }
};

// The tests' main.
inline int runTests(int argc, char** argv) {
    // One screen of 1366 by 728: a 1366 by 768 screen less its taskbar.
    QTemporaryDir screens;
    QFile config(screens.filePath(QStringLiteral("screens.json")));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral(R"({"screens": [{"name": "Skjerm", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(kScreenWidth)
                     .arg(kScreenHeight)
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    rv::ui::setBackend(&backend);
    const int result = RUN_ALL_TESTS();
    rv::ui::setBackend(nullptr);
    return result;
}

}  // namespace rvapp::testing
