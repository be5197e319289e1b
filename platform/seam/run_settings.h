// The run's settings, each named by its environment variable (VOVOREV_SCALE,
// VOVOREV_SCRIPT, ...). The command line may give a setting too, and then it
// wins over the variable; whoever reads a setting asks here and never needs
// to know where it came from.
#pragma once

#include <string>

namespace platform {

// A setting from the command line (the variable's name, the value as given).
void set_from_command_line(const std::string& variable, const std::string& value);
// The setting's value: the command line's, else the environment's, else
// nullptr when neither gives it.
const char* run_setting(const char* variable);

}  // namespace platform
