#include "platform/present/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/screen/framebuffer.h"
#include "platform/screen/pixel_box.h"

namespace platform {

namespace {

// The longest a GIF frame can say it shows (its delay is 16 bits).
constexpr int kLongestFrame = 65535;
constexpr int kColours = 16;

std::string gif_error(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "giflib error " + std::to_string(code);
}

// The NETSCAPE2.0 block that makes viewers loop the picture forever.
bool put_loop_forever(GifFileType* f) {
    static const GifByteType kName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoop[] = {1, 0, 0};  // sub-block 1, loop count 0: forever
    return EGifPutExtensionLeader(f, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(f, sizeof kName, kName) == GIF_OK &&
           EGifPutExtensionBlock(f, sizeof kLoop, kLoop) == GIF_OK && EGifPutExtensionTrailer(f) == GIF_OK;
}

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

// What a video run left unfinished (a run that ends before close) is not
// put in place.
GifVideo::~GifVideo() { abandon(); }

bool GifVideo::open(const std::string& path, std::string& why) {
    abandon();
    // Made here, with the usual permissions (giflib's own open makes the
    // file readable by its owner only).
    if (!out_.begin(path, why)) return false;
    buffer_.clear();
    write_error_.clear();
    size_ = 0;
    int error = 0;
    file_ = EGifOpen(this, write_bytes, &error);
    if (file_ == nullptr) {
        out_.abandon();
        return why = gif_error(error), false;
    }
    GifColorType colours[kColours];
    for (int i = 0; i < kColours; ++i) colours[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
    ColorMapObject* map = GifMakeMapObject(kColours, colours);
    EGifSetGifVersion(file_, true);  // delays and the loop need GIF89a
    const bool ok = map != nullptr && EGifPutScreenDesc(file_, kScreenWidth, kScreenHeight, 4, 0, map) == GIF_OK &&
                    put_loop_forever(file_);
    GifFreeMapObject(map);
    if (!ok) {
        why = failure(file_->Error);
        abandon();
        return false;
    }
    shown_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    first_ = true;
    return true;
}

bool GifVideo::put(const std::uint8_t* indices, int left, int top, int right, int bottom, int centiseconds,
                   std::string& why) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;  // the next frame is laid over this one
    control.DelayTime = centiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
        EGifPutImageDesc(file_, left, top, right - left, bottom - top, false, nullptr) != GIF_OK)
        return why = failure(file_->Error), false;
    std::vector<GifPixelType> row(static_cast<std::size_t>(right - left));
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* src = indices + static_cast<std::ptrdiff_t>(y) * kScreenWidth + left;
        std::copy(src, src + (right - left), row.begin());
        if (EGifPutLine(file_, row.data(), right - left) != GIF_OK) return why = failure(file_->Error), false;
    }
    return true;
}

bool GifVideo::add(const std::uint8_t* indices, long long centiseconds, std::string& why) {
    if (file_ == nullptr) return why = "the video is not open", false;
    centiseconds = std::max(1LL, centiseconds);
    PixelBox box{0, 0, kScreenWidth, kScreenHeight};
    if (!first_) box = differing_box(shown_.data(), indices);
    // Nothing differs: one pixel as it was carries the frame's time.
    if (box.empty()) box = PixelBox{0, 0, 1, 1};
    first_ = false;
    std::copy(indices, indices + shown_.size(), shown_.begin());
    int part = static_cast<int>(std::min<long long>(centiseconds, kLongestFrame));
    if (!put(shown_.data(), box.left, box.top, box.right, box.bottom, part, why)) return false;
    // Longer than one frame can say: the rest as unchanged frames.
    for (long long rest = centiseconds - part; rest > 0; rest -= part) {
        part = static_cast<int>(std::min<long long>(rest, kLongestFrame));
        if (!put(shown_.data(), 0, 0, 1, 1, part, why)) return false;
    }
    return true;
}

// giflib hands over a few bytes at a time: they go to the file a large
// piece at a time, each write checked.
int GifVideo::write_bytes(GifFileType* f, const GifByteType* bytes, int length) {
    constexpr std::size_t kPiece = std::size_t(1) << 16;
    auto* self = static_cast<GifVideo*>(f->UserData);
    if (!self->write_error_.empty()) return 0;
    self->buffer_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    self->size_ += static_cast<std::size_t>(length);
    std::string why;
    if (self->buffer_.size() >= kPiece && !self->flush(why)) return 0;
    return length;
}

bool GifVideo::flush(std::string& why) {
    if (!write_error_.empty()) return why = write_error_, false;
    if (!out_.write(buffer_, why)) return write_error_ = why, false;
    buffer_.clear();
    return true;
}

// What went wrong: the system's reason when a write failed, else giflib's.
std::string GifVideo::failure(int gif_code) const { return !write_error_.empty() ? write_error_ : gif_error(gif_code); }

bool GifVideo::close(std::string& why) {
    if (file_ == nullptr) return true;
    int error = 0;
    const bool ended = EGifCloseFile(file_, &error) == GIF_OK;
    file_ = nullptr;
    if (!ended) return why = failure(error), out_.abandon(), false;
    if (!flush(why) || !out_.put_in_place(why) || !out_.close(why)) return out_.abandon(), false;
    return true;
}

void GifVideo::abandon() {
    if (file_ != nullptr) {
        int error = 0;
        EGifCloseFile(file_, &error);
        file_ = nullptr;
    }
    out_.abandon();
    buffer_.clear();
}

}  // namespace platform
