# make run: build and start the mailer on a fresh copy of the demo installation.
# make test: build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run run-again bench fuzz clean

all: build

deps:
	@scripts/install-deps

# The benchmarks are built with everything else (not run), so that a change
# that breaks one is seen at once.
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BENCH=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@scripts/run-demo $(BUILD)

# Another session on the demo-run/ copy that is there (a second terminal, or
# after a killed terminal), instead of a fresh copy.
run-again: build
	@scripts/run-demo --again $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/run-bench $(BUILD)-bench

fuzz: deps
	@scripts/run-fuzz

clean:
	rm -rf $(BUILD) $(BUILD)-bench
