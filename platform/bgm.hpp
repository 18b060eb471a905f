#pragma once
// Music streaming: the two music tracks read from the disc image and played on SDL audio
// streams.

// Opens the music service for the disc image at disc_path (UTF-8). False on failure, with the
// reason in SDL's error string when SDL gave one.
bool pc_bgm_open(const char* disc_path);
// Closes the music service; harmless when it is not open.
void pc_bgm_close();
