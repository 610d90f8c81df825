// The game's requests against the service on each back end: replies, codes,
// ownership and the failure reply for bad input.
#include "Crypto.h"
#include "Support.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <thread>

using namespace gfserver;

namespace {

// The fixture leaves hashText at its default, so this is the hash the service expects with each
// save.
const std::string HASH = md5Hex(Settings{}.hashText);

// Calls the service directly, without sockets, once for each back end. Every test starts from
// fresh storage and registers the accounts it needs, working from then on with the tokens it got.
class ServerProtocol : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        storage = gftest::freshStorage(GetParam(), dir.path());
        // A failure here ends the set-up before the storage is dereferenced below, and the test
        // body is not run.
        ASSERT_TRUE(storage);
        settings.fastPasswordHash = true;
        // Small enough for a few proposals to fill a mailbox.
        settings.mailboxLimit = 3;
        service = std::make_unique<GameService>(settings, *storage);
        // The lambda reads the fixture's now at each call, so the time in replies is fixed and can
        // be compared exactly.
        service->setClock([this] { return now; });
    }

    // Keeps just the reply's text; tests that look at the status or content type call handle
    // themselves.
    std::string raw(const std::string& path, const std::string& body, const std::string& token)
    {
        return service->handle(Request{path, body, token}).body;
    }
    std::string index(const std::string& body, const std::string& token) { return raw(INDEX_PATH, body, token); }
    // A member of a reply ("" when missing).
    static std::string member(const std::string& reply, const char* key)
    {
        // Text that is not JSON also ends as "", since cJSON takes the null in the calls below. So
        // does a member that is an array or object, such as the list in "_message".
        cJSON* json = cJSON_Parse(reply.c_str());
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
        std::string out = cJSON_IsString(item) ? item->valuestring : "";
        cJSON_Delete(json);
        return out;
    }
    std::string id(const std::string& body, const std::string& token) { return member(index(body, token), "_id"); }

    // Registers an account and returns its session token. The check is an EXPECT because gtest's
    // ASSERT macros need a function returning void; after a failure the token is "" and later
    // steps fail too.
    std::string join(const std::string& name, const std::string& password = "pw")
    {
        auto reply = raw(ACCOUNT_PATH, "func=register&name=" + name + "&password=" + password, "");
        EXPECT_EQ(member(reply, "_id"), "1") << reply;
        return member(reply, "token");
    }
    // The values go into the body as they are, without escaping, so a test can pass malformed data
    // through here as well. The coins end up in the header, where they serve as the measure of
    // progress when copies are compared.
    std::string saveBody(const std::string& uid, const std::string& data, const std::string& coins = "100")
    {
        return "func=save&uid=" + uid + "&header=" + gftest::header(data, coins) + "&data=" + data + "&hash=" + HASH;
    }
    std::string loadBody(const std::string& uid, const std::string& data, const std::string& coins = "100")
    {
        return "func=load&uid=" + uid + "&header=" + gftest::header(data, coins) + "&data=" + data;
    }
    // A load that brings no copy of its own: empty data, length 0 and -1 for the counters. The
    // tabs and line breaks inside the header are part of what the service has to accept.
    std::string visitBody(const std::string& uid)
    {
        return "func=load&uid=" + uid +
               "&header={\n\t\"buxEarned\":\t\"-1\",\n\t\"buxSpent\":\t\"-1\",\n\t\"coinEarned\":\t\"-1\",\n\t"
               "\"coinSpent\":\t\"-1\",\n\t\"dataLen\":\t\"0\",\n\t\"serverLen\":\t\"0\"\n}&data=";
    }
    // Puts from both in uid and in reqID, so the token sent with it decides whether the proposal
    // is the sender's own.
    std::string propose(const std::string& from, const std::string& to, const std::string& give = "Lion",
                        const std::string& ask = "Nothing")
    {
        return "func=ptrade&uid=" + from + "&data={\"reqID\":\"" + from + "\",\"reqItem\":\"" + give +
               "\",\"reqQty\":\"1\",\"targetID\":\"" + to + "\",\"targetItem\":\"" + ask + "\",\"targetQty\":\"1\"}";
    }
    // The ids of the player's mailbox, in order.
    std::vector<std::string> mailboxIds(const std::string& uid, const std::string& token, std::string* statuses = nullptr)
    {
        cJSON* json = cJSON_Parse(index("func=gtrade&uid=" + uid, token).c_str());
        std::vector<std::string> ids;
        const cJSON* record = nullptr;
        // An empty mailbox is answered without "_message". The look-up then gives null and the
        // loop runs zero times, so the result is an empty list.
        cJSON_ArrayForEach(record, cJSON_GetObjectItemCaseSensitive(json, "_message"))
        {
            ids.emplace_back(cJSON_GetObjectItemCaseSensitive(record, "id")->valuestring);
            // Adds each status with a space after it, in mailbox order: one accepted trade gives
            // "Accepted ".
            if (statuses) {
                *statuses += std::string(cJSON_GetObjectItemCaseSensitive(
                                             cJSON_GetObjectItemCaseSensitive(record, "detail"), "status")
                                             ->valuestring) +
                             " ";
            }
        }
        cJSON_Delete(json);
        return ids;
    }

    gftest::TempDir dir;
    Settings settings;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<GameService> service;
    // One hour after 1798416000, the gift day used in the gift test.
    long long now = 1798416000 + 3600;
};

