/*
 * Plays a byte script as a timed text scene over a picture. Each frame intro_text_update draws the
 * picture and its fade box, then intro_text_step draws the page revealed so far and, unless a fade
 * or a wait holds it, executes one element at the cursor. Elements only change IntroTextState; the
 * drawing reads that state and replays the bytes from page_start to cursor, so a change shows on
 * the next frame. When the script ends, the task's phase byte moves on to the finish.
 */
#include "game/edition/speech_scene.hpp"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "game/frontend/ending.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/gs/gs_vocabulary.hpp"

IntroTextState intro_text_update_state;

namespace {

// The ending work record's words that mark the scene begun, and the task slot's phase byte.
constexpr std::size_t WORK_BEGUN = 6, WORK_LIST_POSITION = 12;
constexpr std::size_t TASK_PHASE = 3;
constexpr std::uint8_t PHASE_FINISH = 2;

constexpr std::uint8_t END = 0x00, NEWLINE = 0x0A, FORM_FEED = 0x0C;
constexpr int COLUMN_STEP = 32;
constexpr int UNIT = 8;
constexpr std::int32_t LEVEL_FULL = 128;
constexpr std::int32_t TEXT_FADE_SHORT = 16, TEXT_FADE_LONG = 128;
constexpr std::int32_t PICTURE_FADE_IN = 32, PICTURE_FADE_OUT = 48;
// The number after "f" is a sum of these bits: 3 fades the text over 16 frames and the picture
// over 48, while 5 takes the 128-frame text fade, since the long bit outranks the short one.
constexpr std::int32_t FADE_BIT_TEXT_SHORT = 1, FADE_BIT_PICTURE = 2, FADE_BIT_TEXT_LONG = 4;
constexpr std::int32_t PICTURE_SPRITE_LAST = 6;

// Picture sprites: position pair, size word, palette.
constexpr std::uint32_t SPRITE_AT = 0x38000000;
constexpr std::uint16_t SPRITE_SIZE = 0x1CE0;
constexpr std::uint16_t SPRITE_PALETTE = 1;
constexpr std::size_t SPRITE_LIST_CLEARED_BYTES = 3 * 4;

// The full-screen picture and noise quads; the fade box.
constexpr std::int16_t PICTURE_ALPHA_ODD = 128, PICTURE_ALPHA_EVEN = 96;
constexpr int NOISE_ALPHA_BASE = 64, NOISE_ALPHA_MASK = 31;
// The largest origins plus the 240 x 224 cutout stay inside the 512 x 256 picture: 271 + 240 = 511
// and 31 + 224 = 255.
constexpr int NOISE_U_RANGE = 272, NOISE_V_RANGE = 32;
constexpr std::int16_t QUAD_DEPTH = 1;
constexpr int BOX_WIDTH = 448, BOX_HEIGHT = 224, BOX_DEPTH = 1, BOX_LEVEL = 1;
constexpr std::uint32_t PICTURE_BUFFER_WIDTH = 8;  // 512 pixels
constexpr int PICTURE_WIDTH = 512, PICTURE_HEIGHT = 256;

bool is_lead_byte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

// Maps a count running down to a level from 128 to 0: 12 of 16 frames left gives 96. A length of
// 0, before any fade was set, gives 0 instead of a division by zero.
std::int32_t faded_level(std::int32_t count, std::int32_t length) {
    return length == 0 ? 0 : count * LEVEL_FULL / length;
}

// Queues the page from its start to the cursor and draws it.
void page_draw(IntroTextState& s, const std::uint8_t* script_end) {
    // The page is laid out anew on each call, so size and colour commands apply again as they are
    // passed; bytes without a case, such as the digits of a wait, are stepped over. With "p1601"
    // the first character sits at x 128, y 8, and the next columns at x 96 and 64.
    text_queue_clear();
    int x = s.first_column * UNIT;
    int y = s.first_row * UNIT;
    const std::uint8_t* p = s.page_start;
    const std::uint8_t* stop = s.cursor < script_end ? s.cursor : script_end;
    while (p < stop) {
        const std::uint8_t b = *p;
        if (is_lead_byte(b)) {
            if (script_end - p < 2) break;
            const char character[3] = {static_cast<char>(p[0]), static_cast<char>(p[1]), 0};
            text_queue_sjis_vertical(x, y, character, s.colour, s.character_size, s.character_spacing,
                                     s.text_fade_level, 0);
            y += s.character_spacing;
            p += 2;
        } else if (b == NEWLINE) {
            x -= COLUMN_STEP;
            y = s.first_row * UNIT;
            ++p;
        } else if (b == 'c') {
            if (script_end - p < 3) break;
            s.colour = two_digits_parse(p + 1);
            p += 3;
        } else if (b == 'b') {
            if (script_end - p < 5) break;
            s.character_size = two_digits_parse(p + 1);
            s.character_spacing = two_digits_parse(p + 3);
            p += 5;
        } else {
            ++p;
        }
    }
    text_flush();
}

// Counts the running fades down. False while one still holds the script.
bool fades_done(IntroTextState& s) {
    // Both fades run down together, so a 16-frame text fade ends first and its level rests at 0
    // while a 48-frame picture fade goes on. The call that brings the last count to 0 returns
    // true, so the script moves on in that same frame.
    if (s.picture_fade_count > 0) {
        --s.picture_fade_count;
        if (s.text_fade_count > 0) {
            --s.text_fade_count;
            s.text_fade_level = faded_level(s.text_fade_count, s.text_fade_length);
        }
        return s.picture_fade_count <= 0 && s.text_fade_count <= 0;
    }
    if (s.text_fade_count > 0) {
        --s.text_fade_count;
        s.text_fade_level = faded_level(s.text_fade_count, s.text_fade_length);
        return s.text_fade_count <= 0;
    }
    return true;
}

// Executes the element at the cursor. 1 at the end byte, or when the element would reach past the
// script's end (the cursor is left at the end).
int element_execute(IntroTextState& s, const std::uint8_t* script_end) {
    if (s.cursor >= script_end) return 1;
    const std::uint8_t* at = s.cursor;
    // Checks that n bytes remain, the command letter included. On failure the cursor goes to the
    // end, so a later call ends the script again without reading.
    const auto length = [&](std::ptrdiff_t n) {
        if (script_end - at >= n) return true;
        s.cursor = script_end;
        return false;
    };
    switch (*at) {
        case END: return 1;
        case NEWLINE: ++s.cursor; return 0;
        case FORM_FEED:
            ++s.cursor;
            // Moving the page start past the form feed drops the old text from page_draw. The
            // level must return to 128 here because a finished fade leaves it at 0.
            s.page_start = s.cursor;
            s.text_fade_level = LEVEL_FULL;
            return 0;
        case 'b':
            if (!length(5)) return 1;
            s.character_size = two_digits_parse(at + 1);
            s.character_spacing = two_digits_parse(at + 3);
            s.cursor += 5;
            return 0;
        case 'c':
            if (!length(3)) return 1;
            s.colour = two_digits_parse(at + 1);
            s.cursor += 3;
            return 0;
        case 'f': {
            if (!length(5)) return 1;
            const int fades = four_digits_parse(at + 1);
            if ((fades & FADE_BIT_TEXT_LONG) != 0) {
                s.text_fade_count = s.text_fade_length = TEXT_FADE_LONG;
            } else if ((fades & FADE_BIT_TEXT_SHORT) != 0) {
                s.text_fade_count = s.text_fade_length = TEXT_FADE_SHORT;
            }
            if ((fades & FADE_BIT_PICTURE) != 0) {
                s.picture_fade_mode = 1;
                s.picture_fade_count = s.picture_fade_length = PICTURE_FADE_OUT;
            }
            s.cursor += 5;
            return 0;
        }
        case 'g':
            if (!length(3)) return 1;
            s.picture = two_digits_parse(at + 1);
            s.picture_fade_mode = 0;
            s.picture_fade_count = s.picture_fade_length = PICTURE_FADE_IN;
            s.cursor += 3;
            return 0;
        case 'i':
            if (!length(5)) return 1;
            s.character_delay = four_digits_parse(at + 1);
            s.cursor += 5;
            return 0;
        case 'p':
            if (!length(5)) return 1;
            // page_draw takes the origin from the state, so this also moves characters already
            // revealed on the page.
            s.first_column = two_digits_parse(at + 1);
            s.first_row = two_digits_parse(at + 3);
            s.cursor += 5;
            return 0;
        case 'w':
            if (!length(5)) return 1;
            s.wait = four_digits_parse(at + 1);
            s.cursor += 5;
            return 0;
        default:
            // A character, or a byte revealed as one: two bytes, then the character delay. The last
            // byte of the script steps only to its end.
            s.cursor = script_end - at >= 2 ? at + 2 : script_end;
            // The wait starts on the next frame: with a delay of 8, eight frames count it down and
            // the ninth executes the next element.
            s.wait = s.character_delay;
            return 0;
    }
}

void picture_quad(int u0, int v0, std::uint32_t clut, std::int16_t alpha) {
    // The queue holds just this quad and is flushed before returning, because the splash picture
    // and the noise share one texture area: the caller uploads the second over the first right
    // after this call.
    g_quad_count = 0;
    QuadQueueEntry* e = quad_queue_next();
    quad_set_rect(*e, INTRO_PICTURE_X0, INTRO_PICTURE_Y0, INTRO_PICTURE_X1, INTRO_PICTURE_Y1, u0, v0,
                  u0 + INTRO_NOISE_WIDTH, v0 + INTRO_NOISE_HEIGHT);
    e->z = QUAD_DEPTH;
    e->tex = GS_PICTURE_AREA_BLOCK;
    e->clut = clut;
    e->mode = QUAD_MODE_PICTURE8;
    e->alpha = alpha;
    e->brightness = QUAD_OWN_COLOUR;
    quad_flush();
}

}  // namespace

