# shellcheck shell=bash disable=SC2034   # its variables are for the scripts
# What the scripts here share: running as root, the caches, the machine's
# apt sources, fetching a source package, a build kept in a cache under the
# key of its inputs, the two-stage build for another platform, the
# sanitizers' flags. Sourced by the scripts, and by the programs they run
# inside the Debian 13 root, which sees the clone at /src.

# Builds that outlive a clone: Qt for WebAssembly, Qt for Windows, the
# Debian 13 root.
cache_home=${XDG_CACHE_HOME:-$HOME/.cache}/vizmora-simulator
web_qt_cache=${VIZMORA_WEB_QT_CACHE:-$cache_home/web-qt}
windows_qt_cache=${VIZMORA_WINDOWS_QT_CACHE:-$cache_home/windows-qt}
debian13_root=${VIZMORA_DEBIAN13_ROOT:-$cache_home/debian13-root}
# Inside the root the web Qt cache is always at the same place, so that the
# paths the installed Qt records stay valid from one run to the next.
web_qt_inside=/opt/web-qt

# Runs a command as root: itself when we are root, through sudo otherwise.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get as root, asking nothing (sudo would drop the variable from our
# environment, so it is set on the far side).
apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

# Runs a command inside the Debian 13 root with the web Qt cache at its place.
in_root_with_web_qt() {
    scripts/debian13 run --bind "$web_qt_cache:$web_qt_inside" -- "$@"
}

# The archives the machine's apt configuration names for binary packages,
# one line per suite: URI SUITE KEY COMPONENT... (KEY is the Signed-By file,
# "-" for none), from one-line entries and deb822 stanzas alike, in that order.
apt_archives() {
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } | awk '
        $1 != "deb" { next }
        {
            i = 2; key = "-"
            if ($i ~ /^\[/) {
                for (; i <= NF; i++) {
                    if ($i ~ /signed-by=/) { key = $i; sub(/.*signed-by=/, "", key); sub(/\]$/, "", key) }
                    if ($i ~ /\]$/) { i++; break }
                }
            }
            line = $i " " $(i + 1) " " key
            for (j = i + 2; j <= NF; j++) line = line " " $j
            print line
        }'
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        awk '
            BEGIN { RS = ""; FS = "\n" }
            {
                types = ""; uris = ""; suites = ""; components = ""; key = "-"; enabled = "yes"
                for (i = 1; i <= NF; i++) {
                    field = $i; name = field; sub(/:.*/, "", name); sub(/^[^:]*:[ \t]*/, "", field)
                    if (name == "Types") types = field
                    if (name == "URIs") uris = field
                    if (name == "Suites") suites = field
                    if (name == "Components") components = field
                    if (name == "Signed-By") key = field
                    if (name == "Enabled") enabled = field
                }
                if (enabled == "no" || (" " types " ") !~ / deb /) next
                # A key given inline, on the lines that follow, is not a file.
                if (key == "") key = "-"
                m = split(uris, u, " "); n = split(suites, s, " ")
                for (k = 1; k <= m; k++)
                    for (j = 1; j <= n; j++) print u[k], s[j], key, components
            }' "$file"
    done
}

# fetch_source PACKAGE[=VERSION] FOLDER: fetches and unpacks a Debian source
# package into FOLDER through a private apt configuration made there: the
# machine's own archives for its release, as deb-src entries. The machine's
# apt configuration and package lists are left exactly as they were. Prints
# the unpacked source's folder.
fetch_source() (
    package=$1
    mkdir -p "$2"
    folder=$(cd "$2" && pwd)
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
    apt_dir=$folder/.apt
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    trap 'rm -rf "$apt_dir"' EXIT

    apt_archives | awk -v codename="$codename" '
        $2 ~ "^" codename "(-[a-z]+)?$" {
            line = "deb-src " ($3 == "-" ? "" : "[signed-by=" $3 "] ") $1 " " $2
            for (i = 4; i <= NF; i++) line = line " " $i
            print line
        }' | sort -u > "$apt_dir/sources.list"
    if [ ! -s "$apt_dir/sources.list" ]; then
        echo "fetch-source: no archive for $codename in /etc/apt" >&2
        exit 1
    fi
    apt_options=(
        -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
        -o Dir::State::Lists="$apt_dir/lists"
        -o Dir::Cache="$apt_dir/cache"
        -o Debug::NoLocking=1
        # The private folders belong to whoever runs this, not to apt's own user.
        -o APT::Sandbox::User="$(id -un)"
    )
    # Explicit exits: a command substitution that calls this runs without -e.
    apt-get "${apt_options[@]}" update -qq >&2 || exit
    (cd "$folder" && apt-get "${apt_options[@]}" source -qq "$package" >&2) || exit
    find "$folder" -mindepth 1 -maxdepth 1 -type d -name "${package%%=*}-*" | head -n 1
)

