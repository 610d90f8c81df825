// A binary property list may share objects, so a small file can describe an
// enormous tree. Whatever the file, reading it must stay within ten times
// its size plus 50 MB: measured here by counting every byte allocated and
// freed while it is read, on every thread.

#include "PlistTestSupport.h"

#include "engine/base/Parallel.h"

#include <atomic>
#include <cstdint>
#include <functional>

// The sanitizer runtimes' allocation hooks; absent without a sanitizer.
extern "C" {
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                                    void (*)(const volatile void*));
__attribute__((weak)) std::size_t __sanitizer_get_allocated_size(const volatile void*);
}

using namespace plisttest;

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void onMalloc(const volatile void*, std::size_t size)
{
    if (!counting.load(std::memory_order_relaxed)) {
        return;
    }
    const long long now = live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long high = peak.load();
    while (now > high && !peak.compare_exchange_weak(high, now)) {
    }
}

void onFree(const volatile void* pointer)
{
    if (counting.load(std::memory_order_relaxed) && pointer) {
        live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
    }
}

// The most memory held at once while `work` ran, beyond what was held before.
long long peakWhile(const std::function<void()>& work)
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    EXPECT_TRUE(hooked);
    live = 0;
    peak = 0;
    counting = true;
    work();
    counting = false;
    return peak.load();
}

long long tenTimesPlus50MB(std::size_t size)
{
    return static_cast<long long>(size) * 10 + (50LL << 20);
}

using Bytes = std::vector<unsigned char>;

void putBigEndian(Bytes& out, std::uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// A binary plist of `objects`, four-byte offsets and `refSize`-byte
// references; object 0 is the root.
Bytes bplist(const std::vector<Bytes>& objects, int refSize)
{
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::size_t table = out.size();
    for (std::size_t offset : offsets) {
        putBigEndian(out, offset, 4);
    }
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(static_cast<unsigned char>(refSize));
    putBigEndian(out, objects.size(), 8);
    putBigEndian(out, 0, 8);
    putBigEndian(out, table, 8);
    return out;
}

// A marker with a length that may need an integer object after it.
Bytes marked(unsigned char kind, std::size_t length)
{
    Bytes out;
    if (length < 15) {
        out.push_back(static_cast<unsigned char>(kind << 4 | length));
        return out;
    }
    out.push_back(static_cast<unsigned char>(kind << 4 | 0x0F));
    out.push_back(0x13);
    putBigEndian(out, length, 8);
    return out;
}

Bytes withReferences(Bytes object, std::size_t count, std::uint64_t target, int refSize)
{
    for (std::size_t i = 0; i < count; ++i) {
        putBigEndian(object, target, refSize);
    }
    return object;
}

// {"v": [shared x count]}: the root, its key, the array, then `shared`.
Bytes sharedMany(const Bytes& shared, std::size_t bytes)
{
    const std::size_t count = bytes;
    return bplist({{0xD1, 1, 2}, {0x51, 'v'}, withReferences(marked(0xA, count), count, 3, 1), shared}, 1);
}

Bytes longString(unsigned char kind, std::size_t units)
{
    Bytes out = marked(kind, units);
    for (std::size_t i = 0; i < units; ++i) {
        if (kind == 0x6) {
            out.push_back(0x65); // a CJK character, three bytes of UTF-8
        }
        out.push_back(0xE5);
    }
    return out;
}

Bytes manyEntries(std::size_t entries)
{
    // A dictionary of `entries` distinct 20-character keys, each to true;
    // two-byte references.
    std::vector<Bytes> objects{{0xD1, 0, 1, 0, 2}, {0x51, 'v'}, {}, {0x09}};
    Bytes dict = marked(0xD, entries);
    for (std::size_t i = 0; i < entries; ++i) {
        putBigEndian(dict, 4 + i, 2);
    }
    for (std::size_t i = 0; i < entries; ++i) {
        putBigEndian(dict, 3, 2);
    }
    for (std::size_t i = 0; i < entries; ++i) {
        Bytes key = marked(0x5, 20);
        for (int c = 0; c < 20; ++c) {
            key.push_back(static_cast<unsigned char>('a' + (i >> (c % 8)) % 26));
        }
        objects.push_back(key);
    }
    // The root's array: as many references to the dictionary as fit.
    const std::size_t copies = 400000;
    objects[2] = withReferences(marked(0xA, copies), copies, static_cast<std::uint64_t>(objects.size()), 2);
    objects.push_back(dict);
    return bplist(objects, 2);
}

// Arrays that each hold the next 255 times: 255^4 values in a few bytes.
Bytes fanOut()
{
    std::vector<Bytes> objects{{0xD1, 1, 2}, {0x51, 'v'}};
    for (int level = 0; level < 4; ++level) {
        objects.push_back(withReferences(marked(0xA, 255), 255, 3 + level, 1));
    }
    objects.push_back({0x10, 1});
    return bplist(objects, 1);
}

struct HostileCase {
    const char* name;
    std::function<Bytes()> make;
};

class PlistMemoryBoundTest : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override
    {
        if (!__sanitizer_install_malloc_and_free_hooks || !__sanitizer_get_allocated_size) {
            GTEST_SKIP() << "allocations can only be counted under a sanitizer";
        }
    }
};

