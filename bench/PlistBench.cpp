// The property-list codec and the save scrambler, with libplist on the same
// trees and bytes for comparison. Prints each of our figures as a multiple of
// libplist's speed at the end.

#include "engine/base/Parallel.h"
#include "state/EncryptXOR.h"
#include "state/Plist.h"

#include <benchmark/benchmark.h>

#ifdef GF_HAVE_LIBPLIST
#include <plist/plist.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::string label(const char* prefix, int n)
{
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

// Both object kinds carry these two keys, so cells and clones alike hold a class name and a number
// that identifies them within the tree.
const char* kClassKey = "com.quillmarsh.glimmerfolk.classname";
const char* kIdKey = "com.quillmarsh.glimmerfolk.objectid";

// Every field follows from the seed, so each run of the program measures the same data. Seed 100
// gives "Name25", "Family20", gender 0, happiness 0.25, working and asleep. The casts to long long
// matter: the values are held as boost::any, and toLibplist looks for exact types, so a plain int
// would end in its abort.
PlistDictionary clone(long long id, int seed)
{
    PlistDictionary h;
    // Wrapped in std::string because a bare literal would not be stored as one, and toLibplist has
    // no case for character pointers.
    h[kClassKey] = std::string("com.quillmarsh.glimmerfolk.Human");
    h[kIdKey] = id;
    h["firstName"] = label("Name", seed % 75);
    h["lastName"] = label("Family", seed % 40);
    h["gender"] = static_cast<long long>(seed % 2);
    h["jobIndex"] = static_cast<long long>(seed % 180);
    h["happiness"] = 0.25 + (seed % 50) / 100.0;
    h["ageInDays"] = static_cast<long long>(seed % 900);
    h["isWorking"] = (seed % 3) != 0;
    h["isSleeping"] = (seed % 5) == 0;
    h["vacationTimer"] = static_cast<double>(seed % 3600);
    h["skin"] = PlistDictionary{{"r", static_cast<long long>(seed % 256)}, {"g", 200LL}, {"b", 180LL}};
    h["residence"] = static_cast<long long>(seed % 5000);
    h["workplace"] = static_cast<long long>((seed * 7) % 5000);
    h["parentsJobs"] = PlistArray{static_cast<long long>(seed % 23), static_cast<long long>((seed + 5) % 23)};
    return h;
}

// The cell takes its own number first and its clones take the next ones, all from the caller's
// counter, so no number occurs twice in a tree. Cell 0 gets 1 and its two clones 2 and 3; cell 1
// then gets 4.
PlistDictionary mapCell(int i, long long& nextId)
{
    PlistDictionary t;
    t[kClassKey] = std::string("com.quillmarsh.glimmerfolk.Terrain");
    t[kIdKey] = nextId++;
    // Cells fill rows of 71, so cell 100 lies at x 29, y 1. The coordinates are stored as reals,
    // not integers.
    t["location"] = PlistDictionary{{"x", static_cast<double>(i % 71)}, {"y", static_cast<double>(i / 71)}};
    // Every seventh cell takes a type from 1000 to 1039, the others one below 120: cell 7 gets
    // 1007, cell 8 gets 8.
    t["buildingType"] = static_cast<long long>(i % 7 == 0 ? 1000 + i % 40 : i % 120);
    t["footprint"] = std::string(i % 3 == 0 ? "2a" : "1");
    t["isFlipped"] = (i % 2) == 0;
    t["paintColor"] = static_cast<long long>(0x00FFEEDD - i);
    // Multiples of 60.5, like those of 1.125 below, are exact in binary, whereas most of the
    // clones' happiness values are not, so the codec meets both kinds of real.
    t["buildTimer"] = (i % 13) * 60.5;
    t["productionTimer"] = (i % 17) * 1.125;
    t["incomePerCycle"] = static_cast<long long>(10 + i % 90);
    t["coinsStored"] = static_cast<long long>(i * 3 % 1000);
    t["zeniumStored"] = static_cast<long long>(i % 11);
    t["stimulateTimer"] = 0.0;
    t["workaholicEffect"] = (i % 19) == 0;
    t["isUnderConstruction"] = (i % 23) == 0;
    t["level"] = static_cast<long long>(1 + i % 5);
    t["pairedTerrain"] = static_cast<long long>(-1);
    t["heartStock"] = static_cast<long long>(i % 4);
    t["lastCollected"] = PlistDate(1700000000 + i);
    t["eventName"] = std::string("none");
    t["boostEndTime"] = 0.0;
    t["maxOccupancy"] = static_cast<long long>(i % 7 == 0 ? 4 : 2);
    t["hintUnlockStatus"] = PlistArray{1LL, 0LL, static_cast<long long>(i % 2), 0LL};
    t["decorScore"] = static_cast<long long>(i % 9);
    t["treeBonus"] = (i % 29) == 0;
    t["groundType"] = static_cast<long long>(i % 4);
    t["roadMask"] = static_cast<long long>(i % 16);
    t["visitCount"] = static_cast<long long>(i % 50);
    t["spriteName"] = label("building_", i % 120) + ".png";
    PlistDictionary slots;
    // One cell in four holds two clones: 2500 in a city of 5000 cells, 10 in a tree of 20.
    const int clones = (i % 4 == 0) ? 2 : 0;
    for (int c = 0; c < clones; ++c) {
        // Seeds step by 12 from one occupied cell to the next (cell 4 uses 12 and 13), so no two
        // clones of a tree share a seed.
        slots[std::to_string(c)] = clone(nextId++, i * 3 + c);
    }
    // Stored even when no clone was made, so three cells in four put an empty dictionary into the
    // tree.
    t["humanSlot"] = slots;
    return t;
}

// Builds the root dictionary around one large array of cells. The result depends on the cell count
// alone.
PlistDictionary cityTree(int cells)
{
    long long nextId = 1;
    PlistArray all;
    all.reserve(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        all.push_back(mapCell(i, nextId));
    }
    PlistDictionary root;
    root["allTerrain"] = all;
    // Read after the loop, so it is one past the last number handed out: 7501 for 5000 cells, with
    // their 2500 clones.
    root["objectIdCounter"] = nextId;
    root["coins"] = 123456LL;
    root["owner"] = std::string("mayor");
    return root;
}

// One tree in each form the benchmarks need. The binary form is made by libplist and stays empty
// without it. The libplist tree is kept for the life of the process, because the write benchmarks
// and printRatios use it again.
struct Corpus {
    PlistDictionary tree;
    std::string xml;
    std::string binary;
#ifdef GF_HAVE_LIBPLIST
    plist_t libTree = nullptr;
#endif
};

#ifdef GF_HAVE_LIBPLIST
// Copies a tree into libplist nodes by recursion. The pointer form of any_cast yields null on a
// type mismatch, so the chain of tests picks the one type actually stored.
plist_t toLibplist(const boost::any& value)
{
    if (const auto* d = boost::any_cast<PlistDictionary>(&value)) {
        plist_t node = plist_new_dict();
        for (const auto& [k, v] : *d) {
            // The dictionary takes ownership of the child node, as the array does below, so
            // freeing the root later frees the whole tree.
            plist_dict_set_item(node, k.c_str(), toLibplist(v));
        }
        return node;
    }
    if (const auto* a = boost::any_cast<PlistArray>(&value)) {
        plist_t node = plist_new_array();
        for (const auto& v : *a) {
            plist_array_append_item(node, toLibplist(v));
        }
        return node;
    }
    if (const auto* s = boost::any_cast<std::string>(&value)) {
        return plist_new_string(s->c_str());
    }
    if (const auto* i = boost::any_cast<long long>(&value)) {
        return plist_new_uint(static_cast<uint64_t>(*i));
    }
    if (const auto* r = boost::any_cast<double>(&value)) {
        return plist_new_real(*r);
    }
    if (const auto* b = boost::any_cast<bool>(&value)) {
        return plist_new_bool(*b);
    }
    if (const auto* date = boost::any_cast<PlistDate>(&value)) {
        // libplist counts dates from the start of 2001 and the tree from 1970; the constant is the
        // seconds between them. Cell 0's 1700000000 becomes 721692800.
        return plist_new_date(date->timeAsEpoch() - 978307200, 0);
    }
    if (const auto* data = boost::any_cast<std::vector<char>>(&value)) {
        return plist_new_data(data->data(), data->size());
    }
    // A type without a case stops the program, since leaving the value out would have the two
    // libraries timed on different trees.
    std::abort();
}
#endif

// Builds the data for a size on the first request and returns the same object afterwards. The
// benchmarks call it before their timed loop, so the building is not measured. References stay
// valid when another size is added, because std::map does not move its elements.
Corpus& corpus(int cells)
{
    static std::map<int, Corpus> corpora;
    auto it = corpora.find(cells);
    if (it != corpora.end()) {
        return it->second;
    }
    // The entry is created first and filled in place, which saves copying the finished tree and
    // texts into the map.
    Corpus& c = corpora[cells];
    c.tree = cityTree(cells);
    // Our writer makes the XML that both readers are then timed on, so they parse identical bytes.
    Plist::writePlistXML(c.xml, c.tree, Plist::kSavePrecision);
#ifdef GF_HAVE_LIBPLIST
    c.libTree = toLibplist(c.tree);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(c.libTree, &bin, &length);
    // The bytes are copied because libplist owns its buffer, which is released on the next line.
    c.binary.assign(bin, length);
    plist_to_bin_free(bin);
#endif
    return c;
}

constexpr int kCity = 5000;
constexpr int kSmall = 20;
constexpr int kRepetitions = 5;

// Best of the repetitions: the run least disturbed by other work on the machine.
double minimum(const std::vector<double>& values)
{
    // An empty list has no smallest element to dereference, so it yields 0.
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Takes the size of one pass and multiplies it by the iterations, since the library expects the
// total for the run and divides by time itself.
void setBytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_XmlRead_Ours(benchmark::State& state)
{
    const Corpus& c = corpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Declared inside the loop, so destroying the tree counts towards the time, just as
        // plist_free does in the libplist version.
        PlistDictionary out;
        Plist::readPlist(c.xml.data(), static_cast<long long>(c.xml.size()), out);
        benchmark::DoNotOptimize(out);
    }
    setBytes(state, c.xml.size());
}

void BM_XmlWrite_Ours(benchmark::State& state)
{
    const Corpus& c = corpus(static_cast<int>(state.range(0)));
    // One buffer serves all iterations, so its release is not part of the timing. The libplist
    // version gets a new text each time and frees it.
    std::vector<char> out;
    for (auto _ : state) {
        Plist::writePlistXML(out, c.tree, Plist::kSavePrecision);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, c.xml.size());
}

void BM_BinaryRead_Ours(benchmark::State& state)
{
    const Corpus& c = corpus(static_cast<int>(state.range(0)));
    // Returning here also skips setBytes. The run is marked as failed, and RatioReporter passes
    // over such runs.
    if (c.binary.empty()) {
        state.SkipWithError("no binary form without libplist");
        return;
    }
    for (auto _ : state) {
        PlistDictionary out;
        Plist::readPlist(c.binary.data(), static_cast<long long>(c.binary.size()), out);
        benchmark::DoNotOptimize(out);
    }
    setBytes(state, c.binary.size());
}

#ifdef GF_HAVE_LIBPLIST
void BM_XmlRead_Libplist(benchmark::State& state)
{
    const Corpus& c = corpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plist_t out = nullptr;
        plist_from_xml(c.xml.data(), static_cast<uint32_t>(c.xml.size()), &out);
        // A failed parse leaves the pointer null. Stopping here keeps the quick failure from being
        // reported as a fast read.
        if (!out) {
            state.SkipWithError("libplist could not read the XML");
            return;
        }
        plist_free(out);
    }
    setBytes(state, c.xml.size());
}

