#pragma once
// The platform services' parts of the quick savestate: the graphics-memory image store, the music
// tracks and the effect voices, registered with the snapshot (platform/state/quick_state_hooks.hpp)
// while the services are running.

// Registers the three parts; called once the services have started (image store, music worker
// and effect mixer), before the first game step.
void pc_quick_state_services_install();
// Puts the empty forms back; called before the services stop.
void pc_quick_state_services_remove();
