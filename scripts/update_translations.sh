#!/usr/bin/env bash
# update_translations.sh — brings translations/tarsimo_en.ts up to date with the
# sources, after a text was added to tr() or QT_TRANSLATE_NOOP, changed or removed:
# Qt's lupdate adds each new text as unfinished, keeps every translation made, and
# drops the texts no source has any more. Then it lists, with their places in the
# sources, the texts still waiting for their English.
#
#   scripts/update_translations.sh          update the file, list what is unfinished
#   scripts/update_translations.sh --check  change nothing; fail when the file is not
#                                           up to date or not finished
#
# Exit status: 0 when every text has its English, 1 when some wait for it (or, with
# --check, the file is behind the sources), 2 when lupdate cannot read the sources.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ts=translations/tarsimo_en.ts
check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=$(command -v lupdate || true)
if [ -z "$lupdate" ]; then
  echo "update_translations: Qt's lupdate is missing: install qt6-l10n-tools (scripts/setup.sh)" >&2
  exit 2
fi
cd "$top"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
options=(-no-obsolete -source-language zh_CN -target-language en -I src src)

# A copy with the places of the texts, for the listing and lupdate's complaints.
cp "$ts" "$scratch/placed.ts"
"$lupdate" -silent -locations absolute "${options[@]}" -ts "$scratch/placed.ts" \
  2>"$scratch/warnings"
if grep -q 'unknown namespace/class' "$scratch/warnings"; then
  grep 'unknown namespace/class' "$scratch/warnings" | sed "s|$top/||" >&2
  cat >&2 <<'TEXT'
update_translations: lupdate cannot tell the class of the texts above, so the program
would not find their English. Two shapes of code mislead it: a forward declaration
'template <class T>' in a header (write 'template <typename T>'), and Class::tr()
inside a free function (write QCoreApplication::translate("namespace::Class", ...)).
TEXT
  exit 2
fi

if $check; then
  cp "$ts" "$scratch/fresh.ts"
  "$lupdate" -silent -locations none "${options[@]}" -ts "$scratch/fresh.ts"
  if ! cmp -s "$ts" "$scratch/fresh.ts"; then
    echo "update_translations: $ts is behind the sources; run scripts/update_translations.sh"
    exit 1
  fi
else
  "$lupdate" -silent -locations none "${options[@]}" -ts "$ts"
fi

# file:line  context: "source", for each message without its English; the lines
# of a text of several lines are joined with \n.
unfinished=$(awk '
  function plain(t) {
    gsub(/&lt;/, "<", t); gsub(/&gt;/, ">", t); gsub(/&quot;/, "\"", t)
    gsub(/&apos;/, "\047", t); gsub(/&amp;/, "\\&", t)
    return t
  }
  /<name>/ { context = $0; gsub(/^ *<name>|<\/name>.*$/, "", context) }
  /<message/ { place = "" }
  /<location / && place == "" {
    file = $0; sub(/.*filename="/, "", file); sub(/".*/, "", file); sub(/^.*\/src\//, "src/", file)
    line = $0; sub(/.*line="/, "", line); sub(/".*/, "", line)
    place = file ":" line
  }
  {
    text = ""
    if (!inside && index($0, "<source>")) { inside = 1; first = 1; text = $0; sub(/.*<source>/, "", text) }
    else if (inside) text = $0
    if (inside) {
      done = index(text, "</source>")
      if (done) sub(/<\/source>.*/, "", text)
      source = first ? text : source "\\n" text
      first = 0
      if (done) inside = 0
    }
  }
  /<translation type="unfinished"/ { printf "  %s  %s: \"%s\"\n", place, context, plain(source) }
' "$scratch/placed.ts")
if [ -n "$unfinished" ]; then
  echo "update_translations: these texts wait for their English in $ts:"
  echo "$unfinished"
  cat <<TEXT
Write the English of each into its <translation> element in $ts
and remove the element's type="unfinished"; keep every %1, %2 ... and one & before
the keyboard letter (menu entries in title case, buttons and check boxes in sentence
case). Then run scripts/update_translations.sh again, build, and run the tests
app_translations_tests and app_english_window_* (an English text too wide for its
control fails them: shorten the English, not the layout).
TEXT
  exit 1
fi
echo "update_translations: every text has its English"
