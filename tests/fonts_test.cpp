// The bitmap font (font 0) and the stroked font (font 1): glyph shapes, the
// metrics the system menu is laid out with, and the fall-back to the bitmap
// font for every kind of bad font file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen/bitmap_font.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"
#include "tests/screen_helpers.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::screen;

// Differs from the text colours used here (0, 1, 3 and 14), so ink can be told from empty screen.
constexpr std::uint8_t kBackground = 7;
// The tests need this file on the machine. Several also edit copies of it, relying on one record a
// line, in character order from the space on.
constexpr const char* kSystemFont = "/usr/share/hershey-fonts/rowmant.jhf";

using testing_screen::same_picture;
using testing_screen::snapshot;

// Edges are inclusive, so a width is right - left + 1. Without a matching pixel the limits keep
// their starting values and mean nothing; count is then 0.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int count = 0;
};

// Where pixels of `colour` are on the screen.
Box ink_box(std::uint8_t colour) {
    Box b;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (screen().at(x, y) == colour) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, which
// callers check for where it matters.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The loaded font, the search folder, the drawing state and the last graphics error are global and
// outlive a test, so they are reset both before and after each one.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        platform::reset_drawing_state();
        platform::stroked_font_set_search_folder("");
        platform::stroked_font_reset_for_tests();
        screen().clear(kBackground);
        // Reading the error also clears it, so one left by earlier calls is not taken for this
        // test's.
        graphresult();
        // Process number and test name keep the files of tests running at the same time apart.
        dir_ = ::testing::TempDir() + "fonts_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        platform::stroked_font_set_search_folder("");
        platform::stroked_font_reset_for_tests();
        platform::reset_drawing_state();
        graphresult();
    }

    std::string write_file(const std::string& name, const std::string& contents) {
        std::string path = dir_ + "_" + name;
        // The temporary stream closes at the end of this statement, so the contents are written
        // out before a test loads the path.
        std::ofstream(path, std::ios::binary) << contents;
        files_.push_back(path);
        return path;
    }
    ~Fonts() override {
        // Some files are already gone, or listed twice because a case loop wrote the same name
        // again; remove then fails and the result is ignored.
        for (const std::string& f : files_) std::remove(f.c_str());
    }

    // Text drawn in the stroked font at `size`/2 on a fresh screen.
    std::vector<std::uint8_t> stroked(const char* text, int x, int y, int mult, int div) {
        screen().clear(kBackground);
        // Charsize 0 selects the user size, which the next line sets to the same ratio across and
        // down.
        settextstyle(1, 0, 0);
        setusercharsize(mult, div, mult, div);
        // Colour 0 is what callers look for with ink_box(0) afterwards; the picture also stays on
        // the screen for that until the next clear.
        setcolor(0);
        outtextxy(x, y, text);
        return snapshot();
    }
    std::vector<std::uint8_t> bitmap(const char* text, int x, int y) {
        screen().clear(kBackground);
        settextstyle(0, 0, 0);
        setcolor(0);
        outtextxy(x, y, text);
        return snapshot();
    }

    std::string dir_;
    std::vector<std::string> files_;
};

// ---- font 0 ----

TEST_F(Fonts, BitmapGlyphsSetOnlyTheirOwnPixelsInTheCurrentColour) {
    for (int code = 32; code <= 126; ++code) {
        SCOPED_TRACE(code);
        const char text[2] = {char(code), '\0'};
        screen().clear(kBackground);
        setcolor(14);
        settextstyle(0, 0, code % 5);  // every charsize is the normal size
        outtextxy(100, 50, text);
        // A glyph is eight bytes, one per row from the top, with the highest bit as the leftmost
        // pixel.
        const std::uint8_t* rows = platform::bitmap_glyph(std::uint8_t(code));
        int set_pixels = 0;
        // The area checked is 30 by 30 around the 8 by 8 cell, so pixels spilled next to the glyph
        // are caught too.
        for (int y = 40; y < 70; ++y)
            for (int x = 90; x < 120; ++x) {
                const int r = y - 50, c = x - 100;
                // The range tests come first because r and c are negative left of and above the
                // cell, where reading rows[r] or shifting by c would be undefined.
                const bool glyph = r >= 0 && r < 8 && c >= 0 && c < 8 && (rows[r] & (0x80 >> c));
                ASSERT_EQ(screen().at(x, y), glyph ? 14 : kBackground) << "at (" << c << ", " << r << ")";
                set_pixels += glyph;
            }
        // Works both ways: the space must be blank, and no other character may be.
        EXPECT_EQ(set_pixels == 0, code == ' ');
    }
}

