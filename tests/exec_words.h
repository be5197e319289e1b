// What exec takes, built for a child of a test (POSIX): this process's
// environment with a test's variables laid over it, and null-ended arrays.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_program {

// This process's environment with `env` laid over it, as NAME=VALUE words
// (an empty value removes a variable).
std::vector<std::string> environment_with(const std::map<std::string, std::string>& env);
// `words` as the null-ended array exec takes, pointing into them.
std::vector<char*> exec_array(std::vector<std::string>& words);

}  // namespace testing_program
