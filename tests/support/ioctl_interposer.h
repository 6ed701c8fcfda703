// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
/* Control and read-out of the ioctl interposer (ioctl_interposer.c), an
 * LD_PRELOAD library that lends a pseudo-terminal the modem-control lines of
 * a real serial port. Ptys reject TIOCMSET, TIOCMBIS and TIOCMBIC with ENOTTY
 * and ignore break, so the interposer answers those calls itself for the one
 * device named in PLL_IFAKE_DEVICE and records each call with its time.
 *
 * Environment, read each time that device is opened:
 *   PLL_IFAKE_DEVICE       path of the device to stand in for (a pty slave)
 *   PLL_IFAKE_LATENCY_US   added to every modem-line call (a USB adapter's round trip)
 *   PLL_IFAKE_OPEN_ERRNO   open fails with this errno (ENOENT, EACCES, EBUSY or a number)
 *   PLL_IFAKE_MODEM_ERRNO  every modem-line call fails with this errno (ENOTTY: no modem lines)
 *   PLL_IFAKE_EIO_AFTER    after this many modem-line calls every further one fails with EIO
 *   PLL_IFAKE_HUPCL_ERRNO  a tcsetattr that would clear HUPCL fails with this errno
 *   PLL_IFAKE_LOG          append one line per modem-line call to this file
 *   PLL_IFAKE_MASTER_FD    the pty's master descriptor in this process: the far end
 *                          of the cable, where bytes for the program's input go in
 *   PLL_IFAKE_PLUG         "loopback": the RS-232 test plug. CTS follows RTS, DSR and
 *                          DCD follow DTR; a break puts one NUL byte into the input
 *                          (raw mode reads a break so), and bytes written to the
 *                          device come back as input unless break holds TxD
 *   PLL_IFAKE_BREAK        "ignore": break requests succeed and change nothing, as on
 *                          a USB adapter whose driver has no break
 *   PLL_IFAKE_BREAK_ERRNO  break requests fail with this errno (ENOTTY, EINVAL)
 *   PLL_IFAKE_STUCK        inputs held at a level, as "cts=0,dcd=1" (cts, dsr, dcd, ri)
 *   PLL_IFAKE_CARRIER_LINE the input that carries the receiver's carrier line: dcd, cts,
 *                          dsr or ri, with ~ before it when asserted means no carrier
 *   PLL_IFAKE_CARRIER_VCO  the stations, as the VCOs in kHz the chip must be tuned to for
 *                          the line to say "carrier", comma-separated ("1155,1700")
 *   PLL_IFAKE_CARRIER_WIDTH how far from a station's VCO, in kHz, the line still says so
 *   PLL_IFAKE_CARRIER_CHIP "lm7001": follow the LM7001's divider; else the SAA1057's word A.
 *                          The interposer decodes the frames on the lines (DATA on TxD's
 *                          break, CLB on DTR, DLEN on RTS) as the chips latch them
 *
 * Without a plug TIOCMGET reports a modem at the far end: DSR, CTS and carrier on.
 * The interposer also plays the kernel's part at the last close of the device:
 * with HUPCL set in the terminal settings at that moment, DTR and RTS drop,
 * and break is always released. Each tcsetattr on the device is recorded as
 * PLL_IFAKE_TCSETATTR with the c_cflag passed, each close of its last
 * descriptor as PLL_IFAKE_CLOSE with the lines it leaves, and each attempt to
 * open it, refused or not, as PLL_IFAKE_OPEN.
 *
 * Programs find the functions below with dlsym(RTLD_DEFAULT, ...), so that
 * they still run (and skip) without the preload. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct PllIfakeRecord {
    int64_t tNs;           /* CLOCK_MONOTONIC at the call's start */
    int64_t tEndNs;        /* and at its end */
    unsigned long request; /* TIOCMSET, TIOCMGET, TIOCMBIS, TIOCMBIC, TIOCSBRK, TIOCCBRK,
                              PLL_IFAKE_TCSETATTR, PLL_IFAKE_CLOSE, PLL_IFAKE_OPEN */
    int arg;    /* the modem bits passed (TIOCMSET/BIS/BIC), the c_cflag (TCSETATTR), the lines
                   left (CLOSE), else 0 */
    int result; /* 0 or -1 */
    int error;  /* errno when result is -1 */
};

/* Line state bit for break, beside TIOCM_DTR and TIOCM_RTS. */
#define PLL_IFAKE_BREAK 0x40000000

/* Records that are not ioctls. */
#define PLL_IFAKE_TCSETATTR 0x7ce75e71UL
#define PLL_IFAKE_CLOSE 0x7cc105e0UL
#define PLL_IFAKE_OPEN 0x7c0be000UL

typedef long (*PllIfakeCountFn)(void);
typedef int (*PllIfakeRecordFn)(long index, struct PllIfakeRecord *out);
typedef void (*PllIfakeResetFn)(void);
typedef int (*PllIfakeLinesFn)(void);
typedef void (*PllIfakeFailAfterFn)(long calls, int error);
typedef void (*PllIfakeFailOnceFn)(long calls, int error);
typedef void (*PllIfakeCarrierVcosFn)(const char *vcos);

long pll_ifake_record_count(void);
int pll_ifake_record(long index, struct PllIfakeRecord *out);
void pll_ifake_reset(void); /* forgets the records */
int pll_ifake_lines(void);  /* TIOCM_DTR | TIOCM_RTS | PLL_IFAKE_BREAK as now set */
/* From now on, after `calls` more modem-line calls, fail each with `error` (0: never). */
void pll_ifake_fail_after(long calls, int error);
/* After `calls` more modem-line calls, fail the next one only with `error`. */
void pll_ifake_fail_once(long calls, int error);
/* The stations from now on, as PLL_IFAKE_CARRIER_VCO gives them ("" for none): the
 * receiver's carrier line follows the chip to them. */
void pll_ifake_carrier_vcos(const char *vcos);

#ifdef __cplusplus
}
#endif
