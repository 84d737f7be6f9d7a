#pragma once

namespace quillora::host {

// WebKit opens its remote inspector on a socket when one of its inspector
// variables is set (WEBKIT_INSPECTOR_SERVER, WEBKIT_INSPECTOR_HTTP_SERVER and
// their siblings), and anyone who reaches that socket can read the page and
// so the vault. Removes them all unless the program runs for automation.
// Call first thing in main, before WebKit or any thread starts.
void remove_inspector_variables();

}  // namespace quillora::host