# cache_key [FILE...]: the key of a cached build: the first 16 hex digits of
# the SHA-256 of its inputs, which are the lines read from standard input and
# then, one line each, the SHA-256 of each file named.
cache_key() {
    {
        cat
        local file
        for file in "$@"; do sha256sum < "$file" | cut -d' ' -f1; done
    } | sha256sum | cut -c1-16
}

# kept_build FOLDER WHAT SHOWN_AS MESSAGE COMMAND...: a build kept in FOLDER,
# whose name holds the key of what it is built from. When FOLDER is complete,
# says so; otherwise says MESSAGE, empties FOLDER, runs COMMAND to fill it
# (its output to standard error) and marks it complete. Either way prints
# SHOWN_AS, the folder as the build's users see it.
kept_build() {
    local folder=$1 what=$2 shown_as=$3 message=$4
    shift 4
    if [ -f "$folder/.complete" ]; then
        echo "$what already built: $folder" >&2
    else
        echo "$message" >&2
        rm -rf "${folder:?}"
        mkdir -p "$folder"
        "$@" >&2
        touch "$folder/.complete"
    fi
    echo "$shown_as"
}

# cross_build [--host-target TARGET]... BUILD QT_PREFIX [CMAKE_ARGUMENT...]:
# builds the program with another platform's Qt in BUILD. The picture
# generator runs at build time, so it is built first for this machine, in
# BUILD/host, with the named host targets (tools of the tests, which are
# then configured too); the build proper runs that generator.
cross_build() {
    local host_targets=(vizmora_assetgen) testing=OFF
    while [ "${1:-}" = --host-target ]; do
        host_targets+=("$2")
        testing=ON
        shift 2
    done
    local build_dir=$1 qt_prefix=$2
    shift 2
    cmake -S . -B "$build_dir/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$testing" >/dev/null
    cmake --build "$build_dir/host" --target "${host_targets[@]}"
    # CMake keeps the Qt it found first: a folder configured with another Qt
    # (a new cache key) is configured afresh.
    local cache=$build_dir/CMakeCache.txt
    if [ -f "$cache" ] && ! grep -qxF "Qt6_DIR:PATH=$qt_prefix/lib/cmake/Qt6" "$cache"; then
        rm -rf "$cache" "$build_dir/CMakeFiles"
    fi
    "$qt_prefix/bin/qt-cmake" -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVIZMORA_HOST_ASSETGEN="$PWD/$build_dir/host/assets/vizmora-assetgen" \
        -DVIZMORA_WARNINGS_AS_ERRORS="${VIZMORA_WARNINGS_AS_ERRORS:-ON}" "$@"
    cmake --build "$build_dir"
}

# Inside the Debian 13 root: the layout of an emscripten SDK that Qt's
# WebAssembly build looks for (a .emscripten file naming the emscripten
# folder, and that folder), made in /opt/emsdk around the distribution's own
# emscripten, and the environment that points to it.
use_distribution_emscripten() {
    mkdir -p /opt/emsdk/upstream
    ln -sfn /usr/share/emscripten /opt/emsdk/upstream/emscripten
    echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" > /opt/emsdk/.emscripten
    export EMSDK=/opt/emsdk EMSDK_PYTHON=/usr/bin/python3
}

