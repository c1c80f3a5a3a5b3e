// The program as a user meets it: the demo office, the login window, the frame; driven through the
// Qt backend with real widgets on the offscreen platform.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "apps/revikon/launcher.h"
#include "core/frame/passwords.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"

namespace {

bool until(const std::function<bool()>& done, int rounds = 8000) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

QWidget* topLevel(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

TEST(Revikon, TheDemoOfficeLogsInAndShowsTheFrame) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::setenv("REVIKON_WINDIR", dir.filePath(QStringLiteral("windows")).toUtf8().constData(), 1);
    rv::makeFolder(dir.filePath(QStringLiteral("windows")).toStdString());
    rvframe::useCheapHashing(true);
    rvapp::Options options;
    options.dataFolder = dir.filePath(QStringLiteral("data")).toStdString();
    options.demo = true;
    const mode_t oldMask = ::umask(022);
    ASSERT_EQ(rvapp::prepare(options), 0);
    ::umask(oldMask);
    // The office's folder and database: its owner and group, whatever the umask.
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01;
    };
    EXPECT_EQ(modeOf(options.dataFolder), 0770u);
    EXPECT_EQ(modeOf(rv::joinPath(options.dataFolder, "revikon.db")), 0660u);
    std::atomic<int> ended{-1};
    rvapp::startMain([&](int code) { ended = code; });

    QWidget* login = nullptr;
    ASSERT_TRUE(until([&] { return (login = topLevel(QStringLiteral("Revikon"))) != nullptr; }));
    auto edits = login->findChildren<QLineEdit*>();
    QLineEdit *number = nullptr, *password = nullptr;
    for (QLineEdit* e : edits) {
        if (e->echoMode() == QLineEdit::Password) password = e;
        else if (!number && !e->isReadOnly()) number = e;
    }
    ASSERT_TRUE(number && password);
    number->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(number, QStringLiteral("12"));
    password->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(password, QStringLiteral("kari12"));
    QPushButton* ok = nullptr;
    for (auto* b : login->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK")) ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);

    QWidget* frame = nullptr;
    ASSERT_TRUE(until([&] { return (frame = topLevel(QStringLiteral("Revikon - Demokontoret AS"))) != nullptr; }));
    ASSERT_NE(qobject_cast<QMainWindow*>(frame), nullptr);
    until([] { return false; }, 50);  // let the frame lay itself out
    const QString shot = dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(frame->grab().save(shot));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied) << "the screenshot is blank";
    if (const char* keep = std::getenv("REVIKON_SCREENSHOT")) image.save(QString::fromUtf8(keep));

    frame->close();
    ASSERT_TRUE(until([&] { return ended.load() == 0; }));
    EXPECT_EQ(rv::getIni("DEFAULT", "RVActive", "", rv::joinPath(options.dataFolder, "RV12.INI")), "0");
    ::unsetenv("REVIKON_WINDIR");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    rv::ui::setBackend(&backend);
    const int result = RUN_ALL_TESTS();
    rv::ui::setBackend(nullptr);
    return result;
}
