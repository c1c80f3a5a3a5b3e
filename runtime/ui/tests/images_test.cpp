#include "runtime/ui/images.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// An icon is known by its name without the folder, '~', extension, case or trailing blanks.
TEST(ThemeIcons, NamesAreMappedWhateverTheirSpelling) {
    struct Case {
        std::string name, theme;
    } cases[] = {
        {"~Pil_blaa_left.ico", "go-previous"},
        {"SAVE1.ICO  ", "document-save"},
        {"images/kunde1.png", "system-users"},
        {"revikon", "applications-office"},  // a program's own, by its name
        {"~mangler.ico", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(themeIconName(c.name), c.theme) << c.name;
}

// Every icon a window of the program names (an ".ico" in its source, tests aside) is in the table:
// an icon added without its theme name would show its tip as text.
TEST(ThemeIcons, EveryIconTheProgramNamesIsMapped) {
    int seen = 0;
    for (const char* part : {"apps", "budget", "core", "data", "invoicing", "mail", "runtime", "time"}) {
        const fs::path folder = fs::path(REVIKON_SOURCE_DIR) / part;
        if (!fs::exists(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const fs::path& file = entry.path();
            const std::string ext = file.extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h") || file.string().find("/tests/") != std::string::npos) continue;
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            std::string lower = source;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Each string literal ending in ".ico".
            for (size_t at = lower.find(".ico\""); at != std::string::npos; at = lower.find(".ico\"", at + 1)) {
                const size_t open = source.rfind('"', at);
                const std::string name = source.substr(open + 1, at + 4 - open - 1);
                ++seen;
                EXPECT_NE(themeIconName(name), "") << name << " in " << fs::relative(file, REVIKON_SOURCE_DIR).string();
            }
        }
    }
    EXPECT_GT(seen, 100) << "the source was not found";
}

}  // namespace
}  // namespace rv::ui
