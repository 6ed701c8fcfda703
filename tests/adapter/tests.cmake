# SPDX-License-Identifier: GPL-3.0-or-later

plltuner_test(adapter/tst_adaptercheck LOGIC) # with the ioctl interposer; runs the program too
