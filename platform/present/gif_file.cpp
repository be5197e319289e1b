#include "platform/present/gif_file.h"

#include <algorithm>
#include <cstring>

#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

// The longest a GIF frame can say it shows (its delay is 16 bits).
constexpr int kLongestFrame = 65535;
// What the pictures kept for reuse may take, their pixels and their bytes.
constexpr std::size_t kMostKeptBytes = std::size_t{32} << 20;

// The smallest box in which `a` and `b` differ inside `within`; empty when
// they are equal there.
PixelBox differing_box(const std::uint8_t* a, const std::uint8_t* b, const PixelBox& within) {
    PixelBox box{kScreenWidth, kScreenHeight, 0, 0};
    if (within.empty()) return box;
    const int width = within.right - within.left;
    for (int y = within.top; y < within.bottom; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * kScreenWidth + within.left;
        const std::uint8_t *ra = a + at, *rb = b + at;
        if (std::memcmp(ra, rb, static_cast<std::size_t>(width)) == 0) continue;
        int left = 0, right = width;
        while (ra[left] == rb[left]) ++left;
        while (ra[right - 1] == rb[right - 1]) --right;
        box = PixelBox{std::min(box.left, within.left + left), std::min(box.top, y),
                       std::max(box.right, within.left + right), y + 1};
    }
    return box;
}

void put16(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8 & 0xff));
}

}  // namespace

struct GifVideo::Kept {
    int width = 0, height = 0;
    std::uint64_t last_use = 0;
    std::vector<std::uint8_t> pixels, picture;
    std::size_t bytes() const { return pixels.size() + picture.size(); }
};

GifVideo::GifVideo() = default;

// What a video run left unfinished (a run that ends before close) is not
// put in place.
GifVideo::~GifVideo() { abandon(); }

// The bytes go to the file a large piece at a time, each write checked.
bool GifVideo::write(const void* bytes, std::size_t length) {
    constexpr std::size_t kPiece = std::size_t(1) << 16;
    if (!write_error_.empty()) return false;
    buffer_.append(static_cast<const char*>(bytes), length);
    size_ += length;
    return buffer_.size() < kPiece || flush();
}

bool GifVideo::flush() {
    if (!write_error_.empty()) return false;
    std::string why;
    if (!out_.write(buffer_, why)) return write_error_ = why, false;
    buffer_.clear();
    return true;
}

std::string GifVideo::failure(const std::string& otherwise) const {
    return !write_error_.empty() ? write_error_ : otherwise;
}