TEST_P(ServerProtocol, AccountsLogInWithTheirPasswordOnly)
{
    // The password holds the characters that separate fields and values in a body, so the service
    // has to take it whole.
    auto token = join("alice", "p&ss=word");
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=register&name=alice&password=other", ""), "_id"), "-1");
    // The refused registration just before has not replaced the password.
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=login&name=alice&password=p&ss=word", ""), "_id"), "1");
    // Were passwords cut at the "&", the stored one and this one would both be "p" and the login
    // would succeed.
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=login&name=alice&password=p&ss", ""), "_id"), "-1");
    // An account that does not exist gets the same code as a wrong password.
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=login&name=bob&password=pw", ""), "_id"), "-1");
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=register&name=bad name&password=pw", ""), "_id"), "-1");
    // Only a salted hash is kept.
    auto hash = storage->passwordHash("alice");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->find("p&ss=word"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(hash->rfind("$argon2", 0), 0u);
    // Logging out ends the session.
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=logout", token), "_id"), "1");
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=friends", token), "_id"), "-1");
}

TEST_P(ServerProtocol, SavedCityComesBackAsSentWithHashAndLength)
{
    auto token = join("alice");
    auto data = gftest::saveText(gftest::cityPlist(0, 3000));
    ASSERT_NE(data.find(','), std::string::npos);
    EXPECT_EQ(index(saveBody("alice", data), token), "{\"_id\":\"1\"}");
    // Two ways to ask for the kept city: a load without a copy, and the owner's load from a device
    // that has nothing yet. Both must return it unchanged.
    for (const auto& body : {visitBody("alice"), loadBody("alice", "no_data_found", "0")}) {
        auto reply = index(body, token);
        EXPECT_EQ(member(reply, "data"), data);
        EXPECT_EQ(member(reply, "hash"), HASH);
        EXPECT_EQ(member(reply, "vers"), settings.gameVersion);
        cJSON* json = cJSON_Parse(reply.c_str());
        auto* head = cJSON_GetObjectItemCaseSensitive(json, "header");
        // The header carries its lengths as strings, so the size is compared as decimal text.
        EXPECT_EQ(std::string(cJSON_GetObjectItemCaseSensitive(head, "serverLen")->valuestring),
                  std::to_string(data.size()));
        cJSON_Delete(json);
    }
}

TEST_P(ServerProtocol, OnlyTheOwnerSavesAndOnlyFriendsVisit)
{
    auto alice = join("alice");
    auto bob = join("bob");
    auto carol = join("carol");
    auto city = gftest::saveText(gftest::cityPlist(0, 500));
    EXPECT_EQ(id(saveBody("alice", city), alice), "1");
    // Bob can neither save as Alice nor save without a session or hash.
    EXPECT_EQ(id(saveBody("alice", gftest::saveText("bob's")), bob), "-1");
    EXPECT_EQ(id(saveBody("alice", city), ""), "-1");
    EXPECT_EQ(id(saveBody("alice", city), "not-a-token"), "-1");
    auto wrongHash = saveBody("alice", city);
    // The hash is the last field, so changing the final character gives a wrong hash of the right
    // length. The choice between 0 and 1 ensures that it does change.
    wrongHash.back() = wrongHash.back() == '0' ? '1' : '0';
    EXPECT_EQ(id(wrongHash, alice), "-1");
    // Bob's load of Alice's city with a copy of his own is a visit: read only.
    EXPECT_EQ(member(index(loadBody("alice", gftest::saveText("bob's"), "999999"), bob), "data"), city);
    EXPECT_EQ(storage->loadCity("alice")->data, city);

    // Everyone is a friend until a list is set; a list works both ways.
    EXPECT_EQ(member(index(visitBody("alice"), carol), "data"), city);
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=setfriends&data={\"friends\":[\"bob\"]}", alice), "_id"), "1");
    // Carol has set no list herself, but Alice's list names only Bob, and one side's refusal is
    // enough.
    EXPECT_EQ(id(visitBody("alice"), carol), "-1");
    EXPECT_EQ(member(index(visitBody("alice"), bob), "data"), city);
    auto friends = raw(ACCOUNT_PATH, "func=friends", carol);
    EXPECT_EQ(friends.find("alice"), std::string::npos) << friends;
    EXPECT_NE(friends.find("\"bob\""), std::string::npos) << friends;

    // A friend without a city reads "no_data_found"; the sample city is
    // open to all.
    EXPECT_EQ(member(index(visitBody("bob"), alice), "data"), "no_data_found");
    auto sample = join(settings.sampleCityId);
    // An empty list differs from no list: it admits nobody. Carol can therefore read this city
    // only through the rule for the sample account.
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=setfriends&data={\"friends\":[]}", sample), "_id"), "1");
    EXPECT_EQ(id(saveBody(settings.sampleCityId, city), sample), "1");
    EXPECT_EQ(member(index(visitBody(settings.sampleCityId), carol), "data"), city);
}

