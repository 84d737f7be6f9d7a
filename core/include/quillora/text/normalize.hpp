#pragma once

#include <string>
#include <string_view>

namespace quillora::text {

// True when no unit of the text can decompose or combine, so the text is composed (NFC)
// as it stands. False does not mean the text is not NFC, only that it needs a look.
bool is_nfc_quick(std::u16string_view text);

// Unicode canonical composition (NFC): canonical decomposition, canonical ordering and
// composition with the exclusions; Hangul by arithmetic. Unpaired surrogates pass through.
// Text that passes is_nfc_quick comes back as it is. The table comes from
// tools/make_norm_table.cpp.
std::u16string to_nfc(std::u16string_view text);

// The text composed, in place; composed text is not copied.
void compose(std::u16string& text);

// The text composed: `text` itself when it passes the quick check, else its NFC form
// kept in `storage`, which must outlive the view.
std::u16string_view composed(std::u16string_view text, std::u16string& storage);

// Canonical decomposition (NFD), for tests and fuzzing: every precomposed letter as its
// base and combining marks in canonical order.
std::u16string to_nfd(std::u16string_view text);

}  // namespace quillora::text
