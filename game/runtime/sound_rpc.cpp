/*
 * Turns requests for music, effects and voices into numeric driver commands, all passed through
 * one send function. Music state lives in two fade slots, one per track, which the start, stop,
 * pause and fade functions set up and sound_update then steps once per call. Starting music takes
 * two stages: music_start hands the file to the driver, and later updates poll until it is ready,
 * resume it and mark track 0 open. Effects store a volume and channel that later calls without
 * their own values reuse. sound_init has to run first, so that both slots begin closed and paused.
 */
#include "game/runtime/sound_rpc.hpp"

#include <cstdio>
#include <cstdlib>

#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/system.hpp"
#include "platform/sound/bgm.hpp"

// Level of the last effect before the offset is taken off; sfx_play and sfx_play_on_channel send
// their sounds at whatever was left here.
std::int32_t g_se_volume;
// Holds a channel number, not a rank: the last one an effect or loop_stop named, and the one
// sfx_stop_channel stops.
std::int32_t g_se_priority;
// Indexed by track. Slot 0 is the one music_start and the other music functions use; slot 1 is
// reached only through the stream functions.
MusicFadeSlot g_bgm_fade_state[2];
// Set only while a start is waiting for the driver. It goes back to 0 once the music really runs,
// so it does not tell whether music is playing.
std::uint8_t g_music_started;

