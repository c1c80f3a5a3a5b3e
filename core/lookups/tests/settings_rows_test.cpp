#include "core/lookups/settings_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;

std::string clip(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A data folder with an empty CCTTG, held open by the test's thread.
class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        GLO.LogAns = 12;
        ASSERT_EQ(CCTTG.create(), 0);
    }
    // The stored row: its content, level and name; "" content when there is none.
    struct Stored {
        std::string val, name;
        int level = -1;
        long id = 0;
    };
    static Stored stored(long owner, const char* code1, const char* code2) {
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.USERID = owner;
        CCT.CODE1 = code1;
        CCT.CODE2 = code2;
        if (CCTTG.get(CCT.Unik_Key) != 0) return {};
        return {CCT.VAL.str(), CCT.NAME.clip(), static_cast<int>(CCT.SECLEVEL), static_cast<long>(CCT.ID)};
    }
    rv::storage::testing::DataFolder folder;
    rv::testing::ScopedEnv windir{"REVIKON_WINDIR", folder.path()};  // the workstation's secret key
};

TEST(RowKinds, EverySliceLiesInsideTheContentAndNoTwoSlicesOfARowOverlap) {
    using namespace rowkind;
    for (const RowKind* k : {&MAILSIGN, &MAILIN, &MAILOUT, &BUD, &DS_EXP, &DS_IMP, &SMS, &Factoring, &CCN, &TRU}) {
        std::string used(7950, '.');
        for (const RowSlice& s : k->slices) {
            ASSERT_GE(s.pos, 1) << k->code1 << " " << s.name;
            ASSERT_LE(s.pos + s.width - 1, 7950) << k->code1 << " " << s.name;
            for (int p = s.pos; p < s.pos + s.width; ++p) {
                EXPECT_EQ(used[p - 1], '.') << k->code1 << " " << s.name << " at " << p;
                used[p - 1] = 'x';
            }
        }
    }
}

TEST_F(Rows, ANewRowGetsItsKindsLevelABlankNameAndItsSlicesInPlace) {
    rvint::TableUse use{CCTTG};
    SettingsRow out(rowkind::MAILOUT, 12);
    EXPECT_FALSE(out.read());
    out.set("name", "Kari Nordmann");
    out.set("address", "kari@kontor.no");
    out.set("user", "kari.smtp");
    out.set("password", "hemmelig");
    ASSERT_EQ(out.save(4711), 0);

    const Stored s = stored(12, "MAILOUT", "SMTP");
    EXPECT_EQ(s.level, 10);
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.id, 4711);
    EXPECT_EQ(clip(s.val.substr(0, 80)), "Kari Nordmann");
    EXPECT_EQ(clip(s.val.substr(80, 80)), "kari@kontor.no");
    EXPECT_EQ(clip(s.val.substr(160, 80)), "kari.smtp");
    EXPECT_EQ(rvint::openSecret(s.val.substr(240, 80)), "hemmelig");  // sealed, never in the clear
    EXPECT_EQ(s.val.find("hemmelig"), std::string::npos);
    EXPECT_EQ(clip(s.val.substr(320)), "");

    SettingsRow again(rowkind::MAILOUT, 12);
    ASSERT_TRUE(again.read());
    EXPECT_EQ(again.text("address"), "kari@kontor.no");
    EXPECT_EQ(again.text("password"), "hemmelig");
    EXPECT_EQ(again.id(), 4711);
}

TEST_F(Rows, ASecretThatCannotBeSealedInItsSliceKeepsTheSlicesOlderForm) {
    const std::string forty(40, 'p');
    const struct Case {
        const RowKind* kind;
        const char* code2;
        std::string password;
        const char* expectForm;  // "sealed", "scrambled", "typed"
    } cases[] = {
        {&rowkind::MAILIN, "POP3", "kort", "sealed"},
        {&rowkind::MAILIN, "POP3", forty, "scrambled"},
        {&rowkind::DS_EXP, "", "sqlpass", "scrambled"},  // 20 positions never hold a sealed text
        {&rowkind::SMS, "Send", "gw", "sealed"},
        {&rowkind::SMS, "Send", forty, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->code1) + " " + c.password);
        const RowSlice* slice = c.kind->slice("password");
        {
            rvint::TableUse use{CCTTG};
            SettingsRow row(*c.kind, kSystemWide);
            row.read();
            row.set("password", c.password);
            ASSERT_EQ(row.save(), 0);
        }
        const std::string raw = stored(kSystemWide, c.kind->code1, c.code2).val.substr(slice->pos - 1, slice->width);
        const std::string form = rvint::isSealedSecret(raw)                                       ? "sealed"
                                 : clip(raw) == c.password                                        ? "typed"
                                 : clip(rvint::SCRAMBLE_TEXT(raw).substr(0, slice->width)) == c.password ? "scrambled"
                                                                                                         : "?";
        EXPECT_EQ(form, c.expectForm);
        rvint::TableUse use{CCTTG};
        SettingsRow back(*c.kind, kSystemWide);
        ASSERT_TRUE(back.read());
        EXPECT_EQ(back.text("password"), c.password);
    }
}

