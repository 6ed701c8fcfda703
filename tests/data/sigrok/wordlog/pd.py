##
## This file is part of PLL Tuner (plltuner).
##

import sigrokdecode as srd

class Decoder(srd.Decoder):
    api_version = 3
    id = 'wordlog'
    name = 'Word log'
    longname = 'Chip words as passed up (tests)'
    desc = 'Shows the Python output of saa1057 and lm7001.'
    license = 'unknown'
    inputs = ['saa1057', 'lm7001']
    outputs = []
    tags = ['Util']
    annotations = (('word', 'Word'),)
    annotation_rows = (('words', 'Words', (0,)),)

    def reset(self):
        pass

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def decode(self, ss, es, data):
        self.put(ss, es, self.out_ann,
                 [0, [' '.join('%s=%s' % (k, data[k]) for k in sorted(data))]])
