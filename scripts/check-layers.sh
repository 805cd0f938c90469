#!/usr/bin/env bash
# Checks that no source file includes a file of a higher layer.
#
#   scripts/check-layers.sh            lists the violations and fails (exit 1) when there is one
#   scripts/check-layers.sh --report   lists the violations and exits 0
#   scripts/check-layers.sh --src DIR  checks another source tree (default: src/ beside this script)
#
# Each violation is printed as "file:line: <layer> includes <layer>: <included file>".
#
# The layers, lowest first. A path (under src/) belongs to the layer of its longest matching
# prefix; a file may include files of its own layer and of lower ones. The bottom library,
# src/core, needs Qt alone: the trapped-error type, the VB value rules, colours and twips.
LAYERS='
0 core        core/
1 platform    platform/
1 platform    controls/
2 common      common/
3 data        db/
3 data        ledger/
4 subsystem   rights/
4 subsystem   query/
4 subsystem   script/
4 subsystem   stats/
4 subsystem   reports/
4 subsystem   services/
4 subsystem   records/
4 subsystem   forms/
4 subsystem   desktop/
4 subsystem   organisation/
5 shell       shell/
'

set -euo pipefail

mode=strict
src_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src"
while [[ $# -gt 0 ]]; do
    case "$1" in
        --report) mode=report ;;
        --src) src_dir="$2"; shift ;;
        -h|--help) sed -n '2,8p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "check-layers: unknown argument: $1" >&2; exit 2 ;;
    esac
    shift
done
[[ -d "$src_dir" ]] || { echo "check-layers: no source folder $src_dir" >&2; exit 2; }

cd "$src_dir"
# Every file of the tree is known up front, so an include is resolved against src/ first and then
# against the including file's own folder; includes that match neither (Qt, system, generated
# files) are not ours and are skipped.
files=$(mktemp)
trap 'rm -f "$files"' EXIT
find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | LC_ALL=C sort > "$files"

violations=$(LC_ALL=C awk -v layers="$LAYERS" -v filelist="$files" '
BEGIN {
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; ++i) {
        if (split(rows[i], f, " ") == 3) {
            prefixes[++count] = f[3]; rank[f[3]] = f[1]; name[f[3]] = f[2]
        }
    }
    while ((getline path < filelist) > 0)
        known[path] = 1
}
function layerOf(path,    i, best) {
    best = ""
    for (i = 1; i <= count; ++i)
        if (index(path, prefixes[i]) == 1 && length(prefixes[i]) > length(best))
            best = prefixes[i]
    return best
}
function dirOf(path) {
    sub(/[^\/]*$/, "", path)
    return path
}
FNR == 1 { own = layerOf(FILENAME) }
/^[ \t]*#[ \t]*include[ \t]*"/ {
    if (own == "")
        next
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*$/, "", target)
    if (!(target in known)) {
        target = dirOf(FILENAME) target
        if (!(target in known))
            next
    }
    theirs = layerOf(target)
    if (theirs != "" && rank[theirs] > rank[own])
        printf "src/%s:%d: %s includes %s: %s\n", FILENAME, FNR, name[own], name[theirs], target
}
' $(cat "$files"))

count=0
[[ -n "$violations" ]] && count=$(printf '%s\n' "$violations" | wc -l)
[[ -n "$violations" ]] && printf '%s\n' "$violations"
if [[ "$mode" == report ]]; then
    echo "check-layers: $count violation(s)"
    exit 0
fi
if [[ $count -gt 0 ]]; then
    echo "check-layers: $count violation(s); a lower layer must not include a higher one" >&2
    exit 1
fi
echo "check-layers: no violations"