# AddressSanitizer and UndefinedBehaviorSanitizer, as CMake arguments, and
# what the latter does on a finding: the same for the suite and the fuzzers.
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
sanitizer_cmake_arguments=(
    -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer"
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize"
)
ubsan_options="print_stacktrace=1:halt_on_error=1"

# What every release build shares, so that two builds of one commit give the
# same bytes: the time stamps (SOURCE_DATE_EPOCH: the last commit's time, or
# when this is no git clone, a source tarball say, the newest time of its
# files), the locale, time zone and umask. Says on standard error what it
# used. A SOURCE_DATE_EPOCH given by the caller is kept.
release_environment() {
    local from
    if [ -n "${SOURCE_DATE_EPOCH:-}" ] && ! [[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]]; then
        echo "SOURCE_DATE_EPOCH '$SOURCE_DATE_EPOCH' is no number of seconds: not used" >&2
        unset SOURCE_DATE_EPOCH
    fi
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        from="as given"
    elif command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
            && SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) && [ -n "$SOURCE_DATE_EPOCH" ]; then
        from="the time of the last commit, $(git log -1 --format=%h)"
    else
        # Build folders are made by the build and left out.
        SOURCE_DATE_EPOCH=$(find . \( -path './build*' -o -name .git \) -prune -o -type f -printf '%T@\n' \
            | sort -n | tail -n 1 | cut -d. -f1)
        SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0}
        from="no git history here: the newest time of the source files"
    fi
    export SOURCE_DATE_EPOCH
    echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'), $from)" >&2
    # Sorting and messages as in every other build, whatever locale the
    # caller has or lacks.
    if locale -a 2>/dev/null | grep -qix 'c.utf-\?8'; then export LC_ALL=C.UTF-8; else export LC_ALL=C; fi
    export TZ=UTC
    umask 022
}

# The compiler and linker flags of a hardened Linux build, as CMake
# arguments: Debian's, as dpkg-buildflags gives them with every hardening
# feature on (stack protector, fortified functions, format checks as errors,
# full RELRO with immediate binding, PIE), and stack-clash and control-flow
# protection where the compiler has them. The build type keeps choosing the
# optimisation and the debugging information.
hardening_cmake_arguments() {
    local flags=() cxxflags cppflags ldflags flag compiler=${CXX:-c++}
    if ! command -v dpkg-buildflags >/dev/null; then
        echo "dpkg-buildflags not found (package dpkg-dev): building without Debian's hardening flags" >&2
        return 0
    fi
    # The build paths are mapped away by our own CMake files (a path with a
    # space would not survive the flags' word splitting).
    local options="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
    cppflags=$(DEB_BUILD_MAINT_OPTIONS="$options" dpkg-buildflags --get CPPFLAGS)
    cxxflags=$(DEB_BUILD_MAINT_OPTIONS="$options" dpkg-buildflags --get CXXFLAGS)
    ldflags=$(DEB_BUILD_MAINT_OPTIONS="$options" dpkg-buildflags --get LDFLAGS)
    for flag in $cppflags $cxxflags; do
        case "$flag" in -g | -O*) ;; *) flags+=("$flag") ;; esac
    done
    for flag in -fstack-clash-protection -fcf-protection; do
        case " ${flags[*]} " in *" $flag "*) continue ;; esac
        if echo 'int main() { return 0; }' | "$compiler" -Werror "$flag" -x c++ - -o /dev/null 2>/dev/null; then
            flags+=("$flag")
        fi
    done
    echo "-DCMAKE_CXX_FLAGS=${flags[*]}"
    for flag in EXE SHARED MODULE; do echo "-DCMAKE_${flag}_LINKER_FLAGS=$ldflags"; done
}

# write_sha256sums FOLDER FILE...: FOLDER/SHA256SUMS, the SHA-256 of each
# file named (relative to FOLDER), in the format sha256sum -c reads.
write_sha256sums() {
    local folder=$1
    shift
    (cd "$folder" && printf '%s\0' "$@" | LC_ALL=C sort -z | xargs -0 sha256sum -- > SHA256SUMS)
    echo "SHA-256 sums: $folder/SHA256SUMS" >&2
}
