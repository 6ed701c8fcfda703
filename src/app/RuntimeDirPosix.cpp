// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RuntimeDir.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder only this user can enter: the runtime folder's rules, which Qt
// checks before it uses one.
bool isPrivateFolder(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

} // namespace

void ProvideRuntimeDir() {
    const char *set = std::getenv("XDG_RUNTIME_DIR");
    if (set != nullptr && *set != '\0') {
        return;
    }
    const char *tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    // The folder Qt itself would fall back to, the same every run.
    const passwd *user = ::getpwuid(::geteuid());
    const std::string name = user != nullptr ? user->pw_name : std::to_string(::geteuid());
    const std::string dir = base + "/runtime-" + name;
    ::mkdir(dir.c_str(), 0700);
    if (isPrivateFolder(dir)) {
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        return;
    }
    // Someone else's, or open to others: a fresh one of this run's own.
    std::string fresh = base + "/plltuner-runtime-XXXXXX";
    if (::mkdtemp(fresh.data()) != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", fresh.c_str(), 1);
    }
}
