/*
 * Moves the city between the local save file and the game server. A load posts the local save,
 * checks the reply, may replace the file on disk and then has SaveSystem load whatever is there,
 * so refused replies and failures still end in a local load unless the load was cancelled. A save
 * writes the file first, then a worker thread reads, encodes and posts it and hands the outcome
 * back through the main thread queue. The account comes from the preference "uidcache". One upload
 * runs at a time, and saving_, afterSave_ and the dialogs belong to the main thread.
 */
#include "online/ServerSaveSystem.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "online/CloudSaveRules.h"
#include "online/FacebookUtil.h"
#include "online/fbDelegate.h"
#include "online/iOSNetworkAdaptor.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/AlertView.h"
#include "ui/DialogBox.h"
#include "ui/ProgressHUD.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The two modes of validateUserLoginAndConnectivity. They differ when nothing can be sent: a load
// must still bring up the local city, while a save may simply stop.
constexpr const char* LOAD_MODE = "load_from_db";
constexpr const char* SAVE_MODE = "save_to_db";
constexpr const char* SAVE_TIMEOUT = "ssTimeout";
constexpr const char* DROP_OFFLINE = "dropOffline";
constexpr const char* REPLACED_SUFFIX = ".before-cloud";
constexpr const char* INCOMING_SUFFIX = ".from-cloud";

// A save file read whole is at most this; a larger one is no city of ours.
constexpr std::size_t MAX_SAVE_FILE_BYTES = 24u * 1024u * 1024u;

// NoAnswer is a failed transfer or a status outside 200 to 299, Refused is a good status whose
// reply does not accept the save, and Unreadable means that nothing was sent.
enum CloudSaveOutcome { Accepted, Refused, NoAnswer, Unreadable };

engine::UserDefault& defaults()
{
    return engine::UserDefault::getInstance();
}

// An empty function stands for the real network check; hasConnectivity and
// hasConnectivityWithFailDisplay both ask here first.
std::function<bool()>& probe()
{
    static std::function<bool()> p;
    return p;
}

// The preference is read once, on first use. After that this copy is the one requests use, so a
// token must be changed through setSessionToken, which updates both.
std::string& tokenInMemory()
{
    static std::string token = defaults().getStringForKey(ServerSaveSystem::SESSION_TOKEN_KEY);
    return token;
}

std::string indexUrl()
{
    return constants::gameServerUrl(constants::SERVER_INDEX_PATH);
}

std::string expectedHash()
{
    return cloud::md5Hex(constants::cloudHashText());
}

// A file that cannot be read or is above the limit gives empty text, with no error of its own;
// callers pass the result to isReadableSave before they send it.
std::string readBytes(const std::string& path)
{
    std::vector<char> bytes;
    if (!engine::FileUtils::readWholeFile(path, bytes, MAX_SAVE_FILE_BYTES)) {
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

// Written whole and synced, or not at all.
bool writeWhole(const std::string& path, std::string_view bytes)
{
    {
        // The stream is tested after the flush because a full disk may show up only when buffered
        // bytes are written. A partial file is removed, so callers can take the presence of the
        // file as a complete write.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            return false;
        }
    }
    if (FILE* f = std::fopen(path.c_str(), "rb+")) {
        fflush(f);
        std::fclose(f);
    }
    return true;
}

// One blocking POST within the limits, from any thread.
std::string postWithin(engine::HttpRequest* request, long connectMs, long totalMs)
{
    // A failed transfer and a status outside 200 to 299 both return empty text and leave a line in
    // the log, so a caller cannot tell them from an empty reply.
    engine::HttpClient::TransferLimits limits;
    limits.connectTimeoutMs = connectMs;
    limits.totalTimeoutMs = totalMs;
    limits.maxReplyBytes = cloud::MAX_REPLY_BYTES;
    engine::HttpResponse* response = engine::HttpClient::getInstance().sendSynchronously(request, limits);
    if (!response->isSucceed()) {
        std::fprintf(stderr, "ServerSaveSystem: %s: %s\n", request->getUrl().c_str(),
                     response->getErrorBuffer().c_str());
        return "";
    }
    const long status = response->getResponseCode();
    if (status < 200 || status >= 300) {
        std::fprintf(stderr, "ServerSaveSystem: %s: HTTP status %ld\n", request->getUrl().c_str(), status);
        return "";
    }
    return response->getResponseDataString();
}

// The length counts the bytes of the finished body, so the body must not change afterwards.
// Without a token the session header is left out rather than sent empty.
std::vector<std::string> postHeaders(std::size_t bodyLength, const std::string& token)
{
    std::vector<std::string> headers{"Content-Length: " + std::to_string(bodyLength),
                                     "Content-Type: application/x-www-form-urlencoded"};
    if (!token.empty()) {
        headers.push_back(std::string(ServerSaveSystem::SESSION_HEADER) + ": " + token);
    }
    return headers;
}

} // namespace

