#pragma once
// Conversions between binary and packed decimal (BCD) for the score and counter displays.

// in: reg_d0.w = a value 0..65535.  out: reg_d2 = its decimal digits, four bits each, units in
// bits 0-3 (up to five digits, bits 0-19), whole register.
void binary_to_bcd();

// in: reg_d0.w = four BCD digits, thousands in bits 12-15.  out: reg_d2.w = their value, reg_d2
// high word 0; reg_tmp = the four digits as bytes, units in byte 0 .. thousands in byte 3.
// A nibble above 9 counts with its face value: the digits are not checked.
void bcd_to_binary();
