##
## This file is part of PLL Tuner (plltuner).
##
## SPDX-License-Identifier: GPL-3.0-or-later
##

import sigrokdecode as srd

# Every minimum time of the LM7001 datasheet (7.2 MHz crystal), in seconds.
MIN_TIME = 1.5e-6

WORD_BITS = 24
# The register's bits in the order they are sent; after 24 clocks the first
# one sent sits in D0.
BIT_NAMES = ['D%d' % k for k in range(14)] + \
            ['T0', 'T1', 'B0', 'B1', 'B2', 'TB', 'R0', 'R1', 'R2', 'S']

# Reference frequency in kHz by R0 R1 R2 read as a binary number, R0 first.
REFERENCE_KHZ = [100, 50, 25, 5, 10, 9, 1, 5]

class Ann:
    BIT, WORD, FIELD, WARNING = range(4)

def fmt_number(v):
    return ('%.3f' % v).rstrip('0').rstrip('.')

def fmt_us(seconds):
    return '%s µs' % fmt_number(seconds * 1e6)

def clocks_text(k):
    return '%d clock%s' % (k, '' if k == 1 else 's')

def bit(name):
    return BIT_NAMES.index(name)

def decode_word(bits):
    '''The latched register as a dict: fields, divider and VCO frequency.'''
    b = lambda name: (bits >> bit(name)) & 1
    r = b('R0') << 2 | b('R1') << 1 | b('R2')
    d = bits & ((1 << bit('T0')) - 1) # D0..D13
    divider = d if b('S') else d >> bit('D4') # AM ignores D0..D3
    return {'word': bits, 'divider': divider, 'reference_khz': REFERENCE_KHZ[r],
            'vco_khz': divider * REFERENCE_KHZ[r], 't0': b('T0'), 't1': b('T1'),
            'b0': b('B0'), 'b1': b('B1'), 'b2': b('B2'), 'tb': b('TB'), 'r': r, 's': b('S')}

def fields(w):
    '''(first bit, last bit, texts) of each field, D0 first.'''
    n = w['divider']
    f = []
    def add(first, last, texts):
        f.append((bit(first), bit(last), texts))
    if w['s']:
        add('D0', 'D13', ['D0–D13: N %d' % n, 'N %d' % n])
    else:
        add('D0', 'D3', ['D0–D3: ignored (AM)', 'ignored'])
        add('D4', 'D13', ['D4–D13: N %d' % n, 'N %d' % n])
    for name in ('T0', 'T1'):
        v = w[name.lower()]
        add(name, name, ['%s %d: test bit%s' % (name, v, ', 0 in use' if v else ''),
                         '%s %d' % (name, v)])
    for output, name in enumerate(('B0', 'B1', 'B2'), 1):
        v = w[name.lower()]
        add(name, name, ['%s %d: band output BO%d = %d' % (name, v, output, v),
                         '%s %d' % (name, v)])
    tb = w['tb']
    add('TB', 'TB', ['TB %d: %s' % (tb, '8 Hz time base on BO1' if tb else 'no time base on BO1'),
                     'TB %d' % tb])
    r = format(w['r'], '03b')
    add('R0', 'R2', ['R0 R1 R2 %s: reference %d kHz' % (r, w['reference_khz']), 'R %s' % r])
    s = w['s']
    add('S', 'S', ['S %d: %s input' % (s, 'FM' if s else 'AM'), 'S %d' % s])
    return f

