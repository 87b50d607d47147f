#!/usr/bin/env bash
# Soak: tools/soak.sh N [GAME]. Plays N headless matches with --autoplay mirror, going round every
# level with a new seed each, and checks each match's trace: exactly one result, no balance
# below 0, no unit alive that neither moves nor strikes for more than 20 s of game time. Then one
# process plays matches back to back (a script taps AGAIN after each result) while its resident
# memory is sampled: it must stay flat. GAME defaults to the release build's game.
set -euo pipefail
cd "$(dirname "$0")/.."
n="${1:?usage: tools/soak.sh N [GAME]}"
game="${2:-build/release/pantry-siege}"
[ -x "$game" ] || { echo "soak: no game at $game (build the release preset first)"; exit 2; }
levels=$(python3 -c 'import json; print(len(json.load(open("content/levels.json"))["Levels"]))')
work=$(mktemp -d /tmp/ps-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT
# A match lasts 180 s (10800 ticks) from the first tower; the bot builds in its first ticks.
match_ticks=11000

check_trace() {
  python3 - "$1" "$2" <<'PY'
import json, sys
path, name = sys.argv[1], sys.argv[2]
events = [json.loads(line) for line in open(path)]
faults = []
results = [e for e in events if e["event"] == "result"]
if len(results) != 1:
    faults.append(f"{len(results)} results")
for e in events:
    for key in ("player_balance", "enemy_balance", "balance"):
        if key in e and e[key] < 0:
            faults.append(f"tick {e['tick']}: {key} {e[key]}")
# Units while the match runs: each keeps its place and does not strike for at most 20 s.
start = next((e["time"] for e in events if e["event"] == "match_started"), None)
end = results[0]["time"] if results else float("inf")
still = {}  # (side, id) -> (x, z, since)
for e in events:
    if e["event"] != "units" or start is None or not (start <= e["time"] < end):
        continue
    seen = set()
    for side in ("player", "enemy"):
        for uid, x, z, attacking in e[side]:
            key = (side, uid)
            seen.add(key)
            last = still.get(key)
            if attacking or last is None or abs(last[0] - x) > 0.05 or abs(last[1] - z) > 0.05:
                still[key] = (x, z, e["time"])
            elif e["time"] - last[2] > 20.0:
                faults.append(f"tick {e['tick']}: {side} unit {uid} idle since {last[2]:.1f} s")
                still[key] = (x, z, e["time"])
    still = {k: v for k, v in still.items() if k in seen}
# Bullets are not in the trace yet: when the towers shoot, check each one's age against its
# lifetime here.
for f in faults[:10]:
    print(f"soak: {name}: {f}")
sys.exit(1 if faults else 0)
PY
}

failed=0
for i in $(seq 1 "$n"); do
  level=$(( (i - 1) % levels + 1 ))
  seed=$(( 1000 + i ))
  name="level $level seed $seed"
  dir="$work/m$i"
  if ! "$game" --headless --autoplay mirror --tutorials done --scene TestGameplay --level "$level" \
      --seed "$seed" --ticks "$match_ticks" --data-dir "$dir" --trace "$dir.jsonl" \
      >"$dir.log" 2>&1; then
    echo "soak: $name: the game failed (log: $(tail -n 3 "$dir.log"))"
    failed=1
    continue
  fi
  check_trace "$dir.jsonl" "$name" || failed=1
  rm -rf "$dir" "$dir.log" "$dir.jsonl"
done
echo "soak: $n matches checked"

# Resident memory over back-to-back matches in one process.
rounds=$(( n < 3 ? 3 : n ))
script="$work/again.txt"
for r in $(seq 1 "$rounds"); do
  echo "$(( r * match_ticks )) tap-ui WinScreenAgainButton"
  echo "$(( r * match_ticks + 1 )) tap-ui LoseScreenAgainButton"
done >"$script"
# Under AddressSanitizer freed memory waits in a quarantine (256 MiB by default) and would read
# as growth; a small one fills during the warm-up.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=8" \
  "$game" --headless --autoplay mirror --tutorials done --scene TestGameplay --seed 7 --data-dir "$work/long" \
  --script "$script" --ticks $(( (rounds + 1) * match_ticks )) >"$work/long.log" 2>&1 &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && samples+=("$rss")
  sleep 0.1
done
wait "$pid" || { echo "soak: the long run failed: $(tail -n 3 "$work/long.log")"; failed=1; }
python3 - "${samples[@]}" <<'PY' || failed=1
import sys
s = [int(v) for v in sys.argv[1:]]
if len(s) < 8:
    print(f"soak: memory: only {len(s)} samples; nothing to judge")
    sys.exit(0)
q = len(s) // 4
early = sorted(s[q:2 * q])[len(s[q:2 * q]) // 2]
late = sorted(s[-q:])[len(s[-q:]) // 2]
print(f"soak: resident memory {early / 1024:.1f} MiB after warm-up, {late / 1024:.1f} MiB at the end"
      f" ({len(s)} samples)")
# Flat: no more than a tenth and 8 MiB of growth from the second quarter to the last.
sys.exit(1 if late > early * 1.1 + 8192 else 0)
PY
[ "$failed" = 0 ] && echo "soak: passed" || echo "soak: FAILED"
exit "$failed"
