// The video of a scripted run (--video FILE.gif) read back as a viewer
// shows it (Pillow, tests/gif_frames.py): one frame for each picture the
// run presented, each shown as long as the run's own clock says (the
// `wait` lines, the notice's half second, the default for a step without
// a `wait`), unchanged pictures merged, the 16 colours as the palette, and
// each frame the screen at that point (the run's `snap`) with the arrow
// over it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frame/frame_compose.h"
#include "platform/screen/framebuffer.h"
#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_program::Outcome;

struct Rgb8 {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::uint32_t at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
};

Rgb8 read_ppm(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string magic;
    int max = 0;
    Rgb8 image;
    in >> magic >> image.width >> image.height >> max;
    in.get();
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    EXPECT_EQ(magic, "P6") << p;
    return image;
}

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xffffff;

// The frame is the snap but in the arrow's box at (px, py), where it is
// the arrow's black or white; and the arrow is there.
std::string frame_problems(const Rgb8& frame, const Rgb8& snap, int px, int py) {
    if (frame.width != 640 || frame.height != 480) return "the frame is not 640 x 480";
    int arrow = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t f = frame.at(x, y), s = snap.at(x, y);
            const bool in_arrow =
                x >= px && x < px + platform::kArrowWidth && y >= py && y < py + platform::kArrowHeight;
            if (f == s) continue;
            if (in_arrow && (f == kBlack || f == kWhite)) {
                ++arrow;
                continue;
            }
            return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs from the screen";
        }
    // The arrow's outline and fill (a third of its box) differ from a
    // white client area or a black one by at least the other colour.
    return arrow >= 20 ? "" : "no arrow at (" + std::to_string(px) + ", " + std::to_string(py) + ")";
}

class Video : public testing_program::ProgramRun {
protected:
    // Runs the program's video of `script`; the frames' durations (ms) and
    // the palette as Pillow reads them.
    Outcome make(const std::string& script, const std::string& video = "run.gif",
                 std::vector<std::string> options = {}) {
        const fs::path file = dir_ / "input.script";
        std::ofstream(file, std::ios::binary) << script;
        options.insert(options.end(), {"--video", video});
        return run({{"VOVOREV_SCRIPT", file.string()}}, "", options);
    }
    // The frames of `video` go to `frames` as frame-N.ppm, the snaps to the
    // run's folder; the frames' lengths and the palette, as Pillow says.
    std::string read_back(const std::vector<std::string>& snaps, const std::string& video = "run.gif",
                          const fs::path& frames = {}) {
        const fs::path folder = frames.empty() ? dir_ : frames;
        std::string command = "/usr/bin/python3 " VOVOREV_SOURCE_DIR "/tests/gif_frames.py '" +
                              (dir_ / video).string() + "' '" + folder.string() + "'";
        for (const std::string& s : snaps) command += " '" + (dir_ / s).string() + "'";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, got);
            EXPECT_EQ(pclose(p), 0) << command;
        }
        return out;
    }
};

std::string palette_line() {
    std::string line = "palette";
    char hex[8];
    for (const platform::Rgb& c : platform::kPalette) {
        std::snprintf(hex, sizeof hex, " %02x%02x%02x", c.r, c.g, c.b);
        line += hex;
    }
    return line + "\n";
}

TEST_F(Video, FramesTimesPaletteAndPicturesOfTheRun) {
    // Each frame's snap is taken where the frame begins; `after` takes one
    // during the delay that follows a key: the icon's pushed-in look
    // (100 ms; the main loop took Alt+F1 at its mouse request, so its key
    // check comes first) and the notice (500 ms; the menu took M at its key
    // check). `wait` counts from the line before.
    const Outcome run = make(
        "snap f0.png\n"
        "wait 400; move 40 40\n"
        "snap f1.png\n"
        "wait 100; key space     # changes nothing: frame 1 goes on\n"
        "wait 250; key alt+f1\n"
        "after 2; snap f2.png\n"
        "snap f3.png\n"
        "wait 600; key m\n"
        "after 1; snap f4.png\n"
        "snap f5.png\n"
        "wait 800; key esc\n"
        "snap f6.png\n"
        "wait 200; key alt+f4\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> snaps = {"f0.png", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f6.png"};
    const std::string info = read_back(snaps);
    // The last frame shows for at least the default 300 ms.
    EXPECT_EQ(info,
              "frames 7\nframe 0 400\nframe 1 350\nframe 2 100\nframe 3 600\nframe 4 500\nframe 5 800\n"
              "frame 6 300\n" +
                  palette_line());
    // The arrow: at the centre where the driver's reset put it, then where
    // the move took it.
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        const Rgb8 frame = read_ppm(dir_ / ("frame-" + std::to_string(i) + ".ppm"));
        const Rgb8 snap = read_ppm(dir_ / ("f" + std::to_string(i) + ".ppm"));
        const bool centred = i == 0 || i == 6;  // where the reset of each repaint puts it
        EXPECT_EQ(frame_problems(frame, snap, centred ? 320 : 40, centred ? 240 : 40), "") << "frame " << i;
    }
    // Each frame differs from the one before; the menu before and after
    // the notice is the same picture, and so is the window before and after.
    for (std::size_t i = 1; i < snaps.size(); ++i) {
        EXPECT_NE(read_ppm(dir_ / ("frame-" + std::to_string(i) + ".ppm")).rgb,
                  read_ppm(dir_ / ("frame-" + std::to_string(i - 1) + ".ppm")).rgb)
            << "frame " << i;
    }
    EXPECT_EQ(read_ppm(dir_ / "f3.ppm").rgb, read_ppm(dir_ / "f5.ppm").rgb);
    EXPECT_EQ(read_ppm(dir_ / "f1.ppm").rgb, read_ppm(dir_ / "f6.ppm").rgb);
}

