// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
/* Control of the full-disk interposer (full_disk_interposer.c), an LD_PRELOAD
 * library that makes one folder behave as a small file system with a given
 * number of bytes free, so that a test can fill the disk without root.
 *
 * Environment, read when the library is loaded (for a program a test starts):
 *   PLL_FULL_DIR   the folder that lies on the full file system
 *   PLL_FULL_FREE  bytes still free there (default 0)
 *
 * Only write() is counted; removing or shortening a file frees nothing.
 * Programs find the functions with dlsym(RTLD_DEFAULT, ...), so that a test
 * still runs (and skips) without the preload. */

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*PllFullDiskFn)(const char *dir, long long bytesFree);
typedef long long (*PllFullDiskFreeFn)(void);

/* From now on files below dir share bytesFree bytes; a null dir ends it. */
void pll_full_disk(const char *dir, long long bytesFree);
/* The bytes still free. */
long long pll_full_disk_free(void);

#ifdef __cplusplus
}
#endif
