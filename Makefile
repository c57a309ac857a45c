# Kelvaran: one-command build, test, package, benchmark and run on Debian 12.
# Every target first installs the Debian packages that are missing.
#
# Warnings are errors only in the project's own checks (make test, CI, in
# build-check/ and build-asan/); make build, make run and make package build
# in build/ without -Werror, so a newer compiler's new warning never stops them.

PACKAGES := build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libboost-context-dev qt6-base-dev qt6-qpa-plugins xvfb libgsf-1-dev python3-olefile \
            fonts-dejavu-core tshark nlohmann-json3-dev dpkg-dev appstream desktop-file-utils \
            shared-mime-info libglib2.0-bin lintian qt6-tools-dev qt6-l10n-tools
JOBS     ?= $(shell nproc)
BUILD    := build
CHECK    := build-check
ASAN     := build-asan
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build check-build test test-asan package bench run clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  echo 'wireshark-common wireshark-common/install-setuid boolean false' | $(SUDO) debconf-set-selections && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKELVARAN_WERROR=OFF

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(CHECK)/CMakeCache.txt: | deps
	cmake -S . -B $(CHECK) -DCMAKE_BUILD_TYPE=Release -DKELVARAN_WERROR=ON

$(ASAN)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKELVARAN_SANITIZE=ON -DKELVARAN_WERROR=ON \
	      -DKELVARAN_BENCH=OFF -DKELVARAN_GUI=OFF

check-build: deps $(CHECK)/CMakeCache.txt
	cmake --build $(CHECK) -j $(JOBS)

test: check-build test-asan
	cd $(CHECK) && ctest --output-on-failure -j $(JOBS)

test-asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The Debian package kelvaran_VERSION_amd64.deb, in build/.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	$(BUILD)/bench/kelvaran_bench

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/src/gui/kelvaran examples/lan.ntw; else \
	  echo "No display: starting kelvaran-cli on the same lab. Type console Host_1, then ping 192.168.1.2 (Ctrl+] returns)."; \
	  $(BUILD)/src/kelvaran-cli examples/lan.ntw; fi

clean:
	rm -rf $(BUILD) $(CHECK) $(ASAN)
