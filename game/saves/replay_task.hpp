#pragma once
// The replay task (task type 20): by the sub-screen byte +5 of its record, the start of a
// practice run, the screen after it, the way back to the menus, the start of a playback part and
// the end of one (REPLAY_SCREEN_* in replay.hpp). Phase byte +3: 0 begin, 1 run, 2 stop.
void replay_task();
