#pragma once

#include "engine/scene/Node.h"

#include <string>

class fbDelegate;

// The game's side of Facebook, talking to the Java part through the message
// bridge (group "QMFacebook"). Only what the start-up needs stands here: the
// cached-session question, the log-in and its profile answer, the
// switches; a host without Facebook answers that there is no session and
// that a log-in failed. The desktop host answers with an account of the
// game server.
class FacebookUtil : public engine::Node {
public:
    static constexpr const char* GROUP = "QMFacebook";
    using Selector = void (engine::Ref::*)(engine::Node* node, engine::Ref* data);

    // Created and retained on first use; registers for the answers.
    static FacebookUtil* instance();
    // False when the player is under age (the marker "userIsUnderage").
    static bool isFacebookEnabled();

    // Stores the callback and asks for a cached session; the answer calls
    // it with a null node and a Bool (the session flag) as data.
    template <typename T>
    void checkForCachedSession(T* target, void (T::*selector)(engine::Node*, engine::Ref*))
    {
        checkForCachedSessionWith(target, static_cast<Selector>(selector));
    }
    void checkForCachedSessionWith(engine::Ref* target, Selector selector);
    // Forgets the stored callback when it belongs to `target`, so a screen
    // that goes is never called back.
    void clearCachedSessionCallback(engine::Ref* target);
    engine::Ref* getCachedSessionTarget() const { return sessionTarget_; }

    // Leaves the app for the log-in (or, with a session open, tells the
    // receiver at once).
    void openSession();
    void closeSession();
    bool isSessionValid() const { return sessionOpen_; }

    void setDelegate(fbDelegate* delegate) { delegate_ = delegate; }
    fbDelegate* getDelegate() const { return delegate_; }
    bool getIsGoingBackgroundFromFacebook() const { return goingBackground_; }
    void setIsGoingBackgroundFromFacebook(bool going) { goingBackground_ = going; }

    // The receiver's showShareUI, then the profile request.
    void showShareAndGetUserInfo();
    void getUserInfo();
    const std::string& getUid() const { return uid_; }
    const std::string& getUname() const { return uname_; }

    // Answers of the Java part.
    void onFinishCheckCachedSession(engine::Node* node, engine::Ref* data);
    void onSessionStateChange(engine::Node* node, engine::Ref* data);
    void sessionOpened(engine::Node* node, engine::Ref* data);
    // The profile: its id and name become the cached account. An id the
    // server would refuse (empty or outside [0-9A-Za-z_-]) is ignored.
    void onMeRequestComplete(engine::Node* node, engine::Ref* data);

private:
    FacebookUtil() = default;

    engine::Ref* sessionTarget_ = nullptr; // not owned
    Selector sessionSelector_ = nullptr;
    fbDelegate* delegate_ = nullptr; // not owned
    std::string uid_;
    std::string uname_;
    bool sessionOpen_ = false;
    bool goingBackground_ = false;
};
