#pragma once
// Sprite zoom.

// Boot: sets up the arcade zoom table and port. Does nothing yet: no zoom table is kept.
void zoom_init();
