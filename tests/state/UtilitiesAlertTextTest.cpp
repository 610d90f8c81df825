/*
 * Checks the banner texts that getAlertText builds from a code and a number, in the English and
 * French catalogues. The fixture opens a game state before each test, and its helpers read
 * building names and job parents from the same tables the banners draw on, so the expected texts
 * follow the data instead of repeating it. EurekaTest reuses that fixture for cases that differ in
 * catalogue and building. The last test uses the same game state to see where an easter egg's
 * value ends up.
 */
#include "state/Utilities.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include "SharedDataTestSupport.h"
#include "UtilitiesTestSupport.h"

#include <cctype>

namespace {

// Banner texts over the real data tables and a fresh game state.
class AlertTextTest : public UtilitiesTest {
protected:
    // The base fixture is set up first and the game state is started on top of it; TearDown undoes
    // the two in reverse order.
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        gftest::startFreshGame();
        chooseCatalogue("en.mo");
    }
    void TearDown() override
    {
        gftest::endGame();
        UtilitiesTest::TearDown();
    }

    static std::string text(engine::String* s) { return s ? s->getStdString() : "<none>"; }

    // Buildings are keyed by their number as decimal text, so 40 is looked up as "40". The table
    // comes from SharedData, so this needs the game state that SetUp starts.
    static std::string displayName(int building)
    {
        auto* record = engine::dynamicCast<engine::Dictionary>(
            SharedData::getInstance()->getBuildingDictionary()->objectForKey(std::to_string(building)));
        return Utilities::getValueSafely(record, "Display Name");
    }

    static std::string upper(std::string s)
    {
        for (char& c : s) {
            // Bytes of accented letters can be negative as plain char, and toupper is defined only
            // for unsigned char values and EOF, hence the inner cast.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return s;
    }

    // A job whose first parent has two words and second parent one, read
    // from the table itself: {number, first parent, second parent}.
    struct Recipe {
        // Stays 0 when no job fits, which callers must rule out before they use the names.
        int job = 0;
        std::string first;
        std::string second;
    };
    static Recipe findRecipe()
    {
        engine::Dictionary* jobs = engine::FileUtils::getInstance().dictionaryWithContentsOfFile("Jobs.plist");
        // Job numbers start at 1 and are tried up to the table's count; a table that failed to
        // load skips the loop and ends in the empty recipe.
        for (int job = 1; jobs && job <= static_cast<int>(jobs->count()); ++job) {
            auto* record = engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job)));
            const std::string a = Utilities::getValueSafely(record, "Parent 1");
            const std::string b = Utilities::getValueSafely(record, "Parent 2");
            const std::vector<std::string> words = Utilities::split(a, ' ');
            if (words.size() == 2 && !b.empty() && b.find(' ') == std::string::npos) {
                return {job, a, b};
            }
        }
        return {};
    }
};

TEST_F(AlertTextTest, FixedBannerTexts)
{
    EXPECT_EQ(text(Utilities::getAlertText(1, 0)), "NEW BUILDING ARRIVING!\n\nPLEASE SELECT LOCATION:");
    EXPECT_EQ(text(Utilities::getAlertText(1001, 0)), "SPECIAL JOB UNLOCKED: DREAMER");
    EXPECT_EQ(text(Utilities::getAlertText(1002, 0)), "SPECIAL JOB UNLOCKED: SALESMAN");
    EXPECT_EQ(text(Utilities::getAlertText(1003, 0)), "SPECIAL JOB UNLOCKED: EXPLORER");
    EXPECT_EQ(text(Utilities::getAlertText(1004, 0)), "SPECIAL JOB UNLOCKED: MUTANT");
}

TEST_F(AlertTextTest, NewJobNamesBothParentsShortened)
{
    const Recipe recipe = findRecipe();
    ASSERT_GT(recipe.job, 0) << "the job table has a two-word parent";
    const std::vector<std::string> words = Utilities::split(recipe.first, ' ');
    // The two-word parent shrinks to an initial, a dot and the second word: "Night Guard" would
    // give "N.Guard", shown as "N.GUARD". Indexing words[1] relies on findRecipe having required
    // exactly two words.
    const std::string shortFirst = words[0].substr(0, 1) + "." + words[1];
    EXPECT_EQ(text(Utilities::getAlertText(9001, recipe.job)),
              "NEW JOB! " + upper(shortFirst) + " + " + upper(recipe.second));
}