namespace {

SoundCommandFunction command_function;  // none: the platform's entry

// The driver's codes this layer sends; bit 0 of a music code is the track.
enum : std::int32_t {
    cmd_stop_a = 0x10,
    cmd_stop_b = 0x30,
    cmd_resume_after_pause = 0x50,
    // Codes sent per track are even, so adding the track sets bit 0: 0x60 pauses track 0 and 0x61
    // pauses track 1.
    cmd_pause = 0x60,
    cmd_volume1 = 0x80,
    cmd_volume2 = 0xA0,
    cmd_resume_prepare = 0xE0,
    cmd_status = 0x100,
    cmd_pause_at_close = 0x110,
    cmd_start_done = 0x140,
    cmd_resume = 0x150,
    cmd_start = 0x160,
    cmd_stereo = 0x200,
    cmd_play = 0x500,
    cmd_stop_channel = 0x510,
    cmd_stop_effects = 0x520,
    cmd_tick = 0x530,
    cmd_stop_effects_at_boot = 0x540,
    cmd_play_on_channel = 0x580,
    cmd_output_mode = 0x8000,
    cmd_running = 0x80B0,
    cmd_repeat = 0x80C0,
};
constexpr int running_answer = 0x1000;
// The same 16-bit level in both halves, the form sound_update_bgm_fade also builds: volume 100
// gives 0x7FFF in each half, 50 gives 0x3FFF.
constexpr std::int32_t volume_full = 0x7FFF7FFF;
constexpr std::int32_t volume_half = 0x3FFF3FFF;
constexpr std::uint8_t pause_lock_after_start = 70;
constexpr std::uint8_t pause_lock_stopped = 255;
constexpr std::int32_t fade_out_frames = 120;
constexpr std::int32_t pause_fade_frames = 30;
// Distance between the two sets in g_bgm_files: the numbered entry points use 0 to 12, and the
// alternate set 13 to 25.
constexpr std::int32_t bgm_alternate_first = 13;

int send(std::int32_t command, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0) {
    return command_function ? command_function(command, a, b, c) : pc_sound_command(command, a, b, c);
}

bool attract_demo() { return g_attract_demo != 0; }
bool track_running(std::int32_t track) { return send(cmd_running + track) == running_answer; }

// The accumulator of a fade away from volume: volume x 100, or 100 from silence so that the step
// is never 0.
std::int32_t fade_accumulator(std::int32_t volume) { return volume == 0 ? 100 : volume * 100; }

// Back towards the saved volume over 30 frames; 100/30 per frame when already there.
void fade_back_to_saved(MusicFadeSlot& slot) {
    slot.frames = pause_fade_frames;
    slot.target = slot.saved_volume;
    slot.accumulator = slot.volume * 100;
    const std::int32_t distance = std::abs(slot.saved_volume - slot.volume);
    // From volume 40 back to 100 the distance is 60, so the step is 6000 / 30 = 200 hundredths, or
    // 2 volume points a frame.
    slot.step = (distance != 0 ? distance * 100 : 100) / pause_fade_frames;
}

void stream_fade_out_body(std::int32_t track, bool silent_step_zero) {
    MusicFadeSlot& slot = g_bgm_fade_state[track];
    // A closed, paused or silent track has nothing to fade, and its slot keeps its saved volume
    // and mode.
    if (slot.closed || slot.paused || !track_running(track)) return;
    slot.saved_volume = slot.volume;
    slot.target = 0;
    slot.frames = fade_out_frames;
    slot.accumulator = fade_accumulator(slot.volume);
    slot.step = silent_step_zero && slot.volume == 0 ? 0 : slot.accumulator / fade_out_frames;
    // A pause fade keeps mode 4, so that its end still leaves the track for streams_resume to pick
    // up; mode 2 would end as a final stop.
    if (slot.mode != 4) slot.mode = 2;
}

// Begins a new piece on track 0, closing the old one first. The slot stays closed and paused on
// return, whether or not the driver took the file; music_start_when_ready opens it.
void music_start(std::int32_t entry, bool once) {
    MusicFadeSlot& slot = g_bgm_fade_state[0];
    slot.mode = 0;
    g_pause_lock_timer = pause_lock_after_start;
    send(cmd_status, 1);
    // Same sequence as stream_close for track 0. The pause is sent only if the track is not
    // already paused, and the whole block is skipped for a track that is already closed.
    if (!slot.closed) {
        if (!slot.paused) send(cmd_pause_at_close);
        send(cmd_stop_b);
        send(cmd_stop_a);
        slot.closed = 1;
        slot.paused = 1;
        slot.mode = 0;
    }
    send(cmd_stereo);
    std::puts("stereo ");
    send(cmd_output_mode, 0x30000);
    send(cmd_repeat, once ? 2 : 0);
    // The entry is used as an index directly, so callers must pass one that exists in the table.
    const DiscFileEntry& file = g_bgm_files[entry];
    // The size goes before the sector. A negative answer means the start was refused, and clearing
    // the flag keeps the updates from polling for it.
    if (send(cmd_start, static_cast<std::int32_t>(file.size), static_cast<std::int32_t>(file.sector)) < 0) {
        g_music_started = 0;
        return;
    }
    // An earlier fade may have left the slot at 0. Both volumes are reset, and the level is sent
    // here because the fade update sends nothing while the mode is 0.
    slot.volume = 100;
    slot.saved_volume = 100;
    send(cmd_volume1, volume_full);
    send(cmd_start_done);
    g_music_started = 1;
}

void music_entry_point(std::int32_t normal_entry, bool once) {
    if (attract_demo()) return;
    // music_play_bgm3 passes 2, which becomes entry 15 when the alternate set is chosen.
    music_start(g_bgm_alternate_set != 0 ? normal_entry + bgm_alternate_first : normal_entry, once);
}

// One effect or voice entry point: the stored volume and channel, then the play.
struct EffectCall {
    std::int32_t sound;
    bool looped;
    // True sends the play with the channel as an extra argument; false leaves the channel out of
    // the command, though it is still stored.
    bool on_channel;
    std::int32_t volume;  // stored; sent less 30
    std::int32_t channel;
};

// With the offset of 30, a stored 128 is sent as 98. Stored values up to the offset give 0 instead
// of going negative.
std::int32_t sent_volume() {
    return g_se_volume > sound_volume_offset ? g_se_volume - sound_volume_offset : 0;
}

void send_play(std::int32_t id, bool on_channel) {
    if (on_channel) send(cmd_play_on_channel, id, sent_volume(), g_se_priority);
    else send(cmd_play, id, sent_volume());
}

// Stores the volume and channel; plays `plays` times unless the attract demo runs.
void effect(const EffectCall& call, int plays = 1) {
    g_se_volume = call.volume;
    g_se_priority = call.channel;
    // The stores above come before this test, so a call made during the demo still changes the
    // level and channel that sfx_play_on_channel and sfx_stop_channel use later.
    if (attract_demo()) return;
    const std::int32_t id = call.sound + (call.looped ? sound_looped_id_bit : 0);
    for (int k = 0; k < plays; ++k) send_play(id, call.on_channel);
}

// Also moves the stored channel, so a following sfx_play_on_channel or sfx_stop_channel acts on
// this one. The demo does not block it.
void loop_stop(std::int32_t channel) {
    g_se_priority = channel;
    send(cmd_stop_channel, channel);
}

// These numbers count from 1. Less one they are sounds 1, 9, 17, 36, 44 and 49, the same ones the
// named start functions play looped, so a new loop has to be entered in both places.
constexpr bool looped_play_number(std::int32_t n) {
    return n == 2 || n == 10 || n == 18 || n == 37 || n == 45 || n == 50;
}

void sfx_play_body(std::int32_t n, bool on_channel) {
    if (attract_demo()) return;
    // Numbers count from 1, so 2 plays sound 1; 0 and 1 both give sound 0.
    const std::int32_t sound = n == 0 ? 0 : n - 1;
    send_play(sound + (looped_play_number(n) ? sound_looped_id_bit : 0), on_channel);
}

// Channels: 0 explosions, 1 player explosion, 2 shots, 3 and 4 the players' lasers, 5 bombs,
// 6 menu and count sounds, 7 pickups, 8 warning, 9 enemy fire, 10 boss and scenery loops, 11 voices.
constexpr bool by_play = false;
constexpr bool by_channel = true;
constexpr bool one_shot = false;
constexpr bool looped = true;

}  // namespace

