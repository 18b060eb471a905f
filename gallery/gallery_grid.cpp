// The picture grid: pages of six thumbnails over the interface background, the pulsing cursor,
// page turning with a slide, the help texts and the yes/no question before leaving.
#include "gallery/gallery_local.hpp"

#include <cmath>
#include <numbers>

namespace gallery {

// The choice seen at the last draw, or 1 after a reset. When the choice passed in differs,
// viewer_draw_yes_no_dialog restarts the growth of the chosen word.
std::uint8_t g_dialog_selection;
// Runs from 2 to 4 in steps of 2; 4 is the resting state with the chosen word at full size.
std::int32_t g_dialog_anim_step;
std::int32_t g_thumb_pulse;
std::int32_t g_cursor_pulse;

namespace {

// Shift-JIS texts.
constexpr char g_grid_help_line_0[] =  // 方向キー、Ｌ１、Ｒ１ボタンで選択してください。
    "\x95\xFB\x8C\xFC\x83\x4C\x81\x5B\x81\x41\x82\x6B\x82\x50\x81\x41\x82\x71\x82\x50\x83\x7B\x83\x5E\x83\x93\x82"
    "\xC5\x91\x49\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
constexpr char g_grid_help_line_1[] =  // ○ボタンで決定、×ボタンで終了できます。
    "\x81\x9B\x83\x7B\x83\x5E\x83\x93\x82\xC5\x8C\x88\x92\xE8\x81\x41\x81\x7E\x83\x7B\x83\x5E\x83\x93\x82\xC5\x8F"
    "\x49\x97\xB9\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81\x42";
constexpr char g_grid_question[] =  // ギャラリーを終了しますか？
    "\x83\x4D\x83\x83\x83\x89\x83\x8A\x81\x5B\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48";
constexpr char g_dialog_yes[] = "\x82\xCD\x82\xA2";            // はい
constexpr char g_dialog_slash[] = "\x81\x5E";                  // ／
constexpr char g_dialog_no[] = "\x82\xA2\x82\xA2\x82\xA6";     // いいえ

// The order must match GridCursor::step, because the same index picks the button and the step.
constexpr std::uint32_t g_menu_dir_buttons[5] = {pad_button_up, pad_button_down, pad_button_left, pad_button_right,
                                                 pad_button_select};
// The order must match GridCursor::enable. The index also becomes the return code 256 + i, so
// circle at index 2 gives 258.
constexpr std::uint32_t g_menu_action_buttons[5] = {pad_button_start, pad_button_square, pad_button_circle,
                                                    pad_button_triangle, pad_button_cross};
// The part of the pad word that auto-repeat may write into the pressed word; other buttons keep
// their true press edge.
constexpr std::uint32_t direction_bits = 0xF000;

constexpr int dialog_none = 0;
constexpr int dialog_question = 1;
constexpr int dialog_leaving = 255;

// Only prepares the turn: step 29 starts the slide and step 3 later builds the new page. Going
// back from the first page wraps to the last one: with 14 items, (13 / 6) * 6 = 12.
void page_back(GalleryWork& w) {
    w.step = 29;
    w.page_direction = -1;
    w.first_item -= 6;
    if (w.first_item < 0) w.first_item = ((w.item_count - 1) / 6) * 6;
}

// The mirror of page_back. Both keep first_item at a multiple of 6, which the slot and cursor
// arithmetic relies on.
void page_forward(GalleryWork& w) {
    w.step = 29;
    w.page_direction = 1;
    w.first_item += 6;
    if (w.first_item >= w.item_count) w.first_item = 0;
}

// Uploads the thumbnail sheet and fills the page's slots.
int build_page(GalleryWork& w) {
    w.sub_state = 0;
    // The upload is repeated within this one call until it reports 1. A raised error flag is the
    // other way out; it leaves step at 3 and the slots untouched.
    while (bmp_upload_texture(&w.thumb_sheet, tbp_thumbnails, cbp_thumbnails, w.thumbnail_sheet, 0, 0) != 1) {
        if (w.error_flag) return 0;
    }
    for (int i = 0; i < thumb_sprite_count; ++i) {
        // Each thumbnail is a 128 x 90 cell in rows of eight, sharing the sheet's TEX0. Sprite 10
        // is column 2, row 1, so its origin moves by 256 and 90.
        GalleryTexture t = w.thumb_sheet;
        t.width = 128;
        t.height = 90;
        t.u = static_cast<std::uint16_t>(t.u + (i % 8) * 128);
        t.v = static_cast<std::uint16_t>(t.v + (i / 8) * 90);
        w.thumb_sprites[i] = t;
    }
    w.step_frames = 0;
    w.grid_visible = 1;
    // Undoes the slide. With the 56 added when drawing, the first column lands at x = 112, where
    // the cursor rectangle also starts.
    w.page_offset = 56;
    // The last page may hold fewer than six items; slots_used then stops the drawing loop before
    // slots left over from the page before.
    for (int j = 0; j < 6 && w.first_item + j < w.item_count; ++j) {
        const int picture = item_picture(w.first_item + j);
        w.slots[j].texture = w.thumb_sprites[picture];
        w.slots[j].state = g_image_viewed_flags[picture] ? 4 : 1;
        w.slots_used = j + 1;
        w.current_picture = picture;
    }
    // The first page after entering the mode goes through the level ramp of steps 10 and 11;
    // turned pages skip it.
    w.step = w.grid_shown_once ? 19 : 10;
    return 1;
}

int grid_input(GalleryWork& w) {
    GalleryPad& pad = g_pads[pad_merged];
    // Kept because the cursor call below moves the position at once, while the page-turn test
    // needs the column the cursor came from.
    const int old_position = w.cursor.position;
    // Three kinds of result follow: 0 for nothing, 1 or -1 for a move without or with a wrap, and
    // 256 or more for an enabled action button.
    const int r = viewer_update_grid_cursor(&w.cursor, pad);
    if (r == 0) {
        if (pad.pressed & pad_button_cross) {
            sound_play_confirm_se();
            w.step = 40;
        } else if (pad.pressed & pad_button_l1) {
            if (w.item_count > 6) {
                page_back(w);
                return 1;
            }
        } else if (pad.pressed & pad_button_r1) {
            if (w.item_count > 6) {
                page_forward(w);
                return 1;
            }
        } else {
            ++w.step_frames;
        }
        return 0;
    }
    if (r > 255) {
        const int item = w.first_item + w.cursor.position;
        // The cursor can stand on an empty place of a short last page, so the item is checked
        // against the count first. Items in a state other than 2 give no sound and do not open.
        if (item < w.item_count && w.item_state[item] == 2) {
            sound_play_confirm_se();
            w.mode_after_fade = mode_viewer;
            w.step = 100;
        }
        ++w.step_frames;
        return 0;
    }
    // With more than one page, leaving a row sideways turns the page instead of wrapping. The
    // stored position is replaced by the opposite column of the same row: left from 3 gives 5,
    // right from 5 gives 3.
    if (w.item_count > 6) {
        if ((pad.held & pad_button_left) && (old_position == 0 || old_position == 3)) {
            w.cursor.position = old_position + 2;
            page_back(w);
            return 1;
        }
        if ((pad.held & pad_button_right) && (old_position == 2 || old_position == 5)) {
            w.cursor.position = old_position - 2;
            page_forward(w);
            return 1;
        }
    }
    sound_play_cursor_se();
    ++w.step_frames;
    return 0;
}

void dialog_input(GalleryWork& w) {
    const std::uint32_t pressed = g_pads[pad_merged].pressed;
    if (pressed & pad_button_left) {
        if (w.dialog_choice != 0) sound_play_cursor_se();
        w.dialog_choice = 0;
        // When both directions are pressed in the same frame, right wins and the choice ends as 1.
        if (pressed & pad_button_right) {
            sound_play_cursor_se();
            w.dialog_choice = 1;
        }
    } else if (pressed & pad_button_right) {
        if (w.dialog_choice != 1) sound_play_cursor_se();
        w.dialog_choice = 1;
    }
    if (pressed & pad_button_circle) {
        sound_play_confirm_se();
        if (w.dialog_choice == 1) {
            // Returns to step 20 with fade kind 1, which brings back the cursor and the
            // full-strength thumbnails.
            w.dialog_state = dialog_none;
            w.fade_kind = 1;
            w.step = 20;
        } else {
            // This state matches neither text branch of gallery_draw_grid_and_ui, so question and
            // help stay hidden while steps 100 and 101 run.
            w.dialog_state = dialog_leaving;
            w.step = 100;
            w.mode_after_fade = mode_exit;
        }
    }
    // Tested after circle, so pressing both in one frame cancels the leaving: step 20 overwrites
    // step 100.
    if (pressed & pad_button_cross) {
        sound_play_confirm_se();
        w.dialog_state = dialog_none;
        w.fade_kind = 1;
        w.step = 20;
    }
}

// One textured rectangle of the grid's packet.
void textured_rect(AdPacket& p, const GalleryTexture& t, std::uint64_t prim, int r, int g, int b, int a, int x1,
                   int y1, int u_extent, int v_extent, int x2, int y2) {
    p.ad(gs_tex0_1, t.tex0);
    p.ad(gs_prim, prim);
    p.ad(gs_rgbaq, canvas_rgbaq(r, g, b, a));
    // UV takes texels with four fraction bits, hence the factor 16. Each UV must come before its
    // XYZ2, because the XYZ2 write is what emits the vertex.
    p.ad(gs_uv, gs_uv_value(t.u * 16, t.v * 16));
    p.ad(gs_xyz2, canvas_xyz(x1, y1));
    p.ad(gs_uv, gs_uv_value((t.u + u_extent) * 16, (t.v + v_extent) * 16));
    p.ad(gs_xyz2, canvas_xyz(x2, y2));
}

}  // namespace

int item_picture(int item) {
    const int picture = g_gallery->item_map[item];
    return picture < picture_count ? picture : 0;
}

int viewer_update_grid_cursor(GridCursor* cursor, GalleryPad& pad) {
    if (pad.held != 0) {
        // The counter runs while any button is held. Held directions count as pressed on the first
        // frame, then again at counts 23, 27, 31 and so on. This changes the caller's pad.
        if (cursor->repeat == 0 || (cursor->repeat > 19 && cursor->repeat % 4 == 3)) {
            pad.pressed = (pad.pressed & ~direction_bits) | (pad.held & direction_bits);
        }
        ++cursor->repeat;
    } else {
        cursor->repeat = 0;
    }
    // The first matching direction wins, and a step of 0 turns a direction off. The wrap adds or
    // takes the count once, so a step must not be larger than the count. With count 6 and step 3,
    // position 4 becomes 7 and then 1.
    for (int i = 0; i < 5; ++i) {
        if (cursor->step[i] == 0 || !(pad.pressed & g_menu_dir_buttons[i])) continue;
        cursor->position += cursor->step[i];
        if (cursor->position < 0) {
            cursor->position += cursor->count;
            return -1;
        }
        if (cursor->position >= cursor->count) {
            cursor->position -= cursor->count;
            return -1;
        }
        return 1;
    }
    // Reached when no direction moved the cursor, so a move takes precedence over an action button
    // in the same frame.
    for (int i = 0; i < 5; ++i) {
        if (cursor->enable[i] && (pad.pressed & g_menu_action_buttons[i])) return 256 + i;
    }
    return 0;
}

int gallery_state_grid() {
    GalleryWork& w = *g_gallery;
    switch (w.step) {
    case 0:
        w.grid_shown_once = 0;
        w.step = 3;
        [[fallthrough]];
    case 3:
        return build_page(w);
    case 10:
        w.step = 11;
        w.grid_level = 4;
        return 0;
    case 11:
        // The level climbs from 4 to 128 in 31 calls, then goes back to 0 as the grid becomes
        // ready for input.
        w.grid_level = static_cast<std::int16_t>(w.grid_level + 4);
        if (w.grid_level > 127) {
            w.grid_shown_once = 1;
            w.grid_level = 0;
            w.step = 19;
        }
        return 0;
    case 19:
        w.fade_kind = 1;
        w.step = 20;
        w.ui_load_step = 0;
        [[fallthrough]];
    case 20:
        return grid_input(w);
    case 29:
        w.step_frames = 0;
        sound_play_page_se();
        w.fade_kind = 2;
        w.step = 30;
        // The countdown is both the slide's length and the thumbnails' fade: their alpha is 4 *
        // countdown, from 124 down to 0.
        w.countdown = 31;
        w.step_frames = 1;
        w.page_offset = static_cast<std::int16_t>(w.page_offset - w.page_direction);
        return 0;
    case 30:
        ++w.step_frames;
        // The shift grows each frame: 1 in step 29, then 2 to 32 here, 528 in all. A forward turn
        // has direction 1 and slides the page to the left.
        w.page_offset = static_cast<std::int16_t>(w.page_offset - w.step_frames * w.page_direction);
        if (--w.countdown == 0) w.step = 3;
        return 0;
    case 40:
        w.dialog_state = dialog_question;
        w.fade_kind = 2;
        // Nothing counts this down while the question is open, so the thumbnails stay dimmed at
        // alpha 4 * 16 = 64.
        w.countdown = 16;
        w.dialog_choice = 1;
        // A choice of -1 draws nothing; it resets the animation so that the preselected "no"
        // appears at full size at once.
        viewer_draw_yes_no_dialog(-1, 0, 0, 0);
        w.step = 41;
        [[fallthrough]];
    case 41:
        dialog_input(w);
        return 0;
    case 100:
        w.step = 101;
        w.grid_level = 124;
        return 0;
    case 101:
        w.grid_level = static_cast<std::int16_t>(w.grid_level - 4);
        if (w.grid_level <= 0) {
            // The step is cleared along with the mode change, so the next mode starts from its own
            // step 0.
            w.step = 0;
            w.grid_visible = 0;
            w.mode = w.mode_after_fade;
        }
        return 0;
    default:
        return 0;
    }
}

void viewer_draw_yes_no_dialog(int choice, int x, int y, int spread) {
    if (choice == -1) {
        g_dialog_anim_step = 4;
        g_dialog_selection = 1;
        return;
    }
    int f = 0;
    int e = 0;
    // The chosen word's size is e = 24 + 2f, and f, half the extra size, moves it up and left. A
    // new choice is drawn at 26, then at 28 from the next draw on. The animation advances per
    // draw, not per input step.
    if (choice == g_dialog_selection) {
        const int g = g_dialog_anim_step;
        if (g < 4) {
            g_dialog_anim_step = g + 2;
            f = (g + 2) / 2;
            e = g + 26;
        } else {
            f = g / 2;
            e = g + 24;
        }
    } else {
        g_dialog_selection = static_cast<std::uint8_t>(choice);
        g_dialog_anim_step = 2;
        f = 1;
        e = 26;
    }
    sprite_clear_queue();
    if (choice == 1) {
        sprite_queue_sjis_text(x - spread - 100, y, g_dialog_yes, 0, 24, 24, 128, 0);
        sprite_queue_sjis_text(x + spread - f - 100, y - f, g_dialog_no, 4, e, e, 128, 0);
    } else {
        sprite_queue_sjis_text(x - f - spread - 100, y - f, g_dialog_yes, 4, e, e, 128, 0);
        sprite_queue_sjis_text(x + spread - 100, y, g_dialog_no, 0, 24, 24, 128, 0);
    }
    sprite_queue_sjis_text(x - 88, y, g_dialog_slash, 0, 24, 24, 128, 0);
    sprite_flush_rects();
}

void gallery_draw_background(int alpha) {
    const GalleryWork& w = *g_gallery;
    AdPacket p;
    p.begin(packet_buffer());
    p.ad(gs_tex0_1, w.ui_textures[0].tex0);
    p.ad(gs_tex1_1, gs_tex1_bilinear);
    p.ad(gs_alpha_1, gs_alpha_blend);
    // Alpha 128 is full opacity on the GS, so blending is left out there.
    p.ad(gs_prim, alpha == 128 ? prim_sprite_textured : prim_sprite_textured_blended);
    p.ad(gs_rgbaq, canvas_rgbaq(128, 128, 128, alpha));
    p.ad(gs_uv, gs_uv_value(0, 0));
    p.ad(gs_xyz2, canvas_xyz(0, 0));
    // 512 texels are stretched over the canvas width of 640; the height is drawn one to one.
    p.ad(gs_uv, gs_uv_value(512 * 16, 448 * 16));
    p.ad(gs_xyz2, canvas_xyz(640, 448));
    p.send();
}

void gallery_draw_grid_and_ui() {
    GalleryWork& w = *g_gallery;
    AdPacket p;
    p.begin(packet_buffer());
    p.ad(gs_tex1_1, gs_tex1_bilinear);
    for (const UiSprite& s : w.ui_sprites) {
        int r = 128;
        int g = 128;
        int b = 128;
        int a = 128;
        if (s.page_arrow) {
            if (w.item_count > 6) {
                // Half a sine wave every 64 frames: green and blue go from 0 up to 127 at frame 32
                // and back, while red stays at 128. The arrows pulse between red and their own
                // colours.
                const double phase = static_cast<double>(g_frame_count % 64) * std::numbers::pi / 64.0;
                const int v = static_cast<std::uint8_t>(static_cast<int>(std::sin(phase) * 127.0));
                g = v;
                b = v;
            } else {
                r = g = b = a = 0;
            }
        }
        textured_rect(p, s.texture, prim_sprite_textured, r, g, b, a, s.x1, s.y1, s.texture.width, s.texture.height,
                      s.x2, s.y2);
    }
    p.ad(gs_tex1_1, gs_tex1_nearest);
    // A triangle wave of 32 frames, followed by 32 frames in which the last value is held. Frame
    // 10 gives 10, frame 20 gives 31 - 20 = 11, and the peak is 15.
    if (!(w.step_frames & 32)) {
        g_thumb_pulse = w.step_frames % 32;
        if (w.step_frames & 16) g_thumb_pulse = 31 - g_thumb_pulse;
    }
    for (int j = 0; j < w.slots_used; ++j) {
        const ThumbSlot& slot = w.slots[j];
        const int x = 56 + w.page_offset + 144 * (j % 3);
        const int y = 94 + 106 * (j / 3);
        // The mask makes this true for fade kinds 0 and 2. No blend mode is set in this packet
        // before the thumbnails, so they use the one already in the GS; gallery_draw_background
        // sets the normal blend.
        if ((w.fade_kind & ~2) == 0 || slot.state == 0 || slot.state == 2) {
            textured_rect(p, slot.texture, prim_sprite_textured_blended, 128, 128, 128, 4 * w.countdown, x, y, 127, 90,
                          x + 128, y + 90);
        } else if (slot.state == 4) {
            // Grey runs from 128 to 188; values above 128 brighten the texture beyond its own
            // colours.
            const int grey = 128 + 4 * g_thumb_pulse;
            textured_rect(p, slot.texture, prim_sprite_textured_blended, grey, grey, grey, 128, x, y, 127, 90, x + 128,
                          y + 90);
        } else {
            textured_rect(p, slot.texture, prim_sprite_textured, 128, 128, 128, 128, x, y, 127, 90, x + 128, y + 90);
        }
    }
    p.ad(gs_tex1_1, gs_tex1_bilinear);
    if (w.fade_kind == 1) {
        if (!(w.step_frames & 64)) {
            g_cursor_pulse = w.step_frames % 64;
            if (g_cursor_pulse & 32) g_cursor_pulse = 63 - g_cursor_pulse;
        }
        const int c = w.cursor.position % 3;
        const int r = w.cursor.position / 3;
        // The additive mode is set after the thumbnails are queued, so it cannot affect them. The
        // cursor is a flat 128 x 90 light over one thumbnail, its alpha moving between 96 and 34.
        p.ad(gs_alpha_1, gs_alpha_add);
        p.ad(gs_prim, prim_sprite_blended);
        p.ad(gs_rgbaq, canvas_rgbaq(192, 192, 192, 96 - 2 * g_cursor_pulse));
        p.ad(gs_xyz2, canvas_xyz(112 + 144 * c, 94 + 106 * r));
        p.ad(gs_xyz2, canvas_xyz(240 + 144 * c, 184 + 106 * r));
    }
    // Sent before any text is queued, since the drawing functions share one packet buffer.
    p.send();

    const int ax = w.ui_sprites[2].x1;
    const int ay = w.ui_sprites[2].y1;
    if (w.dialog_state == dialog_none) {
        sprite_clear_queue();
        sprite_queue_sjis_text(ax - 32, ay + 19, g_grid_help_line_0, 0, 24, 24, 128, 0);
        sprite_queue_sjis_text(ax - 32, ay + 43, g_grid_help_line_1, 0, 24, 24, 128, 0);
        sprite_flush_rects();
    } else if (w.dialog_state == dialog_question) {
        sprite_clear_queue();
        sprite_queue_sjis_text(ax - 32, ay + 19, g_grid_question, 0, 24, 24, 128, 0);
        sprite_flush_rects();
        viewer_draw_yes_no_dialog(w.dialog_choice, 320, ay + 51, 64);
    }
}

}  // namespace gallery
