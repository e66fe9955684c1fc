# Wraps CMake: `make run` builds ZEP alone and runs it on a bundled sample,
# `make test` builds and runs every test, plainly (warnings as errors), in a
# Release build, and under ASan + UBSan, then fuzzes each reader and the whole
# run for FUZZ_SECONDS (60) each. Every program lands in build/bin.
# `make model` refits zep-prob's model (lib/zep/zep.model) from the shared
# proteins; `make crossval` cross-validates it into doc/accuracy.md first.
SAMPLE ?= lib/zep/SAMPLE/ubiquitin_bmr17769.txt
REPORT ?= ubiquitin.report
JOBS ?= 2

.PHONY: all build run test test-plain test-release test-sanitize fuzz model crossval clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS)

run:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS) --target zep
	VELDMARK_LIB=$(CURDIR)/lib TERM=dumb ./build/bin/zep -i $(SAMPLE) -o $(REPORT)
	cat $(REPORT)

test: test-plain test-release test-sanitize fuzz

test-plain:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEP_WERROR=ON
	cmake --build build -j$(JOBS)
	ctest --test-dir build -j$(JOBS) --output-on-failure

# What someone who builds for use gets: -O3, where g++ warns differently.
test-release:
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZEP_WERROR=ON
	cmake --build build-release -j$(JOBS)
	ctest --test-dir build-release -j$(JOBS) --output-on-failure

test-sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEP_SANITIZE=ON -DZEP_WERROR=ON
	cmake --build build-asan -j$(JOBS)
	ctest --test-dir build-asan -j$(JOBS) --output-on-failure

fuzz:
	bash tests/fuzz/run.sh

model:
	training/make_model.sh

crossval:
	training/crossval.sh

clean:
	rm -rf build build-release build-asan build-fuzz
