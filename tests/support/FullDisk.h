// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A folder that lies on a full file system for as long as the scope lasts,
// through the full-disk interposer (full_disk_interposer.c) that CTest
// preloads. Without the preload loaded() is false and the test skips.

#include "support/full_disk_interposer.h"

#include <QByteArray>
#include <QString>
#include <dlfcn.h>

class FullDisk {
  public:
    // dir: the folder; bytesFree: what still fits there.
    FullDisk(const QString &dir, long long bytesFree) {
        m_set = reinterpret_cast<PllFullDiskFn>(dlsym(RTLD_DEFAULT, "pll_full_disk"));
        m_free = reinterpret_cast<PllFullDiskFreeFn>(dlsym(RTLD_DEFAULT, "pll_full_disk_free"));
        if (m_set) {
            m_set(dir.toLocal8Bit().constData(), bytesFree);
        }
    }
    ~FullDisk() {
        if (m_set) {
            m_set(nullptr, 0);
        }
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    static bool loaded() { return dlsym(RTLD_DEFAULT, "pll_full_disk") != nullptr; }
    long long bytesFree() const { return m_free ? m_free() : 0; }

  private:
    PllFullDiskFn m_set = nullptr;
    PllFullDiskFreeFn m_free = nullptr;
};