int four_digits_parse(const std::uint8_t* text) {
    int value = 0;
    for (int i = 0; i < 4; ++i) value = value * 10 + (text[i] - 0x30);
    return value;
}

int two_digits_parse(const std::uint8_t* text) { return (text[0] - 0x30) * 10 + (text[1] - 0x30); }

void intro_picture_upload(const std::uint8_t* buffer) {
    g_tex_upload_tbp = GS_PICTURE_AREA_BLOCK;
    gfx_image_upload(g_tex_upload_tbp, PICTURE_BUFFER_WIDTH, gs_psm_t8, 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT,
                     buffer + PICTURE_FILE_TABLE_BYTES);
}

void intro_picture_draw(IntroTextState& s) {
    // Odd frames draw the picture at alpha 128 with the noise at 0; even frames dim it to 96 under
    // noise of alpha 64 to 95, which makes it flicker.
    const bool odd = (s.frame_count & 1) != 0;
    if (s.picture > PICTURE_SPRITE_LAST) {
        intro_picture_upload(g_splash_file_buf);
        picture_quad(INTRO_PICTURE_U0, 0, GS_SPLASH_CLUT_BLOCK, odd ? PICTURE_ALPHA_ODD : PICTURE_ALPHA_EVEN);
        intro_picture_upload(g_noise_file_buf);
        // The alpha's draw comes first, then the texel origin's two.
        const int alpha = odd ? 0 : NOISE_ALPHA_BASE + (std::rand() & NOISE_ALPHA_MASK);
        const int u0 = std::rand() % NOISE_U_RANGE;
        const int v0 = std::rand() % NOISE_V_RANGE;
        picture_quad(u0, v0, GS_NOISE_CLUT_BLOCK, static_cast<std::int16_t>(alpha));
    }
    const std::int32_t faded = faded_level(s.picture_fade_count, s.picture_fade_length);
    // The box goes from 128 to 0 on a fade-in and from 0 to 128 on a fade-out: with 24 of 48
    // frames left, 128 - 64 = 64. A finished fade-out keeps 128, so the picture stays covered
    // until another "g" sets mode 0.
    const std::int32_t alpha = (s.picture_fade_mode & 1) != 0 ? LEVEL_FULL - faded : faded;
    gfx_draw_color_box(0, 0, BOX_WIDTH, BOX_HEIGHT, BOX_DEPTH, alpha, BOX_LEVEL, BOX_LEVEL, BOX_LEVEL);
}

