# Lumvue: `make run` starts the main program, `make test` builds and runs every test.
JOBS     ?= $(shell nproc)
BUILD    ?= build
# Every tree builds its test programs from units of several test files (docs/build.md).
GENERATE  = cmake -S . -G Ninja -Wno-dev -DLUMVUE_UNITY_TESTS=ON

# ccache shares its results between checkouts in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Room for the three builds (normal, ASan with the fuzz targets, TSan): with the default 5 GB they
# evict each other.
export CCACHE_MAXSIZE := 20G

.PHONY: run glimvex framoria install uninstall test bench fuzz bootstrap build test-unit test-gui test-gui-loaded test-asan test-tsan clean \
        configure-asan configure-tsan build-asan build-tsan build-bench run-asan run-tsan run-fuzz disk-room

# Each step of `make test` says how long it took ("step <name>: <seconds> s").
STEP = @bash scripts/step $@

bootstrap:
	@bash scripts/bootstrap

# The most each tree of `make test` takes, in GB (docs/build.md has the measured sizes), and the
# compiler cache's limit. Before `make test` builds anything, scripts/disk-room checks that the
# disk has that room, less what the trees and the cache already hold.
DISK_ROOM = $(BUILD)=17 build-asan=6 build-tsan=4 ccache=$(CCACHE_MAXSIZE:G=)
disk-room:
	@bash scripts/disk-room $(DISK_ROOM)
ifneq ($(filter test,$(MAKECMDGOALS)),)
bootstrap: | disk-room
endif

