#include "tests/game/runtime/boot_recorders.hpp"

#include <algorithm>
#include <cstring>

#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/ivory_crown_menu.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/play/collision.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/zoom.hpp"
#include "game/runtime/cd_io.hpp"
#include "platform/gs/gs.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/pad/pad.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"

namespace recorders {

std::vector<std::string> log;
// Keys are the complete logged strings, so an effect for a routine that logs arguments needs them
// too: "game_request_mode(2)", not "game_request_mode".
std::map<std::string, std::function<void()>> effects;
// There is a single slot, so a second task_start in the same test wipes the first task's record
// and hands out the same address again.
TaskSlot started_task;
int replay_begin_result;

namespace {
// Logging comes before the effect, so an effect finds its own call as the last log entry, and
// calls it makes to other recorders land after it. The lookup uses find because operator[] would
// add an empty function for each unknown name, and calling an empty std::function throws. To
// switch an effect off, erase its entry rather than assigning nullptr. An effect must not erase
// its own entry or call reset, as that destroys the function while it is running.
void record(const std::string& name) {
    log.push_back(name);
    const auto effect = effects.find(name);
    if (effect != effects.end()) effect->second();
}
// Static storage keeps the address handed out by sceDmaGetChan valid for the whole run.
DmaChannel gif_channel{2};
}  // namespace

}  // namespace recorders

// ---- Globals read or written by the boot and the frame step ----
std::uint8_t g_game_mode;
std::uint16_t g_stage;
std::uint8_t g_stage_jump_state;
// Under the effects that reset installs, disc_notice_begin raises g_cd_async_busy and any of the
// three async reads lowers it again; disc_notice_end leaves it as it is.
std::uint8_t g_cd_async_state, g_cd_async_busy;
std::uint8_t pc_replay[PC_REPLAY_BYTES];
std::uint8_t g_replay_file_loaded[CARD_REPLAY_FILE_BYTES];
std::uint16_t g_attract_demo;
std::uint8_t g_attract_demo_step;
std::uint8_t g_stage_load_state;
std::uint16_t g_loaded_stage;
std::uint8_t g_disc_notice_kind;
// Only the address of this array matters to the recorders: wallpaper_load compares it with the
// palette it is given.
std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_1;
std::uint8_t g_paused;
std::uint16_t g_input_p1_held, g_input_p2_held, g_input_p1_previous, g_input_p2_previous;
std::uint16_t g_input_p1_pressed, g_input_p2_pressed;
std::uint8_t g_arcade_input_port[2];
std::uint8_t g_stage_load_finished;
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_0, text_palette_1, text_palette_2, text_palette_3,
    text_palette_4;
DmaChannel* g_dma_gif;
std::uint8_t g_gif_buf[GIF_BUF_BYTES];
RenderTarget g_render_target;
std::uint8_t g_pad_dma_area[256];
std::uint8_t* g_pad_dma_buf;
std::uint8_t g_menu_exit_code;
std::uint8_t g_display_reset_pending;
std::int32_t g_screen_mode;
std::uint8_t g_screen_wide;
std::uint16_t g_setting_wallpaper;
std::uint32_t g_pad_trigger[3];
std::uint8_t g_menu_pad;
std::uint8_t g_replay_mode, g_replay_taken_over, g_replay_file_finalized, g_replay_buffer_state;
std::uint16_t g_player_records[2][PLAYER_RECORD_WORDS];
// The records lie in memory in reverse order: player 2 at index 0, player 1 at index 1. Both names
// are references to whole arrays, so sizeof gives the full record size, which the memset calls in
// reset depend on; a pointer here would clear only the first few bytes.
std::uint16_t (&g_player1)[PLAYER_RECORD_WORDS] = g_player_records[1];
std::uint16_t (&g_player2)[PLAYER_RECORD_WORDS] = g_player_records[0];
std::uint8_t g_slowdown_frame_state, g_slowdown_timer;
std::uint16_t g_game_frame;
std::uint16_t g_scroll_line;
std::uint8_t g_bomb_panel_seen;

