// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/FileIdentity.h"

// Compares identities, not spellings; two names that both find nothing don't match.
bool SameFile(const QString &a, const QString &b) {
    const std::optional<FileIdentity> first = IdentityOf(a);
    return first && first == IdentityOf(b);
}
