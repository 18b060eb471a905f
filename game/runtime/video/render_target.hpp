#pragma once
// Where the game picture goes: straight into the display (screen modes 0 and 1), or into the
// off-screen render target of 512 x 256, which the frame end draws onto the display turned by a
// quarter turn (modes 2 and 3, between the wallpaper bands) or unturned and narrowed (4 and 5).
// Also the display size of each video mode, the two display buffers, the player's
// screen-position offset and the scissor. Every function builds its packet in the buffer it is
// given (g_gif_buf) and sends it at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/game.hpp"
#include "game/menus/settings.hpp"

struct GifPacket;

// The off-screen picture of the turned and narrowed screen modes.
struct RenderTarget {
    std::uint16_t frame_base;    // graphics-memory block
    std::uint16_t pixel_format;  // always 2: 16-bit colour
    std::uint32_t width, height; // pixels
    std::uint16_t width_exp, height_exp;  // smallest e with 2^e >= the size; 1 for 2 or less
};
static_assert(sizeof(RenderTarget) == 16 && offsetof(RenderTarget, width) == 4 &&
              offsetof(RenderTarget, width_exp) == 12);
static_assert(std::is_trivially_copyable_v<RenderTarget>);
extern RenderTarget g_render_target;

// One row per screen mode (0-5) and display shape (row + 6 for 16:9): turned flag, a flag set
// exactly when the height is 224, display width, display height.
inline constexpr std::size_t VIDEO_MODE_ROWS = 12;
inline constexpr std::size_t VIDEO_MODES_PER_SHAPE = 6;
struct VideoMode {
    std::int32_t turned;
    std::int32_t short_display;
    std::int32_t width, height;
};
static_assert(sizeof(VideoMode) == 16);
extern const VideoMode g_video_modes[VIDEO_MODE_ROWS];

// The display width of the current row, and the game picture's left edge on the display.
extern std::int32_t g_screen_width;
extern std::int32_t g_screen_margin;
// Frame register value of each display buffer: base page in bits 0-8, buffer width / 64 in
// 16-21, 16-bit colour. Buffer 1 is drawn on frames with an even g_frame_counter.
extern std::uint64_t g_gs_dbuff[2];

// Fills the record, creates the platform's target and clears it to transparent black.
void render_target_init(RenderTarget* target, void* buffer, int frame_block, int width,
                        int height);
// Frame start in modes 2 to 5: the target becomes the picture, cleared to opaque black.
void render_target_begin(const RenderTarget* target, void* buffer);
// Frame start in modes 0 and 1: the frame's display buffer with the game's offset and scissor.
void framebuffer_begin(void* buffer);
// Frame end in modes 2 and 3: the display buffer, cleared to opaque black, filtering by mode.
void framebuffer_begin_present(void* buffer);
// Draws the target turned onto the display (modes 2 and 3).
void render_target_present(const RenderTarget* target, void* buffer);
// Draws the target unturned and narrowed onto the display (modes 4 and 5).
void render_target_present_wide(const RenderTarget* target, void* buffer);
// display_reset, which the host calls too, is in game/game.hpp.
// Applies a screen-position offset (signed 8-bit values) for the current display width.
void display_set_offset(int x, int y);
// Sets the scissor to x .. x + width - 1, y .. y + height - 1.
void scissor_set(void* buffer, int x, int y, int width, int height);

// One corner of a textured fan: texel coordinate in 1/16 texel, position in 1/16 pixel from the
// current drawing offset's origin.
struct FanCorner {
    int u, v;
    int x, y;
};
// Appends a textured, unblended fan of four corners in the texture's own colour, as one register
// list: the quadrilaterals of the presentation and of the wallpaper.
void render_fan_append(GifPacket* packet, const std::array<FanCorner, 4>& corners);

// The index of the video mode row for a screen mode and display shape.
std::size_t video_mode_row(std::int32_t screen_mode, std::uint8_t wide);

// Whether a screen mode and a display shape name a row of the video mode table.
constexpr bool screen_settings_in_table(std::int32_t screen_mode, std::uint8_t wide) {
    return screen_mode >= 0 && static_cast<std::size_t>(screen_mode) < VIDEO_MODES_PER_SHAPE && wide <= 1;
}
// The screen mode and display shape the display is set up for: g_screen_mode and g_screen_wide,
// or mode 0 of a 4:3 display when they lie outside the table, as display_reset takes them. Every
// path that draws or presents by screen mode or shape reads these, so that such values draw as
// mode 0 throughout, the same as the display they get.
inline std::int32_t screen_mode_in_use() {
    return screen_settings_in_table(g_screen_mode, g_screen_wide) ? g_screen_mode : 0;
}
inline std::uint8_t screen_wide_in_use() {
    return screen_settings_in_table(g_screen_mode, g_screen_wide) ? g_screen_wide : 0;
}