// Never deleted, so the callbacks and the worker that hold this pointer cannot outlive it.
ServerSaveSystem* ServerSaveSystem::instance()
{
    static ServerSaveSystem* system = new ServerSaveSystem();
    return system;
}

ServerSaveSystem::CloudTimeouts& ServerSaveSystem::cloudTimeouts()
{
    static CloudTimeouts limits{constants::CLOUD_CONNECT_TIMEOUT_MS, constants::CLOUD_TOTAL_TIMEOUT_MS};
    return limits;
}

void ServerSaveSystem::useServer(const std::string& url)
{
    // The address is set first because cloudServerNamed is asked right after it. With no server
    // named, SaveSystem is given null and cloud saves are off.
    constants::setCloudServer(url);
    SaveSystem::instance()->setCloudSaves(constants::cloudServerNamed() ? instance() : nullptr);
}

// --- Requests ---------------------------------------------------------------

engine::HttpRequest* ServerSaveSystem::newPostRequest(const std::string& url, const std::string& body,
                                                      engine::Ref* target, HttpSelector selector)
{
    auto* request = engine::HttpRequest::create();
    // The caller owns this retain and must release the request, as loadFromDBWithUID does once it
    // is sent.
    request->retain();
    makePostRequest(request, url, body, target, selector);
    return request;
}

void ServerSaveSystem::makePostRequest(engine::HttpRequest* request, const std::string& url, const std::string& body,
                                       engine::Ref* target, HttpSelector selector)
{
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setHeaders(postHeaders(body.size(), sessionToken()));
    request->setRequestData(body);
    if (target && selector) {
        // The target is kept alive while the request is under way. Copies of the callback share
        // one holder, so this retain is matched by exactly one release, when the last copy goes.
        target->retain();
        // Released with the completion, whether or not it ever runs.
        std::shared_ptr<engine::Ref> held(target, [](engine::Ref* t) { t->release(); });
        request->setResponseCallback([held, selector](engine::HttpClient* client, engine::HttpResponse* response) {
            (held.get()->*selector)(client, response);
        });
    } else {
        request->setResponseCallback(nullptr);
    }
}

std::string ServerSaveSystem::sendSynchronousRequest(engine::HttpRequest* request)
{
    // Blocks the calling thread for up to the total limit. A null request gives the same empty
    // text as a failed one.
    if (!request) {
        return "";
    }
    const Utilities::HttpTimeouts& limits = Utilities::blockingHttpTimeouts();
    return postWithin(request, limits.connectMs, limits.totalMs);
}

void ServerSaveSystem::setSessionToken(const std::string& token)
{
    // Requests built from here on carry the new token; an upload already running keeps the copy it
    // was started with.
    tokenInMemory() = token;
    defaults().setStringForKey(SESSION_TOKEN_KEY, token);
    defaults().flush();
}

std::string ServerSaveSystem::sessionToken()
{
    return tokenInMemory();
}

// --- Encoders ---------------------------------------------------------------

std::string ServerSaveSystem::getCurrentHeaderJSONString(std::size_t dataLen)
{
    // The totals come from the city in memory, so the city the header describes must be loaded
    // before this is called.
    SharedData* data = SharedData::getInstance();
    return generateHeaderJSONString(data->getLifeTimeBuxGain(), data->getLifeTimeBuxSpend(),
                                    data->getLifeTimeMoneyGain(), data->getLifeTimeMoneySpent(), dataLen);
}

std::string ServerSaveSystem::generateHeaderJSONString(long long buxEarned, long long buxSpent, double coinEarned,
                                                       double coinSpent, std::size_t dataLen)
{
    return cloud::headerJson(buxEarned, buxSpent, coinEarned, coinSpent, dataLen);
}