void BM_XmlWrite_Libplist(benchmark::State& state)
{
    const Corpus& c = corpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(c.libTree, &xml, &length);
        benchmark::DoNotOptimize(xml);
        plist_to_xml_free(xml);
    }
    // Uses the size of our XML rather than of the text libplist wrote, so the throughput of both
    // writers is measured against the same byte count.
    setBytes(state, c.xml.size());
}

void BM_BinaryRead_Libplist(benchmark::State& state)
{
    const Corpus& c = corpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plist_t out = nullptr;
        plist_from_bin(c.binary.data(), static_cast<uint32_t>(c.binary.size()), &out);
        plist_free(out);
    }
    setBytes(state, c.binary.size());
}

// Each size runs five times and only the aggregates are shown. The statistic must keep the name
// "min", because RatioReporter selects by it.
BENCHMARK(BM_XmlRead_Libplist)->Arg(kCity)->Arg(kSmall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);
BENCHMARK(BM_XmlWrite_Libplist)->Arg(kCity)->Arg(kSmall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);
BENCHMARK(BM_BinaryRead_Libplist)->Arg(kCity)->Arg(kSmall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);
#endif

BENCHMARK(BM_XmlRead_Ours)->Arg(kCity)->Arg(kSmall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);
BENCHMARK(BM_XmlWrite_Ours)->Arg(kCity)->Arg(kSmall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);
BENCHMARK(BM_BinaryRead_Ours)->Arg(kCity)->Arg(kSmall)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);

