#include "platform/present/gif_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

// The longest a GIF frame can say it shows (its delay is 16 bits).
constexpr int kLongestFrame = 65535;

// The smallest box in which `a` and `b` differ; empty when they are equal.
PixelBox differing_box(const std::uint8_t* a, const std::uint8_t* b) {
    PixelBox box{kScreenWidth, kScreenHeight, 0, 0};
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* ra = a + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        const std::uint8_t* rb = b + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        if (std::memcmp(ra, rb, kScreenWidth) == 0) continue;
        int left = 0, right = kScreenWidth;
        while (ra[left] == rb[left]) ++left;
        while (ra[right - 1] == rb[right - 1]) --right;
        box = PixelBox{std::min(box.left, left), std::min(box.top, y), std::max(box.right, right), y + 1};
    }
    return box;
}

}  // namespace

bool GifOutput::write(const void* bytes, std::size_t length) {
    const std::size_t written = std::fwrite(bytes, 1, length, file);
    if (written != length && error == 0) error = errno != 0 ? errno : EIO;
    return written == length;
}

std::string GifOutput::reason(const std::string& otherwise) const {
    return error != 0 ? std::strerror(error) : otherwise;
}

GifVideo::~GifVideo() {
    std::string unused;
    close(unused);
}

bool GifVideo::open(const std::string& path, int scale, std::string& why) {
    // Opened here, with the usual permissions (giflib's own open makes the
    // file readable by its owner only).
    out_ = GifOutput{};
    out_.file = std::fopen(path.c_str(), "wb");
    if (out_.file == nullptr) return why = std::strerror(errno), false;
    scale_ = std::clamp(scale, 1, kMaxWindowScale);
    encoder_ = make_gif_encoder(out_);
    if (!encoder_->begin(kScreenWidth * scale_, kScreenHeight * scale_, why)) {
        encoder_.reset();
        std::fclose(out_.file);
        out_.file = nullptr;
        return false;
    }
    shown_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    first_ = true;
    return true;
}

const std::uint8_t* GifVideo::box_pixels(const PixelBox& box) {
    const int width = box.right - box.left, wide = width * scale_;
    box_.resize(static_cast<std::size_t>(wide) * (box.bottom - box.top) * scale_);
    std::uint8_t* out = box_.data();
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint8_t* src = shown_.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth + box.left;
        if (scale_ == 1) {
            out = std::copy(src, src + width, out);
            continue;
        }
        // The row once, each pixel `scale_` wide, then again for the
        // square's other rows.
        std::uint8_t* row = out;
        for (int x = 0; x < width; ++x) out = std::fill_n(out, scale_, src[x]);
        for (int again = 1; again < scale_; ++again) out = std::copy(row, row + wide, out);
    }
    return box_.data();
}

bool GifVideo::add(const std::uint8_t* indices, long long centiseconds, std::string& why) {
    if (encoder_ == nullptr) return why = "the video is not open", false;
    centiseconds = std::max(1LL, centiseconds);
    PixelBox box{0, 0, kScreenWidth, kScreenHeight};
    if (!first_) box = differing_box(shown_.data(), indices);
    // Nothing differs: one pixel as it was carries the frame's time.
    if (box.empty()) box = PixelBox{0, 0, 1, 1};
    first_ = false;
    std::copy(indices, indices + shown_.size(), shown_.begin());
    const PixelBox scaled{box.left * scale_, box.top * scale_, box.right * scale_, box.bottom * scale_};
    int part = static_cast<int>(std::min<long long>(centiseconds, kLongestFrame));
    if (!encoder_->frame(box_pixels(box), scaled, part, why)) return false;
    // Longer than one frame can say: the rest as unchanged frames, each its
    // top-left pixel as it was.
    for (long long rest = centiseconds - part; rest > 0; rest -= part) {
        part = static_cast<int>(std::min<long long>(rest, kLongestFrame));
        if (!encoder_->frame(shown_.data(), PixelBox{0, 0, 1, 1}, part, why)) return false;
    }
    return true;
}

bool GifVideo::close(std::string& why) {
    if (encoder_ == nullptr) return true;
    std::string end_why;
    const bool ended = encoder_->end(end_why);
    encoder_.reset();
    const bool flushed = std::fflush(out_.file) == 0;
    if (!flushed && out_.error == 0) out_.error = errno;
    const bool closed = std::fclose(out_.file) == 0;
    if (!closed && out_.error == 0) out_.error = errno;
    out_.file = nullptr;
    if (ended && flushed && closed && out_.error == 0) return true;
    return why = out_.reason(end_why), false;
}

}  // namespace platform