TEST_P(PlistMemoryBoundTest, RefusedWithinTenTimesItsSizePlus50MB)
{
    const Bytes bytes = GetParam().make();
    const long long bound = tenTimesPlus50MB(bytes.size());
    for (std::size_t threads : {1u, 8u}) {
        engine::parallel::setMaxParts(threads);
        std::string error;
        const long long used = peakWhile([&] {
            boost::any root;
            try {
                Plist::readPlistValue(reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<long long>(bytes.size()), root);
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
        });
        EXPECT_EQ(error, "Plist: binary plist unfolds into too many values") << threads << " threads";
        EXPECT_LE(used, bound) << threads << " threads, " << bytes.size() << " bytes read";
    }
    engine::parallel::setMaxParts(8);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlistMemoryBoundTest,
    ::testing::Values(HostileCase{"OneLongStringAMillionTimes", [] { return sharedMany(longString(0x5, 1000), 1 << 20); }},
                      HostileCase{"AUTF16StringAMillionTimes", [] { return sharedMany(longString(0x6, 500), 1 << 20); }},
                      HostileCase{"DataFourMillionTimes", [] { return sharedMany(longString(0x4, 1000), 4 << 20); }},
                      HostileCase{"SmallNumbersFourMillionTimes", [] { return sharedMany({0x10, 7}, 4 << 20); }},
                      HostileCase{"ADictionaryOfManyKeysManyTimes", [] { return manyEntries(3000); }},
                      HostileCase{"ArraysOfArrays", fanOut}),
    [](const auto& info) { return std::string(info.param.name); });

// A tree as large as the bound allows still reads, and within it: the guard
// counts what the tree takes, not more.
TEST(PlistMemoryBoundTest, AMillionSharedNumbersRead)
{
    if (!__sanitizer_install_malloc_and_free_hooks || !__sanitizer_get_allocated_size) {
        GTEST_SKIP() << "allocations can only be counted under a sanitizer";
    }
    // How another tool writes [7] * 1000000: one number, a million references.
    const Bytes bytes = sharedMany({0x10, 7}, 1000000);
    boost::any root;
    const long long used = peakWhile([&] {
        Plist::readPlistValue(reinterpret_cast<const char*>(bytes.data()), static_cast<long long>(bytes.size()),
                              root);
    });
    const auto& dict = boost::any_cast<const PlistDictionary&>(root);
    EXPECT_EQ(boost::any_cast<const PlistArray&>(dict.at("v")).size(), 1000000u);
    EXPECT_LE(used, tenTimesPlus50MB(bytes.size()));
}

} // namespace
