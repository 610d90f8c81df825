/*
 * Connects the host's account messages to the game server and draws the log-in form. The "login"
 * message opens LoginDialog, whose submit() posts the name and password and, on success, stores
 * the account and the session token before announcing "sessionOpened". The other handlers read
 * that same state: account() holds the id and name for the whole process, ServerSaveSystem the
 * token. A refused attempt leaves the form open for another try, while cancelling it, or failing
 * to open it, answers that the log-in failed.
 */
#include "DesktopLogin.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/UserDefault.h"
#include "online/CloudSaveRules.h"
#include "online/ServerSaveSystem.h"
#include "platform/desktop/DesktopHost.h"
#include "state/Constants.h"

#include <cjson/cJSON.h>

#include <memory>

namespace app {

namespace {

constexpr float kWidth = 290;
constexpr float kHeight = 300;
const engine::Color4B kField{250, 250, 250, 255};
const engine::Color4B kFocusedField{255, 244, 190, 255};

std::string accountUrl()
{
    return constants::gameServerUrl(constants::ACCOUNT_PATH);
}

// The account the player logged in with: its id and name.
struct Account {
    std::string uid;
    std::string name;
};

// The saved values are read once, on the first call. Later calls return the same object by
// reference, which is how submit() replaces the account for every reader.
Account& account()
{
    static Account kept{engine::UserDefault::getInstance().getStringForKey("uidcache"),
                        engine::UserDefault::getInstance().getStringForKey("unamecache")};
    return kept;
}

// Gives empty text for a null object, a missing key or a value that is not a string, so {"_id":1}
// does not pass a comparison with "1".
std::string member(const cJSON* object, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) && item->valuestring ? item->valuestring : "";
}

// Building the object through cJSON gets quotes and backslashes in the value escaped. The printed
// text is an allocation separate from the object, hence its own cJSON_free; if printing fails the
// result is "{}".
std::string jsonText(const std::string& key, const std::string& value)
{
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> object(cJSON_CreateObject(), &cJSON_Delete);
    cJSON_AddStringToObject(object.get(), key.c_str(), value.c_str());
    char* printed = cJSON_PrintUnformatted(object.get());
    std::string out = printed ? printed : "{}";
    cJSON_free(printed);
    return out;
}

std::string profileJson()
{
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> object(cJSON_CreateObject(), &cJSON_Delete);
    cJSON_AddStringToObject(object.get(), "id", account().uid.c_str());
    cJSON_AddStringToObject(object.get(), "name", account().name.c_str());
    // The account has a single name, so it serves as the first name too and the last name stays
    // empty.
    cJSON_AddStringToObject(object.get(), "first_name", account().name.c_str());
    cJSON_AddStringToObject(object.get(), "last_name", "");
    char* printed = cJSON_PrintUnformatted(object.get());
    std::string out = printed ? printed : "{}";
    cJSON_free(printed);
    return out;
}

void endServerSession()
{
    const std::string token = ServerSaveSystem::sessionToken();
    if (token.empty()) {
        return;
    }
    // Sent with the token it ends; nothing waits for the answer.
    engine::HttpRequest* request = ServerSaveSystem::newPostRequest(accountUrl(), "func=logout", nullptr, nullptr);
    // Cleared only after the request is built: the token is not passed as an argument, so
    // newPostRequest has to find it still set.
    ServerSaveSystem::setSessionToken("");
    engine::HttpClient::getInstance().send(request);
    request->release();
}

} // namespace

