# What every job of .ci shares, sourced at its start: a stop at the first failure, the
# top of the tree as the working directory, the number of parallel jobs, and `need`,
# which installs a Debian package that a fresh machine lacks.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Parallel jobs of the builds and of ctest: every processor, unless CI_JOBS says how many.
jobs=${CI_JOBS:-$(nproc)}

# need <package> <command...>: installs <package> unless <command> succeeds.
need() {
  local package=$1
  shift
  "$@" >/dev/null 2>&1 && return 0
  if [ -z "${ci_apt_updated:-}" ]; then
    apt-get update -qq
    ci_apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$package"
}

# For `need`: whether a command is on the PATH.
found() { command -v "$1"; }
