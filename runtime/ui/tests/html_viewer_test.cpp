// The HTML viewer's model: what a page may show and which links it may open.
#include <gtest/gtest.h>

#include "runtime/ui/html_viewer.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace {

TEST(HtmlViewer, OnlyTheGivenPartsAnswerThePagesResources) {
    Window w("Side");
    HtmlViewer& page = w.htmlViewer();
    // Five images in different spellings: double quotes, single quotes, none, capitals with a
    // percent-escaped character, and a cid that no part was given for.
    page.show("<p>Hei <b>du</b></p><img src=\"cid:logo@firma\"><img src='http://127.0.0.1/x.png'><img src=file:///etc/passwd>"
              "<IMG SRC=\"CID:logo%40firma\"><img src=\"cid:annen\">",
              {{"logo@firma", {"image/png", "PNG"}}});
    EXPECT_EQ(page.shown(), "Hei du");
    // Every image is listed in page order with its address as written; the flag tells whether a
    // given part answers it. Scheme case and percent escapes do not matter for the match.
    const std::vector<std::pair<std::string, bool>> expected{{"cid:logo@firma", true},
                                                             {"http://127.0.0.1/x.png", false},
                                                             {"file:///etc/passwd", false},
                                                             {"CID:logo%40firma", true},
                                                             {"cid:annen", false}};
    EXPECT_EQ(page.images(), expected);
    // Holding the part's name is not enough: without the cid scheme in front, nothing is returned.
    for (const char* refused : {"http://x/logo@firma", "logo@firma", "data:image/png;base64,AAAA", "/tmp/logo@firma", ""})
        EXPECT_EQ(page.resource(refused), nullptr) << refused;
    // Blanks before the address are ignored. The ASSERT guards the dereference in the next check.
    ASSERT_NE(page.resource(" cid:logo@firma"), nullptr);
    EXPECT_EQ(page.resource("cid:logo@firma")->bytes, "PNG");
}

TEST(HtmlViewer, OnlyWebAndMailAddressesAreKeptFromAClick) {
    Window w("Side");
    HtmlViewer& page = w.htmlViewer();
    const struct {
        const char* url;
        bool kept;
    } cases[] = {{"https://revikon.no/", true}, {"HTTP://revikon.no", true},  {"mailto:post@revikon.no", true},
                 {"file:///etc/passwd", false},  {"javascript:alert(1)", false}, {"cid:logo", false},
                 {"smb://server/share", false},  {"relative.html", false},      {"", false}};
    // One page serves all rows, so the first refused address, which follows a kept one, also shows
    // that takeLink empties what it returns. A kept address comes back in the spelling clicked,
    // capitals included.
    for (const auto& c : cases) {
        EXPECT_EQ(page.click(c.url), c.kept) << c.url;
        EXPECT_EQ(page.takeLink(), c.kept ? std::string(c.url) : std::string()) << c.url;
    }
}

}  // namespace
}  // namespace rv::ui
