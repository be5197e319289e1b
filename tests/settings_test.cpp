// The settings table's rules: what each kind of value takes, the same on the
// command line and in the environment, and a variable the run cannot use
// warned of once, with the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings/settings.h"
#include "platform/start/command_line.h"

namespace {

using platform::Setting;

struct Rule {
    Setting setting;
    std::string value;
    bool accepted;
    int number;  // a number's value when accepted
};

// clang-format off
const Rule kRules[] = {
    {Setting::scale, "1", true, 1}, {Setting::scale, "16", true, 16}, {Setting::scale, "007", true, 7},
    {Setting::scale, "0000000000016", true, 16}, {Setting::scale, "0", false, 0}, {Setting::scale, "17", false, 0},
    {Setting::scale, "1000", false, 0}, {Setting::scale, "abc", false, 0}, {Setting::scale, "", false, 0},
    {Setting::scale, "2x", false, 0}, {Setting::scale, "-1", false, 0}, {Setting::scale, " 2", false, 0},
    {Setting::scale, "+2", false, 0}, {Setting::scale, "99999999999999999999", false, 0},
    {Setting::scale, "4294967298", false, 0},  // 2 more than 2^32: no wrap-around to a small scale
    {Setting::busy_poll, "1", true, 0}, {Setting::busy_poll, "0", true, 0}, {Setting::busy_poll, "yes", false, 0},
    {Setting::fullscreen, "01", false, 0}, {Setting::fullscreen, "", false, 0},
    {Setting::record, "x.vsc", true, 0}, {Setting::record, "", false, 0},
};
// clang-format on

TEST(Settings, EachKindOfValueTakesWhatItsRuleSays) {
    for (const Rule& r : kRules) {
        const platform::SettingRow& row = platform::setting_row(r.setting);
        SCOPED_TRACE(std::string(row.variable) + "=\"" + r.value + "\"");
        EXPECT_EQ(platform::value_accepted(row, r.value), r.accepted);
        if (row.kind == platform::ValueKind::number) {
            EXPECT_EQ(platform::number_value(row, r.value).value_or(0), r.accepted ? r.number : 0);
        }
    }
    EXPECT_EQ(platform::expected_value(platform::setting_row(Setting::scale)), "a whole number from 1 to 16");
}

// One rule for both ways in: a value the variable takes, the option takes,
// and one it does not is refused by the option.
TEST(Settings, TheOptionTakesWhatTheVariableTakes) {
    for (const Rule& r : kRules) {
        const platform::SettingRow& row = platform::setting_row(r.setting);
        if (row.kind == platform::ValueKind::none || r.value.empty()) continue;
        SCOPED_TRACE(std::string("--") + row.option + "=" + r.value);
        const std::string word = std::string("--") + row.option + "=" + r.value;
        const char* argv[] = {"vovorev", word.c_str(), nullptr};
        const platform::CommandLine c = platform::parse_command_line(2, argv);
        EXPECT_EQ(c.action == platform::CommandLine::Action::run, r.accepted) << c.problem;
        if (r.accepted) {
            ASSERT_EQ(c.settings.size(), 1u);
            EXPECT_EQ(c.settings[0].first, r.setting);
        }
    }
}

// Sets a variable for one test and puts the old state back.
class VariableSet {
public:
    VariableSet(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~VariableSet() {
        if (old_.empty())
            ::unsetenv(name_);
        else
            ::setenv(name_, old_.c_str(), 1);
        platform::forget_command_line();
    }
    VariableSet(const VariableSet&) = delete;
    VariableSet& operator=(const VariableSet&) = delete;

private:
    const char* name_;
    std::string old_;
};

// Every switch of the table: 1 is on, 0 and empty off, without a word; any
// other value is said once on one line, and the default (off) is used. The
// option wins over the variable.
TEST(Settings, ASwitchVariableWithABadValueIsWarnedOfOnceAndIsOff) {
    for (const platform::SettingRow& row : platform::setting_table()) {
        if (row.kind != platform::ValueKind::none) continue;
        SCOPED_TRACE(row.variable);
        struct Case {
            const char* value;
            bool on;
            std::string warning;
        };
        const Case cases[] = {
            {"1", true, ""},
            {"0", false, ""},
            {"", false, ""},
            {"yes\x1b[2J", false,
             std::string("vovorev: ") + row.variable + "=\"yes\\x1b[2J\" is not 0 or 1; using the default (" +
                 row.fallback + ")\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            platform::forget_command_line();
            const VariableSet set(row.variable, c.value);
            testing::internal::CaptureStderr();
            EXPECT_EQ(platform::switch_on(row.setting), c.on);
            EXPECT_EQ(platform::switch_on(row.setting), c.on);  // read again: no second warning
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
            platform::set_from_command_line(row.setting, "1");
            EXPECT_TRUE(platform::switch_on(row.setting));
        }
    }
}

}  // namespace
