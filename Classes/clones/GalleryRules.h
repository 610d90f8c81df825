#pragma once

namespace engine {
class Dictionary;
}
class Human;
class JobFound;

// What the galleries show and give, apart from the pages that draw them:
// where each job stands in the jobs gallery, the clone a card shows, its
// count and whether it is new since the gallery was last opened; and the
// credits' gifts.
namespace GalleryRules {

// Secret jobs sit on the hidden pages, never among the regular cards, in
// these ranges and this order.
inline constexpr int kSecretRanges[][2] = {{227, 240}, {257, 264}};
bool isSecretJob(int job);

// A regular job's place: its card, a locked box, or none at all (a found
// job whose main clone is gone, or a job the table places outside the
// gallery). A secret job always has its place, locked when it shows no
// clone.
enum class Slot { Card, Locked, None };
Slot slotOf(int job);

// Among the main clone and the duplicates the first with the highest
// level. Null when the record's main-clone index does not point into the
// clone list.
Human* shownCloneOf(const JobFound* record);
// The clones of the job: its main clone and the duplicates.
int copiesOf(const JobFound* record);
// The job was found since the gallery was last opened.
bool isNew(int job);

// The credits gallery: a person's entry by index, and the gift of Zenium
// some of them give, once per saved game.
constexpr int kGiftZenium = 1;
constexpr const char* kGiftClaimed = "Y";
engine::Dictionary* creditEntry(int index);
bool giftOffered(int credit);
// False when there is nothing to claim (claimed already, or no record of
// claims): nothing is given.
bool claimGift(int credit);

} // namespace GalleryRules
