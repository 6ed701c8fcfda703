##
## This file is part of PLL Tuner (plltuner).
##
## SPDX-License-Identifier: GPL-3.0-or-later
##

import sigrokdecode as srd

# Minimum times of the SAA1057 datasheet, in seconds.
CLB_HIGH = 5e-6       # every CLB high
CLB_LOW = 5e-6        # every CLB low
DLEN_TO_CLB = 5e-6    # DLEN rise to the first CLB rise
SETUP = 2e-6          # DATA steady before the CLB edge that takes it
DLEN_TO_LOAD = 2e-6   # DLEN fall to the load pulse
AFTER_A_SLA0 = 0.3e-3 # word A's load pulse to the next DLEN rise, SLA 0
AFTER_A_SLA1 = 1.3e-3 # the same with SLA 1
AFTER_B = 5e-6        # word B's load pulse to the next DLEN rise

TRANSFER_CLOCKS = 17  # the leading 0 and 16 bits
MIN_DIVIDER = 512

# The word's bits by name, bit 0 first; bit 15 tells word B (1) from word A.
BIT_NAMES = ['T0', 'T1', 'T2', 'T3', 'BRM', 'PDM0', 'PDM1', 'SLA', 'SB2',
             'CP0', 'CP1', 'CP2', 'CP3', 'REFH', 'FM', 'WORD_B']

# By REFH: the reference in kHz, which is word A's step, and the phase
# detector's frequency in kHz. FM goes through a divide-by-10 prescaler.
REFERENCE_KHZ = [1.0, 1.25]
PHASE_DETECTOR_KHZ = [32, 40]
FM_PRESCALER = 10

# Charge-pump gain by CP3..CP0, the settings the datasheet lists.
CP_GAIN = {
    0b0000: '0.023',
    0b0001: '0.07',
    0b0010: '0.23',
    0b0110: '0.7',
    0b1110: '2.3',
}

# What the TEST pin shows by T3..T0 ('{ref}': the phase detector frequency).
TEST_PIN = {
    0b0000: 'high',
    0b0100: 'reference {ref} kHz',
    0b0001: 'programmable counter',
    0b0101: 'in-lock flag',
}

# The digital phase detector by PDM1 PDM0.
PHASE_DETECTOR = {
    0b00: 'automatic',
    0b01: 'automatic',
    0b10: 'always on',
    0b11: 'off',
}

class Ann:
    BIT, WORD, FIELD, LOAD, WARNING = range(5)

def fmt_number(v):
    return ('%.3f' % v).rstrip('0').rstrip('.')

def fmt_time(seconds, unit):
    return '%s %s' % (fmt_number(seconds * {'µs': 1e6, 'ms': 1e3}[unit]), unit)

def binary(v, width):
    return format(v, '0%db' % width)

def clocks_text(k):
    return '%d clock%s' % (k, '' if k == 1 else 's')

def bit_name(clock):
    # Clock 0 carries the leading 0; the word's bits follow from bit 15.
    if clock == 0:
        return 'Leading bit'
    if clock < TRANSFER_CLOCKS:
        return 'Bit %d' % (TRANSFER_CLOCKS - 1 - clock)
    return 'Clock %d' % (clock + 1)

def bit(name):
    return BIT_NAMES.index(name)

def field(v, hi, lo=None):
    '''The bits of v from the one named hi down to the one named lo.'''
    lo = lo or hi
    return (v >> bit(lo)) & ((1 << (bit(hi) - bit(lo) + 1)) - 1)

def divider(word_a):
    return word_a & ((1 << bit('WORD_B')) - 1)

def step_khz(word_b):
    return REFERENCE_KHZ[field(word_b, 'REFH')] * (FM_PRESCALER if field(word_b, 'FM') else 1)

def sla_in_effect(word_b):
    # SB2 0 makes the chip take SLA to T0 as 0.
    return word_b is not None and field(word_b, 'SB2') and field(word_b, 'SLA')