void ServerSaveSystem::iReplaceSymbols(std::string& text)
{
    // In a form body a "+" is read back as a space, which would damage the Base64 text; "," has no
    // such meaning there.
    for (char& c : text) {
        if (c == '+') {
            c = ',';
        }
    }
}

void ServerSaveSystem::iRecoverSymbols(std::string& text)
{
    for (char& c : text) {
        if (c == ',') {
            c = '+';
        }
    }
}

void ServerSaveSystem::base64Encode(std::string& text, const std::vector<char>& bytes)
{
    // The bytes FB EF BE are "++++" in Base64; encodeSaveText gives ",,,," and the step below
    // turns that back. The line feeds of the save text stay in.
    text = cloud::encodeSaveText(std::string_view(bytes.data(), bytes.size()));
    // The save text's "," are this encoder's "+".
    iRecoverSymbols(text);
}

std::vector<char> ServerSaveSystem::base64Decode(const std::string& text)
{
    // Text that does not decode gives an empty vector, the same as text that holds no bytes.
    auto bytes = cloud::decodeSaveText(text);
    return bytes ? std::vector<char>(bytes->begin(), bytes->end()) : std::vector<char>();
}

std::string ServerSaveSystem::md5(const std::string& text)
{
    return cloud::md5Hex(text);
}

// --- Cloud load -------------------------------------------------------------

void ServerSaveSystem::checkResetFBSession()
{
    // The live session and the stored flag must agree. If either is missing the account is
    // cleared, without an upload.
    if (!FacebookUtil::instance()->isSessionValid() || !defaults().getBoolForKey("isLoggedIn")) {
        logOutFB(false);
    }
}

void ServerSaveSystem::loadFromDB()
{
    if (ProgressHUD* hud = ProgressHUD::getHUD()) {
        hud->setLabelText(_("Server sync in progress..."));
    }
    validateUserLoginAndConnectivity(LOAD_MODE);
}

void ServerSaveSystem::validateUserLoginAndConnectivity(const std::string& mode)
{
    // Asked before the session is looked at, so a player without a network sees the connection
    // dialog and not the log-in hint.
    if (!hasConnectivityWithFailDisplay()) {
        if (mode == LOAD_MODE) {
            // Nothing was sent: the player's own city still has to load.
            loadFailed();
        }
        return;
    }
    if (FacebookUtil::instance()->isSessionValid()) {
        const std::string uid = defaults().getStringForKey("uidcache");
        // A session without a cached account has no id to sync under, so it is closed instead of
        // used.
        if (uid.empty()) {
            logOutFB(false);
        } else if (mode == LOAD_MODE) {
            loadFromDBWithUID(uid);
        } else if (mode == SAVE_MODE) {
            savetoDBWithUID(uid);
        }
        return;
    }
    // A save without a session ends quietly: saveToDB has already written the local file.
    if (mode != LOAD_MODE) {
        return;
    }
    AlertView* alert = AlertView::create(_("No Cloud Sync"), _("Log in via Facebook from the Townhall to activate this feature."),
                                         _("Cancel"), _("OK"), nullptr, [this](engine::Ref* s) { loginCancel(s); },
                                         [this](engine::Ref* s) { loginOk(s); });
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // With no dialog, or no scene to put it in, nobody could press OK, so the local load starts at
    // once.
    if (alert && scene) {
        scene->addChild(alert, 9999);
    } else {
        loginOk(nullptr);
    }
}

void ServerSaveSystem::loginOk(engine::Ref*)
{
    // A cancelled load must not bring up a city, even if the dialog is answered afterwards.
    if (!loadCancelled_) {
        SaveSystem::instance()->loadLocally();
    }
}

void ServerSaveSystem::loginCancel(engine::Ref*) {}

std::string ServerSaveSystem::backupPathFor(const std::string& owner)
{
    // The owner becomes part of a file name, so text such as "../x" must not get in; it falls back
    // to the common name. A valid owner "ab1" adds "-ab1".
    const std::string base = constants::writablePath() + constants::BACKUP_BEFORE_CLOUD_NAME;
    // An owner is an id of the server; any other text gets the common name.
    return cloud::isValidId(owner) ? base + "-" + owner : base;
}

