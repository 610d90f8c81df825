/*
 * Checks resource lookup, property list reading and writing, and whole-file reads and writes
 * against real files in a temporary directory. The fixture points the shared FileUtils at that
 * directory with no search paths, and each test writes its files there before asking for them. The
 * property list tests go from text to containers and back, then check that a remembered table
 * never hides a change to its file. The last tests call the static read and write functions
 * directly and look at what is left on disk and in the buffer, above all after a failure.
 */
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"

#include "engine/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// FileUtils is one shared object: each test sets what it needs and puts the
// previous settings back.
class FileUtilsTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::getInstance();
    // A new fixture is built for each test, so each starts in a directory of its own. Its path
    // ends with a separator, which is why the tests append names directly.
    TempDir root;
    std::string savedRoot;
    std::vector<std::string> savedPaths;

    void SetUp() override
    {
        savedRoot = files.getResourceRoot();
        savedPaths = files.getSearchPaths();
        files.setResourceRoot(root.path());
        files.setSearchPaths({});
    }
    void TearDown() override
    {
        files.setResourceRoot(savedRoot);
        files.setSearchPaths(savedPaths);
        // The tests never release the containers they create or read. They stay usable until the
        // end of the test and are let go here.
        AutoreleasePool::current().drain();
    }
};

// Wraps a body in the XML header and the outer plist element, so a test spells out only the part
// it is about.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderBeforeTheRoot)
{
    root.write("Button.png", "root");
    root.write("2x/Button.png", "large");
    root.write("Translations/fr.mo", "fr");
    root.write("OnlyRoot.plist", "r");

    files.setSearchPaths({"2x"});
    files.addSearchPath("Translations");
    files.addSearchPath("2x"); // already listed: not added twice
    // Paths are kept with a trailing separator, and the comparison for duplicates has to see "2x"
    // and "2x/" as the same path.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"2x/", "Translations/"}));

    // Both the root and "2x" hold this file. The listed path is tried first, so the root's copy is
    // hidden.
    EXPECT_EQ(files.fullPathForFilename("Button.png"), root.path() + "2x/Button.png");
    EXPECT_EQ(files.getStringFromFile("Button.png"), "large");
    EXPECT_EQ(files.fullPathForFilename("fr.mo"), root.path() + "Translations/fr.mo");
    EXPECT_EQ(files.fullPathForFilename("OnlyRoot.plist"), root.path() + "OnlyRoot.plist");
    // A relative name found nowhere gives an empty string, not the name itself.
    EXPECT_EQ(files.fullPathForFilename("Missing.png"), "");
    EXPECT_FALSE(files.isFileExist("Missing.png"));
    EXPECT_FALSE(files.isFileExist("2x")); // a directory is not a file

    // Without "2x" the root's copy wins; a path put in front wins over all.
    files.setSearchPaths({"Translations"});
    // "Translations" is tried first but has no such file, so the search falls through to the root.
    EXPECT_EQ(files.getStringFromFile("Button.png"), "root");
    files.addSearchPath("2x", true);
    EXPECT_EQ(files.getStringFromFile("Button.png"), "large");
}

