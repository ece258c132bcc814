# The two commands of the README, and a few more. Each one first installs what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all bootstrap configure build run test test-asan bench fuzz install format clean

all: build

bootstrap:
	@bash scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUILLORY_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/bin/quillory

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory test-asan

# The whole suite again, widgets included, with AddressSanitizer (leaks too) and
# UndefinedBehaviorSanitizer. The benchmarks are left out: they have no tests, and building them
# twice would only cost time.
test-asan: bootstrap
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON -DQUILLORY_CORE_ONLY=OFF \
		-DQUILLORY_BENCH=OFF -DQUILLORY_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

bench: build
	@bash scripts/bench.sh $(BUILD)

fuzz: bootstrap
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_FUZZ=ON \
		-DQUILLORY_CORE_ONLY=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_body fuzz_file
	@bash scripts/fuzz.sh $(FUZZ_BUILD)/bin/fuzz_body $(FUZZ_SECONDS)
	@bash scripts/fuzz.sh $(FUZZ_BUILD)/bin/fuzz_file $(FUZZ_SECONDS)

install: build
	@cmake --install $(BUILD)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The Debian package, from the same build (see the README).
.PHONY: package
package: build
	@cmake --build $(BUILD) --target package
