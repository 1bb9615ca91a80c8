#!/usr/bin/env bash
# kwin-script.sh JS: run JS as a KWin script (over D-Bus); prints what it print()s.
# KWin writes print() to its log ($KWIN_LOG, with QT_LOGGING_RULES kwin_scripting.debug=true).
log=${KWIN_LOG:-/tmp/wayland-work/run/kwin.log}
mark="KV$$R$RANDOM"
f=$(mktemp "${TMPDIR:-/tmp}/kwscript-XXXXXX.js")
printf 'const print0 = print;\nfunction out(s) { print0("%s " + s); }\n%s\n' "$mark" "${1//print(/out(}" >"$f"
id=$(gdbus call --session --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.loadScript "$f" "$mark" 2>/dev/null | grep -o '[0-9]\+' | head -1)
[ -n "$id" ] || { rm -f "$f"; exit 1; }
gdbus call --session --dest org.kde.KWin --object-path "/Scripting/Script$id" --method org.kde.kwin.Script.run >/dev/null 2>&1 ||
  gdbus call --session --dest org.kde.KWin --object-path "/$id" --method org.kde.kwin.Script.run >/dev/null 2>&1
for _ in 1 2 3 4 5 6 7 8 9 10; do grep -q "$mark" "$log" && break; sleep 0.05; done
gdbus call --session --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.unloadScript "$mark" >/dev/null 2>&1
rm -f "$f"
grep -q "$mark" "$log" || exit 1
grep -a "$mark" "$log" | sed "s/.*$mark //; s/\"\$//"