void ServerSaveSystem::loadFromDBWithUID(const std::string& uid)
{
    // The id goes unescaped into the form body, where an "&" or "=" would start another field.
    if (!cloud::isValidId(uid)) {
        std::fprintf(stderr, "ServerSaveSystem: the account id is not one the server gives; loading locally\n");
        loadFailed();
        return;
    }
    const std::string path = constants::savePath();
    auto& files = engine::FileUtils::getInstance();
    // This stays the text to send when there is no local file, when the file does not read and
    // when it belongs to another account. In the other cases the encoded city replaces it.
    std::string saveText = cloud::NO_DATA;
    if (files.isFileExist(path)) {
        // The bytes are taken before loadGame runs, because the load may move an unreadable file
        // away.
        const std::string bytes = readBytes(path);
        // An unreadable save is kept aside by the load and never sent.
        // Loaded either way: a file that does not load is kept aside by the load.
        const bool loaded = Utilities::loadGame("");
        // Both tests must hold: the bytes parse as a save, and the game has loaded them.
        const bool readable = cloud::isReadableSave(bytes) && loaded;
        const std::string owner = SharedData::getOwner();
        if (!readable) {
            std::fprintf(stderr, "ServerSaveSystem: the local save does not read; it is not sent\n");
        } else if (owner.empty()) {
            // A city without an owner is taken over by this account, and saved at once so that the
            // ownership is on disk before the server answers.
            SharedData::setOwner(uid);
            SharedData::setOwnerName(defaults().getStringForKey("unamecache"));
            Utilities::saveGame();
            saveText = cloud::encodeSaveText(bytes);
        } else if (owner != uid) {
            // Another account's city: kept under its owner's name, so that
            // switching back and forth loses neither.
            const std::string backup = backupPathFor(owner);
            // The copy must be complete before the original is removed. If it cannot be written,
            // the load stops here and the other account's city stays where it is.
            if (!writeWhole(backup, bytes)) {
                std::fprintf(stderr, "ServerSaveSystem: cannot keep the other account's city; loading locally\n");
                loadFailed();
                return;
            }
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            // Its daily copy would stand in for the save just moved.
            if (files.isFileExist(constants::backupSavePath())) {
                std::filesystem::rename(constants::backupSavePath(), backup + ".daily", ignored);
            }
            Utilities::setFirstRun(false);
            // The state of the other account's city is dropped and a new one made before the owner
            // is set; set earlier, the owner would go to the state being dropped.
            SharedData::forceKill();
            SharedData::getInstance();
            SharedData::setOwner(uid);
            SharedData::setOwnerName(defaults().getStringForKey("unamecache"));
        } else {
            saveText = cloud::encodeSaveText(bytes);
        }
    }
    // The header carries the length of the encoded text, line feeds included, and not that of the
    // raw bytes. For "no_data_found" it is 13.
    const std::string body = "func=load&uid=" + uid + "&header=" + getCurrentHeaderJSONString(saveText.size()) +
                             "&data=" + saveText;
    // The callback goes through instance(), which lives as long as the program, so no target has
    // to be retained.
    engine::HttpRequest* request = newPostRequest(indexUrl(), body, nullptr, nullptr);
    request->setResponseCallback(
        [](engine::HttpClient* client, engine::HttpResponse* response) { instance()->onLoadRequestComplete(client, response); });
    engine::HttpClient& client = engine::HttpClient::getInstance();
    // Whole seconds, at least one: the client counts no less.
    client.setTimeoutForConnect(static_cast<int>(std::max(1000L, cloudTimeouts().connectMs) / 1000));
    // The division drops the remainder: 2500 ms gives 2 seconds, and 300 ms is first raised to
    // 1000 and gives 1.
    client.setTimeoutForRead(static_cast<int>(std::max(1000L, cloudTimeouts().totalMs) / 1000));
    request->setMaxReplyBytes(cloud::MAX_REPLY_BYTES);
    // Both are set before the request is sent, since the completion reads them: the path as the
    // file to replace, the flag to tell whether the reply is still wanted.
    tmpPath_ = path;
    loadCancelled_ = false;
    client.send(request);
    // Gives back the retain taken in newPostRequest.
    request->release();
}

