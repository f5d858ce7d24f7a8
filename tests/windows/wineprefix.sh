# Sourced: a fresh 64-bit Wine prefix for this run, removed on exit, in which
# Arial is Liberation Sans (its metric twin), as on the Linux build, and Wine
# finds Qt's and the compiler's DLLs for executables of the build folder.
# Needs: $qt_prefix.
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
wine_home=$(mktemp -d)
export WINEPREFIX=$wine_home/prefix
cleanup_wine() {
    wineserver -k 2>/dev/null || true
    rm -rf "$wine_home"
}
trap cleanup_wine EXIT
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null
wineserver -w
runtime_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_dir=$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
WINEPATH="$(winepath -w "$qt_prefix/bin");$(winepath -w "$runtime_dir");$(winepath -w "$pthread_dir")"
export WINEPATH
