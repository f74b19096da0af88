#!/usr/bin/env bash
# Makes a ready program folder for the demo contests:
#   bash scripts/prepare-demo.sh [--tree] HOME_DIR
# It copies the installed defaults (share/quillmar) and the demo folder (examples/home),
# writes the settings files as the program keeps them (Windows-1251, CR LF), builds the
# contest containers (CONF/*.conf) from their sources, takes the country file from Debian's
# hamradio-files, builds Prefix.lst, and copies the demo report folders into
# HOME_DIR/reports, so that judging never touches examples/.
# --tree sets the folder to reports in one sub-folder per subgroup (the VHF demo contest).
# Run again, it makes the same folder anew; a folder it did not make is left alone.
# The qlm binary is $QLM, else build/qlm ($QUILLMAR_BUILD_DIR/qlm); the Debian files are
# looked for in $QLM_HAMRADIO_FILES, else /usr/share/hamradio-files.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: $0 [--tree] HOME_DIR"
tree=0
home=
for arg in "$@"; do
  case "$arg" in
    --tree) tree=1 ;;
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *)
      if [ -n "$home" ]; then echo "$usage" >&2; exit 2; fi
      home=$arg
      ;;
  esac
done
if [ -z "$home" ]; then echo "$usage" >&2; exit 2; fi

qlm=${QLM:-$root/${QUILLMAR_BUILD_DIR:-build}/qlm}
hamradio=${QLM_HAMRADIO_FILES:-/usr/share/hamradio-files}
marker=.quillmar-demo

fail() {
  echo "prepare-demo: $*" >&2
  exit 3
}

[ -x "$qlm" ] || fail "no qlm at $qlm (build it: bash scripts/setup.sh, or set QLM)"
for f in cty.dat cty.csv; do
  [ -r "$hamradio/$f" ] || fail "no $hamradio/$f (install the Debian package hamradio-files)"
done

home=$(realpath -m -- "$home")
case "$home/" in
  "$(realpath -- "$root/examples")/"*) fail "$home lies inside examples/, which stays as committed" ;;
esac
mkdir -p "$home"
if [ -n "$(ls -A "$home")" ] && [ ! -e "$home/$marker" ]; then
  fail "$home is not empty and was not made by this script; choose another folder"
fi
touch "$home/$marker"

mkdir -p "$home/CONF" "$home/DAT" "$home/LogEvents" "$home/reports"

# The installed defaults (the region files), then the country file from Debian.
cp -R "$root/share/quillmar/." "$home/"
cp "$hamradio/cty.dat" "$home/DAT/wl_cty.dat"

# The program reads and writes its INI files in Windows-1251 with CR LF; the sources are
# kept in UTF-8 so that they read well in the repository.
to_program_text() {
  iconv -f UTF-8 -t CP1251 "$1" | sed 's/\r$//; s/$/\r/' >"$2.tmp"
  mv "$2.tmp" "$2"
}
to_program_text "$root/examples/home/pol.ini" "$home/pol.ini"
to_program_text "$root/examples/home/SOption.ini" "$home/SOption.ini"
if [ "$tree" = 1 ]; then
  sed -i 's/^Metod_Open_Otchet=0\r$/Metod_Open_Otchet=1\r/; s/^LastContest=.*\r$/LastContest=QLM-VHF-DEMO\r/' \
    "$home/SOption.ini"
fi
for f in "$root/examples/home/CONF/"*.cfg "$root/examples/home/CONF/"*.sud; do
  to_program_text "$f" "$home/CONF/$(basename "$f")"
done

# Each source is named like its contest's Name_cfg_file, so BASE.ini gives CONF/BASE.conf.
for src in "$root/examples/home/CONF/"*.ini; do
  base=$(basename "$src" .ini)
  cp "$src" "$home/CONF/$base.ini"
  "$qlm" conf build "$src" "$home/CONF/$base.conf"
done

# The builder reports every country-file oddity it mends; they are shown only on failure.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$qlm" prefix build --cty "$hamradio/cty.dat" --csv "$hamradio/cty.csv" \
  -o "$home/Prefix.lst" >"$log" 2>&1; then
  cat "$log" >&2
  fail "qlm prefix build failed"
fi

# Fresh copies of the report folders: a judging may move reports (a disqualified report of a
# folder tree goes into CHECKLOG), and a new preparation undoes that.
for contest in "$root/examples/contests/"*/; do
  name=$(basename "$contest")
  rm -rf "$home/reports/$name"
  cp -R "$contest" "$home/reports/$name"
done

contest=QLM-HF-DEMO
reports=hf
if [ "$tree" = 1 ]; then
  contest=QLM-VHF-DEMO
  reports=vhf
fi
echo "prepare-demo: program folder ready: $home"
echo "prepare-demo: judge the demo with"
echo "  $qlm judge --home '$home' --contest $contest --reports '$home/reports/$reports' --out out"
