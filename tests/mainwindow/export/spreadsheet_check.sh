#!/usr/bin/env bash
# Opens a few golden export texts in a headless spreadsheet program (Debian's
# libreoffice-calc-nogui) with the separator of each, converts them to TAB-separated text, and
# checks that every field of the export landed in a cell of its own: the plain "," form, the
# unit-separated form, the ";" form of a decimal-comma locale and a text with quoted fields
# (separators, quotes and a line break inside a field). Not run in CI (the program is large):
#     apt-get install libreoffice-calc-nogui && bash tests/mainwindow/export/spreadsheet_check.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
golden="$here/golden"
soffice="$(command -v soffice || command -v libreoffice || true)"
if [[ -z "$soffice" ]]; then
  echo "no soffice: install libreoffice-calc-nogui" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"   # a profile of its own, away from the user's
mkdir -p "$HOME"

failed=0
# file and the code of its separator
for entry in interval_comma:44 interval_comma_units:44 interval_semicolon:59 interval_semicolon_units:59 \
             alarm_comma_units:44 calibration_semicolon:59 snapshot_comma:44 settings_quoted_comma:44 \
             settings_quoted_semicolon:59; do
  name="${entry%%:*}"
  code="${entry##*:}"
  cp "$golden/$name.txt" "$work/$name.csv"
  # Input: that separator, '"' as text delimiter, UTF-8 (76), from line 1, every column as text
  # (format 2) so that no value is reformatted. Output: TAB, '"', UTF-8.
  columns="$(printf '%s/2/' $(seq 1 20))"
  "$soffice" --headless --norestore \
    --infilter="CSV:${code},34,76,1,${columns%/}" \
    --convert-to "csv:Text - txt - csv (StarCalc):9,34,76,1" \
    --outdir "$work/out" "$work/$name.csv" > /dev/null 2>&1
  if ! python3 - "$work/$name.csv" "$work/out/$name.csv" "$code" <<'PY'
import csv, sys
source, converted, code = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(source, newline='', encoding='utf-8') as f:
    expected = [row for row in csv.reader(f, delimiter=chr(code))]
with open(converted, newline='', encoding='utf-8') as f:
    cells = [row for row in csv.reader(f, delimiter='\t')]
# The spreadsheet pads short rows with nothing and writes empty rows as empty lines.
def norm(rows):
    return [[c.replace('\r\n', '\n') for c in row] + [''] * (20 - len(row)) for row in rows]
bad = [(i + 1, e, c) for i, (e, c) in enumerate(zip(norm(expected), norm(cells))) if e != c]
# Known cells of known lines, so that a field split by an unquoted separator shows even where
# both readers would split it alike.
known = {
    'interval_comma': {15: ['No', 'Date/Time', 'CH4(100%LEL)', 'O2(25.0vol%)', 'Temperature'],
                       16: ['1', '2020/03/05 10:00:00', '0 %LEL', '20.9 vol%', '23 C']},
    'interval_comma_units': {15: ['No', 'Date/Time', 'CH4(100%LEL)', '', 'O2(25.0vol%)', '', 'Temperature'],
                             16: ['1', '2020/03/05 10:00:00', '0', ' %LEL', '20.9', ' vol%', '23', ' C']},
    'interval_semicolon': {16: ['1', '2020.03.05 10:00:00', '0 %LEL', '20,9 vol%', '23 C']},
    'settings_quoted_comma': {8: ['1', '3/5/2020 10:15:00 AM', 'CH4, low; "A1"', '20 %LEL'],
                              9: ['2', '3/5/2020 10:15:00 AM', 'Backlight', 'line 1\nline\t2']},
    'settings_quoted_semicolon': {8: ['1', '3/5/2020 10:15:00 AM', 'CH4, low; "A1"', '20 %LEL']},
}
name = source.rsplit('/', 1)[-1][:-4]
for line, want in known.get(name, {}).items():
    got = norm(cells)[line - 1]
    if got != norm([want])[0]:
        bad.append((line, want, got))
if len(expected) != len(cells) or bad:
    print(f"  rows: {len(expected)} expected, {len(cells)} read")
    for line, e, c in bad[:5]:
        print(f"  line {line}: expected {[x for x in e if x]} read {[x for x in c if x]}")
    sys.exit(1)
PY
  then
    echo "FAIL $name"
    failed=1
  else
    echo "ok   $name"
  fi
done
exit $failed
