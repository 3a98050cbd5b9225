BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local

.PHONY: run test deps configure build clean bench install uninstall

# The program and the helper its file-manager entries run; the tests and the rest wait for `make test`.
PROGRAMS = velmora velmoraFinderSync
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PROGRAMS)
	$(BUILD_DIR)/bin/velmora

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b; done

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Installs velmora, its desktop entry and icon under PREFIX, then refreshes the icon cache. The
# applications folder's mimeinfo.cache is left alone: where no mimeapps.list names a default, a cache of
# that folder listing velmora would outrank the system's and make velmora the default of every type it
# opens. Installing makes velmora able to open them; the settings page makes it the default. A cache
# there (an earlier install wrote one) is refreshed while velmora's entry is out, so it no longer lists it.
# Only what is installed is built, as for `make run`: the tests, benchmarks and fuzz targets wait for
# `make test`.
APPLICATIONS = $(PREFIX)/share/applications
install: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PROGRAMS)
	rm -f $(APPLICATIONS)/com.velmora.pro.desktop
	-[ ! -f $(APPLICATIONS)/mimeinfo.cache ] || update-desktop-database $(APPLICATIONS)
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)
	-gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor 2>/dev/null

# Removes what `make install` installed (the build folder's install_manifest.txt lists it), after the
# installed velmora took itself out of the desktop: the archive types given back, the velmora:// link
# handler, the file-manager entries and the start at login.
MANIFEST = $(BUILD_DIR)/install_manifest.txt
uninstall:
	@test -f $(MANIFEST) || { echo "uninstall: no $(MANIFEST): nothing was installed from $(BUILD_DIR)" >&2; exit 1; }
	-program=$$(grep '/bin/velmora$$' $(MANIFEST)); [ ! -x "$$program" ] || "$$program" --uninstall-desktop
	xargs -d '\n' rm -f -- <$(MANIFEST)
	-applications=$$(dirname "$$(grep '/applications/com.velmora.pro.desktop$$' $(MANIFEST))"); \
	    [ ! -f "$$applications/mimeinfo.cache" ] || update-desktop-database "$$applications"
	-gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor 2>/dev/null
	rm -f $(MANIFEST)

clean:
	rm -rf $(BUILD_DIR)
