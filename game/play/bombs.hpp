#pragma once
// Bombs. None is dropped yet: no bomb state is kept.

void bombs_update();
