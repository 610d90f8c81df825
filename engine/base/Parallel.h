#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Splitting one large piece of work over a few threads: saving a city turns
// thousands of cells into text, and each cell's part does not depend on the
// others. A few threads are kept for it for the life of the program; a call
// returns only once every part has finished.
namespace parallel {

// How many parts `count` items are worth at `minPerPart` items each: at least
// one, at most the threads the machine has, and never more than eight.
std::size_t partsFor(std::size_t count, std::size_t minPerPart);

// For items of uneven cost, such as a city's buildings beside its bare
// ground: up to four parts per thread that partsFor would use, so that the
// threads that finish early take on the parts left. One part where partsFor
// gives one thread.
std::size_t unevenPartsFor(std::size_t count, std::size_t minPerPart);

// The items [first, last) of part `part` of `parts`, in order.
inline std::size_t partBegin(std::size_t count, std::size_t parts, std::size_t part)
{
    return count * part / parts;
}

// Runs work(part) for every part in [0, parts): part 0 on the calling thread,
// the others on the kept threads (the caller takes some too). A part of an
// outer call, or a forked child, runs every part in order on the calling
// thread. Returns once all have finished; if any threw, the exception of the
// lowest such part is rethrown.
// The work must not touch engine objects (Ref): their counts and the
// autorelease pool belong to the main thread. Debug builds check it.
void run(std::size_t parts, const std::function<void(std::size_t part)>& work);

// run() over `count` items split into `parts` runs in order: work(part,
// first, last) gets the items [first, last) of its part.
void runOver(std::size_t count, std::size_t parts,
             const std::function<void(std::size_t part, std::size_t first, std::size_t last)>& work);

// True while this thread runs a part of run(), the calling thread's included.
bool inPart();

// At most this many parts from partsFor (1 to 8; 8 by default), so that
// benchmarks can also measure the work on one thread.
void setMaxParts(std::size_t parts);

} // namespace parallel

} // namespace engine
