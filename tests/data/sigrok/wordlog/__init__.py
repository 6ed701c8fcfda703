##
## This file is part of PLL Tuner (plltuner).
##

'''
For the tests only: stacked on saa1057 or lm7001, shows each dict they pass
up as one annotation, its items sorted by key: "divider=1955 value=1955 ...".
'''

from .pd import Decoder
