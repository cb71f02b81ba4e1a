#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Run by .ci/recipient-root: the archive, started inside the root QUILLPACK_ROOT under a
# virtual X server, opens its window titled "Extract", and an Extract through the window
# to /root/out gives back the files of QUILLPACK_MADE byte for byte.
#   window_in_root.sh PATH_OF_THE_ARCHIVE_IN_THE_ROOT
set -euo pipefail

root=${QUILLPACK_ROOT:?}
made=${QUILLPACK_MADE:?}
# The window steps start "a program": here one that starts the archive inside the root,
# by exec, so that its process is the window's, with the virtual server's cookie.
launcher=$(dirname "$root")/archive-in-root
cat >"$launcher" <<LAUNCH
#!/bin/sh
cp "\$XAUTHORITY" "$root/root/.Xauthority"
exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root DISPLAY="\$DISPLAY" \\
    XAUTHORITY=/root/.Xauthority /root/archive.run "\$@"
LAUNCH
chmod +x "$launcher"
source "$(dirname "$0")/../process/window_steps.sh" "$launcher"

start "$program" Extract
extractor=$started extract=$started_window
dialog=$(press_for "$extract" "$extractor" "${output_path[@]}" "Select extraction folder")
answer_dialog "$dialog" "$extractor" "Select extraction folder" /root/out
press_for "$extract" "$extractor" "${run[@]}" Information >/dev/null
for name in hello.txt noise.bin; do
    cmp -s "$made/$name" "$root/root/out/$name" || fail "$name did not come back as it was"
done
echo "PASS"