// Passing a null function returns send to the platform's entry.
void sound_command_install(SoundCommandFunction function) { command_function = function; }

// ---- Life cycle ----

void sound_init() {
    // Closed and paused slots make the first music_start skip the close sequence and make fade
    // requests return early.
    for (MusicFadeSlot& slot : g_bgm_fade_state) {
        slot.closed = 1;
        slot.paused = 1;
        slot.mode = 0;
        slot.resume_pending = 0;
    }
    send(cmd_stop_effects_at_boot);
    // Factor 2 at 0x3FFF is full; factor 1 at 0x3FFF is about half until the first music start.
    send(cmd_volume2, volume_half);
    send(cmd_volume2 + 1, volume_half);
    send(cmd_volume1, volume_half);
    send(cmd_volume1 + 1, volume_half);
}

void sound_unused() {}

// One call is one frame for the fades. The start check runs before the fade step, so a track that
// becomes ready is already marked open when the fades are stepped.
void sound_update() {
    send(cmd_tick);
    music_start_when_ready();
    sound_update_bgm_fade();
}

void music_start_when_ready() {
    if (!g_music_started) return;
    const int status = send(cmd_status);
    if (status < 0) {
        // A negative status gives the start up; the slot stays closed.
        g_music_started = 0;
    } else if (status == 0 && send(cmd_resume) == 0) {
        g_music_started = 0;
        g_bgm_fade_state[0].closed = 0;
        g_bgm_fade_state[0].paused = 0;
    }
}

// Checks a slot about to be restored from saved state, so that the fade update never steps with an
// unknown mode or values out of range.
bool music_fade_slot_valid(const MusicFadeSlot& slot) {
    const auto percent = [](std::int32_t value) { return value >= 0 && value <= 100; };
    // The accumulator and step count hundredths of a volume point, so volume 100 is 10000.
    const auto bounded = [](std::int32_t value) { return value >= -100 * 100 && value <= 100 * 100; };
    // 0 is no fade, 2 a fade that ends in a stop, 3 a fade back to the saved volume, 4 the fade
    // into a pause. A new mode must be added here as well as in the update.
    const bool mode_known = slot.mode == 0 || slot.mode == 2 || slot.mode == 3 || slot.mode == 4;
    return mode_known && percent(slot.volume) && percent(slot.saved_volume) && percent(slot.target) &&
           bounded(slot.accumulator) && bounded(slot.step) && slot.frames >= 0 && slot.frames <= fade_out_frames;
}

