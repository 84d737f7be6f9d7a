<?php
/*
 * Test stand-in, written for Quillora's tests: does only what the first SEO plugin's
 * documented REST interface does for a post's SEO fields. It registers the three post
 * meta keys with show_in_rest, so they are read and written through the post's `meta`
 * member, and announces the plugin's namespace in the index.
 */
foreach (['_yoast_wpseo_title', '_yoast_wpseo_metadesc', '_yoast_wpseo_focuskw'] as $key) {
    register_post_meta('post', $key, [
        'type' => 'string',
        'single' => true,
        'show_in_rest' => true,
        'auth_callback' => fn($allowed, $meta_key, $post_id) => current_user_can('edit_post', $post_id),
    ]);
}
add_action('rest_api_init', function () {
    register_rest_route('yoast/v1', '/stand-in', [
        'methods' => 'GET',
        'callback' => fn() => ['stand_in' => true],
        'permission_callback' => '__return_true',
    ]);
});
