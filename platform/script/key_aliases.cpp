#include "platform/script/key_aliases.h"

#include <cctype>

#include "platform/script/script_words.h"

namespace platform::script {

namespace {

constexpr struct {
    std::string_view prefix;
    unsigned mod;
} kModifiers[] = {{"shift+", kShift}, {"ctrl+", kCtrl}, {"alt+", kAlt}};

// One side: modifiers, then a key name.
bool combination(std::string text, Key& key, std::uint8_t& mods) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    mods = kNone;
    std::string_view rest = text;
    for (bool more = true; more;) {
        more = false;
        for (const auto& m : kModifiers)
            if (rest.substr(0, m.prefix.size()) == m.prefix && rest.size() > m.prefix.size()) {
                mods = static_cast<std::uint8_t>(mods | m.mod);
                rest.remove_prefix(m.prefix.size());
                more = true;
            }
    }
    return key_named(rest, key);
}

}  // namespace

bool parse_key_aliases(std::string_view text, std::vector<input::KeyAlias>& out, std::string& problem) {
    std::vector<input::KeyAlias> found;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view one = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t eq = one.find('=');
        input::KeyAlias a;
        if (eq == std::string_view::npos || !combination(std::string(one.substr(0, eq)), a.from, a.from_mods) ||
            !combination(std::string(one.substr(eq + 1)), a.to, a.to_mods)) {
            problem = "a key alias is KEY=KEY, such as ctrl+1=alt+f1";
            return false;
        }
        found.push_back(a);
    }
    if (found.size() > static_cast<std::size_t>(input::kMaxKeyAliases)) {
        problem = "at most " + std::to_string(input::kMaxKeyAliases) + " key aliases";
        return false;
    }
    out = found;
    return true;
}

bool apply_key_aliases(std::string_view text, std::string& problem) {
    std::vector<input::KeyAlias> aliases;
    if (!parse_key_aliases(text, aliases, problem)) return false;
    input::set_key_aliases(aliases.data(), static_cast<int>(aliases.size()));
    return true;
}

}  // namespace platform::script