void sound_update_bgm_fade() {
    for (std::int32_t i = 0; i < 2; ++i) {
        MusicFadeSlot& slot = g_bgm_fade_state[i];
        if (slot.mode == 0) continue;
        slot.frames -= 1;
        if (slot.frames <= 0) {
            // Steps are rounded down, so a fade may fall short: from 100 over 120 frames the step
            // is 83, and 119 steps leave 123 hundredths, volume 1. The last frame therefore sets
            // the target outright.
            slot.volume = slot.target;
            std::printf("bgm fade end vol[%d]\n", static_cast<int>(slot.target));
            if (slot.mode == 2) {
                if (track_running(i)) {
                    send(cmd_pause + i);
                    slot.paused = 1;
                }
                slot.mode = 0;
                std::puts("bgm stop");
                // Returning here skips the volume send, since the track is now paused. When this
                // is track 0, track 1 is stepped again from the next call.
                return;
            }
            if (slot.mode == 4) {
                send(cmd_pause + i);
                // Mode 0 with resume_pending still set tells streams_resume that the pause was
                // reached and the track must be resumed in the driver.
                slot.mode = 0;
                return;
            }
            // Only a fade back gets this far. Volume now equals target, so neither branch below
            // moves it and the final level is still sent.
            slot.mode = 0;
        }
        if (slot.volume < slot.target) {
            slot.accumulator += slot.step;
            // Keeping hundredths allows steps that are not whole points: from 10000 with step 333
            // the volume goes 96, 93, 90. The clamp stops it from passing the target.
            slot.volume = std::min(slot.accumulator / 100, slot.target);
        } else if (slot.volume > slot.target) {
            slot.accumulator -= slot.step;
            slot.volume = std::max(slot.accumulator / 100, slot.target);
        }
        const std::int32_t v = slot.volume * 32767 / 100;
        send(cmd_volume1 + i, slot.volume == 0 ? 0 : static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 16) | static_cast<std::uint32_t>(v)));
    }
}

// ---- Music ----

void music_play_bgm1() { music_entry_point(0, true); }
void music_play_bgm2() { music_entry_point(1, true); }
void music_play_bgm3() { music_entry_point(2, true); }
void music_play_bgm4() { music_entry_point(3, true); }
void music_play_bgm5() { music_entry_point(4, true); }
void music_play_bgm6() { music_entry_point(5, true); }
void music_play_bgm7() { music_entry_point(6, true); }
void music_play_bgm8() { music_entry_point(7, true); }
void music_play_bgm9() { music_entry_point(8, true); }
// This one and music_play_bgm12 are the two numbered pieces started with once off.
void music_play_bgm10() { music_entry_point(9, false); }
void music_play_bgm11() { music_entry_point(10, true); }
void music_play_bgm12() { music_entry_point(11, false); }
void music_play_bgm13() { music_entry_point(12, true); }

// Takes the table index as it is, without the shift to the alternate set that the numbered
// functions apply.
void music_play(std::int32_t index, bool play_once) {
    if (attract_demo()) return;
    music_start(index, play_once);
}

// Pauses the track without closing it, so the next music_start still runs the close sequence. The
// pause lock is set even when nothing is running.
void music_stop() {
    g_pause_lock_timer = pause_lock_stopped;
    if (!track_running(0)) return;
    send(cmd_pause);
    g_bgm_fade_state[0].paused = 1;
    g_bgm_fade_state[0].mode = 0;
}

void music_fade_out() {
    g_pause_lock_timer = pause_lock_stopped;
    stream_fade_out_body(0, true);
}

