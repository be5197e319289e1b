// A frame's picture compressed by the Windows Imaging Component, the GIF
// encoder every Windows has (Debian has no giflib for MinGW-w64).
//
// WIC's encoder compresses each frame, but the frame's delay, its place on
// the screen, its disposal and the loop are metadata that only some
// versions of WIC let a program set (wine's does not), and a WIC GIF's
// screen is the first frame's size. So each frame is compressed by WIC as a
// GIF of its own, and only its compressed picture (the LZW code size and
// data sub-blocks, as WIC wrote them) goes into the video, under the blocks
// gif_file.cpp writes: the same screen, colour table, loop, delays, boxes
// and disposal as on Linux, on every Windows.
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/present/gif_encoder.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

using Microsoft::WRL::ComPtr;

constexpr int kColours = 16;

std::string hresult(const char* what, HRESULT h) {
    char text[64];
    std::snprintf(text, sizeof text, "%s failed (0x%08lx)", what, static_cast<unsigned long>(h));
    return text;
}

// Where a GIF's colour table ends: `packed` is its table flag and size.
std::size_t past_table(std::size_t at, std::uint8_t packed) {
    return (packed & 0x80) != 0 ? at + 3 * (std::size_t{2} << (packed & 7)) : at;
}

// Where the data sub-blocks starting at `at` end (past their terminator),
// or 0 when the bytes end first.
std::size_t past_sub_blocks(const std::vector<std::uint8_t>& gif, std::size_t at) {
    while (at < gif.size()) {
        const std::size_t length = gif[at];
        if (length == 0) return at + 1;
        at += 1 + length;
    }
    return 0;
}

// The compressed picture of a one-frame GIF: its LZW code size and data
// sub-blocks, terminator included; empty when `gif` is not such a GIF of
// `width` x `height`, not interlaced.
std::vector<std::uint8_t> compressed_picture(const std::vector<std::uint8_t>& gif, int width, int height) {
    if (gif.size() < 13 || std::memcmp(gif.data(), "GIF8", 4) != 0) return {};
    std::size_t at = past_table(13, gif[10]);
    while (at < gif.size()) {
        if (gif[at] == 0x21 && at + 2 < gif.size()) {  // an extension: label, sub-blocks
            at = past_sub_blocks(gif, at + 2);
            if (at == 0) return {};
            continue;
        }
        if (gif[at] != 0x2c || at + 10 > gif.size()) return {};
        const int w = gif[at + 5] | gif[at + 6] << 8, h = gif[at + 7] | gif[at + 8] << 8;
        const std::uint8_t packed = gif[at + 9];
        if (w != width || h != height || (packed & 0x40) != 0) return {};
        const std::size_t data = past_table(at + 10, packed);
        if (data >= gif.size()) return {};
        const std::size_t end = past_sub_blocks(gif, data + 1);
        if (end == 0) return {};
        return {gif.begin() + static_cast<std::ptrdiff_t>(data), gif.begin() + static_cast<std::ptrdiff_t>(end)};
    }
    return {};
}

class WicCompressor final : public GifCompressor {
public:
    ~WicCompressor() override {
        palette_.Reset();
        factory_.Reset();
        if (com_started_) CoUninitialize();
    }

    bool start(std::string& why) {
        // S_FALSE and RPC_E_CHANGED_MODE: COM is running on this thread
        // already; the factory works in either apartment.
        const HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        com_started_ = SUCCEEDED(started);
        if (FAILED(started) && started != RPC_E_CHANGED_MODE) return why = hresult("starting COM", started), false;
        HRESULT h = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory_));
        if (SUCCEEDED(h)) h = factory_->CreatePalette(&palette_);
        std::array<WICColor, kColours> colours{};
        for (int i = 0; i < kColours; ++i)
            colours[i] = 0xff000000u | static_cast<WICColor>(kPalette[i].r) << 16 |
                         static_cast<WICColor>(kPalette[i].g) << 8 | kPalette[i].b;
        if (SUCCEEDED(h)) h = palette_->InitializeCustom(colours.data(), kColours);
        return SUCCEEDED(h) || (why = hresult("the Windows Imaging Component", h), false);
    }

    bool compress(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& picture,
                  std::string& why) override {
        std::vector<std::uint8_t> gif;
        if (!encode(pixels, width, height, gif, why)) return false;
        picture = compressed_picture(gif, width, height);
        return !picture.empty() || (why = "the Windows Imaging Component wrote a GIF this program cannot read", false);
    }

private:
    // `width` x `height` palette indices as a one-frame GIF of WIC's, in
    // memory.
    bool encode(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& gif, std::string& why) {
        ComPtr<IStream> stream;
        ComPtr<IWICBitmapEncoder> encoder;
        ComPtr<IWICBitmapFrameEncode> frame;
        ComPtr<IPropertyBag2> options;
        WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
        HRESULT h = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
        if (SUCCEEDED(h)) h = factory_->CreateEncoder(GUID_ContainerFormatGif, nullptr, &encoder);
        if (SUCCEEDED(h)) h = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
        if (SUCCEEDED(h)) h = encoder->SetPalette(palette_.Get());
        if (SUCCEEDED(h)) h = encoder->CreateNewFrame(&frame, &options);
        if (SUCCEEDED(h)) h = frame->Initialize(options.Get());
        if (SUCCEEDED(h)) h = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
        if (SUCCEEDED(h)) h = frame->SetPixelFormat(&format);
        if (SUCCEEDED(h) && !IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed))
            h = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
        if (SUCCEEDED(h)) h = frame->SetPalette(palette_.Get());
        if (SUCCEEDED(h))
            h = frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width),
                                   static_cast<UINT>(width) * static_cast<UINT>(height), const_cast<BYTE*>(pixels));
        if (SUCCEEDED(h)) h = frame->Commit();
        if (SUCCEEDED(h)) h = encoder->Commit();
        STATSTG about{};
        if (SUCCEEDED(h)) h = stream->Stat(&about, STATFLAG_NONAME);
        HGLOBAL memory = nullptr;
        if (SUCCEEDED(h)) h = GetHGlobalFromStream(stream.Get(), &memory);
        if (FAILED(h)) return why = hresult("the Windows Imaging Component's GIF encoder", h), false;
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
        if (bytes == nullptr) return why = "the Windows Imaging Component's GIF could not be read", false;
        gif.assign(bytes, bytes + about.cbSize.QuadPart);
        GlobalUnlock(memory);
        return true;
    }

    bool com_started_ = false;
    ComPtr<IWICImagingFactory> factory_;
    ComPtr<IWICPalette> palette_;
};

}  // namespace

std::unique_ptr<GifCompressor> make_gif_compressor(std::string& why) {
    auto compressor = std::make_unique<WicCompressor>();
    if (!compressor->start(why)) return nullptr;
    return compressor;
}

}  // namespace platform
