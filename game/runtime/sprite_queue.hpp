#pragma once
// Sprite queues and the frame sprite list.

// Boot: sets every queue count to 0. Does nothing yet: no queues are kept.
void sprite_lists_reset();
// Per unpaused frame: merges the queues into the frame sprite list. Does nothing yet.
void sprite_lists_build();
