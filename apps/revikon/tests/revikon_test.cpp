// The program as a user meets it: the demo office, the login window, the frame; driven through the
// Qt backend with real widgets on the offscreen platform.

#include <QImage>

#include "apps/revikon/tests/demo_session.h"
#include "runtime/base/ini.h"

namespace {

using rvapp::testing::DemoOffice;
using rvapp::testing::until;

TEST(Revikon, TheDemoOfficeLogsInAndShowsTheFrame) {
    DemoOffice office;
    ASSERT_TRUE(office.dir.isValid());
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    until([] { return false; }, 50);  // let the frame lay itself out
    const QString shot = office.dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(frame->grab().save(shot));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied) << "the screenshot is blank";
    if (const char* keep = std::getenv("REVIKON_SCREENSHOT")) image.save(QString::fromUtf8(keep));

    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, 8000));
    EXPECT_EQ(rv::getIni("DEFAULT", "RVActive", "", rv::joinPath(office.options.dataFolder, "RV12.INI")), "0");
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
