#!/usr/bin/env bash
# Developer tool: gathers every translatable text of the sources into umbrix_en.ts and
# gives each source text itself as its translation (the source texts are the shown ones:
# English, and the Chinese choices of the Preferences dialog).
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
cd "$top"
dirs=()
for d in common app engine_client kelm selective_colour graphcut mainwindow views; do
  [ -d "$d" ] && dirs+=("$d")
done
/usr/lib/qt6/bin/lupdate -silent -no-obsolete -locations none -I "$top" -I "$top/build" "${dirs[@]}" \
  -ts res/umbrix/Translations/umbrix_en.ts -source-language en -target-language en
python3 - res/umbrix/Translations/umbrix_en.ts <<'PY'
import sys, xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
for message in tree.iter('message'):
    source = message.find('source')
    translation = message.find('translation')
    if source is None or translation is None:
        continue
    if message.get('numerus') == 'yes':
        continue
    translation.text = source.text
    translation.attrib.pop('type', None)
with open(path, 'wb') as f:
    f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
    tree.write(f, encoding='utf-8')
PY
