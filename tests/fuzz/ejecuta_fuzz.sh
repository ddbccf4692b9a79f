#!/bin/bash
# Runs a fuzzer for a bounded time on the seeds, with the dictionary of its name beside this script
# (docx_fuzz: docx.dict) or else the XML one; the inputs it finds go to a temporary corpus, a
# crashing input to ARTEFACTOS (kept for the report of the failure).
#   ejecuta_fuzz.sh FUZZER ARTEFACTOS SEGUNDOS SEMILLAS...
set -euo pipefail
fuzzer=$1 artefactos=$2 segundos=$3
shift 3
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$artefactos"
here=$(cd "$(dirname "$0")" && pwd)
diccionario="$here/$(basename "$fuzzer" _fuzz).dict"
[ -f "$diccionario" ] || diccionario="$here/xml.dict"
# Not exec: the shell must outlive the fuzzer for its trap to remove the corpus.
"$fuzzer" -max_total_time="$segundos" -runs=5000000 -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$diccionario" -artifact_prefix="$artefactos/" -print_final_stats=1 "$corpus" "$@"
