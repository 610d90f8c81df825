#pragma once

#include <string>
#include <vector>

// What the animal gallery shows of the collection, apart from the screen:
// which animals get a tile, in which order, and what each tile is.
namespace AnimalGalleryRules {

// The normal animals 1 to the size of the normal catalogue, in id order;
// an id without a record is left out (and logged).
std::vector<int> normalAnimals();
// The mutants in ascending numeric order; those with a formula are left out
// until the altar is built.
std::vector<int> mutantAnimals();
// The mutant has both parents in its record.
bool hasFormula(int animal);

enum class Tile {
    Collected,  // its picture and count; opens its card
    Spliceable, // a silhouette that opens the lab (a mutant with a formula, the altar built)
    Silhouette, // a silhouette that does nothing
};
Tile tileOf(int animal);
// The owned count a collected tile shows; a stored count below 0 is set
// right to 0 first.
int settledCount(int animal);

// Numbers as text in ascending numeric order.
void sortStringsNumerically(std::vector<std::string>& numbers);

} // namespace AnimalGalleryRules
