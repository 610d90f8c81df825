/*
 * Checks the JSON reader and writer against exact texts and value types. The tests run three ways:
 * text is read and the resulting objects inspected, objects are built and their written text
 * compared, or broken input is fed in and a null result expected. Read and write options are set
 * one at a time, so each expected text shows the effect of a single switch. Objects collect in the
 * current autorelease pool, which is drained before the next test begins.
 */
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

class JsonTest : public ::testing::Test {
protected:
    // The tests do not release what create() and the reader give them, so draining here keeps one
    // test's objects from piling up into the next.
    void TearDown() override { AutoreleasePool::current().drain(); }
};

TEST_F(JsonTest, ReadsEveryKindWithItsExactType)
{
    Dictionary* d = Json::toDictionary(
        R"({"s":"text","i":-12,"r":2.5,"t":true,"f":false,"n":null,"a":[1,"two",[3]],"o":{"k":"v"},"big":5000000000})");
    // ASSERT rather than EXPECT: the lines below dereference d, so a failed read has to end the
    // test here.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dynamicCast<String>(d->objectForKey("s"))->getStdString(), "text");
    EXPECT_EQ(dynamicCast<Integer>(d->objectForKey("i"))->getValue(), -12);
    EXPECT_DOUBLE_EQ(dynamicCast<Double>(d->objectForKey("r"))->getValue(), 2.5);
    EXPECT_TRUE(dynamicCast<Bool>(d->objectForKey("t"))->getValue());
    EXPECT_FALSE(dynamicCast<Bool>(d->objectForKey("f"))->getValue());
    EXPECT_EQ(d->objectForKey("n"), nullptr); // null is left out
    auto* a = dynamicCast<Array>(d->objectForKey("a"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 3u);
    EXPECT_EQ(dynamicCast<Integer>(a->objectAtIndex(0))->getValue(), 1);
    EXPECT_EQ(dynamicCast<Array>(a->objectAtIndex(2))->count(), 1u);
    EXPECT_EQ(dynamicCast<String>(dynamicCast<Dictionary>(d->objectForKey("o"))->objectForKey("k"))->getStdString(),
              "v");
    // Too big for an int: kept whole as a double rather than cut.
    EXPECT_DOUBLE_EQ(dynamicCast<Double>(d->objectForKey("big"))->getValue(), 5000000000.0);
    // The text's key order is kept.
    Array* keys = d->allKeys();
    // Only the first and last keys are compared. Taking the last as count() - 1 avoids depending
    // on how many keys are left once the null one is dropped.
    EXPECT_EQ(dynamicCast<String>(keys->objectAtIndex(0))->getStdString(), "s");
    EXPECT_EQ(dynamicCast<String>(keys->objectAtIndex(keys->count() - 1))->getStdString(), "big");
}

TEST_F(JsonTest, RoundTripKeepsValuesAndOrder)
{
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("Zoë \"quoted\" \\ \n"), "name");
    // The largest 32-bit signed value, at the edge of what still fits an int.
    d->setObject(Integer::create(2147483647), "max");
    // 0.125 is 1/8, which a double holds exactly, so the written digits cannot vary through
    // rounding.
    d->setObject(Double::create(0.125), "ratio");
    d->setObject(Bool::create(true), "on");
    Array* list = Array::create();
    list->addObject(Integer::create(3));
    list->addObject(String::create("x"));
    d->setObject(list, "list");
    std::string text = Json::stringify(d);
    EXPECT_EQ(text, "{\"name\":\"Zoë \\\"quoted\\\" \\\\ \\n\",\"max\":2147483647,\"ratio\":0.125,\"on\":true,"
                    "\"list\":[3,\"x\"]}");
    Dictionary* back = Json::toDictionary(text);
    ASSERT_NE(back, nullptr);
    // Comparing the two texts covers values, number format and key order at once; a changed order
    // alone would make them differ.
    EXPECT_EQ(Json::stringify(back), text);
}

