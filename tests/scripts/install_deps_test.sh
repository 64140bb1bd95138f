#!/bin/sh
# Runs scripts/install-deps against stand-ins for id, dpkg-query, apt-get and
# sudo, and checks what it would install, how, and what it says when it
# cannot. Usage: install_deps_test.sh PATH/TO/install-deps
set -eu

script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/k2pal-install-deps-test-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Only the stand-ins and the few real tools the script uses are on PATH, so a
# real sudo or apt-get on this machine is never reached.
mkdir "$work/bin" "$work/real"
for tool in sh grep cat env; do
    ln -s "$(command -v $tool)" "$work/real/$tool"
done
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo "$FAKE_UID"
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
eval "asked=\${$#}"  # the package is the last argument
for p in $FAKE_INSTALLED; do
    if [ "$p" = "$asked" ]; then
        printf 'install ok installed'
        exit 0
    fi
done
exit 1
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get[${DEBIAN_FRONTEND:-interactive}] $*" >>"$LOG"
STUB
# Like the real one, sudo starts the command with a cleared environment.
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
echo "sudo $*" >>"$LOG"
exec env -i PATH="$PATH" LOG="$LOG" "$@"
STUB
chmod +x "$work/bin/"*

build="cmake make g++ pkg-config git qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins libpng-dev libxcb1-dev libfontconfig-dev"
test="libgtest-dev libgmock-dev xvfb xauth imagemagick openbox xdotool x11-utils weston qt6-wayland python3"
windows="g++-mingw-w64-x86-64 wine wine64 xvfb xauth imagemagick"
failures=0

# check NAME UID SUDO(yes|no) INSTALLED GROUPS EXIT EXPECTED-LOG [EXPECTED-STDERR-TEXT]
check() {
    name=$1 uid=$2 sudo=$3 installed=$4 groups=$5 want_exit=$6 want_log=$7 want_err=${8:-}
    : >"$work/log"
    path="$work/bin:$work/real"
    if [ "$sudo" = no ]; then
        mkdir -p "$work/nosudo"
        for f in "$work/bin/"*; do
            [ "$(basename "$f")" = sudo ] || ln -sf "$f" "$work/nosudo/"
        done
        path="$work/nosudo:$work/real"
    fi
    set +e
    # shellcheck disable=SC2086
    env -i PATH="$path" LOG="$work/log" FAKE_UID="$uid" FAKE_INSTALLED="$installed" \
        sh "$script" $groups >"$work/out" 2>"$work/err"
    got_exit=$?
    set -e
    got_log=$(cat "$work/log")
    problem=""
    [ "$got_exit" = "$want_exit" ] || problem="exit $got_exit, expected $want_exit"
    [ "$got_log" = "$want_log" ] || problem="$problem
log was:
$got_log
expected:
$want_log"
    if [ -n "$want_err" ] && ! grep -q -- "$want_err" "$work/err"; then
        problem="$problem
stderr lacks '$want_err':
$(cat "$work/err")"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

install_line() {
    echo "apt-get[noninteractive] install -y -qq --no-install-recommends $*"
}

check "all present: nothing to do" 0 yes "$build $test" "" 0 ""
check "root installs the missing packages of the default groups" 0 yes "$build" "" 0 \
    "apt-get[noninteractive] update -qq
$(install_line $test)"
check "a group shared package is asked for once" 0 yes "$build" "test windows" 0 \
    "apt-get[noninteractive] update -qq
$(install_line $test g++-mingw-w64-x86-64 wine wine64 googletest)"
check "only the named groups count" 0 yes "$build" "build bench" 0 \
    "apt-get[noninteractive] update -qq
$(install_line libbenchmark-dev libmagick++-dev libimagequant-dev python3 python3-pil)"
check "fuzz group" 0 yes "clang" "fuzz" 0 \
    "apt-get[noninteractive] update -qq
$(install_line libclang-rt-14-dev)"
check "package group" 0 yes "" "package" 0 \
    "apt-get[noninteractive] update -qq
$(install_line desktop-file-utils appstream lintian dpkg-dev)"
# python3 is one of the test group's packages, present here.
check "through sudo the setting reaches apt-get" 1000 yes "$build $test" "bench" 0 \
    "sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get[noninteractive] update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libbenchmark-dev libmagick++-dev libimagequant-dev python3-pil
$(install_line libbenchmark-dev libmagick++-dev libimagequant-dev python3-pil)"
check "neither root nor sudo: says what to do" 1000 no "$build" "test" 1 "" "run this script as root"
check "neither root nor sudo: names what is missing" 1000 no "$build $test" "bench" 1 "" "missing: libbenchmark-dev"
check "neither root nor sudo, nothing missing: fine" 1000 no "$build $test" "" 0 ""
check "an unknown group" 0 yes "" "build games" 2 "" "unknown group 'games'"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
