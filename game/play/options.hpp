#pragma once
// Option pods of both sides. None flies yet: no option sets are kept.

// Updates the options of both sides.
void p1_options_update();
