#!/usr/bin/env bash
# Fails when a C++ file of ours does not follow .clang-format.
# Run `tools/check-format.sh --fix` to reformat them in place.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find engine game hero board characters progress ui \
                       localization audio ambience main tests bench tools -name '*.h' -o -name '*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "format: ok (${#files[@]} files)"
