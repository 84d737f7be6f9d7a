#!/usr/bin/env bash
# Formatting check, changing nothing: the C++ of the engine and the host against the root
# .clang-format, and the page against its Prettier settings. Lists what differs and fails
# when anything does; `clang-format -i <file>` and `cd page && npx prettier --write .`
# put it right. Generated tables (*.inc) are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
mapfile -d '' sources < <(git ls-files -z --cached --others --exclude-standard -- \
  'core/*.cpp' 'core/*.hpp' 'host/*.cpp' 'host/*.hpp')
existing=()
for file in "${sources[@]}"; do
  [[ -f $file ]] && existing+=("$file")
done
if ((${#existing[@]} > 0)); then
  echo "== C++ (clang-format, ${#existing[@]} files)"
  clang-format --dry-run --Werror "${existing[@]}" || status=1
fi

echo "== page (Prettier)"
(cd page && npm run --silent format:check) || status=1

exit "$status"
