// SPDX-License-Identifier: GPL-3.0-or-later

/* LD_PRELOAD library: gives one pseudo-terminal the modem-control lines and
 * break of a serial port, records each such call with its time, and can add
 * latency or fail on request; it can also play a loopback plug at the far
 * end, an adapter without break and a stuck input. See ioctl_interposer.h
 * for the environment. */
#define _GNU_SOURCE
#include "ioctl_interposer.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#define MAX_RECORDS (1L << 17)

static struct PllIfakeRecord records[MAX_RECORDS];
static long recordCount;

#define MAX_DEVICE_FDS 8
static int deviceFds[MAX_DEVICE_FDS]; /* the stand-in device's open descriptors */
static int deviceFdCount;
static int lines; /* TIOCM_DTR | TIOCM_RTS | PLL_IFAKE_BREAK */
static long latencyUs;
static int modemErrno;      /* every modem call fails with this, 0: none */
static long callsLeft = -1; /* modem calls before failAfterErrno starts, -1: never */
static int failAfterErrno;
static long onceLeft = -1; /* modem calls before the one that fails with onceErrno */
static int onceErrno;
static int hupclErrno; /* a tcsetattr that clears HUPCL fails with this, 0: none */
static FILE *logFile;
static int plug;          /* a loopback plug is fitted */
static int masterFd = -1; /* the pty's master: the far end of the cable */
static int breakIgnored;  /* break is accepted and does nothing */
static int breakErrno;    /* break requests fail with this, 0: none */
static int stuckMask;     /* inputs held at a level whatever the outputs do */
static int stuckLevels;
/* The receiver's carrier line, which follows what the chip was last tuned
 * to: the frames on the lines (DATA on TxD's break, CLB on DTR, DLEN on
 * RTS) are decoded as the chips take them. */
static int carrierBit;       /* TIOCM_CAR, TIOCM_CTS, TIOCM_DSR or TIOCM_RNG; 0: none */
static int carrierActiveLow; /* the input is asserted while there is no carrier */
#define MAX_CARRIERS 16
static int carrierVcos[MAX_CARRIERS];
static int carrierCount;
static int carrierWidth;   /* kHz either side of a station's VCO */
static int carrierFollowsLm; /* the LM7001's divider, else the SAA1057's word A */
static int saaVco = -1, lmVco = -1;
static uint32_t saaShift, lmShift;
static int saaCount, lmCount, saaLoadDue;
/* The program reads the inputs from the window's thread while the frame
 * player's thread sets the lines. */
static pthread_mutex_t callMutex = PTHREAD_MUTEX_INITIALIZER;

static int64_t nowNs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static int errnoFromText(const char *text) {
    if (!text || !*text) {
        return 0;
    }
    static const struct {
        const char *name;
        int value;
    } names[] = {
        {"ENOENT", ENOENT}, {"EACCES", EACCES}, {"EBUSY", EBUSY}, {"ENOTTY", ENOTTY}, {"EIO", EIO},
        {"ENXIO", ENXIO},   {"ENODEV", ENODEV}, {"EPERM", EPERM}, {"EINVAL", EINVAL},
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (strcmp(text, names[i].name) == 0) {
            return names[i].value;
        }
    }
    return atoi(text);
}

/* "cts=0,dcd=1": the inputs named, each held at its level. */
static void readStuckInputs(const char *text) {
    stuckMask = 0;
    stuckLevels = 0;
    static const struct {
        const char *name;
        int bit;
    } inputs[] = {{"cts", TIOCM_CTS}, {"dsr", TIOCM_DSR}, {"dcd", TIOCM_CAR}, {"ri", TIOCM_RNG}};
    while (text && *text) {
        for (size_t i = 0; i < sizeof inputs / sizeof inputs[0]; ++i) {
            const size_t n = strlen(inputs[i].name);
            if (strncmp(text, inputs[i].name, n) == 0 && text[n] == '=') {
                stuckMask |= inputs[i].bit;
                stuckLevels |= text[n + 1] == '1' ? inputs[i].bit : 0;
            }
        }
        text = strchr(text, ',');
        text = text ? text + 1 : NULL;
    }
}

static void readCarrierVcos(const char *vco) {
    carrierCount = 0;
    while (vco && *vco && carrierCount < MAX_CARRIERS) {
        carrierVcos[carrierCount++] = atoi(vco);
        vco = strchr(vco, ',');
        vco = vco ? vco + 1 : NULL;
    }
}