TEST_F(AlertTextTest, NewJobWithoutARecipeIsThePlainText)
{
    // Zero, a negative and a huge number stand beside job 1; all must give the bare text, with no
    // trailing space or "+".
    for (int job : {0, 1, -5, 100000}) {
        EXPECT_EQ(text(Utilities::getAlertText(9001, job)), "NEW JOB!") << job;
    }
}

TEST_F(AlertTextTest, OtherCodesAnnounceTheBuilding)
{
    // Ends with a space, to which the building name is appended; with an unknown type that space
    // is the last character.
    const std::string eureka = "EUREKA! YOU'VE FOUND A NEW JOB TYPE! ZENARA IS SENDING DOWN A NEW BUILDING RIGHT AWAY! ";
    EXPECT_EQ(text(Utilities::getAlertText(5, 40)), eureka + displayName(40));
    EXPECT_EQ(text(Utilities::getAlertText(5, 99999)), eureka) << "an unknown type names nothing";
}

// The building's name ends the text as the table writes it, in any language:
// not upper-cased in English, not passed through the (lower-casing) French
// catalogue, and the "Display Name" rather than the "Name".
struct EurekaCase {
    const char* catalogue;
    int building;
    // Only the opening words are compared, so the cases need not repeat the whole translated
    // sentence.
    const char* eurekaStart;
};

class EurekaTest : public AlertTextTest, public ::testing::WithParamInterface<EurekaCase> {};

TEST_P(EurekaTest, EndsWithTheDisplayNameAsWritten)
{
    chooseCatalogue(GetParam().catalogue);
    const std::string name = displayName(GetParam().building);
    ASSERT_NE(name, upper(name)) << "a name with small letters shows a case change";
    const std::string shown = text(Utilities::getAlertText(5, GetParam().building));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(shown.rfind(GetParam().eurekaStart, 0), 0u) << shown;
    ASSERT_GE(shown.size(), name.size());
    // Takes one character more than the name, so the space before it is checked too: for "House"
    // the last six characters must be " House".
    EXPECT_EQ(shown.substr(shown.size() - name.size() - 1), " " + name) << shown;
}

INSTANTIATE_TEST_SUITE_P(Cases, EurekaTest,
                         ::testing::Values(EurekaCase{"en.mo", 40, "EUREKA! "}, EurekaCase{"en.mo", 5, "EUREKA! "},
                                           EurekaCase{"en.mo", 56, "EUREKA! "}, EurekaCase{"fr.mo", 40, "eurêka ! "},
                                           EurekaCase{"fr.mo", 5, "eurêka ! "}));

TEST_F(AlertTextTest, FrenchBannersAreLowerCase)
{
    chooseCatalogue("fr.mo");
    EXPECT_EQ(text(Utilities::getAlertText(9001, 0)), "nouveau métier !");
    EXPECT_EQ(text(Utilities::getAlertText(1004, 0)), "métier spécial débloqué : mutant");
    const Recipe recipe = findRecipe();
    ASSERT_GT(recipe.job, 0);
    const std::string shown = text(Utilities::getAlertText(9001, recipe.job));
    EXPECT_EQ(shown.rfind("nouveau métier ! ", 0), 0u) << shown;
    // The whole text must equal its own lower-case copy, so the parents' names are lower-cased as
    // well, unlike the building name in the eureka text.
    EXPECT_EQ(shown, Utilities::toLowerCopy(shown));
}

TEST_F(AlertTextTest, EasterEggReachesTheGameStatesMissions)
{
    engine::Dictionary* egg = engine::Dictionary::create();
    // The event reads as mission 7, cell "egg", value 1, which is where the lines below look for
    // it.
    egg->setObject(engine::String::create("7-egg-1"), "Event");
    // No mission system is passed here, so the value has to reach the one held by SharedData. A
    // null menu is accepted.
    EXPECT_TRUE(Utilities::foundEasterEgg(egg, nullptr));
    engine::Dictionary* done = SharedData::getInstance()->getMissionSys()->getMissionReqDoneDict();
    auto* cells = engine::dynamicCast<engine::Dictionary>(done->objectForKey(7));
    EXPECT_EQ(Utilities::getIntSafely(cells, "egg"), 1);
}

} // namespace
