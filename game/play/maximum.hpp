#pragma once
// The MAXIMUM bonus and the bomb panel: a side whose bomb stock is full and that keeps taking
// bomb items earns a MAXIMUM value, added to its score again and again while no bomb suspends
// it, faster with each stage cleared in that state; the MAXIMUM mark beside the HUD, the level
// colours, the 8-digit BCD add, and the side's bomb row on the text layer.

#include <array>
#include <cstdint>

// One bomb item for the side. out: cond_flag 0.
void p1_bomb_item_take();
void p2_bomb_item_take();
// Between stages, for a ship in play: the stage-clear reward, the stage counters and the MAXIMUM
// level.
void p1_next_stage_setup();
void p2_next_stage_setup();
// Both sides' MAXIMUM marks and their delay counters, once a frame.
void maximum_marks_draw();
// Load the colours of the side's MAXIMUM level.
void p1_maximum_level_show();
void p2_maximum_level_show();
// The three BCD words of the side's MaximumRecord recomputed.
void p1_maximum_digits_update();
void p2_maximum_digits_update();
// destination = destination + source, eight packed decimal digits, the carry out of the top digit
// dropped. Changes reg_d2, reg_tmp and reg_tmp1.
void bcd_add(std::uint32_t* destination, const std::uint32_t* source);
// The side's bomb row (reg_a6 = its ship). keeps: the data registers and reg_a6 (save bank 1).
void p1_bomb_stock_draw();
void p2_bomb_stock_draw();
// The bomb row of the side in the running task's work byte +6 (reg_a5), for the record in reg_a6.
void bomb_stock_draw_for_task();
// The row with all six places beyond the capacity. keeps: the data registers.
void p1_bomb_stock_draw_empty();
void p2_bomb_stock_draw_empty();
// The capacity label over the row. keeps: the data registers and reg_a0 (save bank 1).
void p1_bomb_capacity_draw();
void p2_bomb_capacity_draw();
// Player slot step 9: the bomb row, and the label while the side holds hyper stock or a running
// MAXIMUM value.
void p1_bomb_panel_draw();
void p2_bomb_panel_draw();

// The MAXIMUM mark's palette on odd frames by level / 4.
extern const std::uint32_t maximum_mark_attrs[3];
// The capacity label's first cell by capacity 1 to 6.
extern const std::uint32_t bomb_capacity_glyphs[6];
