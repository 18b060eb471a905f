#pragma once
// Text and overlay glyph queues, and the labels drawn over the game picture.

struct RenderTarget;

// Empties the text glyph queue. Does nothing yet: no queue is kept.
void text_queue_clear();
// Frame end: draws what the text queue still holds. Does nothing yet: no queue is kept.
void text_flush_rects();
// Draws one frame of the label text with its box at (x, y - 16) on target; a null text resets
// the label's timer and fade. Draws nothing yet.
void label_draw(const RenderTarget* target, int x, int y, const char* text);
