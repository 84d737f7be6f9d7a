<?php
// Installs the run's site through WordPress's own installer and makes the test
// user's application password. Prints it on the last line.
// Usage: php install.php <root> <user> <password>
[$root, $user, $password] = array_slice($argv, 1);
define('ABSPATH', $root . '/');
define('WP_INSTALLING', true);
$_SERVER['HTTP_HOST'] = parse_url(getenv('QUILLORA_WP_URL'), PHP_URL_HOST);
require ABSPATH . 'wp-load.php';
require_once ABSPATH . 'wp-admin/includes/upgrade.php';

$installed = wp_install('Quillora test site', $user, $user . '@example.invalid', false, '', wp_slash($password));
update_option('permalink_structure', '/%postname%/');
flush_rewrite_rules(false);

[$application_password] = WP_Application_Passwords::create_new_application_password(
    $installed['user_id'], ['name' => 'quillora-tests']);
echo WP_Application_Passwords::chunk_password($application_password), "\n";
