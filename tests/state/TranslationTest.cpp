/*
 * Looks texts up in the chosen catalogue in two ways: getTranslation returns the entry, or the
 * text itself when there is none, and _ also lower-cases that result unless the English catalogue
 * is chosen. The lower-casing is a call to the current platform host, so several tests put another
 * host in place. Those tests must set host_ back before they return, since the current host is
 * shared state.
 */
#include "state/Translation.h"

#include "UtilitiesTestSupport.h"

using TranslationTest = UtilitiesTest;

TEST_F(TranslationTest, EnglishCatalogueKeepsCapitals)
{
    chooseCatalogue("en.mo");
    EXPECT_EQ(_("NOT ENOUGH COINS"), "NOT ENOUGH COINS");
    EXPECT_EQ(_(std::string("NEW JOB!")), "NEW JOB!");
}

TEST_F(TranslationTest, OtherCataloguesTranslateAndLowerCase)
{
    chooseCatalogue("fr.mo");
    EXPECT_EQ(_("NOT ENOUGH COINS"), "pas assez de pièces");
    EXPECT_EQ(_("TERRAIN ALREADY OCCUPIED"), "terrain déjà occupé");
    EXPECT_EQ(_("EASTER EGG FOUND!"), "œuf surprise trouvé !");
    // A text the catalogue lacks comes back itself, lower-cased too.
    EXPECT_EQ(_("NO SUCH TEXT"), "no such text");
}

TEST_F(TranslationTest, NoCatalogueChosenLowerCases)
{
    EXPECT_EQ(_("NOT ENOUGH COINS"), "not enough coins");
}

TEST_F(TranslationTest, EmptyTextIsEmptyWithoutAskingAnyone)
{
    platform::ScriptedHost scripted;
    // Installed to record calls, not to answer: an empty or null text has to return before the
    // platform is asked.
    platform::Host::setCurrent(&scripted);
    EXPECT_EQ(_(""), "");
    EXPECT_EQ(_(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(_(std::string()), "");
    EXPECT_TRUE(scripted.syncCalls().empty());
    // The scripted host lives on this test's stack, so it must not stay current once the test
    // returns.
    platform::Host::setCurrent(&host_);
}

TEST_F(TranslationTest, GetTranslationDoesNotChangeCase)
{
    chooseCatalogue("fr.mo");
    EXPECT_EQ(getTranslation("NOT ENOUGH LAND"), "PAS ASSEZ DE TERRAIN");
    EXPECT_EQ(getTranslation("UNKNOWN"), "UNKNOWN");
    EXPECT_EQ(getTranslation(""), "");
    EXPECT_EQ(getTranslation(nullptr), "");
}

TEST_F(TranslationTest, LowerCasingGoesThroughThePlatform)
{
    platform::ScriptedHost scripted;
    // An answer unlike the input shows that the platform's string is used and that the text is not
    // lower-cased locally.
    scripted.setSyncAnswer("NDKReceiver::toLowerCase", R"({"string":"from the platform"})");
    platform::Host::setCurrent(&scripted);
    EXPECT_EQ(_("NOT ENOUGH COINS"), "from the platform");
    ASSERT_EQ(scripted.syncCalls().size(), 1u);
    EXPECT_NE(scripted.syncCalls()[0].requestJson.find(R"("string":"NOT ENOUGH COINS")"), std::string::npos);
    platform::Host::setCurrent(&host_);
}

TEST_F(TranslationTest, SilentPlatformLeavesTextReadable)
{
    // The stand-in host answers {} to every call: the text must not vanish.
    platform::Host::setCurrent(nullptr);
    EXPECT_EQ(_("NOT ENOUGH COINS"), "NOT ENOUGH COINS");
    platform::Host::setCurrent(&host_);
}

TEST_F(TranslationTest, EveryFixedAlertTextHasAFrenchTranslation)
{
    chooseCatalogue("fr.mo");
    for (const char* text : {"NOT ENOUGH COINS", "TERRAIN ALREADY OCCUPIED", "NOT ENOUGH ZENIUM", "NOT ENOUGH LAND",
                             "NOT ENOUGH MUZENIUM", "SPEND %iu TO CONTINUE?", "CONFIRM CONVERSION?",
                             "NEW BUILDING ARRIVING!\n\nPLEASE SELECT LOCATION:", "SPECIAL JOB UNLOCKED: DREAMER",
                             "SPECIAL JOB UNLOCKED: SALESMAN", "SPECIAL JOB UNLOCKED: EXPLORER",
                             "SPECIAL JOB UNLOCKED: MUTANT", "NEW JOB! %s + %s", "NEW JOB!",
                             "EUREKA! YOU'VE FOUND A NEW JOB TYPE! ZENARA IS SENDING DOWN A NEW BUILDING RIGHT AWAY! %s",
                             "EASTER EGG FOUND!"}) {
        // A missing entry gives back the text unchanged, so a difference proves that there is a
        // translation.
        EXPECT_NE(getTranslation(text), text) << text;
    }
}
