// A frame's picture compressed by Debian's giflib: one giflib file whose
// bytes are caught in memory, and of them each image's compressed data.
#include <gif_lib.h>

#include <cstring>

#include "platform/present/gif_encoder.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

constexpr int kColours = 16;
constexpr std::size_t kImageDescriptorBytes = 10;

std::string gif_error(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "giflib error " + std::to_string(code);
}

class GiflibCompressor final : public GifCompressor {
public:
    ~GiflibCompressor() override {
        if (file_ != nullptr) EGifCloseFile(file_, nullptr);
    }

    // giflib compresses only after a screen with a colour table: the 16
    // colours give the code size, and the largest screen holds any box.
    bool start(std::string& why) {
        int error = 0;
        file_ = EGifOpen(this, catch_bytes, &error);
        if (file_ == nullptr) return why = gif_error(error), false;
        GifColorType colours[kColours];
        for (int i = 0; i < kColours; ++i) colours[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
        ColorMapObject* map = GifMakeMapObject(kColours, colours);
        const bool ok = map != nullptr && EGifPutScreenDesc(file_, 65535, 65535, 4, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        return ok || (why = gif_error(file_->Error), false);
    }

    bool compress(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& picture,
                  std::string& why) override {
        caught_.clear();
        // giflib's lines are not const; it changes none of them.
        auto* rows = const_cast<GifPixelType*>(pixels);
        if (EGifPutImageDesc(file_, 0, 0, width, height, false, nullptr) != GIF_OK ||
            EGifPutLine(file_, rows, width * height) != GIF_OK)
            return why = gif_error(file_->Error), false;
        if (caught_.size() <= kImageDescriptorBytes || caught_[0] != 0x2c)
            return why = "giflib wrote no picture", false;
        picture.assign(caught_.begin() + kImageDescriptorBytes, caught_.end());
        return true;
    }

private:
    static int catch_bytes(GifFileType* f, const GifByteType* bytes, int length) {
        auto& caught = static_cast<GiflibCompressor*>(f->UserData)->caught_;
        caught.insert(caught.end(), bytes, bytes + length);
        return length;
    }

    GifFileType* file_ = nullptr;
    std::vector<std::uint8_t> caught_;
};

}  // namespace

std::unique_ptr<GifCompressor> make_gif_compressor(std::string& why) {
    auto compressor = std::make_unique<GiflibCompressor>();
    if (!compressor->start(why)) return nullptr;
    return compressor;
}

}  // namespace platform
