# make test: set up, configure, build and run every test but the end-to-end sessions, and say how
#   many were skipped and why (a test that needs what this machine lacks is skipped).
# make e2e: the same set-up and build, then the end-to-end sessions (e2e/sessions): the real
#   lumora on a virtual display, driven by xdotool and read through the accessibility tree;
#   E2E_JOBS sessions at once, each E2E_REPEAT times in a row. A failing session leaves a
#   screenshot, its accessibility tree and the logs in $(BUILD_DIR)/e2e/<session>. E2E_TESTS: a
#   ctest -R filter of the sessions to run (default all). With SANITIZE given (make e2e
#   SANITIZE=address,undefined) the sessions drive the program built with those sanitizers in
#   $(SANITIZE_DIR), where only lumora is built, and leave what they leave in $(SANITIZE_DIR)/e2e.
# make run: set up, build, then start lumora; without a display it draws the first window and its
#   menus offscreen to $(BUILD_DIR)/first-window instead and says so.
# make sanitize: the same with sanitizers, in a build folder of its own:
#   SANITIZE=address,undefined (the default) or SANITIZE=thread;
#   SANITIZE_TARGETS: what to build (default everything); SANITIZE_TESTS and SANITIZE_EXCLUDE:
#   ctest -R and -E filters of the tests to run (default all); only the test files that define a
#   case SANITIZE_TESTS matches are compiled.
# make fuzz TARGET=<name> SECONDS=<n>: builds the fuzz targets (clang, libFuzzer and the address
#   and undefined-behaviour sanitizers, in $(FUZZ_DIR)) and runs one of them from its corpus;
#   FUZZ_JOBS runs that many at once. make fuzz-smoke: every target for FUZZ_SMOKE_SECONDS each.
#   A failing input is left in $(FUZZ_DIR)/crashes.
# make fuzz-coverage [FUZZ_COVERAGE_TARGETS=<names>]: in the same folder, with the libraries'
#   tests, runs each target's corpus once and its library's GoogleTest binary whole (GTEST_FILTER
#   narrows it) and prints, per reader, the source lines its corpus reaches that the tests do
#   not (fuzz/coverage.sh; the lines are in $(FUZZ_DIR)/coverage). Default: every target.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= address,undefined
comma := ,
SANITIZE_DIR ?= build-$(subst $(comma),-,$(SANITIZE))
SANITIZE_TARGETS ?=
SANITIZE_TESTS ?=
SANITIZE_EXCLUDE ?=
FUZZ_DIR ?= $(BUILD_DIR)/fuzz
FUZZ_JOBS ?= 1
FUZZ_SMOKE_SECONDS ?= 10
FUZZ_SMOKE_JOBS ?= 4
SECONDS ?= 60
E2E_JOBS ?= 3
E2E_REPEAT ?= 1
E2E_TESTS ?=
# The thread and leak sanitizers' suppressions for libraries we do not build.
SANITIZER_SUPPRESSIONS := TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan-suppressions.txt $$TSAN_OPTIONS" \
    LSAN_OPTIONS="suppressions=$(CURDIR)/scripts/lsan-suppressions.txt $$LSAN_OPTIONS"
# The sanitizers of make sanitize serve make e2e only when given, on the command line or from the
# environment; the build folder whose program the sessions drive.
E2E_SANITIZED := $(filter command line environment environment override,$(origin SANITIZE))
E2E_DIR := $(if $(E2E_SANITIZED),$(SANITIZE_DIR),$(BUILD_DIR))
FUZZ_COVERAGE_TARGETS ?=

.PHONY: setup configure build test e2e e2e-program run sanitize fuzz-build fuzz fuzz-smoke \
    fuzz-coverage

setup:
	@scripts/setup.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_LINE_TABLES=ON

configure: setup $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@status=0; \
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -LE '^e2e$$' || status=$$?; \
	scripts/skipped_tests.sh $(BUILD_DIR)/Testing/Temporary/LastTest.log; \
	exit $$status

# The program the sessions drive: the whole build's, or the sanitizer build's lumora alone (its
# folder keeps the test filter make sanitize gave it).
ifeq ($(E2E_SANITIZED),)
e2e-program: build
else
e2e-program: setup
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_SANITIZE=$(SANITIZE)
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target lumora
endif

e2e: e2e-program
	$(if $(E2E_SANITIZED),$(SANITIZER_SUPPRESSIONS) )ctest --test-dir $(E2E_DIR) --output-on-failure \
	    -j $(E2E_JOBS) -L '^e2e$$' --repeat until-fail:$(E2E_REPEAT) $(if $(E2E_TESTS),-R '$(E2E_TESTS)')

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    $(BUILD_DIR)/app/lumora; \
	else \
	    echo "run: no display, so lumora's first window and menus are drawn to $(BUILD_DIR)/first-window instead"; \
	    QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/first_window_gallery $(BUILD_DIR)/first-window && \
	    ls $(BUILD_DIR)/first-window | wc -l | xargs -I{} echo "run: {} pictures in $(BUILD_DIR)/first-window"; \
	fi

sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DLUMORA_SANITIZE=$(SANITIZE) -DLUMORA_TEST_FILTER='$(SANITIZE_TESTS)'
	cmake --build $(SANITIZE_DIR) -j $(JOBS) $(if $(SANITIZE_TARGETS),--target $(SANITIZE_TARGETS))
	$(SANITIZER_SUPPRESSIONS) \
	    ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) \
	    $(if $(SANITIZE_TESTS),-R '$(SANITIZE_TESTS)') $(if $(SANITIZE_EXCLUDE),-E '$(SANITIZE_EXCLUDE)')

fuzz-build: setup
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DBUILD_TESTING=OFF -DLUMORA_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@test -n "$(TARGET)" || { echo "fuzz: name a target, TARGET=<name>: $$(ls fuzz/corpus)"; exit 2; }
	fuzz/run.sh $(FUZZ_DIR) $(TARGET) $(SECONDS) $(FUZZ_JOBS)

fuzz-smoke: fuzz-build
	fuzz/smoke.sh $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS) $(FUZZ_SMOKE_JOBS)

fuzz-coverage: setup
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DBUILD_TESTING=ON -DLUMORA_FUZZ=ON
	fuzz/coverage.sh $(FUZZ_DIR) $(JOBS) $(FUZZ_COVERAGE_TARGETS)
