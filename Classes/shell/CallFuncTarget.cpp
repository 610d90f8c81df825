/*
 * Carries out calls scheduled for later: opening the loading screen, and granting Zenium with an
 * alert posted through the notification centre.
 */
#include "shell/CallFuncTarget.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/NotificationCenter.h"
#include "shell/StartLoadingLayer.h"
#include "state/SharedData.h"
#include "state/Translation.h"

CallFuncTarget* CallFuncTarget::create()
{
    auto* target = new CallFuncTarget();
    target->init();
    // Autoreleased, so whoever schedules a call on the target must keep it retained until then.
    target->autorelease();
    return target;
}

void CallFuncTarget::startLoading()
{
    runStartLoadingLayerScene();
}

void CallFuncTarget::runStartLoadingLayerScene()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = StartLoadingLayer::scene();
    // replaceScene needs a scene already running; at first start there is none.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

void CallFuncTarget::redeemZenium(engine::Integer* amount)
{
    // Without an amount nothing is granted and no alert is posted.
    if (!amount) {
        return;
    }
    SharedData::getInstance()->gainBux(amount->getValue(), false);
    engine::Dictionary* info = engine::Dictionary::create();
    info->setObject(engine::String::create(_("FOCUS GROUP REWARD: ") + std::to_string(amount->getValue())), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", info);
}