void ServerSaveSystem::onLoadRequestComplete(engine::HttpClient*, engine::HttpResponse* response)
{
    // After cancelLoad the reply is dropped whole: no file is touched, no city loaded and no
    // failure reported.
    if (loadCancelled_) {
        return;
    }
    // The error text is tested as well as the status, because a transfer can receive a good status
    // line and then time out before the body is complete.
    const bool ok = response && response->isSucceed() && response->getResponseCode() >= 200 &&
                    response->getResponseCode() < 300 &&
                    response->getErrorBuffer().find("Operation timed out after") == std::string::npos;
    if (ok) {
        loadCompleted(response->getResponseData());
    } else {
        if (response) {
            std::fprintf(stderr, "ServerSaveSystem: cloud load failed: %s (HTTP %ld)\n",
                         response->getErrorBuffer().c_str(), response->getResponseCode());
        }
        loadFailed();
    }
}

void ServerSaveSystem::loadFailed()
{
    // Set before loadCompletionBlock, which then leaves out "Sync Complete!". It also makes
    // loadCompleted treat a reply that still arrives as late.
    defaults().setBoolForKey("isTempOfflineMode", true);
    defaults().flush();
    engine::NotificationCenter::getInstance().postNotification(SAVE_TIMEOUT);
    loadCompletionBlock();
}

void ServerSaveSystem::loadCompleted(const std::vector<char>& bytes)
{
    // The loading screen gave up waiting: the reply comes too late to
    // apply, but the city still loads from the local file.
    const bool late = defaults().getBoolForKey("isTempOfflineMode");
    if (late) {
        std::fprintf(stderr, "ServerSaveSystem: the cloud reply came after the loading screen gave up; ignored\n");
    } else if (!bytes.empty()) {
        // The result is not needed here. Whether the file was replaced or left alone,
        // loadCompletionBlock loads what is at the path.
        processLoadData(bytes, tmpPath_);
    } else {
        engine::NotificationCenter::getInstance().postNotification(SAVE_TIMEOUT);
    }
    // Must come after processLoadData, or the city from before the sync would be loaded.
    loadCompletionBlock();
    const std::string uid = defaults().getStringForKey("uidcache");
    // The owner is set after the load, so that it applies to the city now in memory. A late or
    // empty reply leaves the owner as the load set it.
    if (!late && !bytes.empty() && !uid.empty()) {
        SharedData::setOwner(uid);
        SharedData::setOwnerName(defaults().getStringForKey("unamecache"));
    }
}

bool ServerSaveSystem::processLoadData(const std::vector<char>& bytes, const std::string& path)
{
    // Returns true in one case alone: the server's city has taken the place of the local file. On
    // the other paths the local city is still the one to load.
    const cloud::LoadReply reply = cloud::checkLoadReply(std::string_view(bytes.data(), bytes.size()), expectedHash());
    switch (reply.kind) {
    case cloud::LoadReply::Kind::Failed:
        std::fprintf(stderr, "ServerSaveSystem: the cloud reply is refused (%s); the local city stays\n",
                     reply.why.c_str());
        return false;
    case cloud::LoadReply::Kind::VersionOnly:
        defaults().setStringForKey("serverVersionString", reply.version);
        defaults().flush();
        return false;
    case cloud::LoadReply::Kind::NoCity:
        // The server's version is kept even though no city came with it, because isVersionMatch
        // compares against it later.
        defaults().setStringForKey("serverVersionString", reply.version);
        defaults().flush();
        Utilities::setFirstRun(false);
        return false;
    case cloud::LoadReply::Kind::City:
        break;
    }
    // A matching hash does not show that the bytes are a city. They must also parse before the
    // local file is moved.
    if (!cloud::isReadableSave(reply.save)) {
        std::fprintf(stderr, "ServerSaveSystem: the cloud city is no save of this game; the local city stays\n");
        return false;
    }
    defaults().setStringForKey("serverVersionString", reply.version);
    defaults().flush();
    // Beside the old file first; the old one is kept when the new one goes in.
    const std::string incoming = path + INCOMING_SUFFIX;
    // A full disk shows up here, while the old city is still untouched at its own path.
    if (!writeWhole(incoming, reply.save)) {
        std::fprintf(stderr, "ServerSaveSystem: cannot write the cloud city; the local city stays\n");
        return false;
    }
    std::error_code error;
    // Two renames make the swap: the old file goes to ".before-cloud", then ".from-cloud" takes
    // its place. An earlier ".before-cloud" is replaced, so one older city is kept.
    if (engine::FileUtils::getInstance().isFileExist(path)) {
        std::filesystem::rename(path, path + REPLACED_SUFFIX, error);
        if (error) {
            // The old file has not moved, so it is enough to remove the new one.
            std::filesystem::remove(incoming, error);
            return false;
        }
    }
    std::filesystem::rename(incoming, path, error);
    if (error) {
        // The old city has already been moved aside; it is put back so that the local load finds a
        // file. If there was none before, this rename fails and changes nothing.
        std::filesystem::rename(path + REPLACED_SUFFIX, path, error);
        return false;
    }
    Utilities::setFirstRun(true);
    return true;
}

