// What several tests do with the whole screen: take a picture of it, compare
// it with another (naming the first pixel that differs, not 307,200 of
// them), paint it with a pattern that shows any shift, count colours.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/screen/framebuffer.h"

namespace testing_screen {

using platform::kScreenHeight;
using platform::kScreenWidth;

// The screen's palette indices, row after row.
using Picture = std::vector<std::uint8_t>;

inline Picture snapshot() {
    Picture pixels;
    pixels.reserve(std::size_t(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        pixels.insert(pixels.end(), platform::screen().row(y), platform::screen().row(y) + kScreenWidth);
    return pixels;
}

// The picture whose pixel (x, y) is colour(x, y): what a test expects.
template <typename Colour>
Picture picture_of(Colour colour) {
    Picture pixels(std::size_t(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            pixels[std::size_t(y) * kScreenWidth + x] = static_cast<std::uint8_t>(colour(x, y));
    return pixels;
}

inline ::testing::AssertionResult same_picture(const Picture& got, const Picture& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure() << "pixel (" << i % kScreenWidth << ", " << i / kScreenWidth << ") is "
                                                 << int(got[i]) << ", expected " << int(want[i]);
    return ::testing::AssertionSuccess();
}

// The screen as it is now against `want`.
inline ::testing::AssertionResult screen_is(const Picture& want) { return same_picture(snapshot(), want); }

// Every pixel gets colour(x, y) & 15.
template <typename Colour>
void paint(Colour colour) {
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* row = platform::screen().row_for_writing(y, 0, kScreenWidth);
        for (int x = 0; x < kScreenWidth; ++x) row[x] = static_cast<std::uint8_t>(colour(x, y) & 15);
    }
}

// A different colour almost everywhere, so a shifted or partial copy shows;
// `salt` gives another such picture.
inline std::uint8_t pattern_colour(int x, int y, int salt = 0) {
    return static_cast<std::uint8_t>((x * 7 + y * 3 + salt) & 15);
}
inline void paint_pattern(int salt = 0) {
    paint([salt](int x, int y) { return pattern_colour(x, y, salt); });
}

// How many pixels of the inclusive rectangle hold `colour`, on a screen
// copy or on the screen itself.
inline int count_colour(const platform::Framebuffer& f, int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += f.at(x, y) == colour;
    return n;
}
inline int count_colour(int left, int top, int right, int bottom, int colour) {
    return count_colour(platform::screen(), left, top, right, bottom, colour);
}

// Two screens (copies taken with Framebuffer's copy) alike where `compared`
// says, naming the first pixel that differs.
template <typename Compared>
::testing::AssertionResult alike_where(const platform::Framebuffer& a, const platform::Framebuffer& b,
                                       Compared compared) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (compared(x, y) && a.at(x, y) != b.at(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(a.at(x, y)) << ", expected " << int(b.at(x, y));
    return ::testing::AssertionSuccess();
}
// Alike in the inclusive rectangle, outside it, or everywhere.
inline ::testing::AssertionResult same_area(const platform::Framebuffer& a, const platform::Framebuffer& b, int left,
                                            int top, int right, int bottom) {
    return alike_where(a, b, [=](int x, int y) { return left <= x && x <= right && top <= y && y <= bottom; });
}
inline ::testing::AssertionResult same_outside(const platform::Framebuffer& a, const platform::Framebuffer& b, int left,
                                               int top, int right, int bottom) {
    return alike_where(a, b, [=](int x, int y) { return !(left <= x && x <= right && top <= y && y <= bottom); });
}
inline ::testing::AssertionResult same_screen(const platform::Framebuffer& a, const platform::Framebuffer& b) {
    return alike_where(a, b, [](int, int) { return true; });
}

}  // namespace testing_screen
