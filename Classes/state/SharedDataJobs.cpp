// Jobs: names and categories, splice-availability counts, gallery page
// counts, clone statistics, colours and first names.

#include "state/SharedData.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "state/JobFound.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <vector>

namespace {

// The position in this list is the category number that ReturnCategoryInt returns and
// ReturnCategory takes. ReturnColorCode2 has its rows in the same order, with "Curious" at 18 and
// "Creative 3" at 22, so an entry moved here has to move there too.
constexpr const char* jobCategories[] = {
    "Academic",    "Administration", "Business",  "Creative 1", "Creative 2", "Explorers", "Hospitality", "Law",
    "Maintenance", "Media",          "Medical",   "Music",      "Performers", "Production", "Research",  "Sports",
    "Technical",   "Transport",      "Curious",   "Special",    "Evil",       "Enchanted", "Creative 3"};
// Must equal the number of names above, since both category lookups use it as their bound.
constexpr int jobCategoryCount = 23;

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal walks b for the length of a. The casts
    // matter as well: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Folds byte by byte just as equalIgnoringCase does, so a map keyed by the result matches the same
// names as a direct comparison.
std::string foldedCase(const std::string& text)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A null array and an entry that is no Integer both read as 0, which a caller cannot tell from a
// stored 0.
int intAt(engine::Array* array, std::size_t index)
{
    auto* value = array ? engine::dynamicCast<engine::Integer>(array->objectAtIndex(index)) : nullptr;
    return value ? value->getValue() : 0;
}

// Adds to a counter in place. An index outside the array is dropped and the array never grows, so
// it must already have its full length.
void addAt(engine::Array* array, int index, int amount)
{
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->count()) {
        return;
    }
    array->replaceObjectAtIndex(index, engine::Integer::create(intAt(array, index) + amount));
}

// Gives an empty string for a null array or an entry that is not text; splitParents then reports
// such a recipe as none.
std::string textAt(engine::Array* array, std::size_t index)
{
    auto* text = array ? engine::dynamicCast<engine::String>(array->objectAtIndex(index)) : nullptr;
    return text ? text->getStdString() : std::string();
}

// Red sits in the lowest byte, then green, then blue: (255, 211, 50) becomes 0x32D3FF. Each part
// is cut to 8 bits, so 256 would turn into 0.
int packColor(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// The parents of a recipe, or false when it has none.
bool splitParents(const std::string& joined, std::string& first, std::string& second)
{
    // Only the first comma splits: "A,B,C" gives "A" and "B,C". Spaces are kept and would take
    // part in the later name match.
    const std::size_t comma = joined.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    first = joined.substr(0, comma);
    second = joined.substr(comma + 1);
    // Both outputs have been written by now even if the answer is false, as for ",B", so callers
    // use them only after true.
    return !first.empty() && !second.empty();
}

} // namespace

// Never returns null: an unknown job or one without a name gives an empty string.
engine::String* SharedData::ReturnJobName(int job) const
{
    auto* name = engine::dynamicCast<engine::String>(jobRecord(job) ? jobRecord(job)->objectForKey("Job Type") : nullptr);
    return name ? name : engine::String::create("");
}

engine::String* SharedData::ReturnJobCategory(int job) const
{
    auto* group = engine::dynamicCast<engine::String>(jobRecord(job) ? jobRecord(job)->objectForKey("Group") : nullptr);
    return group ? group : engine::String::create("");
}