TEST_P(ServerProtocol, LoadKeepsTheMostProgressedCopy)
{
    auto alice = join("alice");
    auto first = gftest::saveText("first city");
    // Nothing here, nothing sent: "no_data_found" with a matching length.
    auto empty = index(loadBody("alice", "no_data_found", "0"), alice);
    // The placeholder is not stored as a city: the next load still finds nothing kept and its copy
    // is taken.
    EXPECT_EQ(member(empty, "data"), "no_data_found");
    // The first copy sent is kept, and the client told to keep its own.
    auto kept = index(loadBody("alice", first, "200"), alice);
    EXPECT_EQ(member(kept, "_id"), "1");
    // This reply names the version "_vers", while a reply that carries a city uses "vers".
    EXPECT_EQ(member(kept, "_vers"), settings.gameVersion);
    EXPECT_EQ(storage->loadCity("alice")->data, first);
    // A copy with less progress gets ours back; one with more replaces it.
    auto behind = gftest::saveText("older city");
    // 150 coins against the 200 kept: the server's copy is sent back and stays in place.
    EXPECT_EQ(member(index(loadBody("alice", behind, "150"), alice), "data"), first);
    auto ahead = gftest::saveText("newer city");
    // The number comes in exponent form and means 1234570, more than 200. Read as a whole number
    // up to the point it would be 1, and the newer city would lose.
    EXPECT_EQ(member(index(loadBody("alice", ahead, "1.23457e+06"), alice), "_id"), "1");
    EXPECT_EQ(storage->loadCity("alice")->data, ahead);
}

