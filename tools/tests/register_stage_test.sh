#!/usr/bin/env bash
# tools/register-stage into a registry of its own, twice: the second run changes nothing, and every path
# the registry holds lies in the staged tree.
#   register_stage_test.sh REGISTER_STAGE BUILD_DIR
set -euo pipefail
register=$1
build=$(realpath "$2")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

"$register" "$build" --registry "$folder/classes.xml" >/dev/null
cp "$folder/classes.xml" "$folder/first.xml"
"$register" "$build" --registry "$folder/classes.xml" >/dev/null
cmp "$folder/first.xml" "$folder/classes.xml" || { echo "a second registration changed the registry"; exit 1; }

for class in VocaryX.Translator KelbVocary.VocaryText VocarySrv.Volume VocaryDemoControl.SwitchCtrl VocarySpy.AppProcess; do
  grep -q "name=\"$class\"" "$folder/classes.xml" || { echo "$class is not registered"; exit 1; }
done
paths=$(grep -o '>/[^<]*<' "$folder/classes.xml" | tr -d '<>' | sort -u)
[ -n "$paths" ] || { echo "no path registered"; exit 1; }
while read -r path; do
  case "${path%%,*}" in
    "$build/stage/"*) ;;
    *) echo "registered outside the stage: $path"; exit 1 ;;
  esac
done <<< "$paths"
echo "registered: $(echo "$paths" | wc -l) paths, all in $build/stage"
