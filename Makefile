# Vindra desktop client. `make run` and `make test` are the two entry points.
BUILD_DIR ?= build/shell
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: setup web shell build run test bench format clean

setup:
	bash scripts/setup

web: setup
	npm run build:web

shell: web
	cmake -S shell -B $(BUILD_DIR) -DVINDRA_AUTOMATION=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

build: shell

run: build
	bash scripts/run-dev $(BUILD_DIR)/vindra

test: build
	bash scripts/test-all $(BUILD_DIR)

bench: build
	bash scripts/bench $(BUILD_DIR)

format:
	bash scripts/format

clean:
	rm -rf build web/dist