void intro_picture_update(IntroTextState& s) {
    if (s.picture >= 1 && s.picture <= PICTURE_SPRITE_LAST) {
        reg_d1 = SPRITE_AT;
        reg_d2 = intro_picture_update_table[static_cast<std::size_t>(s.picture)];
        reg_set_w(reg_d3, SPRITE_SIZE);
        reg_set_w(reg_d4, static_cast<std::uint16_t>(g_ending_picture_phase + 1));
        sprite_draw_keep();
        reg_set_w(reg_d0, SPRITE_PALETTE);
        const ArcadeColor* colours = (s.frame_count & 2) != 0 ? ending_fade_in_05.data() : ending_fade_in_09.data();
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(colours));
        sprite_palette_load();
        sprite_lists_build();
        arcade_sprite_draw();
        std::memset(g_arcade_sprites, 0, SPRITE_LIST_CLEARED_BYTES);
    }
    if (s.picture != 0) intro_picture_draw(s);
}

int intro_text_step(IntroTextState& s, const std::uint8_t* script_end) {
    // Drawing comes before the step, so an element executed now shows on the next call. A wait is
    // not counted down while a fade holds the script.
    page_draw(s, script_end);
    if (!fades_done(s)) return 0;
    if (s.wait != 0) {
        --s.wait;
        return 0;
    }
    return element_execute(s, script_end);
}

int intro_text_step(IntroTextState& s) {
    return intro_text_step(s, intro_text_update_table.data() + intro_text_update_table.size());
}

void intro_text_update() {
    IntroTextState& s = intro_text_update_state;
    const std::uint8_t* script = intro_text_update_table.data();
    const std::uint8_t* script_end = script + intro_text_update_table.size();
    // Built-in comparison gives no dependable order for pointers outside one array;
    // std::less_equal does, and the kept pointers may not point into the script.
    const std::less_equal<const std::uint8_t*> at_most;
    const bool in_script = at_most(script, s.page_start) && at_most(s.page_start, s.cursor) &&
                           at_most(s.cursor, script_end);
    if (arcade_word_read(reg_a6, WORK_BEGUN) == 0 || !in_script) {
        arcade_word_write(reg_a6, WORK_BEGUN, 1);
        arcade_word_write(reg_a6, WORK_LIST_POSITION, 0);
        text_layer_clear();
        s = IntroTextState{};
        s.page_start = s.cursor = script;
        // The first page has no form feed before it, so the full level is set here; the cleared
        // state's 0 would draw its text at alpha 0.
        s.text_fade_level = LEVEL_FULL;
    }
    // The picture goes first because its fade box covers the whole frame; the text has to be drawn
    // after it to show over the dark last page.
    intro_picture_update(s);
    if (intro_text_step(s) == 1) arcade_byte_write(reg_a5, TASK_PHASE, PHASE_FINISH);
    ++s.frame_count;
}
