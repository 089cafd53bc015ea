#!/usr/bin/env bash
# Sets up a real print queue for the printing tests: installs CUPS with the
# cups-pdf driver, starts cupsd when it is not running, and adds the PDF printer
# "QM-PDF" as the system's default printer. cups-pdf writes each job as a PDF
# into the printing user's ~/PDF. Prints the queue's name.
set -euo pipefail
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
# Every job gets its own file ("job_<n>-<title>.pdf"): two jobs of one title
# would otherwise overwrite each other.
conf=/etc/cups/cups-pdf.conf
if [ -f "$conf" ] && ! grep -q '^Label 1' "$conf"; then
  $sudo sed -i 's/^#\?Label .*/Label 1/' "$conf"
  grep -q '^Label 1' "$conf" || echo 'Label 1' | $sudo tee -a "$conf" >/dev/null
fi
running() { lpstat -r 2>/dev/null | grep -q 'is running'; }
if ! running; then
  $sudo /usr/sbin/cupsd
  for _ in $(seq 1 100); do running && break; sleep 0.1; done
fi
ppd=$( (lpinfo -m 2>/dev/null || true) | awk '/CUPS-PDF/ {print $1; exit}')
[ -n "$ppd" ] || ppd="lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"
$sudo lpadmin -p QM-PDF -E -v cups-pdf:/ -m "$ppd"
$sudo lpadmin -d QM-PDF
# cups-pdf rewrites each job through PostScript; the cairo renderer keeps the
# text's characters readable in the PDF it writes (Ghostscript's does not).
$sudo lpadmin -p QM-PDF -o pdftops-renderer-default=pdftocairo
$sudo cupsenable QM-PDF
$sudo cupsaccept QM-PDF
echo QM-PDF
