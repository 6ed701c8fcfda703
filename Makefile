# SPDX-License-Identifier: GPL-3.0-or-later

# Two commands set everything up on a fresh Debian 12 machine:
#   make run    installs what building and running need, builds, starts the program
#   make test   installs what the tests need too, builds, runs every test headless
MAKEFLAGS += --no-print-directory
BUILD    ?= build
TYPE     ?= RelWithDebInfo
JOBS     ?= $(shell nproc)
ARGS     ?=
SANITIZE ?= 0

# The frame and window tests under ThreadSanitizer, for developers: a report
# in the program's own code fails the test; what Qt's own libraries do among
# their threads is suppressed (tests/sanitizer/tsan.supp).
ifeq ($(SANITIZE),thread)
BUILD := $(BUILD)-tsan
TYPE := Debug
CMAKE_EXTRA += -DPLLTUNER_SANITIZE_THREAD=ON "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
export TSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/sanitizer/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0
TEST_FILTER := -R "tst_(bus|frames|port|serialdriver|liveframes|laststate|buslisteners|busycursor|scan|rigctl|portmenu|recordedscript|mainwindow)$$"
endif

ifeq ($(SANITIZE),1)
BUILD := $(BUILD)-sanitize
# -O1 with line tables only: a quarter of the build time of -O2 -g, and the
# reports still name file and line.
TYPE := Debug
CMAKE_EXTRA += -DPLLTUNER_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
# Undefined behaviour fails the test; leaks inside Qt itself are suppressed
# (the window tests unwind allocations fully for that, tests/CMakeLists.txt).
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/sanitizer/lsan.supp
endif

.PHONY: all deps configure build run test bench fuzz check-windows package package-test drawings clean

all: build

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_EXTRA) >/dev/null

deps:
	@scripts/install-deps.sh test

configure: deps
	@$(CONFIGURE)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it needs: the tests and their tools come with
# `make test`.
run:
	@scripts/install-deps.sh run
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target plltuner
	$(BUILD)/plltuner $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 $(TEST_FILTER)

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@scripts/run-benchmarks.sh $(BUILD)

# libFuzzer runs of the list-file parser and the number reader (clang, with
# its libFuzzer and sanitizer runtimes).
fuzz:
	@DEPS_EXTRA="clang libclang-rt-14-dev" scripts/install-deps.sh
	@FUZZ_SECONDS=$(or $(FUZZ_SECONDS),60) JOBS=$(JOBS) fuzz/run.sh

# Every source file compiled for Windows (MinGW-w64, syntax only): the
# Windows branches are built nowhere else.
check-windows:
	@scripts/check-windows.sh $(JOBS)

# The Debian package, in $(BUILD)/: the program, its manual page and its
# changelog are built, the tests are not. CPack finds the binaries to hand
# dpkg-shlibdeps with file(1).
package: configure
	@DEPS_EXTRA="file" scripts/install-deps.sh
	@cmake --build $(BUILD) -j $(JOBS) --target plltuner plltuner_manpage plltuner_changelog
	@cd $(BUILD) && rm -f plltuner_*.deb && cpack -G DEB

# Checks the package with lintian, installs it on this machine, checks what
# it installed, removes it.
package-test: package
	@scripts/test-package.sh $(BUILD)

# The wiring drawings in docs/ from docs/wiring.py, and the PNGs of them
# that the metainfo shows (rendered with rsvg-convert).
drawings:
	@DEPS_EXTRA="librsvg2-bin" scripts/install-deps.sh
	@python3 docs/wiring.py --png

clean:
	rm -rf $(BUILD)
