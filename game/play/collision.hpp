#pragma once
// Collision.

// Zeroes the two collision state words. Clears nothing yet: no collision state is kept.
void collision_reset();