// A button held down across `wait`s: the pushed-in frame shows for as long
// as the script holds it, whatever the program's release checks (a delay of
// 100 ms and a poll, over and over) did meanwhile. Only the first 100 ms
// after the press, when the button was drawn pushed in, are the program's
// own time; the checks' delays draw nothing and are the user's, which the
// `wait` of the release gives.
TEST_F(Video, AButtonHeldDownShowsForTheWaitsThatHoldIt) {
    const Outcome run = make(
        "move 477 125           # the maximise button\n"
        "wait 200; down\n"
        "snap held.png\n"
        "wait 700; move 478 126  # still held, and still over the button\n"
        "wait 900; up\n"
        "snap maximised.png\n"
        "wait 400; key alt+f4\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string info = read_back({"held.png", "maximised.png"});
    // 300 ms (the move's default step) with the arrow at the centre, 200
    // with it on the button; pushed in 800: the program's 100 ms of drawing
    // it, after which the snap comes, and the 700 from the snap on; 900
    // under the moved arrow; maximised until Alt+F4 400 later (more than a
    // last frame's least).
    EXPECT_EQ(info, "frames 5\nframe 0 300\nframe 1 200\nframe 2 800\nframe 3 900\nframe 4 400\n" + palette_line());
    const Rgb8 held = read_ppm(dir_ / "held.ppm");
    EXPECT_EQ(frame_problems(read_ppm(dir_ / "frame-2.ppm"), held, 477, 125), "");
    EXPECT_EQ(frame_problems(read_ppm(dir_ / "frame-3.ppm"), held, 478, 126), "");
    EXPECT_NE(held.rgb, read_ppm(dir_ / "maximised.ppm").rgb);
}

// With a scale, each frame is the 640 x 480 frame with every pixel a
// square of scale x scale, shown as long; the palette stays.
TEST_F(Video, ScaledFramesAreTheExactEnlargement) {
    const std::string script = "move 40 40\nwait 200; key alt+f1\nwait 300; key x\nwait 300; key alt+f4\n";
    constexpr int kScale = 3;
    ASSERT_EQ(make(script, "small.gif").status, 0);
    const Outcome big = make(script, "big.gif", {"--scale", std::to_string(kScale)});
    ASSERT_EQ(big.status, 0) << big.err;
    fs::create_directory(dir_ / "small");
    fs::create_directory(dir_ / "big");
    const std::string small_info = read_back({}, "small.gif", dir_ / "small");
    EXPECT_EQ(read_back({}, "big.gif", dir_ / "big"), small_info);
    const int frames = std::stoi(small_info.substr(std::string("frames ").size()));
    EXPECT_GE(frames, 3) << small_info;
    for (int i = 0; i < frames; ++i) {
        const std::string name = "frame-" + std::to_string(i) + ".ppm";
        const Rgb8 small = read_ppm(dir_ / "small" / name), large = read_ppm(dir_ / "big" / name);
        ASSERT_EQ(large.width, 640 * kScale);
        ASSERT_EQ(large.height, 480 * kScale);
        int wrong = 0;
        for (int y = 0; y < large.height; ++y)
            for (int x = 0; x < large.width; ++x) wrong += large.at(x, y) != small.at(x / kScale, y / kScale);
        EXPECT_EQ(wrong, 0) << "frame " << i;
    }
}

// A video that cannot be written fails the run as a snap does: its
// reason on standard error, the run goes on, status 3.
TEST_F(Video, UnwritableVideoFailsTheRunLikeASnap) {
    const Outcome run = make("move 40 40\nkey alt+f4\n", "no/such/folder/run.gif");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "script:0: cannot write no/such/folder/run.gif: No such file or directory\n");
    // Begun, but no write gets through (a full disk): said once, however
    // many frames, and nothing is left of it.
    file_size_limit_ = 100;
    const Outcome full = make("move 40 40\nkey alt+f1\nkey esc\nmove 50 50\nkey alt+f4\n", "full.gif");
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "script:0: cannot write full.gif: File too large\n");
    EXPECT_FALSE(fs::exists(dir_ / "full.gif"));
}

// Without a script there is no run to make a video of; a recording that
// cannot be written is refused before any window opens. Both on one line,
// status 2.
TEST_F(Video, RefusedBeforeTheProgramStarts) {
    const Outcome video = run({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", {"--video", "run.gif"});
    EXPECT_EQ(video.status, 2);
    EXPECT_EQ(video.err, "vovorev: a video (--video) is made of a scripted run: give --script too\n");
    const Outcome record = run({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", {"--record", "no/such/folder/s.vsc"});
    EXPECT_EQ(record.status, 2);
    EXPECT_EQ(record.err, "vovorev: cannot write the recording no/such/folder/s.vsc: No such file or directory\n");
    EXPECT_FALSE(fs::exists(dir_ / "run.gif"));
    // A recording into the script it runs would empty the script first.
    std::ofstream(dir_ / "s.vsc") << "key alt+f4\n";
    const Outcome itself = run({}, "", {"--script", "s.vsc", "--record", "s.vsc"});
    EXPECT_EQ(itself.status, 2);
    EXPECT_EQ(itself.err, "vovorev: the recording s.vsc is the script s.vsc\n");
    EXPECT_EQ(testing_program::slurp(dir_ / "s.vsc"), "key alt+f4\n");
}

}  // namespace
