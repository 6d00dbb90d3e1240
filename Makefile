# Thin wrapper: every target installs what it needs, then drives CMake/CTest.
comma := ,
BUILD    ?= build
SANITIZE ?=
# WERROR=ON: a warning in our code stops the build (CI; off for users).
WERROR   ?= OFF
JOBS     ?= $(shell nproc)
XVFB      = xvfb-run -a -s "-screen 0 1280x1024x24"

ifneq ($(SANITIZE),)
BUILD := build-$(subst $(comma),-,$(SANITIZE))
endif


.PHONY: all deps build run test check-desktops bench fuzz soak clean package package-check format tidy check-style

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DSANITIZE=$(SANITIZE) -DWERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo 'make run: no display found; start it under Xvfb: $(XVFB) make run'; exit 1; fi
	cd $(BUILD)/course && ../textbook

test: build
	cd $(BUILD) && ctest --output-on-failure -j 2

# The window manners under every window manager tried (a table; a few minutes).
check-desktops: build
	@scripts/install-deps desktops
	tests/smoke/check_desktops.sh $(BUILD)

# The screen figures need a screen of their own: a wide Xvfb without a window manager.
BENCH_XVFB = xvfb-run -a -s "-screen 0 1920x1200x24"
bench: build
	@mkdir -p $(BUILD)/bench
	@$(BENCH_XVFB) sh -c 'rc=0; for b in $(BUILD)/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" 2>>$(BUILD)/bench/engine-messages.log || rc=1; fi; done; exit $$rc' > $(BUILD)/bench/table.txt; rc=$$?; cat $(BUILD)/bench/table.txt; exit $$rc

FUZZ_SECONDS ?= 60
fuzz: deps
	fuzz/run.sh $(FUZZ_SECONDS)

soak: build
	$(BUILD)/bench/soak

# The Debian package in $(BUILD)/package/, checked by lintian (errors fail).
package: build
	@scripts/install-deps package
	cd $(BUILD) && cpack -G DEB
	lintian --display-info --pedantic --fail-on error $(BUILD)/package/textbook_*.deb

# The package installed into a fresh Debian 12 root, run there as a user would, removed.
package-check: package
	packaging/package-check.sh $(BUILD)/package/textbook_*.deb $(BUILD)/package-check

# Layout: clang-format applied to every C++ file; tidy: clang-tidy over the
# whole tree; check-style: what CI checks (layout, tidy on the last commit).
format: deps
	@git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format -i

tidy: build
	@BUILD=$(BUILD) scripts/tidy -j $(JOBS)

check-style: build
	@BUILD=$(BUILD) scripts/check-style

clean:
	rm -rf build build-*
