#!/usr/bin/env bash
# Sets up a real print queue for the printing tests, as Debian's cups-pdf
# package sets one up on a desktop: installs CUPS with the cups-pdf driver,
# starts cupsd when it is not running, and adds the PDF printer "PDF" as the
# system's default printer, with cups-pdf's own settings. cups-pdf writes each
# job as a PDF into the printing user's ~/PDF. Prints the queue's name.
#
#   scripts/setup-cups.sh          the jobs go through Ghostscript, whose PDF
#                                  keeps the page's look but no readable text
#   scripts/setup-cups.sh text     the jobs go through the cairo renderer,
#                                  whose PDF keeps the text readable (as
#                                  Debian's package sets its queue up)
# The printing tests hold with either.
set -euo pipefail
renderer="${1:-}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for p in cups cups-client printer-driver-cups-pdf; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
running() { lpstat -r 2>/dev/null | grep -q 'is running'; }
if ! running; then
  $sudo /usr/sbin/cupsd
  for _ in $(seq 1 100); do running && break; sleep 0.1; done
fi
ppd=$( (lpinfo -m 2>/dev/null || true) | awk '/CUPS-PDF/ {print $1; exit}')
[ -n "$ppd" ] || ppd="lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"
$sudo lpadmin -p PDF -E -v cups-pdf:/ -m "$ppd" 2>/dev/null
$sudo lpadmin -d PDF
if [ "$renderer" = text ]; then
  $sudo lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
else
  $sudo lpadmin -p PDF -R pdftops-renderer-default
fi
$sudo cupsenable PDF
$sudo cupsaccept PDF
echo PDF
