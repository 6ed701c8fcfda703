##
## This file is part of PLL Tuner (plltuner).
##
## SPDX-License-Identifier: GPL-3.0-or-later
##

'''
The Philips SAA1057 is the frequency synthesizer of many AM/FM receivers. It
is programmed over a three-wire bus: DLEN (data load enable), CLB (clock)
and DATA.

DLEN rising starts a transfer. The chip takes a leading 0 and then 16 bits,
most significant first, one per CLB pulse; the first of the 16 selects the
word: 0 word A (the divider N), 1 word B (the options). After DLEN falls, one
more CLB pulse, the load pulse, moves the word into latch A or B; without it
nothing is loaded.

The decoder takes DATA on the CLB rising edge and shows each bit, the word,
the meaning of every field of word B, and for word A the divider and the
VCO frequency with the step the last word B chose (1 or 1.25 kHz, 10 or
12.5 kHz for FM). It warns about a missing leading 0, a transfer of other
than 17 clocks, a missing load pulse, DATA changing while CLB is high, and
every time shorter than the datasheet's minimum (CLB high and low, DLEN to
the first CLB, DATA set-up, DLEN to the load pulse, the pause after a load
pulse before the next transfer). Timing needs the sample rate.

Option if_khz: the receiver's intermediate frequency in kHz; when it is not
0, word A also shows the receiver frequency (VCO - IF).

Python output: one dict per word the chip loaded, at its load pulse.
Word A: word 'A', value, divider, vco_khz (None before any word B),
receiver_khz (None unless if_khz is set and the VCO is known).
Word B: word 'B', value, fm, refh, cp, sb2, sla, pdm, brm, test (the bits
as sent; sla, pdm, brm and test are taken as 0 by the chip when sb2 is 0).
'''

from .pd import Decoder
