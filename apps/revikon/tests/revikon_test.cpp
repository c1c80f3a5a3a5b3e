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
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/odbc.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"

// The ODBC driver manager and the SQLite driver keep allocations for the life of the process.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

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

    // A second start on the same office tells its users again.
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(rvapp::prepare(options), 0);
    const std::string told = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(told.find("er laget"), std::string::npos) << told;
    for (const char* part : {"12  Kari Nordmann", "passord kari12", "20  Ola Hansen", "passord ola20"})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in " << told;
    ::unsetenv("REVIKON_WINDIR");
}

// The start-up hands [Default] Driver_SQL to the storage layer: a data source of the old form
// "server,database,user,password" connects through that driver (here the SQLite ODBC driver, standing
// in for the SQL Server one); without the key, or with it blank, through FreeTDS.
TEST(Revikon, TheSqlServerDriverComesFromTheSystemIni) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::setenv("REVIKON_WINDIR", dir.filePath(QStringLiteral("windows")).toUtf8().constData(), 1);
    const std::string data = dir.filePath(QStringLiteral("data")).toStdString();
    const std::string ini = rv::joinPath(data, "RVSYSTEM.INI");
    const std::string database = rv::joinPath(data, "kontor.db");
    const char* sqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    rv::makeFolder(data);
    rvapp::Options options;
    options.dataFolder = data;

    ASSERT_TRUE(rv::putIni("Default", "UseSQL", "1", ini));
    ASSERT_TRUE(rv::putIni("Default", "DS_SQL", "SRV1," + database + ",sa,p}w;d", ini));
    ASSERT_TRUE(rv::putIni("Default", "Driver_SQL", sqliteDriver, ini));
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), sqliteDriver);
    if (__lsan_disable) __lsan_disable();
    EXPECT_EQ(rvdb::Dummy.open(), 0) << rv::errorText() << rv::fileErrorText();
    EXPECT_EQ(rvdb::Dummy->execute("CREATE TABLE \"Dummy\"(\"ID\" INTEGER)"), 0) << rv::fileErrorText();
    rvdb::Dummy.close();
    if (__lsan_enable) __lsan_enable();
    EXPECT_TRUE(rv::fileExists(database));

    ASSERT_TRUE(rv::putIni("Default", "Driver_SQL", " ", ini));
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), "FreeTDS");
    ASSERT_TRUE(rv::deleteIniKey("Default", "Driver_SQL", ini));
    rv::storage::setSqlServerDriver(sqliteDriver);
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), "FreeTDS");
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
