#pragma once

// The hint screens of the city's popup switch: the vacant-position hint (6)
// and the city hint viewer (12).
namespace HintScreens {

void registerPopups();

} // namespace HintScreens
