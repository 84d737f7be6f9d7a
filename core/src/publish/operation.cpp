/*
 * Finds an operation by name among the listed targets and runs its steps. start_operation and
 * continue_operation call the functions in the target's descriptor and pass what they return
 * through finished. There a request goes on unchanged, while a finished result gets its platform
 * and loses its secrets.
 */
#include "common.hpp"
#include "targets.hpp"

namespace quillora::publish {

namespace {

// A new target is one file with its descriptor and one entry here.
constexpr const Target* kTargets[] = {&kWordPressTarget, &kHaravanTarget, &kWebhookTarget};

// Every finished result passes here once: named, then redacted.
Step finished(const OperationInput& input, Step step) {
  if (step.kind != Step::Kind::kDone) return step;
  if (input.target->names_platform) step.result.platform = input.target->platform;
  step.result = redact_result(step.result, input.target->secrets(input.connection));
  return step;
}

}  // namespace

std::span<const Target* const> targets() { return kTargets; }

std::optional<std::pair<const Target*, const Operation*>> find_operation(std::u16string_view name) {
  for (const Target* target : kTargets) {
    for (const Operation& operation : target->operations) {
      if (operation.name == name) return std::pair{target, &operation};
    }
  }
  return std::nullopt;
}

Step start_operation(const OperationInput& input) {
  // A refused address ends the operation before the target's code runs, so no request is built.
  if (input.address_refused) return finished(input, detail::fail(detail::say("publish.httpsRequired")));
  return finished(input, input.operation->start(input));
}

Step continue_operation(const OperationInput& input, std::u16string_view stage, const Reply& reply) {
  return finished(input, input.operation->resume(input, stage, reply));
}

}  // namespace quillora::publish