TEST_F(JsonTest, WriterOptions)
{
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("é"), 7); // integer keys become text
    d->setObject(Integer::create(1), 8);
    d->setObject(Float::create(0.5f), 9);
    Json::WriteOptions ascii;
    ascii.ensureAscii = true;
    // In a raw string the backslash is an ordinary character, so the expected text holds the six
    // characters of the escape and not the letter é. The hex digits are expected in upper case.
    EXPECT_EQ(Json::stringify(d, ascii), R"({"7":"\u00E9","8":1,"9":0.5})");
    Json::WriteOptions stringsOnly;
    stringsOnly.stringsOnly = true;
    // The entries for 8 and 9 vanish with their keys, since neither value is a string.
    EXPECT_EQ(Json::stringify(d, stringsOnly), R"({"7":"é"})");
}

TEST_F(JsonTest, TextReadingModeForTheMessageBridge)
{
    Json::ReadOptions asText;
    asText.scalarsAsText = true;
    Dictionary* d = Json::toDictionary(R"({"i":42,"r":0.1,"t":true,"f":false,"n":null})", asText);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dynamicCast<String>(d->objectForKey("i"))->getStdString(), "42");
    // 0.1 has no exact binary form, so this would catch extra digits appearing on the way through
    // a number.
    EXPECT_EQ(dynamicCast<String>(d->objectForKey("r"))->getStdString(), "0.1");
    EXPECT_EQ(dynamicCast<String>(d->objectForKey("t"))->getStdString(), "1");
    EXPECT_EQ(dynamicCast<String>(d->objectForKey("f"))->getStdString(), "0");
    EXPECT_EQ(d->objectForKey("n"), nullptr);

    Json::ReadOptions nullAsEmpty;
    // Set without scalarsAsText, so the change from a dropped key to a String object comes from
    // this option alone.
    nullAsEmpty.nullAsEmptyString = true;
    Dictionary* e = Json::toDictionary(R"({"n":null})", nullAsEmpty);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(dynamicCast<String>(e->objectForKey("n"))->getStdString(), "");
}

TEST_F(JsonTest, SelfContainingContainerIsRefusedNotOverflowed)
{
    // Made with new, so the test owns a reference and gives it back with release() at the end.
    // That reference keeps the array alive while the cycle is broken.
    auto* loop = new Array();
    loop->addObject(loop);
    EXPECT_EQ(Json::stringify(loop), "");
    loop->removeAllObjects(); // break the cycle
    AutoreleasePool::current().drain();
    loop->release();
}

class MalformedJson : public ::testing::TestWithParam<std::string> {};

TEST_P(MalformedJson, GivesNullNeverACrash)
{
    EXPECT_EQ(Json::parse(GetParam()), nullptr);
    EXPECT_EQ(Json::toDictionary(GetParam()), nullptr);
    // This fixture does not derive from JsonTest and so lacks its TearDown; the pool has to be
    // drained here.
    AutoreleasePool::current().drain();
}

// The text with a zero byte needs its length, 9, spelled out, because construction from a plain
// literal would stop at that byte. "\xc3" opens a two-byte UTF-8 sequence that the quote cuts
// short. The last text is balanced, but nested 5000 deep. Cases are named by index because these
// texts cannot serve as test names.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedJson,
                         ::testing::Values("", "{", "{\"a\":}", "[1,2", "{\"a\" 1}", "nul", "{\"a\":1}}",
                                           std::string("{\"a\":\"\0\"}", 9), "\xff\xfe", "[\"\xc3\"]",
                                           std::string(5000, '[') + std::string(5000, ']')),
                         [](const ::testing::TestParamInfo<std::string>& info) { return std::to_string(info.index); });

TEST_F(JsonTest, WrongTopLevelKindIsNull)
{
    EXPECT_EQ(Json::toDictionary("[1]"), nullptr);
    EXPECT_EQ(Json::toArray("{}"), nullptr);
    ASSERT_NE(Json::toArray("[]"), nullptr);
    // A bare number is accepted at the top level by parse(); only the typed readers insist on a
    // container.
    EXPECT_NE(dynamicCast<Integer>(Json::parse("5")), nullptr);
}

} // namespace
