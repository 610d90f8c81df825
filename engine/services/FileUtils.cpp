#include "engine/services/FileUtils.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Parallel.h"
#include "engine/plist/Containers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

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

// False, saying so, for a file larger than a read takes.
bool withinLimit(const std::string& path, unsigned long long size, std::size_t limit)
{
    if (size <= limit) {
        return true;
    }
    std::fprintf(stderr, "FileUtils: %s is %llu bytes, more than the %zu read at most\n", path.c_str(), size, limit);
    return false;
}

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
    if (!withinLimit(path, static_cast<unsigned long long>(size), limit)) {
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

namespace {

// Pieces small enough to be descrambled while the copy is still in the
// core's cache, and enough of them to share.
constexpr std::size_t kPieceBytes = 256 * 1024;

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// All `size` bytes at `offset`, or false (an error, or the file cut short
// while it was read).
bool readAt(int fd, char* into, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

bool FileUtils::readWholeFile(const std::string& path, std::vector<char>& bytes, std::size_t limit,
                              const PieceWork& onPiece)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        bytes.clear();
        return false;
    }
    const FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        bytes.clear();
        return false;
    }
    const auto size = static_cast<unsigned long long>(info.st_size);
    if (!withinLimit(path, size, limit)) {
        bytes.clear();
        return false;
    }
    // Not cleared first: what the buffer held is all written over, and a
    // buffer kept from the last read of the same file is not filled twice.
    bytes.resize(static_cast<std::size_t>(size));
    const std::size_t pieces = (bytes.size() + kPieceBytes - 1) / kPieceBytes;
    std::vector<char> read(pieces, 0);
    try {
        // A piece a part: the threads take the next piece as each finishes,
        // so one thread held up on a busy machine holds up one piece only.
        parallel::run(pieces, [&](std::size_t piece) {
            const std::size_t offset = piece * kPieceBytes;
            const std::size_t length = std::min(kPieceBytes, bytes.size() - offset);
            char* data = bytes.data() + offset;
            if (!readAt(fd, data, length, static_cast<off_t>(offset))) {
                return;
            }
            if (onPiece) {
                onPiece(data, offset, length);
            }
            read[piece] = 1;
        });
    } catch (...) {
        bytes.clear();
        throw;
    }
    if (std::find(read.begin(), read.end(), 0) != read.end()) {
        bytes.clear();
        return false;
    }
    return true;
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
    // Never swapped with a directory: it would become the spare, and every
    // later write would fail on it.
    struct stat target {};
    if (::lstat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        return false;
    }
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
    // Only a file is replaced: renaming over a device (a path like /dev/full
    // given as the output) would take the device away, and what a link to
    // one names is no file either.
    struct stat existing {};
    if (!spare && ::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        std::fprintf(stderr, "FileUtils: cannot write %s: not a regular file\n", path.c_str());
        return false;
    }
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
    try {
        return plist::readContainers(text.data(), text.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FileUtils: %s is not a property list: %s\n", nameForLog.c_str(), error.what());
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
    return plist::writeContainers(container);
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
