#!/usr/bin/env bash
# package_test.sh BUILD_DIR CPACK TEST_DATA VERSION: builds the Debian package, unpacks it into a
# temporary root (dpkg-deb -x) and from there runs qmrtool on fixtures and the window offscreen
# with a file to open, checks the desktop files and lets lintian judge the package.
set -uo pipefail
build=$1 cpack=$2 data=$3 version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for tool in dpkg-deb lintian desktop-file-validate appstreamcli update-mime-database man; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps)" >&2; exit 1; }
done

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
deb=$(ls "$tmp"/out/*.deb)
dpkg-deb -x "$deb" "$tmp/root" || { echo "FAIL: dpkg-deb -x" >&2; exit 1; }
usr=$tmp/root/usr

# ---- Control fields: libraries from the binaries, the print fonts, libpq and libcurl (loaded on
# use) on top.
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 libicu libpq5 libcurl4 fonts-arphic-ukai fonts-arphic-uming fonts-liberation; do
  [[ $depends == *"$d"* ]] || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"

# ---- Files.
for f in bin/QMR1121 bin/QMR1122 bin/QMRREG bin/qmrtool bin/qmr-intake share/mime/packages/zuli-qmr.xml \
         share/man/man1/qmr-intake.1.gz lib/systemd/system/qmr-intake.service \
         share/man/man1/qmrtool.1.gz share/man/man1/QMR1121.1.gz share/man/man1/QMR1122.1.gz share/man/man1/QMRREG.1.gz \
         share/doc/zuli-qmr/copyright share/doc/zuli-qmr/changelog.gz \
         lib/zuli/window/qmr-preview.so lib/zuli/window/qmr-keyring.so; do
  [ -e "$usr/$f" ] || fail "missing /usr/$f"
done
for id in tw.gov.zuli.qmr1121 tw.gov.zuli.qmr1122 tw.gov.zuli.qmrreg; do
  for f in applications/$id.desktop metainfo/$id.metainfo.xml icons/hicolor/scalable/apps/$id.svg \
           icons/hicolor/16x16/apps/$id.png icons/hicolor/48x48/apps/$id.png icons/hicolor/256x256/apps/$id.png; do
    [ -s "$usr/share/$f" ] || fail "missing /usr/share/$f"
  done
  desktop-file-validate "$usr/share/applications/$id.desktop" || fail "$id.desktop"
  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null || fail "$id.metainfo.xml"
done
cmp -s "$usr/bin/QMR1121" "$usr/bin/QMR1122" || fail "QMR1122 is not the same program as QMR1121"
grep -q '^Exec=QMR1122 %f$' "$usr/share/applications/tw.gov.zuli.qmr1122.desktop" || fail "QMR1122 entry does not pass the file"

# ---- File types: each extension in either case names its scheme.
update-mime-database "$usr/share/mime" 2>"$tmp/mime.log" || fail "update-mime-database: $(cat "$tmp/mime.log")"
for pair in qmr:application/x-zuli-qmr1121 wld:application/x-zuli-qmr1122; do
  glob=${pair%%:*} type=${pair#*:}
  grep -Eq "^[0-9]+:$type:\*\.$glob\$" "$usr/share/mime/globs2" || fail "no case-blind glob *.$glob for $type"
done

# ---- qmrtool from the root.
tool=$usr/bin/qmrtool
[ "$("$tool" --version)" = "qmrtool $version" ] || fail "qmrtool --version: $("$tool" --version)"
help=$("$tool" --help) && grep -q '^usage: qmrtool check' <<<"$help" || fail "qmrtool --help"
"$tool" check "$data/files/complete.QMR" --today 20241201 >"$tmp/out.txt" 2>&1 || fail "check complete.QMR: $(cat "$tmp/out.txt")"
"$tool" check "$data/files/incomplete.QMR" --today 20241201 >"$tmp/out.txt" 2>/dev/null
rc=$?
[ $rc -eq 1 ] && [ -s "$tmp/out.txt" ] || fail "check incomplete.QMR: exit $rc, $(cat "$tmp/out.txt")"

# The samples the manual pages read: one of each kind of both schemes, each the kind its name
# says and passing the check, and every sample a page names is there.
examples=$usr/share/doc/zuli-qmr/examples
for scheme in QMR1121:QMR QMR1122:WLD; do
  for kind in 1 2 3 4 5 6 7; do
    sample=$(ls "$examples/${scheme%%:*}-$kind-"*".${scheme#*:}" 2>/dev/null | head -1)
    [ -n "$sample" ] || { fail "no sample of kind $kind of ${scheme%%:*}"; continue; }
    grep -aq "^KIND=$kind"$'\r'"\?\$" "$sample" || fail "$(basename "$sample") is not of kind $kind"
    "$tool" check "$sample" --all >"$tmp/out.txt" 2>&1 || fail "check $(basename "$sample"): $(cat "$tmp/out.txt")"
  done
done
for page in qmrtool QMR1121 QMRREG; do
  for named in $(zcat "$usr/share/man/man1/$page.1.gz" | grep -oE 'QMR112[12]\\-[1-7]\\-[a-z]+\.(QMR|WLD)' | sed 's/\\//g'); do
    [ -e "$examples/$named" ] || fail "man $page names the sample $named, which is not there"
  done
done

# print runs from its module, found beside the tool as installed.
"$tool" print "$data/files/complete.QMR" --today 20241201 -o "$tmp/form.pdf" >"$tmp/out.txt" 2>&1 ||
  fail "print complete.QMR: $(cat "$tmp/out.txt")"
[ "$(head -c 5 "$tmp/form.pdf" 2>/dev/null)" = "%PDF-" ] || fail "print wrote no PDF"
# import runs from the data module, found there as well.
"$tool" import "$data/files/complete.QMR" --db "$tmp/register.db" >"$tmp/out.txt" 2>&1 || fail "import: $(cat "$tmp/out.txt")"

# applicant runs from the data module; submit from the intake module, which says why it cannot
# reach a service that is not there.
"$tool" applicant add 12345675 --db "$tmp/register.db" >"$tmp/out.txt" 2>&1 || fail "applicant add: $(cat "$tmp/out.txt")"
echo password | "$tool" status --url https://localhost:1 --account 12345675 >"$tmp/out.txt" 2>&1
rc=$?
[ $rc -eq 2 ] && grep -q '無法連線到送件服務' "$tmp/out.txt" || fail "status without a service: exit $rc, $(cat "$tmp/out.txt")"
"$usr/bin/qmr-intake" --help | grep -q '^usage: qmr-intake --listen' || fail "qmr-intake --help"
grep -q '^ExecStart=/usr/bin/qmr-intake ' "$tmp/root/usr/lib/systemd/system/qmr-intake.service" ||
  fail "the unit does not start /usr/bin/qmr-intake"

# Every command of the usage has its entry in the manual page.
zcat "$usr/share/man/man1/qmrtool.1.gz" >"$tmp/qmrtool.1"
for command in $("$tool" --help | grep -oE '^ *(usage: )?qmrtool [a-z]+' | awk '{print $NF}' | sort -u); do
  grep -q "^\.B $command " "$tmp/qmrtool.1" || fail "manual page lacks the command $command"
done
for page in qmrtool QMR1121 QMRREG qmr-intake; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done

# ---- The window from the root, offscreen, started as the file manager starts it: the
# voluntary scheme with a lower-case .wld. It reads the file (and so lists it among the recent
# files of its own scheme), takes its screenshots and ends.
mkdir -p "$tmp/files" && mkdir -m 700 "$tmp/run"
cp "$data/files/conversion.WLD" "$tmp/files/a.wld"
ZULI_WINDIR=$tmp/settings ZULI_HOME=$tmp/home ZULI_SCREENSHOTS=$tmp/shots QT_QPA_PLATFORM=offscreen \
  XDG_RUNTIME_DIR=$tmp/run timeout 120 "$usr/bin/QMR1122" "$tmp/files/a.wld" >"$tmp/window.log" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "QMR1122 exit $rc: $(cat "$tmp/window.log")"
grep -A1 '^\[QMR1122\]' "$tmp/settings/recent.ini" 2>/dev/null | grep -q "files=.*$tmp/files/a.wld" ||
  fail "QMR1122 did not read the file: $(cat "$tmp/settings/recent.ini" 2>/dev/null)"
[ -s "$tmp/shots/QMR1122-1-kind.png" ] || fail "QMR1122 showed no window"

# ---- lintian: no error.
lintian "$deb" >"$tmp/lintian.log" 2>&1
grep -E '^E: ' "$tmp/lintian.log" && fail "lintian reports errors"
cat "$tmp/lintian.log"

[ $failures -eq 0 ] || exit 1
echo "package test passed: $(basename "$deb")"
