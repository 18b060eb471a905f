#pragma once
// The sound command layer: the game's named sound and music entry points, turned into commands of
// the sound driver's single entry (`pc_sound_command`). It keeps the game's view of the music
// (which track is open, paused or fading) and steps the music fades once per frame. Game thread
// only.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One music track as the game sees it. The game plays its music on track 0; slot 1 only takes
// part in pause, resume and stop-all.
struct MusicFadeSlot {
    std::int32_t closed;          // 1 until a started piece has been resumed
    std::int32_t paused;          // 1 while the game holds the track paused
    std::int32_t mode;            // fade: 0 none, 2 out to a stop, 3 in, 4 out to a pause
    std::int32_t volume;          // percent, 0-100
    std::int32_t saved_volume;    // percent, to return to after a pause
    std::int32_t target;          // percent, where the fade goes
    std::int32_t accumulator;     // volume x 100 during a fade
    std::int32_t step;            // accumulator change per frame
    std::int32_t frames;          // frames left in the fade
    std::int32_t resume_pending;  // a pause that `streams_resume` is to undo
};
static_assert(sizeof(MusicFadeSlot) == 40 && offsetof(MusicFadeSlot, resume_pending) == 36);
static_assert(std::is_trivially_copyable_v<MusicFadeSlot>);

inline constexpr std::int32_t sound_looped_id_bit = 0x80;
inline constexpr std::int32_t sound_volume_offset = 30;  // a stored volume is sent less this

extern std::int32_t g_se_volume;    // stored volume (0-255) of the last requested effect
extern std::int32_t g_se_priority;  // channel of the last requested effect
extern MusicFadeSlot g_bgm_fade_state[2];
// Whether a stored fade slot is one the fade step can run: a known mode, volumes in percent, and
// an accumulator, step and frame count no larger than a fade of the game's own makes, so that
// no volume or sum leaves its range.
bool music_fade_slot_valid(const MusicFadeSlot& slot);
extern std::uint8_t g_music_started;  // 1 from a good music start until the track is resumed

// Where the commands go: the platform's `pc_sound_command`, or a test's recorder.
using SoundCommandFunction = int (*)(std::int32_t command, std::int32_t a, std::int32_t b, std::int32_t c);
// Test seam: routes every command of this layer to function; none restores the platform's entry.
void sound_command_install(SoundCommandFunction function);

// ---- Life cycle ----
void sound_init();
void sound_unused();
// Once per frame at the frame end: the driver's tick, the start check and the fades.
void sound_update();

// ---- Music (track 0). Nothing while the attract demo runs. ----
void music_play_bgm1();
void music_play_bgm2();
void music_play_bgm3();
void music_play_bgm4();
void music_play_bgm5();
void music_play_bgm6();
void music_play_bgm7();
void music_play_bgm8();
void music_play_bgm9();
void music_play_bgm10();
void music_play_bgm11();
void music_play_bgm12();
void music_play_bgm13();
// Any music entry 0-25 (the caller keeps it in range); once: play to the end, else repeat.
void music_play(std::int32_t index, bool once);
void music_stop();
void music_fade_out();
void music_start_when_ready();
void sound_update_bgm_fade();
// Around the pause menu, and the menus' stop of all sound.
void streams_pause();
void streams_resume();
void streams_stop();

// ---- Per-track primitives (track 0 or 1) ----
void stream_close(std::int32_t track);
void stream_stop(std::int32_t track);
void stream_fade_out(std::int32_t track);
void stream_fade_out_for_pause(std::int32_t track);
void stream_fade_in(std::int32_t track);

// ---- Effects ----
// Sound n - 1 (n = 0 plays sound 0) at the stored volume; the second on the stored channel.
void sfx_play(std::int32_t n);
void sfx_play_on_channel(std::int32_t n);
void sfx_stop_channel();
void sfx_stop_all();
void sound_stop_effects();
// Stops channels 10, 3 and 4: every looped sound.
void sound_stop_loops();
void sound_rpc_call(std::int32_t command, std::int32_t a, std::int32_t b);
void sound_rpc_call3(std::int32_t command, std::int32_t a, std::int32_t b, std::int32_t c);

// The effect and voice entry points.
void sfx_menu_denied();
void sfx_menu_confirm();
void sfx_menu_tick();
void sfx_menu_move();
void sfx_explosion_air_small();
void sfx_explosion_air_medium();
void sfx_explosion_air_large();
void sfx_explosion_ground_small();
void sfx_explosion_ground_medium();
void sfx_explosion_ground_large();
void sfx_explosion_extra_0();
void sfx_explosion_extra_1();
void sfx_explosion_extra_2();
void sfx_explosion_extra_3();
void sfx_explosion_extra_4();
void sfx_explosion_extra_5();
void sfx_explosion_boss();
void sfx_player_explosion();
void sfx_shot_a();
void sfx_shot_b();
void sfx_shot_hyper();
void sfx_p1_laser_a_start();
void sfx_p1_laser_b_start();
void sfx_p1_laser_hyper_start();
void sfx_p2_laser_a_start();
void sfx_p2_laser_b_start();
void sfx_p2_laser_hyper_start();
void sfx_laser_bomb_a();
void sfx_laser_bomb_b();
void sfx_spread_bomb_a();
void sfx_spread_bomb_b();
void sfx_coin();
void sfx_item_pickup();
void sfx_score_item_pickup();
void sfx_score_item_pickup_2();
void sfx_bee_pickup();
void sfx_hyper_pickup();
void sfx_extend();
void sfx_warning();
void sfx_countdown();
void sfx_bonus_count();
void sfx_confirm();
void sfx_cursor_move();
void sfx_enemy_fire_0();
void sfx_enemy_fire_1();
void sfx_enemy_fire_2();
void sfx_enemy_fire_3();
void sfx_heli_start();
void sfx_shockwave();
void sfx_charge_begin();
void sfx_charge_loop_start();
void sfx_beam_fire();
void sfx_beam_loop_start();
void sfx_misc_0();
void sfx_misc_1();
void sfx_misc_2();
void sfx_misc_3();
void voice_power_up();
void voice_bomb();
void voice_continue();
void voice_game_over();
void voice_warning();
void voice_hyper();
void voice_select();
void voice_ok();
void voice_bye();
void voice_logo();

// The loop stops: they work in the attract demo too.
void sfx_heli_stop();
void sfx_charge_loop_stop();
void sfx_beam_loop_stop();
void sfx_p1_laser_a_stop();
void sfx_p1_laser_b_stop();
void sfx_p2_laser_a_stop();
void sfx_p2_laser_b_stop();
void sfx_p1_laser_hyper_stop();
void sfx_p2_laser_hyper_stop();
