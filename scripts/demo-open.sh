#!/bin/sh
# The sample run's "open" command: instead of starting a browser on the book, it records
# the path the program asked to open, in the file that WEBBOOK_DEMO_OPENED names.
printf '%s\n' "$1" >>"${WEBBOOK_DEMO_OPENED:?the demo names the record file}"