TEST_F(Rows, ReadersAcceptTheOldScrambledFormAndABlankSliceIsNoPassword) {
    {
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.ID = 1;
        CCT.USERID = 12;
        CCT.CODE1 = "MAILIN";
        CCT.CODE2 = "POP3";
        CCT.VAL.setSub(1, 80, "kari");
        CCT.VAL.setSub(81, 80, rvint::SCRAMBLE_TEXT("gammelt"));
        ASSERT_EQ(CCTTG.add(), 0);
        CCTTG.clearRecord();
        CCT.ID = 2;
        CCT.USERID = 13;
        CCT.CODE1 = "MAILIN";
        CCT.CODE2 = "POP3";
        CCT.VAL.setSub(1, 80, "ola");
        ASSERT_EQ(CCTTG.add(), 0);
    }
    rvint::TableUse use{CCTTG};
    SettingsRow kari(rowkind::MAILIN, 12), ola(rowkind::MAILIN, 13);
    ASSERT_TRUE(kari.read());
    ASSERT_TRUE(ola.read());
    EXPECT_EQ(kari.text("password"), "gammelt");
    EXPECT_EQ(ola.text("password"), "");
}

TEST_F(Rows, AnUpdateRewritesTheContentOnlyAndBlanksWhatNoSliceHolds) {
    {
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.ID = 77;
        CCT.USERID = kSystemWide;
        CCT.CODE1 = "TRU";
        CCT.SECLEVEL = 3;
        CCT.NAME = "eget navn";
        CCT.VAL = "2019 7   rester";
        ASSERT_EQ(CCTTG.add(), 0);
    }
    {
        rvint::TableUse use{CCTTG};
        SettingsRow tru(rowkind::TRU, kSystemWide);
        ASSERT_TRUE(tru.read());
        EXPECT_EQ(tru.number("year"), 2019);
        EXPECT_EQ(tru.number("period"), 7);
        tru.set("year", 2024L);
        tru.set("period", 12L);
        ASSERT_EQ(tru.save(999), 0);
    }
    const Stored s = stored(kSystemWide, "TRU", "");
    EXPECT_EQ(clip(s.val), "202412");
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.name, "eget navn");
    EXPECT_EQ(s.id, 77);
}

TEST_F(Rows, FactoringSlicesCutTheirValuesToTheirWidths) {
    {
        rvint::TableUse use{CCTTG};
        SettingsRow f(rowkind::Factoring, kSystemWide);
        f.set("company", "FP");
        f.set("client", "12345");
        f.set("address2", "Bygning C, 3. etasje");
        f.set("giro", "1234.56.78903");
        ASSERT_EQ(f.save(), 0);
    }
    const std::string v = stored(kSystemWide, "Factoring", "").val;
    EXPECT_EQ(v.substr(0, 2), "FP");
    EXPECT_EQ(clip(v.substr(10, 20)), "12345");
    EXPECT_EQ(v.substr(550, 10), "Bygning C,");
    EXPECT_EQ(clip(v.substr(360, 50)), "");  // no customer file for FakturaPartner
    EXPECT_EQ(clip(v.substr(605, 20)), "1234.56.78903");
}

// The signature window, driven as a user does.
class Signature : public Rows {
protected:
    void openAndType(long employee, const std::string& text, const char* button) {
        GLO.LogAns = employee;
        robot.start([] { CCT_MAILSIGNATURWIN("MAILSIGN", ""); });
        auto w = robot.window("Signatur e-post");
        ASSERT_TRUE(w.ok());
        w.type("Signatur:", text).press(button);
        EXPECT_TRUE(robot.openWindows().empty());
    }
    std::string shownNextTime(long employee) {
        GLO.LogAns = employee;
        robot.start([] { CCT_MAILSIGNATURWIN("MAILSIGN", ""); });
        auto w = robot.window("Signatur e-post");
        const std::string shown = w.shown("Signatur:");
        w.press("&Avbryt");
        return shown;
    }
    rv::ui::Robot robot;
};

TEST_F(Signature, OkAddsOneRowOfLevelTwentyThatTheNextOpeningShows) {
    openAndType(12, "Med vennlig hilsen\r\nKari", "&OK");
    const Stored s = stored(12, "MAILSIGN", "");
    EXPECT_EQ(s.level, 20);
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(clip(s.val), "Med vennlig hilsen\r\nKari");
    EXPECT_EQ(shownNextTime(12), "Med vennlig hilsen\r\nKari");
    EXPECT_EQ(shownNextTime(13), "");  // each employee has a row of his own

    openAndType(12, "Hilsen Kari", "&OK");  // the same row, rewritten
    EXPECT_EQ(stored(12, "MAILSIGN", "").id, s.id);
    EXPECT_EQ(clip(stored(12, "MAILSIGN", "").val), "Hilsen Kari");
}

TEST_F(Signature, CancelSavesNothingAndAFullTextIsKeptWhole) {
    openAndType(12, "Ikke lagret", "&Avbryt");
    EXPECT_EQ(stored(12, "MAILSIGN", "").level, -1);

    const std::string full = std::string(7499, 's') + "x";
    openAndType(12, full, "&OK");
    const std::string v = stored(12, "MAILSIGN", "").val;
    EXPECT_EQ(v.substr(0, 7500), full);
    EXPECT_EQ(clip(v.substr(7500)), "");
}

}  // namespace
}  // namespace rvlookup
