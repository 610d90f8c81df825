// The clone cards drawn off screen with the build's art and looked at as a
// player looks at them: the texts above the clone clear of its figure, hat
// and all, and the figure inside the card's frame.

#include "GalleryTestSupport.h"

#include "shell/LabelInkSupport.h"

#include "clones/CreditsGalleryMenu.h"
#include "clones/GalleryJobCard.h"
#include "clones/JobsGalleryMenu.h"
#include "clones/SplicePopUp.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"

#include <string>
#include <vector>

namespace {

class ReadableCardsTest : public shottest::InkReading<shottest::OffscreenCityTest<gallerytest::GalleryTest>> {
protected:

    static bool apart(const shottest::Ink& a, const shottest::Ink& b)
    {
        return a.right < b.left || b.right < a.left || a.top < b.bottom || b.top < a.bottom;
    }
    static bool inside(const shottest::Ink& inner, const shottest::Ink& outer)
    {
        return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
               inner.top <= outer.top;
    }

    // The clone's figure on a card: its parts are the pictures the card
    // draws many times enlarged.
    static std::vector<engine::Node*> figureOf(engine::Node* card, float enlarged = 2)
    {
        std::vector<engine::Node*> parts;
        for (engine::Node* child : card->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && !dynamic_cast<engine::LabelTTF*>(child) && child->isVisible() && child->getScaleY() > enlarged) {
                parts.push_back(child);
            }
        }
        return parts;
    }

    // Every label drawn above the figure's feet must stand clear of it,
    // and the figure inside the frame; the card's texts read.
    void expectClearFigure(engine::Node* card, const std::vector<engine::Node*>& figure, engine::Node* frame)
    {
        ASSERT_FALSE(figure.empty());
        const shottest::Ink body = ink(figure);
        ASSERT_GT(body.pixels, 50);
        std::vector<engine::LabelTTF*> labels;
        shottest::shownLabels(card, labels);
        int above = 0;
        for (engine::LabelTTF* label : labels) {
            const shottest::Ink text = ink(label);
            if (text.pixels == 0 || text.top < body.bottom) {
                continue; // the names and the quote below the figure
            }
            ++above;
            EXPECT_TRUE(apart(text, body)) << label->getString() << " is drawn over the clone";
        }
        EXPECT_GE(above, 1);
        if (frame) {
            EXPECT_TRUE(inside(body, ink(frame))) << "the clone stands out of the card's frame";
        }
        EXPECT_EQ(unreadable(card), std::vector<std::string>{});
    }
};

TEST_F(ReadableCardsTest, TheMatchCardsTitleStandsClearOfTheClone)
{
    Human* shownClone = member(3, 2);
    city->switchPopupLayers(PopupId::SplicePopUp, shownClone);
    step(0.5);
    auto* card = dynamic_cast<SplicePopUp*>(city->getPopupLayer());
    ASSERT_NE(card, nullptr);
    keepShot("match-card.png");
    expectClearFigure(card, figureOf(card), nullptr);
}

TEST_F(ReadableCardsTest, TheJobCardsFormulaStandsClearOfTheCloneInsideItsFrame)
{
    GalleryJobCard* card = openTwinsCard();
    ASSERT_NE(card, nullptr);
    keepShot("job-card.png");
    expectClearFigure(card, figureOf(card), card->getCardFrame());
}

// On the gallery pages each clone and each portrait stands inside its box,
// and the clone counts read on the boxes' level colours.
TEST_F(ReadableCardsTest, TheGalleriesFiguresStayInsideTheirBoxes)
{
    seenGalleryBefore();
    found(1, 1);
    found(2, 3);
    found(3, 2, {3});
    JobsGalleryMenu* jobs = openGallery();
    ASSERT_NE(jobs, nullptr);
    keepShot("jobs-gallery.png");
    for (int job : {1, 2, 3}) {
        engine::MenuItem* box = itemFor(jobs, job);
        ASSERT_NE(box, nullptr);
        const shottest::Ink frame = ink(dynamic_cast<engine::MenuItemSprite*>(box)->getNormalImage());
        EXPECT_TRUE(inside(ink(figureOf(box, 1)), frame)) << "job " << job << "'s clone stands out of its box";
    }
    EXPECT_EQ(unreadable(jobs), std::vector<std::string>{}) << "the counts";
    jobs->closeSelf();
    step(0.5);

    city->switchPopupLayers(CreditsGalleryMenu::kPopupId, nullptr);
    step(0.5);
    auto* credits = dynamic_cast<CreditsGalleryMenu*>(city->getPopupLayer());
    ASSERT_NE(credits, nullptr);
    keepShot("credits-gallery.png");
    for (int index : {1, 2, 3, 4}) {
        auto* tile = dynamic_cast<engine::MenuItemSprite*>(credits->tileAt(index));
        ASSERT_NE(tile, nullptr);
        const shottest::Ink frame = ink(tile->getNormalImage());
        EXPECT_TRUE(inside(ink(figureOf(tile, 1)), frame)) << "credit " << index << "'s portrait stands out of its box";
    }
}

} // namespace