def word_b_fields(v):
    '''Word B's fields: (first bit, last bit, texts), bit 15 first.'''
    fm, refh, sb2 = field(v, 'FM'), field(v, 'REFH'), field(v, 'SB2')
    cp = field(v, 'CP3', 'CP0')
    fields = []
    def add(hi, lo, texts):
        fields.append((bit(hi), bit(lo), texts))
    add('WORD_B', 'WORD_B', ['Word B', 'B'])
    add('FM', 'FM', ['FM %d: %s input' % (fm, 'FM' if fm else 'AM'), 'FM %d' % fm])
    add('REFH', 'REFH', ['REFH %d: %s kHz reference' % (refh, fmt_number(REFERENCE_KHZ[refh])),
                         'REFH %d' % refh])
    add('CP3', 'CP0', ['CP %s: %s' % (binary(cp, 4), 'charge-pump gain ' + CP_GAIN[cp]
                                      if cp in CP_GAIN else 'gain not in the datasheet'),
                       'CP %s' % binary(cp, 4)])
    add('SB2', 'SB2', ['SB2 %d: SLA to T0 %s' % (sb2, 'in use' if sb2 else 'taken as 0'),
                       'SB2 %d' % sb2])
    # SLA to T0 as the chip takes them, with what was sent when SB2 zeroes it.
    def option(hi, lo, name, meaning):
        width = bit(hi) - bit(lo) + 1
        sent = field(v, hi, lo)
        used = sent if sb2 else 0
        label = '%s %s' % (name, binary(sent, width))
        if used != sent:
            label += ', taken as %s (SB2 0)' % binary(used, width)
        add(hi, lo, ['%s: %s' % (label, meaning(used)), label])
    option('SLA', 'SLA', 'SLA', lambda s: 'latch A loaded synchronously' if s
           else 'latch A loaded at once')
    option('PDM1', 'PDM0', 'PDM', lambda p: 'digital phase detector ' + PHASE_DETECTOR[p])
    option('BRM', 'BRM', 'BRM', lambda b: 'bus receiver off between transfers' if b
           else 'bus receiver always on')
    option('T3', 'T0', 'T', lambda t: 'TEST pin ' + TEST_PIN.get(
        t, 'use not in the datasheet').format(ref=PHASE_DETECTOR_KHZ[refh]))
    return fields