/* "dcd", "~cts": the carrier line; "1155,1700": the stations' VCOs in kHz. */
static void readCarrier(void) {
    carrierBit = 0;
    carrierActiveLow = 0;
    carrierCount = 0;
    const char *line = getenv("PLL_IFAKE_CARRIER_LINE");
    if (!line || !*line) {
        return;
    }
    carrierActiveLow = line[0] == '~';
    line += carrierActiveLow;
    carrierBit = strcmp(line, "dcd") == 0   ? TIOCM_CAR
                 : strcmp(line, "cts") == 0 ? TIOCM_CTS
                 : strcmp(line, "dsr") == 0 ? TIOCM_DSR
                 : strcmp(line, "ri") == 0  ? TIOCM_RNG
                                            : 0;
    readCarrierVcos(getenv("PLL_IFAKE_CARRIER_VCO"));
    const char *width = getenv("PLL_IFAKE_CARRIER_WIDTH");
    carrierWidth = width ? atoi(width) : 0;
    const char *chip = getenv("PLL_IFAKE_CARRIER_CHIP");
    carrierFollowsLm = chip && strcmp(chip, "lm7001") == 0;
    saaVco = lmVco = -1;
    saaCount = lmCount = saaLoadDue = 0;
}

/* The chips' side of one change of the lines. SAA1057: DLEN rising starts a
 * word, each CLB rise with DLEN high takes DATA (a leading 0 and 16 bits),
 * and a CLB pulse after DLEN fell loads it; word A (bit 15 clear) holds the
 * divider, which is the VCO in kHz at the program's 1 kHz reference.
 * LM7001: CE (DLEN) high enables, CL (CLB) rising takes DATA, D0 first, and
 * CE falling latches 24 bits; D4..D13 carry the program's ten VCO bits. */
static void chipsSee(int before, int after) {
    const int clbRises = !(before & TIOCM_DTR) && (after & TIOCM_DTR);
    const int dlenRises = !(before & TIOCM_RTS) && (after & TIOCM_RTS);
    const int dlenFalls = (before & TIOCM_RTS) && !(after & TIOCM_RTS);
    const uint32_t data = (after & PLL_IFAKE_BREAK) ? 1 : 0;
    if (dlenRises) {
        saaShift = lmShift = 0;
        saaCount = lmCount = saaLoadDue = 0;
    }
    if (clbRises && (after & TIOCM_RTS)) {
        saaShift = (saaShift << 1) | data;
        ++saaCount;
        if (lmCount < 24) {
            lmShift |= data << lmCount;
        }
        ++lmCount;
    } else if (clbRises && saaLoadDue) {
        const uint32_t word = saaShift & 0xFFFF;
        if (saaCount == 17 && !(saaShift & 0x10000) && !(word & 0x8000)) {
            saaVco = (int)(word & 0x7FFF);
        }
        saaLoadDue = 0;
    }
    if (dlenFalls) {
        saaLoadDue = 1;
        if (lmCount == 24) {
            lmVco = (int)((lmShift >> 4) & 0x3FF);
        }
    }
}

static int carrierNow(void) {
    const int vco = carrierFollowsLm ? lmVco : saaVco;
    if (vco < 0) {
        return 0;
    }
    for (int i = 0; i < carrierCount; ++i) {
        if (abs(vco - carrierVcos[i]) <= carrierWidth) {
            return 1;
        }
    }
    return 0;
}

static int isDevice(const char *path) {
    const char *device = getenv("PLL_IFAKE_DEVICE");
    if (!device || !*device || !path) {
        return 0;
    }
    if (strcmp(path, device) == 0) {
        return 1;
    }
    if (strncmp(path, "/dev/", 5) != 0) {
        return 0;
    }
    /* /dev/serial/by-id/... style links to the device */
    char a[PATH_MAX], b[PATH_MAX];
    return realpath(path, a) && realpath(device, b) && strcmp(a, b) == 0;
}

static void record(int64_t start, unsigned long request, int arg, int error);

/* Called before the real open: nonzero (with errno set) when it must fail. */
static int openRefused(const char *path) {
    if (!isDevice(path)) {
        return 0;
    }
    const int e = errnoFromText(getenv("PLL_IFAKE_OPEN_ERRNO"));
    if (e) {
        record(nowNs(), PLL_IFAKE_OPEN, 0, e);
        errno = e;
        return 1;
    }
    return 0;
}

