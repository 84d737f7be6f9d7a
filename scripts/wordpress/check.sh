#!/usr/bin/env bash
# Checks a WordPress started by start.sh <dir>: authentication with the run's
# application password, a draft created and read back, its blocks as WordPress
# parses them, and the CORS answer to the page's origin. Usage: check.sh <dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "${1:?usage: check.sh <dir>}" && pwd)
# shellcheck disable=SC1091
. "$dir/wordpress.env"
api=$WORDPRESS_URL/wp-json/wp/v2
failures=0

# field <json> <path.with.dots>: one member of a JSON text.
field() {
  php -r '$v = json_decode($argv[1], true); foreach (explode(".", $argv[2]) as $k) $v = $v[$k] ?? null;
          echo is_scalar($v) ? $v : json_encode($v);' "$1" "$2"
}
expect() {
  if [[ $2 == "$3" ]]; then
    echo "ok   $1"
  else
    echo "FAIL $1: got [$2], expected [$3]"
    failures=$((failures + 1))
  fi
}
# request <curl arguments>: the body, then the status on the last line.
request() { curl -sS -w '\n%{http_code}' "$@"; }
body() { sed '$d' <<<"$1"; }
status() { tail -n 1 <<<"$1"; }

answer=$(request -u "$WORDPRESS_USER:$WORDPRESS_APP_PASSWORD" "$api/users/me")
expect "users/me with the application password" "$(status "$answer") $(field "$(body "$answer")" name)" "200 $WORDPRESS_USER"

# The password as WordPress shows it has spaces between its groups; without them it is the same.
answer=$(request -u "$WORDPRESS_USER:${WORDPRESS_APP_PASSWORD// /}" "$api/users/me")
expect "users/me with the password's spaces removed" "$(status "$answer")" "200"

answer=$(request -u "$WORDPRESS_USER:abcd efgh ijkl mnop qrst uvwx" "$api/users/me")
expect "users/me with a wrong password" "$(status "$answer") $(field "$(body "$answer")" code)" "401 rest_not_logged_in"
echo "     its message: $(field "$(body "$answer")" message)"

content=$'<!-- wp:heading {"level":2} -->\n<h2 class="wp-block-heading">Tiêu đề &amp; phụ</h2>\n<!-- /wp:heading -->\n\n<!-- wp:paragraph -->\n<p>Đoạn <strong>đậm</strong></p>\n<!-- /wp:paragraph -->\n\n<!-- wp:list -->\n<ul class="wp-block-list">\n<li>Mục</li>\n</ul>\n<!-- /wp:list -->\n\n<!-- wp:quote -->\n<blockquote class="wp-block-quote"><p>Trích</p></blockquote>\n<!-- /wp:quote -->'
post=$(php -r 'echo json_encode(["title" => "A < B & C", "content" => $argv[1], "status" => "draft", "excerpt" => "Mô tả"]);' "$content")
answer=$(request -u "$WORDPRESS_USER:$WORDPRESS_APP_PASSWORD" -H 'Content-Type: application/json' --data-binary "$post" "$api/posts")
id=$(field "$(body "$answer")" id)
expect "POST posts" "$(status "$answer")" "201"
answer=$(request -u "$WORDPRESS_USER:$WORDPRESS_APP_PASSWORD" "$api/posts/$id?context=edit")
read_back=$(body "$answer")
expect "title.raw" "$(field "$read_back" title.raw)" "A < B & C"
expect "content.raw" "$(field "$read_back" content.raw)" "$content"
expect "status" "$(field "$read_back" status)" "draft"
expect "excerpt.raw" "$(field "$read_back" excerpt.raw)" "Mô tả"
expect "parse_blocks" "$(php "$here/block-names.php" "$dir" "$id" | paste -sd ' ')" \
  "core/heading core/paragraph core/list core/quote"

echo "     CORS answer to OPTIONS from quillora://localhost:"
curl -sS -o /dev/null -D - -X OPTIONS -H 'Origin: quillora://localhost' \
  -H 'Access-Control-Request-Method: POST' -H 'Access-Control-Request-Headers: authorization, content-type' \
  "$api/posts" | grep -i '^access-control\|^HTTP' | sed 's/^/       /'

((failures == 0)) || exit 1
