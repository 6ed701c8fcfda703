##
## This file is part of PLL Tuner (plltuner).
##
## SPDX-License-Identifier: GPL-3.0-or-later
##

'''
The Sanyo LM7001 is the frequency synthesizer of many AM/FM receivers. It is
programmed over a three-wire bus: CE (chip enable), CL (clock) and DATA.

CE high enables the input, the chip takes DATA on each CL rising edge into a
shift register and latches it when CE falls. A word is 24 bits, the first
sent first: the divider D0 (least significant) to D13, the test bits T0 and
T1, the band outputs B0 B1 B2, the time base TB, the reference R0 R1 R2 and
S (1 FM input, 0 AM input). AM uses only D4 to D13 of the divider. VCO =
N x reference.

The decoder shows each bit with its name, the 24-bit word with the VCO
frequency, and every field with its meaning. It warns about a transfer of
other than 24 clocks (the register keeps the last 24 bits it was given, so
the decoder shows what it holds then) and about every time below the
datasheet's 1.5 us: CE rise to the first CL, CL high, CL low, DATA set-up
and hold at the CL rising edge, the last CL rise to CE fall. Timing needs
the sample rate.

Option if_khz: the receiver's intermediate frequency in kHz; when it is not
0, the word also shows the receiver frequency (VCO - IF).

Python output: one dict per CE fall: clocks (CL rises while CE was high),
word (the 24 latched bits, D0 = bit 0), divider, reference_khz, vco_khz,
receiver_khz (None unless if_khz is set), and the bits t0, t1, b0, b1, b2,
tb, s and r (R0 R1 R2 read as a binary number, R0 first).
'''

from .pd import Decoder
