# Wraps CMake: `make run` builds ZEP and runs it on a bundled sample,
# `make test` builds and runs every test, plainly and under ASan + UBSan, then
# fuzzes each reader and the whole run for FUZZ_SECONDS (60) each.
# `make model` refits zep-prob's model (lib/zep/zep.model) from the shared
# proteins; `make crossval` cross-validates it into docs/accuracy.md first.
SAMPLE ?= lib/zep/SAMPLE/ubiquitin_bmr17769.txt
REPORT ?= ubiquitin.report
JOBS ?= 2

.PHONY: all build run test test-plain test-sanitize fuzz model crossval clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS)

run: build
	VELDMARK_LIB=$(CURDIR)/lib TERM=dumb ./build/zep -i $(SAMPLE) -o $(REPORT)
	cat $(REPORT)

test: test-plain test-sanitize fuzz

test-plain:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS)
	ctest --test-dir build -j$(JOBS) --output-on-failure

test-sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEP_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)
	ctest --test-dir build-asan -j$(JOBS) --output-on-failure

fuzz:
	bash tests/fuzz/run.sh

model:
	training/make_model.sh

crossval:
	training/crossval.sh

clean:
	rm -rf build build-asan build-fuzz