// Storage may keep a packed form of the text, and packing must not lose how the lines were broken.
// The four texts are the game's own, one with an extra final line break, one with CRLF and one
// without breaks.
TEST_P(ServerProtocol, EveryLayoutOfSaveTextComesBackAsSent)
{
    auto alice = join("alice");
    auto bob = join("bob");
    auto game = gftest::saveText(gftest::cityPlist(0, 3000));
    std::string crlf, oneLine;
    for (char c : game) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        oneLine += c == '\n' ? std::string() : std::string(1, c);
    }
    for (const auto& text : {game, game + "\n", crlf, oneLine}) {
        // Stops at a refused save; otherwise the checks below would compare with the text of the
        // round before.
        ASSERT_EQ(id(saveBody("alice", text), alice), "1");
        EXPECT_EQ(member(index(visitBody("alice"), bob), "data"), text);
        EXPECT_EQ(storage->loadCity("alice")->data, text);
    }
}

TEST_P(ServerProtocol, ADamagedKeptCityReadsAsNoneAndTheOwnersCopyReplacesIt)
{
    auto alice = join("alice");
    auto bob = join("bob");
    // Written straight to the storage, past the service's checks, with a packed text that cannot
    // be unpacked. The load has to report no city rather than throw or return damaged text.
    storage->saveCity("alice", City{gftest::header("x"), "x", 0, std::string("zs1:1:72:0:500:QUJD")}, now);
    EXPECT_FALSE(storage->loadCity("alice"));
    EXPECT_EQ(member(index(visitBody("alice"), bob), "data"), "no_data_found");
    auto city = gftest::saveText(gftest::cityPlist(0, 5000));
    // Since the damaged city counts as none, the owner's copy is taken as a first copy would be,
    // and the city can be read again.
    EXPECT_EQ(member(index(loadBody("alice", city, "100"), alice), "_id"), "1");
    EXPECT_EQ(storage->loadCity("alice")->data, city);
    EXPECT_EQ(member(index(visitBody("alice"), bob), "data"), city);
}

TEST_P(ServerProtocol, MalformedRequestsGetTheFailureReply)
{
    auto alice = join("alice");
    auto good = gftest::saveText("a city");
    // A good city is kept first, so the check after the loop can tell whether any of the bad
    // requests overwrote it.
    EXPECT_EQ(id(saveBody("alice", good), alice), "1");
    // All are sent with Alice's valid session, so a missing login is not what fails them. They
    // cover missing fields, broken JSON, bad save text, wrong lengths, ids of the wrong form and
    // requests in another's name.
    const std::string bodies[] = {
        "",
        "func=",
        "func=nosuch&uid=alice",
        "func=save",
        "func=save&uid=alice&header={oops&data=" + good + "&hash=" + HASH,
        "func=save&uid=alice&header=[]&data=" + good + "&hash=" + HASH,
        // A length that is not the data's: a cut-off upload.
        "func=save&uid=alice&header=" + gftest::header(good + "AAAA") + "&data=" + good + "&hash=" + HASH,
        saveBody("alice", "not base64!"),
        saveBody("alice", "no_data_found"),
        saveBody("alice", "QUJD\x01"),
        "func=load&uid=alice&header=" + gftest::header("ABC") + "&data=ABC",
        "func=load&uid=../etc&header=" + gftest::header("") + "&data=",
        "func=load&uid=alice",
        "func=getfbfl&uid=alice&data={\"fbfriends\":\"bob\"}",
        "func=getfbfl&uid=alice&data=\x7f\xff",
        "func=ptrade&uid=alice&data={}",
        "func=atrade&uid=alice&data=' OR 1=1 --",
        "func=gtrade&uid=bob",
        "func=getdt&uid=99999999",
    };
    for (const auto& body : bodies) {
        // Compares the whole reply, so nothing beyond the failure code may be sent back.
        EXPECT_EQ(index(body, alice), "{\"_id\":\"-1\"}") << body;
    }
    // None of it touched the city.
    EXPECT_EQ(storage->loadCity("alice")->data, good);
    // The server time needs no session, just the configured account number; the list above tried
    // another number and was refused.
    EXPECT_EQ(member(index("func=getdt&uid=" + settings.accountNumber, ""), "_message"), std::to_string(now));
    EXPECT_EQ(service->handle(Request{"/elsewhere", "func=load", alice}).status, 404);
}

