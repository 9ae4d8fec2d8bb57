#!/usr/bin/env bash
# Each folder of src is its own static library (src/CMakeLists.txt). A library may use the
# symbols of the folders its own may use (layer_rules.sh) and no other: every symbol of the
# program's namespace that a library leaves undefined must be defined in it or in one of
# those, followed down. The program's own link cannot tell, as an upper library's object
# may be linked anyway.
#   link_layers.sh LIBRARY_FOLDER
set -u
libs=$1
. "$(dirname "$0")/layer_rules.sh"

library() { echo "$libs/libkaltor_$1.a"; }

# The folders below `folder`, itself included, followed down.
below() {
  local seen=" $1 " queue="$1" folder next
  while [ -n "$queue" ]; do
    folder=${queue%% *}
    queue=${queue#"$folder"}
    queue=${queue# }
    for next in $(allowed "$folder"); do
      case $seen in *" $next "*) continue ;; esac
      seen="$seen$next "
      queue="${queue:+$queue }$next"
    done
  done
  echo "$seen"
}

failed=0
checked=0
for archive in "$libs"/libkaltor_*.a; do
  folder=$(basename "$archive" .a)
  folder=${folder#libkaltor_}
  [ "$(allowed "$folder")" = UNKNOWN ] && continue
  defined=$(for f in $(below "$folder"); do
    [ -f "$(library "$f")" ] && nm --defined-only "$(library "$f")" 2>/dev/null
  done | awk 'NF >= 3 { print $3 }' | sort -u)
  missing=$(nm --undefined-only "$archive" | awk '{ print $NF }' | grep '6kaltor' | sort -u |
    comm -23 - <(echo "$defined"))
  if [ -n "$missing" ]; then
    echo "FAIL: libkaltor_$folder.a uses symbols of a folder it may not use:"
    echo "$missing" | c++filt | sed 's/^/  /' | head -20
    failed=1
  fi
  checked=$((checked + 1))
done
[ "$checked" = 0 ] && { echo "FAIL: no library in $libs"; exit 1; }
[ "$failed" = 0 ] && echo "link layers: every library links to its own layers only"
exit "$failed"
