# Shared by the benchmark scripts (sourced, with `root` and `keep` set).

# Configures BUILD as a release build with the benchmarks (once), builds TARGET..., and sets
# `build` to its absolute path and `kaltor` to the program in it.
bench_build() {
  local folder=$1
  shift
  if [ ! -f "$folder/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$folder" -DCMAKE_BUILD_TYPE=Release -DKALTOR_BUILD_BENCH=ON \
      -DBUILD_TESTING=OFF >/dev/null
  fi
  cmake --build "$folder" --target "$@" -j 4 >/dev/null
  build=$(cd "$folder" && pwd)
  kaltor=$build/kaltor
}

# Sets `work` to a new folder named after NAME, removed at exit unless `keep` is 1.
bench_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/kaltor-$1.XXXXXX")
  if [ "$keep" -eq 1 ]; then
    echo "work folder: $work"
  else
    trap 'rm -rf "$work"' EXIT
  fi
}
