#!/usr/bin/env bash
# Benchmark of the preview's page thumbnails under Wine (not a test): 200
# scanned A4 pages taken one by one into an open preview. Prints the time
# per page from page 1 to 200 and the process's memory after 200 pages.
exec "$(dirname "$0")/bench-windows.sh" preview_thumbnail_bench