static int isDeviceFd(int fd) {
    for (int i = 0; i < deviceFdCount; ++i) {
        if (deviceFds[i] == fd) {
            return 1;
        }
    }
    return 0;
}

static void addDeviceFd(int fd) {
    if (fd >= 0 && !isDeviceFd(fd) && deviceFdCount < MAX_DEVICE_FDS) {
        deviceFds[deviceFdCount++] = fd;
    }
}

/* Forgets fd; nonzero when it was the device's last descriptor. */
static int removeDeviceFd(int fd) {
    for (int i = 0; i < deviceFdCount; ++i) {
        if (deviceFds[i] == fd) {
            deviceFds[i] = deviceFds[--deviceFdCount];
            return deviceFdCount == 0;
        }
    }
    return 0;
}

static void record(int64_t start, unsigned long request, int arg, int error) {
    if (recordCount < MAX_RECORDS) {
        struct PllIfakeRecord *r = &records[recordCount++];
        r->tNs = start;
        r->tEndNs = nowNs();
        r->request = request;
        r->arg = arg;
        r->result = error ? -1 : 0;
        r->error = error;
    }
    if (logFile) {
        fprintf(logFile, "%lld %#lx %d %d %d\n", (long long)start, request, arg, error ? -1 : 0,
                error);
        fflush(logFile);
    }
}

static void opened(const char *path, int fd) {
    if (fd < 0 || !isDevice(path)) {
        return;
    }
    record(nowNs(), PLL_IFAKE_OPEN, 0, 0);
    if (deviceFdCount > 0) {
        /* Another descriptor of an open device: the lines stay as they are. */
        addDeviceFd(fd);
        return;
    }
    addDeviceFd(fd);
    /* Linux raises DTR and RTS when a serial port is opened. */
    lines = TIOCM_DTR | TIOCM_RTS;
    const char *latency = getenv("PLL_IFAKE_LATENCY_US");
    latencyUs = latency ? atol(latency) : 0;
    modemErrno = errnoFromText(getenv("PLL_IFAKE_MODEM_ERRNO"));
    const char *after = getenv("PLL_IFAKE_EIO_AFTER");
    callsLeft = (after && *after) ? atol(after) : -1;
    failAfterErrno = EIO;
    hupclErrno = errnoFromText(getenv("PLL_IFAKE_HUPCL_ERRNO"));
    const char *plugText = getenv("PLL_IFAKE_PLUG");
    plug = plugText && strcmp(plugText, "loopback") == 0;
    const char *master = getenv("PLL_IFAKE_MASTER_FD");
    masterFd = master && *master ? atoi(master) : -1;
    if (masterFd >= 0) {
        /* Input nobody reads must not stall the program: once the pty's
         * buffer is full, further bytes are lost, as in a UART's overrun. */
        const int flags = fcntl(masterFd, F_GETFL);
        if (flags >= 0) {
            fcntl(masterFd, F_SETFL, flags | O_NONBLOCK);
        }
    }
    const char *breakText = getenv("PLL_IFAKE_BREAK");
    breakIgnored = breakText && strcmp(breakText, "ignore") == 0;
    breakErrno = errnoFromText(getenv("PLL_IFAKE_BREAK_ERRNO"));
    readStuckInputs(getenv("PLL_IFAKE_STUCK"));
    readCarrier();
    const char *log = getenv("PLL_IFAKE_LOG");
    if (log && *log && !logFile) {
        logFile = fopen(log, "a");
    }
}

#define REAL(name, type)                                                                           \
    static type real_##name;                                                                       \
    if (!real_##name) {                                                                            \
        real_##name = (type)dlsym(RTLD_NEXT, #name);                                               \
    }

typedef ssize_t (*WriteFn)(int, const void *, size_t);
typedef int (*OpenFn)(const char *, int, ...);
typedef int (*OpenatFn)(int, const char *, int, ...);
typedef int (*CloseFn)(int);
typedef int (*DupFn)(int);
typedef int (*IoctlFn)(int, unsigned long, ...);
typedef int (*TcgetattrFn)(int, struct termios *);
typedef int (*TcsetattrFn)(int, int, const struct termios *);

