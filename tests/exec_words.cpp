/*
 * Prepares what a test passes to exec: inherited variables not named in the map are copied, then
 * its non-empty ones are appended. The pointer array borrows from the words, which must outlive it
 * unchanged.
 */
#include "tests/exec_words.h"

extern char** environ;

namespace testing_program {

std::vector<std::string> environment_with(const std::map<std::string, std::string>& env) {
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string var = *e;
        if (env.count(var.substr(0, var.find('='))) == 0) vars.push_back(var);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) vars.push_back(name + "=" + value);
    return vars;
}

std::vector<char*> exec_array(std::vector<std::string>& words) {
    std::vector<char*> array;
    for (std::string& w : words) array.push_back(w.data());
    array.push_back(nullptr);
    return array;
}

}  // namespace testing_program