void streams_pause() {
    const bool running[2] = {track_running(0), track_running(1)};
    send(cmd_stop_effects);
    for (std::int32_t i = 0; i < 2; ++i) {
        // A track that was not running gets no resume_pending, so streams_resume will not start
        // it.
        if (!running[i]) continue;
        MusicFadeSlot& slot = g_bgm_fade_state[i];
        std::puts("--pause on--");
        if (slot.mode == 2) {
            // A fade to a stop ends now: the music stays paused after the pause menu.
            send(cmd_pause + i);
            slot.paused = 1;
            slot.mode = 0;
            slot.resume_pending = 0;
            continue;
        }
        // A pause during a fade back saves the level it was heading for. At 40 on the way to 100
        // it saves 100; saving 40 would make the music come back quieter after the pause.
        if (slot.mode == 3) slot.volume = slot.target;
        slot.mode = 4;
        slot.frames = pause_fade_frames;
        slot.resume_pending = 1;
        slot.saved_volume = slot.volume;
        slot.target = 0;
        slot.accumulator = fade_accumulator(slot.volume);
        slot.step = slot.accumulator / pause_fade_frames;
    }
}

void streams_resume() {
    for (std::int32_t i = 0; i < 2; ++i) {
        MusicFadeSlot& slot = g_bgm_fade_state[i];
        if (!slot.resume_pending) continue;
        std::puts("--pause off--");
        slot.resume_pending = 0;
        // The pause fade has not finished, so the driver was never told to pause and turning the
        // fade round is enough. If 10 frames took the volume from 100 to 66, it returns at 3400 /
        // 30 = 113 hundredths a frame.
        if (slot.mode == 4) {
            slot.mode = 3;
        } else {
            // The fade ended and the track is paused in the driver: prepare goes first, then the
            // resume, and the volume rises from 0.
            send(cmd_resume_prepare + i);
            send(cmd_resume_after_pause + i);
            slot.paused = 0;
            slot.mode = 3;
        }
        fade_back_to_saved(slot);
    }
}

void streams_stop() {
    const bool running0 = track_running(0);
    const bool running1 = track_running(1);
    send(cmd_stop_effects);
    if (running0) send(cmd_pause);
    if (running1) send(cmd_pause + 1);
    // Both slots are marked paused, running or not, but closed is left alone, so a later close
    // still sends its stop commands and skips only the pause.
    for (MusicFadeSlot& slot : g_bgm_fade_state) {
        slot.paused = 1;
        slot.mode = 0;
    }
}

// ---- Per-track primitives ----

void stream_close(std::int32_t track) {
    MusicFadeSlot& slot = g_bgm_fade_state[track];
    if (slot.closed) return;
    if (!slot.paused) send(cmd_pause_at_close + track);
    send(cmd_stop_b + track);
    send(cmd_stop_a + track);
    slot.closed = 1;
    slot.paused = 1;
    slot.mode = 0;
}

// Like music_stop for a chosen track, but leaves the pause lock timer alone.
void stream_stop(std::int32_t track) {
    if (!track_running(track)) return;
    send(cmd_pause + track);
    g_bgm_fade_state[track].paused = 1;
    g_bgm_fade_state[track].mode = 0;
}

void stream_fade_out(std::int32_t track) { stream_fade_out_body(track, false); }

// Sets up the numbers only. The mode stays as it was, and sound_update_bgm_fade passes over a slot
// whose mode is 0.
void stream_fade_out_for_pause(std::int32_t track) {
    MusicFadeSlot& slot = g_bgm_fade_state[track];
    slot.saved_volume = slot.volume;
    slot.target = 0;
    slot.frames = pause_fade_frames;
    slot.accumulator = fade_accumulator(slot.volume);
    slot.step = slot.accumulator / pause_fade_frames;
}

// Raises the volume only; it does not resume a paused track. saved_volume must hold the wanted
// level beforehand.
void stream_fade_in(std::int32_t track) {
    MusicFadeSlot& slot = g_bgm_fade_state[track];
    fade_back_to_saved(slot);
    slot.mode = 3;
}

// ---- Effects ----

void sfx_play(std::int32_t n) { sfx_play_body(n, false); }
void sfx_play_on_channel(std::int32_t n) { sfx_play_body(n, true); }
// Stops the channel of the last effect or loop stop, whichever sound that was.
void sfx_stop_channel() { send(cmd_stop_channel, g_se_priority); }
void sfx_stop_all() { send(cmd_stop_effects); }
void sound_stop_effects() { send(cmd_stop_effects); }

