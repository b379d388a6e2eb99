# shellcheck shell=bash disable=SC2154 # the tables of steps.sh, $work and tidy_args are set by those that source it
# What the steps of scripts/check share, and the runner of the steps, which
# scripts/check sources after scripts/steps.sh. The functions read the
# check's work folder ($work) and its jobs ($CMAKE_BUILD_PARALLEL_LEVEL).

# table: the steps as CONTRIBUTING.md shows them.
table() {
    printf '| step | what it checks |\n| --- | --- |\n'
    for name in "${steps[@]}"; do
        # shellcheck disable=SC2016 # the backquotes are Markdown's
        printf '| `%s` | %s |\n' "$name" "${checks[$name]}"
    done
}

# expect WHAT EXPECTED FOUND: fails unless the two are equal, showing both.
expect() {
    [[ $2 == "$3" ]] && return 0
    # shellcheck disable=SC2001 # sed indents every line, which no expansion does
    printf '%s:\n  expected:\n%s\n  found:\n%s\n' "$1" "$(sed 's/^/    /' <<<"$2")" "$(sed 's/^/    /' <<<"$3")" >&2
    return 1
}

# build PRESET [TARGET...]: configures one of CMakePresets.json's builds and
# builds it, or its TARGETs.
build() {
    cmake --preset "$1"
    if (($# > 1)); then
        cmake --build "$work/$1" --target "${@:2}"
    else
        cmake --build "$work/$1"
    fi
}

# tests PRESET: builds a preset's build and runs its tests.
tests() {
    build "$1"
    ctest --test-dir "$work/$1" --output-on-failure --no-tests=error
}

# play WAR: the program plays a scripted game as it should.
play() {
    local output
    output=$(printf '\nAnn\n' | "$1")
    expect "the opening of $1" $'Your cards are:\n2 of spades' "$(head -n 2 <<<"$output")"
    expect "the player's deck size in $1" 'Ann deck size: 26' "$(grep -x 'Ann deck size: .*' <<<"$output")"
}

# shows_manual PAGE: man shows the page, whose NAME section names war.
shows_manual() {
    expect "the NAME line of $1" 'war - play the card game War against the computer' \
        "$(man -l "$1" 2>&1 | sed -n '/^NAME/{n;s/^ *//;p;q}')"
}

# work_tree DIR: a copy of the work tree's files in DIR/war, those that git
# ignores left out, so that a step sees what is not yet committed.
work_tree() {
    rm -rf "$1"
    mkdir -p "$1/war"
    local file files=()
    while IFS= read -r -d '' file; do
        [[ -e $file ]] && files+=("$file")  # a file deleted but not yet committed is gone
    done < <(git ls-files -z --cached --others --exclude-standard)
    tar -cf - -- "${files[@]}" | tar -xf - -C "$1/war"
}

# scratch NAME: prints the path of NAME, a folder of the check's work made
# empty. A run that is killed leaves it in the build tree, where the next
# one empties it; a trap on EXIT would not run when a signal ends the step.
scratch() {
    local folder=$PWD/$work/$1
    rm -rf "$folder"
    mkdir -p "$folder"
    printf '%s\n' "$folder"
}

# debian_package DIR [ARG...]: Debian's dpkg-buildpackage builds, tests and
# packages a copy of the work tree in DIR with ARGs, on CMake's jobs, the
# source package too unless ARGs say -b; prints the .deb's path, whose
# .changes (the same path ending in .changes) names all that it made.
debian_package() {
    work_tree "$1"
    (cd "$1/war" && DEB_BUILD_OPTIONS="parallel=$CMAKE_BUILD_PARALLEL_LEVEL" dpkg-buildpackage -us -uc "${@:2}") >&2
    echo "$1"/war_*.deb
}

# silent_lintian FILE: lintian at every level, info and pedantic included,
# says nothing of FILE, a .changes covering the source package and every
# .deb that it names. Its scratch files, which it leaves in TMPDIR, go to a
# folder of the check's own.
silent_lintian() {
    local files
    files=$(scratch lintian)
    expect "what lintian says of $1" "" \
        "$(TMPDIR=$files lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$1" 2>&1 |
            grep -vx 'running with root privileges is not recommended!')"
}

# left_clean TREE: the package build in TREE, a copy of the work tree, left
# there no file that .gitignore does not ignore, and debian/rules clean
# removes those that it does.
left_clean() {
    local -a git=(git --work-tree="$1" ls-files --others --exclude-standard)
    expect "the files that the package build left in $1 unignored" "$("${git[@]}" --directory)" \
        "$(git ls-files --others --exclude-standard --directory)"
    (cd "$1" && debian/rules clean) >/dev/null
    expect "the files that debian/rules clean left in $1" "" "$("${git[@]}" --ignored --directory)"
}

# autopkgtests SCRATCH CHANGES: Debian's autopkgtest runs the tests of
# debian/tests/control on the packages of CHANGES, in a throwaway root: a
# tarball that mmdebstrap makes from the mirror and release of this
# machine's apt, entered by autopkgtest-virt-unshare in a user namespace.
# That maps the ids that /etc/subuid grants, and it grants root none: a
# mount namespace of the run's own lends root a range there. All goes in
# SCRATCH, removed when the run ends, or by the next one after a kill.
autopkgtests() (
    local scratch=$1 changes=$2 started made release sources=/etc/apt/sources.list.d/debian.sources
    rm -rf "$scratch"
    mkdir -p "$scratch/tmp"
    trap 'rm -rf "$scratch"' EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    export TMPDIR=$scratch/tmp
    [[ -e $sources ]] || sources=/etc/apt/sources.list
    release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    started=$SECONDS
    # Unshare mode mounts in a namespace of its own, which a kill ends too.
    # The package lists stay, for autopkgtest to install the tests' dependencies.
    mmdebstrap --mode=unshare --variant=apt --skip=cleanup/apt/lists "$release" "$scratch/root.tar" "$sources"
    made=$SECONDS
    echo 'root:100000:65536' >"$scratch/subid"
    # shellcheck disable=SC2016 # the inner shell expands them
    unshare --mount --propagation private sh -c 'mount --bind "$1" /etc/subuid && mount --bind "$1" /etc/subgid &&
        shift && exec "$@"' sh "$scratch/subid" \
        autopkgtest --output-dir="$scratch/output" "$changes" -- unshare --tarball "$scratch/root.tar"
    echo "autopkgtest: the root made in $((made - started)) s, autopkgtest's run in $((SECONDS - made)) s"
)

# hardened BINARY: Debian's hardening-check finds every hardening in it but
# two: the game calls no function that fortifying could check (see
# debian/war.lintian-overrides), and Debian 12's flags add no control-flow
# protection.
hardened() {
    hardening-check --quiet --nofortify --nocfprotection "$1"
}

# tidy BUILD FILE...: clang-tidy on each file, with the compile commands of
# BUILD and the further compiler arguments of the array tidy_args. clang-tidy
# counts the warnings it hid in system headers; only its findings are shown.
tidy() {
    local build=$1
    shift
    printf '%s\n' "$@" | xargs -P "$CMAKE_BUILD_PARALLEL_LEVEL" -n 1 clang-tidy --quiet -p "$build" "${tidy_args[@]/#/--extra-arg=}" 2>&1 |
        { grep -v '^[0-9]* warnings generated\.$' || true; }
}

# shell_scripts: every tracked shell script, by its name or its first line.
shell_scripts() {
    local file
    while IFS= read -r file; do
        if [[ $file == *.sh || -n $(sed -n '1{/^#!.*[/ ]\(ba\)\{0,1\}sh$/p;q;}' -- "$file") ]]; then
            printf '%s\n' "$file"
        fi
    done < <(git ls-files)
}

# run_steps [STEP...]: installs what the steps need, runs each on its own,
# and ends with a line for each and a summary.
run_steps() {
    local chosen name passed=0 failed=() summary=() started status took result advice
    if [[ ${1-} == --table ]]; then
        table
        exit 0
    fi
    chosen=("$@")
    if ((${#chosen[@]} == 0)); then
        chosen=("${steps[@]}")
    fi
    for name in "${chosen[@]}"; do
        if [[ -z ${hint[$name]+set} ]]; then
            echo "scripts/check: no step is called '$name'; the steps are: ${steps[*]}" >&2
            exit 2
        fi
    done

    scripts/install-test-tools "${chosen[@]}"

    for name in "${chosen[@]}"; do
        printf '\n==== %s\n' "$name"
        started=$(date +%s)
        # Each step runs on its own, so that one failure does not hide the others.
        set +e
        (
            set -euo pipefail
            "step_$name"
        )
        status=$?
        set -e
        took=$(($(date +%s) - started))
        if ((status == 0)); then
            passed=$((passed + 1))
            result=passed
        else
            printf '==== %s failed (status %d)\n' "$name" "$status"
            failed+=("$name")
            result=FAILED
        fi
        summary+=("$(printf '%-13s %-7s %4d s' "$name" "$result" "$took")")
    done

    printf '\n'
    printf '%s\n' "${summary[@]}"
    if ((${#failed[@]} == 0)); then
        printf 'checks: %d passed, 0 failed\n' "$passed"
        exit 0
    fi
    advice="scripts/check ${failed[*]} to run $( ((${#failed[@]} == 1)) && echo it || echo them) again"
    for name in "${failed[@]}"; do
        advice+="; ${hint[$name]//\`/}"
    done
    printf 'checks: %d passed, %d failed: %s (%s)\n' "$passed" "${#failed[@]}" "${failed[*]}" "$advice"
    exit 1
}