TEST_F(FileUtilsTest, AbsolutePathsAndLateFiles)
{
    std::string absolute = root.write("a/b.txt", "bytes\0with nul");
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    // An absolute path comes back as it is, without a look at the disk. Callers that need to know
    // whether the file is there have to ask isFileExist.
    EXPECT_EQ(files.fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_FALSE(files.isFileExist("/no/such/file"));
    EXPECT_TRUE(files.getDataFromFile("/no/such/file").empty());

    // This miss comes before the file exists. If it were remembered, the read after the write
    // below would still find nothing.
    EXPECT_EQ(files.fullPathForFilename("late.txt"), "");
    root.write("late.txt", "now here"); // misses are not remembered
    EXPECT_EQ(files.getStringFromFile("late.txt"), "now here");
}

TEST_F(FileUtilsTest, WritablePathEndsWithASeparatorAndIsCreated)
{
    // The fixture does not save the writable path, so this test has to put it back itself. Its
    // checks are EXPECTs, which do not leave the test early and skip that.
    std::string saved = files.getWritablePath();
    files.setWritablePath(root.path() + "data/deeper");
    EXPECT_EQ(files.getWritablePath(), root.path() + "data/deeper/");
    // Neither "data" nor "deeper" existed, so setting the path has to create both levels.
    EXPECT_TRUE(std::filesystem::is_directory(root.path() + "data/deeper"));
    files.setWritablePath(saved);
}

TEST_F(FileUtilsTest, DataTableReadsIntoADictionaryInFileOrder)
{
    root.write("Jobs.plist", plist(R"(<dict>
	<key>12</key>
	<dict>
		<key>Name</key><string>Baker &amp; Son</string>
		<key>Cost</key><string>1500</string>
		<key>Parents</key><string>3,7</string>
		<key>Level</key><integer>4</integer>
		<key>Rate</key><real>0.25</real>
		<key>Hidden</key><false/>
		<key>Unlocked</key><true/>
		<key>Since</key><date>2013-04-01T00:00:00Z</date>
		<key>Icon</key><data>
			aGVs
			bG8=
		</data>
		<key>Stages</key><array><string>a</string><array><integer>1</integer><integer>2</integer></array><dict/></array>
		<key>Blank</key><string> </string>
		<key>Empty</key><string></string>
	</dict>
	<key>3</key><dict><key>Name</key><string>Cook</string></dict>
	<key>7</key><dict/>
</dict>)"));
    // One table with each kind of value, followed by a check of the type each one becomes. Callers
    // cast to a fixed type, so a change of mapping would break them.
    Dictionary* table = files.dictionaryWithContentsOfFile("Jobs.plist");
    ASSERT_NE(table, nullptr);
    Array* keys = table->allKeys();
    ASSERT_EQ(keys->count(), 3u);
    // The file lists 12, 3, 7. Sorting would put "3" first, whether by number or by the file's
    // reverse.
    EXPECT_EQ(dynamicCast<String>(keys->objectAtIndex(0))->getStdString(), "12"); // file order, not sorted
    EXPECT_EQ(dynamicCast<String>(keys->objectAtIndex(1))->getStdString(), "3");

    auto* job = dynamicCast<Dictionary>(table->objectForKey("12"));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(dynamicCast<String>(job->objectForKey("Name"))->getStdString(), "Baker & Son");
    // Numbers written as text stay text.
    auto* cost = dynamicCast<String>(job->objectForKey("Cost"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->intValue(), 1500);
    EXPECT_EQ(dynamicCast<Integer>(job->objectForKey("Level"))->getValue(), 4);
    EXPECT_DOUBLE_EQ(dynamicCast<Double>(job->objectForKey("Rate"))->getValue(), 0.25);
    EXPECT_FALSE(dynamicCast<Bool>(job->objectForKey("Hidden"))->getValue());
    EXPECT_TRUE(dynamicCast<Bool>(job->objectForKey("Unlocked"))->getValue());
    // A date has no type of its own here and stays the text from the file.
    EXPECT_EQ(dynamicCast<String>(job->objectForKey("Since"))->getStdString(), "2013-04-01T00:00:00Z");
    // Data stays in its encoded text form. Only the line breaks and tabs between the pieces are
    // removed.
    EXPECT_EQ(dynamicCast<String>(job->objectForKey("Icon"))->getStdString(), "aGVsbG8=");
    // A lone space is content and must survive, although white space between elements is skipped.
    EXPECT_EQ(dynamicCast<String>(job->objectForKey("Blank"))->getStdString(), " ");
    EXPECT_EQ(dynamicCast<String>(job->objectForKey("Empty"))->getStdString(), "");

    auto* stages = dynamicCast<Array>(job->objectForKey("Stages"));
    ASSERT_NE(stages, nullptr);
    ASSERT_EQ(stages->count(), 3u);
    auto* inner = dynamicCast<Array>(stages->objectAtIndex(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(dynamicCast<Integer>(inner->objectAtIndex(1))->getValue(), 2);
    // An element closed in itself gives an empty container, not a null entry, so the array still
    // counts three.
    EXPECT_EQ(dynamicCast<Dictionary>(stages->objectAtIndex(2))->count(), 0u);

    // Keys walk in the file's order too.
    std::vector<std::string> order;
    for (const auto& element : *job) {
        order.push_back(element.strKey);
    }
    EXPECT_EQ(order.front(), "Name");
    EXPECT_EQ(order.back(), "Empty");

    EXPECT_EQ(files.arrayWithContentsOfFile("Jobs.plist"), nullptr); // a dictionary, not an array
}

TEST_F(FileUtilsTest, ArrayPlistAndPlistWithoutTheOuterElement)
{
    root.write("Names.plist", plist("<array><string>Ada</string><string>Bo</string></array>"));
    Array* names = files.arrayWithContentsOfFile("Names.plist");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->count(), 2u);
    // Neither the XML header nor the outer plist element is required: a bare dictionary is enough.
    root.write("Bare.plist", "<dict><key>k</key><integer>1</integer></dict>");
    EXPECT_NE(files.dictionaryWithContentsOfFile("Bare.plist"), nullptr);
}

// Builds a dictionary holding arrays nested to the given depth. With 2 levels the value is an
// array that holds one empty array.
std::string deepPlist(int levels)
{
    std::string deep;
    for (int i = 0; i < levels; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < levels; ++i) {
        deep += "</array>";
    }
    return plist("<dict><key>deep</key>" + deep + "</dict>");
}

class MalformedPlist : public FileUtilsTest, public ::testing::WithParamInterface<std::string> {};

// Both readers get the same bad file, and each has to answer with null instead of a partly filled
// container.
TEST_P(MalformedPlist, GivesNullNeverACrash)
{
    root.write("Bad.plist", GetParam());
    EXPECT_EQ(files.dictionaryWithContentsOfFile("Bad.plist"), nullptr);
    EXPECT_EQ(files.arrayWithContentsOfFile("Bad.plist"), nullptr);
}

// The cases include broken nesting, a key without a value, a value without a key and an unknown
// element. The last one is well formed but 400 arrays deep, so it is refused for its depth alone.
// Tests are named by index because the texts themselves are not valid test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPlist,
    ::testing::Values("", "not xml at all", plist("<dict><key>a</key>"), plist("<dict><key>a</key></dict>"),
                      plist("<dict><string>no key</string></dict>"), plist("<dict><key>a</key><blob/></dict>"),
                      plist(""), "<plist><dict><key>a</key><string>x</string>", "\xff\xfe<\0p\0",
                      deepPlist(400)),
    [](const ::testing::TestParamInfo<std::string>& info) { return std::to_string(info.index); });

TEST_F(FileUtilsTest, MissingPlistIsNull)
{
    EXPECT_EQ(files.dictionaryWithContentsOfFile("Nope.plist"), nullptr);
    EXPECT_EQ(files.arrayWithContentsOfFile("/no/such/Nope.plist"), nullptr);
}

TEST_F(FileUtilsTest, WrittenPlistReadsBackTheSame)
{
    Dictionary* d = Dictionary::create();
    // The text holds characters that mean something in XML, so writing has to escape them and
    // reading has to undo it.
    d->setObject(String::create("a < b & \"c\""), "text");
    d->setObject(Integer::create(-5), "int");
    d->setObject(Double::create(0.1), "double");
    d->setObject(Float::create(2.5f), "float");
    d->setObject(Bool::create(true), "yes");
    Dictionary* byNumber = Dictionary::create();
    // A number used as a key is written as text, so after reading it is found under the string
    // "1".
    byNumber->setObject(String::create("one"), 1);
    d->setObject(byNumber, "byNumber");
    Array* list = Array::create();
    list->addObject(Integer::create(1));
    list->addObject(Array::create());
    d->setObject(list, "list");

    std::string path = root.path() + "notifications.plist";
    ASSERT_TRUE(FileUtils::writeToFile(d, path));
    // The file is written under a temporary name first, and a successful write must leave nothing
    // there.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    Dictionary* back = files.dictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamicCast<String>(back->objectForKey("text"))->getStdString(), "a < b & \"c\"");
    EXPECT_EQ(dynamicCast<Integer>(back->objectForKey("int"))->getValue(), -5);
    // The comparison is exact on purpose: the text has to carry enough digits for 0.1 to come back
    // as the same double.
    EXPECT_EQ(dynamicCast<Double>(back->objectForKey("double"))->getValue(), 0.1); // exact
    // The file has one kind of real number, so a Float comes back as a Double. 2.5 has an exact
    // binary form, so the value is equal.
    EXPECT_EQ(dynamicCast<Double>(back->objectForKey("float"))->getValue(), 2.5);
    EXPECT_TRUE(dynamicCast<Bool>(back->objectForKey("yes"))->getValue());
    auto* numbers = dynamicCast<Dictionary>(back->objectForKey("byNumber"));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(dynamicCast<String>(numbers->objectForKey("1"))->getStdString(), "one");
    EXPECT_EQ(dynamicCast<Array>(back->objectForKey("list"))->count(), 2u);
    // Comparing the whole text also covers key order and nested values not checked one by one. It
    // holds although the Float has become a Double, since both are written alike.
    EXPECT_EQ(FileUtils::propertyListText(back), FileUtils::propertyListText(d));

    // Only a dictionary or an array can be the outermost value, so a bare string is refused.
    EXPECT_FALSE(FileUtils::writeToFile(String::create("not a container"), path));
    // Missing directories are not created for the caller. The write fails and says so.
    EXPECT_FALSE(FileUtils::writeToFile(d, root.path() + "no/such/dir/x.plist"));
}

} // namespace

namespace {

// A table is parsed once and copied from then on: every reader still gets
// containers of its own, and a changed file is read again at once.
TEST_F(FileUtilsTest, RereadTablesAreCopiesAndFollowTheFile)
{
    root.write("Table.plist", plist("<dict><key>rows</key><array><dict><key>n</key><integer>1</integer></dict>"
                                    "</array><key>name</key><string>first</string></dict>"));
    Dictionary* first = files.dictionaryWithContentsOfFile("Table.plist");
    ASSERT_NE(first, nullptr);
    auto* rows = dynamicCast<Array>(first->objectForKey("rows"));
    ASSERT_NE(rows, nullptr);
    // The first copy is changed at three depths: in a row, in the array and in the table itself. A
    // copy that shared any of these containers would show the change in the second read.
    dynamicCast<Dictionary>(rows->objectAtIndex(0))->setObject(Integer::create(99), "n");
    rows->addObject(String::create("extra"));
    first->setObject(String::create("changed"), "name");

    Dictionary* second = files.dictionaryWithContentsOfFile("Table.plist");
    ASSERT_NE(second, nullptr);
    // The first table is still alive at this point, so a different address really means a
    // different object.
    EXPECT_NE(second, first);
    auto* secondRows = dynamicCast<Array>(second->objectForKey("rows"));
    ASSERT_NE(secondRows, nullptr);
    EXPECT_EQ(secondRows->count(), 1u);
    EXPECT_EQ(dynamicCast<Integer>(dynamicCast<Dictionary>(secondRows->objectAtIndex(0))->objectForKey("n"))
                  ->getValue(),
              1);
    EXPECT_EQ(dynamicCast<String>(second->objectForKey("name"))->getStdString(), "first");

    // Same length, rewritten straight away: within one tick of the file clock.
    root.write("Table.plist", plist("<dict><key>rows</key><array><dict><key>n</key><integer>2</integer></dict>"
                                    "</array><key>name</key><string>again</string></dict>"));
    // "first" and "again" both have five letters, so the size gives no hint, and the file time may
    // not have moved either. The reader has to look at the contents to notice the change.
    Dictionary* third = files.dictionaryWithContentsOfFile("Table.plist");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(dynamicCast<String>(third->objectForKey("name"))->getStdString(), "again");

    root.write("Table.plist", "not a plist");
    // Once the file no longer parses the answer is null. The last good table must not be served in
    // its place.
    EXPECT_EQ(files.dictionaryWithContentsOfFile("Table.plist"), nullptr);
}

// A table left alone long enough is vouched for by stat alone: changing its
// size or putting another file in its place is still seen at once.
TEST_F(FileUtilsTest, SettledTablesFollowEveryChangeStatSees)
{
    FileUtils::setSettledAfterSeconds(-1e9); // every file counts as settled
    // Reads the table afresh on each call and gives "(none)" when there is no table or no such
    // text, so one comparison covers every outcome.
    const auto name = [&]() {
        Dictionary* table = files.dictionaryWithContentsOfFile("Table.plist");
        auto* text = table ? dynamicCast<String>(table->objectForKey("name")) : nullptr;
        return text ? text->getStdString() : std::string("(none)");
    };
    root.write("Table.plist", plist("<dict><key>name</key><string>first</string></dict>"));
    EXPECT_EQ(name(), "first");
    // Nothing changed between these two reads, so the second can be answered from the remembered
    // table.
    EXPECT_EQ(name(), "first");
    root.write("Table.plist", plist("<dict><key>name</key><string>longer</string></dict>"));
    // "longer" is one letter longer than "first", so the file size alone gives the change away.
    EXPECT_EQ(name(), "longer");
    // The same length, in a new file renamed over the old one.
    root.write("Other.plist", plist("<dict><key>name</key><string>second</string></dict>"));
    // "second" is as long as "longer", so the size stays the same. What differs is that another
    // file now stands under the name.
    std::filesystem::rename(root.path() + "Other.plist", root.path() + "Table.plist");
    EXPECT_EQ(name(), "second");
    std::filesystem::remove(root.path() + "Table.plist");
    // A removed file must read as missing, even though its table was remembered.
    EXPECT_EQ(name(), "(none)");
    // The setting is shared by the whole process and the fixture does not restore it, so later
    // tests would otherwise treat fresh files as settled.
    FileUtils::setSettledAfterSeconds(2);
}

} // namespace

namespace {

// A file kept as a spare is written over in place by the next write, and cut
// to the new length: what is read back is always exactly the last write, and
// the spare holds the one before it.
TEST_F(FileUtilsTest, ASpareIsWrittenOverAndCutToTheNewLength)
{
    const std::string path = root.path() + "city.save";
    // The spare lies beside the file under the name of the temporary file, so the next write finds
    // it there and reuses its space.
    const std::string spare = path + ".tmp";
    const auto keep = [&](const std::string& bytes) {
        return FileUtils::writeFileAtomically(path, bytes.data(), bytes.size(), FileUtils::Replaced::KeptAsSpare);
    };
    // The lengths go down and up and end with nothing. The third write puts 40 bytes over a spare
    // that still holds the first 100000, so without the cut 99960 old bytes would follow the new
    // ones.
    const std::string texts[] = {std::string(100000, 'a'), std::string(300, 'b'), std::string(40, 'c'),
                                 std::string(250000, 'd'), std::string()};

    ASSERT_TRUE(keep(texts[0]));
    EXPECT_EQ(TempDir::read(path), texts[0]);
    EXPECT_FALSE(std::filesystem::exists(spare)) << "nothing was replaced";
    for (std::size_t i = 1; i < std::size(texts); ++i) {
        ASSERT_TRUE(keep(texts[i])) << "write " << i;
        EXPECT_EQ(TempDir::read(path), texts[i]) << "write " << i;
        // After each write the two files have changed roles: the path holds the new text and the
        // spare the one before it.
        EXPECT_EQ(TempDir::read(spare), texts[i - 1]) << "write " << i;
    }

    // A spare that cannot be written leaves the file as it was.
    std::filesystem::remove(spare);
    // A directory in the spare's place makes the temporary file impossible to open, as root too.
    std::filesystem::create_directory(spare);
    EXPECT_FALSE(keep("lost"));
    // The last text was empty, so the file must still be empty and hold nothing of "lost".
    EXPECT_EQ(TempDir::read(path), texts[std::size(texts) - 1]);
    std::filesystem::remove(spare);

    // A link in the temporary file's place is never written through.
    const std::string other = root.path() + "elsewhere";
    root.write("elsewhere", "untouched");
    // Opening this link for writing would change the file it points to, so the write has to get
    // rid of the link first.
    std::filesystem::create_symlink(other, spare);
    ASSERT_TRUE(keep("through no link"));
    EXPECT_EQ(TempDir::read(path), "through no link");
    EXPECT_EQ(TempDir::read(other), "untouched");
    // The write above left the replaced file as the spare. It has to go before a link can be made
    // under that name again.
    std::filesystem::remove(spare);
    std::filesystem::create_symlink(other, spare);
    // The same check for the form that keeps no spare, as it uses the same temporary name.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, std::string("nor here")));
    EXPECT_EQ(TempDir::read(path), "nor here");
    EXPECT_EQ(TempDir::read(other), "untouched");

    // The plain form leaves nothing beside the file.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, std::string("plain")));
    EXPECT_EQ(TempDir::read(path), "plain");
    EXPECT_FALSE(std::filesystem::exists(spare));
}

// A whole-file write replaces only a file: a folder, a device or a link to
// one stays as it is, with nothing left beside it (as root too, who could
// rename over a device).
TEST_F(FileUtilsTest, AWholeFileWriteReplacesOnlyAFile)
{
    const std::string folder = root.path() + "folder";
    std::filesystem::create_directory(folder);
    const std::string device = root.path() + "full";
    // Goes through a link, so the refusal has to look at what the link leads to, not only at the
    // name itself.
    std::filesystem::create_symlink("/dev/full", device);
    for (const std::string& target : {folder, device}) {
        EXPECT_FALSE(FileUtils::writeFileAtomically(target, std::string("refused"))) << target;
        // The refusal must also leave no temporary file behind.
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp")) << target;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // A rename over the name would have turned the link into an ordinary file.
    EXPECT_TRUE(std::filesystem::is_symlink(device));
}

} // namespace

namespace {

// A large file read in pieces on several threads comes in whole, each byte
// handed to the piece work exactly once at its own offset; a buffer kept from
// a longer read is cut to the file. Anything that cannot be read whole, or a
// piece work that throws, leaves the buffer empty.
TEST_F(FileUtilsTest, AFileReadInPiecesComesInWholeOnce)
{
    // The odd 12345 bytes make the last piece shorter than the others for any round piece size.
    std::string text(3 * 1024 * 1024 + 12345, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first term alone repeats every 253 bytes. Adding i / 4096 shifts the pattern in each
        // block, so a piece placed at a wrong offset is likely to show.
        text[i] = static_cast<char>((i * 7919 + i / 4096) % 253);
    }
    const std::string path = root.write("big.save", text);
    // Longer than the file and filled with another byte, as a buffer from an earlier read would
    // be. Anything left beyond the file's length would fail the comparison.
    std::vector<char> bytes(5 * 1024 * 1024, 'x');
    // One counter for each byte, atomic because pieces may be counted on several threads at once.
    std::vector<std::atomic<int>> seen(text.size());
    const auto count = [&](char* data, std::size_t offset, std::size_t size) {
        ASSERT_LE(offset + size, text.size());
        // The work gets a pointer into the caller's own buffer, so the buffer must not move while
        // pieces are being handled.
        ASSERT_EQ(data, bytes.data() + offset);
        for (std::size_t i = offset; i < offset + size; ++i) {
            ++seen[i];
        }
    };
    // The limit equals the file's size exactly, which is still allowed. One byte less is refused
    // further down.
    ASSERT_TRUE(FileUtils::readWholeFile(path, bytes, text.size(), count));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), text.begin(), text.end()));
    // A count of 0 would be a gap between pieces, and 2 an overlap.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::atomic<int>& n) { return n == 1; }));

    // The piece work changes the bytes in place, as a save's descrambling does.
    ASSERT_TRUE(FileUtils::readWholeFile(path, bytes, text.size(), [](char* data, std::size_t, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // Applying this twice restores the byte, so one handed out twice would come back
            // unchanged.
            data[i] = static_cast<char>(data[i] ^ 0x55);
        }
    }));
    ASSERT_EQ(bytes.size(), text.size());
    EXPECT_EQ(bytes[0], static_cast<char>(text[0] ^ 0x55));
    EXPECT_EQ(bytes.back(), static_cast<char>(text.back() ^ 0x55));

    // Small and empty files, and refusals.
    ASSERT_TRUE(FileUtils::readWholeFile(root.write("small", "abc"), bytes, 100, nullptr));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    ASSERT_TRUE(FileUtils::readWholeFile(root.write("empty", ""), bytes, 100, nullptr));
    // An empty file is a successful read. The empty buffer alone does not mean failure, so callers
    // must look at the result.
    EXPECT_TRUE(bytes.empty());
    // Filled again before each refusal, so that an empty buffer afterwards is the work of the
    // failed call and not left over from the last one.
    bytes.assign(10, 'x');
    EXPECT_FALSE(FileUtils::readWholeFile(path, bytes, text.size() - 1, nullptr)) << "over the limit";
    EXPECT_TRUE(bytes.empty());
    bytes.assign(10, 'x');
    EXPECT_FALSE(FileUtils::readWholeFile(root.path() + "missing", bytes, 100, nullptr));
    EXPECT_TRUE(bytes.empty());
    bytes.assign(10, 'x');
    EXPECT_FALSE(FileUtils::readWholeFile(root.path(), bytes, 100, nullptr)) << "a folder";
    EXPECT_TRUE(bytes.empty());
    // The first piece succeeds and only later ones throw. The exception has to reach the caller
    // with its type, even when it was thrown on another thread.
    EXPECT_THROW(FileUtils::readWholeFile(path, bytes, text.size(),
                                          [](char*, std::size_t offset, std::size_t) {
                                              if (offset > 0) {
                                                  throw std::runtime_error("bad piece");
                                              }
                                          }),
                 std::runtime_error);
    // Some pieces may already have been read and worked on, so the buffer is emptied to keep a
    // half-finished file from being used.
    EXPECT_TRUE(bytes.empty());
}

} // namespace
