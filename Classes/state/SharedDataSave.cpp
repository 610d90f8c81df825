// The game state's own names for the save file, each a forward to SaveFile.

#include "state/SharedData.h"

#include "state/SaveFile.h"

void SharedData::save(const char* path)
{
    writeSaveFile(path);
}

bool SharedData::writeSaveFile(const char* path)
{
    return SaveFile::write(path ? path : "");
}

PlistDictionary SharedData::decryptToMap(const char* path)
{
    return SaveFile::decrypt(path ? path : "");
}

bool SharedData::loadSharedDataFromFile(const char* path)
{
    return SaveFile::readState(path ? path : "");
}

void SharedData::load(const char* path)
{
    readSaveFile(path);
}

bool SharedData::readSaveFile(const char* path)
{
    return SaveFile::read(path ? path : "");
}
