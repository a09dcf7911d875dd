# Sourced by the benchmark scripts: wall seconds and peak resident KiB of a
# command, best of three, printed as "SECONDS KIB". Needs $work.
measure() {
    local best_time="" best_memory=""
    for _ in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
        read -r seconds memory <"$work/time"
        if [ -z "$best_time" ] || awk "BEGIN{exit !($seconds < $best_time)}"; then best_time=$seconds; fi
        if [ -z "$best_memory" ] || [ "$memory" -lt "$best_memory" ]; then best_memory=$memory; fi
    done
    echo "$best_time $best_memory"
}