void sound_stop_loops() {
    // Channel 4 comes last and so is the stored channel afterwards.
    for (std::int32_t channel : {10, 3, 4}) loop_stop(channel);
}

// Sends the command without touching the fade slots or testing for the demo, so a pause or volume
// sent this way is not recorded in them.
void sound_rpc_call(std::int32_t command, std::int32_t a, std::int32_t b) { send(command, a, b, 0); }
void sound_rpc_call3(std::int32_t command, std::int32_t a, std::int32_t b, std::int32_t c) {
    send(command, a, b, c);
}

// Each row gives sound, looping, command form, stored volume and channel: here sound 7 plays once
// on channel 10, with 93 stored and 63 sent.
void sfx_menu_denied() { effect({7, one_shot, by_channel, 93, 10}); }
void sfx_menu_confirm() { effect({34, one_shot, by_play, 255, 6}); }
void sfx_menu_tick() { effect({19, one_shot, by_play, 128, 6}); }
void sfx_menu_move() { effect({54, one_shot, by_play, 148, 6}); }
void sfx_explosion_air_small() { effect({5, one_shot, by_channel, 180, 0}); }
void sfx_explosion_air_medium() { effect({3, one_shot, by_channel, 158, 0}); }
void sfx_explosion_air_large() { effect({0, one_shot, by_channel, 128, 0}); }
void sfx_explosion_ground_small() { effect({14, one_shot, by_channel, 138, 0}); }
void sfx_explosion_ground_medium() { effect({11, one_shot, by_channel, 128, 0}); }
void sfx_explosion_ground_large() { effect({8, one_shot, by_play, 168, 0}); }
void sfx_explosion_extra_0() { effect({41, one_shot, by_play, 168, 0}); }
void sfx_explosion_extra_1() { effect({42, one_shot, by_play, 168, 0}); }
void sfx_explosion_extra_2() { effect({37, one_shot, by_play, 128, 0}); }
void sfx_explosion_extra_3() { effect({38, one_shot, by_play, 128, 0}); }
void sfx_explosion_extra_4() { effect({39, one_shot, by_play, 128, 0}); }
void sfx_explosion_extra_5() { effect({40, one_shot, by_play, 128, 0}); }

void sfx_explosion_boss() {
    // The slowdown holds in the attract demo too: the demo's pacing depends on it.
    g_slowdown_timer = 60;
    effect({41, one_shot, by_play, 168, 0});
    effect({42, one_shot, by_play, 168, 0});
    effect({41, one_shot, by_play, 168, 0});
    // Only effect tests for the demo; the vibration calls are made either way.
    vibration_start_pad1(200, 80);
    vibration_start_pad2(200, 80);
}