void ServerSaveSystem::loadCompletionBlock()
{
    // Comes first and without a condition, so that a city is loaded whatever message follows.
    SaveSystem::instance()->loadLocally();
    if (defaults().getBoolForKey("isTimeOut")) {
        // Cleared before the dialog, so one timeout is reported once.
        defaults().setBoolForKey("isTimeOut", false);
        defaults().flush();
        displayTimeOutMessage();
        return;
    }
    // Nothing was synced while offline or without an account, so no success is shown.
    if (defaults().getBoolForKey("isTempOfflineMode") || defaults().getStringForKey("uidcache").empty()) {
        return;
    }
    showSyncComplete();
}

void ServerSaveSystem::showSyncComplete()
{
    if (!engine::Director::getInstance()->getRunningScene()) {
        return;
    }
    if (ProgressHUD* hud = ProgressHUD::getHUD()) {
        hud->setLabelText(_("Sync Complete!"));
        hud->setMode(ProgressHUDModeText);
        hud->hide(0.75f);
    }
}

void ServerSaveSystem::cancelLoad()
{
    // The flag is what makes a reply that still arrives harmless. The next load or upload clears
    // it.
    loadCancelled_ = true;
    iOSNetworkAdaptor::instance()->cancelRequest();
}

// --- Cloud save -------------------------------------------------------------

void ServerSaveSystem::saveToDB()
{
    // The order matters: the server time is put into SharedData, then the city is written, and
    // then the upload reads that file from disk. The time request blocks the caller.
    checkServerDateTimeWithCallback();
    Utilities::saveGame();
    // The local save is done by now, so without a server there is nothing left to do.
    if (constants::cloudServerNamed()) {
        validateUserLoginAndConnectivity(SAVE_MODE);
    }
}

void ServerSaveSystem::savetoDBWithUID(const std::string& uid)
{
    if (!cloud::isValidId(uid)) {
        std::fprintf(stderr, "ServerSaveSystem: the account id is not one the server gives; no cloud save\n");
        return;
    }
    // One upload at a time: the newer city follows the one in flight.
    finishCloudSave();
    // The figures, path, hash, limits and token are copied here, on the calling thread, because
    // the worker must not read SharedData or the preferences while the game changes them. The
    // previous worker has been joined above; assigning to a thread that is still joinable would
    // end the program.
    SharedData* data = SharedData::getInstance();
    const long long buxEarned = data->getLifeTimeBuxGain();
    const long long buxSpent = data->getLifeTimeBuxSpend();
    const double coinEarned = data->getLifeTimeMoneyGain();
    const double coinSpent = data->getLifeTimeMoneySpent();
    const std::string path = constants::writablePath() + constants::SAVE_FILE_NAME;
    const std::string url = indexUrl();
    const std::string hash = expectedHash();
    const CloudTimeouts limits = cloudTimeouts();
    const std::string token = sessionToken();
    engine::HttpClient::getInstance(); // libcurl is set up on this thread
    loadCancelled_ = false;
    // Set before the thread starts, so that finishCloudSave and afterCloudSave see the upload from
    // its first moment.
    saving_ = true;
    // Everything the worker touches is its own, and it makes no engine object.
    saver_ = std::thread([=, this] {
        int outcome = NoAnswer;
        // The file is read on the worker, so a large city does not hold up a frame. What goes out
        // is the file as it is at that moment.
        const std::string bytes = readBytes(path);
        if (!cloud::isReadableSave(bytes)) {
            outcome = Unreadable;
        } else {
            const std::string saveText = cloud::encodeSaveText(bytes);
            // Unlike a load, a save also sends the hash, after the data. The length in the header
            // is again that of the encoded text.
            const std::string body = "func=save&uid=" + uid + "&header=" +
                                     cloud::headerJson(buxEarned, buxSpent, coinEarned, coinSpent, saveText.size()) +
                                     "&data=" + saveText + "&hash=" + hash;
            engine::HttpClient::TransferLimits transfer;
            transfer.connectTimeoutMs = limits.connectMs;
            transfer.totalTimeoutMs = limits.totalMs;
            transfer.maxReplyBytes = cloud::MAX_REPLY_BYTES;
            const auto reply = engine::HttpClient::postFromAnyThread(url, postHeaders(body.size(), token), body, transfer);
            const bool answered = reply.succeeded && reply.code >= 200 && reply.code < 300;
            if (!answered) {
                std::fprintf(stderr, "ServerSaveSystem: cloud save: %s (HTTP %ld)\n", reply.error.c_str(), reply.code);
            }
            // Status 200 with "_id" "1" gives Accepted, status 200 with another reply gives
            // Refused, and status 500 or a broken transfer gives NoAnswer.
            outcome = !answered ? NoAnswer : cloud::saveAccepted(reply.body) ? Accepted : Refused;
        }
        // The outcome is posted on every path, because saving_ is cleared by cloudSaveDone alone
        // and finishCloudSave waits for it. The dialogs also need the main thread.
        engine::MainThreadQueue::instance().post([this, outcome] { cloudSaveDone(outcome); });
    });
}

