# Set-up and test entry points. `make test` is what CI runs.
PACKAGES := cmake g++ make pkg-config libicu-dev libpugixml-dev libabsl-dev libsqlite3-dev qt6-base-dev \
            libgtest-dev libgmock-dev libbenchmark-dev gettext xvfb xauth fonts-dejavu-core \
            fonts-wqy-microhei libxcb1-dev
# fonts-wqy-microhei: the Chinese texts of the demonstration dictionaries, in tools/screenshots' pictures.
# libxcb1-dev: watch-window, which sees a program's first window on the display (tools/check-programs, bench).
# Only `make fuzz` needs these (clang and its libFuzzer runtime); `make test` replays the fuzz inputs in the
# ordinary build. `make fuzz` installs them when they are missing.
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps install-packages configure configure-run build test bench demo studio fuzz clean

deps:
	@$(MAKE) --no-print-directory install-packages WANTED="$(PACKAGES)"

install-packages:
	@missing=""; \
	for p in $(WANTED); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DVOCARY_SANITIZE=ON

build: configure
	cmake --build build -j $(JOBS)

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVOCARY_TESTS=OFF -DVOCARY_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	bash bench/run build-bench

# The programs people run: an optimized build without sanitizers, in build-run (`make test` builds its
# sanitizer build in build/).
configure-run: deps
	cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DVOCARY_TESTS=OFF

# Builds and stages the demonstration programs, registers the staged libraries and the spy server in the
# user's class registry (tools/register-stage) and starts VocaryFormsDemo on the user's desktop. The target
# `demos` holds all that the staging and the registration use.
demo: configure-run
	cmake --build build-run -j $(JOBS) --target demos
	bash tools/register-stage build-run
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make demo opens a window: run it on a desktop (tools/screenshots takes pictures without one)"; \
	  exit 1; \
	fi
	build-run/stage/demos/bin/VocaryFormsDemo

# Builds and stages the studio, registers the staged libraries and the spy server, makes the studio's empty
# project database on the first start, and starts it on the user's desktop. The target `studio` holds all
# that the staging, the registration and the database use.
studio: configure-run
	cmake --build build-run -j $(JOBS) --target studio
	bash tools/register-stage build-run
	@[ -f build-run/stage/studio/Data/VocaryDat.db ] || build-run/bin/make-database build-run/stage/studio/Data/VocaryDat.db
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make studio opens a window: run it on a desktop (tools/screenshots takes pictures without one)"; \
	  exit 1; \
	fi
	build-run/stage/studio/VocaryStd

# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for FUZZ_SECONDS from the seeds the system's writers make and the kept corpus. Inputs that fail are left
# in build-fuzz/findings; keep one in fuzz/repro/<target> with its fix so that `make test` replays it.
fuzz: deps
	@$(MAKE) --no-print-directory install-packages WANTED="$(FUZZ_PACKAGES)"
	cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCARY_SANITIZE=ON -DVOCARY_FUZZ=ON -DVOCARY_GUI=OFF -DVOCARY_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz
	bash fuzz/run build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-run build-bench build-fuzz
