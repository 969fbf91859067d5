#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14, ASan, UBSan) and runs each index
# builder fuzzer for SECONDS (default 150), seeded with small sample slots of
# every release, and the import reader's, seeded with a sample's export in
# both forms. Findings land in build-fuzz/findings/<target>/.
#   scripts/run-fuzzers.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-150}"
FIELDBOOK_WITH_FUZZ=1 ./scripts/ensure-deps.sh
. scripts/scratch-home.sh "$PWD/build-fuzz/scratch-home"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 8

work=build-fuzz/corpus
mkdir -p "$work"/{player,team,manager,samples}
release_byte=0
for release in v1.56 v2.00 Italian; do
  for n in 1 3; do
    slot="$work/samples/$release-$n"
    build-fuzz/fieldbook-sample "$slot" --release "$release" --seed "$n" \
      --players "$n" --teams "$((n + 2))" --managers "$n"
    cp "$slot/pldata1.svg" "$work/player/seed-$release-$n"
    # The team and manager fuzzers take the release from the first byte.
    { printf "\\x0$release_byte"; cat "$slot/tmdata1.svg"; } > "$work/team/seed-$release-$n"
    { printf "\\x0$release_byte"; cat "$slot/mgdata1.svg"; } > "$work/manager/seed-$release-$n"
  done
  release_byte=$((release_byte + 1))
done

# The import reader takes the size of the pieces it is handed from the first byte.
mkdir -p "$work/import"
slot="$work/samples/v2.00-3"
build-fuzz/fieldbook-cli "$slot" 1 --release v2.00 open
{ printf '\x07'; build-fuzz/fieldbook-cli "$slot" 1 --release v2.00 export players; } > "$work/import/seed-json"
{ printf '\x07'; build-fuzz/fieldbook-cli "$slot" 1 --release v2.00 export teams --csv; } > "$work/import/seed-csv"

status=0
mkdir -p build-fuzz/findings/import
echo "== fuzz_import_rows for ${seconds}s"
build-fuzz/fuzz_import_rows "$work/import" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/findings/import/ 2>&1 |
  grep -E 'Done|stat::number_of_executed_units|ERROR|SUMMARY' || status=1
for kind in player team manager; do
  findings="build-fuzz/findings/$kind"
  mkdir -p "$findings"
  echo "== fuzz_${kind}_index for ${seconds}s"
  build-fuzz/fuzz_${kind}_index "$work/$kind" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" 2>&1 | grep -E 'Done|stat::number_of_executed_units|ERROR|SUMMARY' \
    || status=1
done
exit $status