class Decoder(srd.Decoder):
    api_version = 3
    id = 'saa1057'
    name = 'SAA1057'
    longname = 'Philips SAA1057 radio tuning synthesizer'
    desc = 'AM/FM frequency synthesizer on a three-wire bus (DLEN, CLB, DATA).'
    license = 'gplv3+'
    inputs = ['logic']
    outputs = ['saa1057']
    tags = ['IC', 'Wireless/RF']
    channels = (
        {'id': 'dlen', 'name': 'DLEN', 'desc': 'Data load enable'},
        {'id': 'clb', 'name': 'CLB', 'desc': 'Clock'},
        {'id': 'data', 'name': 'DATA', 'desc': 'Data'},
    )
    options = (
        {'id': 'if_khz', 'desc': 'Receiver IF in kHz (0: no receiver frequency)',
         'default': 0},
    )
    annotations = (
        ('bit', 'Bit'),
        ('word', 'Word'),
        ('field', 'Field'),
        ('load', 'Load pulse'),
        ('warning', 'Warning'),
    )
    annotation_rows = (
        ('bits', 'Bits', (Ann.BIT,)),
        ('words', 'Words', (Ann.WORD,)),
        ('fields', 'Fields', (Ann.FIELD,)),
        ('loads', 'Load pulses', (Ann.LOAD,)),
        ('warnings', 'Warnings', (Ann.WARNING,)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.samplerate = None
        self.told_no_rate = False
        self.transfer = None      # while DLEN is high: start and clocks
        self.after_dlen = None    # from DLEN fall to the load pulse
        self.pulse = None         # the CLB pulse now high, when it counts
        self.pause = None         # a load pulse's end and the pause it asks for
        self.word_b = None        # the last word B loaded
        self.clb_fell = None
        self.data_changed = None

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)
        self.out_python = self.register(srd.OUTPUT_PYTHON)
        self.if_khz = self.options['if_khz']

    def metadata(self, key, value):
        if key == srd.SRD_CONF_SAMPLERATE:
            self.samplerate = value

    def ann(self, ss, es, cls, texts):
        self.put(ss, es, self.out_ann, [cls, texts])

    def warn(self, ss, es, text):
        self.ann(ss, es, Ann.WARNING, [text])

    def check_min(self, ss, es, need, what, unit='µs'):
        '''Warns when es - ss is below need; what holds {} for the time.'''
        if not self.samplerate:
            return
        took = (es - ss) / self.samplerate
        if took < need * (1 - 1e-9):
            self.warn(ss, es, '%s, needs %s' % (what.format(fmt_time(took, unit)),
                                                fmt_time(need, unit)))

    def decode(self):
        dlen, clb, data = self.wait({})
        while True:
            was_dlen, was_clb, was_data = dlen, clb, data
            dlen, clb, data = self.wait([{0: 'e'}, {1: 'e'}, {2: 'e'}])
            n = self.samplenum
            # Lines that change in one sample are taken in this order, so a
            # program that raises DLEN and drops CLB in one write starts a
            # transfer cleanly, and one that drops both ends it cleanly.
            if dlen and not was_dlen:
                self.dlen_rose(n, was_data)
            if was_clb and not clb:
                self.clb_fell_at(n, was_data)
            if data != was_data:
                self.data_changed = n
            if clb and not was_clb:
                self.clb_rose(n, data)
            if was_dlen and not dlen:
                self.dlen_fell(n)

    def dlen_rose(self, n, data):
        if not self.samplerate and not self.told_no_rate:
            self.warn(n, n, 'Sample rate unknown: timing not checked')
            self.told_no_rate = True
        if self.after_dlen and self.after_dlen['word']:
            w = self.after_dlen['word']
            self.warn(w['ss'], n, 'No load pulse after DLEN fell: word %s 0x%04X not loaded'
                      % (w['word'], w['value']))
        self.after_dlen = None
        if self.pause:
            fall, need, what, unit = self.pause
            self.check_min(fall, n, need, what, unit)
            self.pause = None
        if data:
            self.warn(n, n, 'DATA high when DLEN rose; the chip needs it low')
        self.transfer = {'ss': n, 'clocks': []}

    def clb_rose(self, n, data):
        self.pulse = None
        if self.transfer:
            clocks = self.transfer['clocks']
            if not clocks:
                self.check_min(self.transfer['ss'], n, DLEN_TO_CLB, 'DLEN rise to first CLB {}')
            self.check_low(n)
            if self.data_changed is not None:
                self.check_min(self.data_changed, n, SETUP, 'DATA set-up {} before CLB rise')
            clocks.append((data, n))
            self.pulse = {'rise': n, 'clock': len(clocks) - 1, 'data': data}
        elif self.after_dlen:
            self.check_min(self.after_dlen['fall'], n, DLEN_TO_LOAD, 'DLEN fall to load pulse {}')
            self.check_low(n)
            self.pulse = {'rise': n, 'load': self.after_dlen['word']}
            self.after_dlen = None

    def check_low(self, n):
        if self.clb_fell is not None:
            self.check_min(self.clb_fell, n, CLB_LOW, 'CLB low {}')

    def clb_fell_at(self, n, data):
        p = self.pulse
        self.pulse = None
        self.clb_fell = n
        if not p:
            return
        self.check_min(p['rise'], n, CLB_HIGH, 'CLB high {}')
        if 'load' in p:
            self.loaded(p['rise'], n, p['load'])
        elif data != p['data']:
            self.warn(p['rise'], n, '%s: DATA changed while CLB was high '
                      '(%d at the rising edge, %d at the falling edge)'
                      % (bit_name(p['clock']), p['data'], data))

    def dlen_fell(self, n):
        t = self.transfer
        self.transfer = None
        if not t:
            return # the capture began inside a transfer
        clocks = t['clocks']
        spans = [(c[1], clocks[i + 1][1] if i + 1 < len(clocks) else n)
                 for i, c in enumerate(clocks)]
        for i, (level, _) in enumerate(clocks):
            name = bit_name(i)
            short = 'Lead' if i == 0 else name.split()[-1]
            self.ann(spans[i][0], spans[i][1], Ann.BIT,
                     ['%s: %d' % (name, level), '%s: %d' % (short, level), '%d' % level])
        word = None
        if len(clocks) != TRANSFER_CLOCKS:
            k = len(clocks)
            self.warn(t['ss'], n, '%s while DLEN was high; a word takes %d '
                      '(the leading 0 and %d bits): nothing loaded'
                      % (clocks_text(k), TRANSFER_CLOCKS, TRANSFER_CLOCKS - 1))
            self.ann(t['ss'], n, Ann.WORD, ['%s: no word' % clocks_text(k), clocks_text(k), '?'])
        else:
            value = 0
            for level, _ in clocks[1:]:
                value = value << 1 | level
            kind = 'B' if field(value, 'WORD_B') else 'A'
            if clocks[0][0]:
                self.warn(t['ss'], n, 'Leading bit is 1; the chip tests for a 0: '
                          'word %s 0x%04X not loaded' % (kind, value))
                self.ann(t['ss'], n, Ann.WORD, ['Leading 1, word %s: 0x%04X (not loaded)'
                                                % (kind, value), '%s: 0x%04X' % (kind, value),
                                                kind])
            else:
                word = self.word(value, t['ss'], n, spans)
        self.after_dlen = {'fall': n, 'word': word}

    def word(self, value, ss, es, spans):
        '''Annotates a well-formed transfer; returns it as the chip would load it.'''
        def annotate(hi, lo, texts):
            # Word bit k came with clock 16 - k.
            last = TRANSFER_CLOCKS - 1
            self.ann(spans[last - hi][0], spans[last - lo][1], Ann.FIELD, texts)

        if field(value, 'WORD_B'):
            w = {'word': 'B', 'value': value, 'fm': field(value, 'FM'),
                 'refh': field(value, 'REFH'), 'cp': field(value, 'CP3', 'CP0'),
                 'sb2': field(value, 'SB2'), 'sla': field(value, 'SLA'),
                 'pdm': field(value, 'PDM1', 'PDM0'), 'brm': field(value, 'BRM'),
                 'test': field(value, 'T3', 'T0')}
            self.ann(ss, es, Ann.WORD, ['Leading 0, word B: 0x%04X' % value,
                                        'B: 0x%04X' % value, 'B'])
            for f in word_b_fields(value):
                annotate(*f)
        else:
            n = divider(value)
            vco = None if self.word_b is None else n * step_khz(self.word_b)
            receiver = vco - self.if_khz if vco is not None and self.if_khz else None
            w = {'word': 'A', 'value': value, 'divider': n, 'vco_khz': vco,
                 'receiver_khz': receiver}
            text = 'Leading 0, word A: 0x%04X' % value
            if vco is not None:
                text += ', VCO %s kHz' % fmt_number(vco)
            if receiver is not None:
                text += ', receiver %s kHz' % fmt_number(receiver)
            self.ann(ss, es, Ann.WORD, [text, 'A: 0x%04X' % value, 'A'])
            flag = bit('WORD_B')
            annotate(flag, flag, ['Word A', 'A'])
            if vco is None:
                annotate(flag - 1, 0, ['N %d: VCO unknown, no word B loaded yet' % n, 'N %d' % n])
            else:
                annotate(flag - 1, 0, ['N %d: VCO %s kHz (%s kHz steps)'
                                       % (n, fmt_number(vco), fmt_number(step_khz(self.word_b))),
                                       'N %d' % n])
            if n < MIN_DIVIDER:
                self.warn(spans[1][0], es, 'Divider N %d is below the chip\'s minimum of %d'
                          % (n, MIN_DIVIDER))
        w['ss'] = ss
        return w

    def loaded(self, rise, fall, w):
        if not w:
            self.ann(rise, fall, Ann.LOAD, ['Load pulse: nothing to load', 'Load', 'L'])
            return
        kind = w['word']
        self.ann(rise, fall, Ann.LOAD, ['Load pulse: word %s into latch %s' % (kind, kind),
                                        'Load %s' % kind, 'L'])
        self.put(w['ss'], fall, self.out_python, {k: v for k, v in w.items() if k != 'ss'})
        if kind == 'B':
            self.word_b = w['value']
            self.pause = (fall, AFTER_B, 'Word B\'s load pulse to next DLEN rise {}', 'µs')
        else:
            sla = 1 if sla_in_effect(self.word_b) else 0
            self.pause = (fall, AFTER_A_SLA1 if sla else AFTER_A_SLA0,
                          'Word A\'s load pulse (SLA %d) to next DLEN rise {}' % sla, 'ms')
