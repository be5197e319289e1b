// The headless input script: which texts give which steps, and which are
// refused with which line and reason.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/script/script.h"

namespace {

using namespace platform::script;

// A step list written out compactly: "L3[move 1 2|key 30/97]" per step.
std::string describe(const std::vector<Step>& steps) {
    // One stream collects the whole list, so any number format set on it stays in force for later
    // steps until it is set back.
    std::ostringstream out;
    for (const Step& s : steps) {
        // The line number comes from the step, not from a count, so several steps can carry the
        // same one. "click 5 6" becomes three steps, "L1[move 5 6]L1[down]L1[up]", while "move 1
        // 2; down; up" stays one step with bars inside: "L1[move 1 2|down|up]".
        out << "L" << s.line << "[";
        for (std::size_t i = 0; i < s.commands.size(); ++i) {
            const Command& c = s.commands[i];
            // The bar goes before each command but the first, so a step with a single command has
            // none.
            if (i) out << "|";
            // The name picks which fields are read below: the pointer, button and key commands are
            // told from their event, the rest from the command itself. There is no branch for
            // "click", because the tables expect it as move, down and up.
            const std::string_view name = c.kind->name;
            const platform::input::Event& e = c.event;
            if (name == "move") {
                out << "move " << e.x << " " << e.y;
            } else if (name == "down" || name == "up") {
                // Both are the left button's, and say which way by their event.
                EXPECT_EQ(e.kind, platform::input::Kind::button);
                EXPECT_EQ(e.button, 0);
                // The word is taken from the event and not from the name, so a "down" command
                // carrying a release would print "up" and fail the comparison.
                out << (e.down ? "down" : "up");
            } else if (name == "key") {
                // Starts as 0/0, so the print below has defined values whichever kind of event
                // arrives.
                platform::Keystroke k{};
                // A bare number skips the keyboard translation and gets character code 0. "key
                // 107" therefore prints 107/0, the same text as "key alt+f4", which reaches it
                // through bios_keystroke; this notation does not tell the two apart.
                if (e.kind == platform::input::Kind::scan_code) k = {e.scan, 0};
                // bios_keystroke both fills k and says whether the combination gives a keystroke
                // at all. For "key ctrl+1" it returns false and the text is "key nothing". The
                // kind is tested first, so a scan code's k is left as set above.
                if (e.kind == platform::input::Kind::key && !platform::bios_keystroke(e.key, e.mods, k))
                    out << "key nothing";
                else
                    out << "key " << int(k.scan) << "/" << int(k.chr);
            } else if (name == "snap") {
                out << "snap " << c.file;
            } else if (name == "screen" || name == "wait" || name == "after") {
                // Hexadecimal suits the screen hash, but wait and after share the branch: "wait
                // 250" prints "wait fa". Leading zeros are dropped, so hash 0123456789ABCDEF reads
                // 123456789abcdef. The switch back to decimal is needed because the setting sticks
                // to the stream; without it the same step would end in "+fa" instead of "+250".
                out << name << " " << std::hex << c.number << std::dec;
            } else if (name == "quit") {
                out << "quit";
            } else {
                // Everything not named above lands here, which in the tables is "expect". The cast
                // makes the colour print as a number even if its type is a character type.
                out << name << " " << c.x << " " << c.y << " " << int(c.colour);
            }
        }
        out << "]";
        // 0 can stand for "no after" because the parser refuses "after 0".
        if (s.after != 0) out << "@" << s.after;
        // "wait 0" is a valid script, so here a negative value means that no wait was given. The
        // order is fixed whatever the script's own order: "wait 0; after 2; key esc" ends in
        // "@2+0".
        if (s.wait_ms >= 0) out << "+" << s.wait_ms;
    }
    // A list without steps gives an empty string, which is what the blank and comment-only scripts
    // expect.
    return out.str();
}

TEST(ScriptParser, GoodScripts) {
    struct Case {
        const char* text;
        const char* steps;
    } cases[] = {
        {"", ""},
        {"\n\n   \n# only a comment\n", ""},
        {"move 10 20", "L1[move 10 20]"},
        {"move 0 0\nmove 639 479\n", "L1[move 0 0]L2[move 639 479]"},
        {"down\nup", "L1[down]L2[up]"},
        {"click 5 6", "L1[move 5 6]L1[down]L1[up]"},
        {"\n\nclick 5 6\nkey esc", "L3[move 5 6]L3[down]L3[up]L4[key 1/27]"},
        {"move 1 2; down; up", "L1[move 1 2|down|up]"},
        {"move 1 2 ;down;  up ;", "L1[move 1 2|down|up]"},
        {"key alt+f4 # closes", "L1[key 107/0]"},
        {"key alt+f1", "L1[key 104/0]"},
        {"key shift+f1", "L1[key 84/0]"},
        {"key ctrl+f1", "L1[key 94/0]"},
        {"key shift+r", "L1[key 19/82]"},
        {"key ctrl+a", "L1[key 30/1]"},
        {"key alt+x", "L1[key 45/0]"},
        {"key up", "L1[key 72/0]"},
        {"key enter", "L1[key 28/13]"},
        {"key f12", "L1[key 134/0]"},
        {"key alt+0", "L1[key 129/0]"},
        {"key ctrl+1", "L1[key nothing]"},
        // A bare number is a scan code with character code 0, also 0..9.
        {"key 107", "L1[key 107/0]"},
        {"key 1", "L1[key 1/0]"},
        {"key 0", "L1[key 0/0]"},
        {"key 255", "L1[key 255/0]"},
        {"key 007", "L1[key 7/0]"},
        {"snap out/shot.png", "L1[snap out/shot.png]"},
        {"expect 639 479 15", "L1[expect 639 479 15]"},
        {"expect 0 0 0; snap a.png", "L1[expect 0 0 0|snap a.png]"},
        {"\tmove\t3\t4\t\r\nup\r\n", "L1[move 3 4]L2[up]"},
        {"move 1 1#comment; down", "L1[move 1 1]"},
        {";", ""},
        // A leading UTF-8 byte-order mark is skipped; CR, LF and CR LF all end a line.
        {"\xEF\xBB\xBFmove 1 2\n", "L1[move 1 2]"},
        {"move 1 2\rup\r", "L1[move 1 2]L2[up]"},
        {"move 1 2\r\n\rup\n\ndown", "L1[move 1 2]L3[up]L5[down]"},
        {"\xEF\xBB\xBF", ""},
        // What a recording writes: the time, the screen, where busy input
        // goes in, and the input; `wait` and `after` belong to the line.
        {"screen 0123456789ABCDEF", "L1[screen 123456789abcdef]"},
        {"wait 250; screen ffffffffffffffff; move 3 4", "L1[wait fa|screen ffffffffffffffff|move 3 4]+250"},
        {"wait 0; after 2; key esc", "L1[wait 0|after 2|key 1/27]@2+0"},
        {"move 1 1; after 7\nwait 2147483647", "L1[move 1 1|after 7]@7L2[wait 7fffffff]+2147483647"},
        {"quit", "L1[quit]"},
        {"after 2147483647; up", "L1[after 7fffffff|up]@2147483647"},
        {"after 1; up; quit", "L1[after 1|up|quit]@1"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.text);
        ASSERT_TRUE(p.ok) << "'" << c.text << "': " << p.error;
        EXPECT_EQ(describe(p.steps), c.steps) << "'" << c.text << "'";
    }
}

TEST(ScriptParser, BadScriptsNameTheLineAndTheFault) {
    using namespace std::string_view_literals;
    const std::string long_word(10000, 'w');
    struct Case {
        std::string_view text;
        const char* error;
    } cases[] = {
        {"jump 1 2", "1: unknown command 'jump'"},
        {"Move 1 2", "1: unknown command 'Move'"},
        {"move 1", "1: expected 'move X Y'"},
        {"move 1 2 3", "1: expected 'move X Y'"},
        {"down 1", "1: expected 'down'"},
        {"up now", "1: expected 'up'"},
        {"click", "1: expected 'click X Y'"},
        {"key", "1: expected 'key K'"},
        {"key alt + f4", "1: expected 'key K'"},
        {"snap", "1: expected 'snap FILE'"},
        {"snap a b", "1: expected 'snap FILE'"},
        {"expect 1 2", "1: expected 'expect X Y C'"},
        {"move 640 0", "1: X 640 is out of range (0 to 639)"},
        {"move 0 480", "1: Y 480 is out of range (0 to 479)"},
        {"move -1 0", "1: X -1 is out of range (0 to 639)"},
        {"move 99999999999999999999 0", "1: X 99999999999999999999 is out of range (0 to 639)"},
        {"move x 0", "1: X 'x' is not a number"},
        {"move 1.5 0", "1: X '1.5' is not a number"},
        {"move +1 0", "1: X '+1' is not a number"},
        {"move 0x10 0", "1: X '0x10' is not a number"},
        {"click 700 1", "1: X 700 is out of range (0 to 639)"},
        {"expect 1 2 16", "1: colour 16 is out of range (0 to 15)"},
        {"expect 1 2 red", "1: colour 'red' is not a number"},
        {"expect 640 2 1", "1: X 640 is out of range (0 to 639)"},
        {"key 256", "1: scan code 256 is out of range (0 to 255)"},
        {"key f13", "1: unknown key 'f13'"},
        {"key Esc", "1: unknown key 'Esc'"},
        {"key alt+", "1: unknown key 'alt+'"},
        {"key meta+a", "1: unknown key 'meta+a'"},
        {"key alt+107", "1: unknown key 'alt+107'"},
        {"key ctrl+alt+del", "1: key 'ctrl+alt+del' has more than one of shift+, ctrl+, alt+"},
        {"key -5", "1: unknown key '-5'"},
        {"move 1 1; click 2 2", "1: click is three steps and cannot share a line with other commands"},
        {"click 2 2; up", "1: click is three steps and cannot share a line with other commands"},
        // The first fault decides, with its own line number.
        {"move 1 1\n# fine\n\nmove 1 1000\njump", "4: Y 1000 is out of range (0 to 479)"},
        {"move 1 1\r\nkey 1; key nokey\r\n", "2: unknown key 'nokey'"},
        {"move 1 1\rkey nokey\r", "2: unknown key 'nokey'"},
        // No sign, not even on zero.
        {"move -0 0", "1: X '-0' has a sign (a number is digits only)"},
        {"expect 1 2 -00", "1: colour '-00' has a sign (a number is digits only)"},
        // Bytes a terminal would not show are shown as \xNN, a NUL too, and a
        // byte-order mark anywhere but at the start is one of them.
        {"mo\0ve 1 2"sv, "1: unknown command 'mo\\x00ve'"},
        {"move 1 1\n\xEF\xBB\xBFup", "2: unknown command '\\xef\\xbb\\xbfup'"},
        {"key \x1b[A", "1: unknown key '\\x1b[A'"},
        {"snap a\0b.png"sv, "1: file name 'a\\x00b.png' has a NUL byte"},
        // A long word is cut after 32 bytes.
        {long_word, "1: unknown command 'wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...'"},
        {"screen 0123", "1: screen hash '0123' is not 16 hexadecimal digits"},
        {"screen 0123456789abcdeg", "1: screen hash '0123456789abcdeg' is not 16 hexadecimal digits"},
        {"screen", "1: expected 'screen HASH'"},
        {"wait -1", "1: MS -1 is out of range (0 to 2147483647)"},
        {"wait 1s", "1: MS '1s' is not a number"},
        {"after 0", "1: N 0 is out of range (1 to 2147483647)"},
        {"after 2147483648", "1: N 2147483648 is out of range (1 to 2147483647)"},
        {"after 999999999999999999", "1: N 999999999999999999 is out of range (1 to 2147483647)"},
        {"wait 2147483648", "1: MS 2147483648 is out of range (0 to 2147483647)"},
        {"after 1; up; after 2", "1: a line has at most one 'after'"},
        {"wait 1; wait 2", "1: a line has at most one 'wait'"},
        {"quit 0", "1: expected 'quit'"},
        {"move 1234567890123456789012345678901234567890 0",
         "1: X 12345678901234567890123456789012... is out of range (0 to 639)"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.text);
        EXPECT_FALSE(p.ok) << "'" << c.text << "'";
        EXPECT_EQ(p.error, c.error) << "'" << c.text << "'";
        EXPECT_TRUE(p.steps.empty()) << "a refused script gives no steps";
    }
}

// A line's commands are held while it is applied: at most kMaxLineCommands
// of them, counted before any is read (a 4 MiB line of `up;` took 247 MB).
TEST(ScriptParser, ALineHoldsAtMostItsLimitOfCommands) {
    std::string most = "up";
    for (std::size_t i = 1; i < platform::script::kMaxLineCommands; ++i) most += "; up";
    const Parsed at_limit = parse(most);
    EXPECT_TRUE(at_limit.ok) << at_limit.error;
    ASSERT_EQ(at_limit.steps.size(), 1u);
    EXPECT_EQ(at_limit.steps[0].commands.size(), platform::script::kMaxLineCommands);
    const Parsed over = parse("move 1 1\n" + most + "; up");
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "2: a line has at most 65536 commands");
    EXPECT_EQ(parse(std::string(4 << 20, ';')).error, "1: a line has at most 65536 commands");
}

TEST(ScriptParser, ErrorLineIsReportedSeparately) {
    // Two good lines come first, so the expected 3 can be neither a default nor a count of faults.
    const Parsed p = parse("move 1 1\nmove 2 2\nbad");
    ASSERT_FALSE(p.ok);
    EXPECT_EQ(p.error_line, 3);
}

}  // namespace