bool GifVideo::open(const std::string& path, int scale, std::string& why) {
    abandon();
    compressor_ = make_gif_compressor(why);
    if (compressor_ == nullptr) return false;
    // Made here, with the usual permissions.
    if (!out_.begin(path, why)) return false;
    open_ = true;
    buffer_.clear();
    write_error_.clear();
    size_ = 0;
    scale_ = std::clamp(scale, 1, kMaxWindowScale);
    // GIF89a (delays and the loop need it); the screen with its global table
    // of the 16 colours (colour resolution 4 bits); the NETSCAPE2.0 block
    // that makes viewers loop it forever.
    std::vector<std::uint8_t> head{'G', 'I', 'F', '8', '9', 'a'};
    put16(head, kScreenWidth * scale_);
    put16(head, kScreenHeight * scale_);
    head.insert(head.end(), {0x80 | 3 << 4 | 3, 0, 0});
    for (const Rgb& c : kPalette) head.insert(head.end(), {c.r, c.g, c.b});
    head.insert(head.end(), {0x21, 0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    if (!write(head.data(), head.size())) {
        why = failure("the video could not be written");
        abandon();
        return false;
    }
    shown_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    kept_.clear();
    kept_bytes_ = 0;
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

const std::vector<std::uint8_t>* GifVideo::picture_of(const std::uint8_t* pixels, int width, int height,
                                                      std::string& why) {
    // Compared whole, not by a hash: two pictures of one size differ early
    // as a rule, and comparing is cheaper than hashing each frame.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (Kept& k : kept_)
        if (k.width == width && k.height == height && std::memcmp(pixels, k.pixels.data(), count) == 0) {
            k.last_use = ++uses_;
            return &k.picture;
        }
    Kept made{width, height, ++uses_, {pixels, pixels + count}, {}};
    if (!compressor_->compress(pixels, width, height, made.picture, why)) return nullptr;
    // Room for it: the pictures used longest ago go.
    while (!kept_.empty() && kept_bytes_ + made.bytes() > kMostKeptBytes) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                             [](const Kept& a, const Kept& b) { return a.last_use < b.last_use; });
        kept_bytes_ -= oldest->bytes();
        kept_.erase(oldest);
    }
    if (made.bytes() > kMostKeptBytes) {
        once_.swap(made.picture);  // too large to keep: used once
        return &once_;
    }
    kept_bytes_ += made.bytes();
    kept_.push_back(std::move(made));
    return &kept_.back().picture;
}

// The frame's graphic control (leave in place, its delay, no transparent
// colour), its place on the screen with no local table, its picture.
bool GifVideo::put_frame(const std::uint8_t* pixels, const PixelBox& box, int centiseconds, std::string& why) {
    const int width = box.right - box.left, height = box.bottom - box.top;
    const std::vector<std::uint8_t>* picture = picture_of(pixels, width, height, why);
    if (picture == nullptr) return false;
    std::vector<std::uint8_t> head{0x21, 0xf9, 4, 1 << 2};
    put16(head, centiseconds);
    head.insert(head.end(), {0xff, 0, 0x2c});
    put16(head, box.left);
    put16(head, box.top);
    put16(head, width);
    put16(head, height);
    head.push_back(0);
    return (write(head.data(), head.size()) && write(picture->data(), picture->size())) ||
           (why = failure("the video could not be written"), false);
}

bool GifVideo::add(const std::uint8_t* indices, long long centiseconds, std::string& why, const PixelBox& changed) {
    if (!open_) return why = "the video is not open", false;
    centiseconds = std::max(1LL, centiseconds);
    const PixelBox screen_box{0, 0, kScreenWidth, kScreenHeight};
    const PixelBox within = first_ ? screen_box : box_intersection(changed, screen_box);
    PixelBox box = first_ ? within : differing_box(shown_.data(), indices, within);
    // Nothing differs: one pixel as it was carries the frame's time.
    if (box.empty()) box = PixelBox{0, 0, 1, 1};
    first_ = false;
    for (int y = box.top; y < box.bottom; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        std::copy(indices + at + box.left, indices + at + box.right, shown_.begin() + at + box.left);
    }
    const PixelBox scaled{box.left * scale_, box.top * scale_, box.right * scale_, box.bottom * scale_};
    int part = static_cast<int>(std::min<long long>(centiseconds, kLongestFrame));
    if (!put_frame(box_pixels(box), scaled, part, why)) return false;
    // Longer than one frame can say: the rest as unchanged frames, each its
    // top-left pixel as it was.
    for (long long rest = centiseconds - part; rest > 0; rest -= part) {
        part = static_cast<int>(std::min<long long>(rest, kLongestFrame));
        if (!put_frame(shown_.data(), PixelBox{0, 0, 1, 1}, part, why)) return false;
    }
    return true;
}

bool GifVideo::close(std::string& why) {
    if (!open_) return true;
    const std::uint8_t trailer = 0x3b;
    write(&trailer, 1);
    const bool ok = flush() && out_.put_in_place(why) && out_.close(why);
    if (!ok && !write_error_.empty()) why = write_error_;
    abandon();
    return ok;
}

void GifVideo::abandon() {
    out_.abandon();
    open_ = false;
    buffer_.clear();
    compressor_.reset();
    kept_.clear();
}

}  // namespace platform
