#!/usr/bin/env bash
# Reads back what the Windows executable tells Windows about itself: a GUI
# program, its manifest (common controls 6, run as the invoker, not
# DPI-aware, its name and description), its version and its icon.
# Usage: manifest.sh <vizmora-simulator.exe>
set -euo pipefail
exe=$1
fail() { echo "FAIL: $*"; exit 1; }

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a Windows GUI executable"

manifest=$(wrestool -x --raw --type=24 "$exe")
[ -n "$manifest" ] || fail "no manifest resource"
python3 - "$manifest" <<'PY' || fail "manifest"
import sys
import xml.etree.ElementTree as ET

root = ET.fromstring(sys.argv[1].encode())
v1 = "{urn:schemas-microsoft-com:asm.v1}"
v3 = "{urn:schemas-microsoft-com:asm.v3}"
problems = []

identity = root.find(v1 + "assemblyIdentity")
if identity is None or identity.get("name") != "Vizmora simulator" or identity.get("version") != "1.0.0.0":
    problems.append("assembly identity")
if root.findtext(v1 + "description") != "Simulates a real Vizmora attack.":
    problems.append("description")
controls = [i for i in root.iter(v1 + "assemblyIdentity")
            if i.get("name") == "Microsoft.Windows.Common-Controls"]
if not controls or not controls[0].get("version", "").startswith("6."):
    problems.append("common controls version 6")
level = root.find(f".//{v3}requestedExecutionLevel")
if level is None or level.get("level") != "asInvoker":
    problems.append("asInvoker")
dpi = [e.text for e in root.iter() if e.tag.endswith("}dpiAware")]
if dpi != ["false"]:
    problems.append(f"dpiAware {dpi}")
aware = [e.text for e in root.iter() if e.tag.endswith("}dpiAwareness")]
if aware:
    problems.append(f"dpiAwareness {aware}")
for problem in problems:
    print("manifest:", problem)
sys.exit(1 if problems else 0)
PY
echo "manifest: common controls 6, asInvoker, not DPI-aware, name and description"

version=$(wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]' '\n')
grep -qx "1.0.0.0" <<<"$version" || fail "no version 1.0.0.0 in the version resource"
grep -qx "Simulates a real Vizmora attack." <<<"$version" || fail "no description in the version resource"
echo "version resource: 1.0.0.0"

icons=$(wrestool -l --type=14 "$exe" | wc -l)
[ "$icons" -ge 1 ] || fail "no icon"
sizes=$(wrestool -l --type=3 "$exe" | wc -l)
echo "icon: $sizes sizes"
echo "PASS"
