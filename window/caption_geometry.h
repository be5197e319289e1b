// Where the title bar's controls are hit: the system-menu icon at its left
// end and the strip of the three caption buttons at its right end. The main
// loop, the caption-button dispatch, the system menu and its loop all test
// or outline these same two rectangles, for the current window rectangle.
#pragma once

#include <cstdint>

#include "services/state.h"

// An inclusive rectangle in screen pixels.
struct CaptionArea {
    int left, top, right, bottom;

    bool contains(std::int16_t x, std::int16_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// `bar_top` is the top edge of the title bar the area belongs to: miny, or,
// while the minimised window's menu holds miny `tall` higher, miny + tall.

// The system-menu icon; also the rectangle of its pushed-in feedback.
inline CaptionArea icon_area(int bar_top = miny) { return {minx + 5, bar_top + 2, minx + 15, bar_top + 18}; }

// The caption-button strip, from the left edge of the minimise button to the
// right edge of the close button's feedback. Some of its columns belong to
// no button (the dispatch decides which button, if any, was hit).
inline CaptionArea caption_strip(int bar_top = miny) { return {maxx - 64, bar_top + 2, maxx - 1, bar_top + 18}; }

// One caption button's columns, each a pair of offsets left of maxx (the
// larger first, both inclusive): where a press hits it, the rectangle its
// pushed-in feedback outlines, and its painted face.
struct CaptionColumns {
    std::int16_t from, to;

    bool contains(std::int16_t x) const { return maxx - from <= x && x <= maxx - to; }
};
struct CaptionButton {
    CaptionColumns hit, feedback, face;
};
inline constexpr CaptionButton kMinimiseButton{{63, 45}, {63, 44}, {63, 45}};
inline constexpr CaptionButton kMaximiseButton{{42, 25}, {43, 24}, {43, 23}};
inline constexpr CaptionButton kCloseButton{{19, 2}, {20, 1}, {20, 1}};
