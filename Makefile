# Quick start: `make run` starts PoolDesk, `make test` runs every test.
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: run test deps configure build bench

run: build
	./$(BUILD)/src/pooldesk

test: build
	ctest --preset $(PRESET)

deps:
	@bash scripts/deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

bench: build
	./$(BUILD)/bench/bench_indicators
	./$(BUILD)/bench/bench_results
	./$(BUILD)/bench/bench_construct
	./$(BUILD)/bench/bench_filter
	./$(BUILD)/bench/bench_shrink
