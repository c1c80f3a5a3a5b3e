// Every window of the program, shot on the offscreen screen of 1366 × 768: one test per window,
// named after its procedure (Shots.LOGGWIN and Shots.MAIN for the login window and the frame), so
// that a register added later is tested without a line here. Each test walks the demo office
// afresh and opens only its own window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/revikon/launcher.h"
#include "apps/rv-shots/shots.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"

namespace {

rv::ui::QtBackend* backend = nullptr;

class WindowShot : public ::testing::Test {
public:
    explicit WindowShot(std::string procedure) : procedure_(std::move(procedure)) {}

    void TestBody() override {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        rvshots::Options options;
        options.pictures = dir.filePath(QStringLiteral("shots")).toStdString();
        options.work = dir.filePath(QStringLiteral("work")).toStdString();
        const bool own = procedure_ != "LOGGWIN" && procedure_ != "MAIN";
        options.all = false;
        if (own) options.procedures = {procedure_};
        const std::vector<rvshots::Shot> shots = rvshots::takeShots(*backend, options);
        auto it = std::find_if(shots.begin(), shots.end(), [&](const rvshots::Shot& s) { return s.name == procedure_; });
        ASSERT_NE(it, shots.end()) << "the walk stopped before " << procedure_ << (shots.empty() ? "" : ": " + shots.back().problem);
        const rvshots::Shot& shot = *it;
        ASSERT_EQ(shot.problem, "");
        EXPECT_EQ(shot.file, options.pictures + "/" + rvshots::pictureName(procedure_));
        const QImage image(QString::fromStdString(shot.file));
        ASSERT_FALSE(image.isNull()) << shot.file;
        EXPECT_FALSE(shot.blank) << "the picture is of one colour";
        EXPECT_EQ(image.width(), shot.width);
        for (const std::string& m : shot.messages) ADD_FAILURE() << "a message on the way: " << m;

        const bool fits = shot.width <= rvshots::kScreenWidth && shot.height <= rvshots::kScreenHeight;
        EXPECT_TRUE(fits) << "\"" << shot.title << "\" is " << shot.width << " x " << shot.height << ", larger than the screen of "
                          << rvshots::kScreenWidth << " x " << rvshots::kScreenHeight;
    }

private:
    std::string procedure_;
};

// A stale exclusion (a procedure no longer registered) or one without its reason hides nothing but
// misleads the next reader.
TEST(Shots, ExclusionsNameRegisteredProceduresWithTheirReasons) {
    const std::vector<std::string> names = rv::procedureNames();
    for (const auto& [name, reason] : rvshots::exclusions()) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    const std::vector<std::string> shot = rvshots::windowProcedures();
    EXPECT_EQ(shot.size() + rvshots::exclusions().size(), names.size());
    for (const char* expected : {"BRUKERWIN", "WINSYST", "OMWIN", "TBLKURS", "UPDCVDET", "CVLISTE", "CVLISTEWIN"})
        EXPECT_NE(std::find(shot.begin(), shot.end(), expected), shot.end()) << expected;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir screen;
    rvshots::useOffscreenScreen(screen.path().toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rv::ui::QtBackend qt;
    backend = &qt;
    rv::ui::setBackend(&qt);
    rvshots::registerProcedures();
    std::vector<std::string> names{"LOGGWIN", "MAIN"};
    for (const std::string& n : rvshots::windowProcedures()) names.push_back(n);
    for (const std::string& name : names)
        ::testing::RegisterTest("Shots", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [name]() -> ::testing::Test* { return new WindowShot(name); });
    const int result = RUN_ALL_TESTS();
    rv::ui::setBackend(nullptr);
    return result;
}