// Job numbers start at 1, one above the array index, which leaves 0 free to mean not found. Case
// is ignored and the first match wins.
int SharedData::ReturnJobTypeNumber(const std::string& name) const
{
    const std::size_t count = jobNameArray ? jobNameArray->count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (equalIgnoringCase(textAt(jobNameArray, i), name)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Finds both numbers in one walk that stops once both are known. They come back as x and y of the
// point, with 0 for a name not found.
engine::Point SharedData::Return2JobTypeNumber(const std::string& first, const std::string& second) const
{
    int a = 0;
    int b = 0;
    const std::size_t count = jobNameArray ? jobNameArray->count() : 0;
    for (std::size_t i = 0; i < count && (a == 0 || b == 0); ++i) {
        const std::string name = textAt(jobNameArray, i);
        if (a == 0 && equalIgnoringCase(name, first)) {
            a = static_cast<int>(i) + 1;
        }
        // A separate test, not an else, so that the same name given twice yields the same number
        // for both.
        if (b == 0 && equalIgnoringCase(name, second)) {
            b = static_cast<int>(i) + 1;
        }
    }
    return engine::Point(static_cast<float>(a), static_cast<float>(b));
}

// Matches the exact spelling, case included. An unknown name gives 0, the same answer as
// "Academic".
int SharedData::ReturnCategoryInt(const std::string& name)
{
    for (int i = 0; i < jobCategoryCount; ++i) {
        if (name == jobCategories[i]) {
            return i;
        }
    }
    return 0;
}

std::string SharedData::ReturnCategory(int index, bool shorten)
{
    if (index < 0 || index >= jobCategoryCount) {
        return {};
    }
    std::string name = jobCategories[index];
    // Names of up to 11 characters stay whole, such as "Hospitality". "Administration" has 14 and
    // becomes "Administra..".
    if (shorten && name.size() > 11) {
        name = name.substr(0, 10) + "..";
    }
    return name;
}

engine::String* SharedData::CheckJobLength(engine::String* name)
{
    if (!name) {
        return engine::String::create("");
    }
    std::istringstream words(name->getStdString());
    std::string first;
    std::string second;
    // A name of fewer than two words is returned as the same object, not a copy.
    if (!(words >> first >> second)) {
        return name;
    }
    // "Fire Chief" becomes "F.Chief". Words after the second are dropped.
    return engine::String::createWithFormat("%c.%s", first[0], second.c_str());
}

// Goes through the recipes and, where both parents are unlocked, raises the counters of the two
// parents and of their categories. It adds to what the arrays hold, so they must start at zero for
// a fresh count.
void SharedData::countStartingSplices()
{
    // Job numbers by name, found once: Return2JobTypeNumber walks every
    // name for every recipe. The first job of a name wins, as it does there.
    std::unordered_map<std::string, int> numberOf;
    const std::size_t names = jobNameArray ? jobNameArray->count() : 0;
    for (std::size_t i = 0; i < names; ++i) {
        // emplace leaves an existing key alone, which is what lets the first job of a name win.
        numberOf.emplace(foldedCase(textAt(jobNameArray, i)), static_cast<int>(i) + 1);
    }
    auto number = [&numberOf](const std::string& name) {
        const auto it = numberOf.find(foldedCase(name));
        return it == numberOf.end() ? 0 : it->second;
    };
    const std::size_t count = parentNameArray ? parentNameArray->count() : 0;
    for (std::size_t j = 0; j < count; ++j) {
        // Special jobs do not count towards the hints of a new game.
        if (j >= 226 && j <= 257) {
            // The index j is one below the job number, so this leaves out jobs 227 to 258.
            continue;
        }
        std::string first;
        std::string second;
        if (!splitParents(textAt(parentNameArray, j), first, second)) {
            continue;
        }
        const int a = number(first);
        const int b = number(second);
        // jobsUnlockDic is keyed by job number minus one. The test for 0 comes first, so an
        // unknown parent never becomes key -1.
        if (a <= 0 || b <= 0 || !jobsUnlockDic || !jobsUnlockDic->objectForKey(a - 1) ||
            !jobsUnlockDic->objectForKey(b - 1)) {
            continue;
        }
        // For parents 3 and 7, entries 2 and 6 go up by one. The second call reads what the first
        // wrote, so a recipe naming one job twice adds 2 to it.
        addAt(allJobsSpliceAvailablity, a - 1, 1);
        addAt(allJobsSpliceAvailablity, b - 1, 1);
        // The categories are counted once per parent, so two parents of one category add 2 to it.
        addAt(jobsCategoryAvailablity, intAt(jobCategoryArray, a - 1), 1);
        addAt(jobsCategoryAvailablity, intAt(jobCategoryArray, b - 1), 1);
    }
}

// Adds the recipes of jobs first to last, both included, to the counters that countStartingSplices
// fills. Special jobs are not left out here, and a range given twice is counted twice.
void SharedData::showGeneSpliceHint(unsigned first, unsigned last)
{
    // Jobs past the table have no recipe: the walk ends with the table.
    const unsigned jobs = parentNameArray ? static_cast<unsigned>(parentNameArray->count()) : 0;
    // Starting at 1 or above matters because job is unsigned: job - 1 would wrap to a huge index
    // for 0.
    for (unsigned job = std::max(first, 1u); job <= std::min(last, jobs); ++job) {
        std::string p1;
        std::string p2;
        if (!splitParents(textAt(parentNameArray, job - 1), p1, p2)) {
            continue;
        }
        const engine::Point parents = Return2JobTypeNumber(p1, p2);
        const int a = static_cast<int>(parents.x);
        const int b = static_cast<int>(parents.y);
        if (a <= 0 || b <= 0 || !jobsUnlockDic || !jobsUnlockDic->objectForKey(a - 1) ||
            !jobsUnlockDic->objectForKey(b - 1)) {
            continue;
        }
        // Both counts are read before either is written, so a recipe naming
        // one job twice adds 1 to it here.
        const int countA = intAt(allJobsSpliceAvailablity, a - 1);
        const int countB = intAt(allJobsSpliceAvailablity, b - 1);
        // The larger number decides, so either both parents are counted or neither is.
        if (allJobsSpliceAvailablity && static_cast<std::size_t>(std::max(a, b)) <= allJobsSpliceAvailablity->count()) {
            allJobsSpliceAvailablity->replaceObjectAtIndex(a - 1, engine::Integer::create(countA + 1));
            allJobsSpliceAvailablity->replaceObjectAtIndex(b - 1, engine::Integer::create(countB + 1));
        }
        addAt(jobsCategoryAvailablity, intAt(jobCategoryArray, a - 1), 1);
        addAt(jobsCategoryAvailablity, intAt(jobCategoryArray, b - 1), 1);
    }
}

// Counts the unlocked jobs among keys 226 to 239 and 255 to 262, which is 14 + 8, so at most 22.
int SharedData::amountSecretJobUnlock() const
{
    if (!jobsUnlockDic) {
        return 0;
    }
    int found = 0;
    for (int k = 226; k <= 239; ++k) {
        found += jobsUnlockDic->objectForKey(k) ? 1 : 0;
    }
    for (int k = 255; k <= 262; ++k) {
        found += jobsUnlockDic->objectForKey(k) ? 1 : 0;
    }
    return found;
}

// Mends main-clone indexes that point past the end of allHuman, by searching for a clone with the
// job's profession. An index within range is kept without comparing professions.
void SharedData::validateJobFound()
{
    if (!jobsUnlockDic) {
        return;
    }
    const int clones = allHuman ? static_cast<int>(allHuman->count()) : 0;
    for (const auto& entry : *jobsUnlockDic) {
        auto* job = engine::dynamicCast<JobFound>(entry.object);
        if (!job || job->getHumanIndex() < clones) {
            // Indexes below 0 mean no main clone and stay.
            continue;
        }
        for (int i = 0; i < clones; ++i) {
            auto* clone = engine::dynamicCast<Human>(allHuman->objectAtIndex(i));
            // The key is the job number minus one, while a profession is the job number itself.
            // The first clone found wins; with none, the old index stays.
            if (clone && clone->getProfession() == entry.intKey + 1) {
                job->setHumanIndex(i);
                break;
            }
        }
    }
}

namespace {

// The page of a gallery position among the first `pages`, or 0.
int pageOf(int position, int pages)
{
    // Pages hold 20 positions: 20 is on page 1 and 21 on page 2. A position of 0 or less also
    // lands on page 1, so callers that don't want that must filter first.
    for (int p = 1; p <= pages; ++p) {
        if (20 * p >= position) {
            return p;
        }
    }
    return 0;
}

// A page without a count starts from 0. The new count is returned so that the caller need not look
// it up again.
int addToPage(engine::Dictionary* counts, int page)
{
    auto* current = engine::dynamicCast<engine::Integer>(counts->objectForKey(page));
    const int next = (current ? current->getValue() : 0) + 1;
    counts->setObject(engine::Integer::create(next), page);
    return next;
}

} // namespace

// Counts every unlocked job with a usable gallery position into its page. Counts already in
// jobPageUnlockAmount are added to, so a full recount needs an empty dictionary.
void SharedData::updateJobPageAmount()
{
    if (!jobPageUnlockAmount) {
        setJobPageUnlockAmount(engine::Dictionary::create());
    }
    if (!jobsUnlockDic || !jobsDictionary) {
        return;
    }
    const int pages = (static_cast<int>(jobsDictionary->count()) - 37) / 20 + 1;
    for (const auto& entry : *jobsUnlockDic) {
        const int k = entry.intKey;
        if ((k >= 227 && k <= 240) || (k >= 257 && k <= 265)) {
            continue;
        }
        auto* text = engine::dynamicCast<engine::String>(jobRecord(k + 1) ? jobRecord(k + 1)->objectForKey("0") : nullptr);
        // A job without the text gets 0 and is skipped by the range check below, before pageOf
        // could put it on page 1.
        const int w = text ? text->intValue() : 0;
        if (w < 1 || w > 1000) {
            continue;
        }
        int v = w;
        // Positions close up over the jobs skipped above: 14 in the first range and 9 more in the
        // second, hence 23 further down. Position 250 with key 245 becomes 236, on page 12.
        if (k >= 241 && k <= 256) {
            v = w - 14;
        } else if (k > 265) {
            v = w - 23;
        }
        if (const int page = pageOf(v, pages)) {
            addToPage(jobPageUnlockAmount, page);
        }
    }
}

// Counts a single job instead of walking them all. Returns the achievement number followed by the
// page's new count, or null if there is no achievement to report.
engine::Array* SharedData::updateJobPageAmount(int position, int job)
{
    if ((job >= 227 && job <= 240) || (job >= 257 && job <= 265)) {
        return nullptr;
    }
    if (!jobPageUnlockAmount) {
        setJobPageUnlockAmount(engine::Dictionary::create());
    }
    const int jobs = jobsDictionary ? static_cast<int>(jobsDictionary->count()) : 0;
    const int pages = (jobs - 15) / 20 + 1;
    int v = position;
    if (job >= 241 && job <= 256) {
        v = position - 14;
    } else if (job >= 266) {
        v = position - 23;
    }
    const int page = pageOf(v, pages);
    if (page == 0) {
        return nullptr;
    }
    const int count = addToPage(jobPageUnlockAmount, page);
    // The count has already been raised here; pages after 10 merely have no achievement number.
    if (page > 10) {
        return nullptr;
    }
    // Pages 1 to 7 use their own number, and pages 8, 9 and 10 give 41, 42 and 43.
    const int achievement = page <= 7 ? page : 41 + (page - 8);
    engine::Array* result = engine::Array::create();
    result->addObject(engine::Integer::create(achievement));
    result->addObject(engine::Integer::create(count));
    return result;
}

// Returns three counts in a fixed order: level 1, level 2 and all other levels together. Clones
// with profession 0 are left out.
engine::Array* SharedData::returnCloneLevelInfo() const
{
    int levels[3] = {0, 0, 0};
    if (allHuman) {
        for (engine::Ref* object : *allHuman) {
            auto* clone = engine::dynamicCast<Human>(object);
            if (!clone || clone->getProfession() == 0) {
                continue;
            }
            const int level = clone->getLevel();
            ++levels[level == 1 ? 0 : level == 2 ? 1 : 2];
        }
    }
    engine::Array* info = engine::Array::create();
    for (int count : levels) {
        info->addObject(engine::Integer::create(count));
    }
    return info;
}

void SharedData::update152Compensation()
{
    // Only records the flag; nothing is granted here. The flush follows at once so the flag does
    // not wait for a later save.
    engine::UserDefault::getInstance().setBoolForKey("hasCompensation", true);
    engine::UserDefault::getInstance().flush();
}

// The second argument is ignored. Any level other than 2 or 3 gets the colour of level 1, just as
// returnCloneLevelSpritePrefix gives it no prefix.
int SharedData::returnCloneLevelColor(int level, int)
{
    if (level == 2) {
        return packColor(110, 110, 110);
    }
    if (level == 3) {
        return packColor(255, 211, 50);
    }
    return packColor(50, 211, 235);
}

std::string SharedData::returnCloneLevelSpritePrefix(int level)
{
    if (level == 2) {
        return "lvl2_";
    }
    if (level == 3) {
        return "lvl3_";
    }
    return "";
}

namespace {

constexpr long FIRST_NAME_PICKS = 75;

// The first-name table's male and female names by pick (empty where it has
// none), read once for each place it is found: every splice that finishes
// names its clone from it, several a second in a large city.
const std::vector<std::array<std::string, 2>>* firstNameTable()
{
    // The path serves as the cache key: if the file is later found elsewhere, the table is read
    // again and the contents behind earlier returned pointers change.
    static std::string readFrom;
    static std::vector<std::array<std::string, 2>> table;
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename("FirstName.plist");
    if (path.empty()) {
        return nullptr;
    }
    if (path != readFrom) {
        engine::Dictionary* names = engine::FileUtils::getInstance().dictionaryWithContentsOfFile("FirstName.plist");
        if (!names) {
            return nullptr;
        }
        // One slot more than there are picks, so that a pick from 1 to 75 indexes directly; slot 0
        // stays empty.
        table.assign(FIRST_NAME_PICKS + 1, {});
        for (long pick = 1; pick <= FIRST_NAME_PICKS; ++pick) {
            auto* record = engine::dynamicCast<engine::Dictionary>(names->objectForKey(std::to_string(pick)));
            for (std::size_t sex = 0; sex < 2 && record; ++sex) {
                if (auto* name = engine::dynamicCast<engine::String>(record->objectForKey(sex == 0 ? "MALE" : "FEMALE"))) {
                    table[static_cast<std::size_t>(pick)][sex] = name->getStdString();
                }
            }
        }
        // Set only once the table is filled. A failed read returns earlier and leaves the old
        // path, so the next call tries again.
        readFrom = path;
    }
    return &table;
}

} // namespace

std::string SharedData::ReturnRandomFirstName(bool male)
{
    const std::vector<std::array<std::string, 2>>* names = firstNameTable();
    // The remainder is 0 to 74, so a draw of 149 gives 74 + 1 = 75. The draw happens before the
    // table is checked and so moves the random sequence on even when no name comes back.
    const long pick = engine::Random::instance().lrand48() % FIRST_NAME_PICKS + 1;
    if (!names || pick < 1 || pick > FIRST_NAME_PICKS) {
        return std::string();
    }
    return (*names)[static_cast<std::size_t>(pick)][male ? 0 : 1];
}

// Takes a category as numbered in jobCategories. ReturnColorCode numbers its rows differently, so
// a category from jobCategoryArray does not fit here.
int SharedData::ReturnColorCode2(int category)
{
    static constexpr int table[23][3] = {
        {246, 58, 246}, {187, 228, 30}, {165, 165, 31}, {253, 189, 13}, {243, 33, 128}, {217, 235, 12},
        {9, 223, 165},  {85, 85, 236},  {70, 178, 65},  {226, 76, 80},  {154, 103, 232}, {223, 113, 70},
        {55, 244, 179}, {179, 163, 30}, {243, 178, 155}, {116, 56, 150}, {130, 32, 64},  {57, 115, 42},
        {0, 0, 0},      {232, 26, 32},  {61, 14, 179},  {179, 14, 61},  {61, 179, 14}};
    if (category < 0 || category > 22) {
        return 0;
    }
    // Category 18 gets a new random colour on each call, so its table row is never used; a caller
    // that needs a steady colour has to keep the result.
    if (category == 18) {
        engine::Random& random = engine::Random::instance();
        // Drawn in separate statements because the order in which function arguments are evaluated
        // is not fixed.
        const int r = static_cast<int>(random.arc4random() & 0xFF);
        const int g = static_cast<int>(random.arc4random() & 0xFF);
        const int b = static_cast<int>(random.arc4random() & 0xFF);
        return packColor(r, g, b);
    }
    return packColor(table[category][0], table[category][1], table[category][2]);
}

int SharedData::ReturnColorCode(int job) const
{
    // The same colours as in ReturnColorCode2, but its row 22 stands at 5 here and its rows 5 to
    // 21 follow one place later. That is why the random category is 19 here and 18 there.
    static constexpr int table[23][3] = {
        {246, 58, 246}, {187, 228, 30}, {165, 165, 31}, {253, 189, 13}, {243, 33, 128}, {61, 179, 14},
        {217, 235, 12}, {9, 223, 165},  {85, 85, 236},  {70, 178, 65},  {226, 76, 80},  {154, 103, 232},
        {223, 113, 70}, {55, 244, 179}, {179, 163, 30}, {243, 178, 155}, {116, 56, 150}, {130, 32, 64},
        {57, 115, 42},  {0, 0, 0},      {232, 26, 32},  {61, 14, 179},  {179, 14, 61}};
    if (job == 0) {
        return packColor(255, 255, 255);
    }
    // These jobs are grey whatever their category, so the test has to come before the lookup.
    if ((job >= 151 && job <= 155) || (job >= 161 && job <= 170)) {
        return packColor(124, 124, 124);
    }
    // A job outside the table has no category: black.
    if (job < 1 || !jobCategoryArray || static_cast<std::size_t>(job) > jobCategoryArray->count()) {
        return 0;
    }
    const int category = intAt(jobCategoryArray, job - 1);
    // Guards the table against a stored category outside its 23 rows; the result is black, as for
    // an unknown job.
    if (category < 0 || category > 22) {
        return 0;
    }
    if (category == 19) {
        engine::Random& random = engine::Random::instance();
        // Uses lrand48, as ReturnRandomFirstName does, where ReturnColorCode2 uses arc4random.
        // Each call takes three draws from it.
        const int r = static_cast<int>(random.lrand48() & 0xFF);
        const int g = static_cast<int>(random.lrand48() & 0xFF);
        const int b = static_cast<int>(random.lrand48() & 0xFF);
        return packColor(r, g, b);
    }
    return packColor(table[category][0], table[category][1], table[category][2]);
}
