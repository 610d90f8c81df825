#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

// Small settings that outlive a run (log-in, language, visit state), kept in
// "UserDefault.xml" in the writable directory.
//
// Values are kept as text and read back by the getter's type, so a key
// read with another type converts as the C library would. Setters change the
// store at once; `flush` writes the file (temporary file, sync, rename), and
// the store also flushes itself when it is purged or the program exits. A
// file that cannot be parsed is set aside as "UserDefault.xml.corrupt" and
// the store starts empty.
class UserDefault {
public:
    static constexpr const char* FILE_NAME = "UserDefault.xml";

    // Reads the file from the writable directory on first use.
    static UserDefault& getInstance();
    // Flushes and drops the instance; the next getInstance reads the file
    // again (a "restart" for tests, or after the writable directory moved).
    static void purgeSharedUserDefault();
    // Forgets every value and deletes the file. For tests.
    void reset();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void removeKey(const std::string& key);

    // True when the file was written (or nothing needed writing).
    bool flush();

    const std::string& getFilePath() const { return path_; }

    ~UserDefault();

private:
    explicit UserDefault(std::string path);
    void load();
    void set(const std::string& key, std::string value);

    std::string path_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;

    static std::unique_ptr<UserDefault>& slot();
};

} // namespace engine