void ServerSaveSystem::cloudSaveDone(int outcome)
{
    // The worker ends right after posting this; it is joined by the next
    // save rather than waited for in this frame.
    saving_ = false;
    // A refusal and a missing answer show the player the same dialog and differ in the log. An
    // unreadable save is logged without a dialog.
    switch (outcome) {
    case Accepted:
        showSyncComplete();
        break;
    case Unreadable:
        std::fprintf(stderr, "ServerSaveSystem: the local save does not read; it is not uploaded\n");
        break;
    case Refused:
        std::fprintf(stderr, "ServerSaveSystem: the server refused the cloud save\n");
        displayTimeOutMessage();
        break;
    default:
        displayTimeOutMessage();
        break;
    }
    std::vector<std::function<void()>> then;
    // The list is emptied before the steps run, so a step that adds to it or starts another upload
    // does not change the list being walked. As saving_ is already false, afterCloudSave called
    // from a step runs its argument at once.
    then.swap(afterSave_);
    for (auto& step : then) {
        step();
    }
}

void ServerSaveSystem::finishCloudSave()
{
    // Waits for the transfer, at worst for the whole time limit. Call it on the main thread: the
    // loop below runs the queue itself, including other work waiting there, and a worker that has
    // been joined has already posted its answer.
    if (saver_.joinable()) {
        saver_.join();
    }
    // Its answer is in the queue: take it now.
    while (saving_) {
        engine::MainThreadQueue::instance().runPending();
    }
}

void ServerSaveSystem::afterCloudSave(std::function<void()> then)
{
    // With no upload running the step runs before this returns, so callers must not count on a
    // delay.
    if (!saving_) {
        then();
        return;
    }
    afterSave_.push_back(std::move(then));
}

// --- Server time, version, connectivity -----------------------------------

