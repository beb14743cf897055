# Vindra desktop client. `make run` and `make test` are the two entry points.
BUILD_DIR ?= build/shell
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Everything the web build reads; it runs again only when one of these changed.
WEB_INPUTS := $(shell find web packages -name node_modules -prune -o -path web/dist -prune -o -type f -print) \
	package-lock.json tsconfig.base.json manifest/bridge.json
WEB_BUILT := web/dist/index.html
CMAKE_CACHE := $(BUILD_DIR)/CMakeCache.txt

.PHONY: setup web program shell build run test bench format clean

setup:
	bash scripts/setup

$(WEB_BUILT): $(WEB_INPUTS) | setup
	npm run build:web
	@touch $@

web: $(WEB_BUILT)

# Configured once; the build configures again by itself when the CMake files change.
$(CMAKE_CACHE): | setup
	cmake -S shell -B $(BUILD_DIR) -DVINDRA_AUTOMATION=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The program alone, for `make run`.
program: web $(CMAKE_CACHE)
	cmake --build $(BUILD_DIR) -j$(JOBS) --target vindra

# The program with its tests and benchmarks.
shell: web $(CMAKE_CACHE)
	cmake --build $(BUILD_DIR) -j$(JOBS)

build: shell

run: program
	bash scripts/run-dev $(BUILD_DIR)/vindra

test: build
	bash scripts/test-all $(BUILD_DIR)

bench: build
	bash scripts/bench $(BUILD_DIR)

format:
	bash scripts/format

clean:
	rm -rf build web/dist