TEST_F(Fonts, BitmapTextAdvancesEightAndClipsAtTheScreenEdges) {
    screen().clear(kBackground);
    setcolor(1);
    outtextxy(-4, -3, "HH");
    // Four columns and four rows fit here, 636 to 639 and 476 to 479; the second letter starts at
    // 644, off the screen.
    outtextxy(636, 476, "HH");
    // The second letter would start 5 past INT_MAX, so the advance must not be computed in a way
    // that wraps. The checks below look at the two corner texts alone.
    outtextxy(INT_MAX - 3, 100, "HHHH");
    outtextxy(100, INT_MIN, "HHHH");
    const std::uint8_t* h = platform::bitmap_glyph('H');
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c) {
            // The 16 columns are two copies of the same letter, as the second starts 8 pixels on;
            // c % 8 picks the column within either one.
            const bool on = h[r] & (0x80 >> (c % 8));
            const int x1 = -4 + c, y1 = -3 + r, x2 = 636 + c, y2 = 476 + r;
            if (x1 >= 0 && y1 >= 0) {
                EXPECT_EQ(screen().at(x1, y1), on ? 1 : kBackground);
            }
            if (x2 < kScreenWidth && y2 < kScreenHeight) {
                EXPECT_EQ(screen().at(x2, y2), on ? 1 : kBackground);
            }
        }
}

TEST_F(Fonts, TheCloseGlyphFormsASymmetricBoldCross) {
    // As the window painter draws it on the close button of a window whose
    // right edge is maxx.
    const int maxx = 510, y = 122;
    setcolor(0);
    // Each arrow is drawn twice, two pixels apart, which thickens its arms. The right-pointing
    // pair starts at 493 and 495, the left-pointing pair at 500 and 498.
    outtextxy(maxx - 17, y, ">");
    outtextxy(maxx - 15, y, ">");
    outtextxy(maxx - 10, y, "<");
    outtextxy(maxx - 12, y, "<");

    const Box box = ink_box(0);
    EXPECT_EQ(box.top, y);
    EXPECT_EQ(box.bottom, y + 6);
    EXPECT_GE(box.left, maxx - 17);
    EXPECT_LE(box.right, maxx - 3);
    // Mirror images left to right and top to bottom.
    for (int yy = box.top; yy <= box.bottom; ++yy)
        for (int xx = box.left; xx <= box.right; ++xx) {
            // Reflects within the ink's own box: xx = left gives right and the reverse, so the
            // test does not depend on where in its cell a glyph sits.
            const int mx = box.left + box.right - xx, my = box.top + box.bottom - yy;
            ASSERT_EQ(screen().at(xx, yy), screen().at(mx, yy)) << xx << "," << yy;
            ASSERT_EQ(screen().at(xx, yy), screen().at(xx, my)) << xx << "," << yy;
        }
    // Two bold arms at the top, one solid bar where they cross, two at the bottom.
    auto runs = [&](int yy) {
        int n = 0;
        // Counts where runs of ink begin: an ink pixel at the left edge, or one whose left
        // neighbour is not ink.
        for (int xx = box.left; xx <= box.right; ++xx)
            n += screen().at(xx, yy) == 0 && (xx == box.left || screen().at(xx - 1, yy) != 0);
        return n;
    };
    EXPECT_EQ(runs(box.top), 2);
    // The cross is seven rows high, so top + 3 is its middle row.
    EXPECT_EQ(runs(box.top + 3), 1);
    EXPECT_EQ(runs(box.bottom), 2);
    EXPECT_EQ(box.right - box.left + 1, 12);
}

