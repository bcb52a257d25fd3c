#!/bin/sh
# Stands in for the shutdown request in every test: it only records that it was started.
echo "shutdown $*" >> "${KLOKKAVARD_SHUTDOWN_LOG:-/tmp/klokkavard-shutdown.log}"
