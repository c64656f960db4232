#!/usr/bin/env bash
# Puts pictures side by side twice, on white and on black, into one PNG for a look before committing.
# Usage: tools/contact_sheet.sh OUT.png PICTURE.png...
set -euo pipefail
out=$1
shift
convert=/usr/bin/convert
"$convert" "$@" -resize 128x128 +append +repage -background white -alpha remove -alpha off /tmp/sheet-white.$$.png
"$convert" "$@" -resize 128x128 +append +repage -background black -alpha remove -alpha off /tmp/sheet-black.$$.png
"$convert" /tmp/sheet-white.$$.png /tmp/sheet-black.$$.png -append "$out"
rm -f /tmp/sheet-white.$$.png /tmp/sheet-black.$$.png
