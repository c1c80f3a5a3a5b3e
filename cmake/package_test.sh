#!/usr/bin/env bash
# The Debian package made from the build tree the test runs in, installed into a throwaway root:
#   package_test.sh <build tree> <links of bin, link:program,...> <programs started by hand,...>
#                   <programs started by name,...> <package prefix> <programs' folder> <bin folder> <image folder from the programs'>
# Its dependencies are run-time packages, each installed here; the installed tree holds every
# program, the pictures and the desktop files; the installed revikon makes a demo office, logs in
# through its login window (REVIKON_UI_FILL, apps/start/ui_log.h) and closes (REVIKON_UI_CLOSE).
set -euo pipefail
build=$1
IFS=, read -r -a links <<<"$2"
IFS=, read -r -a by_hand <<<"$3"
IFS=, read -r -a started <<<"$4"
prefix=$5 program_dir=$6 bin_dir=$7 images_from_programs=$8

# Everything in a folder of the build tree, removed however the test ends (a kill that no trap sees
# leaves it there, not in /tmp).
work=$(mktemp -d "$build/package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "FAILED: $*" >&2; exit 1; }

# The package, from what the tree has built (nothing is compiled).
cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/cpack/revikon_*.deb)
[[ -f ${debs[0]} ]] || fail "no package made"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"

# Depends: run-time packages only, each installed on this machine (a version asked for is met).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ -n $depends ]] || fail "no dependencies"
# One query for every package named: "<name> <version>" of those installed.
mapfile -t names < <(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (:].*//' | sort -u)
for name in "${names[@]}"; do
    [[ $name == *-dev || $name == build-essential || $name == cmake || $name == g++* || $name == gcc* ]] && fail "a build tool: $name"
done
declare -A installed
while read -r name status version; do
    [[ $status == installed ]] && installed[$name]=$version
done < <(dpkg-query -W -f='${Package} ${db:Status-Status} ${Version}\n' "${names[@]}" 2>/dev/null || true)
IFS=, read -r -a items <<<"$depends"
for item in "${items[@]}"; do
    met=
    IFS='|' read -r -a choices <<<"$item"
    for choice in "${choices[@]}"; do
        read -r name rest <<<"$choice"
        name=${name%%:*}
        [[ -n ${installed[$name]:-} ]] || continue
        if [[ $rest =~ \(([\<\>=]+)\ *([^\)]+)\) ]]; then
            dpkg --compare-versions "${installed[$name]}" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" || continue
        fi
        met=1
    done
    [[ -n $met ]] || fail "dependency not installed: $item"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
# Every program in the programs' folder, those started by hand linked from bin.
usr=$root$prefix
programs=$usr/$program_dir
for p in "${by_hand[@]}" "${started[@]}"; do [[ -x $programs/$p && ! -L $programs/$p ]] || fail "not installed: $p"; done
((${#links[@]} == ${#by_hand[@]})) || fail "a link for each program started by hand"
for l in "${links[@]}"; do
    link=${l%%:*} p=${l#*:}
    [[ $(readlink -f "$usr/$bin_dir/$link") == "$programs/$p" ]] || fail "$bin_dir/$link does not lead to $programs/$p"
done
# No link in bin but those: nothing else of the system stands among every package's programs.
[[ $(find "$usr/$bin_dir" -mindepth 1 | wc -l) == "${#links[@]}" ]] || fail "$bin_dir holds more than the links: $(ls "$usr/$bin_dir")"
# The pictures where the installed programs look for them.
for f in procfile.gif transdata.gif scanbase.gif; do [[ -f $programs/$images_from_programs/$f ]] || fail "no picture $f"; done
for f in share/applications/no.revikon.revikon.desktop share/applications/no.revikon.admin.desktop \
    share/metainfo/no.revikon.revikon.metainfo.xml share/icons/hicolor/scalable/apps/no.revikon.revikon.svg; do
    [[ -f $usr/$f ]] || fail "not installed: $f"
done
if ! find "$usr/share/icons/hicolor" -name '*.png' | grep -q .; then echo "icons: scalable only"; fi
# Nothing of the developers': no test program, benchmark or the picture taker.
if find "$root" -name '*_tests' -o -name '*_bench' -o -name 'rv-shots' | grep -q .; then fail "a developer's program installed"; fi

# The installed frame on a fresh demo office, logged into and closed, on Qt's offscreen platform.
log=$work/ui.log
status=0
env -u REVIKON_DATA -u REVIKON_IMAGES REVIKON_WINDIR="$work/settings" QT_QPA_PLATFORM=offscreen REVIKON_UI_LOG="$log" \
    REVIKON_UI_FILL="Revikon|12|kari12" REVIKON_UI_CLOSE="Revikon - Demokontoret AS" \
    timeout 120 "$usr/$bin_dir/revikon" --data "$work/data" --demo >"$work/revikon.out" 2>&1 || status=$?
cat "$log" 2>/dev/null || true
((status == 0)) || { cat "$work/revikon.out"; fail "revikon ended with $status"; }
grep -qx $'window\tRevikon - Demokontoret AS' "$log" || { cat "$work/revikon.out"; fail "no frame after the login"; }
grep -q $'^message\t' "$log" && fail "a message box was shown"

# Each program the system starts by name is found where the installed frame looks (its own folder,
# without regard to case).
frame_folder=$(dirname "$(readlink -f "$usr/$bin_dir/revikon")")
for p in "${started[@]}"; do
    [[ -n $(find "$frame_folder" -maxdepth 1 -type f -iname "$p" -perm -u+x) ]] || fail "the frame does not find $p"
done
echo "installed and started: ${#by_hand[@]} programs in $bin_dir, $((${#by_hand[@]} + ${#started[@]})) in $program_dir"
