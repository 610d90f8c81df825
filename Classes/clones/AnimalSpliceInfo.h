#pragma once

#include "clones/SpliceInfo.h"

#include <string>
#include <vector>

namespace engine {
class Dictionary;
class MenuItemSprite;
class Ref;
} // namespace engine

// The splicing lab for one animal: the player picks two animals, from a
// column of the animal categories and then the category's animals, and
// when they are the target's parents and the Muzenium and both specimens
// are at hand, the splice button uses them up and makes the target, whose
// packet then reveals it. Opened from the animal gallery and a mutant's
// card, over the gallery, as its child with tag 45 on UI page 21. The
// decisions are AnimalSpliceRules'.
class AnimalSpliceInfo : public SpliceInfo {
public:
    static constexpr int kLabType = 8;
    static constexpr int kGalleryPage = toInt(UIPage::AnimalGallery);
    static constexpr int kLabZ = 9;
    static constexpr const char* kNotEnoughMuzenium = "NOT ENOUGH MUZENIUM";
    static constexpr const char* kMoreNeeded = "MORE %s NEEDED";
    static constexpr const char* kMoreSpecimensNeeded = "MORE ANIMAL SPECIMENS NEEDED";

    static AnimalSpliceInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animal);
    // Opens the lab for `animal` over `gallery`, as the gallery's tiles and a
    // mutant's card do; null when it could not be made.
    static AnimalSpliceInfo* openOver(engine::Node* gallery, int animal);
    ~AnimalSpliceInfo() override;

    using SpliceInfo::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animal);

    void closeSelf() override;
    void addCategoryButtonToMenu(int side) override;
    engine::MenuItemSprite* createCategoryButton(int category, int side) override;
    void ChangeCategory(engine::Ref* sender) override;
    void SpliceButton(engine::Ref* sender) override;
    void Splice() override;
    void SetSelectedProfession(int animal, bool left, const engine::Color3B& colour) override;

    engine::MenuItemSprite* createAnimalButtonWithMenu(int side, int animal, const std::string& name,
                                                       const engine::Color3B& colour);
    // The catalogue entry of an animal, normal or mutant; null when none.
    engine::Dictionary* GetAppropriateAnimalDictionary(int animal) const;
    // The animal ids of two display names (0 where none matches), as x and y.
    engine::Point returnParents(const std::string& parent1, const std::string& parent2) const;

    int getTargetAnimal() const { return targetAnimal; }
    bool getCanSplice() const { return canSplice; }
    int getMuzeniumCost() const { return muzeniumCost; }
    int getParent1Animal() const { return parent1Animal; }
    int getParent2Animal() const { return parent2Animal; }
    const std::vector<std::string>& getAnimalCategories() const { return animalCategories; }

private:
    // The "MORE %s NEEDED" name of an animal.
    static std::string shownName(int animal);
    void postAlert(const std::string& message) const;

    int targetAnimal = 0;
    bool canSplice = false;
    std::vector<std::string> animalCategories;
    int muzeniumCost = 0;
    int parent1Animal = 0;
    int parent2Animal = 0;
    // A successful splice has started its packet: the lab takes no second tap.
    bool spliced = false;
};
