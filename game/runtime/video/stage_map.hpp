#pragma once
// The stage map: the current stage's picture strip, a cover over the part not yet reached and a
// pulsing marker, drawn beside the turned game picture after it has been presented. It fades in
// over 16 frames when a stage's scroll starts and out when the stage clear screen begins.

#include <cstddef>
#include <cstdint>

// Shown or fading.
extern std::uint8_t g_stage_map_active;
// 0 off, 1 fading in, 2 fading out, 3 shown.
extern std::int32_t g_stage_map_state;
// The strip's alpha, 0-128.
extern std::int32_t g_stage_map_alpha;
// The marker's red, 128-255, and its step, +1 or -1.
extern std::int32_t g_stage_map_marker_level;
extern std::int32_t g_stage_map_marker_step;
// Per stage: strip position = factor x highest scroll line / 1000.
inline constexpr std::size_t STAGE_MAP_STAGES = 5;
extern const std::int32_t g_stage_map_scale[STAGE_MAP_STAGES];

inline constexpr std::int32_t STAGE_MAP_OFF = 0, STAGE_MAP_FADING_IN = 1,
                              STAGE_MAP_FADING_OUT = 2, STAGE_MAP_SHOWN = 3;

void stage_map_reset();
void stage_map_show();
void stage_map_hide();
// Once per frame after the presentation: steps the fades and the marker (the marker not while
// paused) and draws the map in the turned screen modes when it is enabled and visible.
void stage_map_update();
// Uploads the current stage's map picture and draws the strip at g_stage_map_alpha.
void stage_map_draw();
