#include "engine/services/FileUtils.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Property lists nest a few levels; anything this deep is not one of ours.
constexpr int kMaxPlistDepth = 256;

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::string withSlash(std::string directory)
{
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string defaultWritablePath()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return withSlash(std::string(data)) + "glimmerfolk/";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return withSlash(std::string(home)) + ".local/share/glimmerfolk/";
    }
    return "./";
}

struct PlistError {
    std::string what;
};

Ref* readValue(const pugi::xml_node& node, int depth);

Dictionary* readDict(const pugi::xml_node& node, int depth)
{
    Dictionary* dictionary = Dictionary::create();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "key") != 0) {
            throw PlistError{std::string("expected <key>, found <") + child.name() + ">"};
        }
        std::string key = child.text().get();
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) {
            value = value.next_sibling();
        }
        if (!value) {
            throw PlistError{"key \"" + key + "\" has no value"};
        }
        dictionary->setObject(readValue(value, depth + 1), key);
        child = value;
    }
    return dictionary;
}

Ref* readInteger(const char* text)
{
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(text, &end, 10);
    // Out of the int range: keep the value as a real rather than cutting it.
    if (errno == ERANGE || number < INT_MIN || number > INT_MAX) {
        return Double::create(std::strtod(text, nullptr));
    }
    return Integer::create(static_cast<int>(number));
}

Ref* readValue(const pugi::xml_node& node, int depth)
{
    if (depth > kMaxPlistDepth) {
        throw PlistError{"nested too deeply"};
    }
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        return readDict(node, depth);
    }
    if (std::strcmp(name, "array") == 0) {
        Array* array = Array::create();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                array->addObject(readValue(child, depth + 1));
            }
        }
        return array;
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        return String::create(node.text().get());
    }
    if (std::strcmp(name, "data") == 0) {
        std::string text = node.text().get();
        std::erase_if(text, [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        return String::create(text);
    }
    if (std::strcmp(name, "integer") == 0) {
        return readInteger(node.text().get());
    }
    if (std::strcmp(name, "real") == 0) {
        return Double::create(std::strtod(node.text().get(), nullptr));
    }
    if (std::strcmp(name, "true") == 0) {
        return Bool::create(true);
    }
    if (std::strcmp(name, "false") == 0) {
        return Bool::create(false);
    }
    throw PlistError{std::string("unknown element <") + name + ">"};
}

template <typename T>
std::string shortestText(T value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// False when the value is of a kind a property list cannot hold (left
// out), or when the tree is too deep (`tooDeep`; the whole write fails).
bool writeValue(pugi::xml_node parent, Ref* value, int depth, bool& tooDeep)
{
    if (depth > kMaxPlistDepth) {
        tooDeep = true;
    }
    if (tooDeep) {
        return false;
    }
    if (auto* dictionary = dynamicCast<Dictionary>(value)) {
        pugi::xml_node node = parent.append_child("dict");
        bool intKeys = dictionary->getKeyType() == Dictionary::KeyType::Int;
        for (const Dictionary::Element& element : *dictionary) {
            pugi::xml_node key = node.append_child("key");
            key.text().set(intKeys ? std::to_string(element.intKey).c_str() : element.strKey.c_str());
            if (!writeValue(node, element.object, depth + 1, tooDeep)) {
                node.remove_child(key);
                if (tooDeep) {
                    return false;
                }
            }
        }
        return true;
    }
    if (auto* array = dynamicCast<Array>(value)) {
        pugi::xml_node node = parent.append_child("array");
        for (Ref* item : *array) {
            if (!writeValue(node, item, depth + 1, tooDeep) && tooDeep) {
                return false;
            }
        }
        return true;
    }
    if (auto* text = dynamicCast<String>(value)) {
        parent.append_child("string").text().set(text->getCString());
        return true;
    }
    if (auto* integer = dynamicCast<Integer>(value)) {
        parent.append_child("integer").text().set(integer->getValue());
        return true;
    }
    if (auto* real = dynamicCast<Double>(value)) {
        parent.append_child("real").text().set(shortestText(real->getValue()).c_str());
        return true;
    }
    if (auto* real = dynamicCast<Float>(value)) {
        parent.append_child("real").text().set(shortestText(real->getValue()).c_str());
        return true;
    }
    if (auto* boolean = dynamicCast<Bool>(value)) {
        parent.append_child(boolean->getValue() ? "true" : "false");
        return true;
    }
    return false;
}

} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : resourceRoot_("./"), writablePath_(defaultWritablePath()) {}

FileUtils::~FileUtils()
{
    clearCache();
}

void FileUtils::setResourceRoot(const std::string& directory)
{
    resourceRoot_ = withSlash(directory.empty() ? std::string("./") : directory);
    clearCache();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    searchPaths_.clear();
    for (const std::string& path : paths) {
        addSearchPath(path);
    }
    clearCache();
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string normalised = withSlash(path);
    if (std::find(searchPaths_.begin(), searchPaths_.end(), normalised) != searchPaths_.end()) {
        return;
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), normalised);
    } else {
        searchPaths_.push_back(normalised);
    }
    clearCache();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) {
        return {};
    }
    if (isAbsolute(filename)) {
        return filename;
    }
    if (auto it = cache_.find(filename); it != cache_.end()) {
        return it->second;
    }
    auto tryDirectory = [&](const std::string& directory) -> std::string {
        std::string base = isAbsolute(directory) ? directory : resourceRoot_ + directory;
        std::string candidate = base + filename;
        return isRegularFile(candidate) ? candidate : std::string();
    };
    std::string found;
    for (const std::string& directory : searchPaths_) {
        found = tryDirectory(directory);
        if (!found.empty()) {
            break;
        }
    }
    if (found.empty()) {
        found = tryDirectory("");
    }
    // Only hits are cached: a file that appears later is still found.
    if (!found.empty()) {
        cache_.emplace(filename, found);
    }
    return found;
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    std::string path = fullPathForFilename(filename);
    return !path.empty() && isRegularFile(path);
}

