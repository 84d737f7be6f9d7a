<?php
// Prints the names of a post's top-level blocks as WordPress's own parser sees them,
// one a line. Usage: php block-names.php <dir given to start.sh> <post id>
[$dir, $id] = array_slice($argv, 1);
define('ABSPATH', $dir . '/site/');
$_SERVER['HTTP_HOST'] = '127.0.0.1';
require ABSPATH . 'wp-load.php';
foreach (parse_blocks(get_post((int) $id)->post_content) as $block) {
    if ($block['blockName'] !== null) echo $block['blockName'], "\n";
}
