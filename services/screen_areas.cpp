// Saving a screen area before drawing over it, and putting it back.
#include <cstdlib>

#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"

// Frees the caller's previous area, then saves the inclusive rectangle into
// a new block. When the block cannot be had the result is null, and the
// graphics layer ignores a null buffer, so a failed save only means that
// nothing will be put back later.
void* get_image(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, void* photo) {
    std::free(photo);
    imsize = imagesize(a, b, c, d);
    photo = std::malloc(imsize);
    getimage(a, b, c, d, photo);
    return photo;
}

// Copies a saved area back with its top left at (a, b); the block stays.
void* put_image(std::int16_t a, std::int16_t b, void* photo) {
    putimage(a, b, photo, 0);
    return photo;
}
