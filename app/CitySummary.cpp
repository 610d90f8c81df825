/*
 * Writes a city out as text so that two cities can be compared as strings. Balances come first,
 * then a count and one line for each entry of the terrain and human arrays. The lines are gathered
 * in vectors and sorted before they are joined, so the arrays' order leaves no trace.
 */
#include "CitySummary.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "state/SharedData.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace app {

namespace {

std::string format(const char* pattern, auto... values)
{
    // snprintf cuts a longer result to 511 characters; text of unknown length, such as a clone's
    // name, is joined on outside. The values must match the pattern's types, since they go through
    // C varargs.
    char line[512];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// A float as exactly as a save writes it back.
std::string exact(double value)
{
    // 17 significant digits tell any two doubles apart, so even a change in the last bit shows:
    // 0.1 comes out as 0.10000000000000001.
    return format("%.17g", value);
}

} // namespace

std::string citySummary(const SharedData& game)
{
    std::string out = "coins " + exact(game.getMoney()) + "\n";
    out += format("bux %d\nzenium %d\njobsFound %d\n", game.getBux(), game.getMuzenium(), game.getJobsFound());
    // Sorted: the order of the arrays is not what the player sees.
    std::vector<std::string> cells;
    if (engine::Array* terrain = game.getAllTerrain()) {
        for (engine::Ref* object : *terrain) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            if (!cell) {
                // An entry of another type still gets a line, so the count below stays that of the
                // array.
                cells.push_back("cell ?");
                continue;
            }
            const engine::Point at = cell->getLocation();
            cells.push_back("cell " + exact(at.x) + " " + exact(at.y) +
                            format(" type %d status %d road %d tree %d river %d landscape %d grass %d water %d "
                                   "snow %d flipped %d",
                                   cell->getType(), cell->getStatus(), cell->getRoad(), cell->getTree(),
                                   cell->getRiver(), cell->getLandscape(), cell->getGrass(), cell->getWater(),
                                   cell->getSnow(), cell->getIsFlipped() ? 1 : 0));
        }
    }
    std::vector<std::string> clones;
    if (engine::Array* humans = game.getAllHuman()) {
        for (engine::Ref* object : *humans) {
            auto* clone = engine::dynamicCast<Human>(object);
            if (!clone) {
                clones.push_back("clone ?");
                continue;
            }
            const engine::Point home = clone->getResidence();
            const engine::Point work = clone->getWorkPlace();
            clones.push_back("clone " + clone->getName() +
                             format(" profession %d expected %d level %d male %d age %d body %d", clone->getProfession(),
                                    clone->getExpectedProfession(), clone->getLevel(), clone->getMale() ? 1 : 0,
                                    clone->getAge(), clone->getBodyType()) +
                             " home " + exact(home.x) + " " + exact(home.y) + " work " + exact(work.x) + " " +
                             exact(work.y));
        }
    }
    // The order is that of text, not of numbers: "cell 10" comes before "cell 2". That is enough,
    // as every summary is sorted alike. Equal lines are kept.
    std::sort(cells.begin(), cells.end());
    std::sort(clones.begin(), clones.end());
    out += format("cells %zu\n", cells.size());
    for (const std::string& c : cells) {
        out += c + "\n";
    }
    out += format("clones %zu\n", clones.size());
    for (const std::string& c : clones) {
        out += c + "\n";
    }
    return out;
}

} // namespace app
