#include "runtime/ui/images.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace rv::ui {
namespace {

namespace fs = std::filesystem;

class Images : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("rv-images-" + std::to_string(::getpid()));
        fs::create_directories(root / "data");
        fs::create_directories(root / "images");
        touch(root / "data" / "Logo.JPG");
        touch(root / "data" / "kunde1.ico");
        touch(root / "images" / "kunde1.png");
        touch(root / "images" / "save1.ico");
        ::setenv("REVIKON_IMAGES", (root / "images").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("REVIKON_IMAGES");
        fs::remove_all(root);
    }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    fs::path root;
};

TEST_F(Images, NamesAreFoundWhereAndAsTheyShouldBe) {
    const std::string data = (root / "data").string(), images = (root / "images").string();
    struct Case {
        std::string name, found;
    } cases[] = {
        {data + "/logo.jpg", data + "/Logo.JPG"},      // as given, without regard to case
        {data + "/kunde1.ico", data + "/kunde1.ico"},  // a file of the data folder first
        {"~kunde1.ico", images + "/kunde1.png"},       // the program's own picture, in its shipped kind
        {"~save1.ico", images + "/save1.ico"},
        {"save1.ico  ", images + "/save1.ico"},        // trailing blanks of a field
        {"~mangler.ico", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(findImageFile(c.name), c.found) << c.name;
}

}  // namespace
}  // namespace rv::ui