void installDesktopLogin(platform::DesktopHost& host)
{
    host.setMessageHandler("login", [&host](const platform::Host::Message&) {
        // Once shown, the dialog sends its own answer; the handler answers only when there is no
        // dialog to do it.
        if (!LoginDialog::show(host)) {
            host.deliverCallback("onSessionStateChange", jsonText("state", "CLOSED_LOGIN_FAILED"));
        }
    });
    host.setMessageHandler("checkForCachedSession", [&host](const platform::Host::Message&) {
        // Both parts are needed, because endServerSession() clears the token but leaves the id in
        // account().
        const bool kept = !ServerSaveSystem::sessionToken().empty() && cloud::isValidId(account().uid);
        host.deliverCallback("onFinishCheckCachedSession", jsonText("cachedSessionAvailable", kept ? "1" : "0"));
    });
    host.setMessageHandler("meRequest",
                           [&host](const platform::Host::Message&) { host.deliverCallback("onMeRequestComplete", profileJson()); });
    host.setMessageHandler("closeSession", [](const platform::Host::Message&) { endServerSession(); });
}

// Returns null when the panel cannot be built or no scene is running, without telling the host;
// the "login" handler does that.
LoginDialog* LoginDialog::show(platform::DesktopHost& host)
{
    auto* dialog = new LoginDialog();
    if (!dialog->initWithHost(host)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog->present() ? dialog : nullptr;
}

bool LoginDialog::initWithHost(platform::DesktopHost& host)
{
    host_ = &host;
    if (!initWithPanel({kWidth, kHeight})) {
        return false;
    }
    addText("YOUR ACCOUNT", 18, kHeight - 24, {255, 230, 120});
    addText("ON THE GAME SERVER", 11, kHeight - 46, {255, 255, 255});
    // Here y is the bottom of the box, with the caption centred 40 above it. The label comes back
    // through a reference to the member pointer and the box as the result, since showFields()
    // needs both.
    auto field = [this](float y, const char* caption, engine::LabelTTF*& label) {
        addText(caption, 12, y + 40, {200, 210, 230});
        auto* box = engine::LayerColor::create(kField, kWidth - 40, 28);
        box->setPosition({20, y});
        getPanel()->addChild(box);
        label = engine::LabelTTF::create("", FONT, 14, {kWidth - 50, 0}, engine::TextHAlignment::Left);
        label->setColor({0, 0, 0});
        label->setPosition({(kWidth - 40) / 2, 14});
        box->addChild(label);
        return box;
    };
    nameField_ = field(kHeight - 100, "NAME", nameLabel_);
    passwordField_ = field(kHeight - 160, "PASSWORD", passwordLabel_);
    status_ = addText("", 11, 102, {255, 150, 150});
    addButton("LOG IN", {kWidth / 4 + 5, 70}, [this](engine::Ref*) { submit(false); });
    addButton("NEW ACCOUNT", {kWidth * 3 / 4 - 5, 70}, [this](engine::Ref*) { submit(true); });
    addButton("CANCEL", {kWidth / 2, 28}, [this](engine::Ref*) { cancel(); });
    // showFields() uses both labels and both boxes without null checks, so it can run only after
    // the two fields exist.
    showFields();
    return true;
}

void LoginDialog::showFields()
{
    // The underscore marks the focused field: with "bob" typed and the focus on the name, the
    // label reads "bob_".
    nameLabel_->setString(name_ + (onPassword_ ? "" : "_"));
    passwordLabel_->setString(std::string(password_.size(), '*') + (onPassword_ ? "_" : ""));
    nameField_->setColor(onPassword_ ? engine::Color3B{kField.r, kField.g, kField.b}
                                     : engine::Color3B{kFocusedField.r, kFocusedField.g, kFocusedField.b});
    passwordField_->setColor(onPassword_ ? engine::Color3B{kFocusedField.r, kFocusedField.g, kFocusedField.b}
                                         : engine::Color3B{kField.r, kField.g, kField.b});
}

void LoginDialog::focus(bool onPassword)
{
    onPassword_ = onPassword;
    showFields();
}

void LoginDialog::textEntered(const std::string& text)
{
    std::string& target = onPassword_ ? password_ : name_;
    const std::size_t limit = onPassword_ ? MAX_PASSWORD_BYTES : MAX_NAME_BYTES;
    // Entries over the limit are refused whole. Which characters a name may hold is checked later,
    // in submit().
    if (target.size() + text.size() <= limit) {
        target += text;
        showFields();
    }
}

void LoginDialog::keyDeleteClicked()
{
    std::string& target = onPassword_ ? password_ : name_;
    if (target.empty()) {
        return;
    }
    std::size_t end = target.size() - 1;
    // Steps back over UTF-8 continuation bytes to the lead byte, so a whole character goes at
    // once; end > 0 keeps the index inside the string.
    while (end > 0 && (static_cast<unsigned char>(target[end]) & 0xC0) == 0x80) {
        --end;
    }
    target.erase(end);
    showFields();
}

void LoginDialog::keyEnterClicked()
{
    if (!onPassword_) {
        focus(true);
    } else {
        submit(false);
    }
}

bool LoginDialog::submit(bool newAccount)
{
    if (answered_) {
        return false;
    }
    // Checked before the body is built because the name is joined into it unescaped; a character
    // such as & would start another field.
    if (!cloud::isValidId(name_)) {
        status_->setString("A NAME IS 1 TO 64 LETTERS, DIGITS, - OR _");
        focus(false);
        return false;
    }
    if (password_.empty()) {
        status_->setString("TYPE A PASSWORD");
        focus(true);
        return false;
    }
    // The password is the body's last field, so any character may be in it.
    const std::string body =
        std::string("func=") + (newAccount ? "register" : "login") + "&name=" + name_ + "&password=" + password_;
    engine::HttpRequest* request = ServerSaveSystem::newPostRequest(accountUrl(), body, nullptr, nullptr);
    // submit() does not return until this call has handed back the reply. The reply is a string of
    // its own, so the request can be released before parsing.
    const std::string reply = ServerSaveSystem::sendSynchronousRequest(request);
    request->release();
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_ParseWithLength(reply.data(), reply.size()),
                                                         &cJSON_Delete);
    // root is tested first, since malformed or empty text parses to null. A reply with "_id" of
    // "1" but no token, or with an invalid uid, still counts as a failure.
    const bool ok = root && cJSON_IsObject(root.get()) && member(root.get(), "_id") == "1" &&
                    cloud::isValidId(member(root.get(), "uid")) && !member(root.get(), "token").empty();
    if (!ok) {
        // An empty reply is told apart from a refusal. For a new account the server's own
        // "_message" is shown when it has one; a refused log-in gets a fixed text.
        if (reply.empty()) {
            status_->setString("NO ANSWER FROM THE SERVER");
        } else if (newAccount) {
            const std::string why = root ? member(root.get(), "_message") : "";
            status_->setString(why.empty() ? "THAT NAME CANNOT BE USED" : why);
        } else {
            status_->setString("WRONG NAME OR PASSWORD");
        }
        return false;
    }
    answered_ = true;
    // The account and token are stored before "sessionOpened" goes out, so a "meRequest" or
    // "checkForCachedSession" sent in response sees the new session.
    account() = {member(root.get(), "uid"), member(root.get(), "name")};
    ServerSaveSystem::setSessionToken(member(root.get(), "token"));
    // clear() alone resets only the length, so the characters are overwritten first.
    password_.assign(password_.size(), '\0');
    password_.clear();
    // dismiss() leaves the removal to an action, so host_ can still be used afterwards.
    dismiss();
    host_->deliverCallback("sessionOpened");
    return true;
}

void LoginDialog::cancel()
{
    if (answered_) {
        return;
    }
    // Shares the flag with submit(), so a cancel after a successful log-in, or a second cancel,
    // sends nothing.
    answered_ = true;
    password_.assign(password_.size(), '\0');
    password_.clear();
    dismiss();
    host_->deliverCallback("onSessionStateChange", jsonText("state", "CLOSED_LOGIN_FAILED"));
}

} // namespace app
