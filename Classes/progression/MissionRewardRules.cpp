/*
 * Turns a mission's reward text into a payment and into what the popup shows. The text goes
 * through parse and then checked, which also looks a structure up in the city's tables. pay acts
 * on the result: a currency is credited to SharedData at once, while a structure's text is left
 * with the MissionSystem. lookOf works from the same Reward plus the coin millions that pay worked
 * out, so pay has to run before the look of a coin reward can be built. Nothing is kept here
 * between calls.
 */
#include "progression/MissionRewardRules.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Dictionary.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <cstdio>
#include <limits>

namespace MissionRewardRules {

namespace {

constexpr long long kMillion = 1000000;

// The format must hold a single %i, in its translations too. The cast makes the argument an int as
// %i requires, and a text beyond 199 bytes is cut.
std::string withNumber(const std::string& format, long long value)
{
    char text[200];
    std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(value));
    return text;
}

// The match is case-sensitive, so "uu" is Kind::Nothing just like an unknown code.
Kind kindOf(const std::string& code)
{
    if (code == "UU") return Kind::Zenium;
    if (code == "MU") return Kind::Muzenium;
    if (code == "CC") return Kind::Coins;
    if (code == "DE") return Kind::Decor;
    if (code == "TR") return Kind::Tree;
    if (code == "RE") return Kind::Residence;
    if (code == "NJ") return Kind::NewJobs;
    return Kind::Nothing;
}

// The tables are keyed by the id written as decimal text, so 101 is looked up as "101".
engine::Dictionary* entryOf(engine::Dictionary* dict, int key)
{
    return dict ? engine::dynamicCast<engine::Dictionary>(dict->objectForKey(std::to_string(key))) : nullptr;
}

// Used for the log line in checked, not for anything the player reads.
const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Decor: return "decor item";
    case Kind::Tree: return "tree";
    case Kind::Residence: return "building";
    default: return "item";
    }
}

void tint(Look& look, unsigned char r, unsigned char g, unsigned char b)
{
    look.tint[0] = r;
    look.tint[1] = g;
    look.tint[2] = b;
}

} // namespace

// "TR101" gives Tree and 101, and "UU015" gives Zenium and 15. "UU" is too short, "UU0" has no
// positive number and "UU1x" has a stray character, so each returns the default Reward, whose kind
// is Nothing and whose number is 0.
Reward parse(const std::string& text)
{
    Reward reward;
    if (text.size() < 3) {
        return reward;
    }
    const Kind kind = kindOf(text.substr(0, 2));
    long long number = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return reward;
        }
        number = number * 10 + (c - '0');
        // Testing after each digit keeps the sum far from overflowing a long long. "UU2147483648"
        // is refused at its last digit, one above the largest 32-bit int.
        if (number > std::numeric_limits<int>::max()) {
            return reward;
        }
    }
    if (kind == Kind::Nothing || number < 1) {
        return reward;
    }
    reward.kind = kind;
    reward.number = static_cast<int>(number);
    return reward;
}

bool isStructure(Kind kind)
{
    return kind == Kind::Decor || kind == Kind::Tree || kind == Kind::Residence;
}

// Buildings sit directly in their dictionary, but landscape items lie one level deeper: "TR101" is
// read as "Tree" and then "101". The same id under "Decor" is a different record.
engine::Dictionary* structureRecord(const SharedData& game, const Reward& reward)
{
    if (reward.kind == Kind::Residence) {
        return entryOf(game.getBuildingDictionary(), reward.number);
    }
    if (reward.kind != Kind::Decor && reward.kind != Kind::Tree) {
        return nullptr;
    }
    engine::Dictionary* landscape = game.getLandScapeDictionary();
    auto* group = landscape ? engine::dynamicCast<engine::Dictionary>(
                                  landscape->objectForKey(reward.kind == Kind::Tree ? "Tree" : "Decor"))
                            : nullptr;
    return entryOf(group, reward.number);
}

Reward checked(const SharedData& game, const std::string& text, const char* where)
{
    const Reward reward = parse(text);
    if (reward.kind == Kind::Nothing) {
        std::fprintf(stderr, "%s: mission reward \"%s\" does not read as a kind and a number: it gives nothing\n",
                     where, text.c_str());
        return Reward{};
    }
    if (isStructure(reward.kind) && !structureRecord(game, reward)) {
        std::fprintf(stderr, "%s: mission reward \"%s\" names no %s of the tables: it gives nothing\n", where,
                     text.c_str(), nameOf(reward.kind));
        return Reward{};
    }
    return reward;
}