void FileUtils::setWritablePath(const std::string& directory)
{
    writablePath_ = withSlash(directory.empty() ? std::string("./") : directory);
    clearCache();
}

std::string FileUtils::getWritablePath() const
{
    std::error_code error;
    fs::create_directories(writablePath_, error);
    return writablePath_;
}

namespace {

// One read of the whole file into `bytes`, which is resized to fit.
template <typename Bytes>
bool readWhole(const std::string& path, Bytes& bytes, std::size_t limit)
{
    bytes.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    if (static_cast<unsigned long long>(size) > limit) {
        std::fprintf(stderr, "FileUtils: %s is %lld bytes, more than the %zu read at most\n", path.c_str(),
                     static_cast<long long>(size), limit);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!bytes.empty() && !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace

bool FileUtils::readWholeFile(const std::string& path, std::vector<char>& bytes, std::size_t limit)
{
    return readWhole(path, bytes, limit);
}

std::vector<char> FileUtils::getDataFromFile(const std::string& filename) const
{
    std::vector<char> data;
    const std::string path = fullPathForFilename(filename);
    if (!path.empty()) {
        readWhole(path, data, static_cast<std::size_t>(-1));
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    std::string text;
    const std::string path = fullPathForFilename(filename);
    if (!path.empty()) {
        readWhole(path, text, static_cast<std::size_t>(-1));
    }
    return text;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents)
{
    return writeFileAtomically(path, contents.data(), contents.size());
}

namespace {

bool writeWhole(int fd, const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A spare longer than the new contents is cut to their size.
bool cutTo(int fd, std::size_t size)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    return static_cast<std::size_t>(info.st_size) <= size || ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

// Puts `temporary` in the place of `path`. Swapping keeps the replaced file
// as the temporary one; where there is nothing to swap with, or the file
// system cannot swap, it is a rename.
bool putInPlace(const std::string& temporary, const std::string& path, bool swap)
{
    if (swap && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        return true;
    }
    if (swap && errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

bool FileUtils::writeFileAtomically(const std::string& path, const char* bytes, std::size_t size, Replaced replaced)
{
    const bool spare = replaced == Replaced::KeptAsSpare;
    std::string temporary = path + ".tmp";
    // A spare is written over in place, into disk blocks it already has.
    // Never through a link: a link in the temporary file's place is removed
    // and a file of our own made instead.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (spare ? 0 : O_TRUNC);
    int fd = ::open(temporary.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(temporary.c_str()) == 0) {
        fd = ::open(temporary.c_str(), flags, 0644);
    }
    if (fd < 0) {
        std::fprintf(stderr, "FileUtils: cannot write %s: %s\n", temporary.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeWhole(fd, bytes, size) && (!spare || cutTo(fd, size));
    // The data and the size: all that reading the file back needs.
    ok = ok && ::fdatasync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || !putInPlace(temporary, path, spare)) {
        std::fprintf(stderr, "FileUtils: writing %s failed: %s\n", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string directory = fs::path(path).parent_path().string();
    int dirFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

Ref* FileUtils::propertyListFromText(const std::string& text, const std::string& nameForLog)
{
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        std::fprintf(stderr, "FileUtils: %s is not a property list: %s at offset %td\n", nameForLog.c_str(),
                     parsed.description(), parsed.offset);
        return nullptr;
    }
    pugi::xml_node root = document.document_element();
    if (root && std::strcmp(root.name(), "plist") == 0) {
        root = root.find_child([](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
    }
    if (!root) {
        std::fprintf(stderr, "FileUtils: %s holds no value\n", nameForLog.c_str());
        return nullptr;
    }
    try {
        return readValue(root, 0);
    } catch (const PlistError& error) {
        std::fprintf(stderr, "FileUtils: %s is malformed: %s\n", nameForLog.c_str(), error.what.c_str());
        return nullptr;
    }
}

namespace {

// New containers all the way down; the leaves cannot change, so they are shared.
Ref* copyContainers(Ref* value)
{
    if (auto* dictionary = dynamicCast<Dictionary>(value)) {
        return Dictionary::createWithDictionary(dictionary, copyContainers);
    }
    if (auto* array = dynamicCast<Array>(value)) {
        Array* copy = Array::createWithCapacity(array->count());
        for (Ref* element : *array) {
            copy->addObject(copyContainers(element));
        }
        return copy;
    }
    return value;
}

} // namespace

void FileUtils::clearCache()
{
    cache_.clear();
    for (auto& [path, file] : parsed_) {
        file.tree->release();
    }
    parsed_.clear();
}

bool FileUtils::stampOf(const std::string& path, FileStamp& stamp)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<long long>(info.st_size);
    stamp.modifiedSeconds = static_cast<long long>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_nsec);
    stamp.changedSeconds = static_cast<long long>(info.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<long long>(info.st_ctim.tv_nsec);
    return true;
}

// File times come from a clock that ticks a few milliseconds at a time: a
// stamp whose last change is well before the moment it was taken cannot be
// repeated by a later write. The file clock is the real one, whatever time
// the game runs on.
bool FileUtils::settledAt(const FileStamp& stamp)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long latest = std::max(stamp.modifiedSeconds, stamp.changedSeconds);
    return static_cast<double>(now.tv_sec - latest) >= settledAfterSeconds_;
}

Ref* FileUtils::readPropertyList(const std::string& path) const
{
    // The writable directory holds the player's own files, read fresh.
    const bool cacheable = writablePath_.empty() || path.compare(0, writablePath_.size(), writablePath_) != 0;
    if (!cacheable) {
        return propertyListFromText(getStringFromFile(path), path);
    }
    // A table is read again only when stat cannot vouch that it is unchanged,
    // and parsed again only when its bytes differ.
    FileStamp stamp;
    const bool stamped = stampOf(path, stamp);
    auto it = parsed_.find(path);
    if (it != parsed_.end() && stamped && it->second.settled && it->second.stamp == stamp) {
        return copyContainers(it->second.tree);
    }
    std::string text = getStringFromFile(path);
    if (it != parsed_.end()) {
        if (it->second.text == text) {
            it->second.stamp = stamp;
            it->second.settled = stamped && settledAt(stamp);
            return copyContainers(it->second.tree);
        }
        it->second.tree->release();
        parsed_.erase(it);
    }
    Ref* tree = propertyListFromText(text, path);
    if (!tree) {
        return nullptr;
    }
    tree->retain();
    parsed_.emplace(path, ParsedFile{std::move(text), tree, stamp, stamped && settledAt(stamp)});
    return copyContainers(tree);
}

Dictionary* FileUtils::dictionaryWithContentsOfFile(const std::string& filename) const
{
    std::string path = fullPathForFilename(filename);
    if (path.empty() || !isRegularFile(path)) {
        std::fprintf(stderr, "FileUtils: property list %s not found\n", filename.c_str());
        return nullptr;
    }
    Ref* value = readPropertyList(path);
    auto* dictionary = dynamicCast<Dictionary>(value);
    if (value && !dictionary) {
        std::fprintf(stderr, "FileUtils: %s holds no dictionary\n", path.c_str());
    }
    return dictionary;
}

Array* FileUtils::arrayWithContentsOfFile(const std::string& filename) const
{
    std::string path = fullPathForFilename(filename);
    if (path.empty() || !isRegularFile(path)) {
        std::fprintf(stderr, "FileUtils: property list %s not found\n", filename.c_str());
        return nullptr;
    }
    Ref* value = readPropertyList(path);
    auto* array = dynamicCast<Array>(value);
    if (value && !array) {
        std::fprintf(stderr, "FileUtils: %s holds no array\n", path.c_str());
    }
    return array;
}

std::string FileUtils::propertyListText(Ref* container)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    bool tooDeep = false;
    if (!writeValue(plist, container, 0, tooDeep)) {
        return {};
    }
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool FileUtils::writeToFile(Ref* container, const std::string& path)
{
    if (!dynamicCast<Dictionary>(container) && !dynamicCast<Array>(container)) {
        return false;
    }
    std::string text = propertyListText(container);
    return !text.empty() && writeFileAtomically(path, text);
}

} // namespace engine
