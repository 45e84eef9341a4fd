#!/usr/bin/env bash
# update_translations.sh — brings translations/tarsimo_en.ts up to date with the
# sources: Qt's lupdate adds every text newly handed to tr() or QT_TRANSLATE_NOOP as
# unfinished, keeps every translation made, and drops the texts no source has any
# more. Then it lists the texts still waiting for their English.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=lupdate
cd "$top"
"$lupdate" -silent -locations none -no-obsolete -source-language zh_CN -target-language en \
  -I src src -ts translations/tarsimo_en.ts
# The sources of the unfinished messages, one a line.
unfinished=$(grep -B1 'type="unfinished"' translations/tarsimo_en.ts | grep '<source>' || true)
if [ -n "$unfinished" ]; then
  echo "update_translations: waiting for their English in translations/tarsimo_en.ts:"
  echo "$unfinished" | sed 's/^ *//'
  exit 1
fi
echo "update_translations: every text has its English"