// With a divisor of 8, a cost of 25,500,000 gives a share of 3,187,500 and so 3. A cost of
// 4,000,000 gives 500,000, which is raised to a million and so 1. The early return also keeps a
// zero divisor out of the division.
long long coinMillions(long long originalUpgradeCost, int divisor)
{
    if (divisor < 1) {
        return 0;
    }
    const long long share = originalUpgradeCost / divisor;
    return (share < kMillion ? kMillion : share) / kMillion;
}

// The texts are untranslated string literals; lookOf passes label and line through the
// translation.
JobGroup jobGroup(int firstJob)
{
    static const char* const kSpliceLine = "NEW COMBINATIONS HAVE BEEN UNLOCKED! SPLICE THEM AT THE ARRIVAL CENTER!";
    switch (firstJob) {
    case 242:
        return {"MissionRewardList2.png", "5 NEW JOBS", kSpliceLine};
    case 247:
    case 231:
    case 236:
        return {"MissionRewardList.png", "5 SECRET JOBS", "NEW SECRETS HAVE BEEN REVEALED! FIND OUT MORE AT THE HIDEOUT!"};
    case 274:
        return {"MissionRewardList2.png", "13 NEW JOBS", kSpliceLine};
    default:
        return {"MissionRewardList2.png", "10 NEW JOBS", kSpliceLine};
    }
}

// For a coin reward the number is a divisor, not an amount, so the texts use `coins` instead:
// "CC8" that paid 3 millions reads "+3mil COINS".
Look lookOf(const Reward& reward, long long coins)
{
    Look look;
    const int n = reward.number;
    switch (reward.kind) {
    case Kind::Zenium:
        tint(look, 242, 142, 42);
        look.banner = withNumber(_("MISSION COMPLETE! REWARD: %i ZENIUM"), n);
        look.picture = "Zenium.png";
        look.label = withNumber(_("+%i ZENIUM"), n);
        break;
    case Kind::Muzenium:
        tint(look, 242, 42, 142);
        look.banner = withNumber(_("MISSION COMPLETE! REWARD: %i MUZENIUM"), n);
        look.picture = "Muzenium.png";
        look.label = withNumber(_("+%i MUZENIUM"), n);
        look.line = _("OH MY. IT'S TRUE. IT EXISTS! IMAGINE THE POSSIBILITIES!");
        break;
    case Kind::Coins:
        tint(look, 142, 42, 242);
        look.banner = withNumber(_("MISSION COMPLETE! REWARD: %imil COIN"), coins);
        look.picture = "Coin.png";
        look.label = withNumber(_("+%imil COINS"), coins);
        break;
    case Kind::Decor:
        tint(look, 142, 242, 42);
        look.banner = _("MISSION REWARD: ASTROGLASS DECOR");
        break;
    case Kind::Tree:
        tint(look, 42, 142, 242);
        look.banner = _("MISSION REWARD: ASTROGLASS TREE");
        break;
    case Kind::Residence:
        tint(look, 42, 242, 142);
        look.banner = n == kAstroglassBuilding ? _("MISSION REWARD: ASTROGLASS BUILDING")
                                               : _("MISSION REWARD: ASTROGLASS RESIDENCE");
        break;
    case Kind::NewJobs: {
        tint(look, 242, 42, 42);
        look.banner = _("NEW JOBS UNLOCKED!");
        const JobGroup group = jobGroup(n);
        look.picture = group.picture;
        look.label = _(group.label);
        look.line = _(group.line);
        break;
    }
    case Kind::Nothing:
        break;
    }
    return look;
}

// Each call credits a currency again, so call it once per reward earned. The returned Payment
// carries what the popup needs for lookOf.
Payment pay(SharedData& game, MissionSystem& missions, const std::string& text)
{
    Payment payment;
    payment.reward = checked(game, text, "MissionRewardInfo");
    const int n = payment.reward.number;
    switch (payment.reward.kind) {
    case Kind::Zenium:
        game.gainBux(n, false);
        break;
    case Kind::Muzenium:
        game.gainMuzenium(n);
        break;
    case Kind::Coins: {
        ExpandTerrainPlist* land = game.getExpandTerrainPlist();
        // Without land data the cost counts as 0, which coinMillions still raises to one million.
        // checked has already ensured that n is at least 1.
        payment.coinMillions = coinMillions(land ? land->getOriginalUpgradeCost() : 0, n);
        game.gainMoney(static_cast<double>(payment.coinMillions * kMillion), false);
        break;
    }
    case Kind::Decor:
    case Kind::Tree:
    case Kind::Residence:
        // The raw text is stored, not the parsed pair, so whoever places the structure has to read
        // it again.
        missions.setActualRewardString(text);
        payment.pending = true;
        break;
    case Kind::NewJobs:
    case Kind::Nothing:
        break;
    }
    return payment;
}

} // namespace MissionRewardRules