TEST_P(ServerProtocol, FriendListNamesFriendsWithACity)
{
    auto alice = join("alice");
    auto bob = join("bob");
    // These tokens are not kept; Carol and Dave log in again below when they need one.
    join("carol");
    join("dave");
    EXPECT_EQ(id(saveBody("bob", gftest::saveText("b")), bob), "1");
    auto carol = raw(ACCOUNT_PATH, "func=login&name=carol&password=pw", "");
    EXPECT_EQ(id(saveBody("carol", gftest::saveText("c")), member(carol, "token")), "1");
    EXPECT_EQ(member(raw(ACCOUNT_PATH, "func=setfriends&data={\"friends\":[\"alice\",\"bob\"]}",
                         member(carol, "token")),
                     "_id"),
              "1");
    auto reply = index("func=getfbfl&uid=alice&data={\"fbfriends\":[\"dave\",\"carol\",\"bob\",\"zed\"]}", alice);
    // Dave has no city and "zed" no account, so both drop out. The rest keep the order of the
    // request: Carol before Bob.
    EXPECT_EQ(reply, "{\"_id\":\"1\",\"_message\":[\"carol\",\"bob\"]}");
    // Dave is not on Carol's list: she is no friend of his.
    auto daveToken = member(raw(ACCOUNT_PATH, "func=login&name=dave&password=pw", ""), "token");
    // Bob has set no list and so admits Dave, which leaves him as the one name in the reply.
    EXPECT_EQ(index("func=getfbfl&uid=dave&data={\"fbfriends\":[\"carol\",\"bob\"]}", daveToken),
              "{\"_id\":\"1\",\"_message\":[\"bob\"]}");
}

TEST_P(ServerProtocol, GiftLookUpReadsTheFriendsSavedGiftDay)
{
    auto alice = join("alice");
    auto bob = join("bob");
    // Alice has no city yet, which reads the same as a city without a gift day.
    EXPECT_EQ(raw(GIFT_PATH, "func=get&idkey=alice", bob), "error: no gift");
    EXPECT_EQ(id(saveBody("alice", gftest::saveText(gftest::cityPlist(1798416000, 2000))), alice), "1");
    EXPECT_EQ(raw(GIFT_PATH, "func=get&idkey=alice", bob), "1798416000");
    EXPECT_EQ(service->handle(Request{GIFT_PATH, "func=get&idkey=alice", bob}).contentType, "text/plain");
    // A later save without a gift day clears it.
    EXPECT_EQ(id(saveBody("alice", gftest::saveText(gftest::cityPlist(0))), alice), "1");
    EXPECT_EQ(raw(GIFT_PATH, "func=get&idkey=alice", bob), "error: no gift");
    // Without a session the look-up is refused before it says anything about the gift.
    EXPECT_EQ(raw(GIFT_PATH, "func=get&idkey=alice", ""), "error: not allowed");
    EXPECT_EQ(raw(GIFT_PATH, "func=get&idkey=", bob), "error: bad request");
    EXPECT_EQ(raw(GIFT_PATH, "garbage", bob), "error: bad request");
}

