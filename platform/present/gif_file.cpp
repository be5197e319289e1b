#include "platform/present/gif_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

bool GifVideo::open(const std::string& path, std::string& why) {
    // Opened here, with the usual permissions (giflib's own open makes the
    // file readable by its owner only).
    out_ = GifOutput{};
    out_.file = std::fopen(path.c_str(), "wb");
    if (out_.file == nullptr) return why = std::strerror(errno), false;
    encoder_ = make_gif_encoder(out_);
    if (!encoder_->begin(why)) {
        encoder_.reset();
        std::fclose(out_.file);
        out_.file = nullptr;
        return false;
    }
    shown_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    first_ = true;
    return true;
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
    int part = static_cast<int>(std::min<long long>(centiseconds, kLongestFrame));
    if (!encoder_->frame(shown_.data(), box, part, why)) return false;
    // Longer than one frame can say: the rest as unchanged frames.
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
