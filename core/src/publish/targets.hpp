#pragma once

#include "quillora/publish/publish.hpp"

// The targets' descriptors, each defined in its own file; operation.cpp lists them.
namespace quillora::publish {

extern const Target kWordPressTarget;
extern const Target kHaravanTarget;
extern const Target kWebhookTarget;

}  // namespace quillora::publish
