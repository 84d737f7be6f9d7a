#!/usr/bin/env bash
# Starts a private WordPress for one test run: MariaDB on a socket in <dir>, the
# Debian wordpress package served by PHP's built-in server on a loopback port, a
# site installed by WordPress's installer, a user and an application password.
# Writes <dir>/wordpress.env (WORDPRESS_URL, WORDPRESS_USER, WORDPRESS_APP_PASSWORD)
# and prints it. Stop with stop.sh <dir>.
# Exit status 77: a package is missing and installing it needs root (scripts/setup.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:?usage: start.sh <dir>}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# A run that ended without stop.sh leaves its servers and data behind: clear them first.
"$here/stop.sh" "$dir" >/dev/null 2>&1 || true
wordpress=/usr/share/wordpress

for tool in mariadbd mariadb-install-db mariadb-admin php; do
  if ! PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null || [[ ! -f $wordpress/wp-settings.php ]]; then
    echo "start.sh: wordpress, mariadb-server and php-cli are not installed; scripts/setup.sh installs them (as root)" >&2
    exit 77
  fi
done
export PATH=$PATH:/usr/sbin

fail() {
  echo "start.sh: $1" >&2
  [[ -f $dir/mariadb.log ]] && tail -n 20 "$dir/mariadb.log" >&2
  [[ -f $dir/php.log ]] && tail -n 20 "$dir/php.log" >&2
  "$here/stop.sh" "$dir" || true
  exit 1
}

# mariadbd refuses to run as root unless told to.
as_user=()
[[ $(id -u) -eq 0 ]] && as_user=(--user=root)

socket=$dir/mariadb.sock
# Its own temporary folder: servers set up at the same time in one /tmp name their
# temporary tables alike, and the set-up of one fails on another's.
mkdir -p "$dir/tmp"
export TMPDIR=$dir/tmp
mariadb-install-db --no-defaults "${as_user[@]}" --datadir="$dir/mariadb" --auth-root-authentication-method=normal \
  --skip-test-db >"$dir/mariadb.log" 2>&1 || fail "mariadb-install-db failed"
mariadbd --no-defaults "${as_user[@]}" --datadir="$dir/mariadb" --tmpdir="$dir/tmp" --socket="$socket" --skip-networking \
  --pid-file="$dir/mariadb.pid" --innodb-buffer-pool-size=16M --log-error="$dir/mariadb.log" 2>>"$dir/mariadb.log" &
echo $! >"$dir/mariadbd.pid"
for _ in $(seq 100); do
  mariadb-admin --no-defaults --socket="$socket" -uroot ping >/dev/null 2>&1 && break
  sleep 0.1
done
mariadb-admin --no-defaults --socket="$socket" -uroot ping >/dev/null 2>&1 || fail "MariaDB did not start"
mariadb --no-defaults --socket="$socket" -uroot -e "CREATE DATABASE wordpress CHARACTER SET utf8mb4"

# A free loopback port, unless one is asked for.
port=${WORDPRESS_PORT:-$(php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); echo substr(strrchr(stream_socket_get_name($s, false), ":"), 1);')}
url=http://127.0.0.1:$port

# The package's own wp-config.php reads /etc/wordpress; this run uses a tree of
# links to the package with a wp-config.php of its own instead.
root=$dir/site
mkdir -p "$root" "$dir/content/uploads"
for entry in "$wordpress"/*; do
  [[ $(basename "$entry") == wp-config.php || $(basename "$entry") == wp-content ]] && continue
  ln -sfn "$entry" "$root/$(basename "$entry")"
done
ln -sfn "$wordpress/wp-content/themes" "$dir/content/themes"
ln -sfn "$wordpress/wp-content/plugins" "$dir/content/plugins"
ln -sfn "$dir/content" "$root/wp-content"
salt=$(php -r 'echo bin2hex(random_bytes(32));')
cat >"$root/wp-config.php" <<CONFIG
<?php
define('DB_NAME', 'wordpress');
define('DB_USER', 'root');
define('DB_PASSWORD', '');
define('DB_HOST', 'localhost:$socket');
define('DB_CHARSET', 'utf8mb4');
define('WP_HOME', '$url');
define('WP_SITEURL', '$url');
define('WP_CONTENT_DIR', '$dir/content');
define('WP_CONTENT_URL', '$url/wp-content');
// Application passwords over plain HTTP need the local environment type.
define('WP_ENVIRONMENT_TYPE', 'local');
// Nothing leaves the machine: no update checks, no cron requests.
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('DISABLE_WP_CRON', true);
define('AUTOMATIC_UPDATER_DISABLED', true);
define('WP_AUTO_UPDATE_CORE', false);
define('AUTH_KEY', '$salt'); define('SECURE_AUTH_KEY', '$salt'); define('LOGGED_IN_KEY', '$salt');
define('NONCE_KEY', '$salt'); define('AUTH_SALT', '$salt'); define('SECURE_AUTH_SALT', '$salt');
define('LOGGED_IN_SALT', '$salt'); define('NONCE_SALT', '$salt');
\$table_prefix = 'wp_';
if (!defined('ABSPATH')) define('ABSPATH', __DIR__ . '/');
require_once ABSPATH . 'wp-settings.php';
CONFIG

user=quillora
password=$(php -r 'echo bin2hex(random_bytes(12));')
app_password=$(QUILLORA_WP_URL=$url php "$here/install.php" "$root" "$user" "$password" 2>"$dir/install.log" | tail -n 1) ||
  fail "the WordPress installer failed: $(tail -n 5 "$dir/install.log")"
[[ -n $app_password ]] || fail "no application password: $(tail -n 5 "$dir/install.log")"

QUILLORA_WP_ROOT=$root php -S "127.0.0.1:$port" -t "$root" "$here/router.php" >"$dir/php.log" 2>&1 &
echo $! >"$dir/php.pid"
for _ in $(seq 100); do
  php -r 'exit(@fsockopen("127.0.0.1", (int)$argv[1]) ? 0 : 1);' "$port" && break
  sleep 0.05
done
php -r 'exit(@fsockopen("127.0.0.1", (int)$argv[1]) ? 0 : 1);' "$port" || fail "PHP's server did not start"

cat >"$dir/wordpress.env" <<ENV
WORDPRESS_URL=$url
WORDPRESS_USER=$user
WORDPRESS_APP_PASSWORD='$app_password'
ENV
cat "$dir/wordpress.env"