class Decoder(srd.Decoder):
    api_version = 3
    id = 'lm7001'
    name = 'LM7001'
    longname = 'Sanyo LM7001 radio tuning synthesizer'
    desc = 'AM/FM frequency synthesizer on a three-wire bus (CE, CL, DATA).'
    license = 'gplv3+'
    inputs = ['logic']
    outputs = ['lm7001']
    tags = ['IC', 'Wireless/RF']
    channels = (
        {'id': 'ce', 'name': 'CE', 'desc': 'Chip enable'},
        {'id': 'cl', 'name': 'CL', 'desc': 'Clock'},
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
        ('warning', 'Warning'),
    )
    annotation_rows = (
        ('bits', 'Bits', (Ann.BIT,)),
        ('words', 'Words', (Ann.WORD,)),
        ('fields', 'Fields', (Ann.FIELD,)),
        ('warnings', 'Warnings', (Ann.WARNING,)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.samplerate = None
        self.told_no_rate = False
        self.shift = 0            # the chip's shift register, D0 = bit 0
        self.transfer = None      # while CE is high: start and clocks
        self.cl_rose = None       # the last CL rise while CE was high
        self.pulse = None         # rise of the CL pulse now high, when it counts
        self.cl_fell = None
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

    def check_min(self, ss, es, what):
        '''Warns when es - ss is below 1.5 us; what holds {} for the time.'''
        if not self.samplerate:
            return
        took = (es - ss) / self.samplerate
        if took < MIN_TIME * (1 - 1e-9):
            self.warn(ss, es, '%s, needs %s' % (what.format(fmt_us(took)), fmt_us(MIN_TIME)))

    def decode(self):
        ce, cl, data = self.wait({})
        while True:
            was_ce, was_cl, was_data = ce, cl, data
            ce, cl, data = self.wait([{0: 'e'}, {1: 'e'}, {2: 'e'}])
            n = self.samplenum
            # Lines that change in one sample are taken in this order, so a
            # program that drops CL and CE in one write ends a transfer cleanly.
            if ce and not was_ce:
                self.ce_rose(n)
            if was_cl and not cl:
                self.cl_fell_at(n)
            if data != was_data:
                self.data_changed_at(n)
            if cl and not was_cl:
                self.cl_rose_at(n, data)
            if was_ce and not ce:
                self.ce_fell(n)

    def ce_rose(self, n):
        if not self.samplerate and not self.told_no_rate:
            self.warn(n, n, 'Sample rate unknown: timing not checked')
            self.told_no_rate = True
        self.transfer = {'ss': n, 'clocks': []}
        self.cl_rose = None

    def cl_fell_at(self, n):
        if self.pulse is not None:
            self.check_min(self.pulse, n, 'CL high {}')
        self.pulse = None
        self.cl_fell = n

    def data_changed_at(self, n):
        self.data_changed = n
        if self.transfer and self.cl_rose is not None:
            self.check_min(self.cl_rose, n, 'DATA hold {} after CL rise')

    def cl_rose_at(self, n, data):
        if not self.transfer:
            return # CE low: the chip ignores CL
        clocks = self.transfer['clocks']
        if not clocks:
            self.check_min(self.transfer['ss'], n, 'CE rise to first CL {}')
        if self.cl_fell is not None:
            self.check_min(self.cl_fell, n, 'CL low {}')
        if self.data_changed is not None:
            self.check_min(self.data_changed, n, 'DATA set-up {} before CL rise')
        clocks.append((data, n))
        self.shift = (self.shift >> 1) | (data << (WORD_BITS - 1))
        self.pulse = n
        self.cl_rose = n

    def ce_fell(self, n):
        t = self.transfer
        self.transfer = None
        if not t:
            return # the capture began inside a transfer
        clocks = t['clocks']
        if clocks:
            self.check_min(clocks[-1][1], n, 'Last CL rise to CE fall {}')
        k = len(clocks)
        if k != WORD_BITS:
            self.warn(t['ss'], n, '%s while CE was high; the LM7001 takes %d'
                      % (clocks_text(k), WORD_BITS))

        # With k clocks the first one sent ends at register bit 24 - k; with
        # more than 24 the first k - 24 are shifted out.
        spans = [(c[1], clocks[i + 1][1] if i + 1 < k else n) for i, c in enumerate(clocks)]
        for i, (level, _) in enumerate(clocks):
            pos = i + WORD_BITS - k
            name = BIT_NAMES[pos] if pos >= 0 else 'Shifted out'
            self.ann(spans[i][0], spans[i][1], Ann.BIT,
                     ['%s: %d' % (name, level), '%d' % level])

        w = decode_word(self.shift)
        w['clocks'] = k
        w['receiver_khz'] = w['vco_khz'] - self.if_khz if self.if_khz else None
        text = 'Word 0x%06X: VCO %d kHz' % (w['word'], w['vco_khz'])
        if w['receiver_khz'] is not None:
            text += ', receiver %s kHz' % fmt_number(w['receiver_khz'])
        if k != WORD_BITS:
            text += ' (after %s)' % clocks_text(k)
        self.ann(t['ss'], n, Ann.WORD, [text, '0x%06X' % w['word']])
        if k >= WORD_BITS:
            # Every field came in this transfer: it has a place on the trace.
            for lo, hi, texts in fields(w):
                self.ann(spans[lo + k - WORD_BITS][0], spans[hi + k - WORD_BITS][1],
                         Ann.FIELD, texts)
        self.put(t['ss'], n, self.out_python, w)