long long ServerSaveSystem::checkServerDateTime()
{
    // The server test comes first, so that no connection is tried when there is nobody to ask. The
    // answer is -1 for no server, no network, a failed request and a malformed reply alike.
    if (!constants::cloudServerNamed() || !hasConnectivity()) {
        return -1;
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    makePostRequest(request, indexUrl(), "func=getdt&uid=" + constants::serverAccountNumber(), nullptr, nullptr);
    const std::string reply = sendSynchronousRequest(request);
    return cloud::parseServerTime(reply).value_or(-1);
}

void ServerSaveSystem::checkServerDateTimeWithCallback()
{
    if (!constants::cloudServerNamed()) {
        return;
    }
    const long long seconds = checkServerDateTime();
    // The value is stored as an int, so anything above 2147483647 is passed on as -1, as a failure
    // is. 1700000000 goes through unchanged.
    SharedData::getInstance()->actualTimeDiffSet(seconds < 0 || seconds > 0x7FFFFFFF ? -1 : static_cast<int>(seconds));
}

bool ServerSaveSystem::isVersionMatch()
{
    // Empty until a reply has brought a version, and then it matches. Server "1.9" with local
    // "1.10" matches; server "1.10" with local "1.9" does not.
    const std::string server = defaults().getStringForKey("serverVersionString");
    const std::string local = SharedData::getInstance()->getCurrentVersion();
    const bool match = cloud::isVersionMatch(server, local);
    // The number in the log is 0 for a match and 1 for a mismatch, the reverse of the returned
    // value.
    std::fprintf(stderr, "ServerSaveSystem::isVersionMatch %i server: %s local %s\n", match ? 0 : 1, server.c_str(),
                 local.c_str());
    return match;
}

void ServerSaveSystem::setConnectivityProbe(std::function<bool()> p)
{
    // An empty function brings back the real network check.
    probe() = std::move(p);
}

bool ServerSaveSystem::hasConnectivity()
{
    // The quiet form: it posts the offline notification but shows no dialog, which suits the time
    // request made during each save.
    const bool reachable = probe() ? probe()() : Utilities::internetAvailableSynchronous();
    if (!reachable) {
        engine::NotificationCenter::getInstance().postNotification(DROP_OFFLINE);
    }
    return reachable;
}

bool ServerSaveSystem::hasConnectivityWithFailDisplay()
{
    // Does not go through hasConnectivity, because displayPoorConnection posts the same
    // notification and listeners would get it twice.
    const bool reachable = probe() ? probe()() : Utilities::internetAvailableSynchronous();
    if (!reachable) {
        displayPoorConnection();
    }
    return reachable;
}

void ServerSaveSystem::displayPoorConnection()
{
    engine::NotificationCenter::getInstance().postNotification(DROP_OFFLINE);
    if (DialogBox* box = DialogBox::create(_("Your connection is weak!"), _("Online features temporarily unavailable."),
                                           _("OK"), "", nullptr)) {
        box->show();
    }
}

void ServerSaveSystem::displayTimeOutMessage()
{
    if (DialogBox* box = DialogBox::create(_("Network Error"), _("Timeout/Connection Lost"), _("OK"), "", nullptr)) {
        box->show();
    }
}

// --- Log-in and log-out -----------------------------------------------------

void ServerSaveSystem::logInFB(fbDelegate* receiver)
{
    SharedData::getInstance()->setTimeDiffWhenInactive();
    forceOpenLogIn(receiver);
}

void ServerSaveSystem::forceOpenLogIn(fbDelegate* receiver)
{
    // The receiver must be set first: with a session already open, openSession calls it at once.
    FacebookUtil::instance()->setDelegate(receiver);
    FacebookUtil::instance()->openSession();
}

void ServerSaveSystem::logOutFB(bool withServerSave)
{
    SharedData::getInstance()->setTimeDiffWhenInactive();
    // Without the save, the account is just cleared. That is the form used when the session or the
    // cached account is missing and no upload could be made.
    if (withServerSave) {
        if (ProgressHUD* hud = ProgressHUD::getHUD()) {
            hud->setLabelText(_("Please wait..."));
        }
        processLogout();
    } else {
        processLogoutWithoutServerSave();
    }
}

void ServerSaveSystem::processLogout()
{
    // Must run before the account is cleared, since the upload takes its id from "uidcache". The
    // worker has its own copy of the id and the token, so the clearing below does not disturb it.
    saveToDB();
    processLogoutWithoutServerSave();
    engine::NotificationCenter::getInstance().postNotification(DROP_OFFLINE);
}

void ServerSaveSystem::processLogoutWithoutServerSave()
{
    // The upload in flight carries the session it started with: the
    // session ends once it has its answer.
    afterCloudSave([] { FacebookUtil::instance()->closeSession(); });
    // Done at once even while an upload is running, so a sync started from here on finds no
    // account. Only the closing of the session waits.
    defaults().setBoolForKey("isLoggedIn", false);
    // Copied before "uidcache" is emptied on the next line; the other way round the last account
    // would be lost.
    defaults().setStringForKey("lastLoggedInUID", defaults().getStringForKey("uidcache"));
    defaults().setStringForKey("uidcache", "");
    defaults().setStringForKey("unamecache", "");
    defaults().setStringForKey("friendsIDs", "");
    defaults().setStringForKey("friendsNames", "");
    defaults().flush();
}
