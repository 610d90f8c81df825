// The special pages as rules, without a screen: the index of special types
// and their forms, the settings the switches show, the support address in
// words, and what the telephone company offers in each state of the player.

#include "support/GameTest.h"

#include "city/ExpandTerrainPlist.h"
#include "city/SpecialPageRules.h"

#include <set>
#include <string>

namespace {

using SpecialPageRules::Form;

// The page rules are mostly lookups by type, and the tests check that the lookups agree with each
// other. formOf gives a type's form, while announcementFor and switchFor return the matching row
// or null, so a row and its form have to be changed together. settingOn reads live values from the
// game state, whereas supportText and telephonePage work only from what they are given.
class SpecialPageRulesTest : public gftest::FreshGameTest {};

TEST_F(SpecialPageRulesTest, EveryIndexedTypeHasItsFormAndEachTableRowIsIndexedUnderIt)
{
    // Catches a type listed twice, since a second insert of the same value reports false, and
    // gives the number of distinct types at the end.
    std::set<int> seen;
    for (const int type : SpecialPageRules::indexedTypes()) {
        EXPECT_TRUE(seen.insert(type).second) << "type " << type << " is listed twice";
        const Form form = SpecialPageRules::formOf(type);
        // Checked in both directions: an announcement without a row fails, and so does a row whose
        // type has another form.
        EXPECT_EQ(SpecialPageRules::announcementFor(type) != nullptr, form == Form::Announcement) << "type " << type;
        // The news page keeps a switch of its own.
        EXPECT_EQ(SpecialPageRules::switchFor(type) != nullptr, form == Form::Switch && type != 42) << "type " << type;
    }
    // Adding a type to the index or taking one out means changing this number too.
    EXPECT_EQ(seen.size(), 61u);
    // Listed to show nothing, and outside the index alike.
    for (int type : {13, 122, 1, 5, 1001, -3}) {
        EXPECT_EQ(SpecialPageRules::formOf(type), Form::None) << "type " << type;
    }
    EXPECT_EQ(SpecialPageRules::formOf(51), Form::TextOnly);
    for (int type : {67, 68, 99}) {
        EXPECT_EQ(SpecialPageRules::formOf(type), Form::Panel) << "type " << type;
    }
}

TEST_F(SpecialPageRulesTest, TheAnnouncementsThatDifferSayHow)
{
    // Types 8 and 28 show the usual values: height -205, size 14, not plain. Type 57 differs in
    // height, 72 in text size, and 123 to 125 in being plain.
    const struct {
        int type;
        float textY;
        int textSize;
        bool plain;
    } cases[] = {{8, -205, 14, false}, {57, -197, 14, false}, {72, -205, 12, false},
                 {123, -205, 14, true}, {124, -205, 14, true}, {125, -205, 14, true}, {28, -205, 14, false}};
    for (const auto& c : cases) {
        const SpecialPageRules::Announcement* page = SpecialPageRules::announcementFor(c.type);
        ASSERT_NE(page, nullptr) << "type " << c.type;
        EXPECT_EQ(page->textY, c.textY) << "type " << c.type;
        EXPECT_EQ(page->textSize, c.textSize) << "type " << c.type;
        EXPECT_EQ(page->plain, c.plain) << "type " << c.type;
    }
}

TEST_F(SpecialPageRulesTest, EachSwitchReadsItsOwnSetting)
{
    SharedData* game = SharedData::getInstance();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    using SpecialPageRules::Setting;
    // Both values are tried so that a fixed answer cannot pass. The heart setting is given the
    // opposite of the other two, so reading it in place of either one shows up.
    for (bool on : {true, false}) {
        land->setSpiritWatch(on);
        game->setUseHeartForStimulate(!on);
        game->setTruncateMoney(on);
        EXPECT_EQ(SpecialPageRules::settingOn(*game, Setting::SpiritWatch), on);
        EXPECT_EQ(SpecialPageRules::settingOn(*game, Setting::HeartForStimulate), !on);
        EXPECT_EQ(SpecialPageRules::settingOn(*game, Setting::TruncateMoney), on);
    }
    // Ties each switch's page type to the setting it shows, which the loop above does not cover.
    EXPECT_EQ(SpecialPageRules::switchFor(30)->setting, Setting::SpiritWatch);
    EXPECT_EQ(SpecialPageRules::switchFor(76)->setting, Setting::HeartForStimulate);
    EXPECT_EQ(SpecialPageRules::switchFor(85)->setting, Setting::TruncateMoney);
}

TEST_F(SpecialPageRulesTest, TheSupportAddressIsWrittenOutInWords)
{
    EXPECT_EQ(SpecialPageRules::supportText("help@glimmerfolk.example"),
              "GLIMMERFOLK SUPPORT:\n\nhelp (at) glimmerfolk (dot) example");
    // Every dot is written out, those before the at sign as well as those after it.
    EXPECT_EQ(SpecialPageRules::supportText("a.b@c.d.e"), "GLIMMERFOLK SUPPORT:\n\na (dot) b (at) c (dot) d (dot) e");
    // The build's own address, read from its settings.
    EXPECT_EQ(SpecialPageRules::supportAddress(), "help@glimmerfolk.example");
}

TEST_F(SpecialPageRulesTest, TheTelephoneCompanyOffersWhatThePlayersStateAllows)
{
    using SpecialPageRules::TelephoneState;
    const struct {
        const char* name;
        // Filled by position: whether Facebook is there, whether the player has signed in before,
        // whether the game is offline, and the gift's date, with 0 for no gift. The order here has
        // to match the order of the fields.
        TelephoneState state;
        bool shown;
        // Signing in is looked at before being offline: a player who never signed in gets SIGN IN
        // in either mode, one who did gets RECONNECT offline and VISIT online.
        const char* caption;
        bool visitBlinks;
        // On only when the player is signed in, online and has no gift dated yet; a nonzero date
        // turns it off.
        bool giftEnabled;
        // On a page that is shown, 124 goes with a gift that is off and 255 with one that is on.
        // The hidden page keeps 255.
        int engageOpacity;
        // Follows the gift's date and not the connection, so it also shows offline.
        bool giftWait;
    } cases[] = {
        {"no Facebook", {false, true, false, 0}, false, "", false, false, 255, false},
        {"online, no gift yet", {true, true, false, 0}, true, "VISIT", true, true, 255, false},
        {"online, gift deposited", {true, true, false, 1773446400}, true, "VISIT", true, false, 124, true},
        {"logged in but offline", {true, true, true, 0}, true, "RECONNECT", false, false, 124, false},
        {"offline with a gift waiting", {true, true, true, 1773446400}, true, "RECONNECT", false, false, 124, true},
        {"never signed in", {true, false, false, 0}, true, "SIGN IN", false, false, 124, false},
        {"offline mode, never signed in", {true, false, true, 0}, true, "SIGN IN", false, false, 124, false},
    };
    for (const auto& c : cases) {
        const SpecialPageRules::TelephonePage page = SpecialPageRules::telephonePage(c.state);
        EXPECT_EQ(page.shown, c.shown) << c.name;
        // Turned into a string so that the characters are compared and not the two pointers.
        EXPECT_EQ(std::string(page.visitCaption), c.caption) << c.name;
        EXPECT_EQ(page.visitBlinks, c.visitBlinks) << c.name;
        EXPECT_EQ(page.giftEnabled, c.giftEnabled) << c.name;
        // Has no column of its own, because the gift must blink exactly when it is enabled.
        EXPECT_EQ(page.giftBlinks, c.giftEnabled) << c.name;
        EXPECT_EQ(page.engageOpacity, c.engageOpacity) << c.name;
        EXPECT_EQ(page.giftWaitShown, c.giftWait) << c.name;
    }
}

} // namespace
