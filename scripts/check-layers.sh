#!/usr/bin/env bash
# Checks that no source file includes a file of a higher layer.
#
#   scripts/check-layers.sh            lists the violations and fails (exit 1) when there is one
#   scripts/check-layers.sh --report   lists the violations and exits 0
#   scripts/check-layers.sh --src DIR  checks another source tree (default: src/ beside this script)
#
# Each violation is printed as "file:line: <layer> includes <layer>: <included file>". The
# libraries of src/CMakeLists.txt are checked the same way: a library may link libraries of lower
# layers, and of its own layer when they do not link it back.
#
# The layers, lowest first. A path (under src/) belongs to the layer of its longest matching
# prefix; a file may include files of its own layer and of lower ones.
#   core       Qt alone: the trapped-error type, the VB value rules, colours and twips
#   platform   the stand-ins for the platform components, and the QvForm controls
#   common     pure helpers: texts, values, lists, files, codings; no database, window or global
#   base       the program-wide objects, the message handler, message boxes and the error path
#   data       the database object, SQL services, schema editors and the ledger model
#   widgets    the windows and grid helpers that the subsystems share
#   subsystem  rights, queries, scripts, statistics, reports, services, record windows, ...
#   shell      start-up, login, the main window and the windows that reach every subsystem
#   program    the executable's entry
LAYERS='
0 core        core/
1 platform    platform/
1 platform    controls/
2 common      common/
3 base        base/
4 data        db/
4 data        ledger/
5 widgets     widgets/
6 subsystem   rights/
6 subsystem   query/
6 subsystem   query/windows/
6 subsystem   script/
6 subsystem   stats/
6 subsystem   stats/windows/
6 subsystem   reports/
6 subsystem   services/
6 subsystem   records/
6 subsystem   forms/
6 subsystem   desktop/
6 subsystem   organisation/
6 subsystem   organisation/windows/
6 subsystem   ledger/windows/
6 subsystem   db/windows/
7 shell       shell/
8 program     app/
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

# The libraries: korvane_subsystem(<target> <folder>... LIBS ... PRIVATE_LIBS ...) and
# target_link_libraries(<target> ...) calls, read as whole calls whatever their line breaks.
cmake_file="$src_dir/CMakeLists.txt"
if [[ -f "$cmake_file" ]]; then
    library_violations=$(LC_ALL=C awk -v layers="$LAYERS" '
    BEGIN {
        n = split(layers, rows, "\n")
        for (i = 1; i <= n; ++i)
            if (split(rows[i], f, " ") == 3) { rank[f[3]] = f[1]; name[f[3]] = f[2] }
    }
    { sub(/#.*/, ""); text = text " " $0 }
    END {
        rest = text
        while (match(rest, /(korvane_subsystem|target_link_libraries)\([^)]*\)/)) {
            call = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
            kind = (call ~ /^korvane_subsystem/) ? "own" : "link"
            sub(/^[a-z_]+\(/, "", call); sub(/\)$/, "", call)
            m = split(call, w, /[ \t]+/)
            k = 1; while (w[k] == "") ++k
            target = w[k++]
            for (; k <= m; ++k) {
                if (w[k] == "") continue
                if (kind == "own" && !(target in folder) && (w[k] "/") in rank) { folder[target] = w[k] "/"; continue }
                if (w[k] ~ /^(LIBS|PRIVATE_LIBS|PUBLIC|PRIVATE|INTERFACE)$/) continue
                links[target, w[k]] = 1; pairs[++np] = target SUBSEP w[k]
            }
        }
        for (i = 1; i <= np; ++i) {
            split(pairs[i], p, SUBSEP)
            if (!(p[1] in folder) || !(p[2] in folder) || p[1] == p[2]) continue
            a = folder[p[1]]; b = folder[p[2]]
            if (rank[b] > rank[a])
                printf "src/CMakeLists.txt: %s (%s) links %s (%s)\n", p[1], name[a], p[2], name[b]
            else if (rank[b] == rank[a] && ((p[2], p[1]) in links) && p[1] < p[2])
                printf "src/CMakeLists.txt: %s and %s link each other\n", p[1], p[2]
        }
    }' "$cmake_file")
    if [[ -n "$library_violations" ]]; then
        violations="${violations:+$violations
}$library_violations"
    fi
fi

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