TEST_P(ServerProtocol, TradeRunsFromProposalToFinalDelete)
{
    auto alice = join("alice");
    auto bob = join("bob");
    // An empty mailbox has a code of its own, "0", rather than an empty list.
    EXPECT_EQ(index("func=gtrade&uid=alice", alice), "{\"_id\":\"0\"}");
    EXPECT_EQ(id(propose("alice", "bob", "Lion", "Zebra"), alice), "1");
    // The id is taken from the mailbox, as the test keeps nothing but the code from the proposal's
    // reply.
    auto ids = mailboxIds("bob", bob);
    ASSERT_EQ(ids.size(), 1u);
    auto trade = storage->trade(ids[0]);
    ASSERT_TRUE(trade);
    EXPECT_EQ(trade->requester, "alice");
    EXPECT_EQ(trade->targetItem, "Zebra");
    EXPECT_EQ(mailboxIds("alice", alice), ids);

    // Only the target answers, only the proposer withdraws or finalises.
    EXPECT_EQ(id("func=atrade&uid=alice&data=" + ids[0], alice), "-1");
    EXPECT_EQ(id("func=ctrade&uid=bob&data=" + ids[0], bob), "-1");
    // Bob's token with Alice's uid: the session must belong to the account named in the body, even
    // though Bob is the trade's target.
    EXPECT_EQ(id("func=atrade&uid=alice&data=" + ids[0], bob), "-1");
    // A trade still waiting for an answer cannot be finalised. The "0" leaves it in place, and the
    // next line accepts it.
    EXPECT_EQ(id("func=dtrade&uid=alice&data=" + ids[0], alice), "0");
    EXPECT_EQ(id("func=atrade&uid=bob&data=" + ids[0], bob), "1");
    EXPECT_EQ(id("func=rtrade&uid=bob&data=" + ids[0], bob), "-1");
    // Too late to withdraw: "0" tells the proposer that the friend has answered, while "-1" is
    // kept for requests that are refused.
    EXPECT_EQ(id("func=ctrade&uid=alice&data=" + ids[0], alice), "0");
    std::string statuses;
    // The proposer goes on seeing the answered trade, now with its status, until the delete below
    // finalises it.
    EXPECT_EQ(mailboxIds("alice", alice, &statuses), ids);
    EXPECT_EQ(statuses, "Accepted ");
    // The target no longer sees an answered trade.
    EXPECT_TRUE(mailboxIds("bob", bob).empty());
    EXPECT_EQ(id("func=dtrade&uid=bob&data=" + ids[0], bob), "-1");
    EXPECT_EQ(id("func=dtrade&uid=alice&data=" + ids[0], alice), "1");
    // Deleting again finds nothing and says so with "0", so a repeated request is not treated as
    // an error.
    EXPECT_EQ(id("func=dtrade&uid=alice&data=" + ids[0], alice), "0");
    EXPECT_EQ(index("func=gtrade&uid=alice", alice), "{\"_id\":\"0\"}");
}

TEST_P(ServerProtocol, WithdrawnTradeCannotBeAnswered)
{
    auto alice = join("alice");
    auto bob = join("bob");
    EXPECT_EQ(id(propose("alice", "bob", "Nothing", "Zebra"), alice), "1");
    auto ids = mailboxIds("alice", alice);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(id("func=ctrade&uid=alice&data=" + ids[0], alice), "1");
    // The trade has left both mailboxes, yet the answer is "0" for withdrawn and not "-1" for
    // unknown, so the server must still know of it.
    EXPECT_EQ(id("func=atrade&uid=bob&data=" + ids[0], bob), "0");
    EXPECT_EQ(id("func=rtrade&uid=bob&data=" + ids[0], bob), "0");
    EXPECT_TRUE(mailboxIds("alice", alice).empty());
    EXPECT_TRUE(mailboxIds("bob", bob).empty());
    // Rejected trades are finalised like accepted ones.
    EXPECT_EQ(id(propose("alice", "bob"), alice), "1");
    ids = mailboxIds("bob", bob);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(id("func=rtrade&uid=bob&data=" + ids[0], bob), "1");
    std::string statuses;
    mailboxIds("alice", alice, &statuses);
    EXPECT_EQ(statuses, "Rejected ");
    EXPECT_EQ(id("func=dtrade&uid=alice&data=" + ids[0], alice), "1");
}

