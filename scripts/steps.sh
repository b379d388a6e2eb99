# shellcheck shell=bash disable=SC2034 # its tables are read by the scripts that source it
# The steps of scripts/check, in the order in which it runs them: this table
# alone names them. scripts/check and scripts/install-test-tools source it,
# and CONTRIBUTING.md's table is made from it (scripts/check --table).

# The packages of every native build of the tests: the compilers' shared part,
# the test tools of CMakePresets.json's gcc and clang configurations, Unicode's
# data for the grapheme clusters' tests, and mandoc and groff to read the
# manual. The benchmarks' build has its own.
native="cmake ninja-build g++ libgtest-dev python3 valgrind strace unicode-data mandoc groff-base bsdutils"

steps=()            # the steps' names, in order
declare -A checks   # what each checks
declare -A packages # the Debian packages that each uses
declare -A hint     # what to do when it fails, besides running it again

# step NAME CHECKS PACKAGES HINT
step() {
    steps+=("$1")
    checks[$1]=$2
    packages[$1]=$3
    hint[$1]=$4
}

step gcc "every test, built with g++, warnings as errors: unit (on a pseudo-terminal too), model, end-to-end, memcheck, the fuzz inputs' replay, and the manual page as mandoc and groff read it" \
    "$native" "\`ctest --test-dir build/check/gcc\` runs its tests again"
step clang "the same tests, built with clang++, warnings as errors" \
    "$native clang" "\`ctest --test-dir build/check/clang\` runs its tests again"
step sanitize "the tests again under AddressSanitizer and UndefinedBehaviorSanitizer" \
    "cmake ninja-build g++ clang libclang-rt-dev libgtest-dev python3 strace unicode-data mandoc groff-base bsdutils" \
    "\`ctest --test-dir build/check/sanitize\` runs its tests again"
step analysis "clang-tidy on every tracked C++ file, its Windows parts with MinGW-w64's headers too; cppcheck; shellcheck on every shell script" \
    "$native git clang-tidy cppcheck shellcheck g++-mingw-w64-x86-64-posix googletest" \
    "mend the line, or silence a false alarm on that line with a reason"
step format "clang-format on every tracked C++ file, without changing one; this table in CONTRIBUTING.md" \
    "git clang-format" "\`clang-format -i FILE\` mends a file, and \`scripts/check --table\` prints the table"
step fuzz "a minute of fuzzing on every core the step may use, half of it a whole game and half the console alone against its model (\`WAR_FUZZ_SECONDS\` sets how long), with AddressSanitizer; then each final corpus replayed under both sanitizers" \
    "cmake ninja-build g++ clang libclang-rt-dev libgtest-dev python3 strace unicode-data mandoc groff-base bsdutils" \
    "the input that failed is in \`build/check/fuzz/TARGET/findings/\`, or the replay names it; once mended, add it to \`fuzz/TARGET/regressions/\`"
step bench "the benchmarks, built for speed: dealing and shuffling with Google Benchmark, and a whole run against a program that only prints its transcript" \
    "cmake ninja-build g++ libbenchmark-dev python3 valgrind faketime time" \
    "\`build/check/bench/bench/deck_bench\` and \`bench/whole_run.py build/check/bench/war\` run them again"
step install "an install into a temporary prefix; the installed game plays and \`man\` shows its page" \
    "$native man-db" "see the install rules in \`cmake/Packaging.cmake\`"
step package "the Debian package, source and binaries, built, tested and packaged by \`dpkg-buildpackage\` with debhelper: lintian at every level on its \`.changes\`, the tree left clean, hardening-check on the packaged game, the packaged game itself, and its autopkgtest in a throwaway root (mmdebstrap's, entered through unshare)" \
    "$native dpkg-dev debhelper devscripts binutils file lintian man-db autopkgtest mmdebstrap uidmap" "see \`debian/\`, and the install rules in \`cmake/Packaging.cmake\`"
step windows "\`war.exe\` built with MinGW-w64, its unit tests run and the game played under Wine, on pipes and on a console, its version resource and hardening read by pefile, and its texts for Windows; the files of its zip, whose \`war.exe\` plays again" \
    "cmake ninja-build g++-mingw-w64-x86-64-posix googletest mandoc python3 python3-pefile faketime wine64 tmux" \
    "\`ctest --test-dir build/check/windows\` runs its tests under Wine again"
# The web step's CJK font is for its screenshots alone, which show a name in
# three scripts. Its audit runs npm's Lighthouse and axe-core with the npm on
# PATH, or Debian's where there is none: Debian's would replace a Node.js
# installed from elsewhere.
web_npm=$(command -v npm >/dev/null || echo " npm")
step web "\`war.html\`, the game as one web page, built by Debian's emscripten and played in three engines, each a test of its own with the same cases: headless Chromium through chromedriver, headless Firefox ESR through its WebDriver BiDi, WebKitGTK through WebKitWebDriver on an Xvfb display; each round to the byte against the model, with musl's generator, lines typed ahead, keys pressed at and past the end, Send by a tap and a click with the focus kept in the line, nothing asked of the network, nothing in the console, no input after the end, and screenshots at a phone's width and a desktop's; the page's size beside a one-line echo's built with the same flags, and a round's time for long names in Chromium; Lighthouse (npm) on its simulated phone, served from 127.0.0.1: performance at least 0.90, accessibility and best practices 1.00; axe-core's WCAG rules at A, AA and AAA, light and dark; then Chromium's tests again from a work tree at a deep path" \
    "cmake ninja-build emscripten chromium chromium-driver python3-selenium fonts-wqy-microhei firefox-esr python3-websockets webkit2gtk-driver xvfb libfaketime$web_npm" \
    "\`ctest --test-dir build/check/web\` plays the page again; its screenshots are in \`build/check/web/tests/web/\`; \`tests/audit/audit_page.py build/check/web build/check/web-audit/node_modules\` audits it again"
# The architectures that the cross step builds for, and what it needs of
# each: Debian's cross compilers, and through multiarch the C and C++
# libraries, which qemu-user finds as the architecture would, and GoogleTest.
cross_archs=(i386 s390x arm64)
cross="cmake ninja-build qemu-user python3 strace valgrind unicode-data mandoc groff-base dpkg-dev debhelper file lintian"
for arch in "${cross_archs[@]}"; do
    cross+=" crossbuild-essential-$arch libc6:$arch libstdc++6:$arch libgcc-s1:$arch libgtest-dev:$arch"
done
cross_names="${cross_archs[*]:0:${#cross_archs[@]}-1}"
cross_names="${cross_names// /, } and ${cross_archs[-1]}"
unset arch

step cross "war built for $cross_names by \`dpkg-buildpackage -a ARCH\` with Debian's cross compilers, its unit and end-to-end tests run under qemu-user, or for i386 on this machine itself, which runs i386's programs, rows that qemu cannot show included; each \`.deb\` with its architecture, lintian silent on its \`.changes\`" \
    "$cross" "\`ctest --test-dir build/check/deb-ARCH/war/obj-*\` runs one architecture's tests again"
step reproducible "the \`.deb\`, the zip and \`war.html\` built twice from the last commit by Debian's reprotest, under every variation that it can make here but user_group (a second account and sudo): the same bytes" \
    "git cmake ninja-build g++ dpkg-dev debhelper file binutils g++-mingw-w64-x86-64-posix mandoc emscripten reprotest diffoscope-minimal disorderfs faketime locales-all" \
    "reprotest's report above shows what differs"
