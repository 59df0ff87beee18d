# make test: set up, configure, build and run every test.
# make sanitize: the same with sanitizers, in a build folder of its own:
#   SANITIZE=address,undefined (the default) or SANITIZE=thread;
#   SANITIZE_TARGETS: what to build (default everything); SANITIZE_TESTS and SANITIZE_EXCLUDE:
#   ctest -R and -E filters of the tests to run (default all).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= address,undefined
comma := ,
SANITIZE_DIR ?= build-$(subst $(comma),-,$(SANITIZE))
SANITIZE_TARGETS ?=
SANITIZE_TESTS ?=
SANITIZE_EXCLUDE ?=

.PHONY: setup configure build test sanitize

setup:
	@scripts/setup.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: setup $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DLUMORA_SANITIZE=$(SANITIZE)
	cmake --build $(SANITIZE_DIR) -j $(JOBS) $(if $(SANITIZE_TARGETS),--target $(SANITIZE_TARGETS))
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) \
	    $(if $(SANITIZE_TESTS),-R '$(SANITIZE_TESTS)') $(if $(SANITIZE_EXCLUDE),-E '$(SANITIZE_EXCLUDE)')
