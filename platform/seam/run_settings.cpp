/*
 * Holds the command line's settings in one map that is consulted before the environment, so they
 * must be stored before anything reads them.
 */
#include "platform/seam/run_settings.h"

#include <cstdlib>
#include <map>

namespace platform {

namespace {

std::map<std::string, std::string>& from_command_line() {
    static std::map<std::string, std::string> settings;
    return settings;
}

}  // namespace

void set_from_command_line(const std::string& variable, const std::string& value) {
    // A repeated option overwrites the earlier one: --scale=2 --scale=3 leaves 3.
    from_command_line()[variable] = value;
}

const char* run_setting(const char* variable) {
    const auto& given = from_command_line();
    if (const auto it = given.find(variable); it != given.end()) return it->second.c_str();
    return std::getenv(variable);
}

}  // namespace platform
