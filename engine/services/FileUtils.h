#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Array;
class Dictionary;
class Ref;

// Finding and reading the game's files, and the writable directory.
//
// Relative names are looked up in each search path in order, then in the
// resource root itself; the first existing file wins. Search paths are
// relative to the resource root unless absolute. The desktop app adds "2x"
// (the large art, searched before the root) and "Translations".
//
// Property lists, XML or binary, read into engine containers as
// engine/plist/Containers.h describes: dictionaries keep the file's order.
// A missing or malformed file gives null and one line on stderr, never a
// crash.
class FileUtils {
public:
    static FileUtils& getInstance();

    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    void setSearchPaths(const std::vector<std::string>& paths);
    // Appended to the end, or put first with `front`. A path already listed
    // is not added twice.
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute names come back unchanged (whether or not they exist); a
    // relative name gives the full path of the first match, or an empty
    // text when no search path has it.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Ends with '/'. Created when missing.
    void setWritablePath(const std::string& directory);
    std::string getWritablePath() const;

    // Every byte of the file at `path` (taken as it is, not searched) into
    // `bytes`, reusing its memory; false, leaving `bytes` empty, when the
    // file cannot be read whole or is larger than `limit`.
    static bool readWholeFile(const std::string& path, std::vector<char>& bytes,
                              std::size_t limit = static_cast<std::size_t>(-1));

    // The same read of a large file, in pieces on several threads. Each
    // piece goes to `onPiece(data, offset, size)` on the thread that read it,
    // as soon as it is in, while it is still in that core's cache (a save is
    // descrambled this way). The pieces may come in any order; `onPiece`
    // must not touch engine objects. An exception from it fails the read
    // and is passed on.
    using PieceWork = std::function<void(char* data, std::size_t offset, std::size_t size)>;
    static bool readWholeFile(const std::string& path, std::vector<char>& bytes, std::size_t limit,
                              const PieceWork& onPiece);

    // Whole-file reads of a name resolved as above; empty when unreadable.
    std::vector<char> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // What becomes of the file a write replaces.
    enum class Replaced {
        Removed,
        // Kept beside the target as its temporary file, `path + ".tmp"`, and
        // written over in place by the next write: for large files written
        // again and again (the city's save), where allocating the disk
        // blocks of a new file and freeing those of the old one cost more
        // than writing the bytes. Until then the previous contents stay on
        // disk a second time.
        KeptAsSpare,
    };
    // Writes a temporary file beside the target, syncs it and renames it over
    // the target (or, keeping a spare, swaps the two), so a crash leaves
    // either the old or the new file whole; on failure the target is as it
    // was. Without a spare, a target that is there but not a regular file (a
    // folder, a device, a link to one) is refused.
    static bool writeFileAtomically(const std::string& path, const std::string& contents);
    static bool writeFileAtomically(const std::string& path, const char* bytes, std::size_t size,
                                    Replaced replaced = Replaced::Removed);

    // Autoreleased; null when the file is missing, malformed or of the other
    // top-level kind. Each call gives containers of its own, free to change.
    // Files outside the writable directory are parsed once and copied from
    // then on, while their bytes stay the same (a new game reads every table
    // again). A file whose last change is older than settledAfterSeconds is
    // taken to be unchanged while stat says so; a newer one is read and
    // compared byte for byte, as file times tick in milliseconds.
    Dictionary* dictionaryWithContentsOfFile(const std::string& filename) const;
    Array* arrayWithContentsOfFile(const std::string& filename) const;
    // 2 by default; tests set it to vouch for files they have just written.
    static void setSettledAfterSeconds(double seconds) { settledAfterSeconds_ = seconds; }
    // The same for property-list text already in memory.
    static Ref* propertyListFromText(const std::string& text, const std::string& nameForLog = "<text>");

    // Writes the dictionary (or array) as an XML property list, atomically.
    // Float and Double become <real>, integer keys become text keys, other
    // objects are left out.
    static bool writeToFile(Ref* container, const std::string& path);
    static std::string propertyListText(Ref* container);

private:
    FileUtils();
    ~FileUtils();
    void clearCache();
    // The file's value, in containers of the caller's own.
    Ref* readPropertyList(const std::string& path) const;

    // What stat tells of a file: a change to it changes one of these, unless
    // it falls in the same tick of the file clock as the last change.
    struct FileStamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0,
                  changedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct ParsedFile {
        std::string text;
        Ref* tree = nullptr; // retained; copied, never handed out
        FileStamp stamp;     // taken before `text` was read
        // The stamp's last change was long enough before it was taken that
        // any later change shows in the stamp: the text needs no comparing.
        bool settled = false;
    };
    static inline double settledAfterSeconds_ = 2;
    static bool stampOf(const std::string& path, FileStamp& stamp);
    static bool settledAt(const FileStamp& stamp);

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::unordered_map<std::string, std::string> cache_;
    mutable std::unordered_map<std::string, ParsedFile> parsed_;
};

} // namespace engine
