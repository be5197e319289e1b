// The drawing and image calls with any arguments, in any order: the bytes
// are a program of calls, each a one-byte choice and 16-bit arguments
// (spread over the whole int range now and then). Nothing may write
// outside the screen or read outside a buffer; the sanitizers watch.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen/graphics_state.h"

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    std::uint8_t byte() {
        if (left == 0) return 0;
        --left;
        return *p++;
    }
    int number() {
        const int low = byte(), high = byte();
        const int v = static_cast<std::int16_t>(low | (high << 8));
        // Now and then far outside 16 bits.
        return (low & 0x0F) == 0x0F ? v * 65537 : v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::reset_drawing_state();
    Reader r{data, size};
    std::vector<void*> saved;
    char text[17];
    for (int calls = 0; r.left > 0 && calls < 64; ++calls) {
        switch (r.byte() % 10) {
            case 0: setcolor(r.number()); break;
            case 1: setfillstyle(r.number(), r.number()); break;
            case 2: {
                const int a = r.number(), b = r.number(), c = r.number(), d = r.number();
                bar(a, b, c, d);
                break;
            }
            case 3: {
                const int a = r.number(), b = r.number(), c = r.number(), d = r.number();
                line(a, b, c, d);
                break;
            }
            case 4: {
                const int a = r.number(), b = r.number(), c = r.number();
                settextstyle(a, b, c);
                break;
            }
            case 5: {
                const int a = r.number(), b = r.number(), c = r.number(), d = r.number();
                setusercharsize(a, b, c, d);
                break;
            }
            case 6: {
                const int x = r.number(), y = r.number();
                const std::size_t n = r.byte() % sizeof text;
                for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(r.byte());
                text[n] = '\0';
                outtextxy(x, y, text);
                break;
            }
            case 7: {
                // As the program saves: a block of imagesize bytes.
                const int a = r.number(), b = r.number(), c = r.number(), d = r.number();
                void* block = std::malloc(imagesize(a, b, c, d));
                getimage(a, b, c, d, block);
                saved.push_back(block);
                break;
            }
            case 8:
                if (!saved.empty()) {
                    const int x = r.number(), y = r.number(), op = r.number();
                    putimage(x, y, saved[r.byte() % saved.size()], op);
                }
                break;
            default: cleardevice(); break;
        }
    }
    for (void* block : saved) std::free(block);
    return 0;
}