void BM_Scrambler(benchmark::State& state)
{
    const Corpus& c = corpus(kCity);
    for (auto _ : state) {
        // The result is a new buffer in each pass, so its allocation and release are timed along
        // with the scrambling.
        auto out = EncryptXOR::encryptXOR(c.xml.data(), 0x5A17C3, static_cast<unsigned>(c.xml.size()));
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, c.xml.size());
}
// Registered without an argument, so its name carries no "/size" suffix and main can find it as
// plain "BM_Scrambler".
BENCHMARK(BM_Scrambler)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);

// Keeps the best time of every benchmark, to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints through the base class first, then notes the minimum from each batch; main reads the
    // map once all benchmarks have run.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || run.aggregate_name != "min") {
                continue;
            }
            // The key is the function name plus its argument, such as "BM_XmlRead_Ours/5000",
            // which keeps the two sizes apart.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            // The figure comes in the unit the benchmark was registered with. All of them here use
            // microseconds, and main's conversion relies on that.
            times[name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times; // microseconds
};

#ifdef GF_HAVE_LIBPLIST
// Best time of each of two operations run in turn, so both meet the same
// load on a shared machine; the ratio of the two is what is printed. The
// allocator is settled before each timed run, so that neither side pays for
// coalescing the many small blocks the other side freed.
void settleAllocator()
{
    // Under glibc, a request of this size coalesces the freed small blocks
    // now, keeping the memory (malloc_trim would hand it back to the system
    // and charge the next run with page faults). The game's own allocator
    // has nothing to settle; the call costs it nothing.
    void* block = std::malloc(4096);
    // Keeps the compiler from dropping the malloc and free as a pair without effect.
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Times of one side: the operation alone, and with freeing what it made.
struct Best {
    // Larger than any real time, so the first round always replaces it.
    double alone = 1e300;
    double withFree = 1e300;
};

// `run` does the operation and returns what it made; `release` frees it.
template <typename Run, typename Release>
void timeOnce(Run run, Release release, Best& best)
{
    using Clock = std::chrono::steady_clock;
    settleAllocator();
    const auto t0 = Clock::now();
    auto made = run();
    const auto t1 = Clock::now();
    release(made);
    const auto t2 = Clock::now();
    // The two minima are kept separately and may come from different rounds.
    best.alone = std::min(best.alone, std::chrono::duration<double>(t1 - t0).count());
    best.withFree = std::min(best.withFree, std::chrono::duration<double>(t2 - t0).count());
}

// libplist's time divided by ours, so a value above 1 means ours is faster.
struct Ratio {
    double alone;
    double withFree;
};

// Each round times ours and then theirs, keeping the best of each side. With best times of 5 ms
// for ours and 30 ms for theirs, the ratio is 6.
template <typename OursRun, typename OursRelease, typename TheirsRun, typename TheirsRelease>
Ratio interleavedRatio(OursRun oursRun, OursRelease oursRelease, TheirsRun theirsRun, TheirsRelease theirsRelease,
                       int rounds)
{
    Best ours;
    Best theirs;
    for (int i = 0; i < rounds; ++i) {
        timeOnce(oursRun, oursRelease, ours);
        timeOnce(theirsRun, theirsRelease, theirs);
    }
    return {theirs.alone / ours.alone, theirs.withFree / ours.withFree};
}

// Measures afresh with its own loops and does not use the benchmark results, so it prints the same
// table whichever benchmarks were selected. The text passed in only labels the heading; the caller
// sets the number of parts beforehand.
void printRatios(const char* threads)
{
    std::printf("Ours (%s) as a multiple of libplist's speed, best of interleaved runs\n"
                "(goals: XML read >= 5, XML write >= 2, binary read >= 2); reads without / with freeing the tree:\n",
                threads);
    for (int size : {kCity, kSmall}) {
        const Corpus& c = corpus(size);
        // The small tree has 250 times fewer cells, so many more rounds are affordable, and such
        // short runs need them to find an undisturbed one.
        const int rounds = size == kCity ? 15 : 400;
        auto freeOurs = [](PlistDictionary* tree) { delete tree; };
        auto freeTheirs = [](plist_t tree) { plist_free(tree); };
        const Ratio xmlRead = interleavedRatio(
            [&] {
                // Made on the heap so that only a pointer is returned and the tree's destruction
                // falls to freeOurs, outside the time taken for reading alone.
                auto* out = new PlistDictionary();
                Plist::readPlist(c.xml.data(), static_cast<long long>(c.xml.size()), *out);
                return out;
            },
            freeOurs,
            [&] {
                plist_t out = nullptr;
                plist_from_xml(c.xml.data(), static_cast<uint32_t>(c.xml.size()), &out);
                return out;
            },
            freeTheirs, rounds);
        // Lives outside the lambda so the buffer carries over from round to round, which is why
        // our release step below does nothing.
        std::vector<char> written;
        const Ratio xmlWrite = interleavedRatio(
            [&] {
                Plist::writePlistXML(written, c.tree, Plist::kSavePrecision);
                return written.data();
            },
            [](char*) {},
            [&] {
                char* xml = nullptr;
                uint32_t length = 0;
                plist_to_xml(c.libTree, &xml, &length);
                return xml;
            },
            [](char* xml) { plist_to_xml_free(xml); }, rounds);
        const Ratio binaryRead = interleavedRatio(
            [&] {
                auto* out = new PlistDictionary();
                Plist::readPlist(c.binary.data(), static_cast<long long>(c.binary.size()), *out);
                return out;
            },
            freeOurs,
            [&] {
                plist_t out = nullptr;
                plist_from_bin(c.binary.data(), static_cast<uint32_t>(c.binary.size()), &out);
                return out;
            },
            freeTheirs, rounds);
        // Reads show both ratios. Writes show only the one with freeing, since libplist has to
        // free a text per write while ours keeps its buffer.
        std::printf("  %-5s XML read %5.2fx / %5.2fx   XML write %5.2fx   binary read %5.2fx / %5.2fx\n",
                    size == kCity ? "city" : "small", xmlRead.alone, xmlRead.withFree, xmlWrite.withFree,
                    binaryRead.alone, binaryRead.withFree);
    }
}
#endif

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These calls build whatever a benchmark filter left unbuilt. Without libplist the binary size
    // prints as 0.
    std::printf("\nXML size: city %zu bytes, small %zu bytes; binary city %zu bytes\n", corpus(kCity).xml.size(),
                corpus(kSmall).xml.size(), corpus(kCity).binary.size());
#ifdef GF_HAVE_LIBPLIST
    // Large arrays are read and written in parts on several threads; the
    // same on one thread shows what the parts bring.
    printRatios("large arrays in parts, up to 8 threads");
    engine::parallel::setMaxParts(1);
    printRatios("one thread");
    // The limit is a setting outside this function, so it is put back to the eight named in the
    // first heading.
    engine::parallel::setMaxParts(8);
#endif
    // A filter may have left the scrambler out; then there is no entry and the line is not
    // printed.
    const auto scrambler = reporter.times.find("BM_Scrambler");
    if (scrambler != reporter.times.end()) {
        // Bytes over seconds, scaled to 10^9 bytes: 20,000,000 bytes in 10,000 microseconds would
        // print 2.00 GB/s.
        std::printf("Scrambler: %.2f GB/s (goal >= 1 GB/s)\n",
                    static_cast<double>(corpus(kCity).xml.size()) / (scrambler->second * 1e-6) / 1e9);
    }
    benchmark::Shutdown();
    return 0;
}
