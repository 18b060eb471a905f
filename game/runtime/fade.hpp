#pragma once
// Palette fades: scripted changes of palette ranges over frames.

// Frees every fade slot. Does nothing yet: no fade runs.
void fades_reset();
// Steps every running fade, once per unpaused game frame. Does nothing yet: no fade runs.
void fades_update();
