#pragma once
// The wallpaper that fills the bands beside the turned game picture (screen modes 2 and 3): a
// sprite picture uploaded 8-bit to block 0x16C0 at (16, 16) with its 32-colour table at 0x18C0,
// drawn as two turned quadrilaterals per display shape.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/video/palette.hpp"

// A sprite picture's record in the sprite header data: byte offset into the sprite pixel data,
// width and height. The picture there is a PackedImage or raw 8-bit pixels.
struct SpriteImage {
    std::uint32_t offset;
    std::int16_t width, height;
};
static_assert(sizeof(SpriteImage) == 8 && std::is_trivially_copyable_v<SpriteImage>);
// The sprite header records and the sprite pixel data, with their extents, as the sprite loader
// leaves them; none (0 records) until it has run.
extern const SpriteImage* g_sprite_images;
extern std::size_t g_sprite_image_count;
extern const std::uint8_t* g_sprite_pixels;
extern std::size_t g_sprite_pixels_bytes;

// Per display shape (4:3, 16:9), two bands of four vertices: x, y, u, v in 1/16 pixel or texel,
// x and y from the display's top-left corner.
struct WallpaperVertex {
    std::int32_t x, y, u, v;
};
extern const WallpaperVertex g_wallpaper_vertices[2][2][4];

// Where the wallpaper picture is uploaded, and the room it has there.
inline constexpr int WALLPAPER_MAX_WIDTH = 512 - 16;
inline constexpr int WALLPAPER_MAX_HEIGHT = 256 - 16;

// Uploads sprite picture image and the 32-colour palette as the wallpaper. Picture data from the
// disc is checked first: an image past the records, a size that is not positive, larger than
// the wallpaper area or the unpack buffer, or pixels outside the sprite pixel data (or packed
// data that does not decode) upload nothing.
void wallpaper_load(int image, const ArcadeColor* palette);
// Draws the two wallpaper bands of the current display shape.
void wallpaper_draw(void* buffer);
