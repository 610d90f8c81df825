/*
 * Looks texts up in one shared gettext catalogue, by a path that settles the letter case and by
 * one that leaves it alone.
 */
#include "state/Translation.h"

#include "engine/i18n/GettextCatalog.h"
#include "state/Constants.h"
#include "state/Utilities.h"

std::string _(const char* text)
{
    if (!text || !*text) {
        // Gettext catalogues keep their header under the empty key.
        return "";
    }
    std::string result = engine::GettextCatalog::instance().lookup(text);
    if (constants::getLanguageFileName() != constants::EN_MO) {
        Utilities::toLower(result);
    }
    return result;
}

std::string _(const std::string& text)
{
    return _(text.c_str());
}

std::string getTranslation(const char* text)
{
    if (!text || !*text) {
        return "";
    }
    return engine::GettextCatalog::instance().lookup(text);
}