// ---- font 1 ----

TEST_F(Fonts, StrokedFontLoadsFromTheSystemFolderAndDrawsDifferentlyFromFontZero) {
    settextstyle(1, 0, 0);
    EXPECT_EQ(graphresult(), grOk);
    ASSERT_TRUE(platform::stroked_font_ready());
    const auto stroked_text = stroked("Restore", 50, 50, 1, 2);
    // Measured before the last line of the test, where bitmap() clears the screen.
    const Box box = ink_box(0);
    EXPECT_GE(box.left, 50);
    EXPECT_GE(box.top, 50);
    EXPECT_GT(box.count, 40);
    EXPECT_FALSE(same_picture(stroked_text, bitmap("Restore", 50, 50)));
}

TEST_F(Fonts, HalfSizeCapHeightAndFullSizeUnderscoreFitTheMenu) {
    stroked("M", 100, 100, 1, 2);
    const Box m = ink_box(0);
    EXPECT_EQ(m.top, 100);
    // Both edges are inclusive, hence the + 1: rows 100 to 109 make a height of 10.
    const int cap_height = m.bottom - m.top + 1;
    EXPECT_GE(cap_height, 9);
    EXPECT_LE(cap_height, 11);

    stroked("_", 100, 100, 1, 1);
    const Box mark = ink_box(0);
    EXPECT_EQ(mark.top, mark.bottom);  // one row
    // The underscore must sit 20 or 21 rows below the y given for the text, which is the top of
    // the capitals.
    EXPECT_GE(mark.top - 100, 20);
    EXPECT_LE(mark.top - 100, 21);
    EXPECT_GE(mark.left, 100);
}

TEST_F(Fonts, BadUserSizesDrawAtOneToOneOrStayOnTheScreen) {
    const auto normal = stroked("Size", 40, 40, 1, 1);
    struct Case {
        int mx, dx, my, dy;
    };
    // Each case has a zero or negative number in at least one ratio. The text must then equal the
    // 1/1 picture; font and colour are still those that stroked() set.
    for (const Case& c : {Case{1, 0, 1, 1}, Case{1, 1, 1, -3}, Case{-2, 1, 1, 1}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.mx << "/" << c.dx << " " << c.my << "/" << c.dy);
        screen().clear(kBackground);
        setusercharsize(c.mx, c.dx, c.my, c.dy);
        outtextxy(40, 40, "Size");
        EXPECT_TRUE(same_picture(snapshot(), normal));
    }
    // Enormous sizes and far-away points draw clipped and end: only in the
    // text's colour, and text that starts right of the screen never reaches
    // back onto it. A vanishing size shrinks the text to a dot at its start.
    struct Far {
        Case size;
        bool vanishing;
    };
    for (const Far& f :
         {Far{{INT_MAX, 1, INT_MAX, 1}, false}, Far{{1, INT_MAX, 1, INT_MAX}, true}, Far{{30000, 7, 1, 1}, false}}) {
        const Case& c = f.size;
        SCOPED_TRACE(::testing::Message() << c.mx << "/" << c.dx << " " << c.my << "/" << c.dy);
        screen().clear(kBackground);
        setcolor(3);
        setusercharsize(c.mx, c.dx, c.my, c.dy);
        // Starts 10 short of INT_MAX, so nearly any advance or scaled vertex passes the int range.
        // A wrapped coordinate could come back as a small or negative one and leave ink on the
        // screen.
        outtextxy(INT_MAX - 10, 100, "Close  Alt+F4");
        EXPECT_EQ(ink_box(3).count, 0) << "text that starts right of the screen";
        outtextxy(-1000000, INT_MIN, "Close  Alt+F4");
        outtextxy(10, 10, "Close  Alt+F4");
        const Box ink = ink_box(3);
        // If ink and background together make up all 640 by 480 pixels, there is no third colour
        // anywhere.
        EXPECT_EQ(ink.count + ink_box(kBackground).count, kScreenWidth * kScreenHeight) << "only the text's colour";
        if (f.vanishing) {
            EXPECT_GT(ink.count, 0) << "the text at (10, 10) shows";
            // At a scale of 1/INT_MAX the offsets round to nothing and the text collapses onto its
            // start; one pixel beyond (10, 10) is tolerated.
            EXPECT_LE(ink.right, 11);
            EXPECT_LE(ink.bottom, 11);
        }
    }
}

