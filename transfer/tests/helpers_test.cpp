// The common helpers: a text for an SQL literal and for XML content.

#include <gtest/gtest.h>

#include <string>

#include "runtime/base/tests/scoped_env.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"
#include "transfer/helpers.h"

namespace rvtm {
namespace {

TEST(RvtmHelpers, SqlQuoteDoublesEveryRunOfApostrophesOfOddLength) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Berg", "Berg"},
        {"O'Brien", "O''Brien"},            // one apostrophe doubled
        {"O''Brien", "O''Brien"},           // two side by side taken as doubled already
        {"O'''Brien", "O''''Brien"},        // three become four
        {"'Berg'", "''Berg''"},             // at the first and the last place too
        {"a'b''c'''d", "a''b''c''''d"},
        {"Berg   ", "Berg"},                // trailing blanks dropped
        {"   ", ""},                        // a text of blanks is empty
        {"", ""},
        {"  Berg", "  Berg"},               // leading blanks kept
        {std::string(8005, 'x'), std::string(8000, 'x')},  // cut to the work buffer
        {std::string(7999, 'x') + "''", std::string(7999, 'x') + "''"},  // the run cut to one, then doubled
    };
    for (const auto& c : cases) EXPECT_EQ(SQL_QUOTE(c.in), c.out) << c.in.substr(0, 20);
}

TEST(RvtmHelpers, XmlEscapeGivesEntitiesDropsControlCharactersAndStopsAt250) {
    const std::string a249(249, 'a');
    const struct {
        long length;
        std::string in, out;
    } cases[] = {
        {40, "Berg & Sønn <AS> \"x\" 'y'", "Berg &amp; Sønn &lt;AS&gt; &quot;x&quot; &apos;y&apos;"},
        {4, "Berg & Co", "Berg"},                          // the first `length` characters
        {9, "Berg     ", "Berg"},                          // without trailing blanks
        {12, "a\tb\nc\rd\x01" "e\x1f" "f", "a\tb\nc\rdef"},  // tab, LF and CR stay; other control characters go
        {20, "", ""},
        {300, std::string(300, 'b'), std::string(250, 'b')},  // it stops at 250
        {300, a249 + "&more", a249 + "&amp;"},            // the entity that reached 250 is whole, the rest lost
        {300, a249 + "\x02" "cd", a249 + "c"},            // a dropped character counts for nothing
        {0, "Berg", ""},
        {-3, "Berg", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(XML_ESCAPE(c.length, c.in), c.out) << c.in.substr(0, 20);
}

TEST(RvtmHelpers, TheAnimationPlaysOurOwnClipInItsRegionAndAHiddenRegionHidesIt) {
    rv::testing::ScopedEnv images{"REVIKON_IMAGES", TRANSFER_CLIPS};
    rv::ui::Robot r;
    std::string shownClip, hiddenClip;
    bool shownHidden = true, hiddenHidden = false, unknown = true, played = false;
    r.start([&] {
        rv::ui::Window w("Animasjon");
        rv::ui::Control& shown = w.image("");
        rv::ui::Control& hidden = w.image("");
        hidden.hide();
        w.open();
        SysAniClass first, second, other;
        first.InitTarget(shown);
        second.InitTarget(hidden);
        other.InitTarget(shown);
        unknown = other.OpenResource("NOSUCH_AVI");
        if (first.OpenResource(TRANSDATA_AVI)) first.Play();
        if (second.OpenResource(SCANBASE_AVI)) second.Play();
        played = first.playing() && second.playing();
        shownClip = shown.text();
        hiddenClip = hidden.text();
        shownHidden = shown.hidden();
        hiddenHidden = hidden.hidden();
        first.Kill();
        second.Kill();
        w.close();
        for (const rv::ui::Event& e : w.events()) (void)e;
    });
    r.settle();
    EXPECT_FALSE(unknown);
    EXPECT_TRUE(played);
    EXPECT_EQ(shownClip, TRANSDATA_AVI);
    EXPECT_EQ(hiddenClip, SCANBASE_AVI);
    EXPECT_FALSE(shownHidden);
    EXPECT_TRUE(hiddenHidden);  // it plays where no one sees it, as its region
}

}  // namespace
}  // namespace rvtm
