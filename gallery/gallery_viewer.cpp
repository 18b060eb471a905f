// The picture viewer: one picture read, decoded and uploaded, faded in fitted to the canvas,
// zoomed to full size and scrolled, with a help panel, stepping to the next or previous
// selectable picture with a cross-fade, and back to the grid.
#include "gallery/gallery_local.hpp"

#include <algorithm>

namespace gallery {

namespace {

// Shows one picture at a time and steps between them. gallery_state_viewer moves through read,
// difference pass, decompression and upload by way of w.step, then sets up a ViewerImage and polls
// it for input each frame. The frame loop draws that record through viewer_update_and_draw, whose
// kind selects picture, help panel or input, and drawing is also what advances the animations.
// While anim_mode is set, input is ignored. Two records, textures and upload areas alternate
// through viewer_index, so the outgoing picture can fade while the next one loads.
constexpr const char* g_viewer_help_lines[6] = {
    "\x82\x71\x82\x50\x81\x40\x81\x40\x81\x40\x8E\x9F\x82\xCC\x8A\x47\x82\xC9\x88\xDA\x93\xAE",  // Ｒ１　　　次の絵に移動
    "\x82\x6B\x82\x50\x81\x40\x81\x40\x81\x40\x91\x4F\x82\xCC\x8A\x47\x82\xC9\x88\xDA\x93\xAE",  // Ｌ１　　　前の絵に移動
    "\x95\xFB\x8C\xFC\x83\x4C\x81\x5B\x81\x40\x83\x58\x83\x4E\x83\x8D\x81\x5B\x83\x8B",  // 方向キー　スクロール
    "\x81\xA2\x81\x40\x81\x40\x81\x40\x81\x40\x83\x59\x81\x5B\x83\x80\x90\xD8\x91\xD6",  // △　　　　ズーム切替
    "\x81\x7E\x81\x40\x81\x40\x81\x40\x81\x40\x96\xDF\x82\xE9",  // ×　　　　戻る
    "\x83\x58\x83\x5E\x81\x5B\x83\x67\x81\x40\x83\x81\x83\x6A\x83\x85\x81\x5B\x95\x5C\x8E\xA6\x90\xD8\x91\xD6",  // スタート　メニュー表示切替
};

constexpr int canvas_width = 640;
constexpr int canvas_height = 448;
// Scales are fixed point with 12 fraction bits, so 4096 is 1.0 and a scaled size is shifted right
// by 12.
constexpr int full_scale = 4096;
constexpr int scroll_step = 4;

// Picture n is stored in entry n + 4. The entry number is kept in current_entry because the later
// steps look the file up again, and step 2 then polls the read.
void start_picture_read(GalleryWork& w) {
    const int picture = item_picture(w.selected_item);
    w.current_entry = picture + 4;
    cd_start_async();
    w.step = 2;
    const DiscFileEntry file = gallery_entry(w.current_entry);
    cd_read_async(w.entry_buffer, static_cast<std::int32_t>(file.size), file.sector);
}

// The help panel's border of font glyphs, in half-line units.
void lzss_draw_frame_overlay(const ViewerImage& r, int alpha) {
    constexpr int depth = 300;
    const int rows = (r.help_y2 - r.help_y1) / 32;
    const int top = r.help_y1 / 2;
    const int bottom = rows < 3 ? top + 16 : top + 16 * (rows - 1);
    const int span = r.help_x2 - r.help_x1;
    auto column = [&](int x, int first, int middle, int last) {
        sprite_queue_glyph(x, top, first, alpha, depth);
        for (int k = 1; k <= rows - 2; ++k) sprite_queue_glyph(x, top + 16 * k, middle, alpha, depth);
        sprite_queue_glyph(x, bottom, last, alpha, depth);
    };
    column(r.help_x1 - 70, 8841, 8842, 8843);
    if (span >= 48) {
        for (int k = 0; k <= span / 16 - 3; ++k) {
            sprite_queue_glyph(r.help_x1 - 54 + 16 * k, top, 8839, alpha, depth);
            sprite_queue_glyph(r.help_x1 - 54 + 16 * k, bottom, 8840, alpha, depth);
        }
    }
    column(r.help_x1 + (span / 16) * 16 - 86, 8836, 8837, 8838);
}

// Each corner's texture coordinate is written before its position, because the position write is
// what submits the vertex. Texture coordinates are in sixteenths of a texel. The colour 128 leaves
// the texture unchanged, and alpha 128 is opaque.
void draw_picture(const ViewerImage& r, int alpha, const ViewerPlacement& at) {
    const GalleryTexture& t = *r.texture;
    AdPacket p;
    p.begin(packet_buffer());
    p.ad(gs_tex0_1, t.tex0);
    p.ad(gs_tex1_1, gs_tex1_nearest);
    p.ad(gs_alpha_1, gs_alpha_blend);
    p.ad(gs_prim, prim_sprite_textured_blended);
    p.ad(gs_rgbaq, canvas_rgbaq(128, 128, 128, alpha));
    p.ad(gs_uv, gs_uv_value(t.u * 16, t.v * 16));
    p.ad(gs_xyz2, canvas_xyz(at.x, at.y));
    p.ad(gs_uv, gs_uv_value((t.u + t.width) * 16, (t.v + t.height) * 16));
    p.ad(gs_xyz2, canvas_xyz(at.x + at.w, at.y + at.h));
    p.send();
}

// Returns 1 for next, 2 for previous, 3 for back and 0 for nothing. Later tests overwrite earlier
// ones, so back wins when pressed together with R1 or L1.
int viewer_input(ViewerImage& r) {
    if (r.anim_mode != anim_none) return 0;
    GalleryWork& w = *g_gallery;
    const GalleryPad& pad = g_pads[pad_merged];
    int result = 0;
    if ((pad.pressed & pad_button_r1) && r.enable[enable_next]) {
        sound_play_page_se();
        result = 1;
    }
    if ((pad.pressed & pad_button_l1) && r.enable[enable_previous]) {
        sound_play_page_se();
        result = 2;
    }
    if ((pad.pressed & pad_button_cross) && r.enable[enable_back]) {
        sound_play_confirm_se();
        result = 3;
    }
    if (r.enable[enable_scroll]) {
        // An axis on which the whole picture fits has nothing to scroll.
        const bool wide = r.picture_width > canvas_width;
        const bool tall = r.picture_height > canvas_height;
        // Right lowers scroll_x because the picture moves left under the view. The minimum is used
        // as it stands, while the maximum is a far edge from which the canvas size must be taken:
        // for a width of 1024 the range is -192 to 832 - 640 = 192.
        if (wide && (pad.held & pad_button_right)) r.scroll_x = std::max(r.scroll_x - scroll_step, r.scroll_x_min);
        if (wide && (pad.held & pad_button_left))
            r.scroll_x = std::min(r.scroll_x + scroll_step, r.scroll_x_max - canvas_width);
        if (tall && (pad.held & pad_button_down)) r.scroll_y = std::max(r.scroll_y - scroll_step, r.scroll_y_min);
        if (tall && (pad.held & pad_button_up))
            r.scroll_y = std::min(r.scroll_y + scroll_step, r.scroll_y_max - canvas_height);
    }
    if ((pad.pressed & pad_button_triangle) && r.enable[enable_zoom]) {
        // Both flags start at 0 and flip together, so scrolling is possible only at full size.
        // full_size already names the target while the 16 zoom frames run.
        r.enable[enable_full_size] ^= 1;
        r.enable[enable_scroll] ^= 1;
        r.anim_mode = anim_zoom;
        r.anim_counter = 16;
        sound_play_confirm_se();
    }
    if (pad.pressed & pad_button_start) {
        const bool was_shown = w.help_shown != 0;
        w.help_shown = was_shown ? 0 : 1;
        r.enable[enable_help] = static_cast<std::uint8_t>(w.help_shown);
        // Replaces anim_zoom if triangle was pressed in the same frame; the size then changes at
        // once, without the zoom steps.
        r.anim_mode = was_shown ? anim_help_out : anim_help_in;
        sound_play_confirm_se();
    }
    return result;
}

// Moves help_alpha by 4 per draw, so showing or hiding takes 32 draws. Clearing anim_mode at the
// end is what lets input through again. The backing and border are drawn before the text so that
// they lie beneath it.
void draw_help_panel(ViewerImage& r) {
    if (r.anim_mode == anim_help_in) {
        r.help_alpha += 4;
        if (r.help_alpha >= 128) {
            r.help_alpha = 128;
            r.anim_mode = anim_none;
        }
    } else if (r.anim_mode == anim_help_out) {
        r.help_alpha -= 4;
        if (r.help_alpha <= 0) {
            r.help_alpha = 0;
            r.anim_mode = anim_none;
        }
    }
    sprite_clear_queue();
    gallery_draw_solid_rect(r.help_x1 + 8, r.help_y1 + 16, r.help_x2, r.help_y2 - 8, r.help_r, r.help_g, r.help_b,
                            (64 * r.help_alpha) >> 7, 0);
    lzss_draw_frame_overlay(r, r.help_alpha);
    sprite_flush_quads();
    for (int i = 0; i < 6; ++i) {
        // Line i is tied to enable[i], so the help lines must keep the order of the enable flags.
        // A disabled action shows at half strength: 64 instead of 128 when the panel is fully
        // visible.
        const int alpha = ((r.enable[i] ? 128 : 64) * r.help_alpha) >> 7;
        sprite_queue_sjis_text(r.help_x1 - 40, r.help_y1 + 24 + 24 * i, g_viewer_help_lines[i], 0, 24, 24, alpha, 0);
    }
    sprite_flush_rects();
}

}  // namespace

// Resets the whole record, so scroll and zoom start afresh for each picture. The texture must
// already be uploaded, since its width and height decide the fit.
void viewer_init_image(ViewerImage* record, GalleryTexture* texture, const char* /*caption*/) {
    ViewerImage& r = *record;
    const GalleryWork& work = *g_gallery;
    r = ViewerImage{};
    r.enable[enable_next] = 1;
    r.enable[enable_previous] = 1;
    r.enable[enable_back] = 1;
    r.enable[enable_help] = static_cast<std::uint8_t>(work.help_shown != 0);
    r.help_x1 = 144;
    r.help_y1 = 128;
    r.help_x2 = 496;
    r.help_y2 = 320;
    r.help_r = 1;
    r.help_g = 1;
    r.help_b = 64;
    r.help_a = 64;
    r.help_alpha = work.help_shown ? 128 : 0;
    r.texture = texture;
    r.anim_mode = anim_fade_in;
    r.anim_counter = 128;
    const int w = texture->width;
    const int h = texture->height;
    r.picture_width = w;
    r.picture_height = h;
    const float wide_ratio = static_cast<float>(w) / 640.0f;
    const float tall_ratio = static_cast<float>(h) / 448.0f;
    // The axis that exceeds the canvas by the larger ratio sets the scale, so the other one fits
    // too. 1024 by 512 gives 1.6 against about 1.14, hence scale 2560 and a size of 640 by 320.
    // 1024 by 896 takes the next branch with ratio 2, hence scale 2048 and 512 by 448.
    if (w > canvas_width && wide_ratio > tall_ratio) {
        r.fit_scale = static_cast<std::int32_t>(4096.0f / wide_ratio);
        r.enable[enable_zoom] = 1;
    } else if (w > canvas_width || h > canvas_height) {
        r.fit_scale = static_cast<std::int32_t>(4096.0f / tall_ratio);
        r.enable[enable_zoom] = 1;
    } else {
        r.fit_scale = full_scale;
    }
    r.scroll_x_min = 320 - w / 2;
    r.scroll_x_max = w - w / 2 + 320;
    r.scroll_y_min = 224 - h / 2;
    r.scroll_y_max = h - h / 2 + 224;
    // Texel coordinates must stay below 1024.
    if (texture->width == 1024) texture->width = 1023;
    if (texture->height == 1024) texture->height = 1023;
}

// Gives the top left corner and size on the canvas, centred on 320, 224. Shifting by 13 instead of
// 12 yields half the scaled size, which is the distance from the centre to the edge.
ViewerPlacement viewer_placement(const ViewerImage& r) {
    const int w = r.picture_width;
    const int h = r.picture_height;
    const int s = r.fit_scale;
    const bool full = r.enable[enable_full_size] != 0;
    if (r.anim_mode == anim_zoom) {
        const int u = r.anim_counter;
        const int v = 16 - u;
        int scale = 0;
        int off_x = 0;
        int off_y = 0;
        if (full) {
            // u falls from 16 to 0, so the weight moves from the fitted scale to full size. With s
            // = 2048 and u = 8 the scale is 3072. The scroll offset grows by the same weight; the
            // other branch shrinks it but leaves scroll_x and scroll_y alone, so zooming in again
            // returns to the same spot.
            scale = (full_scale * v + s * u) / 16;
            off_x = r.scroll_x * v / 16;
            off_y = r.scroll_y * v / 16;
        } else {
            scale = (full_scale * u + s * v) / 16;
            off_x = r.scroll_x * u / 16;
            off_y = r.scroll_y * u / 16;
        }
        return {320 + off_x - ((w * scale) >> 13), 224 + off_y - ((h * scale) >> 13), (w * scale) >> 12,
                (h * scale) >> 12};
    }
    if (full) return {r.scroll_x + 320 - (w >> 1), r.scroll_y + 224 - (h >> 1), w, h};
    return {320 - ((w * s) >> 13), 224 - ((h * s) >> 13), (w * s) >> 12, (h * s) >> 12};
}

// For a picture the result is 1 only on the last frame of a fade-out; for input it is the code
// from viewer_input.
int viewer_update_and_draw(ViewerImage* record, int kind) {
    ViewerImage& r = *record;
    if (kind == 2) return viewer_input(r);
    if (kind == 1) {
        draw_help_panel(r);
        return 0;
    }
    int alpha = 128;
    int result = 0;
    // Taken before the counter drops, so the first zoom frame still shows the starting size and
    // the frame after the last one shows the final size.
    const ViewerPlacement at = viewer_placement(r);
    switch (r.anim_mode) {
    case anim_fade_in:
        alpha = 128 - r.anim_counter;
        // Kind 1 does not move help_alpha during a fade-in, so the panel is brought up here,
        // within the first 32 of the 128 frames.
        if (r.enable[enable_help] && r.help_alpha <= 127) r.help_alpha += 4;
        if (--r.anim_counter == 0) r.anim_mode = anim_none;
        break;
    case anim_fade_out:
        alpha = r.anim_counter;
        if (--r.anim_counter == 0) {
            r.anim_mode = anim_none;
            result = 1;
        }
        break;
    case anim_zoom:
        if (--r.anim_counter == 0) r.anim_mode = anim_none;
        break;
    default:
        break;
    }
    draw_picture(r, alpha, at);
    return result;
}

// Does one step per call and returns 0, so loading is spread over frames. Step 0 enters from the
// grid, while step 1 loads a neighbour whose selection step 11 has already set.
int gallery_state_viewer() {
    GalleryWork& w = *g_gallery;
    const int b = w.viewer_index;
    switch (w.step) {
    case 0:
        w.current = nullptr;
        w.help = nullptr;
        w.selected_item = w.first_item + w.cursor.position;
        w.grid_visible = 0;
        start_picture_read(w);
        return 0;
    case 1:
        start_picture_read(w);
        return 0;
    case 2: {
        const DiscFileEntry file = gallery_entry(w.current_entry);
        // The same request is repeated each frame until the busy flag clears, so its arguments
        // must match those of start_picture_read.
        cd_read_async(w.entry_buffer, static_cast<std::int32_t>(file.size), file.sector);
        if (!g_cd_async_busy) w.step = 3;
        return 0;
    }
    case 3:
        // Works on entry_buffer before decompression reads it, and has a step of its own so that
        // it runs once per picture.
        difference_pass(w.entry_buffer, gallery_entry(w.current_entry).size);
        w.sub_state = 0;
        w.step = 4;
        return 0;
    case 4:
        if (lzss_decompress_step(w.picture_area, w.entry_buffer) == 1) {
            w.step = 5;
            w.sub_state = 0;
        }
        return 0;
    case 5:
        // Slot b has its own texture and upload addresses, which leaves the outgoing picture in
        // the other slot intact while it fades.
        if (bmp_upload_texture(&w.picture_textures[b], tbp_picture + 4096 * b, cbp_picture + 4 * b, w.picture_area,
                               0, 0) == 1) {
            w.step = 10;
        }
        return 0;
    case 10:
        w.current = &w.records[b];
        w.help = &w.records[b];
        viewer_init_image(&w.records[b], &w.picture_textures[b], nullptr);
        // Coming from the grid, the panel fades in with the picture. After a step between pictures
        // grid_shown_once is 2, and the panel keeps the full alpha set by viewer_init_image.
        if (w.grid_shown_once != 2) w.records[b].help_alpha = 0;
        w.step = 11;
        [[fallthrough]];
    case 11: {
        const int r = viewer_update_and_draw(w.current, 2);
        if (r == 3) {
            w.mode = mode_grid;
            w.step = 0;
            w.current = nullptr;
            w.help = nullptr;
        } else if (r == 1 || r == 2) {
            int item = w.selected_item;
            do {
                // Wraps at both ends: with 20 items, going back from 0 gives 19. Items whose state
                // is not 2 are passed over, and the search stops at the starting item if no other
                // qualifies, which loads the same picture again.
                item = r == 1 ? (item + 1) % w.item_count : (w.item_count + item - 1) % w.item_count;
            } while (w.item_state[item] != 2 && item != w.selected_item);
            w.selected_item = item;
            // Keeps first_item + position equal to the selected item, six to a page: item 19 gives
            // 18 and 1. Going back then finds the grid on the page of the picture last viewed.
            w.first_item = (item / 6) * 6;
            w.cursor.position = item % 6;
            // The fade-out must be set before current is cleared, as current still points at the
            // outgoing record. After the flip the frame loop reaches that record through
            // viewer_index ^ 1.
            w.current->anim_mode = anim_fade_out;
            w.current->anim_counter = 128;
            w.viewer_index ^= 1;
            w.previous_fading = 1;
            w.grid_shown_once = 2;
            w.current = nullptr;
            w.step = 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace gallery
