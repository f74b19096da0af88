#!/usr/bin/env bash
# Judges both demo contests and a generated contest with every fault kind, publishes them,
# and holds every file written against the digests kept in tests/fixtures/golden/: an
# engine change that is meant to move no byte (a reshaping of the code) must keep them.
#   bash tests/examples/golden_outputs.sh QLM QLM_GEN [--update]
# --update writes the digests anew (after a change that is meant to change output; say why
# in the commit). Timing lines of the journal are the only text that differs between two
# runs; their figures are blanked before hashing.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
qlm=$1
gen=$2
update=${3:-}
golden=$root/tests/fixtures/golden
work=$(mktemp -d "${TMPDIR:-/tmp}/qlm_golden.XXXXXX")
trap 'rm -rf "$work"' EXIT

QLM=$qlm bash "$root/scripts/prepare-demo.sh" "$work/home" >/dev/null
QLM=$qlm bash "$root/scripts/prepare-demo.sh" --tree "$work/vhome" >/dev/null
"$gen" --out "$work/home/reports/gen" --seed 11 --reports 60 --qsos 90 --contest QLM-HF-DEMO \
  --start 2026-03-14T12:00 --hours 12 --ru-share 0.7 --dx-exch DX --clock-shift 7 \
  --busted-call 0.04 --wrong-serial 0.03 --wrong-exch 0.03 --wrong-rst 0.02 \
  --time-shift 0.02 --wrong-band 0.02 --not-in-log 0.03 --nolog-share 0.15 --quiet >/dev/null
rm -f "$work/home/reports/gen/_truth.csv" "$work/home/reports/gen/_stations.csv"

# judge CASE HOME CONTEST REPORTS: exit 0 or 4 (warnings) are both outcomes to keep.
judge() {
  local name=$1 home=$2 contest=$3 reports=$4 rc=0
  "$qlm" judge --home "$home" --contest "$contest" --reports "$reports" --out "$work/$name" \
    --json "$work/$name/judging.json" --advice >"$work/$name.journal" 2>"$work/$name.stderr" ||
    rc=$?
  echo "$rc" >"$work/$name/exit-status"
  if [ "$rc" != 0 ] && [ "$rc" != 4 ]; then
    echo "golden: qlm judge $name failed ($rc):" >&2
    cat "$work/$name.stderr" >&2
    exit 1
  fi
  cp "$work/$name.journal" "$work/$name/printed-journal"
  cp "$work/$name.stderr" "$work/$name/printed-errors"
}

judge hf "$work/home" QLM-HF-DEMO "$work/home/reports/hf"
judge vhf "$work/vhome" QLM-VHF-DEMO "$work/vhome/reports/vhf"
judge gen "$work/home" QLM-HF-DEMO "$work/home/reports/gen"
"$qlm" teams --home "$work/home" --contest QLM-HF-DEMO --reports "$work/home/reports/hf" \
  --out "$work/hf/teams" --json "$work/hf/teams/teams.json" >/dev/null 2>&1
"$qlm" ranks --home "$work/vhome" --contest QLM-VHF-DEMO --reports "$work/vhome/reports/vhf" \
  >"$work/vhf/printed-ranks" 2>&1

# digest CASE: one line per file, "sha256  relative/path", in byte order of the paths. What
# two runs may differ in is blanked first: the figures of the journal's timing lines and the
# name of the scratch folder; a workbook or document (a zip whose entries carry the time of
# writing) is hashed entry by entry.
digest() {
  /usr/bin/python3 - "$work/$1" "$work" <<'PY'
import hashlib, os, re, sys, zipfile
top, work = sys.argv[1], sys.argv[2].encode()
timing = re.compile("(Время операции - [^:]*:).*?\\*\\*\\*".encode())
def normal(data):
    return timing.sub(b"\\1 T ***", data.replace(work, b"WORK"))
files = []
for base, _, names in os.walk(top):
    files += [os.path.relpath(os.path.join(base, n), top) for n in names]
for rel in sorted(files, key=os.fsencode):
    path = os.path.join(top, rel)
    h = hashlib.sha256()
    if rel.endswith((".xlsx", ".docx")):
        with zipfile.ZipFile(path) as z:
            for entry in sorted(z.namelist()):
                h.update(entry.encode() + b"\n" + normal(z.read(entry)))
    else:
        with open(path, "rb") as f:
            h.update(normal(f.read()))
    print(h.hexdigest() + "  " + rel)
PY
}

status=0
for name in hf vhf gen; do
  digest "$name" >"$work/$name.sha256"
  if [ "$update" = --update ]; then
    cp "$work/$name.sha256" "$golden/$name.sha256"
    continue
  fi
  if ! diff -u "$golden/$name.sha256" "$work/$name.sha256" >"$work/$name.diff"; then
    echo "golden: the $name outputs differ from tests/fixtures/golden/$name.sha256:" >&2
    grep '^[-+][0-9a-f]' "$work/$name.diff" | head -40 >&2
    status=1
  fi
done
if [ "$update" = --update ]; then echo "golden: digests written to $golden"; fi
exit $status
