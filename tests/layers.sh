#!/usr/bin/env bash
# The rule of imports between the folders of src (doc/HACKING.md, "Layers"): every
# `#include "folder/file.h"` of a source file must name a folder its own may use. The
# interfaces of the platform are open to every folder; its POSIX and Win32 faces only to
# the platform itself.
#   layers.sh SRC_FOLDER
set -u
src=$1
interfaces=" platform/byte_input.h platform/console.h platform/directory_reader.h \
platform/file_system.h platform/fs_error.h platform/keyboard.h platform/platform.h "

. "$(dirname "$0")/layer_rules.sh"

failed=0
for file in "$src"/*/*.h "$src"/*/*.cc; do
  folder=$(basename "$(dirname "$file")")
  [ "$(allowed "$folder")" = UNKNOWN ] && { echo "FAIL: $file: folder $folder has no rule"; failed=1; continue; }
  while read -r included; do
    target=${included%%/*}
    case $interfaces in *" $included "*) continue ;; esac
    # An interface of the platform includes other interfaces only.
    case $interfaces in *" platform/$(basename "$file") "*)
      echo "FAIL: $file, an interface, includes $included"
      failed=1
      continue ;;
    esac
    [ "$target" = "$folder" ] && continue
    case " $(allowed "$folder") " in *" $target "*) continue ;; esac
    echo "FAIL: $file includes $included"
    failed=1
  done < <(sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$file")
done
[ "$failed" = 0 ] && echo "layers: every include keeps the rule"
exit "$failed"
