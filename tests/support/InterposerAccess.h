// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a test needs to drive the ioctl interposer (ioctl_interposer.c, an
// LD_PRELOAD library set by CTest): its read-out, found at run time so that
// a test without the preload skips, a pseudo-terminal for it to stand in
// for, and fault settings that are taken back when a test ends.

#include "support/ioctl_interposer.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

// The interposer's read-out.
struct Interposer {
    PllIfakeCountFn count = nullptr;
    PllIfakeRecordFn record = nullptr;
    PllIfakeResetFn reset = nullptr;
    PllIfakeLinesFn lines = nullptr;
    PllIfakeFailAfterFn failAfter = nullptr;
    PllIfakeFailOnceFn failOnce = nullptr;
    PllIfakeCarrierVcosFn carrierVcos = nullptr;

    Interposer() {
        count = reinterpret_cast<PllIfakeCountFn>(dlsym(RTLD_DEFAULT, "pll_ifake_record_count"));
        record = reinterpret_cast<PllIfakeRecordFn>(dlsym(RTLD_DEFAULT, "pll_ifake_record"));
        reset = reinterpret_cast<PllIfakeResetFn>(dlsym(RTLD_DEFAULT, "pll_ifake_reset"));
        lines = reinterpret_cast<PllIfakeLinesFn>(dlsym(RTLD_DEFAULT, "pll_ifake_lines"));
        failAfter =
            reinterpret_cast<PllIfakeFailAfterFn>(dlsym(RTLD_DEFAULT, "pll_ifake_fail_after"));
        failOnce = reinterpret_cast<PllIfakeFailOnceFn>(dlsym(RTLD_DEFAULT, "pll_ifake_fail_once"));
        carrierVcos = reinterpret_cast<PllIfakeCarrierVcosFn>(
            dlsym(RTLD_DEFAULT, "pll_ifake_carrier_vcos"));
    }
    bool loaded() const { return count && record && reset && lines && failAfter && failOnce; }

    // Attempts to open the device, refused or not.
    int opens() const {
        const auto all = allRecords();
        return int(std::count_if(all.begin(), all.end(), [](const PllIfakeRecord &r) {
            return r.request == PLL_IFAKE_OPEN;
        }));
    }

    // Every call on the device, terminal settings and closes included.
    std::vector<PllIfakeRecord> allRecords() const {
        std::vector<PllIfakeRecord> out(static_cast<std::size_t>(count()));
        for (long i = 0; i < long(out.size()); ++i) {
            record(i, &out[std::size_t(i)]);
        }
        return out;
    }
    // The modem-line and break calls: what a USB adapter pays a round trip for.
    std::vector<PllIfakeRecord> records() const {
        std::vector<PllIfakeRecord> out = allRecords();
        std::erase_if(out, [](const PllIfakeRecord &r) {
            return r.request == PLL_IFAKE_TCSETATTR || r.request == PLL_IFAKE_CLOSE ||
                   r.request == PLL_IFAKE_OPEN;
        });
        return out;
    }
};

// A pseudo-terminal pair; the interposer stands in for its slave side.
struct Pty {
    int master = -1;
    QString slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
            slave = QString::fromLocal8Bit(ptsname(master));
        }
        qputenv("PLL_IFAKE_DEVICE", slave.toLocal8Bit());
        qputenv("PLL_IFAKE_MASTER_FD", QByteArray::number(master));
    }
    ~Pty() {
        if (master >= 0) {
            ::close(master);
        }
    }
};

// Each test's fault settings, taken back when it ends.
struct FaultEnv {
    FaultEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~FaultEnv() { qunsetenv(m_name); }
    const char *m_name;
};
