#include "platform/hosts/headless/run_video.h"

#include <algorithm>
#include <cstring>

#include "platform/frame/frame_compose.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// Milliseconds to the GIF's centiseconds, rounded to the nearest: frame
// ends are rounded, not frame lengths, so that no error adds up.
std::int64_t centiseconds(std::int64_t ms) { return (ms + 5) / 10; }

std::string limits_text() {
    return "a video may be (" + std::to_string(kLongestVideoMs / 3600000) + " hours, " +
           std::to_string(kLargestVideoBytes >> 30) + " GiB)";
}

// Whether `a` and `b` hold the same pixels in `box` (inside the screen).
bool same_in(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const PixelBox& box) {
    for (int y = box.top; y < box.bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + box.left;
        if (std::memcmp(a.data() + at, b.data() + at, static_cast<std::size_t>(box.right - box.left)) != 0)
            return false;
    }
    return true;
}

void copy_box(const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& to, const PixelBox& box) {
    for (int y = box.top; y < box.bottom; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        std::copy(from.begin() + at + box.left, from.begin() + at + box.right, to.begin() + at + box.left);
    }
}

}  // namespace

bool RunClock::drew_since_last_place() {
    const std::uint64_t generation = screen().generation();
    const bool drew = generation != seen_generation_;
    seen_generation_ = generation;
    return drew;
}

std::int64_t RunClock::step(std::int64_t wait_ms, bool has_input, std::int64_t at_least) {
    const std::int64_t gap = wait_ms >= 0 ? wait_ms : (has_input ? kDefaultStepMs : 0);
    now_ = std::max(at_least, last_step_ + gap);
    last_step_ = now_;
    return now_;
}

bool RunVideo::open(const std::string& path, int scale, std::string& why) {
    pending_.assign(kPixels, 0);
    now_.assign(kPixels, 0);
    since_pending_ = since_written_ = PixelBox{};
    pending_start_ = -1;
    written_cs_ = 0;
    shown_.show_all_again();
    return gif_.open(path, scale, why);
}

// The pending frame goes out, shown until `end_ms`; one that no display
// would show (it ends in the same centisecond) is left out.
bool RunVideo::emit(std::int64_t end_ms, std::string& why) {
    const std::int64_t end_cs = centiseconds(end_ms);
    if (pending_start_ < 0 || end_cs <= written_cs_) return true;
    if (end_cs > kLongestVideoMs / 10) return why = "it would be longer than " + limits_text(), false;
    if (gif_.size() > kLargestVideoBytes) return why = "it would be larger than " + limits_text(), false;
    const std::int64_t length = end_cs - written_cs_;
    written_cs_ = end_cs;
    const PixelBox changed = since_written_;
    since_written_ = PixelBox{};
    return gif_.add(pending_.data(), length, why, changed);
}

// Only what can have changed is composed again and compared: the boxes
// drawn since the last frame and the arrow's way.
bool RunVideo::present(std::int64_t ms, std::string& why) {
    if (!gif_.is_open() || !shown_.changed()) return true;
    PixelBox changed = shown_.must_show_all()     ? PixelBox{0, 0, kScreenWidth, kScreenHeight}
                       : shown_.pointer_changed() ? shown_.pointer_span_since()
                                                  : PixelBox{};
    for (const PixelBox& drawn : screen().take_dirty()) changed = box_union(changed, drawn);
    shown_.note_shown();
    compose_indices_box(now_.data(), true, changed);
    since_pending_ = box_union(since_pending_, changed);
    // The same picture again: the frame before just shows longer.
    if (pending_start_ >= 0 && same_in(now_, pending_, since_pending_)) return true;
    const bool ok = emit(ms, why);
    copy_box(now_, pending_, since_pending_);
    since_written_ = box_union(since_written_, since_pending_);
    since_pending_ = PixelBox{};
    pending_start_ = ms;
    return ok;
}

bool RunVideo::finish(std::int64_t ms, std::string& why) {
    if (!gif_.is_open()) return true;
    if (!emit(std::max(ms, pending_start_ + kDefaultStepMs), why)) return gif_.abandon(), false;
    return gif_.close(why);
}

void RunVideo::stop() { gif_.abandon(); }

}  // namespace platform
