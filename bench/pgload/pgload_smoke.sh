#!/usr/bin/env bash
# Three clients for two seconds on a fresh demo on the server of VORNA_PG_URL. Without a
# server the run is skipped (77), unless VORNA_REQUIRE_PG=1 makes that a failure.
set -euo pipefail
if [ -z "${VORNA_PG_URL:-}" ]; then
  if [ "${VORNA_REQUIRE_PG:-}" = 1 ]; then
    echo "VORNA_REQUIRE_PG=1 but VORNA_PG_URL names no server" >&2
    exit 1
  fi
  echo "VORNA_PG_URL is not set: no PostgreSQL server to run against"
  exit 77
fi
exec "$1" --clients 3 --seconds 2 --invoices 300