void sfx_player_explosion() { effect({22, one_shot, by_play, 178, 1}); }
void sfx_shot_a() { effect({7, one_shot, by_play, 93, 2}); }
void sfx_shot_b() { effect({16, one_shot, by_play, 93, 2}); }
void sfx_shot_hyper() { effect({21, one_shot, by_play, 93, 2}); }
// A player's laser loops all share one channel, 3 for player 1 and 4 for player 2, so stopping one
// player's laser leaves the other's sounding.
void sfx_p1_laser_a_start() { effect({1, looped, by_channel, 128, 3}); }
void sfx_p1_laser_b_start() { effect({9, looped, by_channel, 128, 3}); }
// Pair this with sfx_p1_laser_hyper_stop. The plain laser stops silence the same channel but do
// not stop the vibration.
void sfx_p1_laser_hyper_start() {
    effect({17, looped, by_channel, 230, 3});
    vibration_start_pad1(140, 1200);
}
void sfx_p2_laser_a_start() { effect({1, looped, by_channel, 128, 4}); }
void sfx_p2_laser_b_start() { effect({9, looped, by_channel, 128, 4}); }
void sfx_p2_laser_hyper_start() {
    effect({17, looped, by_channel, 250, 4});
    vibration_start_pad2(140, 1200);
}
void sfx_laser_bomb_a() { effect({2, one_shot, by_play, 228, 5}); }
void sfx_laser_bomb_b() { effect({10, one_shot, by_play, 228, 5}); }
void sfx_spread_bomb_a() { effect({4, one_shot, by_play, 255, 5}); }
// The 3 sends the same play command three times in a row; the volume and channel are stored once.
void sfx_spread_bomb_b() { effect({13, one_shot, by_play, 255, 5}, 3); }
void sfx_coin() { effect({18, one_shot, by_play, 255, 6}); }
void sfx_item_pickup() { effect({15, one_shot, by_play, 228, 7}); }
void sfx_score_item_pickup() { effect({6, one_shot, by_channel, 255, 7}); }
void sfx_score_item_pickup_2() { effect({6, one_shot, by_play, 255, 7}); }
void sfx_bee_pickup() { effect({33, one_shot, by_play, 255, 7}); }
void sfx_hyper_pickup() { effect({47, one_shot, by_play, 255, 7}); }
void sfx_extend() { effect({46, one_shot, by_play, 255, 7}); }
void sfx_warning() { effect({55, one_shot, by_play, 128, 8}); }
void sfx_countdown() { effect({19, one_shot, by_play, 128, 6}); }
void sfx_bonus_count() { effect({20, one_shot, by_play, 128, 6}); }
void sfx_confirm() { effect({34, one_shot, by_play, 255, 6}); }
void sfx_cursor_move() { effect({54, one_shot, by_play, 148, 6}); }
void sfx_enemy_fire_0() {}
void sfx_enemy_fire_1() {}
void sfx_enemy_fire_2() { effect({52, one_shot, by_play, 128, 9}); }
void sfx_enemy_fire_3() { effect({53, one_shot, by_play, 128, 9}); }
void sfx_heli_start() { effect({44, looped, by_channel, 255, 10}); }
void sfx_shockwave() { effect({45, one_shot, by_play, 255, 10}, 3); }
void sfx_charge_begin() { effect({48, one_shot, by_play, 210, 10}); }
void sfx_charge_loop_start() { effect({49, looped, by_channel, 128, 10}); }
void sfx_beam_fire() {
    effect({35, one_shot, by_play, 255, 10});
    vibration_start_pad1(160, 300);
    vibration_start_pad2(160, 300);
}
void sfx_beam_loop_start() { effect({36, looped, by_channel, 255, 10}); }
void sfx_misc_0() { effect({43, one_shot, by_play, 128, 10}); }
void sfx_misc_1() { effect({51, one_shot, by_play, 128, 10}); }
void sfx_misc_2() { effect({12, one_shot, by_play, 128, 10}); }
void sfx_misc_3() { effect({50, one_shot, by_play, 128, 10}); }
void voice_power_up() { effect({27, one_shot, by_play, 255, 11}); }
void voice_bomb() { effect({28, one_shot, by_play, 255, 11}); }
void voice_continue() { effect({29, one_shot, by_play, 255, 11}); }
void voice_game_over() { effect({30, one_shot, by_play, 255, 11}); }
void voice_warning() { effect({23, one_shot, by_play, 255, 11}); }
void voice_hyper() { effect({24, one_shot, by_play, 255, 11}); }
void voice_select() { effect({25, one_shot, by_play, 255, 11}); }
void voice_ok() { effect({26, one_shot, by_play, 255, 11}); }
void voice_bye() { effect({31, one_shot, by_play, 255, 11}); }
void voice_logo() { effect({32, one_shot, by_play, 255, 11}); }

// The helicopter, charge and beam loops share channel 10, so each of these three stops ends
// whichever of them is sounding.
void sfx_heli_stop() { loop_stop(10); }
void sfx_charge_loop_stop() { loop_stop(10); }
void sfx_beam_loop_stop() { loop_stop(10); }
void sfx_p1_laser_a_stop() { loop_stop(3); }
void sfx_p1_laser_b_stop() { loop_stop(3); }
void sfx_p2_laser_a_stop() { loop_stop(4); }
void sfx_p2_laser_b_stop() { loop_stop(4); }
void sfx_p1_laser_hyper_stop() {
    loop_stop(3);
    vibration_stop_pad1();
}
void sfx_p2_laser_hyper_stop() {
    loop_stop(4);
    vibration_stop_pad2();
}
