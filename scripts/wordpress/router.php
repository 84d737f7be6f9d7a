<?php
// The built-in server's router: existing files as they are, PHP files run with this
// run's ABSPATH (so the run's own wp-config.php is read), everything else to index.php.
define('ABSPATH', getenv('QUILLORA_WP_ROOT') . '/');

$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
$file = realpath(ABSPATH . ltrim(urldecode($path), '/'));
if ($file !== false && is_dir($file)) {
    $file = realpath($file . '/index.php');
}
if ($file !== false && is_file($file) && substr($file, -4) !== '.php') {
    return false;
}
if ($file === false || !is_file($file)) {
    $file = ABSPATH . 'index.php';
}
$_SERVER['SCRIPT_NAME'] = '/' . ltrim(substr($file, strlen(realpath(ABSPATH))), '/');
$_SERVER['SCRIPT_FILENAME'] = $file;
$_SERVER['PHP_SELF'] = $_SERVER['SCRIPT_NAME'];
chdir(dirname($file));
// wp-cron.php loads WordPress itself only while ABSPATH is undefined, which it is not here.
if (basename($file) === 'wp-cron.php') {
    require_once ABSPATH . 'wp-load.php';
}
require $file;