build: bootstrap
	@$(GENERATE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	$(STEP) 'cmake --build $(BUILD) -j $(JOBS)'

run: build
	@exec $(BUILD)/bin/LumvuePro3

# The fast viewer with one picture: `make glimvex FILE=<picture>`.
glimvex: build
	@exec $(BUILD)/bin/Glimvex $(if $(FILE),"$(FILE)")

# The photo frame (one running instance; `build/bin/Framoria /kill` ends it).
framoria: build
	@exec $(BUILD)/bin/Framoria

# Into PREFIX (~/.local for a user, /usr/local for root; DESTDIR is honoured); `make uninstall`
# removes exactly what was installed.
install: build
	@PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" bash scripts/install $(BUILD)
uninstall:
	@PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" bash scripts/uninstall

# The sanitizer trees are configured beside the normal build (a configure is one process for some
# 40 s), so that no configure lies between one build and the next. After the normal build its
# window tests run first: they drive real windows and wait for paints, which a machine busy
# compiling delays, so the TSan tree is built beside them at a lower priority and only takes what
# they leave idle (scripts/beside), at the normal one once they are done; no other tests run
# beside them, even when the compiler cache leaves the builds little to do. Then the normal
# build's other tests run; the TSan run, the longest step, starts as soon as its tree is built,
# and the ASan tree (with the fuzz targets) and then the benchmarks, at a lower priority, are
# built beside it, one build at a time; the ASan tests and the fuzz targets run once their tree is
# built. Each step's output is shown when the step ends. The order only keeps the processors
# free: every step runs whatever an earlier one answered (each records its result in STEP_RECORDS
# and succeeds), and the summary table at the end fails the run when one failed.
STEP_RECORDS_DIR = $(CURDIR)/$(BUILD)/step-records
test: bootstrap
	@$(MAKE) --no-print-directory -j 3 build configure-asan configure-tsan
	@rm -rf $(STEP_RECORDS_DIR)
	@status=0; STEP_RECORDS=$(STEP_RECORDS_DIR) $(MAKE) --no-print-directory -j 8 --keep-going --output-sync=target \
	  LANES=1 test-unit test-gui build-bench test-asan test-tsan fuzz || status=$$?; \
	  bash scripts/step-summary $(STEP_RECORDS_DIR) && exit $$status

ifdef LANES
test-unit run-tsan run-asan run-fuzz: | test-gui
build-asan: | build-tsan
build-bench: | build-asan
BESIDE_WINDOW_TESTS = bash $(CURDIR)/scripts/beside test-gui
# Nothing waits for the benchmarks' build, and the ASan run beside it does; raised once that run
# has ended, so that other work on the machine does not starve it.
BENCH_PRIORITY = bash $(CURDIR)/scripts/beside run-asan
else
# Alone, each sanitizer build configures its tree first.
build-asan: configure-asan
build-tsan: configure-tsan
endif

test-unit:
	$(STEP) 'cd $(BUILD) && ctest -LE gui -j $(JOBS) --output-on-failure --timeout 600'

# Window tests run side by side, each on an X server of its own (scripts/own-display, the test
# programs' launcher), so that keys, focus and compositors of one never reach another. A test whose
# server did not come up (its own exit code, see cmake/Lumvue.cmake) is run once more; nothing
# else is retried, so a flaky window test shows as a failure. Twice as many as there are
# processors run at once, since a window test mostly waits for paints and events (one that starts
# the suite's programs counts as three).
GUI_JOBS ?= $(shell echo $$(( 2 * $(JOBS) )))
GUI_TESTS = $(CURDIR)/scripts/retry-no-display -L gui -j $(GUI_JOBS) --output-on-failure --timeout 600
test-gui:
	$(STEP) 'cd $(BUILD) && $(GUI_TESTS)'

# The same window tests on a machine as busy as a developer's or CI's often is: beside a CPU load
# of three times the processors (stress-ng) and a compiler on each processor (scripts/loaded),
# which end with them. A change to a window test or to the harness is checked with it; `make
# test` keeps the plain order. TESTS (a ctest regular expression) runs some of them:
# `make test-gui-loaded TESTS='^ViewerGroupsProgramTest\.'`. The test programs must be built.
test-gui-loaded: bootstrap
	$(STEP) 'cd $(BUILD) && $(CURDIR)/scripts/loaded . $(GUI_TESTS)$(if $(TESTS), -R "$(TESTS)")'

# The window tests the sanitizer builds also run: the test programs that hold them (built with
# every library, plug-in and program they start, all instrumented) and a ctest name pattern.
ASAN_WINDOW_PROGRAMS := ImageLibUI_tests;ImportUI_tests;LumvueAppUI_tests;RenderDevice_tests;SlideShowUI_tests
ASAN_WINDOW_TESTS    := ^(LoaderTest\.|ManageModeProgramTest\.BrowseSelectRate|ViewerEndToEndProgramTest\.|RenderDevice(Test|Probe)\.|OfflineWindows\.|SlideTransitionsTest\.|Schemes/ImportAcquireProgramTest\.TheCardComesIn|SlideShowProgramTest\.(The(Browsers|Started|Control|Show|TaskPanes|Viewers|Music|Configured|CpuEngine)|Escape|Right|AThreePage|APictures))
# Not yet: `SlideShowProgramTest.TheCpuShowsPlayBarComesOnAMouseMoveItsNextAdvancesAndItsEndScreenExits`
# once gave no next slide after the play bar's Next under AddressSanitizer beside a heavy load
# (three runs after it passed); the cause is not found.
# Not yet: `ManageModeProgramTest.TheKeysReachTheFileListWithoutAClick` once hung its 900 s under
# AddressSanitizer (it passed on the run before); the cause is not found.
# The offline category tree and keyword picker made and destroyed (the native tree's destructor
# still calls the tree's event handlers; the picker frees what its base owns).
# The started program importing a card through its dialog into the background import, whose
# worker once reached the file list's controller that the closing dialog had freed.
# Under ThreadSanitizer: the window code that meets threads. The browser's folder tree, preview
# and frame workers; the image view's loader and Glimvex's view over it (folder listing,
# read-ahead); the viewer frame with its decode worker, read-ahead and background decoder; the
# comparison bar's slot decodes (a std::jthread each, reporting through CallAfter); the properties pane's workers (the
# file page's size worker, the catalog page's requests); the batch progress page served from a
# run's worker (its notifications wait for the user-interface thread until a stop lets them go);
# the backup's erase dialog over its erase thread; the batch filter's preview renders; the scanner
# source's dialog closed while its worker reads; the phone wizard stopped, continued and cancelled
# while its copy worker runs; the started program scanning through the scanner wizard and copying
# a phone folder that the calendar then shows.
# The render device's staging and upload under AddressSanitizer, its Run and Post from three
# threads under ThreadSanitizer (Mesa's software renderer on each test's Xvfb).
# The RAW export's worker runs under both sanitizers in its headless tests (BatchRaw_tests).
TSAN_WINDOW_PROGRAMS := BrowserTreesUI_tests;BrowserUIThreads_tests;ImageLibUI_tests;GlimvexAppUI_tests;ViewerUI_tests;CompareUI_tests;PropertiesUI_tests;BatchUI_tests;RenderDevice_tests;MaintenanceUI_tests;BatchClassicUI_tests;ImportUI_tests;SlideShowUI_tests;TwainUI_tests;LumvueAppUI_tests
TSAN_WINDOW_TESTS    := ^(PrivateFolderDialogsTest\.APromptFromAWorker|FolderTreeWindow\.|PreviewThreadsTest\.|FrameWorkersThreadsTest\.|$\
  RenderDeviceTest\.RunAndPost|$\
  EmbedProgressThreadsTest\.|$\
  LoaderTest\.|PViewFolder\.|PViewWindow\.FirstPictureFittedThenKeysStepThroughTheFolder|$\
  ViewerFrame\.|$\
  ImageBarTest\.(OneDroppedFileLoads|SteppingSkips|ACachedDocumentShown|AStepThatOvertakesADecode)|$\
  PropsPagesWindow\.(FilePageAddsUpAFolderAfterTheDelay|MovingToTheNextPictureWritesTheOpenEdit)|CatalogPageWindow\.|$\
  BatchRunPagesTest\.|BackupDiscDialogs\.TheEraseRunsOnItsThread|FolderMaintenanceDialog\.ClosedWhileFilling|FilterPreviewThreadsTest\.|$\
  ImportWindow\.AWorkersNoticesNeverTouchTheWindow|PrepareWindow\.|D3DSlideShowPlayTest\.|SaneSourceDialog\.CloseWhileScanning|$\
  MobilePhoneWizardThreads\.|Schemes/CalendarAcquireProgramTest\.)

# The benchmark programs are built (not run) so that a change that breaks one fails the run.
build-bench:
	$(STEP) '$(BENCH_PRIORITY) cmake --build $(BUILD) -j $(JOBS) --target benchmarks'

# Headless libraries and those window tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# built by clang, which compiles the instrumented libraries in some 60 % of GCC's time; the fuzz
# targets are built in the same tree, on the same libraries (docs/build.md).
# The toolkit's own allocations that live until the process ends are no leaks of ours
# (cmake/lsan-toolkit.supp). GCC 12's runtime takes a dynamic TLS block (a dlopen'd plug-in's
# thread-locals) that malloc happens to place 16 bytes into a page for one with the header glibc
# dropped in 2.25, reads a bogus range from the words before it, and the leak checker's tracer
# dies at exit after every test passed; without its __tls_get_addr interception those blocks
# are found as ordinary heap blocks instead.
test-asan: run-asan
configure-asan: bootstrap
	@$(GENERATE) -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DLUMVUE_SANITIZE=address -DLUMVUE_FUZZ=ON \
	  '-DLUMVUE_SANITIZE_WINDOW_TESTS=$(ASAN_WINDOW_PROGRAMS)' '-DLUMVUE_SANITIZE_WINDOW_TEST_FILTER=$(ASAN_WINDOW_TESTS)' >/dev/null
build-asan:
	$(STEP) 'cmake --build build-asan -j $(JOBS) --target sanitizer_tests fuzz_targets'
run-asan: build-asan
	$(STEP) 'cd build-asan && export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan-toolkit.supp && \
	  status=0; ctest -LE gui -j $(JOBS) --output-on-failure --timeout 900 || status=1; \
	  $(CURDIR)/scripts/retry-no-display -L gui -R "$(ASAN_WINDOW_TESTS)" -j $(JOBS) --output-on-failure --timeout 900 || status=1; \
	  exit $$status'

# Threaded code under ThreadSanitizer, three times: its parallel loops and row threads on 2, 5 and
# all processors. Each test is registered once per count (`<test>@<count>`, with its
# OMP_NUM_THREADS and sanitizer options from the build), so one ctest run holds the three passes.
# The window tests run once, after them, whatever the headless ones answered.
test-tsan: run-tsan
configure-tsan: bootstrap
	@$(GENERATE) -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMVUE_SANITIZE=thread \
	  '-DLUMVUE_SANITIZE_WINDOW_TESTS=$(TSAN_WINDOW_PROGRAMS)' '-DLUMVUE_SANITIZE_WINDOW_TEST_FILTER=$(TSAN_WINDOW_TESTS)' >/dev/null
build-tsan:
	$(STEP) '$(BESIDE_WINDOW_TESTS) cmake --build build-tsan -j $(JOBS) --target tsan_tests'
run-tsan: build-tsan
	$(STEP) 'cd build-tsan && status=0; ctest -L threads -LE gui -j $(JOBS) --output-on-failure --timeout 900 || status=1; \
	  $(CURDIR)/scripts/retry-no-display -L gui -R "$(TSAN_WINDOW_TESTS)" -j $(JOBS) --output-on-failure --timeout 900 || status=1; \
	  exit $$status'

# Every libFuzzer target for FUZZ_SECONDS each, in parallel (built in the ASan tree).
FUZZ_SECONDS ?= 30
fuzz: run-fuzz
run-fuzz: build-asan
	$(STEP) 'bash scripts/fuzz build-asan $(FUZZ_SECONDS)'

# Every benchmark, then the ratios docs/catalog-bench.md states are checked against this run.
bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@rm -rf $(BUILD)/bench-results && mkdir -p $(BUILD)/bench-results
	@for b in $$(find $(BUILD)/bin -name '*_bench' -type f -executable | sort); do echo "== $$b"; \
	  $$b --benchmark_out=$(BUILD)/bench-results/$$(basename $$b).json --benchmark_out_format=json || exit 1; done
	@python3 scripts/bench-ratios docs/catalog-bench.md $(BUILD)/bench-results

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz  # build-fuzz: the fuzz tree of older checkouts
