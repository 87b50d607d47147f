#!/usr/bin/env bash
# Fuzzes the content loader with libFuzzer for a bounded time: tools/fuzz_content.sh [SECONDS].
# Builds a clang tree (build/fuzz) with ASan+UBSan and coverage, seeds the corpus from the
# shipped content and the broken-content fixtures, and fails on any crash, leak or abort.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build=build/fuzz
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DPS_FUZZ=ON -DPS_BUILD_TESTS=OFF -DPS_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target content_fuzz >/dev/null

# Seeds: each file prefixed by the byte that selects it (its index in kContentFiles).
seeds="$build/content_seeds"
corpus="$build/content_corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
files=(towers units magic levels enemy_names battle)
for i in "${!files[@]}"; do
  { printf "\\x$(printf %02x "$i")"; cat "content/${files[$i]}.json"; } >"$seeds/${files[$i]}"
done
n=0
for f in tests/content/fixtures/*.json; do
  { printf "\\x$(printf %02x $((n % 6)))"; cat "$f"; } >"$seeds/fixture_$n"
  n=$((n + 1))
done

echo "fuzzing the content loader for ${seconds}s"
ASAN_OPTIONS=detect_leaks=1 "$build/content_fuzz" -max_total_time="$seconds" -max_len=16384 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/" \
  "$corpus" "$seeds" 2>"$build/content_fuzz.log" || {
  tail -n 60 "$build/content_fuzz.log"
  echo "content fuzzing found a problem; the input is in $build/" >&2
  exit 1
}
grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/content_fuzz.log" || true
