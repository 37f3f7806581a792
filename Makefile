# Set-up and test entry points. `make test` is what CI runs.
PACKAGES := cmake g++ make pkg-config libicu-dev libpugixml-dev libsqlite3-dev qt6-base-dev \
            libgtest-dev libgmock-dev libbenchmark-dev gettext xvfb xauth fonts-dejavu-core \
            fonts-wqy-microhei
# fonts-wqy-microhei: the Chinese texts of the demonstration dictionaries, in tools/screenshots' pictures.
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build test bench demo studio clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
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

# Builds and stages the demonstration programs and starts VocaryFormsDemo on the user's desktop.
demo: configure
	cmake --build build -j $(JOBS) --target demos VocarySpy
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make demo opens a window: run it on a desktop (tools/screenshots takes pictures without one)"; \
	  exit 1; \
	fi
	ASAN_OPTIONS=$${ASAN_OPTIONS:-detect_leaks=0} build/stage/demos/bin/VocaryFormsDemo

# Builds and stages the studio, makes its empty project database on the first start, and starts it on the
# user's desktop.
studio: configure
	cmake --build build -j $(JOBS) --target VocaryStd VocarySpy
	@[ -f build/stage/studio/Data/VocaryDat.db ] || build/bin/make-database build/stage/studio/Data/VocaryDat.db
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make studio opens a window: run it on a desktop (tools/screenshots takes pictures without one)"; \
	  exit 1; \
	fi
	ASAN_OPTIONS=$${ASAN_OPTIONS:-detect_leaks=0} build/stage/studio/VocaryStd

clean:
	rm -rf build build-bench
