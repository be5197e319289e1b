// The command line with any words: the input split at NUL bytes into argv.
// It must give a run, help, version or one refusal, never crash, and what
// it says must hold: a refusal is one line of text that no argument can
// forge (no control byte, no UTF-8 C1 control, short), and a run hands on
// only the settings the options stand for, each with a sound value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/start/command_line.h"

namespace {

void must(bool condition) {
    if (!condition) std::abort();
}

void check_refusal(const std::string& problem) {
    must(!problem.empty() && problem.size() < 400);
    for (std::size_t i = 0; i < problem.size(); ++i) {
        const auto c = static_cast<unsigned char>(problem[i]);
        must(c >= 0x20 && c != 0x7F);
        must(!(c == 0xC2 && i + 1 < problem.size() && static_cast<unsigned char>(problem[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(problem[i + 1]) <= 0x9F));
    }
}

void check_settings(const platform::CommandLine& c) {
    for (const auto& [setting, value] : c.settings) {
        const platform::SettingRow& row = platform::setting_row(setting);
        must(platform::value_accepted(row, value));
        if (row.kind == platform::ValueKind::number) {
            const int n = std::atoi(value.c_str());
            must(n >= row.least && n <= row.most && value.find_first_not_of("0123456789") == std::string::npos);
        }
        if (row.kind == platform::ValueKind::none) must(value == "1");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kMostWords = 32;
    std::vector<std::string> words = {"vovorev"};
    std::string word;
    for (std::size_t i = 0; i < size && words.size() <= kMostWords; ++i) {
        if (data[i] != 0) {
            word += static_cast<char>(data[i]);
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    if (!word.empty() && words.size() <= kMostWords) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const platform::CommandLine c = platform::parse_command_line(static_cast<int>(words.size()), argv.data());
    using Action = platform::CommandLine::Action;
    if (c.action == Action::refuse)
        check_refusal(c.problem);
    else
        must(c.problem.empty());
    if (c.action == Action::run) check_settings(c);
    return 0;
}
