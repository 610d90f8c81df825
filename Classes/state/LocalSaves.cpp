/*
 * Forwards saving and loading to SaveFile, with the path resolved once, at construction, by
 * SaveFile::pathOf().
 */
#include "state/LocalSaves.h"

#include "state/SaveFile.h"

LocalSaves::LocalSaves(std::string path) : path(SaveFile::pathOf(path)) {}

bool LocalSaves::save()
{
    return SaveFile::save(path);
}

bool LocalSaves::load()
{
    return SaveFile::load(path);
}

std::string LocalSaves::unreadableNameFor(const std::string& path)
{
    return SaveFile::unreadableNameFor(path);
}
