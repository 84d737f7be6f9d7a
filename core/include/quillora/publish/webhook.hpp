#pragma once

#include <vector>

#include "quillora/publish/publish.hpp"

// The webhook's helpers that the page and the tests call on their own; the operations
// are the target's descriptor (targets()).
namespace quillora::publish {

// Content-Type, the custom headers, then the token headers; a later header replaces
// an earlier one of the same name in any letter case.
std::vector<Header> webhook_headers(const Connection& connection);

}  // namespace quillora::publish
