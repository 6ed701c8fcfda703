// SPDX-License-Identifier: GPL-3.0-or-later

/* LD_PRELOAD library: a small file system that fills up, without root.
 * Every write() to a file below one folder takes from a budget of free
 * bytes; a write that does not fit writes what still fits and reports it, as
 * the kernel does, and once nothing is free every further write fails with
 * ENOSPC. See full_disk_interposer.h for the environment and the calls. */
#define _GNU_SOURCE
#include "full_disk_interposer.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char fullDir[PATH_MAX]; /* empty: no full file system */
static size_t fullDirLength;
static long long freeBytes;

typedef ssize_t (*WriteFn)(int, const void *, size_t);

static WriteFn realWrite(void) {
    static WriteFn fn;
    if (!fn) {
        fn = (WriteFn)dlsym(RTLD_NEXT, "write");
    }
    return fn;
}

void pll_full_disk(const char *dir, long long bytesFree) {
    fullDir[0] = '\0';
    fullDirLength = 0;
    freeBytes = bytesFree < 0 ? 0 : bytesFree;
    if (dir && *dir && realpath(dir, fullDir)) {
        fullDirLength = strlen(fullDir);
    } else {
        fullDir[0] = '\0';
    }
}

long long pll_full_disk_free(void) {
    return freeBytes;
}

__attribute__((constructor)) static void readEnvironment(void) {
    const char *dir = getenv("PLL_FULL_DIR");
    const char *bytes = getenv("PLL_FULL_FREE");
    if (dir && *dir) {
        pll_full_disk(dir, bytes ? atoll(bytes) : 0);
    }
}

/* Whether fd is a file below the full folder. */
static int onFullDisk(int fd) {
    if (fullDirLength == 0) {
        return 0;
    }
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) {
        return 0;
    }
    path[n] = '\0';
    return strncmp(path, fullDir, fullDirLength) == 0 && path[fullDirLength] == '/';
}

ssize_t write(int fd, const void *buf, size_t count) {
    const WriteFn next = realWrite();
    if (count == 0 || !onFullDisk(fd)) {
        return next(fd, buf, count);
    }
    if (freeBytes <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const size_t fits = (long long)count > freeBytes ? (size_t)freeBytes : count;
    const ssize_t written = next(fd, buf, fits);
    if (written > 0) {
        freeBytes -= written;
    }
    return written;
}