TEST_P(ServerProtocol, ProposalsAreCheckedAndMailboxesBounded)
{
    auto alice = join("alice");
    auto bob = join("bob");
    join("carol");
    // In order: nothing for nothing in either letter case, a trade with oneself, an unknown
    // target, a proposal in Bob's name with Alice's token, a quantity of 0, and an item name with
    // a line break. The doubled backslash puts the escape into the JSON, so the break appears only
    // once it is parsed.
    const std::string refused[] = {
        propose("alice", "bob", "Nothing", "nothing"),
        propose("alice", "alice"),
        propose("alice", "nobody"),
        propose("bob", "carol"),
        "func=ptrade&uid=alice&data={\"reqID\":\"alice\",\"reqItem\":\"Lion\",\"reqQty\":\"0\",\"targetID\":\"bob\","
        "\"targetItem\":\"Nothing\",\"targetQty\":\"1\"}",
        "func=ptrade&uid=alice&data={\"reqID\":\"alice\",\"reqItem\":\"Li\\non\",\"reqQty\":\"1\",\"targetID\":"
        "\"bob\",\"targetItem\":\"Nothing\",\"targetQty\":\"1\"}",
    };
    for (const auto& body : refused) {
        EXPECT_EQ(id(body, alice), "-1") << body;
    }
    // The limit is 3: Bob's mailbox fills first, then Alice's own.
    auto dave = join("dave");
    join("erin");
    EXPECT_EQ(id(propose("dave", "bob"), dave), "1");
    EXPECT_EQ(id(propose("dave", "bob"), dave), "1");
    EXPECT_EQ(id(propose("alice", "bob"), alice), "1");
    // Bob now has two trades from Dave and one from Alice, which is the limit of 3. Alice has just
    // one, so the "6" means the target's mailbox is full.
    EXPECT_EQ(id(propose("alice", "bob"), alice), "6");
    EXPECT_EQ(id(propose("alice", "carol"), alice), "1");
    EXPECT_EQ(id(propose("alice", "erin"), alice), "1");
    // Alice has reached 3 with Bob, Carol and Erin. Carol has just one, so the "-6" means the
    // proposer's own mailbox is full.
    EXPECT_EQ(id(propose("alice", "carol"), alice), "-6");
    // The refused proposals left nothing behind.
    EXPECT_EQ(mailboxIds("alice", alice).size(), 3u);
}

TEST_P(ServerProtocol, RacingProposalsNeverOverfillAMailbox)
{
    std::vector<std::string> tokens;
    // Eight different proposers with one trade each stay below their own limit, so the target's
    // mailbox is the only one that can fill.
    for (int i = 0; i < 8; ++i) {
        tokens.push_back(join("p" + std::to_string(i)));
    }
    auto target = join("target");
    std::vector<std::thread> threads;
    std::atomic<int> stored{0};
    for (int i = 0; i < 8; ++i) {
        // i is copied because the loop changes it while the threads run; the rest is shared by
        // reference and outlives them, as they are joined below.
        threads.emplace_back([&, i] {
            if (id(propose("p" + std::to_string(i), "target"), tokens[i]) == "1") {
                ++stored;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // Exactly 3 of the 8 must get through. More would mean that counting and storing are not one
    // step; fewer, that a proposal failed through the race itself and not for lack of room.
    EXPECT_EQ(stored.load(), settings.mailboxLimit);
    EXPECT_EQ(mailboxIds("target", target).size(), static_cast<std::size_t>(settings.mailboxLimit));
}

// One instantiation for each back end, so a run can pick either by its prefix in the test name.
INSTANTIATE_TEST_SUITE_P(SQLite, ServerProtocol, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ServerProtocol, ::testing::Values("postgresql"));

} // namespace
