<?php
/*
 * Test stand-in, written for Quillora's tests: does only what the second SEO plugin's
 * documented updateMeta call does for a post. POST rankmath/v1/updateMeta with
 * objectType "post", objectID and meta {rank_math_title, rank_math_description,
 * rank_math_focus_keyword}, allowed to a user who may edit the post, stores the three
 * values; they are read back through the post's `meta` member.
 */
const QUILLORA_SEO_KEYS = ['rank_math_title', 'rank_math_description', 'rank_math_focus_keyword'];
foreach (QUILLORA_SEO_KEYS as $key) {
    register_post_meta('post', $key, [
        'type' => 'string',
        'single' => true,
        'show_in_rest' => true,
        'auth_callback' => '__return_false',
    ]);
}
add_action('rest_api_init', function () {
    register_rest_route('rankmath/v1', '/updateMeta', [
        'methods' => 'POST',
        'permission_callback' => fn(WP_REST_Request $request) =>
            $request['objectType'] === 'post' && current_user_can('edit_post', (int) $request['objectID']),
        'callback' => function (WP_REST_Request $request) {
            $id = (int) $request['objectID'];
            $meta = is_array($request['meta']) ? $request['meta'] : [];
            foreach (QUILLORA_SEO_KEYS as $key) {
                if (isset($meta[$key]) && is_string($meta[$key])) update_post_meta($id, $key, wp_slash($meta[$key]));
            }
            return ['slug' => get_post_field('post_name', $id)];
        },
    ]);
});