// ---- Routines without arguments: the name is all that is logged ----
// clang-format off
#define RECORDED_ROUTINE(name) \
    void name() { recorders::record(#name); }
// Each entry yields both the definition and its log string from one name, so the two cannot drift
// apart. An entry must match a routine declared as void with no parameters, and its real
// definition must not be linked into the same program, or the symbol is defined twice.
#define RECORDED_ROUTINES(X)    \
    X(replay_slot_infos_clear)  \
    X(sim_rules_set_defaults)   \
    X(pointer_tables_init)      \
    X(checked_pointers_store)   \
    X(startup_pointers_store_a) \
    X(startup_pointers_store_b) \
    X(sound_init)               \
    X(arcade_sprite_init)       \
    X(test_mode_init)           \
    X(settings_reset)           \
    X(display_control_init)     \
    X(hud_setup)                \
    X(frame_counters_init)      \
    X(sound_unused)             \
    X(collision_reset)          \
    X(slowdown_init)            \
    X(zoom_init)                \
    X(layers_clear_all)         \
    X(coin_init)                \
    X(input_clear)              \
    X(palettes_init)            \
    X(fades_reset)              \
    X(sprite_lists_reset)       \
    X(task_reset_all)           \
    X(game_init)                \
    X(layers_reset)             \
    X(ending_state_clear)       \
    X(players_clear)            \
    X(attract_demo_state_clear) \
    X(scores_reset)             \
    X(rankings_set_defaults)    \
    X(display_control_bit_0_on) \
    X(display_control_unused)   \
    X(text_palette_load)        \
    X(task_start)               \
    X(disc_notice_begin)        \
    X(font_load_async)          \
    X(sprite_header_load_async) \
    X(sprite_pixels_load_async) \
    X(stage_load_step)          \
    X(disc_notice_end)          \
    X(input_update_pressed)     \
    X(pause_update)             \
    X(slowdown_update)          \
    X(task_run_all)             \
    X(frame_counters_advance)   \
    X(fades_update)             \
    X(sprite_lists_build)       \
    X(pc_arcade_address_init)   \
    X(pc_gs_game_reset)         \
    X(display_reset)            \
    X(pad_init_system)          \
    X(disc_files_locate)        \
    X(tex_load_common)          \
    X(clut_tables_reserve)      \
    X(font_init)                \
    X(mc_init)                  \
    X(text_queue_clear)         \
    X(pad_update)               \
    X(input_read)               \
    X(screen_setting_apply)     \
    X(bg_layer_draw)            \
    X(arcade_sprite_draw)       \
    X(text_layer_draw)          \
    X(menu_draw)                \
    X(menu_overlay_draw)        \
    X(pause_menu_draw)          \
    X(replay_save_prompt_draw)  \
    X(result_menu_items_draw)   \
    X(mc_frame_draw)            \
    X(disc_notice_draw)         \
    X(sfx_confirm)              \
    X(stage_map_update)         \
    X(text_flush_rects)         \
    X(sound_update)             \
    X(vibration_update)
RECORDED_ROUTINES(RECORDED_ROUTINE)
#if !EMBER_EDITION
#define RECORDED_PLAY_ROUTINES(X)   \
    X(ivory_crown_title_init)       \
    X(ivory_crown_menu_init)        \
    X(ivory_crown_card_init)        \
    X(text_layer_clear_edge_top)    \
    X(text_layer_clear_edge_bottom) \
    X(splash_image_draw)
RECORDED_PLAY_ROUTINES(RECORDED_ROUTINE)
#endif
// clang-format on

// ---- Routines whose arguments or results matter ----
int replay_begin_pending() {
    // The result is read after record returns, so an effect under this name can still change
    // replay_begin_result for the very call that triggered it.
    recorders::record("replay_begin_pending");
    return recorders::replay_begin_result;
}
void game_request_mode(int mode) {
    // Only the request is logged; g_game_mode keeps its value unless an effect for this exact
    // string changes it.
    recorders::record("game_request_mode(" + std::to_string(mode) + ")");
}
DmaChannel* sceDmaGetChan(int id) {
    recorders::record("sceDmaGetChan(" + std::to_string(id) + ")");
    // Any id other than 2 gets null, so asking for the wrong channel shows in the returned pointer
    // as well as in the log.
    return id == 2 ? &recorders::gif_channel : nullptr;
}
int sceMcInit() {
    recorders::record("sceMcInit");
    return 0;
}
bool pc_gs_begin_frame() {
    recorders::record("pc_gs_begin_frame");
    return true;
}
int sceGsSyncPath(int, int) {
    recorders::record("sceGsSyncPath");
    return 0;
}
int sceGsSyncV(int) {
    recorders::record("sceGsSyncV");
    return 0;
}
int scePadSetActDirect(int port, int slot, const unsigned char* act) {
    // Reads the first two bytes of act, so the caller must pass at least that many. They are
    // logged as numbers, not characters: port 0, slot 0 and bytes 1 and 128 give
    // "scePadSetActDirect(0,0,1,128)".
    recorders::record("scePadSetActDirect(" + std::to_string(port) + "," + std::to_string(slot) +
                      "," + std::to_string(act[0]) + "," + std::to_string(act[1]) + ")");
    return 1;
}
void render_target_init(RenderTarget* target, void* buffer, int frame_block, int width,
                        int height) {
    // Addresses differ from run to run, so they are logged as fixed names. Both pointers must
    // match; if either one is different, both appear as "?".
    const bool ours = target == &g_render_target && buffer == g_gif_buf;
    recorders::record(std::string("render_target_init(") +
                      (ours ? "g_render_target,g_gif_buf," : "?,?,") + std::to_string(frame_block) +
                      "," + std::to_string(width) + "," + std::to_string(height) + ")");
}
void render_target_begin(const RenderTarget*, void*) { recorders::record("render_target_begin"); }
void framebuffer_begin(void*) { recorders::record("framebuffer_begin"); }
void framebuffer_begin_present(void*) { recorders::record("framebuffer_begin_present"); }
void render_target_present(const RenderTarget*, void*) {
    recorders::record("render_target_present");
}
void render_target_present_wide(const RenderTarget*, void*) {
    recorders::record("render_target_present_wide");
}
void wallpaper_load(int image, const ArcadeColor* palette) {
    // Image 3 with the expected palette logs "wallpaper_load(3,g_menu_wallpapers_1)"; another
    // palette logs "wallpaper_load(3,?)".
    recorders::record("wallpaper_load(" + std::to_string(image) +
                      (palette == g_menu_wallpapers_1.data() ? ",g_menu_wallpapers_1)" : ",?)"));
}
void wallpaper_draw(void*) { recorders::record("wallpaper_draw"); }
void gfx_draw_color_box(int x, int y, int w, int h, int z, int alpha, int red, int green,
                        int blue) {
    // A box counts as a fade only with exactly this position, size and z, and with one of the two
    // colours below. Alpha 64 with colour 1,1,1 logs "fade_box(64)"; the same call with a width of
    // 449, or with colour 0,0,0, logs "box?(64)", so a small deviation breaks the expected log.
    const bool fade_place = x == 0 && y == 0 && w == 450 && h == 224 && z == 500;
    const bool dark = red == 1 && green == 1 && blue == 1;
    const bool white = red == 255 && green == 255 && blue == 255;
    const char* name = !fade_place ? "box?(" : dark ? "fade_box(" : white ? "white_fade_box(" : "box?(";
    recorders::record(name + std::to_string(alpha) + ")");
}
void label_draw(const RenderTarget* target, int x, int y, const char* text) {
    // The expected target is left out to keep entries short: "AB" at 16,8 logs
    // "label_draw(16,8,AB)", and with another target "label_draw(?,16,8,AB)". The null check is
    // needed because building a std::string from a null pointer is undefined.
    recorders::record(std::string("label_draw(") + (target == &g_render_target ? "" : "?,") +
                      std::to_string(x) + "," + std::to_string(y) + "," + (text ? text : "null") +
                      ")");
}
#if !EMBER_EDITION
std::uint8_t ivory_crown_demo_input() {
    recorders::record("ivory_crown_demo_input");
    return 0;
}
#endif

namespace recorders {

// Call this before setting up a scene, because it discards globals and effects set earlier.
// Effects installed here can be replaced afterwards by assigning to the same key.
void reset() {
    log.clear();
    effects.clear();
    replay_begin_result = 0;
    g_game_mode = 0;
    g_stage = 0;
    g_stage_jump_state = 0;
    g_cd_async_state = g_cd_async_busy = 0;
    std::memset(pc_replay, 0, sizeof pc_replay);
    std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
    g_attract_demo = 0;
    g_attract_demo_step = 0;
    g_stage_load_state = 0;
    g_loaded_stage = 0;
    g_disc_notice_kind = 0;
    g_paused = 0;
    g_input_p1_held = g_input_p2_held = g_input_p1_previous = g_input_p2_previous = 0;
    g_input_p1_pressed = g_input_p2_pressed = 0;
    g_arcade_input_port[0] = g_arcade_input_port[1] = 0;
    g_stage_load_finished = 0;
    g_dma_gif = nullptr;
    g_pad_dma_buf = nullptr;
    g_menu_exit_code = 0;
    g_display_reset_pending = 0;
    g_screen_mode = 0;
    g_screen_wide = 0;
    g_setting_wallpaper = 0;
    g_pad_trigger[0] = g_pad_trigger[1] = g_pad_trigger[2] = 0;
    g_menu_pad = 0;
    g_replay_mode = g_replay_taken_over = g_replay_file_finalized = g_replay_buffer_state = 0;
    std::memset(g_player1, 0, sizeof g_player1);
    std::memset(g_player2, 0, sizeof g_player2);
    g_slowdown_frame_state = g_slowdown_timer = 0;
    g_game_frame = 0;
    g_scroll_line = 0;
    g_bomb_panel_seen = 0;
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif

    // Clears both drive globals, so code that polls them after starting a read finds it already
    // finished.
    const auto read_done = [] {
        g_cd_async_busy = 0;
        g_cd_async_state = 0;
    };
    effects["font_load_async"] = read_done;
    effects["sprite_header_load_async"] = read_done;
    effects["sprite_pixels_load_async"] = read_done;
    effects["disc_notice_begin"] = [] {
        g_disc_notice_kind = 1;
        g_cd_async_busy = 1;
    };
    effects["disc_notice_end"] = [] { g_disc_notice_kind = 0; };
    effects["task_start"] = [] {
        // The slot is made fresh on each start, so nothing written by an earlier task carries
        // over. Its address goes into reg_a0, where the caller can pick it up to fill in the
        // record.
        started_task = TaskSlot{};
        reg_a0 = reinterpret_cast<std::uint8_t*>(&started_task);
    };
}

std::vector<std::string> from(const std::string& first) {
    // Matches whole entries, brackets included. With the log a, b, a, c, from("b") gives b, a, c
    // and from("a") gives all four. The result is a copy, so later calls do not change it.
    const auto at = std::find(log.begin(), log.end(), first);
    return {at, log.end()};
}

int count(const std::string& name) {
    // Entries that differ only in arguments are counted apart: "fade_box(64)" does not include
    // "fade_box(65)".
    return static_cast<int>(std::count(log.begin(), log.end(), name));
}

}  // namespace recorders