static mode_t modeOf(int flags, va_list ap) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char *path, int flags, ...) {
    REAL(open, OpenFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    if (openRefused(path)) {
        return -1;
    }
    const int fd = real_open(path, flags, mode);
    opened(path, fd);
    return fd;
}

int open64(const char *path, int flags, ...) {
    REAL(open64, OpenFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    if (openRefused(path)) {
        return -1;
    }
    const int fd = real_open64(path, flags, mode);
    opened(path, fd);
    return fd;
}

int openat(int dirfd, const char *path, int flags, ...) {
    REAL(openat, OpenatFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    if (openRefused(path)) {
        return -1;
    }
    const int fd = real_openat(dirfd, path, flags, mode);
    opened(path, fd);
    return fd;
}

int openat64(int dirfd, const char *path, int flags, ...) {
    REAL(openat64, OpenatFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    if (openRefused(path)) {
        return -1;
    }
    const int fd = real_openat64(dirfd, path, flags, mode);
    opened(path, fd);
    return fd;
}

int close(int fd) {
    REAL(close, CloseFn);
    REAL(tcgetattr, TcgetattrFn);
    if (fd >= 0 && isDeviceFd(fd)) {
        const int64_t start = nowNs();
        struct termios tio;
        const int hangUp = real_tcgetattr(fd, &tio) == 0 && (tio.c_cflag & HUPCL);
        if (removeDeviceFd(fd)) {
            /* The last close: the kernel releases break and, with HUPCL,
             * drops DTR and RTS. */
            lines &= ~PLL_IFAKE_BREAK;
            if (hangUp) {
                lines &= ~(TIOCM_DTR | TIOCM_RTS);
            }
            record(start, PLL_IFAKE_CLOSE, lines, 0);
        }
    }
    return real_close(fd);
}

int dup(int fd) {
    REAL(dup, DupFn);
    const int copy = real_dup(fd);
    if (copy >= 0 && isDeviceFd(fd)) {
        addDeviceFd(copy);
    }
    return copy;
}

/* Nonzero when tio would clear HUPCL on the device, which has it set. */
static int clearsHangUp(int fd, const struct termios *tio) {
    REAL(tcgetattr, TcgetattrFn);
    struct termios now;
    return !(tio->c_cflag & HUPCL) && real_tcgetattr(fd, &now) == 0 && (now.c_cflag & HUPCL);
}

int tcsetattr(int fd, int actions, const struct termios *tio) {
    REAL(tcsetattr, TcsetattrFn);
    const int64_t start = nowNs();
    if (fd >= 0 && isDeviceFd(fd) && tio && hupclErrno && clearsHangUp(fd, tio)) {
        /* A device whose driver refuses the change: nothing is set. */
        record(start, PLL_IFAKE_TCSETATTR, (int)tio->c_cflag, hupclErrno);
        errno = hupclErrno;
        return -1;
    }
    const int result = real_tcsetattr(fd, actions, tio);
    if (fd >= 0 && isDeviceFd(fd) && tio) {
        const int error = result == 0 ? 0 : errno;
        record(start, PLL_IFAKE_TCSETATTR, (int)tio->c_cflag, error);
        errno = error;
    }
    return result;
}

/* Puts bytes into what the program reads from the device: the plug's wire
 * from TxD to RxD. */
static void intoInput(const void *bytes, size_t n) {
    REAL(write, WriteFn);
    if (masterFd >= 0) {
        const ssize_t written = real_write(masterFd, bytes, n);
        (void)written;
    }
}

ssize_t write(int fd, const void *bytes, size_t n) {
    REAL(write, WriteFn);
    if (fd >= 0 && plug && isDeviceFd(fd)) {
        /* Out on TxD and back on RxD, unless break holds the line. */
        if (!(lines & PLL_IFAKE_BREAK)) {
            intoInput(bytes, n);
        }
        return (ssize_t)n;
    }
    return real_write(fd, bytes, n);
}

/* The inputs as the far end sets them: without a plug a modem that holds
 * DSR, CTS and carrier; with the loopback plug CTS follows RTS, DSR and DCD
 * follow DTR. A stuck input keeps its level either way. */
static int inputs(void) {
    int in = TIOCM_DSR | TIOCM_CTS | TIOCM_CAR;
    if (plug) {
        in = (lines & TIOCM_RTS ? TIOCM_CTS : 0) | (lines & TIOCM_DTR ? TIOCM_DSR | TIOCM_CAR : 0);
    }
    if (carrierBit) {
        in &= ~carrierBit;
        in |= carrierNow() != carrierActiveLow ? carrierBit : 0;
    }
    return (in & ~stuckMask) | (stuckLevels & stuckMask);
}

static int isModemRequest(unsigned long request) {
    return request == TIOCMSET || request == TIOCMGET || request == TIOCMBIS ||
           request == TIOCMBIC || request == TIOCSBRK || request == TIOCCBRK;
}

static int modemCallLocked(unsigned long request, void *argp);

static int modemCall(unsigned long request, void *argp) {
    pthread_mutex_lock(&callMutex);
    const int result = modemCallLocked(request, argp);
    const int error = errno;
    pthread_mutex_unlock(&callMutex);
    errno = error;
    return result;
}

static int modemCallLocked(unsigned long request, void *argp) {
    const int64_t start = nowNs();
    const int linesBefore = lines;
    int arg = 0;
    if (request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC) {
        arg = argp ? *(const int *)argp : 0;
    }
    if (latencyUs > 0) {
        /* A fixed round trip: sleep most of it, spin the rest, so that the
         * stand-in's own timer error does not blur what is measured. */
        const int64_t until = start + (int64_t)latencyUs * 1000;
        const int64_t sleepUntil = until - 200000;
        if (sleepUntil > start) {
            struct timespec ts = {(time_t)(sleepUntil / 1000000000),
                                  (long)(sleepUntil % 1000000000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL) == EINTR) {
            }
        }
        while (nowNs() < until) {
        }
    }

    int error = modemErrno;
    if (!error && breakErrno && (request == TIOCSBRK || request == TIOCCBRK)) {
        error = breakErrno;
    }
    if (!error && callsLeft == 0) {
        error = failAfterErrno;
    }
    if (!error && callsLeft > 0) {
        --callsLeft;
    }
    if (onceLeft == 0) {
        error = error ? error : onceErrno;
        onceLeft = -1;
    } else if (onceLeft > 0) {
        --onceLeft;
    }
    if (!error) {
        const int modem = TIOCM_DTR | TIOCM_RTS;
        switch (request) {
        case TIOCMSET:
            lines = (lines & ~modem) | (arg & modem);
            break;
        case TIOCMBIS:
            lines |= arg & modem;
            break;
        case TIOCMBIC:
            lines &= ~(arg & modem);
            break;
        case TIOCMGET:
            *(int *)argp = (lines & modem) | inputs();
            break;
        case TIOCSBRK:
            if (breakIgnored) {
                break; /* a USB driver without break support: accepted, nothing happens */
            }
            if (plug && !(lines & PLL_IFAKE_BREAK)) {
                /* In raw mode a break arrives as one NUL byte. */
                intoInput("", 1);
            }
            lines |= PLL_IFAKE_BREAK;
            break;
        case TIOCCBRK:
            lines &= ~PLL_IFAKE_BREAK;
            break;
        }
    }

    if (lines != linesBefore) {
        chipsSee(linesBefore, lines);
    }
    record(start, request, arg, error);
    if (error) {
        errno = error;
        return -1;
    }
    return 0;
}

int ioctl(int fd, unsigned long request, ...) {
    REAL(ioctl, IoctlFn);
    va_list ap;
    va_start(ap, request);
    void *argp = va_arg(ap, void *);
    va_end(ap);
    if (fd >= 0 && isDeviceFd(fd) && isModemRequest(request)) {
        return modemCall(request, argp);
    }
    return real_ioctl(fd, request, argp);
}

long pll_ifake_record_count(void) {
    return recordCount;
}

int pll_ifake_record(long index, struct PllIfakeRecord *out) {
    if (index < 0 || index >= recordCount || !out) {
        return -1;
    }
    *out = records[index];
    return 0;
}

void pll_ifake_reset(void) {
    recordCount = 0;
}

int pll_ifake_lines(void) {
    return lines;
}

void pll_ifake_fail_after(long calls, int error) {
    callsLeft = error ? calls : -1;
    failAfterErrno = error;
}

void pll_ifake_fail_once(long calls, int error) {
    onceLeft = error ? calls : -1;
    onceErrno = error;
}

void pll_ifake_carrier_vcos(const char *vcos) {
    pthread_mutex_lock(&callMutex);
    readCarrierVcos(vcos);
    pthread_mutex_unlock(&callMutex);
}
