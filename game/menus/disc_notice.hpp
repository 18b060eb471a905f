#pragma once
// The loading notice and the game screen teardown.
//
// The loading notice shown while the disc is read: "NOW LOADING" with running dots, as a
// full-screen notice over a dimmed screen (boot, attract preload, end of a replay, ending) or as
// a small notice without dimming while a practice run or a replay playback loads another stage.
// It fades in over 16 frames, stays until ended, and fades out over 16 more; the boot waits for
// g_disc_notice_kind to return to 0 before it ends.

#include <cstdint>

// 0 no notice, 1 full-screen notice, 2 stage-load notice.
extern std::uint8_t g_disc_notice_kind;
// 0 starting, 1 fading in, 2 shown, 3 fading out, 4 ending.
extern std::uint8_t g_disc_notice_step;
// The notice's alpha, 0-128 in steps of 8.
extern std::int16_t disc_notice_draw_state;
// The dot cycle, 0-119: one more dot every 30 frames of it.
extern std::int8_t disc_notice_draw_state_2;

inline constexpr std::uint8_t DISC_NOTICE_FULL_SCREEN = 1, DISC_NOTICE_STAGE_LOAD = 2;
inline constexpr std::uint8_t DISC_NOTICE_LAST_STEP = 4;

// Start the full-screen notice (kind 1) / the stage-load notice (kind 2) at step 0. A read of the
// asynchronous reader still under way (g_cd_async_state not 0) is waited out first, so its
// owner's next call starts the file afresh from state 0; then the read busy flag is 1. A notice
// already showing starts again from its first frame.
void disc_notice_begin();
void disc_notice_begin_for_stage();
// Starts the fade-out. Ending a notice that never drew a frame fades from the alpha the last
// notice left (0 after a finished one), so it ends within two frames without showing.
void disc_notice_end();
// Frame end, after the card screens and before the screen fade: one frame of the notice; nothing
// while the kind is 0. Keeps the register file as it found it.
void disc_notice_draw();

// Returns the whole game state to that of no running game, whenever a game screen is left (quit,
// retry, end of a replay run, a stage clear turning into a replay screen): music and effects
// stopped, layers, palettes, tasks, fades and the stage map cleared, the settings a practice run
// or a replay replaced restored from the option pages, replay state and pause off, the first
// loop, and every credit cleared (coins and coin prices stay). No task runs afterwards: the
// caller starts the next screen's.
void game_screen_teardown();
