#pragma once

// The clone screens of the city's popup switch: the splice progress page
// (8), the finished-splice packet (19), the match card (20), the animal card
// (22) and the reward packets (21, 23, 27, 28, 30, 32).
namespace CloneScreens {

void registerPopups();

} // namespace CloneScreens
