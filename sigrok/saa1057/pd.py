##
## This file is part of PLL Tuner (plltuner).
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

def step_khz(word_b):
    # FM goes through the chip's divide-by-10 prescaler.
    return (1.25 if (word_b >> 13) & 1 else 1.0) * (10 if (word_b >> 14) & 1 else 1)

def sla_in_effect(word_b):
    # SB2 0 makes the chip take SLA to T0 as 0.
    return word_b is not None and (word_b >> 8) & 1 and (word_b >> 7) & 1

def word_b_fields(v):
    '''Word B's fields: (first bit, last bit, texts), bit 15 first.'''
    fm, refh, sb2 = (v >> 14) & 1, (v >> 13) & 1, (v >> 8) & 1
    cp = (v >> 9) & 0xF
    fields = [
        (15, 15, ['Word B', 'B']),
        (14, 14, ['FM %d: %s input' % (fm, 'FM' if fm else 'AM'), 'FM %d' % fm]),
        (13, 13, ['REFH %d: %s kHz reference' % (refh, '1.25' if refh else '1'),
                  'REFH %d' % refh]),
        (12, 9, ['CP %s: %s' % (binary(cp, 4), 'charge-pump gain ' + CP_GAIN[cp]
                                if cp in CP_GAIN else 'gain not in the datasheet'),
                 'CP %s' % binary(cp, 4)]),
        (8, 8, ['SB2 %d: SLA to T0 %s' % (sb2, 'in use' if sb2 else 'taken as 0'),
                'SB2 %d' % sb2]),
    ]
    # SLA to T0 as the chip takes them, with what was sent when SB2 zeroes it.
    def option(hi, lo, name, meaning):
        sent = (v >> lo) & ((1 << (hi - lo + 1)) - 1)
        used = sent if sb2 else 0
        label = '%s %s' % (name, binary(sent, hi - lo + 1))
        if used != sent:
            label += ', taken as %s (SB2 0)' % binary(used, hi - lo + 1)
        fields.append((hi, lo, ['%s: %s' % (label, meaning(used)), label]))
    option(7, 7, 'SLA', lambda s: 'latch A loaded synchronously' if s
           else 'latch A loaded at once')
    option(6, 5, 'PDM', lambda p: 'digital phase detector ' +
           {0b10: 'always on', 0b11: 'off'}.get(p, 'automatic'))
    option(4, 4, 'BRM', lambda b: 'bus receiver off between transfers' if b
           else 'bus receiver always on')
    option(3, 0, 'T', lambda t: 'TEST pin ' +
           TEST_PIN.get(t, 'use not in the datasheet').format(ref=40 if refh else 32))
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
        for i, (bit, _) in enumerate(clocks):
            name = bit_name(i)
            short = 'Lead' if i == 0 else name.split()[-1]
            self.ann(spans[i][0], spans[i][1], Ann.BIT,
                     ['%s: %d' % (name, bit), '%s: %d' % (short, bit), '%d' % bit])
        word = None
        if len(clocks) != TRANSFER_CLOCKS:
            k = len(clocks)
            self.warn(t['ss'], n, '%s while DLEN was high; a word takes 17 '
                      '(the leading 0 and 16 bits): nothing loaded' % clocks_text(k))
            self.ann(t['ss'], n, Ann.WORD, ['%s: no word' % clocks_text(k), clocks_text(k), '?'])
        else:
            value = 0
            for bit, _ in clocks[1:]:
                value = value << 1 | bit
            kind = 'B' if value & 0x8000 else 'A'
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
        def field(hi, lo, texts):
            # Word bit k came with clock 16 - k.
            self.ann(spans[16 - hi][0], spans[16 - lo][1], Ann.FIELD, texts)

        if value & 0x8000:
            w = {'word': 'B', 'value': value, 'fm': value >> 14 & 1, 'refh': value >> 13 & 1,
                 'cp': value >> 9 & 0xF, 'sb2': value >> 8 & 1, 'sla': value >> 7 & 1,
                 'pdm': value >> 5 & 3, 'brm': value >> 4 & 1, 'test': value & 0xF}
            self.ann(ss, es, Ann.WORD, ['Leading 0, word B: 0x%04X' % value,
                                        'B: 0x%04X' % value, 'B'])
            for f in word_b_fields(value):
                field(*f)
        else:
            n = value & 0x7FFF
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
            field(15, 15, ['Word A', 'A'])
            if vco is None:
                field(14, 0, ['N %d: VCO unknown, no word B loaded yet' % n, 'N %d' % n])
            else:
                field(14, 0, ['N %d: VCO %s kHz (%s kHz steps)'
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
