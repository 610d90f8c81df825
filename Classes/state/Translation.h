#pragma once

#include <string>

// Every text shown to the player passes through _(): the chosen catalogue's
// text (or the text itself when it has none), lower-cased for every
// catalogue but "en.mo", also while none is chosen. The catalogue keys are
// the English texts as written, mostly in capitals.
std::string _(const char* text);
std::string _(const std::string& text);

// The catalogue's text of a non-empty text, no case change; empty for an
// empty or null text.
std::string getTranslation(const char* text);