TEST_F(Fonts, RecordsContinuedOverSeveralLinesReadTheSame) {
    const std::string original = read_all(kSystemFont);
    ASSERT_FALSE(original.empty());
    // Wrap every record at 72 characters, the way many Hershey files come.
    std::string wrapped;
    std::istringstream lines(original);
    for (std::string line; std::getline(lines, line);) {
        // A record of 150 characters becomes lines of 72, 72 and 6. The cuts ignore where pairs of
        // coordinates end, so the reader has to join lines by the vertex count.
        for (std::size_t at = 0; at < line.size(); at += 72) wrapped += line.substr(at, 72) + "\n";
    }
    // Without a record longer than 72 characters the wrapping could change nothing, and the
    // comparison would prove nothing.
    ASSERT_NE(wrapped, original);
    platform::stroked_font_reset_for_tests(write_file("wrapped.jhf", wrapped));
    const auto from_wrapped = stroked("Close  Alt+F4 Maximize", 20, 20, 1, 1);
    platform::stroked_font_reset_for_tests(kSystemFont);
    EXPECT_TRUE(same_picture(from_wrapped, stroked("Close  Alt+F4 Maximize", 20, 20, 1, 1)));
}

// Every bad file: font 1 is refused (grInvalidFont) and its text comes out
// exactly as plain font 0 text.
TEST_F(Fonts, BadFontFilesFallBackToFontZero) {
    const std::string good = read_all(kSystemFont);
    ASSERT_GT(good.size(), 5000u);
    // Start of the second record, so that a bad first record can be put in front of an otherwise
    // good font.
    const std::size_t second_line = good.find('\n') + 1;
    std::string garbage(6000, '\0');
    std::mt19937 rng(5);
    for (char& c : garbage) c = char(rng());

    // With the rest of the font intact, a refusal can be put down to the one replaced record.
    auto replace_first_record = [&](const std::string& record) { return record + "\n" + good.substr(second_line); };
    struct Case {
        const char* what;
        std::string contents;
        bool missing = false;
    };
    // A record has five characters of glyph number, three of vertex count, then that many
    // character pairs. The first pair holds the left and right bounds, and a coordinate is its
    // character minus 'R'. A pen-up is a space followed by R, so the pair " Q" is wrong. "
    // 3199999JZ" claims 999 pairs and brings one of its own.
    const std::vector<Case> cases = {
        {"missing file", "", true},
        {"empty file", ""},
        {"truncated between records", good.substr(0, good.rfind('\n', good.size() / 2) + 1)},
        {"truncated inside a record", good.substr(0, good.size() - 40)},
        {"garbage bytes", garbage},
        {"huge vertex counts", replace_first_record(" 3199999JZ")},
        {"count past the end of the file",
         [&] {
             std::size_t at = 0;
             // Steps over 95 lines, the records for characters 32 to 126. The record added after
             // them claims 999 pairs but has 15.
             for (int i = 0; i < 95; ++i) at = good.find('\n', at) + 1;
             return good.substr(0, at) + " 3999999" + std::string(30, 'R') + "\n";
         }()},
        {"every record claims 999 vertices",
         [&] {
             std::string s = good;
             // At first at is the start of the file, later it is a newline. The count begins five
             // characters into a line, so it is at 5 on the first and at + 6 on the others. Three
             // characters replace three, so positions do not shift, and the size check skips the
             // newline that ends the file.
             for (std::size_t at = 0; at != std::string::npos; at = s.find('\n', at + 1))
                 if (at + 9 < s.size()) s.replace(at == 0 ? 5 : at + 6, 3, "999");
             return s;
         }()},
        {"negative count", replace_first_record(" 3199 -1JZ")},
        {"zero count", replace_first_record(" 3199  0")},
        {"letters for a count", replace_first_record(" 3199 abJZ")},
        {"coordinate below the range", replace_first_record(" 3199  2JZ\x01\x02")},
        {"coordinate above the range", replace_first_record(" 3199  2JZ\x7f\xff")},
        {"NUL inside a record", replace_first_record(std::string(" 3199  2JZR\0", 12))},
        {"space not starting a pen-up", replace_first_record(" 3199  2JZ Q")},
        {"left bound right of the right bound", replace_first_record(" 3199  1ZJ")},
        {"more data than the count", replace_first_record(" 3199  1JZRR")},
        {"header too short", replace_first_record(" 31")},
    };
    const auto plain = bitmap("Close  Alt+F4", 30, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.missing ? dir_ + "_does_not_exist.jhf" : write_file("bad.jhf", c.contents);
        platform::stroked_font_reset_for_tests(path);
        screen().clear(kBackground);
        settextstyle(1, 0, 0);
        // Read before stroked() below selects font 1 again, so the error comes from this one
        // settextstyle call.
        EXPECT_EQ(graphresult(), grInvalidFont);
        EXPECT_FALSE(platform::stroked_font_ready());
        // Two sizes, because the bitmap text must come out the same whatever user size is set.
        for (auto [m, d] : {std::pair{1, 2}, std::pair{1, 1}}) {
            EXPECT_TRUE(same_picture(stroked("Close  Alt+F4", 30, 60, m, d), plain));
        }
    }
}

