/*
 * Holds one session flag and one account, both changed by answers that come back over the message
 * bridge. A request returns no result itself; it arrives later in one of the four handlers that
 * instance() registers. An opened session leads to the profile request, and a valid profile fills
 * the account and the preferences "uidcache" and "unamecache", which the cloud save reads. The
 * delegate is optional and is tested for null before each use.
 */
#include "online/FacebookUtil.h"

#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "online/CloudSaveRules.h"
#include "online/fbDelegate.h"
#include "platform/MessageBridge.h"
#include "state/Constants.h"

namespace {

// A wrong type, a missing key and a value that is no string all come back as empty text, so the
// handlers need no null checks of their own.
std::string textOf(engine::Ref* data, const char* key)
{
    auto* params = engine::dynamicCast<engine::Dictionary>(data);
    auto* value = params ? engine::dynamicCast<engine::String>(params->objectForKey(key)) : nullptr;
    return value ? value->getStdString() : std::string();
}

} // namespace

FacebookUtil* FacebookUtil::instance()
{
    static FacebookUtil* util = [] {
        auto* created = new FacebookUtil();
        created->init();
        MessageBridge::AddSelector(GROUP, "onFinishCheckCachedSession", &FacebookUtil::onFinishCheckCachedSession,
                                   created);
        MessageBridge::AddSelector(GROUP, "onSessionStateChange", &FacebookUtil::onSessionStateChange, created);
        MessageBridge::AddSelector(GROUP, "sessionOpened", &FacebookUtil::sessionOpened, created);
        MessageBridge::AddSelector(GROUP, "onMeRequestComplete", &FacebookUtil::onMeRequestComplete, created);
        return created;
    }();
    // A host set since (tests swap them) learns of the registrations too.
    MessageBridge::attach();
    return util;
}

bool FacebookUtil::isFacebookEnabled()
{
    return !engine::FileUtils::getInstance().isFileExist(constants::writablePath() + "userIsUnderage");
}

void FacebookUtil::checkForCachedSessionWith(engine::Ref* target, Selector selector)
{
    // Stored before the message goes out, so that an answer given during the call finds its
    // receiver. There is one slot: a second caller replaces the first.
    sessionTarget_ = target;
    sessionSelector_ = selector;
    MessageBridge::SendMessageWithParams("checkForCachedSession", nullptr);
}

void FacebookUtil::clearCachedSessionCallback(engine::Ref* target)
{
    if (sessionTarget_ == target) {
        sessionTarget_ = nullptr;
        sessionSelector_ = nullptr;
    }
}

void FacebookUtil::openSession()
{
    // With a session open but no delegate there is nobody to tell, so the log-in is asked for
    // again.
    if (sessionOpen_ && delegate_) {
        delegate_->showShareUI();
        delegate_->refreshGame();
        return;
    }
    // Stays set until onSessionStateChange reports one of its four known states, or until the
    // setter clears it.
    goingBackground_ = true;
    MessageBridge::SendMessageWithParams("login", nullptr);
}

void FacebookUtil::closeSession()
{
    MessageBridge::SendMessageWithParams("closeSession", nullptr);
    sessionOpen_ = false;
}

void FacebookUtil::onFinishCheckCachedSession(engine::Node*, engine::Ref* data)
{
    // Only a decimal 1 opens the session; any other answer leaves it.
    if (textOf(data, "cachedSessionAvailable") == "1") {
        sessionOpen_ = true;
    }
    // The callback stays stored after the call, so a second answer calls it again unless
    // clearCachedSessionCallback came first.
    if (sessionTarget_ && sessionSelector_) {
        (sessionTarget_->*sessionSelector_)(nullptr, engine::Bool::create(sessionOpen_));
    }
}

void FacebookUtil::onSessionStateChange(engine::Node*, engine::Ref* data)
{
    const std::string state = textOf(data, "state");
    if (state.empty()) {
        return;
    }
    if (state == "CLOSED_LOGIN_FAILED") {
        closeSession();
    }
    if (state == "OPENED") {
        showShareAndGetUserInfo();
    }
    if (state == "OPENED" || state == "OPENED_TOKEN_UPDATED" || state == "CLOSED" || state == "CLOSED_LOGIN_FAILED") {
        goingBackground_ = false;
    }
}

void FacebookUtil::showShareAndGetUserInfo()
{
    if (delegate_) {
        delegate_->showShareUI();
    }
    getUserInfo();
}

void FacebookUtil::getUserInfo()
{
    MessageBridge::SendMessageWithParams("meRequest", nullptr);
}

void FacebookUtil::sessionOpened(engine::Node*, engine::Ref*)
{
    sessionOpen_ = true;
    showShareAndGetUserInfo();
}

void FacebookUtil::onMeRequestComplete(engine::Node*, engine::Ref* data)
{
    const std::string id = textOf(data, "id");
    // Tested before anything is stored: a refused answer leaves the previous account in memory and
    // in the preferences.
    if (!cloud::isValidId(id)) {
        return;
    }
    uid_ = id;
    uname_ = textOf(data, "name");
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    // Written and flushed before refreshGame, so a receiver that reads the preferences sees the
    // new account.
    defaults.setStringForKey("uidcache", uid_);
    defaults.setStringForKey("unamecache", uname_);
    defaults.flush();
    if (delegate_) {
        delegate_->refreshGame();
    }
}
