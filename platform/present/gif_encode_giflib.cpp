// The video's bytes through Debian's giflib.
#include <gif_lib.h>

#include "platform/present/gif_encoder.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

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

class GiflibEncoder final : public GifEncoder {
public:
    explicit GiflibEncoder(GifOutput& out) : out_(out) {}
    ~GiflibEncoder() override {
        if (file_ != nullptr) EGifCloseFile(file_, nullptr);
    }

    bool begin(int width, int height, std::string& why) override {
        int error = 0;
        file_ = EGifOpen(this, write_bytes, &error);
        if (file_ == nullptr) return why = gif_error(error), false;
        GifColorType colours[kColours];
        for (int i = 0; i < kColours; ++i) colours[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
        ColorMapObject* map = GifMakeMapObject(kColours, colours);
        EGifSetGifVersion(file_, true);  // delays and the loop need GIF89a
        const bool ok =
            map != nullptr && EGifPutScreenDesc(file_, width, height, 4, 0, map) == GIF_OK && put_loop_forever(file_);
        GifFreeMapObject(map);
        return ok || (why = failure(file_->Error), false);
    }

    bool frame(const std::uint8_t* pixels, const PixelBox& box, int centiseconds, std::string& why) override {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;  // the next frame is laid over this one
        control.DelayTime = centiseconds;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        const int width = box.right - box.left, height = box.bottom - box.top;
        if (EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
            EGifPutImageDesc(file_, box.left, box.top, width, height, false, nullptr) != GIF_OK)
            return why = failure(file_->Error), false;
        // The whole box in one call: giflib takes any number of pixels
        // (its lines are not const, but it changes none of them).
        auto* rows = const_cast<GifPixelType*>(pixels);
        return EGifPutLine(file_, rows, width * height) == GIF_OK || (why = failure(file_->Error), false);
    }

    bool end(std::string& why) override {
        int error = 0;
        const bool ended = EGifCloseFile(file_, &error) == GIF_OK;
        file_ = nullptr;
        return ended || (why = failure(error), false);
    }

private:
    static int write_bytes(GifFileType* f, const GifByteType* bytes, int length) {
        auto* self = static_cast<GiflibEncoder*>(f->UserData);
        return self->out_.write(bytes, static_cast<std::size_t>(length)) ? length : 0;
    }
    std::string failure(int gif_code) const { return out_.reason(gif_error(gif_code)); }

    GifOutput& out_;
    GifFileType* file_ = nullptr;
};

}  // namespace

std::unique_ptr<GifEncoder> make_gif_encoder(GifOutput& out) { return std::make_unique<GiflibEncoder>(out); }

}  // namespace platform