// What is under the font's name but is no regular file, or is too large, is
// refused at once: a FIFO with no writer or a device would otherwise block
// the first menu paint in open() or read() for good. (Before the check, the
// FIFO case of this test hung.)
TEST_F(Fonts, SpecialFilesAndHugeFilesFallBackWithoutBlocking) {
    const std::string good = read_all(kSystemFont);
    const auto plain = bitmap("Close  Alt+F4", 30, 60);
    struct Case {
        const char* what;
        std::function<int(const std::string&)> make;  // 0 on success
    };
    const Case cases[] = {
        {"FIFO with no writer", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0700); }},
        {"symlink loop", [](const std::string& p) { return symlink(p.c_str(), p.c_str()); }},
        {"symlink to a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }},
        {"good font padded past 1 MiB",
         [&](const std::string& p) {
             // The padding brings the file to 1048577 bytes, one over the limit, while its
             // beginning is still a valid font; the size alone is the reason to refuse it.
             std::ofstream(p, std::ios::binary) << good << std::string((1 << 20) - good.size() + 1, '\n');
             return 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir_ + "_special.jhf";
        // A case that was not set up would leave no file, which is refused with the same error, so
        // the check for success keeps the case honest.
        ASSERT_EQ(c.make(path), 0);
        platform::stroked_font_reset_for_tests(path);
        screen().clear(kBackground);
        settextstyle(1, 0, 0);
        EXPECT_EQ(graphresult(), grInvalidFont);
        EXPECT_TRUE(same_picture(stroked("Close  Alt+F4", 30, 60, 1, 1), plain));
        // The next case makes its own entry under the same name and would fail if this one were
        // still there. remove also deletes an empty folder, and for a symlink the link itself.
        std::remove(path.c_str());
    }
    // Exactly 1 MiB is still read.
    const std::string path = write_file("padded.jhf", good + std::string((1 << 20) - good.size(), '\n'));
    // Newlines fill the file up to 1048576 bytes, so this also requires blank lines after the last
    // record to be accepted.
    platform::stroked_font_reset_for_tests(path);
    EXPECT_TRUE(platform::stroked_font_ready());

    // In the search: a FIFO named rowmant.jhf in the initgraph folder is
    // passed over for the next place.
    const std::string folder = dir_ + "_fifo_folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = folder + "/rowmant.jhf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    platform::stroked_font_reset_for_tests();
    platform::stroked_font_set_search_folder(folder);
    EXPECT_TRUE(platform::stroked_font_ready()) << "the system font, found after the FIFO";
    // The folder has to be empty before rmdir can delete it.
    std::remove(fifo.c_str());
    rmdir(folder.c_str());
}

TEST_F(Fonts, FontFromBytesIsTheSameAsFromItsFile) {
    const std::string good = read_all(kSystemFont);
    platform::stroked_font_reset_for_tests(kSystemFont);
    const auto from_file = stroked("Minimize  Alt+F9", 20, 40, 1, 1);
    ASSERT_TRUE(platform::stroked_font_load_from_bytes(good));
    EXPECT_TRUE(same_picture(stroked("Minimize  Alt+F9", 20, 40, 1, 1), from_file));
    // A failed load must also drop the good font loaded before it; the next line checks that
    // nothing stays in use.
    EXPECT_FALSE(platform::stroked_font_load_from_bytes(good.substr(0, good.size() / 2)));
    EXPECT_FALSE(platform::stroked_font_ready());
}

TEST_F(Fonts, ExtremeButValidCoordinatesDrawClipped) {
    // Every glyph of "A" replaced by a star of the farthest coordinates.
    std::string font = read_all(kSystemFont);
    // '!' is 33 - 82 = -49 and '~' is 126 - 82 = 44. After the bounds come a stroke (-49, 44),
    // (-49, -49), (44, 44), a pen-up, and a stroke (44, -49), (-49, 44).
    const std::string star = "!~!~!!~~ R~!!~";  // bounds -49..44, then strokes
    const std::size_t a_line = [&] {
        std::size_t at = 0;
        // The first record is the space, character 32, so 'A' is 33 lines further on.
        for (int i = 0; i < 'A' - 32; ++i) at = font.find('\n', at) + 1;
        return at;
    }();
    // The count 7 covers all the pairs in star, with the bounds and the pen-up included. The
    // newline after the record is kept.
    font.replace(a_line, font.find('\n', a_line) - a_line, " 3001  7" + star);
    platform::stroked_font_reset_for_tests(write_file("star.jhf", font));
    stroked("AAA", 2, 2, 4, 1);  // several screens wide, from the top left
    EXPECT_TRUE(platform::stroked_font_ready());
    EXPECT_GT(ink_box(0).count, 100);
    // Starts ten pixels from the right and bottom edges, so most of the text is clipped and far
    // less ink is asked for.
    stroked("AAA", 630, 470, 4, 1);
    EXPECT_GT(ink_box(0).count, 10);
}

TEST_F(Fonts, TheInitgraphFolderIsSearchedBeforeTheSystemFolder) {
    const std::string folder = dir_ + "_folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string own = folder + "/rowmant.jhf";
    // Listed for deletion before it exists, so the file goes even if an assertion ends the test
    // early.
    files_.push_back(own);

    // A font whose "M" is a single bar tells which file was read.
    std::string font = read_all(kSystemFont);
    std::size_t m_line = 0;
    for (int i = 0; i < 'M' - 32; ++i) m_line = font.find('\n', m_line) + 1;
    // Three pairs: bounds J and Z, then a line from JR to ZR, which is (-8, 0) to (8, 0), a level
    // bar one row high.
    font.replace(m_line, font.find('\n', m_line) - m_line, " 3013  3JZJRZR");
    std::ofstream(own, std::ios::binary) << font;

    platform::stroked_font_reset_for_tests();
    platform::stroked_font_set_search_folder(folder);
    stroked("M", 100, 100, 1, 1);
    const Box own_m = ink_box(0);
    EXPECT_GT(own_m.count, 0);
    EXPECT_EQ(own_m.top, own_m.bottom);  // the bar, not the letter

    // A bad file there is passed over for the next place, the system font.
    std::ofstream(own, std::ios::binary | std::ios::trunc) << "not a font";
    // Forgets the font already loaded, so the next text has to search again and meet the
    // overwritten file.
    platform::stroked_font_reset_for_tests();
    stroked("M", 100, 100, 1, 1);
    // The bar has a difference of 0 between bottom and top, so more than 15 shows that the real
    // letter was drawn.
    EXPECT_GT(ink_box(0).bottom - ink_box(0).top, 15);
    std::remove(own.c_str());
    rmdir(folder.c_str());
}

}  // namespace
